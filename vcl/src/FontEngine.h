// Internal: FreeType faces resolved through fontconfig, cached per family,
// style and pixel size; measuring and rendering text for every backend.
#pragma once

#include "vcl/Font.h"

#include <functional>
#include <string>
#include <string_view>

namespace vcl::detail {

struct TLineMetrics {
    int Ascent = 0;  // pixels above the baseline
    int Descent = 0; // pixels below it
    int UnderlinePos = 1;   // rows below the baseline
    int UnderlineThickness = 1;
};

TLineMetrics LineMetrics(const TFont& Font);
int MeasureText(const TFont& Font, std::u16string_view Text);
// Calls Plot(x, y, coverage 1..255) for each inked pixel of the text whose
// cell top-left is at (X, Y). Underline and strike-out included.
void RenderText(const TFont& Font, std::u16string_view Text, int X, int Y,
                const std::function<void(int, int, int)>& Plot);
std::string FontFile(const TFont& Font);
// The file, face index and em size in pixels that measuring uses for Font, so
// that a backend drawing text itself (Xft) draws the same face at the same size.
struct TFaceChoice {
    std::string File;
    int Index = 0;
    int EmPixels = 0;
};
TFaceChoice FaceChoice(const TFont& Font);
// UTF-16 to code points (lone surrogates become U+FFFD) and to UTF-8.
std::u32string ToCodePoints(std::u16string_view Text);
std::string ToUtf8(std::u16string_view Text);

} // namespace vcl::detail
