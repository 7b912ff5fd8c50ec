// jexocr font: libraries trained from a font read pages drawn in that font;
// what cannot be one glyph is listed; minimum sizes, --append and errors.
#include "ToolRunner.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using namespace jex::tooltest;

namespace {

// A little-endian 16-bit field of a library file's header.
int HeaderWord(const std::string& Library, size_t Offset)
{
    return uint8_t(Library.at(Offset)) | (uint8_t(Library.at(Offset + 1)) << 8);
}

struct PageCase {
    std::string Font;
    std::string Size;
    std::string Text;
    std::vector<std::string> ReadOptions; // also given to jexocr font
    bool Spaces = true; // false: the engine's space rule misplaces spaces here, compare without them
};

// Clean pages whose every character is right when read with a library
// trained from the same font and size.
const std::vector<PageCase>& Pages()
{
    static const std::vector<PageCase> Cases = {
        // The space width comes from the narrowest glyph of the last line,
        // here a full stop, narrower than the gaps inside words.
        {"DejaVu Sans Mono",
         "20",
         "Pack my box with five dozen liquor jugs!\nSphinx of black quartz, judge my vow: 1234567890.\n",
         {},
         false},
        {"DejaVu Sans", "20", "How vexingly quick zebras jump\n(said Mr. Jock, $42.50 + 7% = $45.48)\n", {}},
        {"DejaVu Serif", "24", "The five boxing wizards jump quickly\n", {}},
        // One-pixel strokes at 12 pixels survive only when the page and the
        // drawings are enlarged alike.
        {"DejaVu Sans Mono", "12", "Sphinx of black quartz, judge my vow.\n", {"--scale", "2"}},
    };
    return Cases;
}

} // namespace

TEST(Font, TrainedLibraryReadsPagesOfThatFont)
{
    for (const PageCase& C : Pages()) {
        SCOPED_TRACE(C.Font + " " + C.Size);
        TempDir Dir;
        std::vector<std::string> Train{"font", C.Font, "--size", C.Size, "-o", Dir.File("lib")};
        if (!C.ReadOptions.empty())
            Train.insert(Train.end(), C.ReadOptions.begin(), C.ReadOptions.end());
        const auto T = RunTool(Train);
        ASSERT_EQ(T.Status, 0) << T.Err;
        WriteFileText(Dir.File("page.txt"), C.Text);
        ASSERT_EQ(RunTool({"render", C.Font, "--size", C.Size, "--text-file", Dir.File("page.txt"), "-o",
                           Dir.File("page.png")})
                      .Status,
                  0);
        std::vector<std::string> Read{"read", "-l", Dir.File("lib")};
        Read.insert(Read.end(), C.ReadOptions.begin(), C.ReadOptions.end());
        std::string Expected = C.Text;
        if (!C.Spaces) {
            Read.push_back("--no-spaces");
            std::erase(Expected, ' ');
        }
        Read.push_back(Dir.File("page.png"));
        const auto R = RunTool(Read);
        ASSERT_EQ(R.Status, 0) << R.Err;
        EXPECT_EQ(R.Out, Expected);
    }
}

TEST(Font, ReadsGlyphsPlacedBetweenPixels)
{
    // Other renderers put glyphs at any sub-pixel phase. Trained at four
    // phases (the default), pages drawn a half and 53/64 of a pixel over
    // still read right; trained at one phase they do not.
    TempDir Dir;
    const std::string Text = "Sphinx of black quartz, judge my vow\n";
    std::string Glyphs = Text;
    std::erase(Glyphs, ' ');
    WriteFileText(Dir.File("page.txt"), Text);
    ASSERT_EQ(RunTool({"font", "DejaVu Sans Mono", "--size", "16", "-o", Dir.File("four")}).Status, 0);
    ASSERT_EQ(
        RunTool({"font", "DejaVu Sans Mono", "--size", "16", "--shifts", "1", "-o", Dir.File("one")}).Status,
        0);
    int OnePhaseRight = 0;
    for (const char* Shift : {"32", "53"}) {
        ASSERT_EQ(RunTool({"render", "DejaVu Sans Mono", "--size", "16", "--shift", Shift, "--text-file",
                           Dir.File("page.txt"), "-o", Dir.File("page.png")})
                      .Status,
                  0);
        // Glyphs only: the engine's space width moves with the phase too.
        const auto Four = RunTool({"read", "--no-spaces", "-l", Dir.File("four"), Dir.File("page.png")});
        EXPECT_EQ(Four.Out, Glyphs) << "shift " << Shift;
        OnePhaseRight +=
            RunTool({"read", "--no-spaces", "-l", Dir.File("one"), Dir.File("page.png")}).Out == Glyphs;
    }
    EXPECT_LT(OnePhaseRight, 2) << "the fixture no longer shows what the phases are for";
}

