// The ink of a grey page counted once for every test of how its lines lie:
// per row, per column, and per row of each vertical strip.
#pragma once

#include "GreyImage.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace jex::reader {

struct InkProfiles {
    int32_t Width = 0, Height = 0;
    int32_t StripWidth = 0;
    std::vector<uint32_t> Rows;    // ink per row
    std::vector<uint32_t> Columns; // ink per column
    // Ink per row of each strip of StripWidth columns (the last one may be
    // narrower), strip after strip: Strips[S * Height + Y].
    std::vector<uint32_t> Strips;

    size_t StripCount() const { return Height > 0 ? Strips.size() / size_t(Height) : 0; }
    const uint32_t* Strip(size_t S) const { return Strips.data() + S * size_t(Height); }
};

// The pixels of Page below Level counted, in one pass over it.
InkProfiles CountInk(const GreyImage& Page, uint8_t Level, int32_t StripWidth);

// To[Y] += From[Y] for Y below Count.
void AddProfile(uint32_t* To, const uint32_t* From, size_t Count);

} // namespace jex::reader
