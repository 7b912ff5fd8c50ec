// Normalisation: one glyph rectangle of the working image scaled into the
// working pattern, with outside background marked for the feature method.
#include "InkCounts.h"
#include "Internal.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace jex {

PjexGlyph TjexOCR::ResizeGlyph(const TRect& Position)
{
    return Normalise(Position, nullptr, nullptr);
}

namespace {

// Byte i of Spread[b] is 1 where bit i of b is set: eight cells of a row
// mask written at once. Added, two such words add cell by cell, since no
// byte passes 2.
constexpr std::array<uint64_t, 256> Spread = [] {
    std::array<uint64_t, 256> t{};
    for (unsigned b = 0; b < 256; ++b)
        for (unsigned i = 0; i < 8; ++i)
            if (b & (1u << i)) {
                const unsigned at = std::endian::native == std::endian::little ? i : 7 - i;
                t[b] |= uint64_t(1) << (8 * at);
            }
    return t;
}();

// Cells 0 .. gw - 1 of out: 1 where bit c of background is set, plus 1
// where bit c of outside is. Whole words are stored wherever Room, the bytes
// from out to the pattern's last cell, takes them: what spills past the row
// lands on rows written after it.
void WriteRow(uint8_t* out, int32_t gw, size_t Room, uint64_t background, uint64_t outside)
{
    for (int32_t c = 0; c < gw; c += 8) {
        const uint64_t v = Spread[(background >> c) & 0xff] + Spread[(outside >> c) & 0xff];
        if (size_t(c) + 8 <= Room) {
            std::memcpy(out + c, &v, 8);
        } else {
            uint8_t bytes[8];
            std::memcpy(bytes, &v, 8);
            std::memcpy(out + c, bytes, size_t(std::min(8, gw - c)));
        }
    }
}

} // namespace

