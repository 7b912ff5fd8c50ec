// Choosing the decoder by the first bytes: PAM beside the PNM kinds, formats
// we do not read called unsupported rather than damaged.
#include "ImageFixtures.h"

using namespace jex::imagetest;

namespace {

// A PAM of Page with Depth planes of TupleType; alpha planes make the ground
// transparent black.
std::vector<uint8_t> WritePam(const Page& P, int Depth, const std::string& TupleType, int MaxVal = 255)
{
    const std::string Header = "P7\nWIDTH " + std::to_string(P.W) + "\nHEIGHT " + std::to_string(P.H) +
                               "\nDEPTH " + std::to_string(Depth) + "\nMAXVAL " + std::to_string(MaxVal) +
                               "\nTUPLTYPE " + TupleType + "\nENDHDR\n";
    std::vector<uint8_t> B(Header.begin(), Header.end());
    const bool Alpha = TupleType.find("_ALPHA") != std::string::npos;
    auto Put = [&](int V) {
        if (MaxVal > 255)
            B.push_back(uint8_t(V >> 8));
        B.push_back(uint8_t(V));
    };
    for (int Y = 0; Y < P.H; ++Y)
        for (int X = 0; X < P.W; ++X) {
            const bool Ink = P.Ink(X, Y);
            const int Colour = Depth - (Alpha ? 1 : 0);
            for (int C = 0; C < Colour; ++C)
                Put(Alpha ? 0 : (Ink ? 0 : MaxVal));
            if (Alpha)
                Put(Ink ? MaxVal : 0);
        }
    return B;
}

TEST(Formats, PamInEveryTupleType)
{
    struct Kind {
        int Depth;
        std::string Type;
        int MaxVal;
    };
    const Kind Kinds[] = {{1, "BLACKANDWHITE", 1},  {1, "GRAYSCALE", 255},     {1, "GRAYSCALE", 65535},
                          {3, "RGB", 255},          {2, "GRAYSCALE_ALPHA", 255}, {4, "RGB_ALPHA", 255},
                          {4, "RGB_ALPHA", 65535}};
    for (const auto& K : Kinds)
        ExpectOnePage(WritePam(Page{}, K.Depth, K.Type, K.MaxVal), Page{}, K.Type + " " + std::to_string(K.MaxVal));
    // Headers libnetpbm would refuse are refused before it sees them.
    auto Text = [](const std::string& S) { return std::vector<uint8_t>(S.begin(), S.end()); };
    const std::pair<std::string, std::string> Headers[] = {
        {"P7\nWIDTH 3\nHEIGHT 2\nDEPTH 1\nMAXXVAL 255\nENDHDR\n", "damaged PAM file"},
        {"P7\nWIDTH 3\nHEIGHT 2\nDEPTH 1\nENDHDR\n", "damaged PAM file"},
        {"P7\nWIDTH 3x\nHEIGHT 2\nDEPTH 1\nMAXVAL 255\nENDHDR\n", "damaged PAM file"},
        {"P7\nWIDTH 3\nHEIGHT 2\nDEPTH 1\nMAXVAL 65536\nENDHDR\n", "damaged PAM file"},
        {"P7\nWIDTH 3\nHEIGHT 2\nDEPTH 1\nMAXVAL 255\n", "truncated PAM file"},
        {"P7\nWIDTH 3\nHEIGHT 2\nDEPTH 1\nMAXVAL 255\nTUPLTYPE " + std::string(300, 'G') + "\nENDHDR\n",
         "damaged PAM file"},
        {"P7\nWIDTH 3\nHEIGHT 2\nDEPTH 1\nMAXVAL 255\nTUPLTYPE \x01\x02\nENDHDR\n", "damaged PAM file"},
        {"P7\nWIDTH 3\nHEIGHT 2\nDEPTH 1\nMAXVAL 255\nTUPLTYPE A\nTUPLTYPE B\nENDHDR\n", "damaged PAM file"},
        {"P7\nWIDTH 3\nWIDTH 3\nHEIGHT 2\nDEPTH 1\nMAXVAL 255\nENDHDR\n", "damaged PAM file"},
    };
    for (const auto& [Header, Reason] : Headers)
        ExpectRefused(Text(Header), "bad.pam", "bad.pam: " + Reason, Header);
    // Comments, blank lines and blanks around keywords are part of the format.
    std::string Loose = "P7\n# a comment\n\n  WIDTH 2 \nHEIGHT\t1\nDEPTH 1\nMAXVAL 255\nTUPLTYPE GRAYSCALE\nENDHDR\n";
    Loose += std::string("\x00\xff", 2); // ink, then ground
    ExpectOnePage(Text(Loose), Page{2, 1, 2}, "comments and blanks");
    const auto Cut = WritePam(Page{}, 4, "RGB_ALPHA");
    ExpectRefused({Cut.begin(), Cut.begin() + std::ptrdiff_t(Cut.size() / 2)}, "cut.pam", "cut.pam: truncated",
                  "half a PAM");
}

TEST(Formats, KnownFormatsWeDoNotReadAreUnsupportedOthersNotImages)
{
    auto Bytes = [](const std::string& S) { return std::vector<uint8_t>(S.begin(), S.end()); };
    struct Case {
        std::string Name;
        std::vector<uint8_t> Bytes;
        std::string Reason;
    };
    const std::vector<Case> Cases = {
        {"gif87", Bytes(std::string("GIF87a\x05\x00\x05\x00\x80\x00\x00", 13)), "unsupported image format (GIF)"},
        {"gif89", Bytes("GIF89a rest of it"), "unsupported image format (GIF)"},
        {"webp", Bytes(std::string("RIFF\x24\x00\x00\x00WEBPVP8 ", 16)), "unsupported image format (WebP)"},
        {"jpeg2000", Bytes(std::string("\x00\x00\x00\x0cjP  \r\n\x87\n", 12)), "unsupported image format (JPEG 2000)"},
        {"avif", Bytes(std::string("\x00\x00\x00\x1c" "ftypavif", 12)), "unsupported image format (HEIF or AVIF)"},
        {"pdf", Bytes("%PDF-1.7\n"), "unsupported image format (PDF)"},
        // A RIFF that is no WebP (a WAV) is no image at all.
        {"wav", Bytes(std::string("RIFF\x24\x00\x00\x00WAVEfmt ", 16)), "not an image file"},
        {"text", Bytes("hello\n"), "not an image file (PNG, PNM, PAM, BMP, JPEG or TIFF)"},
        {"empty", {}, "empty file"},
    };
    for (const auto& C : Cases) {
        ExpectRefused(C.Bytes, "in", "in: " + C.Reason, C.Name);
        EXPECT_EQ(DecodeAll(C.Bytes).Error.find("damaged"), std::string::npos) << C.Name;
    }
}

} // namespace

