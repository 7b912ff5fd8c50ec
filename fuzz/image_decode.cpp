// Fuzz target: the image library's decoding (PNG, PNM, PAM, BMP, JPEG, TIFF
// with every page) on arbitrary bytes. It either refuses the file with its
// error or yields grey pages the engine can read; each is then binarised and
// located.
#include "FuzzCheck.h"

#include "TiffDecode.h"
#include "jexImageIO.h"
#include "jexOCR.h"

#include <cstdint>
#include <span>

namespace {

// Decoding is linear in the pixels a header promises; a few million keep one
// input fast. Larger promises are the size cap's business, which the tool's
// own tests cover, and are skipped here.
constexpr uint64_t MaxFuzzPixels = uint64_t(1) << 22;

bool TooLarge(int64_t w, int64_t h)
{
    return w > 0 && h > 0 && uint64_t(w) * uint64_t(h) > MaxFuzzPixels;
}

int64_t Le(const uint8_t* p, int n)
{
    int64_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = v << 8 | p[i];
    return v;
}

int64_t Be(const uint8_t* p, int n)
{
    int64_t v = 0;
    for (int i = 0; i < n; ++i)
        v = v << 8 | p[i];
    return v;
}

// The sides the header promises, read here rather than by another library,
// whose messages would mix with what the decoders might print. PNM and PAM
// bodies must hold every pixel, which the input length bounds.
bool HeaderTooLarge(const uint8_t* data, size_t size)
{
    if (size >= 4 && (data[0] == 'I' || data[0] == 'M')) {
        for (const auto& [w, h] : jex::io::TiffPageSizes(std::span<const uint8_t>(data, size)))
            if (TooLarge(w, h))
                return true;
        return false;
    }
    if (size >= 26 && data[0] == 'B' && data[1] == 'M') {
        if (Le(data + 14, 4) == 12)
            return TooLarge(Le(data + 18, 2), Le(data + 20, 2));
        const int64_t h = int32_t(Le(data + 22, 4));
        return TooLarge(int32_t(Le(data + 18, 4)), h < 0 ? -h : h);
    }
    if (size >= 24 && data[0] == 0x89 && data[1] == 'P')
        return TooLarge(Be(data + 16, 4), Be(data + 20, 4));
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8) {
        // Any start-of-frame marker: height and width after length and precision.
        for (size_t i = 2; i + 9 <= size; ++i)
            if (data[i] == 0xFF && data[i + 1] >= 0xC0 && data[i + 1] <= 0xCF && data[i + 1] != 0xC4 &&
                data[i + 1] != 0xC8 && data[i + 1] != 0xCC && TooLarge(Be(data + i + 7, 2), Be(data + i + 5, 2)))
                return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || HeaderTooLarge(data, size)) {
        if (size == 0) {
            try {
                jex::io::DecodeImage(std::span<const uint8_t>(), "fuzz");
                JEX_FUZZ_CHECK(!"an empty file decoded");
            } catch (const jex::io::FileError&) {
            }
        }
        return 0;
    }
    try {
        size_t pages = 0;
        jex::io::DecodeImagePages(std::span<const uint8_t>(data, size), "fuzz",
                                  [&](std::unique_ptr<jex::TjexImage> img, size_t index, size_t count) {
                                      JEX_FUZZ_CHECK(index == pages++ && index < count);
                                      JEX_FUZZ_CHECK(img && img->GetImageFormat() == jex::IF_GREY8);
                                      JEX_FUZZ_CHECK(img->GetWidth() > 0 && img->GetHeight() > 0);
                                      jex::TjexOCR ocr;
                                      ocr.SetImage(img.get());
                                      JEX_FUZZ_CHECK(ocr.Error() == jex::EC_OK);
                                      ocr.Threshold();
                                      ocr.LocateGlyphs();
                                      ocr.SetImage(nullptr);
                                      return true;
                                  });
    } catch (const jex::io::FileError&) {
    }
    return 0;
}
