// JPEG decoding with libjpeg-turbo and error handlers of our own, so that a
// damaged file gives one message and never a partial image.
#pragma once

#include "jexImage.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace jex::io {

// True when Data starts with a JPEG start-of-image marker.
bool IsJpeg(std::span<const uint8_t> Data);

// Any baseline or progressive JPEG (grey, YCbCr, RGB, CMYK, YCCK) becomes
// its luminance as IF_GREY8 with a grey palette. The size is checked before
// anything is decoded; a warning that means lost pixels (corrupt data, a
// file that ends early) refuses the image. FileError names Name and the reason.
std::unique_ptr<TjexImage> DecodeJpeg(std::span<const uint8_t> Data, const std::string& Name);

} // namespace jex::io
