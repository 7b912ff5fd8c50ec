// Glyph walk, text splitting and word pairing for train.
#include "Training.h"

#include <algorithm>
#include <numeric>

namespace jex::tools {

namespace {
// Prepares the two sides that training brings together: the sheet's text as lines of words, and
// the image's glyph boxes as lines of rectangles. Both are matched by position, line by line, and
// each line's glyphs are divided among its words at the widest gaps. Blank text lines are dropped
// before the matching, so they do not shift the lines that follow. A no-break space separates
// words like an ordinary one.
bool IsBlank(char32_t C)
{
    return C == ' ' || C == '\t' || C == '\r' || C == '\v' || C == '\f' || C == 0xA0;
}
} // namespace

// "ab c\n\nd" gives two lines, {"ab", "c"} and {"d"}. Runs of blanks produce no empty words.
std::vector<std::vector<std::u32string>> SplitTrainingText(const std::u32string& Text)
{
    std::vector<std::vector<std::u32string>> Lines;
    std::vector<std::u32string> Words;
    std::u32string Word;
    auto EndWord = [&] {
        if (!Word.empty())
            Words.push_back(std::move(Word));
        Word.clear();
    };
    // Runs one step past the end and treats it as a line break, so the last word and line are
    // stored even without a final newline.
    for (size_t I = 0; I <= Text.size(); ++I) {
        const char32_t C = I < Text.size() ? Text[I] : U'\n';
        if (C == U'\n') {
            EndWord();
            if (!Words.empty())
                Lines.push_back(std::move(Words));
            Words.clear();
        } else if (IsBlank(C)) {
            EndWord();
        } else {
            Word += C;
        }
    }
    return Lines;
}

// Lines beyond the shorter of the two lists yield no pairing. Line and word numbers in the result
// count from 1.
std::vector<WordPairing> PairWords(const std::vector<std::vector<TRect>>& ImageLines,
                                   const std::vector<std::vector<std::u32string>>& TextLines)
{
    std::vector<WordPairing> Out;
    for (size_t L = 0; L < TextLines.size() && L < ImageLines.size(); ++L) {
        const auto& Glyphs = ImageLines[L];
        const auto& Words = TextLines[L];
        // Breaks go after the glyphs followed by the widest gaps; on equal
        // gaps the one further left wins, so the choice is deterministic.
        std::vector<size_t> Breaks;
        // More than one word and at least as many glyphs mean two glyphs or more, so the size
        // minus one below cannot wrap. With gaps of 2, 9, 3 and 2 between five glyphs and two
        // words, the break is index 1: the words get glyphs 0 to 1 and 2 to 4.
        if (Glyphs.size() >= Words.size() && Words.size() > 1) {
            std::vector<size_t> Order(Glyphs.size() - 1);
            std::iota(Order.begin(), Order.end(), size_t(0));
            auto Gap = [&](size_t I) { return Glyphs[I + 1].Left - Glyphs[I].Right; };
            std::stable_sort(Order.begin(), Order.end(), [&](size_t A, size_t B) { return Gap(A) > Gap(B); });
            Breaks.assign(Order.begin(), Order.begin() + std::ptrdiff_t(Words.size() - 1));
            // The breaks were picked by width; the loop below needs them from left to right.
            std::sort(Breaks.begin(), Breaks.end());
        }
        const bool Enough = Glyphs.size() >= Words.size();
        size_t First = 0;
        for (size_t W = 0; W < Words.size(); ++W) {
            WordPairing P;
            P.Line = int(L) + 1;
            P.Word = int(W) + 1;
            P.Text = Words[W];
            // With fewer glyphs than words, each word is still returned, with an empty glyph list,
            // so none disappears from the result.
            if (Enough) {
                const size_t End = W + 1 < Words.size() ? Breaks[W] + 1 : Glyphs.size();
                P.Glyphs.assign(Glyphs.begin() + std::ptrdiff_t(First), Glyphs.begin() + std::ptrdiff_t(End));
                First = End;
            }
            Out.push_back(std::move(P));
        }
    }
    return Out;
}

std::vector<std::vector<TRect>> WalkGlyphs(TjexOCR& Ocr)
{
    std::vector<std::vector<TRect>> Lines;
    TRect R;
    for (int Code = Ocr.GetFirstGlyph(R); Code != 0; Code = Ocr.GetNextGlyph(R)) {
        // Code 2 opens a new line and 0 ends the walk. The first glyph opens a line whatever its
        // code, so back() has something to refer to.
        if (Lines.empty() || Code == 2)
            Lines.emplace_back();
        Lines.back().push_back(R);
    }
    return Lines;
}

TjexGlyphGroup GroupOf(char32_t C)
{
    if (C >= '0' && C <= '9')
        return OGG_DIGITS;
    if (C >= 'A' && C <= 'Z')
        return OGG_UPPERCASE;
    if (C >= 'a' && C <= 'z')
        return OGG_LOWERCASE;
    // Reached by ASCII characters that are neither digits nor letters. Anything from 0x80 up, such
    // as U+00E9, falls through to OGG_ALL.
    if (C < 0x80)
        return OGG_SPECIAL;
    return OGG_ALL;
}

} // namespace jex::tools
