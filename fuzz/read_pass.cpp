// Fuzz target: a whole reading pass with every input drawn from the fuzz
// bytes: image size, palette, pixels, settings, region, a small library
// (trained from the page, loaded from bytes, or both), hostile rectangles and
// an image resized behind the engine's back. The page is bounded so that one
// input stays fast.
#include "FuzzCheck.h"
#include "FuzzInput.h"

#include "Inspector.h"
#include "jexOCR.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using namespace jex;
using jexfuzz::FuzzInput;

constexpr int32_t MaxWidth = 120;
constexpr int32_t MaxHeight = 64;
constexpr int MaxTrained = 12;

void FillPalette(FuzzInput& in, TjexImage& img)
{
    switch (in.U8() % 3) {
    case 0:
        break; // grey
    case 1:
        for (int i = 0; i < 256; ++i)
            img.SetPaletteEntry(i, TjexPaletteEntry{uint8_t(255 - i), uint8_t(255 - i), uint8_t(255 - i)});
        break;
    default: {
        const int n = in.U8();
        for (int k = 0; k < n; ++k) {
            const int index = in.U8();
            img.SetPaletteEntry(index, TjexPaletteEntry{in.U8(), in.U8(), in.U8()});
        }
    }
    }
}

void FillPixels(FuzzInput& in, TjexImage& img)
{
    const int32_t w = img.GetWidth(), h = img.GetHeight();
    switch (in.U8() % 3) {
    case 0: // raw palette indices
        for (int32_t y = 0; y < h; ++y)
            in.Take(img.GetScanLine(y), size_t(w));
        break;
    case 1: { // one bit per pixel: text-like shapes for few bytes
        const uint8_t ink = in.U8(), paper = in.U8();
        img.FillAll(paper);
        uint8_t bits = 0;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                if ((y * w + x) % 8 == 0)
                    bits = in.U8();
                if (bits & (1u << ((y * w + x) % 8)))
                    img.GetScanLine(y)[x] = ink;
            }
        break;
    }
    default: { // filled boxes
        const uint8_t ink = in.U8(), paper = in.U8();
        img.FillAll(paper);
        const int n = in.U8() % 32;
        for (int k = 0; k < n; ++k) {
            const int32_t x0 = in.U8() % w, y0 = in.U8() % h;
            const int32_t x1 = std::min(w - 1, x0 + in.U8() % 24), y1 = std::min(h - 1, y0 + in.U8() % 24);
            for (int32_t y = y0; y <= y1; ++y)
                for (int32_t x = x0; x <= x1; ++x)
                    img.GetScanLine(y)[x] = ink;
        }
    }
    }
}

// Rectangles around and beyond the image, negative ones included.
TRect AnyRect(FuzzInput& in)
{
    auto v = [&] { return int32_t(int16_t(in.U16())); };
    TRect r;
    r.Left = v();
    r.Top = v();
    r.Right = v();
    r.Bottom = v();
    return r;
}

void CheckWorkingPattern(const TjexGlyph& g)
{
    const size_t cells = size_t(g.Height) * g.Width;
    JEX_FUZZ_CHECK(g.Size == (cells + 7) / 8 * 8);
    for (size_t i = 0; i < cells; ++i)
        JEX_FUZZ_CHECK(g.Pattern[i] <= 2);
    for (size_t i = cells; i < g.Size; ++i)
        JEX_FUZZ_CHECK(g.Pattern[i] == 2); // fill bytes never change
}

void Train(FuzzInput& in, TjexOCR& ocr)
{
    ocr.LocateGlyphs();
    TRect r;
    int code = ocr.GetFirstGlyph(r);
    for (int k = 0; code != 0 && k < MaxTrained; ++k) {
        ocr.AddGlyph(char16_t(u'A' + k), TjexGlyphGroup(in.U8() % 14), r);
        code = ocr.GetNextGlyph(r);
    }
}