PjexGlyph TjexOCR::Normalise(const TRect& Position, const int32_t* From, const int32_t* To)
{
    const int32_t gw = FGlyphResize.Width, gh = FGlyphResize.Height;
    const int64_t w = int64_t(Position.Right) - Position.Left + 1;
    const int64_t h = int64_t(Position.Bottom) - Position.Top + 1;

    float fx = float(double(w - 1) / double(gw - 1));
    float fy = float(double(h - 1) / double(gh - 1));

    // Rows below 64 cells are gathered as bit masks of ink, one word a row,
    // and written into the pattern once at the end; wider rows go through
    // the scratch surface a byte a cell.
    const bool masks = gw < 64 && gh <= detail::MaxMaskRows;
    std::array<uint64_t, detail::MaxMaskRows> inkRows;
    std::array<uint8_t*, MaxFilePatternSide> scratch;
    if (masks) {
        std::fill_n(inkRows.begin(), gh, uint64_t(0));
    } else {
        // The scratch surface holds exactly the pattern: grown for a host
        // that normalises before LocateGlyphs or after enlarging the
        // pattern, and cut to it from the size LocateGlyphs gave it, which a
        // wide rule makes many times larger than any glyph and which every
        // glyph would clear. Cutting keeps the pixels' storage, so nothing
        // is allocated.
        if (FImageResize->GetWidth() != gw || FImageResize->GetHeight() != gh)
            FImageResize->SetSize(gw, gh);
        // Cleared whole; only its first gw columns of its first gh rows are
        // written and read below. Every row is reached through its scan
        // line, since the imaging library does not promise rows back to
        // back; the pattern's rows are looked up once here.
        FImageResize->FillAll(0);
        for (int32_t r = 0; r < gh; ++r)
            scratch[size_t(r)] = FImageResize->GetScanLine(r);
    }

    const bool wider = fx > 1.0f, taller = fy > 1.0f;
    if (wider)
        fx = float(1.0 / double(fx));
    if (taller)
        fy = float(1.0 / double(fy));

    const int64_t imgW = FImage ? FImage->GetWidth() : 0, imgH = FImage ? FImage->GetHeight() : 0;
    // Source columns outside the image hold no ink.
    const int64_t cFromAll = std::max<int64_t>(0, -int64_t(Position.Left));
    const int64_t cToAll = std::min<int64_t>(w, imgW - Position.Left);
    // The pattern column of every source column when the glyph is wider than
    // the pattern, worked out once instead of per ink pixel and row. A span
    // too long for the table (only rectangles far outside any glyph size)
    // rounds per pixel.
    constexpr int64_t TableColumns = 4096;
    std::array<uint8_t, TableColumns> columnOf;
    const bool useTable = wider && cToAll - cFromAll <= TableColumns;
    if (useTable)
        for (int64_t c = cFromAll; c < cToAll; ++c)
            columnOf[size_t(c - cFromAll)] =
                uint8_t(std::min<int64_t>(detail::RoundHalfEven(double(c) * double(fx)), gw - 1));

    // Stores through byte pointers could alias the member: a local copy.
    const uint8_t ink = FColorIndex;
    // The ink of one source row into pattern row patRow.
    auto markRow = [&](int64_t srcRow, int32_t patRow) {
        if (!FImage || srcRow < 0 || srcRow >= imgH)
            return;
        const uint8_t* src = FImage->GetScanLine(int32_t(srcRow));
        if (!src)
            return;
        // Only the row's own span of columns holds this glyph's ink.
        int64_t cFrom = cFromAll, cTo = cToAll;
        if (From) {
            const size_t r = size_t(srcRow - Position.Top);
            cFrom = std::max<int64_t>(cFrom, int64_t(From[r]) - Position.Left);
            cTo = std::min<int64_t>(cTo, int64_t(To[r]) - Position.Left);
        }
        if (masks) {
            uint64_t& bits = inkRows[size_t(patRow)];
            if (!wider) {
                const int64_t cEnd = std::min<int64_t>(cTo, gw);
                if (cFrom < cEnd)
                    bits |= detail::InkBits(src + Position.Left + cFrom, size_t(cEnd - cFrom), ink) << cFrom;
            } else if (useTable) {
                // Sixty-four source columns at a time; each ink pixel sets
                // the bit of its pattern column.
                for (int64_t c = cFrom; c < cTo; c += 64) {
                    const size_t n = size_t(std::min<int64_t>(64, cTo - c));
                    const uint8_t* column = columnOf.data() + (c - cFromAll);
                    for (uint64_t at = detail::InkBits(src + Position.Left + c, n, ink); at != 0; at &= at - 1)
                        bits |= uint64_t(1) << column[__builtin_ctzll(at)];
                }
            } else {
                for (int64_t c = cFrom; c < cTo; ++c)
                    if (src[Position.Left + c] == ink)
                        bits |= uint64_t(1)
                                << std::min<int64_t>(detail::RoundHalfEven(double(c) * double(fx)), gw - 1);
            }
            return;
        }
        uint8_t* dst = scratch[size_t(patRow)];
        if (!wider) {
            // Or-ed in rather than stored under a test, which ink falling
            // irregularly would mispredict; each column is its own cell.
            const int64_t cEnd = std::min<int64_t>(cTo, gw);
            for (int64_t c = cFrom; c < cEnd; ++c)
                dst[c] |= uint8_t(src[Position.Left + c] == ink);
        } else if (useTable) {
            for (int64_t c = cFrom; c < cTo; ++c)
                if (src[Position.Left + c] == ink)
                    dst[columnOf[size_t(c - cFromAll)]] = 1;
        } else {
            for (int64_t c = cFrom; c < cTo; ++c)
                if (src[Position.Left + c] == ink) {
                    const int64_t pc = std::min<int64_t>(detail::RoundHalfEven(double(c) * double(fx)), gw - 1);
                    dst[pc] = 1;
                }
        }
    };

    if (w > 0 && h > 0) {
        if (!taller) {
            int64_t last = -1;
            for (int32_t i = 0; i < gh; ++i) {
                const int64_t t = detail::RoundHalfEven(double(i) * double(fy));
                if (t < 0 || t >= h)
                    continue;
                // A short glyph samples one source row into several pattern
                // rows: the mask of the row before is that row's again.
                if (masks && t == last && i > 0)
                    inkRows[size_t(i)] = inkRows[size_t(i - 1)];
                else
                    markRow(int64_t(Position.Top) + t, i);
                last = t;
            }
        } else if (FImage) {
            // Only source rows inside the image can hold ink; a huge
            // rectangle is not walked row by row outside it.
            const int64_t tFrom = std::max<int64_t>(0, -int64_t(Position.Top));
            const int64_t tTo = std::min<int64_t>(h, imgH - Position.Top);
            for (int64_t t = tFrom; t < tTo; ++t) {
                const int64_t pr = std::min<int64_t>(detail::RoundHalfEven(double(t) * double(fy)), gh - 1);
                markRow(int64_t(Position.Top) + t, int32_t(pr));
            }
        }
    }

    uint8_t* pat = FGlyphResize.Pattern;
    if (masks) {
        const uint64_t full = (uint64_t(1) << gw) - 1;
        std::array<uint64_t, detail::MaxMaskRows> outside;
        for (int32_t r = 0; r < gh; ++r)
            inkRows[size_t(r)] = ~inkRows[size_t(r)] & full; // now the background
        const bool feature = FMatchMethod == OMM_FEATUREPIXELS;
        if (feature) {
            std::copy_n(inkRows.begin(), gh, outside.begin());
            detail::OutsideRows(outside.data(), gw, gh);
        }
        const size_t cells = size_t(gw) * size_t(gh);
        for (int32_t r = 0; r < gh; ++r)
            WriteRow(pat + size_t(r) * size_t(gw), gw, cells - size_t(r) * size_t(gw), inkRows[size_t(r)],
                     feature ? outside[size_t(r)] : 0);
    } else {
        for (int32_t r = 0; r < gh; ++r) {
            const uint8_t* row = scratch[size_t(r)];
            uint8_t* out = pat + size_t(r) * size_t(gw);
            for (int32_t c = 0; c < gw; ++c)
                out[c] = row[c] ? 0 : 1;
        }
        if (FMatchMethod == OMM_FEATUREPIXELS) {
            auto at = [&](int32_t c, int32_t r) -> uint8_t& { return pat[size_t(r) * size_t(gw) + size_t(c)]; };
            for (int32_t c = 0; c < gw; ++c)
                if (at(c, 0) == 1)
                    FillValue(c, 0, 2);
            for (int32_t c = 0; c < gw; ++c)
                if (at(c, gh - 1) == 1)
                    FillValue(c, gh - 1, 2);
            for (int32_t r = 1; r < gh; ++r)
                if (at(0, r) == 1)
                    FillValue(0, r, 2);
            for (int32_t r = 1; r < gh; ++r)
                if (at(gw - 1, r) == 1)
                    FillValue(gw - 1, r, 2);
        }
    }

    FGlyphResize.Aspect = w <= 0 ? 1.0f : float(double(h) / double(w));
    return &FGlyphResize;
}