TEST(Font, SheetTrainedAndFontTrainedLibrariesAgree)
{
    // The same font and size trained twice: from a drawn sheet with its text
    // through jexocr train, and straight from the font.
    TempDir Dir;
    const std::string Sheet = "a b c d e f g h i j k l m n o p q r s t u v w x y z\n"
                              "A B C D E F G H I J K L M N O P Q R S T U V W X Y Z\n"
                              "0 1 2 3 4 5 6 7 8 9 . , : ; ! ? ( ) - + = /\n";
    const std::string Page = "Template matching reads printed text\nby comparing each glyph with a library\n"
                             "of trained patterns: 8 by 12 cells.\n";
    WriteFileText(Dir.File("sheet.txt"), Sheet);
    WriteFileText(Dir.File("page.txt"), Page);
    for (const auto& [Text, Image] : {std::pair{"sheet.txt", "sheet.png"}, std::pair{"page.txt", "page.png"}})
        ASSERT_EQ(RunTool({"render", "DejaVu Sans Mono", "--size", "20", "--text-file", Dir.File(Text), "-o",
                           Dir.File(Image)})
                      .Status,
                  0);
    const auto Train = RunTool({"train", Dir.File("sheet.png"), "--text-file", Dir.File("sheet.txt"),
                                "--glyph-size", "8x12", "-o", Dir.File("sheet.lib")});
    ASSERT_EQ(Train.Status, 0) << Train.Err;
    ASSERT_EQ(RunTool({"font", "DejaVu Sans Mono", "--size", "20", "-o", Dir.File("font.lib")}).Status, 0);
    for (const char* Library : {"sheet.lib", "font.lib"}) {
        const auto R = RunTool({"read", "-l", Dir.File(Library), Dir.File("page.png")});
        ASSERT_EQ(R.Status, 0) << R.Err;
        EXPECT_EQ(R.Out, Page) << Library;
    }
}

TEST(Font, ListsWhatIsNotOneGlyph)
{
    TempDir Dir;
    // At 32 pixels '"' is two strokes at every phase; the space has no ink; U+4E2D is
    // not in the font.
    const auto T = RunTool(
        {"font", "DejaVu Sans", "--size", "32", "--chars", "a\" \xE4\xB8\xAD", "-o", Dir.File("lib")});
    ASSERT_EQ(T.Status, 0) << T.Err;
    EXPECT_NE(T.Out.find("1 characters trained"), std::string::npos) << T.Out;
    EXPECT_NE(T.Out.find("skipped '\"': it comes out as 2 glyphs"), std::string::npos) << T.Out;
    EXPECT_NE(T.Out.find("skipped U+0020: a blank"), std::string::npos) << T.Out;
    EXPECT_NE(T.Out.find("skipped U+4E2D: the font has no glyph for it"), std::string::npos) << T.Out;
}

TEST(Font, StoresMinimumSizesThatLetTheSmallestGlyphsIn)
{
    // A hyphen at 14 pixels is thinner than the engine's default minimum of
    // 3 rows and a full stop narrower than 3 columns: the library lets them in.
    TempDir Dir;
    const auto T = RunTool({"font", "DejaVu Sans", "--size", "14", "--chars", "ab-.", "-o", Dir.File("lib")});
    ASSERT_EQ(T.Status, 0) << T.Err;
    const std::string Library = ReadFileText(Dir.File("lib"));
    ASSERT_GE(Library.size(), 36u);
    EXPECT_LT(HeaderWord(Library, 16), 3) << "GlyphMinHeight";
    EXPECT_LT(HeaderWord(Library, 18), 3) << "GlyphMinWidth";
    EXPECT_EQ(HeaderWord(Library, 11), 8) << "GlyphWidth";
    EXPECT_EQ(HeaderWord(Library, 9), 12) << "GlyphHeight";

    ASSERT_EQ(RunTool({"render", "DejaVu Sans", "--size", "14", "--text", "a-b.ba", "-o", Dir.File("p.png")})
                  .Status,
              0);
    const auto R = RunTool({"read", "-l", Dir.File("lib"), Dir.File("p.png")});
    ASSERT_EQ(R.Status, 0) << R.Err;
    EXPECT_EQ(R.Out, "a-b.ba\n");
}

