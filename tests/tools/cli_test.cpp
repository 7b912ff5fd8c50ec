// The command line itself: --version, --help for every command, usage errors.
#include "ToolRunner.h"

using namespace jex::tooltest;

TEST(Cli, VersionAndHelpExitZero)
{
    const auto Version = RunTool({"--version"});
    EXPECT_EQ(Version.Status, 0);
    EXPECT_NE(Version.Out.find("jexocr"), std::string::npos);

    const auto Help = RunTool({"--help"});
    EXPECT_EQ(Help.Status, 0);
    EXPECT_NE(Help.Out.find("Usage"), std::string::npos);
}

TEST(Cli, UsageErrorsExitTwo)
{
    const std::vector<std::vector<std::string>> Cases = {
        {},                       // no command
        {"no-such-command"},      // unknown command
        {"--no-such-option"},     // unknown option
    };
    for (const auto& Args : Cases) {
        const auto R = RunTool(Args);
        EXPECT_EQ(R.Status, 2) << testing::PrintToString(Args) << "\n" << R.Err;
        EXPECT_TRUE(R.Out.empty()) << R.Out;
    }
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
