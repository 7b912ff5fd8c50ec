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
