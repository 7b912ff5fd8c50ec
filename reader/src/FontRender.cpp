// Text rendering with FreeType and font lookup with fontconfig, both loaded
// on first use (FontLibraries.h); UTF-8 helpers for the font and render
// commands.
#include "FontRender.h"

#include "FontLibraries.h"

#include "rtl/Utf.h"

#include "ReaderError.h"
#include "jexImageIO.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>
#include <utility>

namespace jex::reader {

// ---- UTF-8 ---------------------------------------------------------------

std::u32string DecodeUtf8(std::string_view Text)
{
    // Bad receives the offset of the first undecodable byte, and npos there means the whole text
    // decoded. An offset of 0 is therefore a real error at the first byte and not a success value.
    size_t Bad = 0;
    std::u32string Out = rtl::Utf8ToUtf32(Text, &Bad);
    if (Bad != std::string_view::npos)
        throw io::FileError("text is not valid UTF-8 (byte " + std::to_string(Bad) + ")");
    return Out;
}

std::string EncodeUtf8(std::u32string_view Text)
{
    return rtl::Utf32ToUtf8(Text);
}

std::string DescribeChar(char32_t C)
{
    // The range leaves out the space and DEL, so a space is reported as U+0020 instead of as a
    // blank between quotes. %04X sets only a minimum width: U+1F600 prints all five digits, and
    // even eight digits fit in Buf.
    if (C > 0x20 && C < 0x7F)
        return std::string("'") + char(C) + "'";
    char Buf[16];
    std::snprintf(Buf, sizeof Buf, "U+%04X", unsigned(C));
    return Buf;
}

// ---- Font lookup -----------------------------------------------------------

namespace {

std::string FoldFamily(const std::string& Name)
{
    // "DejaVu Sans", "dejavu-sans" and "DEJAVU_SANS" all fold to "dejavusans". The cast to
    // unsigned char is needed because tolower is undefined for the negative values that bytes of
    // UTF-8 names can have as plain char.
    std::string Out;
    for (const char Ch : Name)
        if (Ch != ' ' && Ch != '-' && Ch != '_')
            Out += char(std::tolower(static_cast<unsigned char>(Ch)));
    return Out;
}

bool LooksLikeFileName(const std::string& Name)
{
    // A true result makes ResolveFontFile report a missing file instead of asking fontconfig. Any
    // slash is enough; otherwise the text after the last dot decides, so "my.font.TTF" counts as a
    // file, while a family name with a dot in it still reaches the lookup.
    if (Name.find('/') != std::string::npos)
        return true;
    const auto Dot = Name.rfind('.');
    if (Dot == std::string::npos)
        return false;
    std::string Ext = Name.substr(Dot + 1);
    for (auto& Ch : Ext)
        Ch = char(std::tolower(static_cast<unsigned char>(Ch)));
    return Ext == "ttf" || Ext == "otf" || Ext == "ttc" || Ext == "pfb" || Ext == "pcf" ||
           Ext == "woff" || Ext == "woff2" || Ext == "bdf";
}

struct FcPatternDeleter {
    void operator()(FcPattern* P) const { LoadedFontconfig().PatternDestroy(P); }
};
struct FcConfigDeleter {
    void operator()(FcConfig* C) const { LoadedFontconfig().ConfigDestroy(C); }
};
using FcPatternPtr = std::unique_ptr<FcPattern, FcPatternDeleter>;

} // namespace

std::string ResolveFontFile(const std::string& FontSpec)
{
    if (FontSpec.empty())
        throw io::FileError("no font given");
    // With an error_code, status does not throw when the path cannot be examined. A family name,
    // which normally is no path at all, simply goes on to the lookup below.
    std::error_code Ec;
    const auto Status = std::filesystem::status(FontSpec, Ec);
    // An existing path wins over a family name: a file called "Arial" in the working directory is
    // used before an installed Arial. Only directories are refused here; whether the file holds a
    // font shows when FreeType opens it.
    if (std::filesystem::exists(Status)) {
        if (std::filesystem::is_directory(Status))
            throw io::FileError(FontSpec + ": is a directory, not a font file");
        return FontSpec;
    }
    if (LooksLikeFileName(FontSpec))
        throw io::FileError(FontSpec + ": no such font file");

    // A family name such as "DejaVu Sans" or "DejaVu Sans:bold".
    const Fontconfig& Fc = LoadedFontconfig();
    // Declared before the patterns, so it is destroyed after them and outlives each call that uses
    // it.
    std::unique_ptr<FcConfig, FcConfigDeleter> Config(Fc.InitLoadConfigAndFonts());
    if (!Config)
        throw io::FileError(FontSpec + ": no such font file, and fontconfig is not available to look it up");
    FcPatternPtr Pattern(Fc.NameParse(reinterpret_cast<const FcChar8*>(FontSpec.c_str())));
    if (!Pattern)
        throw io::FileError(FontSpec + ": not a font file nor a font name");
    FcChar8* Wanted = nullptr;
    // The family is read before any substitution, while the pattern still holds what the caller
    // wrote. A pattern of properties alone, such as ":bold", names no family and is refused.
    if (Fc.PatternGetString(Pattern.get(), FC_FAMILY, 0, &Wanted) != FcResultMatch || !Wanted)
        throw io::FileError(FontSpec + ": not a font file nor a font family name");
    // Copied because the string belongs to the pattern, which ConfigSubstitute is about to edit by
    // adding families from the configuration's aliases.
    const std::string WantedFamily = reinterpret_cast<const char*>(Wanted);

    // FontMatch expects both substitutions to have been made on the pattern first: the
    // configuration's rules, then defaults for whatever is still unset.
    Fc.ConfigSubstitute(Config.get(), Pattern.get(), FcMatchPattern);
    Fc.DefaultSubstitute(Pattern.get());
    FcResult Result = FcResultNoMatch;
    FcPatternPtr Match(Fc.FontMatch(Config.get(), Pattern.get(), &Result));
    if (!Match)
        throw io::FileError(FontSpec + ": no such font file, and no installed font has that name");

    // fontconfig always offers its best substitute; accept it only when it is
    // the family asked for, so a typo does not silently train another font.
    bool Same = false;
    std::string Closest;
    FcChar8* Family = nullptr;
    // A font can carry several family names, for example one per language, and a match with any of
    // them is accepted. The loop ends at the first index that yields no string.
    for (int I = 0; Fc.PatternGetString(Match.get(), FC_FAMILY, I, &Family) == FcResultMatch; ++I) {
        const std::string Name = reinterpret_cast<const char*>(Family);
        if (I == 0)
            Closest = Name;
        if (FoldFamily(Name) == FoldFamily(WantedFamily))
            Same = true;
    }
    FcChar8* File = nullptr;
    if (!Same || Fc.PatternGetString(Match.get(), FC_FILE, 0, &File) != FcResultMatch || !File)
        throw io::FileError(FontSpec + ": no such font file, and no installed font family is called \"" +
                        WantedFamily + "\"" + (Closest.empty() ? "" : " (closest: \"" + Closest + "\")"));
    // The path belongs to Match, so it has to be copied into the returned string before Match is
    // destroyed.
    return reinterpret_cast<const char*>(File);
}

// ---- FreeType --------------------------------------------------------------

struct FontRenderer::Impl {
    const FreeType& Ft = LoadedFreeType();
    FT_Library Library = nullptr;
    FT_Face Face = nullptr;

