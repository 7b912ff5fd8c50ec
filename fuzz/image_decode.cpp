// Fuzz target: the tool's image decoding (PNG, PNM, BMP, TIFF, JPEG) on
// arbitrary bytes. It either refuses the file with the tool's error or yields
// a grey image the engine can read; the result is then binarised and located.
#include "FuzzCheck.h"

#include "jexImageIO.h"
#include "jexOCR.h"

#include <leptonica/allheaders.h>

#include <cstdint>
#include <span>

namespace {

// Decoding is linear in the pixels a header promises; a few million keep one
// input fast. Larger promises are the size cap's business, which the tool's
// own tests cover, and are skipped here.
constexpr uint64_t MaxFuzzPixels = uint64_t(1) << 22;

bool HeaderTooLarge(const uint8_t* data, size_t size)
{
    l_int32 format = 0, w = 0, h = 0, bps = 0, spp = 0, cmap = 0;
    if (pixReadHeaderMem(data, size, &format, &w, &h, &bps, &spp, &cmap) != 0)
        return false; // a refusal path: worth running
    return w > 0 && h > 0 && uint64_t(w) * uint64_t(h) > MaxFuzzPixels;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        setMsgSeverity(L_SEVERITY_NONE);
        return true;
    }();
    (void)quiet;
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
    std::unique_ptr<jex::TjexImage> img;
    try {
        img = jex::io::DecodeImage(std::span<const uint8_t>(data, size), "fuzz");
    } catch (const jex::io::FileError&) {
        return 0;
    }
    JEX_FUZZ_CHECK(img && img->GetImageFormat() == jex::IF_GREY8);
    JEX_FUZZ_CHECK(img->GetWidth() > 0 && img->GetHeight() > 0);
    jex::TjexOCR ocr;
    ocr.SetImage(img.get());
    JEX_FUZZ_CHECK(ocr.Error() == jex::EC_OK);
    ocr.Threshold();
    ocr.LocateGlyphs();
    return 0;
}
