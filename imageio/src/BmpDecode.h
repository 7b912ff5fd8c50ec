// BMP files through ImageMagick's MagickCore, which is loaded only when a BMP
// is read, so that reading every other format never maps it and its many
// libraries.
#pragma once

#include "jexImage.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace jex::io {

// True when Data starts with the BMP signature.
bool IsBmp(std::span<const uint8_t> Data);

// Every BMP kind: 1, 4, 8, 16, 24 and 32 bits, uncompressed, RLE4, RLE8 and
// bit fields, bottom-up and top-down, Windows and OS/2 headers. A palette
// image becomes IF_GREY8 with its own palette, any other its luminance over
// white with a grey palette. The size is checked, and an uncompressed body
// too short for it refused, before decoding; any complaint of the decoder
// but one (bytes after the pixels) refuses the image. FileError names Name
// and the reason, also when MagickCore cannot be loaded.
std::unique_ptr<TjexImage> DecodeBmp(std::span<const uint8_t> Data, const std::string& Name);

} // namespace jex::io
