// The binarisation level of a noisy page.
#include "ScanNoise.h"

#include <algorithm>
#include <array>

namespace jex::reader {

uint8_t StrokeLevelOf(const GreyImage& Page, uint8_t Ground, uint8_t Otsu)
{
    std::array<uint64_t, 256> Histogram{};
    uint64_t Ink = 0;
    for (const uint8_t P : Page.Pixels)
        if (P < Otsu)
            ++Histogram[P], ++Ink;
    if (Ink == 0 || Ground <= Otsu)
        return Otsu;
    uint64_t Seen = 0;
    int Core = 0;
    for (; Core < int(Otsu); ++Core) {
        Seen += Histogram[size_t(Core)];
        if (10 * Seen >= Ink)
            break;
    }
    return uint8_t(std::clamp(int(Core + (Ground - Core) * StrokeLevel), Core, int(Otsu)));
}

} // namespace jex::reader
