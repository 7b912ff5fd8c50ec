// FreeType and fontconfig behind the font metrics: "Arial" resolves to what
// fontconfig offers for it (Liberation Sans where installed). A name that
// resolves to no file falls back to estimated metrics rather than failing.
#include "FontEngine.h"

#include "rtl/Utf.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

namespace vcl::detail {

namespace {

// Finds a font file through fontconfig, opens it with FreeType at the wanted pixel size, and
// measures or draws text with that face. One shared engine caches both the file lookups and the
// open faces. The functions outside it take its lock and keep it while they use a face, because
// loading a glyph changes the face. The lock is not recursive, so none of them may call another
// locking one while holding it. Without a face, sizes are estimated from the font height.
// FreeType's distances are in 1/64 pixel and are rounded up to whole pixels.
struct FaceDeleter {
    void operator()(FT_Face f) const { FT_Done_Face(f); }
};
using FacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDeleter>;

// Owns the libraries and both caches. A face it returns belongs to the cache and must not be freed
// by the caller; entries stay until the engine is destroyed.
class Engine {
public:
    static Engine& Instance()
    {
        static Engine e;
        return e;
    }

    // Guards the maps and the faces. Face and Resolve do not take it themselves, so the caller
    // must already hold it.
    std::mutex Lock;

    // The face for Font at its pixel size, or nullptr when there is no font file.
    FT_Face Face(const TFont& Font)
    {
        if (!FLibrary)
            return nullptr;
        auto [file, index] = Resolve(Font);
        if (file.empty())
            return nullptr;
        // Height 0 is treated as 11 and large heights are capped at 1000. EmPixels repeats these
        // limits for the estimates, so the two must change together.
        int px = std::abs(Font.Height());
        if (px == 0)
            px = 11;
        if (px > 1000)
            px = 1000;
        // The sign stays in the key because 20 and -20 lead to different scales of the same file.
        auto key = std::make_tuple(file, index, Font.Height() < 0 ? -px : px);
        auto it = FFaces.find(key);
        if (it != FFaces.end())
            return it->second.get();
        FT_Face face = nullptr;
        if (FT_New_Face(FLibrary, file.c_str(), index, &face) != 0 || !face)
            return nullptr;
        // Owned from here on, so the early return below closes the face.
        FacePtr owned(face);
        int em = px;
        // For height 20 with 1000 units per em, ascender 900 and descender -300, the em is 20 *
        // 1000 / 1200, rounded to 17 pixels.
        if (Font.Height() > 0 && face->units_per_EM > 0 && face->ascender - face->descender > 0)
            // A positive height includes the internal leading: scale the cell to it.
            em = std::max(1, int(std::lround(double(px) * face->units_per_EM / (face->ascender - face->descender))));
        if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(em)) != 0)
            return nullptr;
        FT_Face raw = owned.get();
        FFaces.emplace(key, std::move(owned));
        return raw;
    }

    // Gives the file and the face index within it, or an empty name. Failures are cached as well,
    // so a font that is not found is not searched for again.
    std::pair<std::string, int> Resolve(const TFont& Font)
    {
        bool bold = Font.Style() & FontStyle(fsBold);
        bool italic = Font.Style() & FontStyle(fsItalic);
        auto key = std::make_tuple(Font.Name(), bold, italic);
        auto it = FFiles.find(key);
        if (it != FFiles.end())
            return it->second;
        std::pair<std::string, int> result{"", 0};
        if (FConfig) {
            std::string family = ToUtf8(Font.Name());
            FcPattern* pat = FcPatternCreate();
            FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
            FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
            FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
            FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
            // The configured rules and then the defaults have to be filled in before FcFontMatch
            // is called. It looks for the closest font, so the file found may belong to another
            // family.
            FcConfigSubstitute(FConfig, pat, FcMatchPattern);
            FcDefaultSubstitute(pat);
            FcResult res = FcResultNoMatch;
            FcPattern* match = FcFontMatch(FConfig, pat, &res);
            if (match) {
                FcChar8* file = nullptr;
                int index = 0;
                if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
                    FcPatternGetInteger(match, FC_INDEX, 0, &index);
                    // The string belongs to the match, so it is copied before the pattern is
                    // destroyed.
                    result = {reinterpret_cast<const char*>(file), index};
                }
                FcPatternDestroy(match);
            }
            FcPatternDestroy(pat);
        }
        FFiles.emplace(key, result);
        return result;
    }

