// Loading FreeType and fontconfig with dlopen, on the first font drawn or
// looked up by name.
#include "FontLibraries.h"

#include "RuntimeLibrary.h"
#include "jexFileIO.h"

namespace jex::reader {

using io::FindSymbol;

std::string OpenFreeType(std::initializer_list<const char*> Names, FreeType& T)
{
    return io::OpenFirstOf(Names, [&](void* L) {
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
        if (!All)
            T = {};
        return All;
    });
}

std::string OpenFontconfig(std::initializer_list<const char*> Names, Fontconfig& T)
{
    return io::OpenFirstOf(Names, [&](void* L) {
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

const FreeType& LoadedFreeType()
{
    static FreeType T;
    static const std::string Failure = OpenFreeType({"libfreetype.so.6"}, T);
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

} // namespace jex::reader
