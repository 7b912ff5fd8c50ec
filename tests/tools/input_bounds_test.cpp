// Every input has a bound: an endless device or pipe, in every place the
// tool reads one, ends the run with a message that says how to raise the
// bound, within seconds and without growing.
#include "ChildProcess.h"
#include "Fixtures.h"

#include <atomic>
#include <csignal>

using namespace jex::tooltest;

namespace {

class InputBounds : public TrainedLibrarySuite {
protected:
    void SetUp() override
    {
        Page = Work.File("page.png");
        WritePage(DrawBlocks({"LOT"}), Page);
    }
    TempDir Work;
    std::string Page;
};

const std::string Raise = "more than the 1 MiB read from one input; raise the bound with --max-input SIZE";

// /dev/zero never ends; each command that reads a file stops at the bound.
TEST_F(InputBounds, AnEndlessDeviceStopsAtTheBoundWhereverItIsRead)
{
    const std::string Zero = "/dev/zero", Out = Work.File("out");
    const std::vector<std::vector<std::string>> Cases = {
        {"read", "-l", Library, Zero},
        {"read", "-l", Zero, Page},
        {"read", "-l", Library, "@" + Zero},
        {"annotate", "-l", Library, Zero, "-o", Out + ".png"},
        {"annotate", "-l", Zero, Page, "-o", Out + ".png"},
        {"train", Zero, "--text", "LOT", "-o", Out + ".jxl"},
        {"train", Page, "--text-file", Zero, "-o", Out + ".jxl"},
        {"train", Page, "--text", "LOT", "--append", Zero, "-o", Out + ".jxl"},
        {"font", "DejaVu Sans", "--size", "12", "--chars", "a", "--append", Zero, "-o", Out + ".jxl"},
        {"render", "DejaVu Sans", "--size", "12", "--text-file", Zero, "-o", Out + ".png"},
        {"library", "info", Zero},
        {"library", "show", Zero, "-o", Out + ".png"},
    };
    for (auto Args : Cases) {
        Args.insert(Args.end(), {"--max-input", "1M"});
        ChildSetup S;
        S.Args = Args;
        S.Seconds = 20;
        const auto R = RunToolChild(S);
        EXPECT_FALSE(R.TimedOut) << testing::PrintToString(Args);
        EXPECT_EQ(R.Status, 1) << testing::PrintToString(Args) << R.Err;
        EXPECT_NE(R.Err.find("/dev/zero: " + Raise), std::string::npos) << testing::PrintToString(Args) << R.Err;
        // Only the bound was read, not the machine's memory.
        EXPECT_LT(R.PeakKiB, 200 * 1024) << testing::PrintToString(Args);
        EXPECT_FALSE(std::filesystem::exists(Out + ".png") || std::filesystem::exists(Out + ".jxl"));
    }
    // Without --max-input the bound is 256 MiB.
    ChildSetup S;
    S.Args = {"read", "-l", Library, Zero};
    S.Seconds = 30;
    const auto R = RunToolChild(S);
    EXPECT_EQ(R.Status, 1) << R.Err;
    EXPECT_NE(R.Err.find("/dev/zero: more than the 256 MiB read from one input"), std::string::npos) << R.Err;
}

// Standard input from a pipe that never ends, as `yes | jexocr read -`.
TEST_F(InputBounds, AnEndlessPipeOnStandardInputStops)
{
    std::signal(SIGPIPE, SIG_IGN);
    int Pipe[2];
    ASSERT_EQ(::pipe(Pipe), 0);
    std::atomic<uint64_t> Written{0};
    std::thread Writer([&] {
        const std::vector<char> Zeros(65536, 0);
        for (ssize_t N; (N = ::write(Pipe[1], Zeros.data(), Zeros.size())) > 0;)
            Written += uint64_t(N);
        ::close(Pipe[1]);
    });
    ChildSetup S;
    S.Args = {"read", "-l", Library, "-", "--max-input", "1M"};
    S.Stdin = Pipe[0];
    S.CloseAfterFork = {Pipe[0]};
    S.Seconds = 20;
    const auto R = RunToolChild(S);
    Writer.join();
    EXPECT_FALSE(R.TimedOut);
    EXPECT_EQ(R.Status, 1) << R.Err;
    EXPECT_NE(R.Err.find("standard input: " + Raise), std::string::npos) << R.Err;
    // The tool read what the bound allows and a pipe's buffer more, then left.
    EXPECT_LT(Written.load(), uint64_t(4) << 20);
}

// A regular file is measured before it is read: the message gives its size.
TEST_F(InputBounds, ARegularFileIsRefusedByItsSize)
{
    const std::string Big = Work.File("big.txt");
    WriteFileText(Big, std::string(3 << 20, 'a'));
    const auto R = RunTool({"train", Page, "--text-file", Big, "-o", Work.File("x.jxl"), "--max-input", "1M"});
    EXPECT_EQ(R.Status, 1);
    EXPECT_NE(R.Err.find(Big + ": 3 MiB, " + Raise), std::string::npos) << R.Err;
    // Raised, the same file is read.
    const auto Raised = RunTool({"read", "-l", Library, Page, "--max-input", "2K"});
    EXPECT_EQ(Raised.Status, 0) << Raised.Err;
    for (const char* Bad : {"0", "12Q", "-5", "M", "1.5G"}) {
        const auto B = RunTool({"read", "-l", Library, Page, "--max-input", Bad});
        EXPECT_EQ(B.Status, 2) << Bad;
        EXPECT_NE(B.Err.find("--max-input: takes a size such as 512K, 256M or 2G"), std::string::npos) << B.Err;
    }
}

} // namespace
