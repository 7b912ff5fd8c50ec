// Fuzz target: LoadFromStream on arbitrary bytes. Whatever loads must be
// built from bytes that were read, keep the working pattern in step with the
// pattern size, save and load back to the same bytes, and read a page safely.
#include "FuzzCheck.h"

#include "Inspector.h"
#include "jexOCR.h"

#include <cstdint>
#include <vector>

namespace {

using namespace jex;

std::vector<uint8_t> Save(TjexOCR& ocr)
{
    rtl::TMemoryStream out;
    ocr.SaveToStream(&out);
    return out.Bytes();
}

// A page with a few shapes, so that matching meets the loaded glyphs.
std::unique_ptr<TjexImage> SmallPage()
{
    auto img = test::BlankImage(40, 14);
    test::Ink(*img, 1, 2, 4, 9);
    test::Draw(*img, 7, 2, {"#####", "#...#", "#...#", "#####", "....#", "....#", "#####"});
    test::Ink(*img, 14, 3, 30, 5);
    test::Ink(*img, 20, 3, 21, 11);
    return img;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto page = SmallPage();
    TjexOCR ocr;
    ocr.SetImage(page.get());

    rtl::TMemoryStream in(std::vector<uint8_t>(data, data + size));
    ocr.LoadFromStream(&in);
    JEX_FUZZ_CHECK(in.Position() <= int64_t(size));

    // Nothing built from bytes that were not there.
    uint64_t consumed = TjexOCR::FileHeaderSize;
    for (int i = 0; i < ocr.NoGlyph(); ++i) {
        const TjexGlyph* g = ocr.GetGlyph(uint16_t(i));
        JEX_FUZZ_CHECK(g && g->Size > 0 && g->Pattern);
        consumed += TjexOCR::FileRecordSize + uint64_t(g->Size);
    }
    JEX_FUZZ_CHECK(ocr.NoGlyph() == 0 || consumed <= size);

    // The working pattern fits the pattern size, whatever the file said.
    TjexOCRInspector inspect(ocr);
    const TjexGlyph& work = inspect.WorkingPattern();
    JEX_FUZZ_CHECK(ocr.GlyphHeight() > 2 && ocr.GlyphWidth() > 2);
    JEX_FUZZ_CHECK(work.Height == ocr.GlyphHeight() && work.Width == ocr.GlyphWidth());
    JEX_FUZZ_CHECK(work.Size == (uint32_t(work.Height) * work.Width + 7) / 8 * 8);

    // What loaded saves, loads and saves again to the same bytes.
    const std::vector<uint8_t> saved = Save(ocr);
    JEX_FUZZ_CHECK(saved.size() == consumed);
    TjexOCR again;
    rtl::TMemoryStream back(saved);
    again.LoadFromStream(&back);
    JEX_FUZZ_CHECK(Save(again) == saved);

    // Reading with the loaded library: odd sizes, aspects and pattern bytes.
    ocr.LocateGlyphs();
    ocr.ReadText([&](const TjexReadGlyph& r) {
        JEX_FUZZ_CHECK(r.GlyphIndex >= -1 && r.GlyphIndex < ocr.NoGlyph());
        JEX_FUZZ_CHECK(r.Error >= 0.0f && r.Error <= 1.0f);
    });
    return 0;
}
