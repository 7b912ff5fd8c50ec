// Counting ink sixteen pixels at a time where SSE2 is there: a byte compare
// marks the ink, the marks add into bytes per column (carried into whole
// counts every 255 rows) and sum to the strip's count.
#include "InkProfiles.h"

#include "RowChunks.h"
#include "WorkPool.h"

#include <algorithm>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace jex::reader {

namespace {

// The pixels of Row[0, Count) below Level; Recent[X] grows by one for each.
uint32_t CountBelow(const uint8_t* Row, uint8_t* Recent, size_t Count, uint8_t Level)
{
    uint32_t Ink = 0;
    size_t X = 0;
#if defined(__SSE2__)
    // Bytes compare signed only: both sides moved by 128 keep their order.
    const __m128i Bias = _mm_set1_epi8(char(0x80));
    const __m128i Below = _mm_set1_epi8(char(Level ^ 0x80));
    const __m128i Zero = _mm_setzero_si128();
    while (X + 16 <= Count) {
        // At most 255 marks a byte before the sum is taken.
        __m128i Marks = Zero;
        for (int Run = 0; Run < 255 && X + 16 <= Count; ++Run, X += 16) {
            const __m128i V =
                _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Row + X)), Bias);
            const __m128i IsInk = _mm_cmplt_epi8(V, Below); // 0xFF where ink
            __m128i* R = reinterpret_cast<__m128i*>(Recent + X);
            _mm_storeu_si128(R, _mm_sub_epi8(_mm_loadu_si128(R), IsInk));
            Marks = _mm_sub_epi8(Marks, IsInk);
        }
        const __m128i Sums = _mm_sad_epu8(Marks, Zero);
        Ink += uint32_t(_mm_cvtsi128_si32(Sums)) + uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(Sums, 8)));
    }
#endif
    for (; X < Count; ++X)
        if (Row[X] < Level) {
            ++Ink;
            ++Recent[X];
        }
    return Ink;
}

} // namespace

namespace {

// Rows [First, End) of Page counted into P's rows and strips and into
// Columns.
void CountRows(const GreyImage& Page, uint8_t Level, int32_t First, int32_t End, InkProfiles& P,
               std::vector<uint32_t>& Columns)
{
    const size_t W = size_t(P.Width), H = size_t(P.Height), SW = size_t(P.StripWidth);
    const size_t N = (W + SW - 1) / SW;
    // Column counts of the last rows, in bytes: carried before they can
    // wrap.
    std::vector<uint8_t> Recent(W, 0);
    int Pending = 0;
    for (size_t Y = size_t(First); Y < size_t(End); ++Y) {
        const uint8_t* Row = Page.Row(int32_t(Y));
        uint32_t RowInk = 0;
        for (size_t S = 0; S < N; ++S) {
            const size_t X0 = S * SW, X1 = std::min(W, X0 + SW);
            const uint32_t Ink = CountBelow(Row + X0, Recent.data() + X0, X1 - X0, Level);
            P.Strips[S * H + Y] = Ink;
            RowInk += Ink;
        }
        P.Rows[Y] = RowInk;
        if (++Pending == 255 || Y + 1 == size_t(End)) {
            for (size_t X = 0; X < W; ++X)
                Columns[X] += Recent[X];
            std::fill(Recent.begin(), Recent.end(), uint8_t(0));
            Pending = 0;
        }
    }
}

} // namespace

InkProfiles CountInk(const GreyImage& Page, uint8_t Level, int32_t StripWidth)
{
    InkProfiles P;
    P.Width = std::max(0, Page.Width);
    P.Height = std::max(0, Page.Height);
    P.StripWidth = std::max(1, StripWidth);
    const size_t W = size_t(P.Width), H = size_t(P.Height), SW = size_t(P.StripWidth);
    P.Rows.assign(H, 0);
    P.Columns.assign(W, 0);
    P.Strips.assign((W + SW - 1) / SW * H, 0);
    // Bands of rows write rows and strips of their own; their columns are
    // summed after.
    WorkPool& Pool = WorkPool::Shared();
    const auto Bands = RowBands(P.Height, 1, uint64_t(W) * H, Pool);
    std::vector<std::vector<uint32_t>> Columns(Bands.size());
    ForEachBand(Pool, Bands.size(), [&](size_t B) {
        auto& Mine = B == 0 ? P.Columns : Columns[B];
        Mine.resize(W, 0);
        CountRows(Page, Level, Bands[B].first, Bands[B].second, P, Mine);
    });
    for (size_t B = 1; B < Bands.size(); ++B)
        for (size_t X = 0; X < W; ++X)
            P.Columns[X] += Columns[B][X];
    return P;
}

void AddProfile(uint32_t* To, const uint32_t* From, size_t Count)
{
    size_t Y = 0;
#if defined(__SSE2__)
    for (; Y + 4 <= Count; Y += 4) {
        __m128i* T = reinterpret_cast<__m128i*>(To + Y);
        const __m128i F = _mm_loadu_si128(reinterpret_cast<const __m128i*>(From + Y));
        _mm_storeu_si128(T, _mm_add_epi32(_mm_loadu_si128(T), F));
    }
#endif
    for (; Y < Count; ++Y)
        To[Y] += From[Y];
}

} // namespace jex::reader
