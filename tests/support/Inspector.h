// White-box access to TjexOCR's private state for the engine's tests; the
// small image fixtures drawn in code are in ImageFixtures.h.
#pragma once

#include "ImageFixtures.h"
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
