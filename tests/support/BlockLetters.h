// Block letters, 5 cells wide and 7 high, for pages drawn by the tests: the
// engine's and the tool's.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace jex::test {

inline const std::map<char, std::array<const char*, 7>>& BlockLetters()
{
    static const std::map<char, std::array<const char*, 7>> Font = {
        {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
        {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
        {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
        {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
        {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
        {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
        {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
        {'.', {".....", ".....", ".....", ".....", ".....", ".....", "..#.."}},
        {'t', {"..#..", "..#..", "#####", "..#..", "..#..", "..#..", "...##"}},
        // One bar for both, as in many sans fonts.
        {'l', {"..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
        {'I', {"..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
        // Tabular figures: the 1 has as much room as the 4, most of it blank.
        {'1', {".##..", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
        {'4', {"#...#", "#...#", "#...#", "#####", "....#", "....#", "....#"}},
        {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
        {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
        // Drawn as two separate strokes: one character, two glyphs.
        {'"', {"#.#..", "#.#..", ".....", ".....", ".....", ".....", "....."}},
    };
    return Font;
}

// Draws Text in block letters on an 8-bit image at (X, Y), each cell 2 by 2
// pixels of index 0, GapCells cells between letters; a space leaves a
// letter's room blank.
template <class Image>
void DrawBlockLetters(Image& Img, int32_t X, int32_t Y, const std::string& Text, int32_t GapCells)
{
    for (const char C : Text) {
        if (C != ' ') {
            const auto& Rows = BlockLetters().at(C);
            for (int32_t R = 0; R < 7; ++R)
                for (int32_t K = 0; K < 5; ++K)
                    if (Rows[size_t(R)][K] == '#')
                        for (int32_t Dy = 0; Dy < 2; ++Dy)
                            for (int32_t Dx = 0; Dx < 2; ++Dx)
                                Img.GetScanLine(Y + 2 * R + Dy)[X + 2 * K + Dx] = 0;
        }
        X += 2 * (5 + GapCells);
    }
}

} // namespace jex::test
