// Image files for the tool: reading PNG, PNM and BMP into TjexImage, and
// writing PNG.
#pragma once

#include "jexImage.h"

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace jex::io {

// A failure of the tool on a file; the message names the file and the reason.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Images with more pixels than this are refused before they are decoded.
constexpr uint64_t MaxImagePixels = uint64_t(400) * 1000 * 1000;

// Throws FileError naming Name when an image of W x H pixels has none, or
// more than MaxImagePixels, or more than the machine's memory could decode.
void CheckImageSize(const std::string& Name, int64_t W, int64_t H);

// Every byte of the file at Path, "-" for standard input; FileError when it
// cannot be read.
std::vector<uint8_t> ReadWholeFile(const std::string& Path);

// Decodes an image file held in memory; Name is used in error messages.
// An 8-bit palette or grey image becomes IF_GREY8 with its own palette, any
// other image grey luminance with a grey palette (transparent parts count as
// white). Throws FileError for an empty, truncated, unknown or oversized file.
std::unique_ptr<TjexImage> DecodeImage(std::span<const uint8_t> Data, const std::string& Name);

// ReadWholeFile and DecodeImage; "-" reads standard input.
std::unique_ptr<TjexImage> LoadImageFile(const std::string& Path);

// Writes Image as PNG: IF_GREY8 as an 8-bit palette image with the image's
// palette, IF_RGB24 as RGB and IF_RGBA32 as RGBA. The file is replaced only
// once it has been written whole; "-" writes standard output.
void SavePng(const TjexImage& Image, const std::string& Path);

// The PNG bytes SavePng writes.
std::vector<uint8_t> EncodePng(const TjexImage& Image);

// Writes Data to Path through a temporary file beside it and a rename, so a
// failure leaves an existing file as it was; "-" writes standard output.
void WriteFileAtomically(const std::string& Path, std::span<const uint8_t> Data);

} // namespace jex::io
