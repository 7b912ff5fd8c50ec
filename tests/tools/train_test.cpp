// jexocr train: pairing words with glyphs, skipped words, duplicates, the
// stored settings, and a failure that leaves an existing library untouched.
#include "Fixtures.h"

using namespace jex::tooltest;

namespace {

TEST(Train, TrainsWhatLinesUpAndListsTheRest)
{
    TempDir Dir;
    const std::string Sheet = Dir.File("sheet.png"), Library = Dir.File("lib.jxl");
    // The quote mark is two strokes: its word has one glyph too many. T and O
    // come twice, and the second ones are exact duplicates.
    WritePage(DrawBlocks({"LOT \"X", "EH TO"}), Sheet);
    const auto R = RunTool({"train", Sheet, "--text", "LOT \"X\nEH TO", "-o", Library});
    ASSERT_EQ(R.Status, 0) << R.Err;
    EXPECT_NE(R.Out.find("trained 3 words: 5 glyphs added, 2 duplicates refused"), std::string::npos) << R.Out;
    EXPECT_NE(R.Out.find("line 1, word 2 \"\"X\": 3 glyphs for 2 characters"), std::string::npos) << R.Out;

    const std::string Page = Dir.File("page.png");
    WritePage(DrawBlocks({"HOLE TOT"}), Page);
    const auto Back = RunTool({"read", "-l", Library, Page});
    EXPECT_EQ(Back.Status, 0) << Back.Err;
    EXPECT_EQ(Back.Out, "HOLE TOT\n");
}

TEST(Train, FlatGlyphsAreTrainedAndRead)
{
    // Unscaled block letters: the dash is a glyph one row high.
    TempDir Dir;
    const std::string Sheet = Dir.File("sheet.png"), Library = Dir.File("lib.jxl"), Page = Dir.File("page.png");
    WritePage(DrawBlocks({"L-T"}, 1), Sheet);
    const auto R = RunTool({"train", Sheet, "--text", "L-T", "-o", Library});
    ASSERT_EQ(R.Status, 0) << R.Err;
    EXPECT_NE(R.Out.find("3 glyphs added"), std::string::npos) << R.Out;
    WritePage(DrawBlocks({"T-L--T"}, 1), Page);
    const auto Back = RunTool({"read", "-l", Library, Page});
    EXPECT_EQ(Back.Out, "T-L--T\n") << Back.Err;
}

TEST(Train, OneColumnGlyphsAreTrainedAndATwoStrokeWordIsSkipped)
{
    TempDir Dir;
    const std::string Sheet = Dir.File("sheet.png"), Library = Dir.File("lib.jxl");
    // The bars are one pixel wide, as a full stop or an i is at small sizes.
    // The double quote's two strokes are two glyphs for one character: only
    // that word is skipped, and the words after it still pair in order.
    WritePage(DrawBlocks({"L | O T", "X \" T |"}, 2), Sheet);
    const auto R = RunTool({"train", Sheet, "--text", "L | O T\nX \" T |", "-o", Library});
    ASSERT_EQ(R.Status, 0) << R.Err;
    EXPECT_NE(R.Out.find("trained 7 words"), std::string::npos) << R.Out;
    EXPECT_NE(R.Out.find("line 2, word 2 \"\"\": 2 glyphs for 1 characters"), std::string::npos) << R.Out;
    const auto Info = RunTool({"library", "info", Library});
    EXPECT_NE(Info.Out.find("characters:       LOTX|\n"), std::string::npos) << Info.Out;
    EXPECT_NE(Info.Out.find("glyph min size:   1x"), std::string::npos) << Info.Out;

    // Read back with that library, the bars are read too.
    const std::string Page = Dir.File("page.png");
    WritePage(DrawBlocks({"T | L"}, 2), Page);
    EXPECT_EQ(RunTool({"read", "-l", Library, Page}).Out, "T | L\n");
}

TEST(Train, DuplicatesAreRefusedOrReplaced)
{
    TempDir Dir;
    const std::string Library = TrainBlockLibrary(Dir);
    const std::string Sheet = Dir.File("again.png");
    WritePage(DrawBlocks({"TOLL"}), Sheet);
    const auto Refused = RunTool({"train", Sheet, "--text", "TOLL", "--append", Library, "-o", Library});
    ASSERT_EQ(Refused.Status, 0) << Refused.Err;
    EXPECT_NE(Refused.Out.find("0 glyphs added, 4 duplicates refused, 0 replaced"), std::string::npos)
        << Refused.Out;
    EXPECT_NE(Refused.Out.find("with 6 glyphs"), std::string::npos) << Refused.Out;

    const auto Replaced =
        RunTool({"train", Sheet, "--text", "TOLL", "--append", Library, "-o", Library, "--replace"});
    ASSERT_EQ(Replaced.Status, 0) << Replaced.Err;
    EXPECT_NE(Replaced.Out.find("0 glyphs added, 0 duplicates refused, 4 replaced"), std::string::npos)
        << Replaced.Out;
    EXPECT_NE(Replaced.Out.find("with 6 glyphs"), std::string::npos) << Replaced.Out;
}

TEST(Train, SettingsGoIntoTheLibrary)
{
    TempDir Dir;
    const std::string Sheet = Dir.File("sheet.png"), Library = Dir.File("lib.jxl");
    WritePage(DrawBlocks({"LOT"}), Sheet, true);
    const auto R = RunTool({"train", Sheet, "--text", "LOT", "-o", Library, "--glyph-size", "5x7", "--match", "all",
                            "--white-on-black", "--group", "case3"});
    ASSERT_EQ(R.Status, 0) << R.Err;
    const auto Info = RunTool({"library", "info", Library});
    ASSERT_EQ(Info.Status, 0) << Info.Err;
    for (const std::string Line : {"pattern size:     5x7", "match method:     all", "glyph colour:     white on black",
                                   "groups:           case3 3", "characters:       LOT"})
        EXPECT_NE(Info.Out.find(Line), std::string::npos) << Line << "\n" << Info.Out;
    // The library's polarity applies when reading, without the option.
    const auto Back = RunTool({"read", "-l", Library, Sheet});
    EXPECT_EQ(Back.Out, "LOT\n") << Back.Err;

    // Patterns of another size or method do not join a library.
    const auto Size = RunTool({"train", Sheet, "--text", "LOT", "--append", Library, "-o", Library,
                               "--glyph-size", "6x8"});
    EXPECT_EQ(Size.Status, 2);
    const auto Match = RunTool({"train", Sheet, "--text", "LOT", "--append", Library, "-o", Library,
                                "--match", "feature"});
    EXPECT_EQ(Match.Status, 2);
}

TEST(Train, FailureWritesNothingAndKeepsTheOldLibrary)
{
    TempDir Dir;
    const std::string Library = TrainBlockLibrary(Dir);
    const std::string Before = ReadFileText(Library);
    const std::string Sheet = Dir.File("two.png");
    WritePage(DrawBlocks({"LOT", "TOX"}), Sheet);
    WriteFileText(Dir.File("text.txt"), "LOT\n\nTOX\n");
    struct Case {
        std::vector<std::string> Args;
        std::string Message;
    };
    const std::vector<Case> Cases = {
        {{"--text", "LOT"}, "2 text lines in the image but 1 in the text"},
        {{"--text", "LLLL\nXX"}, "no word of the text lines up"},
        {{"--text", " \n "}, "no characters to train"},
        {{"--text-file", Dir.File("missing.txt")}, "missing.txt"},
    };
    for (const auto& C : Cases) {
        std::vector<std::string> Args{"train", Sheet, "-o", Library};
        Args.insert(Args.end(), C.Args.begin(), C.Args.end());
        const auto R = RunTool(Args);
        EXPECT_EQ(R.Status, 1) << testing::PrintToString(C.Args);
        EXPECT_NE(R.Err.find(C.Message), std::string::npos) << R.Err;
        EXPECT_EQ(ReadFileText(Library), Before);
    }
    // Blank lines in a text file do not count as lines.
    const auto Ok = RunTool({"train", Sheet, "--text-file", Dir.File("text.txt"), "-o", Dir.File("new.jxl")});
    EXPECT_EQ(Ok.Status, 0) << Ok.Err;
    // A library that cannot be written is reported, and leaves no temporary file.
    const auto NoDir = RunTool({"train", Sheet, "--text", "LOT\nTOX", "-o", Dir.File("no/such/dir.jxl")});
    EXPECT_EQ(NoDir.Status, 1);
    EXPECT_NE(NoDir.Err.find("no/such/dir.jxl"), std::string::npos) << NoDir.Err;
    size_t Files = 0;
    for ([[maybe_unused]] const auto& E : std::filesystem::directory_iterator(Dir.Path()))
        ++Files;
    EXPECT_EQ(Files, 5u); // sheet.png, blocks.jxl, two.png, text.txt, new.jxl
}

TEST(Train, UsageErrorsExitTwo)
{
    TempDir Dir;
    const std::string Sheet = Dir.File("sheet.png");
    WritePage(DrawBlocks({"LOT"}), Sheet);
    const std::vector<std::vector<std::string>> Cases = {
        {"train", Sheet, "-o", Dir.File("a.jxl")},
        {"train", Sheet, "--text", "LOT"},
        {"train", Sheet, "--text", "LOT", "--text-file", "t.txt", "-o", Dir.File("a.jxl")},
        {"train", Sheet, "--text", "LOT", "-o", Dir.File("a.jxl"), "--glyph-size", "2x8"},
        {"train", Sheet, "--text", "LOT", "-o", Dir.File("a.jxl"), "--glyph-size", "6by8"},
        {"train", Sheet, "--text", "LOT", "-o", Dir.File("a.jxl"), "--match", "some"},
        {"train", Sheet, "--text", "LOT", "-o", Dir.File("a.jxl"), "--group", "greek"},
    };
    for (const auto& Args : Cases) {
        const auto R = RunTool(Args);
        EXPECT_EQ(R.Status, 2) << testing::PrintToString(Args) << R.Err;
    }
    EXPECT_FALSE(std::filesystem::exists(Dir.File("a.jxl")));
}

} // namespace
