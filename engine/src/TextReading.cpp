// Text reading: the walk over all glyphs, matching with cuts, and the strings
// with optional spaces.
#include "Internal.h"

namespace jex {

void TjexOCR::ReadText()
{
    ReadText(TOnReadGlyph{});
}

void TjexOCR::ReadText(const TOnReadGlyph& OnGlyph)
{
    if (FGlyphList.Count() == 0 || NoLines() == 0)
        return;
    FStringList.SetCapacity(FStringList.Capacity() + size_t(NoLines()));

    std::u16string text;
    text.reserve(128);
    TRect rect;
    TjexReadGlyph report;
    bool spaceBefore = false;
    int code = GetFirstGlyph(rect);
    while (code != 0) {
        if (code == 2) {
            FStringList.Add(std::move(text));
            text = std::u16string();
            text.reserve(128);
        }
        float error = 1.0f;
        const int index = MatchAndCut(error, rect);
        char16_t ch = 0;
        if (index >= 0) {
            ch = FGlyphList.Items(index).Record.Identifier; // GetGlyph would drop the search order
            text.push_back(ch);
        }
        if (OnGlyph) {
            report.Line = FStringList.Count();
            report.Rect = rect;
            report.GlyphIndex = index;
            report.Error = error;
            report.Character = ch;
            report.SpaceBefore = spaceBefore;
            OnGlyph(report);
        }
        const int32_t previousRight = rect.Right;
        code = GetNextGlyph(rect);
        spaceBefore = false;
        if (FAddSpaces && int64_t(rect.Left) - previousRight > FSpaceWidth) {
            text.push_back(u' ');
            spaceBefore = code == 1;
        }
    }
    FStringList.Add(std::move(text));
}

std::u16string TjexOCR::GetString(int32_t Index) const
{
    if (Index < 0 || Index >= FStringList.Count())
        return std::u16string();
    return FStringList.Strings(Index);
}

} // namespace jex
