// TIFF through libtiff: every page of a file, in order, in the kinds scans
// come in (bilevel G3 and G4, grey and colour with LZW, Deflate and PackBits,
// palette, alpha, tiles); damage in a later page names that page after the
// earlier ones were handed on; nothing is printed.
#include "ImageFixtures.h"

#include <tiffio.h>

#include <cstring>
#include <functional>

using namespace jex::imagetest;

namespace {

struct TiffKind {
    std::string Name;
    uint16_t Compression = COMPRESSION_NONE;
    uint16_t Photometric = PHOTOMETRIC_MINISBLACK;
    uint16_t Bits = 8;
    uint16_t Samples = 1;
    bool Alpha = false; // the last sample is unassociated alpha
    bool Tiled = false;
    uint16_t Predictor = 1;
};

// The sample values of one pixel of kind K: ink or ground, at full scale.
std::vector<uint32_t> Samples(const TiffKind& K, bool Ink)
{
    const uint32_t Max = (uint32_t(1) << K.Bits) - 1;
    switch (K.Photometric) {
    case PHOTOMETRIC_MINISWHITE: return {Ink ? Max : 0};
    case PHOTOMETRIC_PALETTE: return {Ink ? 1u : 0u};
    case PHOTOMETRIC_RGB:
        if (K.Alpha) // ink opaque dark red, ground fully transparent black
            return {Ink ? Max / 3 : 0, 0, 0, Ink ? Max : 0};
        return {Ink ? Max / 3 : Max, Ink ? 0 : Max, Ink ? 0 : Max};
    default:
        if (K.Alpha)
            return {0, Ink ? Max : 0};
        return {Ink ? 0 : Max};
    }
}

// Writes one directory of Page in kind K.
void WriteDirectory(TIFF* Tif, const TiffKind& K, const Page& P)
{
    TIFFSetField(Tif, TIFFTAG_IMAGEWIDTH, uint32_t(P.W));
    TIFFSetField(Tif, TIFFTAG_IMAGELENGTH, uint32_t(P.H));
    TIFFSetField(Tif, TIFFTAG_BITSPERSAMPLE, K.Bits);
    TIFFSetField(Tif, TIFFTAG_SAMPLESPERPIXEL, K.Samples);
    TIFFSetField(Tif, TIFFTAG_PHOTOMETRIC, K.Photometric);
    TIFFSetField(Tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(Tif, TIFFTAG_COMPRESSION, K.Compression);
    TIFFSetField(Tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    if (K.Predictor != 1)
        TIFFSetField(Tif, TIFFTAG_PREDICTOR, K.Predictor);
    if (K.Alpha) {
        const uint16_t Extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(Tif, TIFFTAG_EXTRASAMPLES, 1, Extra);
    }
    std::vector<uint16_t> Red(size_t(1) << K.Bits), Green(Red.size()), Blue(Red.size());
    if (K.Photometric == PHOTOMETRIC_PALETTE) {
        // Pale yellow ground, dark blue ink.
        Red[0] = 250 * 257, Green[0] = 245 * 257, Blue[0] = 200 * 257;
        Red[1] = 20 * 257, Green[1] = 20 * 257, Blue[1] = 120 * 257;
        TIFFSetField(Tif, TIFFTAG_COLORMAP, Red.data(), Green.data(), Blue.data());
    }
    const int RowBits = P.W * K.Samples * K.Bits;
    auto PackRow = [&](int Y, std::vector<uint8_t>& Row) {
        Row.assign(size_t(RowBits + 7) / 8, 0);
        size_t Bit = 0;
        for (int X = 0; X < P.W; ++X)
            for (const uint32_t V : Samples(K, P.Ink(X, Y))) {
                if (K.Bits == 16) {
                    const uint16_t S = uint16_t(V); // native order, as libtiff expects
                    std::memcpy(&Row[Bit / 8], &S, 2);
                } else {
                    Row[Bit / 8] |= uint8_t(V << (8 - K.Bits - int(Bit % 8)));
                }
                Bit += K.Bits;
            }
    };
    std::vector<uint8_t> Row;
    if (K.Tiled) {
        constexpr int Side = 16;
        TIFFSetField(Tif, TIFFTAG_TILEWIDTH, uint32_t(Side));
        TIFFSetField(Tif, TIFFTAG_TILELENGTH, uint32_t(Side));
        const size_t Bpp = size_t(K.Samples * K.Bits / 8);
        std::vector<uint8_t> Tile(size_t(Side) * Side * Bpp);
        for (int Ty = 0; Ty < P.H; Ty += Side)
            for (int Tx = 0; Tx < P.W; Tx += Side) {
                std::fill(Tile.begin(), Tile.end(), 0);
                for (int Y = Ty; Y < std::min(P.H, Ty + Side); ++Y) {
                    PackRow(Y, Row);
                    for (int X = Tx; X < std::min(P.W, Tx + Side); ++X)
                        std::memcpy(&Tile[(size_t(Y - Ty) * Side + size_t(X - Tx)) * Bpp], &Row[size_t(X) * Bpp],
                                    Bpp);
                }
                TIFFWriteTile(Tif, Tile.data(), uint32_t(Tx), uint32_t(Ty), 0, 0);
            }
    } else {
        TIFFSetField(Tif, TIFFTAG_ROWSPERSTRIP, uint32_t(5));
        for (int Y = 0; Y < P.H; ++Y) {
            PackRow(Y, Row);
            TIFFWriteScanline(Tif, Row.data(), uint32_t(Y), 0);
        }
    }
    TIFFWriteDirectory(Tif);
}

// A file of one page per entry, written by libtiff.
std::vector<uint8_t> WriteTiff(const std::vector<std::pair<TiffKind, Page>>& Pages, const char* Mode = "w")
{
    ScratchFile F(".tif");
    TIFFSetWarningHandler(nullptr); // the legacy Deflate code is written on purpose
    TIFF* Tif = TIFFOpen(F.Path().c_str(), Mode);
    EXPECT_NE(Tif, nullptr);
    if (!Tif)
        return {};
    for (const auto& [K, P] : Pages)
        WriteDirectory(Tif, K, P);
    TIFFClose(Tif);
    return ReadBytes(F.Path());
}

const TiffKind Bilevel{"bilevel", COMPRESSION_NONE, PHOTOMETRIC_MINISWHITE, 1};
const TiffKind G3{"g3", COMPRESSION_CCITTFAX3, PHOTOMETRIC_MINISWHITE, 1};
const TiffKind G4{"g4", COMPRESSION_CCITTFAX4, PHOTOMETRIC_MINISWHITE, 1};
const TiffKind GreyLzw{"grey-lzw", COMPRESSION_LZW};
const TiffKind GreyDeflate{"grey-deflate", COMPRESSION_ADOBE_DEFLATE};

TEST(Tiff, EveryKindOfPageDecodes)
{
    const std::vector<TiffKind> Kinds = {
        Bilevel, G3, G4, GreyLzw, GreyDeflate,
        {"grey-packbits", COMPRESSION_PACKBITS},
        {"grey-old-deflate", COMPRESSION_DEFLATE},
        {"grey-lzw-predictor", COMPRESSION_LZW, PHOTOMETRIC_MINISBLACK, 8, 1, false, false, 2},
        {"grey16-deflate", COMPRESSION_ADOBE_DEFLATE, PHOTOMETRIC_MINISBLACK, 16},
        {"grey4", COMPRESSION_NONE, PHOTOMETRIC_MINISBLACK, 4},
        {"palette-lzw", COMPRESSION_LZW, PHOTOMETRIC_PALETTE, 8},
        {"rgb-lzw", COMPRESSION_LZW, PHOTOMETRIC_RGB, 8, 3},
        {"rgb-deflate-tiled", COMPRESSION_ADOBE_DEFLATE, PHOTOMETRIC_RGB, 8, 3, false, true},
        // Transparent ground reads as white, not as the black under it.
        {"rgba-lzw", COMPRESSION_LZW, PHOTOMETRIC_RGB, 8, 4, true},
        {"grey-alpha", COMPRESSION_NONE, PHOTOMETRIC_MINISBLACK, 8, 2, true},
    };
    for (const auto& K : Kinds)
        ExpectOnePage(WriteTiff({{K, Page{}}}), Page{}, K.Name);
}

TEST(Tiff, EveryPageOfAMultiPageFileInOrder)
{
    const std::vector<std::pair<TiffKind, Page>> Pages = {
        {G4, Page{37, 23, 0}}, {GreyLzw, Page{40, 30, 1}}, {GreyDeflate, Page{21, 9, 2}}, {G3, Page{64, 17, 0}}};
    const auto D = DecodeAll(WriteTiff(Pages));
    ASSERT_EQ(D.Error, "");
    ASSERT_EQ(D.Pages.size(), Pages.size());
    for (size_t I = 0; I < Pages.size(); ++I) {
        EXPECT_EQ(D.Counts[I], Pages.size());
        EXPECT_EQ(WrongPixels(*D.Pages[I], Pages[I].second), 0) << "page " << I + 1;
    }
    // BigTIFF holds pages alike.
    const auto Big = DecodeAll(WriteTiff(Pages, "w8"));
    ASSERT_EQ(Big.Error, "");
    ASSERT_EQ(Big.Pages.size(), Pages.size());
    EXPECT_EQ(WrongPixels(*Big.Pages[3], Pages[3].second), 0);

    // The commands that take one image get the first page.
    const auto First = jex::io::DecodeImage(WriteTiff(Pages), "scan.tif");
    EXPECT_EQ(WrongPixels(*First, Pages[0].second), 0);
}

// Where the strips of the directory at Index start, and how many bytes they hold.
std::pair<uint64_t, uint64_t> StripsOf(const std::vector<uint8_t>& Bytes, int Index)
{
    ScratchFile F(".tif");
    jex::io::WriteFileAtomically(F.Path(), Bytes);
    TIFF* Tif = TIFFOpen(F.Path().c_str(), "r");
    TIFFSetDirectory(Tif, tdir_t(Index));
    uint64_t* Offsets = nullptr;
    uint64_t* Counts = nullptr;
    TIFFGetField(Tif, TIFFTAG_STRIPOFFSETS, &Offsets);
    TIFFGetField(Tif, TIFFTAG_STRIPBYTECOUNTS, &Counts);
    const std::pair<uint64_t, uint64_t> R{Offsets[0], Counts[0]};
    TIFFClose(Tif);
    return R;
}

TEST(Tiff, DamageIsRefusedWholeAndNamesThePage)
{
    const Page P;
    const auto Two = WriteTiff({{GreyLzw, P}, {G4, P}});
    const auto [Offset, Length] = StripsOf(Two, 1);
    struct Case {
        std::string Name;
        std::vector<uint8_t> Bytes;
        std::string Reason;
        size_t PagesBefore; // handed on before the failure
    };
    std::vector<Case> Cases;
    {
        auto B = Two; // the second page's first strip is garbage
        for (uint64_t I = 0; I < Length; ++I)
            B[Offset + I] = uint8_t(0x5A ^ I);
        Cases.push_back({"g4-garbage", B, "page.tif: page 2: damaged TIFF file", 1});
    }
    // libtiff writes each page's strips before its directory: a cut in the
    // second page's strips loses that directory too.
    Cases.push_back({"cut-in-page-2", {Two.begin(), Two.begin() + std::ptrdiff_t(Offset + Length / 2)},
                     "page.tif: page 2: truncated TIFF file", 1});
    {
        auto B = WriteTiff({{GreyLzw, P}});
        const auto S = StripsOf(B, 0);
        for (uint64_t I = 0; I < S.second; ++I)
            B[S.first + I] = 0xFF; // LZW codes that name entries not yet defined
        Cases.push_back({"lzw-garbage", B, "page.tif: damaged TIFF file", 0});
    }
    Cases.push_back({"header-only", {'I', 'I', 42, 0, 8, 0, 0, 0}, "page.tif: truncated TIFF file", 0});
    // The first directory lies beyond the end: a file cut short.
    Cases.push_back({"first-ifd-outside", {'M', 'M', 0, 42, 0x7F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                     "page.tif: truncated TIFF file", 0});
    // A directory of 0xFFFF entries that the file does not hold.
    Cases.push_back({"ifd-count-beyond", {'I', 'I', 42, 0, 8, 0, 0, 0, 0xFF, 0xFF, 1, 1, 3, 0, 1, 0, 0, 0},
                     "page.tif: ", 0});
    for (const auto& C : Cases)
        ExpectRefused(C.Bytes, "page.tif", C.Reason, C.Name, C.PagesBefore);
}

TEST(Tiff, APageTooLargeIsRefusedBeforeItIsDecoded)
{
    // A G4 page of 100000 x 100000 white pixels compresses to a few bytes.
    ScratchFile F(".tif");
    TIFF* Tif = TIFFOpen(F.Path().c_str(), "w");
    TIFFSetField(Tif, TIFFTAG_IMAGEWIDTH, uint32_t(100000));
    TIFFSetField(Tif, TIFFTAG_IMAGELENGTH, uint32_t(100000));
    TIFFSetField(Tif, TIFFTAG_BITSPERSAMPLE, uint16_t(1));
    TIFFSetField(Tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
    TIFFSetField(Tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(Tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    TIFFSetField(Tif, TIFFTAG_ROWSPERSTRIP, uint32_t(100000));
    const std::vector<uint8_t> Row(100000 / 8, 0);
    TIFFWriteScanline(Tif, const_cast<uint8_t*>(Row.data()), 0, 0);
    TIFFClose(Tif);
    ExpectRefused(ReadBytes(F.Path()), "huge.tif", "huge.tif: image too large", "100000 x 100000");
}

} // namespace
