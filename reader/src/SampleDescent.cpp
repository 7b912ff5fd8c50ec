// Descenders told by the ink profile of each line's rows.
#include "SampleDescent.h"

#include "GreyImage.h"

#include <algorithm>

namespace jex::reader {

// Counts the ink in each row of every band lying vertically within the sample, then weighs the
// sparse rows under the last dense one against the height above them. The first band with a large
// enough tail returns true.
bool LinesReachBelowBaseline(const TjexImage& Image, const std::vector<RowBand>& Bands, const RowBand& Sample)
{
    for (const auto& B : Bands) {
        if (B.Top < Sample.Top || B.Bottom > Sample.Bottom)
            continue;
        const rtl::TRect Rows{std::clamp(B.Left, 0, Image.GetWidth()), std::clamp(B.Top, 0, Image.GetHeight()),
                              std::clamp(B.Right, 0, Image.GetWidth()), std::clamp(B.Bottom, 0, Image.GetHeight())};
        if (Rows.Right - Rows.Left < 2 || Rows.Bottom - Rows.Top < 4)
            continue;
        const GreyImage Grey = LuminanceOf(Image, Rows);
        const uint8_t Level = OtsuLevelOf(Grey);
        // Ink is the lesser side, as the bands were found: dark text or light.
        const size_t Dark = size_t(std::count_if(Grey.Pixels.begin(), Grey.Pixels.end(),
                                                 [&](uint8_t P) { return P <= Level; }));
        const bool InkIsDark = Dark * 2 <= Grey.Pixels.size();
        std::vector<int32_t> Ink(size_t(Grey.Height), 0);
        for (int32_t Y = 0; Y < Grey.Height; ++Y) {
            const uint8_t* Row = Grey.Row(Y);
            for (int32_t X = 0; X < Grey.Width; ++X)
                Ink[size_t(Y)] += (Row[X] <= Level) == InkIsDark;
        }
        const int32_t Densest = *std::max_element(Ink.begin(), Ink.end());
        // With no ink counted, the scans below would find no row to stop at and leave the array.
        if (Densest == 0)
            continue;
        int32_t Top = 0, Foot = Grey.Height - 1;
        while (Ink[size_t(Top)] == 0)
            ++Top;
        // The foot is the lowest row with at least half the densest row's ink: if that is 40, rows
        // under 20 are passed over.
        while (Ink[size_t(Foot)] * 2 < Densest)
            --Foot;
        int32_t Bottom = Grey.Height - 1;
        while (Ink[size_t(Bottom)] == 0)
            --Bottom;
        const int32_t Body = Foot - Top + 1, Tail = Bottom - Foot;
        // Top 2, Foot 21 and Bottom 26 give Body 20 and Tail 5, a share of 0.25; a one-row tail
        // never counts.
        if (Tail >= 2 && double(Tail) >= DescentShare * double(Body))
            return true;
    }
    return false;
}

} // namespace jex::reader
