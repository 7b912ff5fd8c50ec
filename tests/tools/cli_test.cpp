// The command line itself: -v and --version, --help for every command, and
// usage errors that name what was wrong.
#include "ToolRunner.h"

using namespace jex::tooltest;

TEST(Cli, VersionAndHelpExitZero)
{
    for (const char* Flag : {"-v", "--version"}) {
        const auto Version = RunTool({Flag});
        EXPECT_EQ(Version.Status, 0) << Flag;
        EXPECT_EQ(Version.Out, std::string("jexocr ") + JEXOCR_VERSION_TEXT + "\n") << Flag;
    }
    const auto Help = RunTool({"--help"});
    EXPECT_EQ(Help.Status, 0);
    EXPECT_NE(Help.Out.find("Usage"), std::string::npos);
}

// Each wrong command line exits 2 with a message that quotes the word that
// was wrong, and prints nothing on standard output.
TEST(Cli, UsageErrorsNameWhatWasWrong)
{
    struct Case {
        std::vector<std::string> Args;
        std::string Message;
    };
    const std::vector<Case> Cases = {
        {{}, "jexocr: give a command: about, annotate, font, library, read, render, train\n"},
        {{"bogus"}, "jexocr: unknown command \"bogus\"; the commands are about, annotate,"},
        {{"raed", "page.png"}, "unknown command \"raed\" (did you mean read?)"},
        {{"-x"}, "jexocr: unknown option \"-x\"; before a command jexocr takes only --help and --version"},
        {{"--verison"}, "unknown option \"--verison\" (did you mean --version?)"},
        {{"read", "--frmat", "tsv", "page.png"}, "jexocr: read: unknown option \"--frmat\" (did you mean --format?)"},
        {{"read", "--bogus=3", "page.png"}, "jexocr: read: unknown option \"--bogus\"\n"},
        // An unknown option is named before what it leaves missing.
        {{"read", "--bogus"}, "jexocr: read: unknown option \"--bogus\""},
        {{"library", "info", "a.jxl", "b.jxl"}, "jexocr: library info: unexpected argument \"b.jxl\""},
        {{"library", "bogus"}, "jexocr: library: unknown command \"bogus\"; the commands are info, list, show"},
        {{"library"}, "jexocr: library: give a command: info, list, show"},
        {{"about", "extra"}, "jexocr: about: unexpected argument \"extra\""},
        {{"read", "-f", "xml", "page.png"}, "read: --format: xml not in"},
    };
    for (const auto& C : Cases) {
        const auto R = RunTool(C.Args);
        EXPECT_EQ(R.Status, 2) << testing::PrintToString(C.Args) << "\n" << R.Err;
        EXPECT_NE(R.Err.find(C.Message), std::string::npos) << testing::PrintToString(C.Args) << "\n" << R.Err;
        EXPECT_NE(R.Err.find("--help"), std::string::npos) << R.Err;
        EXPECT_TRUE(R.Out.empty()) << R.Out;
    }
}

// An empty value would mean something else than was written (-l '' the
// built-in library, --chars '' every character), and two options that
// contradict each other leave no way to honour both: usage errors, exit 2,
// before any file is read.
TEST(Cli, EmptyAndConflictingOptionsAreUsageErrors)
{
    struct Case {
        std::vector<std::string> Args;
        std::string Message;
    };
    const std::vector<Case> Cases = {
        {{"read", "-l", "", "page.png"}, "--library: takes a value that is not empty; leave -l out"},
        {{"read", "--chars", "", "page.png"}, "--chars: takes a value that is not empty"},
        {{"read", "-o", "", "page.png"}, "--output: takes a value that is not empty"},
        {{"read", ""}, "read: an empty image name"},
        {{"read", "--spaces", "engine", "--no-spaces", "page.png"}, "--no-spaces: contradicts --spaces engine"},
        {{"read", "--no-spaces", "--spaces", "auto", "page.png"}, "--no-spaces: contradicts --spaces auto"},
        {{"read", "-o", "a.txt", "-o", "b.txt", "page.png"}, "--output"},
        {{"annotate", "page.png", "-o", ""}, "--output: takes a value that is not empty"},
        {{"annotate", "", "-o", "seen.png"}, "image: takes a value that is not empty"},
        {{"train", "page.png", "--text", "", "-o", "x.jxl"}, "--text: takes a value that is not empty"},
        {{"train", "page.png", "--text-file", "", "-o", "x.jxl"}, "--text-file: takes a value that is not empty"},
        {{"train", "page.png", "--text", "A", "--append", "", "-o", "x.jxl"}, "--append: takes a value"},
        {{"font", "DejaVu Sans", "--size", "12", "--chars", "", "-o", "x.jxl"}, "--chars: takes a value"},
        {{"font", "DejaVu Sans", "--size", "12", "--level-offsets", "", "-o", "x.jxl"}, "--level-offsets: takes"},
        {{"font", "", "--size", "12", "-o", "x.jxl"}, "FONTFILE: takes a value that is not empty"},
        {{"render", "DejaVu Sans", "--size", "12", "--text-file", "", "-o", "x.png"}, "--text-file: takes a value"},
        {{"library", "info", ""}, "library: takes a value that is not empty; leave it out for the built-in"},
        {{"library", "show", "-o", ""}, "--output: takes a value that is not empty"},
    };
    for (const auto& C : Cases) {
        const auto R = RunTool(C.Args);
        EXPECT_EQ(R.Status, 2) << testing::PrintToString(C.Args) << "\n" << R.Err;
        EXPECT_NE(R.Err.find(C.Message), std::string::npos) << testing::PrintToString(C.Args) << "\n" << R.Err;
        EXPECT_TRUE(R.Out.empty()) << R.Out;
    }
    // The same meaning twice is no conflict.
    TempDir Dir;
    const auto Same = RunTool({"read", "--no-spaces", "--spaces", "none", Dir.File("missing.png")});
    EXPECT_EQ(Same.Status, 1) << Same.Err;
}

// Only the named command's options are built before parsing; the top-level
// help must still list every command, and a command's help its own usage.
TEST(Cli, HelpListsEveryCommandAndACommandItsOwn)
{
    const auto Help = RunTool({"--help"});
    for (const char* Command : {"about", "annotate", "font", "library", "read", "render", "train"})
        EXPECT_NE(Help.Out.find(std::string("\n  ") + Command + " "), std::string::npos) << Command << "\n" << Help.Out;

    for (const std::vector<std::string>& Args : {std::vector<std::string>{"read", "--help"}, {"--help", "read"}}) {
        const auto R = RunTool(Args);
        EXPECT_EQ(R.Status, 0) << testing::PrintToString(Args);
        EXPECT_NE(R.Out.find("Usage: jexocr read [OPTIONS]"), std::string::npos) << R.Out;
    }
}
