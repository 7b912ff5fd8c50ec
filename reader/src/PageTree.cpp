// Building the public page tree, and the text of a page.
#include "PageTree.h"

#include "GlyphPairs.h"
#include "Utf.h"
#include "WordConfidence.h"

#include <algorithm>

namespace jex::reader {

namespace {

// A word of a line: glyphs between two wide gaps.
struct WordSpan {
    size_t First = 0; // index of the first glyph in the line
    size_t Count = 0;
};

// The line's words: a new word starts at every glyph the space rule put a space before.
std::vector<WordSpan> SplitWords(const LineResult& Line)
{
    // Words cover the line's glyphs in order without gaps. The first glyph opens a word even when
    // it has no SpaceBefore: flags 0, 0, 1, 0 give the spans {0, 2} and {2, 2}.
    std::vector<WordSpan> Words;
    for (size_t I = 0; I < Line.Glyphs.size(); ++I) {
        if (Words.empty() || Line.Glyphs[I].SpaceBefore)
            Words.push_back({I, 0});
        ++Words.back().Count;
    }
    return Words;
}

reader::Box ToBox(const TRect& R)
{
    // Both kinds of rectangle are inclusive here, so the edges go over unchanged.
    return reader::Box{R.Left, R.Top, R.Right, R.Bottom};
}

// The smallest box around both; an empty box (Right < Left) is no box.
void Grow(reader::Box& Into, const reader::Box& B)
{
    if (B.Right < B.Left)
        return;
    // An empty Into takes B whole, as a minimum or maximum with its corners could stretch the
    // result over pixels that B does not cover.
    if (Into.Right < Into.Left) {
        Into = B;
        return;
    }
    Into.Left = std::min(Into.Left, B.Left);
    Into.Top = std::min(Into.Top, B.Top);
    Into.Right = std::max(Into.Right, B.Right);
    Into.Bottom = std::max(Into.Bottom, B.Bottom);
}

Line BuildLine(const LineResult& Result)
{
    Line L;
    L.Text = Utf16ToUtf8(Result.Text);
    // A line without glyphs has no box, so L.Rect keeps its default.
    if (const auto B = Result.Box())
        L.Rect = ToBox(*B);
    double WordsConfidence = 0;
    for (const WordSpan& Span : SplitWords(Result)) {
        Word W;
        WordErrors Errors;
        for (size_t I = Span.First; I < Span.First + Span.Count; ++I) {
            const GlyphResult& G = Result.Glyphs[I];
            Glyph Out;
            Out.Rect = ToBox(G.Rect);
            // A glyph with character 0 adds no text, but its box and error still count towards the
            // word.
            Out.Text = G.Character ? Utf16ToUtf8(Spelled(G.Character)) : std::string();
            Out.Error = G.Error;
            Out.Confidence = GlyphConfidence(G.Error);
            W.Text += Out.Text;
            Grow(W.Rect, Out.Rect);
            Errors.Add(G.Error);
            W.Glyphs.push_back(std::move(Out));
        }
        W.Confidence = WordConfidence(Errors);
        WordsConfidence += W.Confidence;
        L.Words.push_back(std::move(W));
    }
    // Each word weighs the same whatever its length: 0.9 and 0.7 give 0.8. A line without words
    // gets 0 rather than a division by zero.
    L.Confidence = L.Words.empty() ? 0.0 : WordsConfidence / double(L.Words.size());
    return L;
}

} // namespace

Page BuildPage(const PageResult& Result)
{
    Page P;
    P.Width = Result.Width;
    P.Height = Result.Height;
    P.Threshold = Result.Threshold;
    if (Result.Font)
        P.Font = FontInfo{Result.Font->Family, Result.Font->Sizes, Result.Font->Confidence};
    int32_t BlockNumber = -1, ParagraphNumber = -1;
    for (const LineResult& R : Result.Lines) {
        // A line is compared only with the one before it, so the lines of a block must stand
        // together in Result.Lines: block numbers 0, 1, 0 would make three blocks. The test for no
        // blocks lets the first line open one whatever its number.
        if (P.Blocks.empty() || R.Block != BlockNumber) {
            P.Blocks.emplace_back();
            BlockNumber = R.Block;
            // BlockFonts may be shorter than the list of blocks; a block beyond its end keeps its
            // default Font.
            if (size_t(R.Block) < Result.BlockFonts.size()) {
                const FontUsed& F = Result.BlockFonts[size_t(R.Block)];
                P.Blocks.back().Font = FontInfo{F.Family, F.Sizes, F.Confidence};
            }
            // Paragraph numbers are counted within a block, so the last block's number must not
            // carry over.
            ParagraphNumber = -1;
        }
        Block& B = P.Blocks.back();
        if (B.Paragraphs.empty() || R.Paragraph != ParagraphNumber) {
            B.Paragraphs.emplace_back();
            ParagraphNumber = R.Paragraph;
        }
        Paragraph& Par = B.Paragraphs.back();
        Par.Lines.push_back(BuildLine(R));
        // The line's box goes into the paragraph and the block alike, so neither needs a second
        // pass once the lines are in.
        Grow(Par.Rect, Par.Lines.back().Rect);
        Grow(B.Rect, Par.Lines.back().Rect);
    }
    return P;
}

ReadOptions ToReadOptions(const Options& O, bool BuiltinLibrary)
{
    ReadOptions R;
    if (O.Region) {
        // The public region includes its right and bottom edges, so Right equal to Left is one
        // column: 10 to 10 passes and becomes the half-open 10 to 11.
        if (O.Region->Left < 0 || O.Region->Top < 0 || O.Region->Right < O.Region->Left ||
            O.Region->Bottom < O.Region->Top)
            throw OptionError("the region must lie at 0 or more and hold at least one pixel");
        // The engine's region is half-open.
        R.Region = TRect{O.Region->Left, O.Region->Top, O.Region->Right + 1, O.Region->Bottom + 1};
    }
    R.WhiteOnBlack = O.WhiteOnBlack;
    // These strings are what ApplyThreshold in Reading.cpp takes; a new spelling has to be added
    // there too, as it parses anything it does not know as a number.
    switch (O.Threshold) {
    case Binarisation::Library: R.Threshold = ""; break;
    case Binarisation::Otsu: R.Threshold = "auto"; break;
    case Binarisation::None: R.Threshold = "none"; break;
    case Binarisation::Fixed: R.Threshold = std::to_string(O.ThresholdLevel); break;
    }
    // PageReader::ReadPart settles -1 by R.Library: scale 1 for a library file, 0 for the built-in
    // one. At 0, PrepareImage doubles the image only when its lines are low.
    if (O.Scale < -1 || O.Scale > 16)
        throw OptionError("the scale must be from 1 to 16, 0 (by the text's height) or -1 (by the library)");
    R.Scale = O.Scale;
    switch (O.Spaces) {
    case Spacing::Auto: R.Spaces = "auto"; break;
    case Spacing::Engine: R.Spaces = "engine"; break;
    case Spacing::None: R.Spaces = "none"; break;
    }
    R.NoCut = !O.Cut;
    R.Chars = O.Chars;
    R.Font = O.Font;
    // The default scale follows the library: the built-in one holds small
    // text at two scales, a library file was trained at one.
    R.Library = BuiltinLibrary ? std::string() : std::string("library");
    return R;
}

std::string Page::Text() const
{
    // A blank line between two paragraphs, as on the page.
    std::string Out;
    // The flag outlives the loop over blocks, so a blank line also parts the last paragraph of one
    // block from the first of the next: "a" and "b" give "a\n\nb\n".
    bool First = true;
    for (const Block& B : Blocks)
        for (const Paragraph& P : B.Paragraphs) {
            if (!First)
                Out += "\n";
            First = false;
            for (const Line& L : P.Lines) {
                // Trailing spaces are cut from a copy; the line in the tree keeps its text.
                std::string T = L.Text;
                while (!T.empty() && T.back() == ' ')
                    T.pop_back();
                Out += T + "\n";
            }
        }
    return Out;
}

std::vector<const Line*> Page::Lines() const
{
    // The pointers lead into this page's own vectors, so they hold only while the page lives and
    // its tree is not changed.
    std::vector<const Line*> Out;
    for (const Block& B : Blocks)
        for (const Paragraph& P : B.Paragraphs)
            for (const Line& L : P.Lines)
                Out.push_back(&L);
    return Out;
}

std::vector<const Word*> Page::Words() const
{
    std::vector<const Word*> Out;
    for (const Line* L : Lines())
        for (const Word& W : L->Words)
            Out.push_back(&W);
    return Out;
}

} // namespace jex::reader
