// White-box access to TjexOCR's private state for the engine's tests, and
// small image fixtures drawn in code.
#pragma once

#include "jexOCR.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace jex {

class TjexOCRInspector {
public:
    explicit TjexOCRInspector(TjexOCR& ocr) : FOcr(ocr) {}

    bool& MMX() { return FOcr.FMMX; }
    uint8_t ColorIndex() const { return FOcr.FColorIndex; }
    int32_t SpaceWidth() const { return FOcr.FSpaceWidth; }
    void SetSpaceWidth(int32_t v) { FOcr.FSpaceWidth = v; }
    uint16_t LineIndex() const { return FOcr.FLineIndex; }
    int32_t CharPos() const { return FOcr.FCharPos; }
    // A walk position of another page, as one left behind by a new image.
    void SetCharPos(int32_t v) { FOcr.FCharPos = v; }
    uint16_t GlyphMinSpace() const { return FOcr.FGlyphMinSpace; }
    const TjexGlyph& WorkingPattern() const { return FOcr.FGlyphResize; }
    // The working pattern itself, for tests that set up a comparison by hand.
    TjexGlyph& MutableWorkingPattern() { return FOcr.FGlyphResize; }
    TjexImage& ScalingImage() { return *FOcr.FImageResize; }
    int StringCount() const { return FOcr.FStringList.Count(); }

    void LocateTextLines() { FOcr.LocateTextLines(); }
    void LocateGlyphsOnLine(uint16_t i) { FOcr.LocateGlyphsOnLine(i); }
    int MatchPixels(float& e) { return FOcr.MatchPixels(e); }
    int MatchPixelFeature(float& e) { return FOcr.MatchPixelFeature(e); }
    static TOCRMatchProc PixelsProc() { return &TjexOCR::MatchPixels; }
    static TOCRMatchProc FeatureProc() { return &TjexOCR::MatchPixelFeature; }

private:
    TjexOCR& FOcr;
};

namespace test {

// A white IF_GREY8 image with a grey palette (index 0 black, 255 white).
inline std::unique_ptr<TjexImage> BlankImage(int32_t w, int32_t h, uint8_t paper = 255)
{
    auto img = std::make_unique<TjexImage>();
    img->SetImageFormat(IF_GREY8);
    img->CreateGreyPalette();
    img->SetSize(w, h);
    img->FillAll(paper);
    return img;
}

// Ink (index 0) in the inclusive box from (x0, y0) to (x1, y1).
inline void Ink(TjexImage& img, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t ink = 0)
{
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x)
            img.GetScanLine(y)[x] = ink;
}

// Draws rows of text art at (x0, y0): '#' is ink, anything else paper.
inline void Draw(TjexImage& img, int32_t x0, int32_t y0, std::initializer_list<const char*> rows,
                 uint8_t ink = 0)
{
    int32_t y = y0;
    for (const char* row : rows) {
        for (int32_t x = 0; row[x]; ++x)
            if (row[x] == '#')
                img.GetScanLine(y)[x0 + x] = ink;
        ++y;
    }
}

// The pattern bytes of a glyph as rows of digits, for readable comparisons.
inline std::vector<std::string> PatternRows(const TjexGlyph& g)
{
    std::vector<std::string> rows;
    for (int r = 0; r < g.Height; ++r) {
        std::string s;
        for (int c = 0; c < g.Width; ++c)
            s += char('0' + g.Pattern[r * g.Width + c]);
        rows.push_back(s);
    }
    return rows;
}

} // namespace test
} // namespace jex
