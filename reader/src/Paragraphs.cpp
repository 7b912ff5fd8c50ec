// Numbering paragraphs by the gaps between lines.
#include "Paragraphs.h"

#include <algorithm>

namespace jex::reader {

namespace {

// The lower median: of two gaps, the smaller is the typical one.
int32_t Median(std::vector<int32_t> V)
{
    if (V.empty())
        return 0;
    const auto Mid = V.begin() + std::ptrdiff_t((V.size() - 1) / 2);
    std::nth_element(V.begin(), Mid, V.end());
    return *Mid;
}

} // namespace

std::vector<int32_t> NumberParagraphs(const std::vector<std::optional<rtl::TRect>>& Lines)
{
    std::vector<int32_t> Heights, Gaps;
    const rtl::TRect* Previous = nullptr;
    for (const auto& L : Lines) {
        if (!L)
            continue;
        Heights.push_back(L->Bottom - L->Top + 1);
        if (Previous)
            Gaps.push_back(std::max(0, L->Top - Previous->Bottom - 1));
        Previous = &*L;
    }
    const int32_t Height = Median(Heights);
    // One gap alone shows no typical gap: single spacing leaves under half
    // a line between lines.
    const int32_t Gap = Gaps.size() >= 2 ? Median(Gaps) : std::min(Median(Gaps), Height / 2);
    std::vector<int32_t> Numbers;
    int32_t Number = 0;
    Previous = nullptr;
    for (const auto& L : Lines) {
        if (L) {
            const int32_t Room = Previous ? L->Top - Previous->Bottom - 1 : 0;
            if (Previous && Room >= ParagraphGap * Height && Room >= paragraphs::GapFactor * Gap + paragraphs::GapSlack)
                ++Number;
            Previous = &*L;
        }
        Numbers.push_back(Number);
    }
    return Numbers;
}

} // namespace jex::reader
