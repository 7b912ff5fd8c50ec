// Putting regions read apart back into one page.
#include "PageAssembly.h"

#include "Paragraphs.h"
#include "ReadingOrder.h"

#include <algorithm>

namespace jex::reader {

namespace {

struct Piece {
    std::vector<LineResult> Lines;
    TRect Box{};
};

bool Inside(const TRect& Inner, const TRect& Outer)
{
    return Inner.Left >= Outer.Left && Inner.Right <= Outer.Right && Inner.Top >= Outer.Top &&
           Inner.Bottom <= Outer.Bottom;
}

} // namespace

PageResult AssemblePage(std::vector<PageResult> Parts, const PreparedPage& Prepared)
{
    // Every region's lines in the image's pixels, and the box they fill.
    std::vector<std::optional<TRect>> Boxes(Parts.size());
    for (size_t I = 0; I < Parts.size(); ++I)
        for (auto& Line : Parts[I].Lines) {
            for (auto& G : Line.Glyphs)
                G.Rect = Prepared.Regions[I].ToImage(G.Rect);
            if (const auto B = Line.Box()) {
                auto& All = Boxes[I];
                if (!All)
                    All = *B;
                All->Left = std::min(All->Left, B->Left), All->Top = std::min(All->Top, B->Top);
                All->Right = std::max(All->Right, B->Right), All->Bottom = std::max(All->Bottom, B->Bottom);
            }
        }
    // A region that holds another (a code block inside a page) is read in
    // pieces: its lines above the inner one, then the inner one, then the rest.
    std::vector<Piece> Pieces;
    for (size_t I = 0; I < Parts.size(); ++I) {
        std::vector<int32_t> InnerTops;
        for (size_t J = 0; J < Parts.size(); ++J)
            if (J != I && Boxes[I] && Boxes[J] && Inside(*Boxes[J], *Boxes[I]))
                InnerTops.push_back(Boxes[J]->Top);
        std::sort(InnerTops.begin(), InnerTops.end());
        size_t Current = SIZE_MAX;
        for (auto& Line : Parts[I].Lines) {
            const auto B = Line.Box();
            const size_t Key = B ? size_t(std::upper_bound(InnerTops.begin(), InnerTops.end(), B->Top) -
                                          InnerTops.begin())
                                 : Current;
            if (Current == SIZE_MAX || Key != Current) {
                Pieces.emplace_back();
                Current = Key;
            }
            Piece& P = Pieces.back();
            if (B) {
                if (P.Lines.empty() || !P.Lines.front().Box())
                    P.Box = *B;
                P.Box.Left = std::min(P.Box.Left, B->Left), P.Box.Top = std::min(P.Box.Top, B->Top);
                P.Box.Right = std::max(P.Box.Right, B->Right), P.Box.Bottom = std::max(P.Box.Bottom, B->Bottom);
            }
            P.Lines.push_back(std::move(Line));
        }
    }
    // Pieces without a glyph read nothing and go.
    std::erase_if(Pieces, [](const Piece& P) {
        return std::none_of(P.Lines.begin(), P.Lines.end(), [](const LineResult& L) { return L.Box().has_value(); });
    });
    std::vector<TRect> PieceBoxes;
    for (const auto& P : Pieces)
        PieceBoxes.push_back(P.Box);
    PageResult Page;
    int32_t Block = 0;
    for (const size_t I : ReadingOrder(PieceBoxes)) {
        for (auto& Line : Pieces[I].Lines) {
            Line.Block = Block;
            Page.Lines.push_back(std::move(Line));
        }
        ++Block;
    }
    NumberParagraphsOf(Page);
    return Page;
}

void NumberParagraphsOf(PageResult& Page)
{
    // Counted through the page, as the lines of one paragraph follow each other.
    int32_t Base = 0;
    for (size_t First = 0; First < Page.Lines.size();) {
        size_t End = First;
        while (End < Page.Lines.size() && Page.Lines[End].Block == Page.Lines[First].Block)
            ++End;
        std::vector<std::optional<TRect>> Boxes;
        for (size_t I = First; I < End; ++I)
            Boxes.push_back(Page.Lines[I].Box());
        const auto Numbers = NumberParagraphs(Boxes);
        for (size_t I = First; I < End; ++I)
            Page.Lines[I].Paragraph = Base + Numbers[I - First];
        Base += Numbers.back() + 1;
        First = End;
    }
}

} // namespace jex::reader
