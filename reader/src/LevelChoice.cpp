// The level of a noisy region, chosen by the match errors of a sample.
#include "LevelChoice.h"

#include "FontIdentify.h"

#include <algorithm>

namespace jex::reader {

std::optional<double> MeanMatchError(const PageResult& Page)
{
    double Sum = 0.0;
    size_t Count = 0;
    for (const auto& Line : Page.Lines)
        for (const auto& G : Line.Glyphs) {
            // An unmatched glyph counts as a full error instead of being left out, or a level that
            // breaks letters into unreadable pieces could win on the few that match. Errors 0.1
            // and 0.3 with one unmatched glyph give 1.4 / 3, about 0.47.
            Sum += G.GlyphIndex < 0 ? 1.0 : double(G.Error);
            ++Count;
        }
    if (Count == 0)
        return std::nullopt;
    return Sum / double(Count);
}

uint8_t ChooseLevel(const TjexImage& Region, const std::vector<uint8_t>& Levels, uint8_t Fallback,
                    const ReadAtLevel& Read)
{
    if (Levels.empty())
        return Fallback;
    if (Levels.size() == 1)
        return Levels.front();
    const auto Rows = SampleRows(TextRowBands(Region), LevelSampleLines);
    if (!Rows)
        return Fallback;
    TRect Sample{0, std::max(0, Rows->Top), Region.GetWidth(), std::min(Region.GetHeight(), Rows->Bottom)};
    if (Sample.Bottom - Sample.Top > LevelSampleMostRows) {
        // Keeps the middle rows: a sample from 100 to 1100 becomes 408 to 792.
        Sample.Top = (Sample.Top + Sample.Bottom - LevelSampleMostRows) / 2;
        Sample.Bottom = Sample.Top + LevelSampleMostRows;
    }
    std::optional<double> Least;
    uint8_t Best = Fallback;
    for (const uint8_t Level : Levels) {
        const auto Error = MeanMatchError(Read(Level, Sample));
        // A reading without glyphs is passed over. The strict comparison keeps the earlier level
        // of Levels on a tie.
        if (Error && (!Least || *Error < *Least)) {
            Least = Error;
            Best = Level;
        }
    }
    return Best;
}

} // namespace jex::reader
