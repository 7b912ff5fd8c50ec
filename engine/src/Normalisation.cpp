// Normalisation: one glyph rectangle of the working image scaled into the
// working pattern, with outside background marked for the feature method.
#include "Internal.h"

#include <algorithm>
#include <array>

namespace jex {

PjexGlyph TjexOCR::ResizeGlyph(const TRect& Position)
{
    return Normalise(Position, nullptr, nullptr);
}

PjexGlyph TjexOCR::Normalise(const TRect& Position, const int32_t* From, const int32_t* To)
{
    const int32_t gw = FGlyphResize.Width, gh = FGlyphResize.Height;
    const int64_t w = int64_t(Position.Right) - Position.Left + 1;
    const int64_t h = int64_t(Position.Bottom) - Position.Top + 1;

    float fx = float(double(w - 1) / double(gw - 1));
    float fy = float(double(h - 1) / double(gh - 1));

    // The scratch surface holds exactly the pattern: grown for a host that
    // normalises before LocateGlyphs or after enlarging the pattern, and cut
    // to it from the size LocateGlyphs gave it, which a wide rule makes
    // many times larger than any glyph and which every glyph would clear.
    // Cutting keeps the pixels' storage, so nothing is allocated.
    if (FImageResize->GetWidth() != gw || FImageResize->GetHeight() != gh)
        FImageResize->SetSize(gw, gh);
    // Cleared whole; only its first gw columns of its first gh rows are
    // written and read below. Every row is reached through its scan line,
    // since the imaging library does not promise rows back to back; the
    // pattern's rows are looked up once here.
    FImageResize->FillAll(0);
    std::array<uint8_t*, MaxFilePatternSide> scratch;
    for (int32_t r = 0; r < gh; ++r)
        scratch[size_t(r)] = FImageResize->GetScanLine(r);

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
    auto markRow = [&](int64_t srcRow, int32_t patRow) {
        if (!FImage || srcRow < 0 || srcRow >= imgH)
            return;
        const uint8_t* src = FImage->GetScanLine(int32_t(srcRow));
        uint8_t* dst = scratch[size_t(patRow)];
        if (!src)
            return;
        // Only the row's own span of columns holds this glyph's ink.
        int64_t cFrom = cFromAll, cTo = cToAll;
        if (From) {
            const size_t r = size_t(srcRow - Position.Top);
            cFrom = std::max<int64_t>(cFrom, int64_t(From[r]) - Position.Left);
            cTo = std::min<int64_t>(cTo, int64_t(To[r]) - Position.Left);
        }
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
            for (int32_t i = 0; i < gh; ++i) {
                const int64_t t = detail::RoundHalfEven(double(i) * double(fy));
                if (t >= 0 && t < h)
                    markRow(int64_t(Position.Top) + t, i);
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
    // Rows below 64 cells are bit masks for the outside fill, built here
    // while the pattern is written.
    const bool rows = FMatchMethod == OMM_FEATUREPIXELS && gw < 64 && gh <= detail::MaxMaskRows;
    std::array<uint64_t, detail::MaxMaskRows> background;
    for (int32_t r = 0; r < gh; ++r) {
        const uint8_t* row = scratch[size_t(r)];
        uint8_t* out = pat + size_t(r) * size_t(gw);
        for (int32_t c = 0; c < gw; ++c)
            out[c] = row[c] ? 0 : 1;
        if (rows) {
            uint64_t bits = 0;
            for (int32_t c = 0; c < gw; ++c)
                bits |= uint64_t(row[c] == 0) << c;
            background[size_t(r)] = bits;
        }
    }

    if (FMatchMethod == OMM_FEATUREPIXELS) {
        if (rows) {
            detail::OutsideRows(background.data(), gw, gh);
            for (int32_t r = 0; r < gh; ++r)
                for (uint64_t outside = background[size_t(r)]; outside != 0; outside &= outside - 1)
                    pat[size_t(r) * size_t(gw) + size_t(__builtin_ctzll(outside))] = 2;
        } else {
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
    // until one pair of sweeps adds nothing: the cells the flood fill from
    // every border cell reaches.
    auto spread = [&](int32_t r, uint64_t from) {
        uint64_t x = reached[size_t(r)] | (from & rows[r]);
        for (;;) {
            const uint64_t grown = (x | (x << 1) | (x >> 1)) & rows[r];
            if (grown == x)
                break;
            x = grown;
        }
        const bool changed = x != reached[size_t(r)];
        reached[size_t(r)] = x;
        return changed;
    };
    for (bool changed = true; changed;) {
        changed = false;
        for (int32_t r = 0; r < gh; ++r)
            changed |= spread(r, r > 0 ? reached[size_t(r - 1)] : 0);
        for (int32_t r = gh - 1; r >= 0; --r)
            changed |= spread(r, r + 1 < gh ? reached[size_t(r + 1)] : 0);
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
