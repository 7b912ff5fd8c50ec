// jexocr render: the PNG it writes (8-bit palette, anti-aliased grey, both
// polarities, one text line per line of text) and its errors.
#include "ToolRunner.h"

#include <leptonica/allheaders.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace jex::tooltest;

namespace {

// A PNG's header fields from its bytes, and its pixels through Leptonica.
struct PngFile {
    // Defaults remain when the file cannot be read. ColorType starts at -1 because 0 is a real PNG
    // colour type, greyscale.
    int Width = 0, Height = 0, ColorType = -1, BitDepth = 0;
    std::vector<int> Palette;        // grey of each entry; -1 where the entry is not grey
    std::vector<uint8_t> Pixels;     // palette index of each pixel, row by row
};

// Failures are not reported but show in the result: without a PNG header every field keeps its
// default, and if Leptonica cannot decode the file only the depth and colour type are set. Tests
// notice through their checks on those fields and on the palette.
PngFile ReadPng(const std::string& Path)
{
    PngFile P;
    const std::string Bytes = ReadFileText(Path);
    // The 8-byte signature and the 4-byte chunk length put the chunk's name at 12. The smallest
    // whole header is 8 + 4 + 4 + 13 + 4 = 33 bytes.
    if (Bytes.size() < 33 || Bytes.compare(12, 4, "IHDR") != 0)
        return P;
    // Width and height take bytes 16 to 23, so the bit depth is at 24 and the colour type at 25.
    // They come from the raw bytes because a decoded image need not show how the file stored it.
    P.BitDepth = uint8_t(Bytes[24]);
    P.ColorType = uint8_t(Bytes[25]);
    PIX* Pix = pixRead(Path.c_str());
    if (!Pix)
        return P;
    P.Width = int(pixGetWidth(Pix));
    P.Height = int(pixGetHeight(Pix));
    // The map belongs to Pix and goes with it, so its colours are copied out before pixDestroy. An
    // image without a map leaves Palette empty.
    if (PIXCMAP* Map = pixGetColormap(Pix)) {
        for (int I = 0; I < pixcmapGetCount(Map); ++I) {
            l_int32 R = 0, G = 0, B = 0;
            pixcmapGetColor(Map, I, &R, &G, &B);
            P.Palette.push_back(R == G && G == B ? R : -1);
        }
    }
    for (int Y = 0; Y < P.Height; ++Y)
        for (int X = 0; X < P.Width; ++X) {
            l_uint32 V = 0;
            // For an image with a colour map this yields the index, not the colour; Grey does the
            // lookup.
            pixGetPixel(Pix, X, Y, &V);
            P.Pixels.push_back(uint8_t(V));
        }
    pixDestroy(&Pix);
    return P;
}

// Grey value of pixel I of a palette image.
int Grey(const PngFile& P, size_t I)
{
    return P.Palette.at(P.Pixels[I]);
}

} // namespace

TEST(Render, WritesAnAntiAliasedEightBitPalettePng)
{
    TempDir Dir;
    const auto R =
        RunTool({"render", "DejaVu Sans", "--size", "24", "--text", "Grey edges", "-o", Dir.File("p.png")});
    ASSERT_EQ(R.Status, 0) << R.Err;
    const PngFile P = ReadPng(Dir.File("p.png"));
    EXPECT_EQ(P.ColorType, 3) << "palette";
    EXPECT_EQ(P.BitDepth, 8);
    ASSERT_EQ(P.Palette.size(), 256u);
    for (size_t I = 0; I < P.Palette.size(); ++I)
        ASSERT_EQ(P.Palette[I], int(I)) << "a grey palette, entry " << I;

    // Each pixel lands in exactly one of the three counts, so White above Black + Between means
    // that more than half of the page is white.
    int Black = 0, White = 0, Between = 0;
    for (size_t I = 0; I < P.Pixels.size(); ++I) {
        const int G = Grey(P, I);
        (G == 0 ? Black : G == 255 ? White : Between) += 1;
    }
    EXPECT_GT(Black, 0);
    EXPECT_GT(Between, 0) << "FreeType's anti-aliasing should leave grey edges";
    EXPECT_GT(White, Black + Between) << "black text on a white page";
    // The margin is blank.
    for (int X = 0; X < P.Width; ++X)
        EXPECT_EQ(Grey(P, size_t(X)), 255);
}

TEST(Render, WhiteOnBlackIsTheExactNegative)
{
    TempDir Dir;
    const std::string Text = "Inverse 0123";
    ASSERT_EQ(RunTool({"render", "DejaVu Sans Mono", "--size", "16", "--text", Text, "-o", Dir.File("a.png")})
                  .Status,
              0);
    ASSERT_EQ(RunTool({"render", "DejaVu Sans Mono", "--size", "16", "--text", Text, "--white-on-black", "-o",
                       Dir.File("b.png")})
                  .Status,
              0);
    // The sum below is taken over grey values and not palette indexes, so it holds whether the
    // tool turns the pixels or the palette. A grey of 100 in one image must be 155 in the other.
    const PngFile A = ReadPng(Dir.File("a.png")), B = ReadPng(Dir.File("b.png"));
    // The sizes must agree first, since one index walks both pixel arrays.
    ASSERT_EQ(A.Width, B.Width);
    ASSERT_EQ(A.Height, B.Height);
    ASSERT_EQ(A.Pixels.size(), B.Pixels.size());
    for (size_t I = 0; I < A.Pixels.size(); ++I)
        ASSERT_EQ(Grey(A, I) + Grey(B, I), 255) << "pixel " << I;
}