    // The shaper's own view of the font file, opened on the first pair
    // shaped, and each pair's kerning as it gave it.
    bool ShaperOpened = false;
    // Stays null until OpenShaper loads the library; the destructor takes null to mean that there
    // are no shaper objects to release.
    const HarfBuzz* Hb = nullptr;
    hb_blob_t* Blob = nullptr;
    hb_face_t* ShaperFace = nullptr;
    hb_font_t* ShaperFont = nullptr;
    hb_buffer_t* Buffer = nullptr;
    // The key is ordered: (A, V) and (V, A) are separate pairs. An entry without a value means the
    // pair was tried and gave no usable kerning, unlike a missing entry, which means it was not
    // tried yet.
    std::map<std::pair<char32_t, char32_t>, std::optional<int>> Shaped;

    ~Impl()
    {
        // Each object is released before the one it was made from, and each is tested because the
        // renderer's constructor can throw with only some of them made.
        if (Hb) {
            if (Buffer)
                Hb->BufferDestroy(Buffer);
            if (ShaperFont)
                Hb->FontDestroy(ShaperFont);
            if (ShaperFace)
                Hb->FaceDestroy(ShaperFace);
            if (Blob)
                Hb->BlobDestroy(Blob);
        }
        // The face must go before the library: closing the library also frees the faces still open
        // in it, and a later DoneFace would free this one twice.
        if (Face)
            Ft.DoneFace(Face);
        if (Library)
            Ft.DoneFreeType(Library);
    }

