// BMP files through Leptonica, which is loaded only when a BMP is read, so
// that reading every other format never maps it and its many libraries.
#pragma once

#include "jexImage.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace jex::io {

// True when Data starts with the BMP signature.
bool IsBmp(std::span<const uint8_t> Data);

// An 8-bit palette or grey BMP becomes IF_GREY8 with its own palette, any
// other its luminance with a grey palette. The size is checked, and a body
// too short for it refused, before decoding. FileError names Name and the
// reason, also when Leptonica cannot be loaded.
std::unique_ptr<TjexImage> DecodeBmp(std::span<const uint8_t> Data, const std::string& Name);

} // namespace jex::io
