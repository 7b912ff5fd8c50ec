// Source and result bookkeeping of the kernel, and binarisation.
#include "jexImageColor.h"

#include <cmath>

#if defined(__x86_64__) || defined(_M_X64)
#include <emmintrin.h>
#define JEX_IMAGING_SSE2 1
#endif

namespace jex {

void TjexImageKernel::SetSourceImage(int Index, TjexImage* Image)
{
    if (Index >= 0 && Index < MaxSources)
        FSources[size_t(Index)] = Image;
}

TjexImage* TjexImageKernel::GetSourceImage(int Index) const
{
    if (Index >= 0 && Index < MaxSources)
        return FSources[size_t(Index)];
    return nullptr;
}

namespace {

uint8_t Luminance(uint8_t r, uint8_t g, uint8_t b)
{
    // Integer Rec. 601 weights, rounded: 0.299, 0.587, 0.114 in 1/1000.
    return uint8_t((299u * r + 587u * g + 114u * b + 500u) / 1000u);
}

// Pixels per palette index. Four partial histograms, so that runs of one
// index (most of a page) do not wait on increments of the same counter, and
// blocks of 16 equal bytes (margins, gaps between lines) counted at once.
std::array<uint64_t, 256> CountIndices(const TjexImage& img)
{
    std::array<std::array<uint64_t, 256>, 4> part{};
    const size_t w = size_t(img.GetWidth());
    for (int32_t y = 0; y < img.GetHeight(); ++y) {
        const uint8_t* row = img.GetScanLine(y);
        size_t x = 0;
#ifdef JEX_IMAGING_SSE2
        for (; x + 16 <= w; x += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(char(row[x])))) == 0xFFFF) {
                part[0][row[x]] += 16;
                continue;
            }
            for (size_t i = 0; i < 16; i += 4) {
                ++part[0][row[x + i]];
                ++part[1][row[x + i + 1]];
                ++part[2][row[x + i + 2]];
                ++part[3][row[x + i + 3]];
            }
        }
#endif
        for (; x + 4 <= w; x += 4) {
            ++part[0][row[x]];
            ++part[1][row[x + 1]];
            ++part[2][row[x + 2]];
            ++part[3][row[x + 3]];
        }
        for (; x < w; ++x)
            ++part[0][row[x]];
    }
    std::array<uint64_t, 256> hist{};
    for (size_t i = 0; i < 256; ++i)
        hist[i] = part[0][i] + part[1][i] + part[2][i] + part[3][i];
    return hist;
}

// out[x] = map[row[x]] for a row. Where the map is black below one index and
// white from it on, as with a grey palette, it is a compare per 16 bytes.
void MapRow(const uint8_t* row, uint8_t* out, size_t w, const std::array<uint8_t, 256>& map, int step, uint8_t black,
            uint8_t white)
{
    size_t x = 0;
#ifdef JEX_IMAGING_SSE2
    if (step > 0 && step < 256) {
        const __m128i k = _mm_set1_epi8(char(step)), b = _mm_set1_epi8(char(black)), wh = _mm_set1_epi8(char(white));
        for (; x + 16 <= w; x += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
            const __m128i atOrAbove = _mm_cmpeq_epi8(_mm_max_epu8(v, k), v);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                             _mm_or_si128(_mm_and_si128(atOrAbove, wh), _mm_andnot_si128(atOrAbove, b)));
        }
    }
#else
    (void)step;
    (void)black;
    (void)white;
#endif
    for (; x < w; ++x)
        out[x] = map[row[x]];
}

// The index from which the map is white when it is black below it, or -1.
int StepOf(const std::array<uint8_t, 256>& map, uint8_t black, uint8_t white)
{
    if (black == white)
        return -1;
    int k = 0;
    while (k < 256 && map[size_t(k)] == black)
        ++k;
    for (int i = k; i < 256; ++i)
        if (map[size_t(i)] != white)
            return -1;
    return k;
}

} // namespace

