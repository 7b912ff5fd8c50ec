// TIFF decoding with libtiff, page by page, through error and warning
// handlers of this file's own, so that nothing is printed and a damaged page
// gives one message and never a partial image.
#pragma once

#include "jexImageIO.h"

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace jex::io {

// True when Data starts with a little- or big-endian TIFF (or BigTIFF) header.
bool IsTiff(std::span<const uint8_t> Data);

// Decodes every directory of the TIFF in Data, in order, and hands each page
// to OnPage as soon as it is whole: its luminance over white as IF_GREY8
// with a grey palette, whatever its photometric kind, bit depth or
// compression (none, PackBits, LZW, Deflate, CCITT G3 and G4). Each
// page's size is checked before it is decoded. FileError names Name, and the
// page (from 1) when the file has several; pages before a damaged one have
// been handed on by then.
void DecodeTiffPages(std::span<const uint8_t> Data, const std::string& Name, const PageHandler& OnPage);

// The width and height of every directory, from the directories alone (no
// pixel is decoded); empty when the file cannot be opened. For callers that
// bound their work before decoding (the fuzz target).
std::vector<std::pair<uint32_t, uint32_t>> TiffPageSizes(std::span<const uint8_t> Data);

} // namespace jex::io