void LoadLibrary(FuzzInput& in, TjexOCR& ocr)
{
    const size_t wanted = in.U16() % 2048; // drawn before Remaining() is asked
    const size_t n = std::min(wanted, in.Remaining());
    std::vector<uint8_t> bytes(in.Here(), in.Here() + n);
    std::vector<uint8_t> skip(n);
    in.Take(skip.data(), n);
    rtl::TMemoryStream s(std::move(bytes));
    ocr.LoadFromStream(&s);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    const int32_t w = 1 + in.U8() % MaxWidth;
    const int32_t h = 1 + in.U8() % MaxHeight;
    auto page = test::BlankImage(w, h);
    FillPalette(in, *page);
    FillPixels(in, *page);

    TjexOCR ocr;
    TjexOCRInspector inspect(ocr);
    ocr.SetGlyphHeight(in.U8() % 70);
    ocr.SetGlyphWidth(in.U8() % 70);
    ocr.SetMatchMethod(TjexGlyphMatch(in.U8() % 3));
    ocr.SetBreakCost(in.Bool());
    ocr.SetUseAspect(in.Bool());
    ocr.SetAddSpaces(in.Bool());
    ocr.SetReplaceGlyph(in.Bool());
    ocr.SetGlyphMinWidth(in.U8() % 8);
    ocr.SetGlyphMinHeight(in.U8() % 8);
    ocr.SetImage(page.get());
    ocr.SetGlyphColor(TjexGlyphColor(in.U8() % 3));

    const uint8_t threshold = in.U8() % 5;
    if (threshold > 0) {
        ocr.SetThreshold(TjexThreshold(threshold - 1));
        ocr.SetThresholdLevel(in.U16() % 300);
        ocr.Threshold();
    }
    if (in.Bool())
        ocr.SetRegion(AnyRect(in));

    const uint8_t library = in.U8() % 3;
    if (library != 0)
        LoadLibrary(in, ocr);
    if (library != 1)
        Train(in, ocr);
    // Trained glyphs of one pattern size, read at another.
    if (in.Bool())
        ocr.SetGlyphWidth(in.U8() % 70);

    ocr.LocateGlyphs();
    // The host resizes the image under the located lines.
    const bool resized = ocr.ImageThreshold() == page.get() && in.Bool();
    if (resized) {
        const int32_t nw = 1 + in.U8() % MaxWidth;
        const int32_t nh = 1 + in.U8() % MaxHeight;
        page->SetSize(nw, nh);
    }

    ocr.ReadText([&](const TjexReadGlyph& r) {
        JEX_FUZZ_CHECK(r.GlyphIndex >= -1 && r.GlyphIndex < ocr.NoGlyph());
        JEX_FUZZ_CHECK(r.Error >= 0.0f && r.Error <= 1.0f);
        if (!resized) {
            JEX_FUZZ_CHECK(r.Rect.Left >= 0 && r.Rect.Right < w && r.Rect.Left <= r.Rect.Right);
            JEX_FUZZ_CHECK(r.Rect.Top >= 0 && r.Rect.Bottom < h);
        }
    });
    CheckWorkingPattern(inspect.WorkingPattern());

    // Host calls with rectangles of any kind, after the walk or inside it.
    TRect first;
    if (in.Bool())
        ocr.GetFirstGlyph(first);
    for (int k = 0; k < 4 && in.Remaining() > 0; ++k) {
        TRect r = AnyRect(in);
        float error = 1.0f;
        switch (in.U8() % 5) {
        case 0:
            CheckWorkingPattern(*ocr.ResizeGlyph(r));
            break;
        case 1:
            ocr.Match(error, r);
            JEX_FUZZ_CHECK(error >= 0.0f && error <= 1.0f);
            break;
        case 2: {
            int32_t cuts[8];
            uint8_t ranks[8];
            JEX_FUZZ_CHECK(ocr.GetSeparatorGlyph(r, cuts, ranks, 8) <= 8);
            break;
        }
        case 3:
            JEX_FUZZ_CHECK(ocr.MatchAndCut(error, r) < int(ocr.NoGlyph()));
            JEX_FUZZ_CHECK(error >= 0.0f && error <= 1.0f);
            break;
        default:
            // When the walk stands past its last line this raises the
            // list's index error; nothing else may go wrong.
            try {
                ocr.GetGlyphTopBottom(r);
            } catch (const rtl::EListError&) {
            }
        }
    }
    (void)ocr.GetString(int32_t(in.U32()));
    return 0;
}
