// PNM files (PBM, PGM, PPM; plain and raw) and PAM through libnetpbm, with its
// errors turned into FileError instead of a message and the end of the process.
#pragma once

#include "jexImage.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace jex::io {

// True when Data starts with the magic number of a PBM, PGM, PPM or PAM file.
bool IsPnm(std::span<const uint8_t> Data);

// A PGM becomes IF_GREY8 with a grey palette, a PBM black and white, a PPM
// its luminance, a PAM with an alpha plane (GRAYSCALE_ALPHA, RGB_ALPHA) its
// luminance over white; samples are scaled from the file's maxval to 0..255. The
// size is checked, and a body too short for it refused, before any pixel is
// decoded. FileError names Name and the reason.
std::unique_ptr<TjexImage> DecodePnm(std::span<const uint8_t> Data, const std::string& Name);

} // namespace jex::io
