// Text, TSV and JSON renderings of a read page.
#include "Output.h"

#include "GlyphPairs.h"
#include "Utf.h"

#include <cmath>
#include <cstdio>

namespace jex::reader {

namespace {

// Bytes from 0x80 up are copied unchanged, so UTF-8 text stays UTF-8. Line breaks are escaped,
// which keeps the whole object of FormatJson on one line.
std::string JsonString(const std::string& Utf8)
{
    std::string Out = "\"";
    for (const char C : Utf8) {
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative. Without this cast it would
        // pass the test for control characters below and be escaped.
        const auto U = uint8_t(C);
        switch (C) {
        case '"': Out += "\\\""; break;
        case '\\': Out += "\\\\"; break;
        case '\n': Out += "\\n"; break;
        case '\r': Out += "\\r"; break;
        case '\t': Out += "\\t"; break;
        default:
            if (U < 0x20) {
                char Buf[8];
                std::snprintf(Buf, sizeof Buf, "\\u%04x", U);
                Out += Buf;
            } else {
                Out += C;
            }
        }
    }
    return Out + "\"";
}

// TSV text fields must not hold tabs or line breaks.
std::string TsvText(const std::string& Utf8)
{
    std::string Out;
    for (const char C : Utf8)
        Out += (C == '\t' || C == '\n' || C == '\r') ? ' ' : C;
    return Out;
}

// Rectangles are inclusive, so the sizes add one: Left 10 and Right 14 give a width of 5. No tab
// follows the last field; the caller adds it.
std::string Box(const TRect& R)
{
    return std::to_string(R.Left) + "\t" + std::to_string(R.Top) + "\t" + std::to_string(R.Right - R.Left + 1) +
           "\t" + std::to_string(R.Bottom - R.Top + 1);
}

std::string JsonBox(const TRect& R)
{
    return "{\"left\":" + std::to_string(R.Left) + ",\"top\":" + std::to_string(R.Top) +
           ",\"width\":" + std::to_string(R.Right - R.Left + 1) + ",\"height\":" + std::to_string(R.Bottom - R.Top + 1) +
           "}";
}

// Format must take exactly one double. Text beyond 31 characters would be cut.
std::string Number(double V, const char* Format)
{
    char Buf[32];
    std::snprintf(Buf, sizeof Buf, Format, V);
    return Buf;
}

// W must hold at least one glyph, because its first rectangle seeds the result. SplitWords gives
// no empty words.
TRect Union(const LineResult& Line, const WordSpan& W)
{
    TRect R = Line.Glyphs[W.First].Rect;
    for (size_t I = W.First; I < W.First + W.Count; ++I) {
        const TRect& G = Line.Glyphs[I].Rect;
        R.Left = std::min(R.Left, G.Left);
        R.Top = std::min(R.Top, G.Top);
        R.Right = std::max(R.Right, G.Right);
        R.Bottom = std::max(R.Bottom, G.Bottom);
    }
    return R;
}

std::string RightTrimmed(std::string S)
{
    while (!S.empty() && S.back() == ' ')
        S.pop_back();
    return S;
}

} // namespace

// The words cover every glyph once and in order: SpaceBefore flags of false, false, true, false
// give {0, 2} and {2, 2}.
std::vector<WordSpan> SplitWords(const LineResult& Line)
{
    std::vector<WordSpan> Words;
    for (size_t I = 0; I < Line.Glyphs.size(); ++I) {
        // The first glyph opens a word whatever its flag says, so back() is valid below. The count
        // starts at 0 because the increment counts this glyph too.
        if (Words.empty() || Line.Glyphs[I].SpaceBefore)
            Words.push_back({I, 0});
        ++Words.back().Count;
    }
    return Words;
}

std::string FormatText(const PageResult& Page)
{
    std::string Out;
    // A line without text still gives its newline, so the output has one row for each entry of
    // Page.Lines.
    for (const auto& Line : Page.Lines)
        Out += RightTrimmed(Utf16ToUtf8(Line.Text)) + "\n";
    return Out;
}

std::string TsvHeader()
{
    return "level\tpage_num\tblock_num\tpar_num\tline_num\tword_num\tleft\ttop\twidth\theight\tconf\ttext\n";
}

std::string FormatTsv(const PageResult& Page, int PageNumber)
{
    const std::string P = std::to_string(PageNumber);
    // The box is inclusive, hence the minus one: a page 800 wide spans columns 0 to 799, and Box
    // turns that back into 800. Rows above word level carry -1 as confidence and an empty text.
    std::string Out = "1\t" + P + "\t0\t0\t0\t0\t" + Box(TRect{0, 0, Page.Width - 1, Page.Height - 1}) + "\t-1\t\n";
    // One block and one paragraph around every line that holds a glyph, as
    // Tesseract does for a simple page.
    std::optional<TRect> All;
    for (const auto& Line : Page.Lines) {
        if (const auto B = Line.Box()) {
            // Seeded from the first box found, since starting at a zero rectangle would pull Left
            // and Top to 0.
            if (!All)
                All = *B;
            All->Left = std::min(All->Left, B->Left);
            All->Top = std::min(All->Top, B->Top);
            All->Right = std::max(All->Right, B->Right);
            All->Bottom = std::max(All->Bottom, B->Bottom);
        }
    }
    if (!All)
        return Out;
    Out += "2\t" + P + "\t1\t0\t0\t0\t" + Box(*All) + "\t-1\t\n";
    Out += "3\t" + P + "\t1\t1\t0\t0\t" + Box(*All) + "\t-1\t\n";
    int LineNumber = 0;
    for (const auto& Line : Page.Lines) {
        const auto B = Line.Box();
        if (!B)
            continue;
        // Lines without a box are skipped before this count, so line_num runs without holes but
        // can differ from the index in Page.Lines.
        ++LineNumber;
        const std::string L = std::to_string(LineNumber);
        Out += "4\t" + P + "\t1\t1\t" + L + "\t0\t" + Box(*B) + "\t-1\t\n";
        int WordNumber = 0;
        for (const auto& W : SplitWords(Line)) {
            std::u16string Text;
            double ErrorSum = 0;
            for (size_t I = W.First; I < W.First + W.Count; ++I) {
                Text += Spelled(Line.Glyphs[I].Character);
                // Each glyph weighs the same, even one spelled as several characters: errors of
                // 0.02 and 0.06 average 0.04, a confidence of 96.
                ErrorSum += Line.Glyphs[I].Error;
            }
            // Confidence 0 to 100 from the mean match error of the word's glyphs.
            const double Conf = 100.0 * (1.0 - ErrorSum / double(W.Count));
            ++WordNumber;
            Out += "5\t" + P + "\t1\t1\t" + L + "\t" + std::to_string(WordNumber) + "\t" + Box(Union(Line, W)) + "\t" +
                   Number(Conf, "%.6f") + "\t" + TsvText(Utf16ToUtf8(Text)) + "\n";
        }
    }
    return Out;
}

std::string FormatJson(const PageResult& Page, const std::string& File)
{
    std::string Out = "{\"file\":" + JsonString(File) + ",\"width\":" + std::to_string(Page.Width) +
                      ",\"height\":" + std::to_string(Page.Height) + ",\"threshold\":" +
                      (Page.Threshold ? std::to_string(*Page.Threshold) : std::string("null")) + ",\"lines\":[";
    for (size_t L = 0; L < Page.Lines.size(); ++L) {
        const auto& Line = Page.Lines[L];
        if (L)
            Out += ",";
        const auto B = Line.Box();
        // A line without a box stays in the array with a null rect, so indexes match Page.Lines,
        // unlike the line numbers of FormatTsv.
        Out += "{\"rect\":" + (B ? JsonBox(*B) : std::string("null")) + ",\"text\":" +
               JsonString(RightTrimmed(Utf16ToUtf8(Line.Text))) + ",\"glyphs\":[";
        for (size_t G = 0; G < Line.Glyphs.size(); ++G) {
            const auto& Glyph = Line.Glyphs[G];
            if (G)
                Out += ",";
            // A glyph whose Character is 0 gets a null char but keeps its rectangle and error.
            Out += "{\"rect\":" + JsonBox(Glyph.Rect) + ",\"char\":" +
                   (Glyph.Character ? JsonString(Utf16ToUtf8(Spelled(Glyph.Character))) : std::string("null")) +
                   ",\"error\":" + Number(Glyph.Error, "%.6g") + "}";
        }
        Out += "]}";
    }
    return Out + "]}\n";
}

} // namespace jex::reader