    // False when no shaper can be loaded; the font then shapes nothing.
    bool OpenShaper(const std::string& File, int PixelSize)
    {
        // The first attempt decides for the renderer's lifetime. Buffer is created last, so it
        // tells whether that attempt got through, and a failed load is not repeated for each pair.
        if (ShaperOpened)
            return Buffer != nullptr;
        ShaperOpened = true;
        Hb = LoadedHarfBuzz();
        if (!Hb)
            return false;
        // A file the shaper cannot parse (a bitmap font) gives an empty
        // face, in which no character has a glyph.
        Blob = Hb->BlobCreateFromFile(File.c_str());
        // Face 0 is the one the constructor opens with FreeType too; both must use the same index
        // for glyph numbers and metrics to agree in a font collection.
        ShaperFace = Hb->FaceCreate(Blob, 0);
        ShaperFont = Hb->FontCreate(ShaperFace);
        // Positions in 1/64 pixel, as FreeType's.
        Hb->FontSetScale(ShaperFont, PixelSize * 64, PixelSize * 64);
        Buffer = Hb->BufferCreate();
        return true;
    }
};

namespace {

// One glyph as FreeType drew it: 8-bit coverage, placed relative to the pen
// and the baseline.
struct GlyphBitmap {
    int Left = 0;  // columns from the pen position to the first bitmap column
    int Top = 0;   // rows from the baseline up to the first bitmap row
    int Width = 0;
    int Rows = 0;
    // Taken from the slot as loaded; emboldening or shifting the outline does not change it.
    FT_Pos Advance = 0; // 26.6 pixels
    std::vector<uint8_t> Coverage;
};

// Coverage after the style's gamma, for every 8-bit value.
std::array<uint8_t, 256> GammaTable(double Gamma)
{
    std::array<uint8_t, 256> Table{};
    // A Gamma that is not positive gives the identity table. With Gamma 2, value 64 becomes 255 *
    // sqrt(64/255), about 128, while 0 and 255 stay as they are, so empty pixels remain empty.
    const double Exponent = Gamma > 0.0 ? 1.0 / Gamma : 1.0;
    for (int V = 0; V < 256; ++V)
        Table[size_t(V)] = uint8_t(std::lround(255.0 * std::pow(V / 255.0, Exponent)));
    return Table;
}

FT_Int32 LoadFlags(Hinting Hint)
{
    switch (Hint) {
    case Hinting::None:
        return FT_LOAD_NO_HINTING;
    case Hinting::Light:
        return FT_LOAD_TARGET_LIGHT;
    case Hinting::Auto:
        return FT_LOAD_FORCE_AUTOHINT;
    // Native leaves the switch for FreeType's default flags, which use the font's own hints where
    // it has them.
    case Hinting::Native:
        break;
    }
    return FT_LOAD_DEFAULT;
}

GlyphBitmap CopyBitmap(const FT_GlyphSlot Slot)
{
    // The pixels are copied because the slot belongs to the face and is overwritten by the next
    // glyph loaded.
    GlyphBitmap G;
    const FT_Bitmap& B = Slot->bitmap;
    G.Left = Slot->bitmap_left;
    G.Top = Slot->bitmap_top;
    G.Width = int(B.width);
    G.Rows = int(B.rows);
    G.Advance = Slot->advance.x;
    G.Coverage.assign(size_t(G.Width) * size_t(G.Rows), 0);
    // A negative pitch means the rows are stored bottom first. For a bitmap of 10 rows, output row
    // 0 is then read from stored row 9, so Coverage always runs from the top down, without padding
    // between rows.
    const int Pitch = B.pitch < 0 ? -B.pitch : B.pitch;
    for (int R = 0; R < G.Rows; ++R) {
        const unsigned char* Row = B.buffer + size_t(B.pitch >= 0 ? R : G.Rows - 1 - R) * size_t(Pitch);
        uint8_t* Out = G.Coverage.data() + size_t(R) * size_t(G.Width);
        for (int C = 0; C < G.Width; ++C) {
            switch (B.pixel_mode) {
            case FT_PIXEL_MODE_GRAY: {
                // Scales the font's grey levels to 0 to 255: with 5 greys, value 2 becomes 2 * 255
                // / 4 = 127. A num_grays of 0 or 1 is treated as 256 levels, which also avoids a
                // division by zero.
                const int Levels = B.num_grays > 1 ? B.num_grays - 1 : 255;
                Out[C] = uint8_t(std::min(255, Row[C] * 255 / Levels));
                break;
            }
            case FT_PIXEL_MODE_MONO:
                // Eight pixels per byte, leftmost in the highest bit: column 10 is byte 1, mask
                // 0x20.
                Out[C] = (Row[C >> 3] & (0x80 >> (C & 7))) ? 255 : 0;
                break;
            case FT_PIXEL_MODE_BGRA:
                // Colour glyphs are reduced to their alpha, the fourth byte of each pixel.
                Out[C] = Row[C * 4 + 3];
                break;
            // Reached only when there is a pixel to convert, so an empty bitmap of any mode, such
            // as a blank's, passes through.
            default:
                throw io::FileError("the font gives glyph bitmaps of a kind this tool does not draw");
            }
        }
    }
    return G;
}

} // namespace

FontRenderer::FontRenderer(const std::string& FontSpec, int PixelSize)
    : FImpl(std::make_unique<Impl>()), FPixelSize(PixelSize)
{
    // Checked before any lookup or loading. When a later step throws, FImpl is already
    // constructed, and its destructor releases whatever was opened so far.
    if (PixelSize < MinPixelSize || PixelSize > MaxPixelSize)
        throw OptionError("the pixel size must be from " + std::to_string(MinPixelSize) + " to " +
                         std::to_string(MaxPixelSize) + ", not " + std::to_string(PixelSize));
    FFontFile = ResolveFontFile(FontSpec);
    if (FImpl->Ft.InitFreeType(&FImpl->Library) != 0)
        throw io::FileError("FreeType could not be initialised");
    if (FImpl->Ft.NewFace(FImpl->Library, FFontFile.c_str(), 0, &FImpl->Face) != 0) {
        // Makes sure the destructor does not hand DoneFace a face that was never opened.
        FImpl->Face = nullptr;
        throw io::FileError(FFontFile + ": not a font file FreeType can read");
    }
    // A width of 0 means the same as the height. A font made only of bitmaps can fail here when it
    // has none of that size.
    if (FImpl->Ft.SetPixelSizes(FImpl->Face, 0, FT_UInt(PixelSize)) != 0)
        throw io::FileError(FFontFile + ": the font cannot be drawn at " + std::to_string(PixelSize) + " pixels");
}

// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
FontRenderer::~FontRenderer() = default;

std::string FontRenderer::FamilyName() const
{
    const FT_Face F = FImpl->Face;
    // Either name may be null in a font. The style is appended unless it is one of the two names
    // for a plain face, giving "DejaVu Sans Bold" but just "DejaVu Sans".
    std::string Name = F->family_name ? F->family_name : "";
    if (F->style_name && std::string(F->style_name) != "Regular" && std::string(F->style_name) != "Book")
        Name += std::string(" ") + F->style_name;
    return Name;
}

int FontRenderer::LineHeight() const
{
    const FT_Size_Metrics& M = FImpl->Face->size->metrics;
    // Rounds 26.6 units up to whole pixels: 1190 / 64 is 18.6 and gives 19. The minimum of 1 keeps
    // successive lines from falling on the same row.
    return std::max<int>(1, int((M.height + 63) >> 6));
}

bool FontRenderer::CanRender(char32_t C) const
{
    // True even if the font lacks these glyphs, since Render advances a tab without a glyph and
    // gives a missing space a substitute width. The control ranges below must stay the same as
    // those Render refuses; a line break is false here although Render accepts it.
    if (C == U' ' || C == U'\t')
        return true;
    if (C < 0x20 || (C >= 0x7F && C < 0xA0))
        return false;
    return FImpl->Ft.GetCharIndex(FImpl->Face, FT_ULong(C)) != 0;
}

namespace {

// 1/64 pixel to the nearest whole pixel, as FreeType grid-fits its kerning.
int WholePixels(long V)
{
    // Halves round away from zero on both sides, so tightening and loosening behave alike: 31
    // gives 0, 32 gives 64 and -32 gives -64.
    return int(std::lround(double(V) / 64.0)) * 64;
}

} // namespace

int FontRenderer::TableKerning(char32_t A, char32_t B) const
{
    const FT_Face Face = FImpl->Face;
    if (!FT_HAS_KERNING(Face))
        return 0;
    const FT_UInt First = FImpl->Ft.GetCharIndex(Face, FT_ULong(A));
    const FT_UInt Second = FImpl->Ft.GetCharIndex(Face, FT_ULong(B));
    FT_Vector Kern{0, 0};
    // Glyph index 0 stands for a character the font lacks, which has no kerning.
    // FT_KERNING_DEFAULT gives the distance scaled to the pixel size and already grid-fitted.
    if (First == 0 || Second == 0 || FImpl->Ft.GetKerning(Face, First, Second, FT_KERNING_DEFAULT, &Kern) != 0)
        return 0;
    return int(Kern.x);
}

std::optional<int> FontRenderer::ShapedKerning(char32_t A, char32_t B) const
{
    // The method is const, but what FImpl points at is not: this call may open the shaper, refill
    // its buffer and add to the cache. None of that is locked, so calls on one renderer must not
    // overlap.
    Impl& I = *FImpl;
    const auto Known = I.Shaped.find({A, B});
    if (Known != I.Shaped.end())
        return Known->second;
    if (!I.OpenShaper(FFontFile, FPixelSize))
        return std::nullopt;
    std::optional<int> Kerning;
    hb_codepoint_t First = 0, Second = 0;
    const HarfBuzz& Hb = *I.Hb;
    // These are the glyphs the characters map to before shaping, kept to recognise below whether
    // shaping replaced either of them. If one is missing, the pair is remembered as having no
    // shaped kerning.
    if (Hb.FontGetNominalGlyph(I.ShaperFont, A, &First) && Hb.FontGetNominalGlyph(I.ShaperFont, B, &Second)) {
        const uint32_t Text[2] = {uint32_t(A), uint32_t(B)};
        // The one buffer serves every pair, so the previous glyphs have to be cleared. The script
        // and direction are guessed from the buffer's content and so can be set only after the
        // text is added.
        Hb.BufferReset(I.Buffer);
        Hb.BufferAddUtf32(I.Buffer, Text, 2, 0, 2);
        Hb.BufferGuessSegmentProperties(I.Buffer);
        // Ligatures are drawn as glyphs of their own (the font's "fi"); the
        // pair is wanted as its two letters.
        const hb_feature_t Features[] = {{HB_TAG('l', 'i', 'g', 'a'), 0, 0, unsigned(-1)},
                                         {HB_TAG('c', 'l', 'i', 'g'), 0, 0, unsigned(-1)}};
        Hb.Shape(I.ShaperFont, I.Buffer, Features, 2);
        unsigned Count = 0, PositionCount = 0;
        const hb_glyph_info_t* Info = Hb.BufferGetGlyphInfos(I.Buffer, &Count);
        const hb_glyph_position_t* Pos = Hb.BufferGetGlyphPositions(I.Buffer, &PositionCount);
        // After shaping, codepoint holds a glyph index, not a character. Any other count or glyph
        // means a substitution took place, and the distance would not be that of the two plain
        // letters.
        if (Info && Pos && Count == 2 && PositionCount == 2 && Info[0].codepoint == First &&
            Info[1].codepoint == Second) {
            // Sums the change in the first glyph's advance and the second's offset relative to the
            // first's. If A's advance shrinks from 700 to 640 with no offsets, Moved is -60, which
            // rounds to -64: one pixel nearer.
            const long Moved = long(Pos[0].x_advance) - long(Hb.FontGetGlyphHAdvance(I.ShaperFont, First)) +
                               long(Pos[1].x_offset) - long(Pos[0].x_offset);
            Kerning = WholePixels(Moved);
        }
    }
    I.Shaped.emplace(std::pair{A, B}, Kerning);
    return Kerning;
}

RenderedText FontRenderer::Render(std::u32string_view Text, const RenderStyle& Style) const
{
    // Works in two passes: the first lays out the characters, fetching glyph bitmaps and tracking
    // the area they cover; the second draws into an image of exactly that area plus margins. Every
    // check on the text comes in the first pass.
    const FT_Face Face = FImpl->Face;
    const int Shift = std::clamp(Style.SubpixelShift, 0, 63);
    const int ShiftY = std::clamp(Style.SubpixelShiftY, 0, 63);
    const int Embolden = std::clamp(Style.Embolden, 0, 64);
    const bool Reshaped = Shift != 0 || ShiftY != 0 || Embolden != 0;
    // The negated comparison also catches NaN, so such a Gamma draws plain coverage.
    const bool Plain = Style.Gamma == 1.0 || !(Style.Gamma > 0.0);
    const std::array<uint8_t, 256> Gamma = GammaTable(Plain ? 1.0 : Style.Gamma);
    // By default a size of 20 gives a margin of 10, and small sizes keep at least 2 pixels.
    const int Margin = Style.Margin >= 0 ? std::min(Style.Margin, 4096) : std::max(2, FPixelSize / 2);
    const FT_Size_Metrics& M = Face->size->metrics;
    const int Ascender = int((M.ascender + 63) >> 6);
    const int Height = LineHeight();

    // Kept for one call only, since the bitmaps depend on the style. Placed entries hold pointers
    // into it, so it must be a container whose elements stay put while others are added.
    std::map<FT_UInt, GlyphBitmap> Cache;
    auto Glyph = [&](FT_UInt Index) -> const GlyphBitmap& {
        auto It = Cache.find(Index);
        if (It != Cache.end())
            return It->second;
        FT_Int32 Flags = LoadFlags(Style.Hint);
        if (Reshaped)
            Flags |= FT_LOAD_NO_BITMAP; // embedded bitmaps cannot be shifted or widened
        if (FImpl->Ft.LoadGlyph(Face, Index, Flags) != 0)
            throw io::FileError(FFontFile + ": glyph " + std::to_string(Index) + " cannot be loaded");
        if (Face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
            // The widening and shift apply only to outlines. FreeType's y axis points up, hence
            // the minus sign for a downward shift.
            FT_Outline& Outline = Face->glyph->outline;
            if (Embolden != 0)
                FImpl->Ft.OutlineEmboldenXY(&Outline, Embolden, Embolden);
            // After hinting: the grid-fitted outline lands off the grid, as
            // on a page whose pen or baseline falls between pixels.
            if (Shift != 0 || ShiftY != 0)
                FImpl->Ft.OutlineTranslate(&Outline, Shift, -ShiftY);
        }
        if (Face->glyph->format != FT_GLYPH_FORMAT_BITMAP &&
            FImpl->Ft.RenderGlyph(Face->glyph, FT_RENDER_MODE_NORMAL) != 0)
            throw io::FileError(FFontFile + ": glyph " + std::to_string(Index) + " cannot be drawn");
        GlyphBitmap G = CopyBitmap(Face->glyph);
        if (!Plain)
            for (uint8_t& V : G.Coverage)
                V = Gamma[V];
        return Cache.emplace(Index, std::move(G)).first->second;
    };

    struct Placed {
        const GlyphBitmap* Bitmap;
        int X, Y; // image position of the bitmap's first column and row, before the margin
        size_t CharIndex;
    };
    RenderedText Out;
    std::vector<Placed> Glyphs;
    // The starting box holds the pen's origin and one pixel, so an empty text still gives an image
    // with positive sides.
    int64_t MinX = 0, MaxX = 1, MinY = 0, MaxY = 1;

    // A font without a space glyph gets a third of the em: 512 units, or 8 pixels, at size 24.
    FT_Pos SpaceAdvance = FT_Pos(FPixelSize) * 64 / 3;
    if (const FT_UInt Space = FImpl->Ft.GetCharIndex(Face, ' '))
        SpaceAdvance = Glyph(Space).Advance;
    // At least one pixel, as the tab code divides by it.
    const FT_Pos TabStop = std::max<FT_Pos>(64, SpaceAdvance * 8);

    int Line = 0;
    FT_Pos Pen = 0; // 26.6 pixels from the line's left end
    FT_UInt Previous = 0;
    char32_t PreviousChar = 0;
    size_t Count = 0;
    for (size_t I = 0; I < Text.size(); ++I) {
        const char32_t C = Text[I];
        if (C == U'\n') {
            // Line + 2 is the number of lines once this break is taken. Checking it here stops a
            // long run of line breaks early and keeps the baseline arithmetic in range.
            if (int64_t(Line + 2) * Height > MaxImageSide)
                throw io::FileError("the text has too many lines to render (more than " +
                                std::to_string(MaxImageSide) + " pixels)");
            ++Line;
            Pen = 0;
            Previous = 0;
            continue;
        }
        // Only a '\r' directly before '\n' is skipped; a lone one reaches the control character
        // test and throws.
        if (C == U'\r' && I + 1 < Text.size() && Text[I + 1] == U'\n')
            continue;
        // Bounds the list of characters even when they have no advance and the width test below
        // would not trigger.
        if (++Count > size_t(MaxImageSide) * 64)
            throw io::FileError("the text is too long to render");
        const int Baseline = Ascender + Line * Height;
        RenderedChar R;
        R.Char = C;
        R.Line = Line;
        if (C == U'\t') {
            R.PenLeft = int(Pen >> 6);
            // Moves strictly forward: with a stop every 2560 units, a pen at 2560 goes to 5120, as
            // does one at 3000.
            Pen = (Pen / TabStop + 1) * TabStop;
            R.PenRight = int(Pen >> 6);
            Previous = 0;
            Out.Chars.push_back(R);
            MaxX = std::max<int64_t>(MaxX, R.PenRight);
            continue;
        }
        if (C < 0x20 || (C >= 0x7F && C < 0xA0))
            throw io::FileError("control character " + DescribeChar(C) + " cannot be rendered");
        const FT_UInt Index = FImpl->Ft.GetCharIndex(Face, FT_ULong(C));
        if (Index == 0 && C != U' ')
            throw io::FileError(FFontFile + ": the font has no glyph for " + DescribeChar(C));
        if (Index != 0 && Previous != 0) {
            const std::optional<int> Shaped =
                Style.ShapedKerning ? ShapedKerning(PreviousChar, C) : std::nullopt;
            // A shaped result of 0 is an answer and is used; only a missing one falls back to the
            // 'kern' table.
            Pen += Shaped ? *Shaped : TableKerning(PreviousChar, C);
        }
        R.PenLeft = int(Pen >> 6);
        if (Index == 0) {
            Pen += SpaceAdvance;
        } else {
            const GlyphBitmap& G = Glyph(Index);
            // The pen's fraction of a pixel is dropped when placing the bitmap but stays in Pen,
            // so fractional advances still add up correctly along the line.
            const int X = int(Pen >> 6) + G.Left;
            const int Y = Baseline - G.Top;
            // A glyph without visible pixels is neither placed nor allowed to stretch the image,
            // but its advance still counts.
            if (G.Width > 0 && G.Rows > 0 &&
                std::any_of(G.Coverage.begin(), G.Coverage.end(), [](uint8_t V) { return V != 0; })) {
                Glyphs.push_back({&G, X, Y, Out.Chars.size()});
                MinX = std::min<int64_t>(MinX, X);
                MaxX = std::max<int64_t>(MaxX, int64_t(X) + G.Width);
                MinY = std::min<int64_t>(MinY, Y);
                MaxY = std::max<int64_t>(MaxY, int64_t(Y) + G.Rows);
            }
            Pen += G.Advance;
        }
        if (Pen > FT_Pos(MaxImageSide) * 64)
            throw io::FileError("the text is too wide to render (more than " + std::to_string(MaxImageSide) +
                            " pixels)");
        R.PenRight = int(Pen >> 6);
        // Includes the pen position, so trailing blanks widen the image too.
        MaxX = std::max<int64_t>(MaxX, R.PenRight);
        Previous = Index;
        PreviousChar = C;
        Out.Chars.push_back(R);
    }
    // Gives every line its full height, including an empty last one: "a\n" is two lines high.
    MaxY = std::max<int64_t>(MaxY, int64_t(Line + 1) * Height);

    // Computed in 64 bits so that the sums and the product can be tested without overflow. With
    // MinX -2, MaxX 50 and a margin of 10, W is 72 and OffX below is 12, which puts column -2 at
    // column 10.
    const int64_t W = MaxX - MinX + 2 * int64_t(Margin);
    const int64_t H = MaxY - MinY + 2 * int64_t(Margin);
    if (W > MaxImageSide || H > MaxImageSide || W * H > int64_t(io::MaxImagePixels))
        throw io::FileError("the rendered text would be " + std::to_string(W) + " x " + std::to_string(H) +
                        " pixels, too large");
    const int OffX = int(Margin - MinX);
    const int OffY = int(Margin - MinY);

    auto Image = std::make_unique<TjexImage>();
    Image->SetImageFormat(IF_GREY8);
    Image->SetSize(int32_t(W), int32_t(H));
    Image->CreateGreyPalette();
    const bool Inverse = Style.WhiteOnBlack;
    Image->FillAll(Inverse ? 0 : 255);

    for (auto& R : Out.Chars) {
        // Pen positions were recorded without the margin and are moved once here; the ink boxes
        // are filled below with the offsets already applied.
        R.PenLeft += OffX;
        R.PenRight += OffX;
    }
    for (const Placed& P : Glyphs) {
        const GlyphBitmap& G = *P.Bitmap;
        RenderedChar& R = Out.Chars[P.CharIndex];
        for (int Row = 0; Row < G.Rows; ++Row) {
            uint8_t* Line8 = Image->GetScanLine(P.Y + OffY + Row);
            const uint8_t* Src = G.Coverage.data() + size_t(Row) * size_t(G.Width);
            for (int Col = 0; Col < G.Width; ++Col) {
                const uint8_t V = Src[Col];
                // Skipping empty pixels keeps the ink box tight around what is visible, not around
                // the whole bitmap.
                if (V == 0)
                    continue;
                // On white, coverage 200 is stored as 55; a second glyph with coverage 100 there
                // would give 155, and the minimum keeps 55.
                uint8_t& Px = Line8[P.X + OffX + Col];
                // Overlapping glyphs keep the stronger coverage.
                Px = Inverse ? std::max(Px, V) : std::min<uint8_t>(Px, uint8_t(255 - V));
                const int X = P.X + OffX + Col, Y = P.Y + OffY + Row;
                if (!R.HasInk) {
                    R.HasInk = true;
                    R.InkLeft = R.InkRight = X;
                    R.InkTop = R.InkBottom = Y;
                } else {
                    R.InkLeft = std::min(R.InkLeft, X);
                    R.InkRight = std::max(R.InkRight, X);
                    R.InkTop = std::min(R.InkTop, Y);
                    R.InkBottom = std::max(R.InkBottom, Y);
                }
            }
        }
    }
    Out.Image = std::move(Image);
    Out.LineHeight = Height;
    // Adds an entry for empty lines too, using the same formula as the layout plus OffY, so the
    // rows are those of the finished image.
    for (int L = 0; L <= Line; ++L)
        Out.Baselines.push_back(OffY + Ascender + L * Height);
    return Out;
}

} // namespace jex::reader