uint16_t TjexImageColor::OtsuLevel(const std::array<uint64_t, 256>& Histogram)
{
    long double total = 0, sumAll = 0;
    for (int i = 0; i < 256; ++i) {
        total += Histogram[size_t(i)];
        sumAll += (long double)i * Histogram[size_t(i)];
    }
    if (total == 0)
        return 128;
    // Class "below" holds levels 0 .. t - 1.
    long double wB = 0, sumB = 0, bestVar = -1;
    uint16_t best = 128;
    for (int t = 1; t < 256; ++t) {
        wB += Histogram[size_t(t - 1)];
        sumB += (long double)(t - 1) * Histogram[size_t(t - 1)];
        const long double wF = total - wB;
        if (wB == 0 || wF == 0)
            continue;
        const long double mB = sumB / wB, mF = (sumAll - sumB) / wF;
        const long double var = wB * wF * (mB - mF) * (mB - mF);
        if (var > bestVar) {
            bestVar = var;
            best = uint16_t(t);
        }
    }
    if (bestVar < 0) {
        // One grey level only: put the level above it when it is dark, so
        // that a page of one dark colour reads as ink and a light one as paper.
        for (int i = 0; i < 256; ++i)
            if (Histogram[size_t(i)])
                return uint16_t(i < 128 ? i + 1 : i);
    }
    return best;
}

TjexErrorCode TjexImageColor::Threshold(TjexThreshold Method, uint16_t& Level, uint16_t, uint16_t)
{
    TjexImage* src = GetSourceImage(0);
    TjexImage* res = FResImage;
    if (!src || !res)
        return EC_NOIMAGE;

    const int32_t w = src->GetWidth(), h = src->GetHeight();
    const TjexImageFormat fmt = src->GetImageFormat();
    const int bpp = TjexImage::BytesPerPixel(fmt);

    if (res->GetImageFormat() != IF_GREY8)
        res->SetImageFormat(IF_GREY8);
    if (res->GetWidth() != w || res->GetHeight() != h)
        res->SetSize(w, h);

    uint8_t black = 0, white = 255;
    std::array<uint8_t, 256> lum{};
    if (fmt == IF_GREY8) {
        for (int i = 0; i < 256; ++i) {
            const TjexPaletteEntry& e = src->Palette()[size_t(i)];
            lum[size_t(i)] = Luminance(e.Red, e.Green, e.Blue);
            res->SetPaletteEntry(i, e);
        }
        black = uint8_t(src->GetNearestPaletteIndex(rtl::clBlack));
        white = uint8_t(src->GetNearestPaletteIndex(rtl::clWhite));
    } else {
        res->CreateGreyPalette();
    }
    if (bpp == 0 || w == 0 || h == 0)
        return EC_OK;

    uint32_t level = Level;
    if (fmt == IF_GREY8) {
        // A palette image needs no luminance per pixel: the histogram is
        // taken over palette indices and folded through the palette's
        // luminance, and the output is one table lookup per pixel.
        if (Method == TH_OTSU) {
            const std::array<uint64_t, 256> byIndex = CountIndices(*src);
            std::array<uint64_t, 256> hist{};
            for (size_t i = 0; i < 256; ++i)
                hist[lum[i]] += byIndex[i];
            Level = OtsuLevel(hist);
            level = Level;
        } else if (Method == TH_NONE) {
            level = 128;
        }
        std::array<uint8_t, 256> map{};
        for (size_t i = 0; i < 256; ++i)
            map[i] = lum[i] < level ? black : white;
        const int step = StepOf(map, black, white);
        for (int32_t y = 0; y < h; ++y)
            MapRow(src->GetScanLine(y), res->GetScanLine(y), size_t(w), map, step, black, white);
        return EC_OK;
    }

    auto pixelLum = [&](const uint8_t* row, int32_t x) -> uint8_t {
        const uint8_t* p = row + size_t(x) * size_t(bpp);
        return Luminance(p[2], p[1], p[0]);
    };
    if (Method == TH_OTSU) {
        std::array<uint64_t, 256> hist{};
        for (int32_t y = 0; y < h; ++y) {
            const uint8_t* row = src->GetScanLine(y);
            for (int32_t x = 0; x < w; ++x)
                ++hist[pixelLum(row, x)];
        }
        Level = OtsuLevel(hist);
        level = Level;
    } else if (Method == TH_NONE) {
        level = 128;
    }

    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* row = src->GetScanLine(y);
        uint8_t* out = res->GetScanLine(y);
        for (int32_t x = 0; x < w; ++x)
            out[x] = pixelLum(row, x) < level ? black : white;
    }
    return EC_OK;
}

} // namespace jex
