#include "DottedBars.h"

#include <algorithm>
#include <string_view>

namespace jex::reader {

namespace {

// What a glyph read as one of these may really be: one stroke, or a stroke
// and a dot, that a pattern of a few rows does not tell apart.
constexpr std::u16string_view Bars = u"lI1|i!tf[]";

// The runs of rows of Rect that hold ink, as [first, last] pairs; more than
// three runs are not counted, as no dotted bar has them.
struct InkRuns {
    int Count = 0;
    int32_t First[3] = {};
    int32_t Last[3] = {};
};

InkRuns RowRuns(const TjexImage& Image, uint8_t Ink, const TRect& Rect)
{
    InkRuns Runs;
    bool InRun = false;
    for (int32_t Y = Rect.Top; Y <= Rect.Bottom; ++Y) {
        const uint8_t* Row = Image.GetScanLine(Y);
        const bool Any = std::find(Row + Rect.Left, Row + Rect.Right + 1, Ink) != Row + Rect.Right + 1;
        if (Any && !InRun) {
            if (Runs.Count == 3)
                return Runs;
            Runs.First[Runs.Count++] = Y;
        }
        if (Any)
            Runs.Last[Runs.Count - 1] = Y;
        InRun = Any;
    }
    return Runs;
}

} // namespace

void TellDottedBars(const TjexImage& Image, uint8_t Ink, const DotsHeld& Held, std::vector<LineResult>& Lines)
{
    if (!Held.SmallI && !Held.Exclamation)
        return;
    std::vector<GlyphResult*> Unbroken; // bars in one piece read as 'i'
    size_t Apart = 0;                   // bars with their dot over them
    for (auto& Line : Lines)
        for (auto& G : Line.Glyphs) {
            if (Bars.find(G.Character) == std::u16string_view::npos)
                continue;
            const TRect& R = G.Rect;
            if (R.Left < 0 || R.Top < 0 || R.Right >= Image.GetWidth() || R.Bottom >= Image.GetHeight() ||
                R.Left > R.Right || R.Top > R.Bottom)
                continue;
            const double Width = double(R.Right) - R.Left + 1, Height = double(R.Bottom) - R.Top + 1;
            if (Width > dots::MaxBarWidthShare * Height)
                continue;
            const InkRuns Runs = RowRuns(Image, Ink, R);
            if (Runs.Count == 1 && G.Character == u'i')
                Unbroken.push_back(&G);
            if (Runs.Count != 2)
                continue;
            const double Upper = double(Runs.Last[0]) - Runs.First[0] + 1;
            const double Lower = double(Runs.Last[1]) - Runs.First[1] + 1;
            if (Upper <= dots::MaxDotShare * Lower) {
                ++Apart;
                if (Held.SmallI)
                    G.Character = u'i';
            } else if (Held.Exclamation && Lower <= dots::MaxDotShare * Upper) {
                G.Character = u'!';
            }
        }
    // Where a page draws its dots apart, its unbroken bars read as 'i' are
    // 'l's that a library drawing of an 'i' with its dot run in took, and
    // running text holds fewer 'l's than 'i's (4 and 7 in a hundred letters
    // of English), so they are fewer than the dots apart. Where the page's
    // dots run in, or do on some of its lines only (a baseline between two
    // rows), its unbroken 'i's are as many as its dots apart or more.
    if (Held.SmallL && Apart > Unbroken.size())
        for (GlyphResult* G : Unbroken)
            G->Character = u'l';
}

} // namespace jex::reader
