// Image files: reading PNG, PNM, PAM, BMP, JPEG and TIFF (every page) into
// TjexImage, and writing PNG.
#pragma once

#include "jexFileIO.h"
#include "jexImage.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace jex::io {

// Images with more pixels than this are refused before they are decoded.
constexpr uint64_t MaxImagePixels = uint64_t(400) * 1000 * 1000;

// Throws FileError naming Name when an image of W x H pixels has none, or
// more than MaxImagePixels, or more than the machine's memory could decode;
// then tells the DecodeWatch of the calling thread, if there is one. Every
// decoder calls it once per image or page, before its pixels are allocated.
void CheckImageSize(const std::string& Name, int64_t W, int64_t H);

// While it lives, OnSize hears the size of every image and page the calling
// thread decodes, before its pixels are allocated; it may throw to refuse
// one (the decoder frees what it holds and passes the exception on).
class DecodeWatch {
public:
    explicit DecodeWatch(std::function<void(int64_t W, int64_t H)> OnSize);
    ~DecodeWatch();
    DecodeWatch(const DecodeWatch&) = delete;
    DecodeWatch& operator=(const DecodeWatch&) = delete;

private:
    std::function<void(int64_t, int64_t)> FOnSize;
    DecodeWatch* FPrevious;
    friend void CheckImageSize(const std::string&, int64_t, int64_t);
};

struct ImageSize {
    int64_t Width = 0;
    int64_t Height = 0;
};

// The size the header of an image file announces, from as much of the file
// as Prefix holds: nothing when the decoder does not reach it there, or the
// file is damaged or refused. Decodes no pixels.
std::optional<ImageSize> ProbeImageSize(std::span<const uint8_t> Prefix, const std::string& Name);

// Receives one decoded page, its index (from 0) and the number of pages the
// file holds; returns whether to go on to the next page.
using PageHandler = std::function<bool(std::unique_ptr<TjexImage> Page, size_t Index, size_t Count)>;

// Decodes every page of an image file held in memory, in order, handing each
// to OnPage once it is whole: a TIFF holds a page per directory, every other
// format one; decoding stops early when OnPage returns false. Name is used in
// error messages. An 8-bit palette or grey image becomes IF_GREY8 with its
// own palette, any other image grey luminance with a grey palette
// (transparent parts count as white). Throws FileError for an empty,
// truncated, damaged or oversized file, naming the page of a multi-page file
// (the pages before it have been handed on), and for a format that is not
// read here (GIF, WebP...) as unsupported. Nothing is printed.
void DecodeImagePages(std::span<const uint8_t> Data, const std::string& Name, const PageHandler& OnPage);

// ReadWholeFile (within Limit) and DecodeImagePages; "-" reads standard input.
void LoadImagePages(const std::string& Path, const PageHandler& OnPage, const InputLimit& Limit = {});

// The first page of an image file held in memory, as DecodeImagePages gives
// it; for the commands that take one image.
std::unique_ptr<TjexImage> DecodeImage(std::span<const uint8_t> Data, const std::string& Name);

// ReadWholeFile (within Limit) and DecodeImage; "-" reads standard input.
std::unique_ptr<TjexImage> LoadImageFile(const std::string& Path, const InputLimit& Limit = {});

// Writes Image as PNG: IF_GREY8 as an 8-bit palette image with the image's
// palette, IF_RGB24 as RGB and IF_RGBA32 as RGBA. The file is replaced only
// once it has been written whole; "-" writes standard output.
void SavePng(const TjexImage& Image, const std::string& Path);

// The PNG bytes SavePng writes.
std::vector<uint8_t> EncodePng(const TjexImage& Image);

} // namespace jex::io