TEST(Font, PairsTrainsTheLettersThatTouch)
{
    // Liberation Serif at 16 pixels, drawn with its own hints, joins "ti",
    // "ra", "rn" and more into one glyph that no cut parts; --pairs draws
    // every pair and trains those that come out whole.
    TempDir Dir;
    const std::string Chars = "firtaenmsuh", Text = "tiramisu finer than rain";
    const auto T = RunTool({"font", "Liberation Serif", "--size", "16", "--chars", Chars, "--pairs", "-o",
                            Dir.File("pairs")});
    ASSERT_EQ(T.Status, 0) << T.Err;
    EXPECT_NE(T.Out.find(" touching pairs, "), std::string::npos) << T.Out;
    const auto Info = RunTool({"library", "info", Dir.File("pairs")});
    EXPECT_NE(Info.Out.find("characters:       aefhimnrstu\n"), std::string::npos) << Info.Out;
    EXPECT_NE(Info.Out.find("touching pairs:   "), std::string::npos) << Info.Out;
    EXPECT_NE(Info.Out.find(" ti "), std::string::npos) << Info.Out;

    ASSERT_EQ(RunTool({"render", "Liberation Serif", "--size", "16", "--text", Text, "-o", Dir.File("p.png")})
                  .Status,
              0);
    EXPECT_EQ(RunTool({"read", "-l", Dir.File("pairs"), Dir.File("p.png")}).Out, Text + "\n");
    // Drawn with light hinting, as renderers draw it, the same page's letters
    // stand apart, so a library without pairs reads it too; the pairs cost it
    // nothing there.
}

TEST(Font, PairsAreDrawnInTheFirstWayOfDrawingOnly)
{
    // Unhinted, nearly every pair touches somewhere: the pairs of light
    // hinting alone are trained, whatever ways of drawing follow it.
    TempDir Dir;
    auto Pairs = [&](const std::string& Hinting) {
        const auto T = RunTool({"font", "Liberation Serif", "--size", "16", "--chars", "firtaenmsuh",
                                "--pairs", "--hinting", Hinting, "-o", Dir.File("l")});
        EXPECT_EQ(T.Status, 0) << T.Err;
        const auto Info = RunTool({"library", "info", Dir.File("l")}).Out;
        const auto At = Info.find("touching pairs:");
        return At == std::string::npos ? std::string() : Info.substr(At, Info.find('\n', At) - At);
    };
    const std::string Light = Pairs("light");
    EXPECT_FALSE(Light.empty());
    EXPECT_EQ(Pairs("light,none"), Light);
    EXPECT_NE(Pairs("none"), Light);
}

TEST(Font, SameShapeGoesToTheMoreFrequentCharacter)
{
    // In DejaVu Sans drawn with light hinting 'l' and 'I' are the same bar
    // (unhinted they differ); whichever order they are trained
    // in, across runs, the library keeps 'l'.
    TempDir Dir;
    ASSERT_EQ(RunTool({"font", "DejaVu Sans", "--size", "16", "--hinting", "light", "--chars", "I", "-o",
                       Dir.File("lib")})
                  .Status,
              0);
    const auto T = RunTool({"font", "DejaVu Sans", "--size", "16", "--hinting", "light", "--chars", "lI",
                            "--append", Dir.File("lib"), "-o", Dir.File("lib")});
    ASSERT_EQ(T.Status, 0) << T.Err;
    EXPECT_NE(T.Out.find("skipped 'I': same pattern as 'l'"), std::string::npos) << T.Out;
    const auto Info = RunTool({"library", "info", Dir.File("lib")});
    ASSERT_EQ(Info.Status, 0) << Info.Err;
    EXPECT_NE(Info.Out.find("characters:       l\n"), std::string::npos) << Info.Out;
}

TEST(Font, AppendKeepsBothFontsAndRefusesForeignFiles)
{
    TempDir Dir;
    ASSERT_EQ(
        RunTool({"font", "DejaVu Sans Mono", "--size", "20", "--chars", "abc", "-o", Dir.File("lib")}).Status,
        0);
    const size_t Before = ReadFileText(Dir.File("lib")).size();
    const auto A = RunTool({"font", "DejaVu Serif", "--size", "24", "--chars", "xyz", "--append",
                            Dir.File("lib"), "-o", Dir.File("lib")});
    ASSERT_EQ(A.Status, 0) << A.Err;
    EXPECT_GT(ReadFileText(Dir.File("lib")).size(), Before);
    const auto Info = RunTool({"library", "info", Dir.File("lib")});
    EXPECT_NE(Info.Out.find("characters:       abcxyz\n"), std::string::npos) << Info.Out;

    // A pattern size other than the appended library's is a usage error.
    const auto G = RunTool({"font", "DejaVu Serif", "--size", "24", "--glyph-size", "6x8", "--append",
                            Dir.File("lib"), "-o", Dir.File("other")});
    EXPECT_EQ(G.Status, 2) << G.Err;
    EXPECT_FALSE(std::filesystem::exists(Dir.File("other")));

    // A file that is not a library is reported, and the output keeps its bytes.
    WriteFileText(Dir.File("notes.txt"), "not a glyph library at all, just some words");
    WriteFileText(Dir.File("keep"), "precious");
    const auto F = RunTool({"font", "DejaVu Sans", "--size", "16", "--append", Dir.File("notes.txt"), "-o",
                            Dir.File("keep")});
    EXPECT_EQ(F.Status, 1);
    EXPECT_NE(F.Err.find("notes.txt: not a glyph library"), std::string::npos) << F.Err;
    EXPECT_EQ(ReadFileText(Dir.File("keep")), "precious");
}

