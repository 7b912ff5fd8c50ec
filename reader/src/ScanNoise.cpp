// The binarisation levels of a noisy page.
#include "ScanNoise.h"

#include <algorithm>
#include <optional>

namespace jex::reader {

namespace {

// The darkest tenth of what Otsu's level takes for ink; none without ink.
std::optional<int> StrokeCoreOf(const GreyImage& Page, uint8_t Otsu)
{
    std::array<uint64_t, 256> Histogram{};
    uint64_t Ink = 0;
    for (const uint8_t P : Page.Pixels)
        if (P < Otsu)
            ++Histogram[P], ++Ink;
    if (Ink == 0)
        return std::nullopt;
    uint64_t Seen = 0;
    int Core = 0;
    for (; Core < int(Otsu); ++Core) {
        Seen += Histogram[size_t(Core)];
        if (10 * Seen >= Ink)
            break;
    }
    return Core;
}

} // namespace

uint8_t StrokeLevelOf(const GreyImage& Page, uint8_t Ground, uint8_t Otsu)
{
    const auto Core = Ground > Otsu ? StrokeCoreOf(Page, Otsu) : std::nullopt;
    if (!Core)
        return Otsu;
    return uint8_t(std::clamp(int(*Core + (Ground - *Core) * StrokeLevel), *Core, int(Otsu)));
}

std::vector<uint8_t> StrokeLevelsOf(const GreyImage& Page, uint8_t Ground, uint8_t Otsu)
{
    std::vector<uint8_t> Levels;
    const auto Core = Ground > Otsu ? StrokeCoreOf(Page, Otsu) : std::nullopt;
    if (!Core)
        return Levels;
    for (const double Share : StrokeLevelShares) {
        const int Level = std::clamp(int(*Core + (Ground - *Core) * Share), *Core, int(Ground) - 1);
        if (Levels.empty() || Levels.back() != Level)
            Levels.push_back(uint8_t(Level));
    }
    return Levels;
}

} // namespace jex::reader