void TjexOCR::FillValue(int32_t Column, int32_t Row, uint8_t Value)
{
    // Same cells as the recursive fill, with an explicit stack so that a
    // pattern of any size cannot exhaust the call stack.
    const int32_t gw = FGlyphResize.Width, gh = FGlyphResize.Height;
    uint8_t* pat = FGlyphResize.Pattern;
    if (Column < 0 || Row < 0 || Column >= gw || Row >= gh)
        return;
    FFillStack.clear();
    pat[size_t(Row) * size_t(gw) + size_t(Column)] = Value;
    FFillStack.push_back(uint32_t(Row) * uint32_t(gw) + uint32_t(Column));
    while (!FFillStack.empty()) {
        const uint32_t cell = FFillStack.back();
        FFillStack.pop_back();
        const int32_t c = int32_t(cell % uint32_t(gw)), r = int32_t(cell / uint32_t(gw));
        auto visit = [&](int32_t nc, int32_t nr) {
            if (nc < 0 || nr < 0 || nc >= gw || nr >= gh)
                return;
            uint8_t& v = pat[size_t(nr) * size_t(gw) + size_t(nc)];
            if (v == 1) {
                v = Value;
                FFillStack.push_back(uint32_t(nr) * uint32_t(gw) + uint32_t(nc));
            }
        };
        visit(c - 1, r);
        visit(c + 1, r);
        visit(c, r - 1);
        visit(c, r + 1);
    }
}

namespace detail {

void OutsideRows(uint64_t* rows, int32_t gw, int32_t gh)
{
    if (gw <= 0 || gh <= 0 || gw >= 64 || gh > MaxMaskRows)
        return;
    const uint64_t full = (uint64_t(1) << gw) - 1;
    const uint64_t edges = 1 | (uint64_t(1) << (gw - 1));
    std::array<uint64_t, MaxMaskRows> reached;
    // Seeds: background on the border.
    for (int32_t r = 0; r < gh; ++r) {
        rows[r] &= full;
        reached[size_t(r)] = rows[r] & (r == 0 || r == gh - 1 ? full : edges);
    }
    // Sweeps down and up, each spreading along rows and from the row before,
    // until nothing more is reached: the cells the flood fill from every
    // border cell reaches.
    auto spread = [&](int32_t r, uint64_t from) {
        uint64_t x = reached[size_t(r)] | (from & rows[r]);
        for (;;) {
            const uint64_t grown = (x | (x << 1) | (x >> 1)) & rows[r];
            if (grown == x)
                break;
            x = grown;
        }
        reached[size_t(r)] = x;
    };
    // After an upward sweep every row is closed along itself and from the
    // row below, which that sweep took final; only a step down from a row
    // to the one under it can still add cells, which is checked directly
    // instead of by another pair of sweeps.
    for (bool more = true; more;) {
        for (int32_t r = 0; r < gh; ++r)
            spread(r, r > 0 ? reached[size_t(r - 1)] : 0);
        for (int32_t r = gh - 1; r >= 0; --r)
            spread(r, r + 1 < gh ? reached[size_t(r + 1)] : 0);
        more = false;
        for (int32_t r = 0; r + 1 < gh && !more; ++r)
            more = (reached[size_t(r)] & rows[r + 1] & ~reached[size_t(r + 1)]) != 0;
    }
    for (int32_t r = 0; r < gh; ++r)
        rows[r] = reached[size_t(r)];
}

void MarkOutsideBackground(uint8_t* pat, int32_t gw, int32_t gh)
{
    if (gw <= 0 || gh <= 0 || gw >= 64 || gh > MaxMaskRows)
        return;
    std::array<uint64_t, MaxMaskRows> rows{};
    for (int32_t r = 0; r < gh; ++r)
        for (int32_t c = 0; c < gw; ++c)
            rows[size_t(r)] |= uint64_t(pat[r * gw + c] == 1) << c;
    OutsideRows(rows.data(), gw, gh);
    for (int32_t r = 0; r < gh; ++r)
        for (uint64_t outside = rows[size_t(r)]; outside != 0; outside &= outside - 1)
            pat[r * gw + __builtin_ctzll(outside)] = 2;
}

} // namespace detail
} // namespace jex
