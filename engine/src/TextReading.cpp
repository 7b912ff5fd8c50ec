// Text reading: the walk over all glyphs, matching with cuts, and the strings
// with optional spaces.
#include "Internal.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace jex {

void TjexOCR::ReadText()
{
    ReadText(TOnReadGlyph{});
}

// GetFirstGlyph and GetNextGlyph drive the loop: 0 ends it, 2 means the fetched glyph opens a new
// line. Finished lines are appended to FStringList.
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
        // A negative index means no match: the glyph adds no character, but OnGlyph still gets it
        // with Character 0.
        const int index = MatchAndCut(error, rect);
        char16_t ch = 0;
        if (index >= 0) {
            ch = FGlyphList.Items(index).Record.Identifier; // GetGlyph would drop the search order
            text.push_back(ch);
        }
        if (OnGlyph) {
            // The current line is not yet added, so the count is the index it will get.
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
        // With FSpaceWidth 5, a right edge at 10 and the next left edge at 16 give 6, hence a
        // space. If a new line starts that far right, the space ends the old line, so spaceBefore
        // stays false.
        if (FAddSpaces && int64_t(rect.Left) - previousRight > FSpaceWidth) {
            text.push_back(u' ');
            spaceBefore = code == 1;
        }
    }
    // The loop stores a line only when the next one begins, so the last is stored here.
    FStringList.Add(std::move(text));
}

std::u16string TjexOCR::GetString(int32_t Index) const
{
    if (Index < 0 || Index >= FStringList.Count())
        return std::u16string();
    return FStringList.Strings(Index);
}

void TjexOCR::CopyLines(const TjexOCR& Source, int32_t FirstLine, int32_t Count)
{
    // Copied aside first: Source may be this component.
    std::vector<std::unique_ptr<LineEntry>> copies;
    const int32_t lines = Source.NoLines();
    const int32_t first = std::clamp(FirstLine, 0, lines);
    // With 5 lines, FirstLine 3 and Count 10 give the range 3 to 5, end excluded; a negative Count
    // copies nothing.
    const int32_t last = first + std::clamp(Count, 0, lines - first);
    for (int32_t i = first; i < last; ++i) {
        const LineEntry& from = Source.FLinesList.Items(i);
        auto line = std::make_unique<LineEntry>();
        line->Block = std::make_unique<uint8_t[]>(from.BlockSize);
        std::copy_n(from.Block.get(), from.BlockSize, line->Block.get());
        line->BlockSize = from.BlockSize;
        line->Record = from.Record;
        // The copied record still points into the source's block, so it is redirected to the new
        // one.
        line->Record.CharPos = line->Block.get();
        copies.push_back(std::move(line));
    }
    ClearLines();
    for (auto& line : copies)
        FLinesList.Add(std::move(line));
    FSpaceWidth = Source.FSpaceWidth;
    FMaxFoundHeight = Source.FMaxFoundHeight;
    FMaxFoundWidth = Source.FMaxFoundWidth;
    // The old reading position referred to the replaced lines.
    FLineIndex = 0;
    FCharPos = 0;
    FScanFrom = 0;
    FSeparateAt = 0;
}

} // namespace jex