TEST(Render, LinesOfTextBecomeTextLines)
{
    TempDir Dir;
    // One line, then the same text over three lines from a file with CRLF
    // line ends and a final line break.
    ASSERT_EQ(
        RunTool({"render", "DejaVu Sans Mono", "--size", "20", "--text", "AB", "-o", Dir.File("one.png")})
            .Status,
        0);
    // The last CRLF must end the third line and not open a fourth, which would add another line
    // step to the height.
    WriteFileText(Dir.File("three.txt"), "AB\r\nAB\r\nAB\r\n");
    ASSERT_EQ(RunTool({"render", "DejaVu Sans Mono", "--size", "20", "--text-file", Dir.File("three.txt"),
                       "-o", Dir.File("three.png")})
                  .Status,
              0);
    const PngFile One = ReadPng(Dir.File("one.png")), Three = ReadPng(Dir.File("three.png"));
    EXPECT_EQ(One.Width, Three.Width);
    // Two more line steps, each more than the pixel size and less than twice it.
    const int Step = (Three.Height - One.Height) / 2;
    // The division drops an odd pixel, so multiplying back proves that both steps are equal in
    // total: a difference of 47 gives a Step of 23, and 46 is not 47.
    EXPECT_EQ(Three.Height - One.Height, 2 * Step);
    EXPECT_GT(Step, 20);
    EXPECT_LT(Step, 40);

    // The built-in library reads them as three lines.
    const auto Read = RunTool({"read", Dir.File("three.png")});
    ASSERT_EQ(Read.Status, 0) << Read.Err;
    EXPECT_EQ(Read.Out, "AB\nAB\nAB\n");
}

TEST(Render, StandardOutputAndTextFromStandardInput)
{
    const auto R =
        RunTool({"render", "DejaVu Sans", "--size", "12", "--text-file", "-", "-o", "-"}, "piped\n");
    ASSERT_EQ(R.Status, 0) << R.Err;
    // Guards the substr below, which throws if its start lies past the end of the output.
    ASSERT_GT(R.Out.size(), 8u);
    // The first byte of a PNG signature is not a letter; the name follows it.
    EXPECT_EQ(R.Out.substr(1, 3), "PNG");
}

TEST(Render, ErrorsLeaveNoFileBehind)
{
    TempDir Dir;
    // C3 opens a two-byte UTF-8 sequence and the file ends there. The same file also serves as a
    // font path that holds no font.
    WriteFileText(Dir.File("bad-utf8.txt"), "caf\xC3");
    // A lone line break leaves no text to draw and is refused like an empty --text.
    WriteFileText(Dir.File("empty.txt"), "\n");
    struct Case {
        std::vector<std::string> Args;
        // 2 for a wrong command line, including one that gives no text; 1 when the font, the text
        // file or a character fails during the run.
        int Status;
        std::string Message; // part of the one line on standard error
    };
    const std::string Out = Dir.File("out.png");
    // Several cases share a status, so the message tells which check refused them. The bytes E4 B8
    // AD decode to U+4E2D, which the message must name. In the last case 200 wide letters at 512
    // pixels come to about 200 * 512 = 102400 pixels.
    const std::vector<Case> Cases = {
        {{"render", Dir.File("missing.ttf"), "--size", "16", "--text", "x"},
         1,
         "missing.ttf: no such font file"},
        {{"render", "No Such Family Anywhere", "--size", "16", "--text", "x"}, 1, "No Such Family Anywhere"},
        {{"render", Dir.Path().string(), "--size", "16", "--text", "x"}, 1, "is a directory"},
        {{"render", Dir.File("bad-utf8.txt"), "--size", "16", "--text", "x"}, 1, "not a font file"},
        {{"render", "DejaVu Sans", "--size", "0", "--text", "x"}, 2, "pixel size"},
        {{"render", "DejaVu Sans", "--size", "100000", "--text", "x"}, 2, "pixel size"},
        {{"render", "DejaVu Sans", "--size", "big", "--text", "x"}, 2, "--size"},
        {{"render", "DejaVu Sans", "--size", "16"}, 2, "--text"},
        {{"render", "DejaVu Sans", "--size", "16", "--text", ""}, 2, "no text"},
        {{"render", "DejaVu Sans", "--size", "16", "--text-file", Dir.File("empty.txt")}, 2, "no text"},
        {{"render", "DejaVu Sans", "--size", "16", "--text", "a", "--text-file", Dir.File("empty.txt")},
         2,
         "excludes"},
        {{"render", "DejaVu Sans", "--size", "16", "--text-file", Dir.File("none.txt")}, 1, "none.txt"},
        {{"render", "DejaVu Sans", "--size", "16", "--text-file", Dir.File("bad-utf8.txt")}, 1, "UTF-8"},
        {{"render", "DejaVu Sans", "--size", "16", "--text", "\xE4\xB8\xAD"}, 1, "no glyph for U+4E2D"},
        {{"render", "DejaVu Sans", "--size", "16", "--text", "bell\a"}, 1, "control character U+0007"},
        // Refused before anything that large is allocated.
        {{"render", "DejaVu Sans", "--size", "512", "--text", std::string(200, 'W')}, 1, "too wide"},
    };
    // Copied, not referenced, because the table is const and -o is appended to the arguments.
    for (auto C : Cases) {
        C.Args.insert(C.Args.end(), {"-o", Out});
        const auto R = RunTool(C.Args);
        EXPECT_EQ(R.Status, C.Status) << testing::PrintToString(C.Args) << "\n" << R.Err;
        EXPECT_NE(R.Err.find(C.Message), std::string::npos) << testing::PrintToString(C.Args) << "\n"
                                                            << R.Err;
        // The cases share one output path, so a file left by one of them also fails the cases
        // after it; look at the first failure.
        EXPECT_FALSE(std::filesystem::exists(Out)) << testing::PrintToString(C.Args);
    }
}