private:
    Engine()
    {
        if (FT_Init_FreeType(&FLibrary) != 0)
            FLibrary = nullptr;
        FConfig = FcInitLoadConfigAndFonts();
        // Xft and anyone else asking for the current configuration share
        // ours: one parse of the configuration, and the same font choices.
        if (FConfig)
            FcConfigSetCurrent(FConfig);
    }
    ~Engine()
    {
        // The faces go first: FT_Done_FreeType closes any that are left, and the deleter would
        // then free them a second time.
        FFaces.clear();
        if (FLibrary)
            FT_Done_FreeType(FLibrary);
        if (FConfig) {
            // Drop the reference that made it current, or it outlives us.
            if (FcConfigGetCurrent() == FConfig)
                FcConfigSetCurrent(nullptr);
            FcConfigDestroy(FConfig);
        }
    }

    FT_Library FLibrary = nullptr;
    FcConfig* FConfig = nullptr;
    std::map<std::tuple<std::string, int, int>, FacePtr> FFaces;
    std::map<std::tuple<std::u16string, bool, bool>, std::pair<std::string, int>> FFiles;
};

int EmPixels(const TFont& Font)
{
    int px = std::abs(Font.Height());
    return px ? std::min(px, 1000) : 11;
}

// Rounds 1/64 pixels up: 64 gives 1 and 65 gives 2.
int Ceil26(FT_Pos v) { return int((v + 63) >> 6); }

} // namespace

std::u32string ToCodePoints(std::u16string_view Text)
{
    return rtl::Utf16ToUtf32(Text);
}

std::string ToUtf8(std::u16string_view Text)
{
    return rtl::Utf16ToUtf8(Text);
}

TLineMetrics LineMetrics(const TFont& Font)
{
    auto& e = Engine::Instance();
    std::lock_guard lock(e.Lock);
    TLineMetrics m;
    FT_Face face = e.Face(Font);
    if (!face) {
        int em = EmPixels(Font);
        // Estimates of 91 and 22 percent of the em, rounded up: an em of 11 gives an ascent of 11
        // and a descent of 3.
        m.Ascent = (em * 91 + 99) / 100;
        m.Descent = (em * 22 + 99) / 100;
        return m;
    }
    m.Ascent = Ceil26(face->size->metrics.ascender);
    // FreeType counts upwards from the baseline, so the descender is normally negative and is
    // turned into a positive depth.
    m.Descent = Ceil26(-face->size->metrics.descender);
    if (face->units_per_EM > 0) {
        double scale = double(face->size->metrics.y_ppem) / face->units_per_EM;
        // Also flipped, to count downwards from the baseline. Both values are at least 1, so small
        // sizes still show a line clear of the baseline.
        m.UnderlinePos = std::max(1, int(std::lround(-face->underline_position * scale)));
        m.UnderlineThickness = std::max(1, int(std::lround(face->underline_thickness * scale)));
        // Keeps the underline within the descent where there is room: descent 3 and thickness 1
        // allow a position of at most 2.
        m.UnderlinePos = std::min(m.UnderlinePos, std::max(1, m.Descent - m.UnderlineThickness));
    }
    return m;
}

int MeasureText(const TFont& Font, std::u16string_view Text)
{
    auto& e = Engine::Instance();
    std::lock_guard lock(e.Lock);
    FT_Face face = e.Face(Font);
    std::u32string cps = ToCodePoints(Text);
    // Without a face a character counts as 55 percent of the em, rounded up: 7 pixels for an em of
    // 11. RenderText uses the same figure for its boxes.
    if (!face)
        return int(cps.size()) * ((EmPixels(Font) * 55 + 99) / 100);
    FT_Pos width = 0;
    // The advances are added in 1/64 pixel and rounded once at the end, so rounding errors do not
    // pile up. A glyph that fails to load adds nothing, and drawing skips it too.
    for (char32_t c : cps) {
        if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) == 0)
            width += face->glyph->advance.x;
    }
    return Ceil26(width);
}