TEST(Font, ErrorsWriteNothing)
{
    TempDir Dir;
    const std::string Out = Dir.File("out.lib");
    WriteFileText(Out, "old library bytes");
    struct Case {
        std::vector<std::string> Args;
        int Status;
        std::string Message;
    };
    const std::vector<Case> Cases = {
        {{"font", Dir.File("missing.ttf"), "--size", "16"}, 1, "missing.ttf: no such font file"},
        {{"font", "No Such Family Anywhere", "--size", "16"}, 1, "no installed font family"},
        {{"font", "DejaVu Sans", "--size", "3"}, 2, "--size"},
        {{"font", "DejaVu Sans", "--size", "16,x"}, 2, "--size"},
        {{"font", "DejaVu Sans", "--size", "300", "--scale", "2"}, 2, "over 512 pixels"},
        {{"font", "DejaVu Sans", "--size", "16", "--glyph-size", "2x9"}, 2, "--glyph-size"},
        {{"font", "DejaVu Sans", "--size", "16", "--group", "vowels"}, 2, "--group"},
        {{"font", "DejaVu Sans", "--size", "16", "--level-offsets", "1,,2"}, 2, "--level-offsets"},
        {{"font", "DejaVu Sans", "--size", "16", "--hinting", "native,slight"}, 2, "--hinting: no hinting"},
        {{"font", "DejaVu Sans", "--size", "16", "--gamma", "0"}, 2, "--gamma"},
        {{"font", "DejaVu Sans", "--size", "16", "--gamma", "1,nan"}, 2, "--gamma"},
        {{"font", "DejaVu Sans", "--size", "16", "--embolden", "65"}, 2, "--embolden"},
        {{"font", "DejaVu Sans", "--size", "16", "--vshifts", "9"}, 2, "--vshifts"},
        {{"font", "DejaVu Sans", "--size", "16", "--chars", "\xF0\x9F\x98\x80"}, 2, "one UTF-16 unit"},
        {{"font", "DejaVu Sans", "--size", "16", "--chars", "\xE4\xB8\xAD"}, 1, "no character came out"},
        {{"font", "DejaVu Sans", "--size", "16", "--chars", "\xFF"}, 1, "UTF-8"},
    };
    for (auto C : Cases) {
        C.Args.insert(C.Args.end(), {"-o", Out});
        const auto R = RunTool(C.Args);
        EXPECT_EQ(R.Status, C.Status) << testing::PrintToString(C.Args) << "\n" << R.Err;
        EXPECT_NE(R.Err.find(C.Message), std::string::npos) << testing::PrintToString(C.Args) << "\n"
                                                            << R.Err;
        EXPECT_EQ(ReadFileText(Out), "old library bytes") << testing::PrintToString(C.Args);
    }
}

TEST(Font, EveryWayOfDrawingAddsTheGlyphsItDrawsDifferently)
{
    // Each way of drawing adds what it draws differently and no copies: the
    // plain library's glyphs stay, and drawing the same way twice adds nothing.
    TempDir Dir;
    auto Glyphs = [&](const std::vector<std::string>& Extra) {
        std::vector<std::string> Args = {"font", "DejaVu Sans", "--size", "12", "--chars", "aegimst", "-o",
                                         Dir.File("l")};
        Args.insert(Args.end(), Extra.begin(), Extra.end());
        const auto R = RunTool(Args);
        EXPECT_EQ(R.Status, 0) << R.Err;
        const auto Info = RunTool({"library", "info", Dir.File("l")}).Out;
        const auto At = Info.find("glyphs:");
        return At == std::string::npos ? -1 : std::stoi(Info.substr(At + 7));
    };
    const int Plain = Glyphs({"--hinting", "light"});
    ASSERT_GT(Plain, 0);
    EXPECT_EQ(Glyphs({"--hinting", "light,light"}), Plain);
    // By default unhinted drawings too, as PDFs are rasterised.
    EXPECT_EQ(Glyphs({}), Glyphs({"--hinting", "light,none"}));
    for (const std::vector<std::string>& Extra : std::vector<std::vector<std::string>>{
             {"--hinting", "light,none"}, {"--hinting", "light,native"}, {"--hinting", "light,auto"},
             {"--gamma", "1,2"}, {"--embolden", "0,24"}, {"--vshifts", "2"}}) {
        std::vector<std::string> Args = Extra;
        if (Extra.front() != "--hinting")
            Args.insert(Args.end(), {"--hinting", "light"});
        EXPECT_GT(Glyphs(Args), Plain) << testing::PrintToString(Extra);
    }
}
