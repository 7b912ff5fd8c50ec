// The built-in library: jexocr reads the example pages and fresh pages in the
// DejaVu fonts it was trained from with no library file at all.
#include "ToolRunner.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace jex::tooltest;

namespace {
const std::string Examples = std::string(JEX_SOURCE_DIR) + "/examples/";
}

TEST(Builtin, ReadsTheExamples)
{
    struct Case {
        std::string Image, Text;
        std::vector<std::string> Options;
    };
    const std::vector<Case> Cases = {
        {"hello.png", "hello.txt", {}},
        {"paragraph.png", "paragraph.txt", {}},
        {"receipt.png", "receipt.txt", {}},
        {"receipt-inverse.png", "receipt.txt", {"--white-on-black"}},
    };
    for (const Case& C : Cases) {
        std::vector<std::string> Args{"read"};
        Args.insert(Args.end(), C.Options.begin(), C.Options.end());
        Args.push_back(Examples + C.Image);
        const auto R = RunTool(Args);
        ASSERT_EQ(R.Status, 0) << C.Image << "\n" << R.Err;
        EXPECT_EQ(R.Out, ReadFileText(Examples + C.Text)) << C.Image;
    }
}

TEST(Builtin, ReadsFreshPagesInItsFonts)
{
    struct Case {
        std::string Font, Size, Text;
        std::vector<std::string> Options;
    };
    const std::vector<Case> Cases = {
        {"DejaVu Sans Mono", "16", "grep -n TODO src/*.cpp\nmake -j4 && ./run-tests\n", {"--no-spaces"}},
        {"DejaVu Sans Mono", "28", "Invoice 2026/0412: 3 x 19.99 = 59.97\n", {"--no-spaces"}},
        {"DejaVu Sans", "16", "Hello, World!\n", {}},
        {"DejaVu Sans", "32", "Quiz: Brown Jackdaws (1987)\n", {"--no-spaces"}},
        // Small print, read enlarged as the library was also trained; with
        // light hinting a dotted i and an l are one bar at this size, so the
        // text holds no l.
        {"DejaVu Sans", "12", "Fine print: 12 px, at twice the size.\n", {"--scale", "2"}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Font + " " + C.Size);
        TempDir Dir;
        WriteFileText(Dir.File("page.txt"), C.Text);
        ASSERT_EQ(RunTool({"render", C.Font, "--size", C.Size, "--text-file", Dir.File("page.txt"), "-o",
                           Dir.File("page.png")})
                      .Status,
                  0);
        std::vector<std::string> Args{"read"};
        Args.insert(Args.end(), C.Options.begin(), C.Options.end());
        Args.push_back(Dir.File("page.png"));
        const auto R = RunTool(Args);
        ASSERT_EQ(R.Status, 0) << R.Err;
        std::string Expected = C.Text;
        if (std::find(C.Options.begin(), C.Options.end(), "--no-spaces") != C.Options.end())
            std::erase(Expected, ' ');
        EXPECT_EQ(R.Out, Expected);
    }
}

TEST(Builtin, OnlyTheToolCarriesIt)
{
    TempDir Dir;
    const auto R = RunProgram(JexOcrBootstrap, {"read", Examples + "hello.png"});
    EXPECT_EQ(R.Status, 1);
    EXPECT_NE(R.Err.find("built-in library"), std::string::npos) << R.Err;
}