namespace {

// Raw grey bytes are the pixels as written, every grey of them, whether
// the header ends in a newline or another blank, with comments in it, and
// a raw page is exactly its plain twin.
TEST(Formats, RawGreyIsEveryByteAsWritten)
{
    const int W = 37, H = 5; // rows that end inside sixteen bytes
    std::string Pixels, Plain;
    for (int I = 0; I < W * H; ++I) {
        const int V = (I * 7) % 256;
        Pixels += char(V);
        Plain += std::to_string(V) + (I % W == W - 1 ? "\n" : " ");
    }
    const std::string Sides = std::to_string(W) + " " + std::to_string(H);
    const std::pair<std::string, std::string> Files[] = {
        {"P5\n" + Sides + "\n255\n" + Pixels, "raw"},
        {"P5 " + Sides + " 255 " + Pixels, "raw, blanks"},
        {"P5\n# a comment\n" + Sides + "\n# another\n255\t" + Pixels, "raw, comments"},
        {"P2\n" + Sides + "\n255\n" + Plain, "plain"},
    };
    for (const auto& [Text, Kind] : Files) {
        const auto D = DecodeAll(std::vector<uint8_t>(Text.begin(), Text.end()));
        ASSERT_EQ(D.Error, "") << Kind;
        ASSERT_EQ(D.Pages.size(), 1u) << Kind;
        const auto& Image = *D.Pages[0];
        ASSERT_EQ(Image.GetWidth(), W) << Kind;
        ASSERT_EQ(Image.GetHeight(), H) << Kind;
        int Wrong = 0;
        for (int Y = 0; Y < H; ++Y)
            for (int X = 0; X < W; ++X)
                Wrong += Luma(Image, X, Y) != uint8_t(Pixels[size_t(Y * W + X)]);
        EXPECT_EQ(Wrong, 0) << Kind;
    }
    // One byte short is refused, not read past.
    const std::string Short = "P5\n" + Sides + "\n255\n" + Pixels.substr(1);
    ExpectRefused(std::vector<uint8_t>(Short.begin(), Short.end()), "short.pgm", "truncated", "one byte short");
}

} // namespace
