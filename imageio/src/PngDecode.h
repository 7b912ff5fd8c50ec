// PNG decoding with libpng and error handlers of our own, so that a damaged
// file gives one message and never a partial image.
#pragma once

#include "jexImage.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace jex::io {

// True when Data starts with the PNG signature.
bool IsPng(std::span<const uint8_t> Data);

// Any PNG (palette, grey, grey+alpha, RGB, RGBA; 1 to 16 bits; interlaced or
// not): an 8-bit palette or grey image without transparency becomes IF_GREY8
// with its own palette (transparent palette entries mixed with white), any
// other image grey luminance over white. FileError names Name and the reason.
std::unique_ptr<TjexImage> DecodePng(std::span<const uint8_t> Data, const std::string& Name);

} // namespace jex::io
