// jexocr read: a page drawn in code and read back, the output formats, the
// whitelist, the region, polarity, scaling and several images in order.
#include "Fixtures.h"

#include <regex>

using namespace jex::tooltest;

namespace {

// Draws pages of block letters, runs the tool on them as a separate program and compares its exit
// status, standard output and standard error with fixed expectations. The base suite supplies
// Library, passed with -l, and Dir, where Page stores an image and returns the path that goes into
// the arguments. The letters lie on a fixed grid of cells, so boxes can be worked out by hand and
// written into the tests as numbers. A change to the drawing grid, to the trained library or to
// the confidence formula therefore means new numbers here.
class Read : public TrainedLibrarySuite {
protected:
    // Being static, it reaches only static state, so Dir is shared by the tests of the suite. Give
    // each page a name of its own, since a repeated name means the same file.
    static std::string Page(const std::string& Name, const std::vector<std::string>& Lines, bool WhiteOnBlack = false)
    {
        const std::string Path = Dir->File(Name);
        WritePage(DrawBlocks(Lines), Path, WhiteOnBlack);
        return Path;
    }
};

TEST_F(Read, OptionsShapeTheText)
{
    const std::string Two = Page("two.png", {"HELLO TOX", "LOT"});
    // The same text with its polarity turned, so one expected string serves both images.
    const std::string Inverse = Page("inverse.png", {"HELLO TOX", "LOT"}, true);
    // The second line's rows: margin 4 cells, line step 10, scale 3.
    const std::string SecondLine = "0,40,1000,70";
    struct Case {
        std::vector<std::string> Args;
        std::string Text;
    };
    // The region is left, top, right, bottom. The second line's letters start at row (4 + 10) * 3
    // = 42 and end at 42 + 21 = 63, inside 40 to 70, while the first line ends at row 33 and falls
    // outside.
    const std::vector<Case> Cases = {
        {{Two}, "HELLO TOX\nLOT\n"},
        {{"--no-spaces", Two}, "HELLOTOX\nLOT\n"},
        {{"--region", SecondLine, Two}, "LOT\n"},
        {{"--scale", "2", Two}, "HELLO TOX\nLOT\n"},
        {{"--threshold", "none", Two}, "HELLO TOX\nLOT\n"},
        {{"--threshold", "128", Two}, "HELLO TOX\nLOT\n"},
        {{"--no-cut", Two}, "HELLO TOX\nLOT\n"},
        {{"--white-on-black", Inverse}, "HELLO TOX\nLOT\n"},
    };
    for (const auto& C : Cases) {
        std::vector<std::string> Args{"read", "-l", Library};
        Args.insert(Args.end(), C.Args.begin(), C.Args.end());
        const auto R = RunTool(Args);
        EXPECT_EQ(R.Status, 0) << testing::PrintToString(C.Args) << R.Err;
        EXPECT_EQ(R.Out, C.Text) << testing::PrintToString(C.Args);
    }
    // Light text on a dark ground is found without the option too; a fixed
    // level reads the image as given, the ground as one big glyph.
    EXPECT_EQ(RunTool({"read", "-l", Library, Inverse}).Out, "HELLO TOX\nLOT\n");
    // Only a difference is asked for, so the test does not depend on what the misread page happens
    // to give.
    EXPECT_NE(RunTool({"read", "-l", Library, "--threshold", "128", Inverse}).Out, "HELLO TOX\nLOT\n");
}

TEST_F(Read, CharsIsAWhitelist)
{
    const std::string Path = Page("chars.png", {"HELLO TOX"});
    const auto R = RunTool({"read", "-l", Library, "--chars", "LOT", Path});
    ASSERT_EQ(R.Status, 0) << R.Err;
    // Only whitelisted characters come out; the L, O and T glyphs still read right.
    EXPECT_EQ(R.Out.find_first_not_of("LOT \n"), std::string::npos) << R.Out;
    // H and E have no glyph of their own left and may come out as another letter or not at all, so
    // the whole line is not compared. The run LLO from HELLO has to survive.
    EXPECT_NE(R.Out.find("LLO"), std::string::npos) << R.Out;

    // The whitelist is well formed but leaves nothing to match with, which is a failure of the run
    // (1) and not of usage (2).
    const auto None = RunTool({"read", "-l", Library, "--chars", "abc", Path});
    EXPECT_EQ(None.Status, 1);
    EXPECT_NE(None.Err.find("no glyph of the characters"), std::string::npos) << None.Err;
}

TEST_F(Read, TsvFollowsTesseract)
{
    const std::string Path = Page("tsv.png", {"HELLO TOX", "LOT"});
    const auto R = RunTool({"read", "-l", Library, "-f", "tsv", Path});
    ASSERT_EQ(R.Status, 0) << R.Err;
    std::vector<std::vector<std::string>> Rows;
    std::istringstream In(R.Out);
    for (std::string Line; std::getline(In, Line);) {
        std::vector<std::string> Fields;
        size_t Start = 0;
        // Splits by hand to keep empty fields. A row that ends in a tab has an empty text column,
        // and reading fields with getline would drop it and give 11 instead of 12.
        for (size_t Tab; (Tab = Line.find('\t', Start)) != std::string::npos; Start = Tab + 1)
            Fields.push_back(Line.substr(Start, Tab - Start));
        Fields.push_back(Line.substr(Start));
        ASSERT_EQ(Fields.size(), 12u) << Line;
        Rows.push_back(Fields);
    }
    // Must stop the test on a mismatch, because the checks below index up to Rows[8].
    ASSERT_EQ(Rows.size(), 1u + 3 + 2 + 3); // header, page/block/paragraph, 2 lines, 3 words
    EXPECT_EQ(R.Out.substr(0, R.Out.find('\n')),
              "level\tpage_num\tblock_num\tpar_num\tline_num\tword_num\tleft\ttop\twidth\theight\tconf\ttext");
    const auto B = DrawBlocks({"HELLO TOX", "LOT"});
    // The page row covers the whole image, has zeros for the levels below it, and has -1 and an
    // empty text since it is not a word.
    EXPECT_EQ(Rows[1], (std::vector<std::string>{"1", "1", "0", "0", "0", "0", "0", "0", std::to_string(B.W),
                                                 std::to_string(B.H), "-1", ""}));
    const std::vector<std::string> Levels = {"2", "3", "4", "5", "5", "4", "5"};
    const std::vector<std::string> Words = {"", "", "", "HELLO", "TOX", "", "LOT"};
    // Rows[0] is the header and Rows[1] the page, hence the offset of 2. Word rows (level 5) must
    // have a confidence and the others must have -1, which the last check tests in both
    // directions.
    for (size_t I = 0; I < Levels.size(); ++I) {
        const auto& F = Rows[I + 2];
        EXPECT_EQ(F[0], Levels[I]) << I;
        EXPECT_EQ(F[11], Words[I]) << I;
        EXPECT_EQ(F[10] == "-1", Levels[I] != "5") << I;
    }
    // The first word's box: letters start at cell 4, five letters of 6 cells
    // less the last gap, seven cells high, all times 3.
    EXPECT_EQ((std::vector<std::string>(Rows[5].begin() + 6, Rows[5].begin() + 10)),
              (std::vector<std::string>{"12", "12", std::to_string(29 * 3), "21"}));
    // Identical glyphs match with error 0: the word is highly but not fully
    // confident, as even exact matches are now and then misread words.
    EXPECT_EQ(Rows[5][10], "97.874128");
}

TEST_F(Read, JsonHasLinesWordsAndGlyphs)
{
    const std::string Path = Page("json.png", {"LOT", "HE"});
    const auto R = RunTool({"read", "-l", Library, "-f", "json", Path});
    ASSERT_EQ(R.Status, 0) << R.Err;
    const auto B = DrawBlocks({"LOT", "HE"});
    // The whole document is compared, so key order, the lack of spaces and the final newline count
    // too. A letter is 5 cells wide with a gap of 1, so lefts go 12, 30, 48 in steps of 6 * 3 =
    // 18, LOT is (3 * 6 - 1) * 3 = 51 wide and HE is 33.
    const std::string Expected =
        "{\"file\":\"" + Path + "\",\"page\":1,\"width\":" + std::to_string(B.W) +
        ",\"height\":" + std::to_string(B.H) +
        // Otsu's level on a black and white page: everything below 1 is ink.
        ",\"threshold\":1,\"lines\":["
        "{\"rect\":{\"left\":12,\"top\":12,\"width\":51,\"height\":21},\"text\":\"LOT\",\"words\":["
        "{\"rect\":{\"left\":12,\"top\":12,\"width\":51,\"height\":21},\"text\":\"LOT\",\"conf\":97.87}],"
        "\"glyphs\":["
        "{\"rect\":{\"left\":12,\"top\":12,\"width\":15,\"height\":21},\"char\":\"L\",\"error\":0},"
        "{\"rect\":{\"left\":30,\"top\":12,\"width\":15,\"height\":21},\"char\":\"O\",\"error\":0},"
        "{\"rect\":{\"left\":48,\"top\":12,\"width\":15,\"height\":21},\"char\":\"T\",\"error\":0}]},"
        "{\"rect\":{\"left\":12,\"top\":42,\"width\":33,\"height\":21},\"text\":\"HE\",\"words\":["
        "{\"rect\":{\"left\":12,\"top\":42,\"width\":33,\"height\":21},\"text\":\"HE\",\"conf\":97.87}],"
        "\"glyphs\":["
        "{\"rect\":{\"left\":12,\"top\":42,\"width\":15,\"height\":21},\"char\":\"H\",\"error\":0},"
        "{\"rect\":{\"left\":30,\"top\":42,\"width\":15,\"height\":21},\"char\":\"E\",\"error\":0}]}]}\n";
    EXPECT_EQ(R.Out, Expected);
}

TEST_F(Read, JsonGivesTheLevelThePageWasBinarisedAt)
{
    const std::string Path = Page("level.png", {"LOT"});
    // The comma after each number is part of the match, so a level of 1 is not mistaken for 128.
    // Without a threshold there is no level to give, and the field is null instead of being left
    // out.
    const std::vector<std::pair<std::vector<std::string>, std::string>> Cases = {
        {{}, "\"threshold\":1,"},
        {{"--threshold", "auto"}, "\"threshold\":1,"},
        {{"--threshold", "200"}, "\"threshold\":200,"},
        {{"--threshold", "none"}, "\"threshold\":null,"},
    };
    for (const auto& [Extra, Field] : Cases) {
        std::vector<std::string> Args{"read", "-l", Library, "-f", "json"};
        Args.insert(Args.end(), Extra.begin(), Extra.end());
        Args.push_back(Path);
        const auto R = RunTool(Args);
        ASSERT_EQ(R.Status, 0) << R.Err;
        EXPECT_NE(R.Out.find(Field), std::string::npos) << testing::PrintToString(Extra) << R.Out;
        // The page has only black and white, so a level of 1 and one of 200 separate the same
        // pixels and the text stays the same.
        EXPECT_NE(R.Out.find("\"text\":\"LOT\""), std::string::npos) << testing::PrintToString(Extra);
    }
}

TEST_F(Read, SeveralImagesComeOutInInputOrder)
{
    // The texts all differ, with HE beside EH and OX beside XO, so pages put out in the wrong
    // order change the result.
    const std::vector<std::string> Texts = {"LOT", "TOX", "HE", "EH", "OX", "XO", "HELL", "TO"};
    std::vector<std::string> Args = {"read", "-l", Library, "-j", "4"};
    std::string List, Expected;
    for (size_t I = 0; I < Texts.size(); ++I) {
        const std::string Path = Page("many" + std::to_string(I) + ".png", {Texts[I]});
        Args.push_back(Path);
        List += Path + "\n";
        // The form feed stands between pages, not after each: two pages give "LOT\n\fTOX\n", with
        // none at the start or the end.
        Expected += (I ? "\f" : "") + Texts[I] + "\n";
    }
    const auto R = RunTool(Args);
    EXPECT_EQ(R.Status, 0) << R.Err;
    EXPECT_EQ(R.Out, Expected);
    // Not a terminal: no progress bar.
    EXPECT_EQ(R.Err, "");

    // The same through a list file, and into a file of its own.
    WriteFileText(Dir->File("list.txt"), List);
    const std::string Out = Dir->File("out.txt");
    const auto L = RunTool({"read", "-l", Library, "-j", "3", "@" + Dir->File("list.txt"), "-o", Out});
    EXPECT_EQ(L.Status, 0) << L.Err;
    // With -o the text goes to the file alone.
    EXPECT_EQ(L.Out, "");
    EXPECT_EQ(ReadFileText(Out), Expected);
}

TEST_F(Read, LibraryProblemsAreReported)
{
    const std::string Path = Page("lib.png", {"LOT"});
    const std::string Bytes = ReadFileText(Library);
    // Cutting the end leaves the signature whole, so the loader gets past it and has to notice the
    // missing bytes later.
    WriteFileText(Dir->File("short.jxl"), Bytes.substr(0, Bytes.size() - 10));
    std::string Padded = Bytes + "xx";
    WriteFileText(Dir->File("padded.jxl"), Padded);
    std::string Old = Bytes;
    // The version follows the six letters of the signature, low byte first: 99 and 0 give 99 + 0 *
    // 256.
    Old[6] = 99; // version 99
    Old[7] = 0;
    WriteFileText(Dir->File("old.jxl"), Old);
    struct Case {
        // Hides the suite's Library inside the struct; C.Library is the file under test in each
        // case.
        std::string Library;
        std::string Message;
    };
    const std::vector<Case> Cases = {
        {Path, "not a glyph library (no \"jexOCR\" signature)"},
        {Dir->File("short.jxl"), "not a glyph library (truncated"},
        {Dir->File("padded.jxl"), "not a glyph library (2 bytes after the last glyph)"},
        {Dir->File("old.jxl"), "not a glyph library (version 99"},
        {Dir->File("none.jxl"), "No such file"},
    };
    // Filled beforehand to show that a library that fails to load leaves the output file as it
    // was.
    const std::string Out = Dir->File("kept.txt");
    WriteFileText(Out, "earlier output\n");
    for (const auto& C : Cases) {
        const auto R = RunTool({"read", "-l", C.Library, Path, "-o", Out});
        EXPECT_EQ(R.Status, 1) << C.Library;
        EXPECT_EQ(R.Out, "");
        EXPECT_EQ(ReadFileText(Out), "earlier output\n");
        // With position 0, rfind can match only at the start, so this tests that the message
        // begins with the program's name and the library's path.
        EXPECT_EQ(R.Err.rfind("jexocr: " + C.Library + ": ", 0), 0u) << R.Err;
        EXPECT_NE(R.Err.find(C.Message), std::string::npos) << R.Err;
    }
    // A tool built without a library says so when none is given.
    const auto B = RunProgram(JexOcrBootstrap, {"read", Path});
    // No -l is given here, and the lack of a library counts as a failed run, not as a usage error.
    EXPECT_EQ(B.Status, 1);
    EXPECT_NE(B.Err.find("without a built-in library"), std::string::npos) << B.Err;
}

TEST_F(Read, UsageErrorsExitTwo)
{
    // The image exists and is readable, so a status of 2 can only come from the arguments.
    const std::string Path = Page("usage.png", {"LOT"});
    // The second region has its right edge, 5, left of its left edge, 10. The word for an
    // automatic level is auto, so otsu is refused like an unknown one.
    const std::vector<std::vector<std::string>> Cases = {
        {"read"},
        {"read", "-f", "xml", Path},
        {"read", "--region", "1,2,3", Path},
        {"read", "--region", "10,10,5,20", Path},
        {"read", "--threshold", "300", Path},
        {"read", "--threshold", "otsu", Path},
        {"read", "--scale", "0", Path},
        {"read", "-j", "0", Path},
        {"read", "-", "-"},
    };
    for (const auto& Args : Cases) {
        const auto R = RunTool(Args);
        EXPECT_EQ(R.Status, 2) << testing::PrintToString(Args) << R.Err;
        EXPECT_EQ(R.Out, "") << testing::PrintToString(Args);
    }
}

} // namespace
