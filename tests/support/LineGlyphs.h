// Lines of glyphs of different heights on one baseline, for the tests of the
// rules that read glyphs by their size and place on the line, and libraries
// trained from them: each shape is rows of cells ('#' ink) of its own size,
// its last row on the baseline unless it reaches below it.
#pragma once

#include "Fixtures.h"
#include "LibraryFile.h"
#include "SheetTraining.h"

#include <map>
#include <string>
#include <vector>

namespace jex::tooltest {

struct LineShape {
    std::vector<std::string> Rows;
    int Below = 0; // rows under the baseline (a descender)
    int Cell = 3;  // pixels a cell at scale 1
};

// At scale 1 the x-height is 15 pixels: 'n' stands for a letter as high as
// an x, 'h' for an ascender (21 pixels); 'o' is a square ring as high as an
// x and 'O' a round ring 20 pixels high, so that their patterns differ; '@'
// (drawn, never trained) is that round ring as high as an x: the pattern of
// the 'O' at the size of the 'o'.
inline const std::map<char, LineShape>& LineShapes()
{
    static const std::map<char, LineShape> Shapes = {
        {'n', {{"####.", "#...#", "#...#", "#...#", "#...#"}}},
        {'h', {{"#....", "#....", "####.", "#...#", "#...#", "#...#", "#...#"}}},
        {'o', {{"#####", "#...#", "#...#", "#...#", "#####"}}},
        {'O', {{".###.", "#...#", "#...#", "#...#", ".###."}, 0, 4}},
        {'@', {{".###.", "#...#", "#...#", "#...#", ".###."}}},
        {'p', {{"####.", "#...#", "#...#", "#...#", "####.", "#....", "#...."}, 2}},
        {'.', {{"#"}}},
        {'-', {{"###", "...", "..."}}},
    };
    return Shapes;
}

// Lines of those shapes, each cell Scale times its size: three pixels a
// scale between glyphs, fifteen for a space, baselines 60 apart.
inline Bitmap DrawShapeLines(const std::vector<std::string>& Lines, int Scale)
{
    const int Margin = 12 * Scale, Gap = 3 * Scale, Space = 15 * Scale, Step = 60 * Scale, Ascent = 30 * Scale;
    int Widest = 0;
    for (const auto& L : Lines) {
        int W = 0;
        for (const char C : L)
            W += C == ' ' ? Space : int(LineShapes().at(C).Rows.front().size()) * LineShapes().at(C).Cell * Scale + Gap;
        Widest = std::max(Widest, W);
    }
    Bitmap B;
    B.W = 2 * Margin + Widest;
    B.H = 2 * Margin + Ascent + int(Lines.size()) * Step;
    B.Ink.assign(size_t(B.W) * size_t(B.H), 0);
    for (size_t L = 0; L < Lines.size(); ++L) {
        // The first pixel row under the baseline.
        const int Under = Margin + Ascent + int(L) * Step;
        int X = Margin;
        for (const char C : Lines[L]) {
            if (C == ' ') {
                X += Space;
                continue;
            }
            const LineShape& S = LineShapes().at(C);
            const int Cell = S.Cell * Scale, Rows = int(S.Rows.size());
            for (int R = 0; R < Rows; ++R)
                for (size_t K = 0; K < S.Rows[size_t(R)].size(); ++K)
                    if (S.Rows[size_t(R)][K] == '#')
                        for (int Y = 0; Y < Cell; ++Y)
                            for (int Xs = 0; Xs < Cell; ++Xs) {
                                const int Row = Under - (Rows - S.Below - R) * Cell + Y;
                                B.Ink[size_t(Row) * size_t(B.W) + size_t(X + int(K) * Cell + Xs)] = 1;
                            }
            X += int(S.Rows.front().size()) * Cell + Gap;
        }
    }
    return B;
}

// A library of 8x12 patterns trained from a sheet of one line of the shapes.
inline std::vector<uint8_t> ShapeLibrary(const std::string& Text, int Scale)
{
    TjexOCR Ocr;
    Ocr.SetGlyphWidth(8);
    Ocr.SetGlyphHeight(12);
    const auto Sheet = ToImage(DrawShapeLines({Text}, Scale));
    const auto R = reader::TrainFromSheet(Ocr, *Sheet, std::u32string(Text.begin(), Text.end()), {}, "sheet");
    EXPECT_EQ(R.Refused, 0);
    return reader::LibraryBytes(Ocr);
}

// Page put into Ocr with Library, binarised and its glyphs located; the
// image returned must outlive Ocr's use of it.
inline std::unique_ptr<TjexImage> LocateWith(TjexOCR& Ocr, const std::vector<uint8_t>& Library, const Bitmap& Page)
{
    reader::LoadLibrary(Ocr, Library);
    auto Image = ToImage(Page);
    Ocr.SetImage(Image.get());
    Ocr.Threshold();
    Ocr.SetGlyphColor(Ocr.GlyphColor());
    Ocr.LocateGlyphs();
    return Image;
}

// The index of the first glyph of Character in Library, or -1.
inline int IndexOf(const std::vector<uint8_t>& Library, char16_t Character)
{
    const auto Layout = reader::ParseLibrary(Library, "library");
    for (size_t I = 0; I < Layout.Entries.size(); ++I)
        if (Layout.Entries[I].Identifier == Character)
            return int(I);
    return -1;
}

} // namespace jex::tooltest
