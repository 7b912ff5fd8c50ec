// Loading FreeType, fontconfig and HarfBuzz with dlopen, on the first font
// drawn or looked up by name.
#include "FontLibraries.h"

#include "RuntimeLibrary.h"
#include "jexFileIO.h"

namespace jex::reader {

using io::FindSymbol;

// Each lookup writes straight into T, and the returned string is the only sign of failure: empty
// means T is filled and may be called through. A new function needs both a field in the struct and
// a line in this chain, since a field without a lookup stays null even when the open succeeds.
std::string OpenFreeType(std::initializer_list<const char*> Names, FreeType& T)
{
    return io::OpenFirstOf(Names, [&](void* L) {
        // The compiler can't check a name in quotes against its field, so a mismatched pair would
        // build and then call the wrong function. The chain stops at the first name not found.
        const bool All = FindSymbol(L, "FT_Init_FreeType", T.InitFreeType) &&
                         FindSymbol(L, "FT_Done_FreeType", T.DoneFreeType) &&
                         FindSymbol(L, "FT_New_Face", T.NewFace) && FindSymbol(L, "FT_Done_Face", T.DoneFace) &&
                         FindSymbol(L, "FT_Set_Pixel_Sizes", T.SetPixelSizes) &&
                         FindSymbol(L, "FT_Get_Char_Index", T.GetCharIndex) &&
                         FindSymbol(L, "FT_Get_Kerning", T.GetKerning) &&
                         FindSymbol(L, "FT_Load_Glyph", T.LoadGlyph) &&
                         FindSymbol(L, "FT_Render_Glyph", T.RenderGlyph) &&
                         FindSymbol(L, "FT_Outline_EmboldenXY", T.OutlineEmboldenXY) &&
                         FindSymbol(L, "FT_Outline_Translate", T.OutlineTranslate);
        // Lookups before the missing one have already set their fields; clearing them keeps
        // pointers from a rejected library out of the table.
        if (!All)
            T = {};
        return All;
    });
}

std::string OpenFontconfig(std::initializer_list<const char*> Names, Fontconfig& T)
{
    return io::OpenFirstOf(Names, [&](void* L) {
        // One absent function rejects the whole library, so callers needn't test single pointers.
        const bool All = FindSymbol(L, "FcInitLoadConfigAndFonts", T.InitLoadConfigAndFonts) &&
                         FindSymbol(L, "FcConfigDestroy", T.ConfigDestroy) &&
                         FindSymbol(L, "FcNameParse", T.NameParse) &&
                         FindSymbol(L, "FcPatternDestroy", T.PatternDestroy) &&
                         FindSymbol(L, "FcPatternGetString", T.PatternGetString) &&
                         FindSymbol(L, "FcConfigSubstitute", T.ConfigSubstitute) &&
                         FindSymbol(L, "FcDefaultSubstitute", T.DefaultSubstitute) &&
                         FindSymbol(L, "FcFontMatch", T.FontMatch);
        if (!All)
            T = {};
        return All;
    });
}

std::string OpenHarfBuzz(std::initializer_list<const char*> Names, HarfBuzz& T)
{
    return io::OpenFirstOf(Names, [&](void* L) {
        // These are all or nothing too: a libharfbuzz lacking just one of them counts as not
        // loaded, and shaping is then off altogether.
        const bool All = FindSymbol(L, "hb_blob_create_from_file", T.BlobCreateFromFile) &&
                         FindSymbol(L, "hb_blob_destroy", T.BlobDestroy) &&
                         FindSymbol(L, "hb_face_create", T.FaceCreate) &&
                         FindSymbol(L, "hb_face_destroy", T.FaceDestroy) &&
                         FindSymbol(L, "hb_font_create", T.FontCreate) &&
                         FindSymbol(L, "hb_font_destroy", T.FontDestroy) &&
                         FindSymbol(L, "hb_font_set_scale", T.FontSetScale) &&
                         FindSymbol(L, "hb_font_get_nominal_glyph", T.FontGetNominalGlyph) &&
                         FindSymbol(L, "hb_font_get_glyph_h_advance", T.FontGetGlyphHAdvance) &&
                         FindSymbol(L, "hb_buffer_create", T.BufferCreate) &&
                         FindSymbol(L, "hb_buffer_destroy", T.BufferDestroy) &&
                         FindSymbol(L, "hb_buffer_reset", T.BufferReset) &&
                         FindSymbol(L, "hb_buffer_add_utf32", T.BufferAddUtf32) &&
                         FindSymbol(L, "hb_buffer_guess_segment_properties", T.BufferGuessSegmentProperties) &&
                         FindSymbol(L, "hb_buffer_get_glyph_infos", T.BufferGetGlyphInfos) &&
                         FindSymbol(L, "hb_buffer_get_glyph_positions", T.BufferGetGlyphPositions) &&
                         FindSymbol(L, "hb_shape", T.Shape);
        if (!All)
            T = {};
        return All;
    });
}

const FreeType& LoadedFreeType()
{
    // Must stand before Failure, whose initialiser fills it.
    static FreeType T;
    // Runs once per process, even when several threads call first at the same time. The outcome is
    // kept, so a failed load isn't tried again.
    static const std::string Failure = OpenFreeType({"libfreetype.so.6"}, T);
    // Thrown outside the initialiser, so that Failure stays set and each later call throws the
    // same message without another load.
    if (!Failure.empty())
        throw io::FileError("drawing a font needs FreeType, but " + Failure);
    return T;
}

const Fontconfig& LoadedFontconfig()
{
    static Fontconfig T;
    static const std::string Failure = OpenFontconfig({"libfontconfig.so.1"}, T);
    if (!Failure.empty())
        throw io::FileError("looking a font family up needs fontconfig, but " + Failure);
    return T;
}

// The result points to a static table, so callers must test it for null and never free it.
const HarfBuzz* LoadedHarfBuzz()
{
    static HarfBuzz T;
    // An empty string means success; the reason for a failure is dropped here, as the caller just
    // goes without shaping.
    static const bool Loaded = OpenHarfBuzz({"libharfbuzz.so.0"}, T).empty();
    return Loaded ? &T : nullptr;
}

} // namespace jex::reader
