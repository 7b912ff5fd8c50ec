// FreeType, fontconfig and HarfBuzz loaded at run time, for drawing fonts:
// the functions used, typed from their headers and looked up once with dlsym,
// so that reading a page with a glyph library maps none of them (nor expat
// and the brotli libraries they pull in).
#pragma once

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb.h>

#include <initializer_list>
#include <string>

namespace jex::reader {

struct FreeType {
    decltype(&FT_Init_FreeType) InitFreeType = nullptr;
    decltype(&FT_Done_FreeType) DoneFreeType = nullptr;
    decltype(&FT_New_Face) NewFace = nullptr;
    decltype(&FT_Done_Face) DoneFace = nullptr;
    decltype(&FT_Set_Pixel_Sizes) SetPixelSizes = nullptr;
    decltype(&FT_Get_Char_Index) GetCharIndex = nullptr;
    decltype(&FT_Get_Kerning) GetKerning = nullptr;
    decltype(&FT_Load_Glyph) LoadGlyph = nullptr;
    decltype(&FT_Render_Glyph) RenderGlyph = nullptr;
    decltype(&FT_Outline_EmboldenXY) OutlineEmboldenXY = nullptr;
    decltype(&FT_Outline_Translate) OutlineTranslate = nullptr;
};

struct Fontconfig {
    decltype(&FcInitLoadConfigAndFonts) InitLoadConfigAndFonts = nullptr;
    decltype(&FcConfigDestroy) ConfigDestroy = nullptr;
    decltype(&FcNameParse) NameParse = nullptr;
    decltype(&FcPatternDestroy) PatternDestroy = nullptr;
    decltype(&FcPatternGetString) PatternGetString = nullptr;
    decltype(&FcConfigSubstitute) ConfigSubstitute = nullptr;
    decltype(&FcDefaultSubstitute) DefaultSubstitute = nullptr;
    decltype(&FcFontMatch) FontMatch = nullptr;
};

// Text shaping, for the kerning that Pango and Chromium apply: the font's
// GPOS pair adjustments as well as its old 'kern' table.
struct HarfBuzz {
    decltype(&hb_blob_create_from_file) BlobCreateFromFile = nullptr;
    decltype(&hb_blob_destroy) BlobDestroy = nullptr;
    decltype(&hb_face_create) FaceCreate = nullptr;
    decltype(&hb_face_destroy) FaceDestroy = nullptr;
    decltype(&hb_font_create) FontCreate = nullptr;
    decltype(&hb_font_destroy) FontDestroy = nullptr;
    decltype(&hb_font_set_scale) FontSetScale = nullptr;
    decltype(&hb_font_get_nominal_glyph) FontGetNominalGlyph = nullptr;
    decltype(&hb_font_get_glyph_h_advance) FontGetGlyphHAdvance = nullptr;
    decltype(&hb_buffer_create) BufferCreate = nullptr;
    decltype(&hb_buffer_destroy) BufferDestroy = nullptr;
    decltype(&hb_buffer_reset) BufferReset = nullptr;
    decltype(&hb_buffer_add_utf32) BufferAddUtf32 = nullptr;
    decltype(&hb_buffer_guess_segment_properties) BufferGuessSegmentProperties = nullptr;
    decltype(&hb_buffer_get_glyph_infos) BufferGetGlyphInfos = nullptr;
    decltype(&hb_buffer_get_glyph_positions) BufferGetGlyphPositions = nullptr;
    decltype(&hb_shape) Shape = nullptr;
};

// Fill the table from the first of the shared libraries Names that loads
// with every function; the empty string then, else why none did (the table
// left empty).
std::string OpenFreeType(std::initializer_list<const char*> Names, FreeType& T);
std::string OpenFontconfig(std::initializer_list<const char*> Names, Fontconfig& T);
std::string OpenHarfBuzz(std::initializer_list<const char*> Names, HarfBuzz& T);

// The process's libraries under the names Debian ships them, loaded on first
// use; a FileError saying what is missing when one cannot be.
const FreeType& LoadedFreeType();
const Fontconfig& LoadedFontconfig();
// Shaping is optional: none when libharfbuzz cannot be loaded, and fonts are
// then drawn with FreeType's kerning only.
const HarfBuzz* LoadedHarfBuzz();

} // namespace jex::reader
