// A colour picture to draw on (an IF_RGB24 TjexImage): boxes, lines, and
// short labels rendered with a monospaced font, for annotate and library show.
#pragma once

#include "jexImage.h"

#include <map>
#include <memory>
#include <string>

namespace jex::reader {
class FontRenderer;
}

namespace jex::tools {

using reader::FontRenderer;

struct Rgb {
    uint8_t R = 0, G = 0, B = 0;
};

class Canvas {
public:
    // A white picture of W x H pixels; ToolError when it would be too large.
    Canvas(int32_t W, int32_t H);
    ~Canvas();

    int32_t Width() const { return FImage->GetWidth(); }
    int32_t Height() const { return FImage->GetHeight(); }
    const TjexImage& Image() const { return *FImage; }

    // Pixels outside the picture are ignored.
    void Set(int32_t X, int32_t Y, Rgb C);
    void Fill(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, Rgb C); // inclusive
    void Frame(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, Rgb C); // inclusive
    void DashedColumn(int32_t X, int32_t Top, int32_t Bottom, Rgb C);

    // Draws Text with its top-left corner at (X, Y), in a font PixelSize
    // high; returns the width drawn. Without a usable font nothing is drawn
    // and 0 is returned (HasFont tells).
    int32_t Label(int32_t X, int32_t Y, const std::u32string& Text, int PixelSize, Rgb C);
    bool HasFont(int PixelSize);

private:
    FontRenderer* Font(int PixelSize);

    std::unique_ptr<TjexImage> FImage;
    std::map<int, std::unique_ptr<FontRenderer>> FFonts; // null: no font at that size
};

} // namespace jex::tools