// X and Y are the top left of the line. Plot receives a position and a coverage from 1 to 255. For
// glyphs it is called with the lock held, so it must not measure or draw text itself.
void RenderText(const TFont& Font, std::u16string_view Text, int X, int Y,
                const std::function<void(int, int, int)>& Plot)
{
    // Fetched before the block below, since LineMetrics takes the same lock.
    TLineMetrics m = LineMetrics(Font);
    int baseline = Y + m.Ascent;
    int width = 0;
    {
        auto& e = Engine::Instance();
        std::lock_guard lock(e.Lock);
        FT_Face face = e.Face(Font);
        std::u32string cps = ToCodePoints(Text);
        if (face) {
            FT_Pos pen = 0;
            for (char32_t c : cps) {
                if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0)
                    continue;
                FT_GlyphSlot g = face->glyph;
                const FT_Bitmap& bm = g->bitmap;
                // The pen gives whole pixels here, while its fraction carries over to the next
                // glyph. bitmap_top counts upwards from the baseline, hence the subtraction below.
                int gx = X + int(pen >> 6) + g->bitmap_left;
                int gy = baseline - g->bitmap_top;
                if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
                    for (unsigned row = 0; row < bm.rows; ++row)
                        for (unsigned col = 0; col < bm.width; ++col) {
                            int v = bm.buffer[row * unsigned(std::abs(bm.pitch)) + col];
                            if (v)
                                Plot(gx + int(col), gy + int(row), v);
                        }
                } else if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
                    // Eight pixels to a byte, the leftmost in the highest bit: column 10 is bit
                    // 0x20 of byte 1.
                    for (unsigned row = 0; row < bm.rows; ++row)
                        for (unsigned col = 0; col < bm.width; ++col)
                            if (bm.buffer[row * unsigned(std::abs(bm.pitch)) + col / 8] & (0x80 >> (col % 8)))
                                Plot(gx + int(col), gy + int(row), 255);
                }
                pen += g->advance.x;
            }
            width = Ceil26(pen);
        } else {
            // No font file at all: boxes keep the text visible and measurable.
            int cw = (EmPixels(Font) * 55 + 99) / 100;
            // A box leaves one pixel free on either side and rises two thirds of the ascent: with
            // ascent 11 and cw 7 it is 5 wide and 7 high.
            for (size_t i = 0; i < cps.size(); ++i)
                for (int yy = baseline - m.Ascent * 2 / 3; yy < baseline; ++yy)
                    for (int xx = 1; xx < cw - 1; ++xx)
                        Plot(X + int(i) * cw + xx, yy, 255);
            width = int(cps.size()) * cw;
        }
    }
    // Drawn over the full advance width, so spaces are underlined as well. The lock is already
    // released here.
    if (Font.Style() & FontStyle(fsUnderline))
        for (int t = 0; t < m.UnderlineThickness; ++t)
            for (int xx = 0; xx < width; ++xx)
                Plot(X + xx, baseline + m.UnderlinePos + t, 255);
    // Lies a third of the ascent above the baseline: 4 pixels for an ascent of 12.
    if (Font.Style() & FontStyle(fsStrikeOut))
        for (int t = 0; t < m.UnderlineThickness; ++t)
            for (int xx = 0; xx < width; ++xx)
                Plot(X + xx, baseline - m.Ascent / 3 + t, 255);
}

std::string FontFile(const TFont& Font)
{
    auto& e = Engine::Instance();
    std::lock_guard lock(e.Lock);
    return e.Resolve(Font).first;
}

TFaceChoice FaceChoice(const TFont& Font)
{
    auto& e = Engine::Instance();
    std::lock_guard lock(e.Lock);
    TFaceChoice c;
    auto [file, index] = e.Resolve(Font);
    c.File = file;
    c.Index = index;
    FT_Face face = e.Face(Font);
    // The size actually set on the face, which for positive heights can differ from the font's
    // height. A file may be named without a usable face, and then the estimate is given.
    c.EmPixels = face ? int(face->size->metrics.y_ppem) : EmPixels(Font);
    return c;
}

} // namespace vcl::detail

namespace vcl {

TSize TextExtent(const TFont& Font, std::u16string_view Text)
{
    auto m = detail::LineMetrics(Font);
    // The height comes from the font alone, so empty text has no width but a full line height.
    return TSize{detail::MeasureText(Font, Text), m.Ascent + m.Descent};
}

int TextHeight(const TFont& Font)
{
    auto m = detail::LineMetrics(Font);
    return m.Ascent + m.Descent;
}

int TextWidth(const TFont& Font, std::u16string_view Text) { return detail::MeasureText(Font, Text); }

std::string ResolvedFontFile(const TFont& Font) { return detail::FontFile(Font); }

} // namespace vcl
