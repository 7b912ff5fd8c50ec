// One memory budget for a run: an image the budget cannot hold fails alone,
// jobs wait for their share instead of all holding their pages at once, the
// threads' copies of a large library count before the pages, a run under
// ulimit -v with more jobs than processors reads every page in order, and an
// image the system cannot give memory for fails with a fixed message while
// the run goes on.
#include "ChildProcess.h"
#include "Fixtures.h"

using namespace jex::tooltest;

namespace {

void Put32(std::string& Out, uint32_t V)
{
    for (int Shift = 24; Shift >= 0; Shift -= 8)
        Out += char((V >> Shift) & 0xFF);
}

std::string Chunk(const std::string& Type, const std::string& Data)
{
    std::string Out;
    Put32(Out, uint32_t(Data.size()));
    const std::string Body = Type + Data;
    Out += Body;
    Put32(Out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(Body.data()), uInt(Body.size()))));
    return Out;
}

// A PNG that announces W x H pixels of ColorType and holds a few bytes of
// them: enough for every size check and allocation, decoded only as far as
// the first rows.
void WriteAnnouncedPng(const std::string& Path, uint32_t W, uint32_t H, uint8_t ColorType)
{
    std::string Header;
    Put32(Header, W);
    Put32(Header, H);
    Header += std::string{char(8), char(ColorType), 0, 0, 0};
    const std::string Rows(1024, '\0');
    std::string Deflated(compressBound(uLong(Rows.size())), '\0');
    uLongf Size = uLongf(Deflated.size());
    compress(reinterpret_cast<Bytef*>(Deflated.data()), &Size, reinterpret_cast<const Bytef*>(Rows.data()),
             uLong(Rows.size()));
    Deflated.resize(Size);
    WriteFileText(Path, std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", Header) + Chunk("IDAT", Deflated) +
                            Chunk("IEND", ""));
}

class Memory : public TrainedLibrarySuite {
protected:
    void SetUp() override
    {
        Page = Work.File("page.png");
        WritePage(DrawBlocks({"LOT"}), Page);
    }
    // Text pages parted by form feeds, as read writes them.
    static std::string Pages(size_t N, const std::string& Text)
    {
        std::string Out;
        for (size_t I = 0; I < N; ++I)
            Out += (I ? "\f" : "") + Text;
        return Out;
    }
    // The run of Args without a budget, then with --memory Budget.
    static std::pair<ChildResult, ChildResult> WithoutAndWithBudget(const std::vector<std::string>& Args,
                                                                    const std::string& Budget)
    {
        ChildSetup S;
        S.Args = Args;
        const auto Free = RunToolChild(S);
        S.Args.insert(S.Args.end(), {"--memory", Budget});
        return {Free, RunToolChild(S)};
    }
    TempDir Work;
    std::string Page;
};

// 19999 x 19999 pixels in 439 KB: far more than the budget. It is refused
// from its header, before its pixels or even its bytes are held, and the
// images beside it are read.
TEST_F(Memory, AnImageTheBudgetCannotHoldFailsAlone)
{
    const std::string Huge = Work.File("huge.png");
    WriteAnnouncedPng(Huge, 19999, 19999, 0);
    const auto R = RunTool({"read", "-l", Library, "--memory", "64M", Page, Huge, Page});
    EXPECT_EQ(R.Status, 1) << R.Err;
    EXPECT_EQ(R.Out, Pages(2, "LOT\n"));
    EXPECT_NE(R.Err.find(Huge + ": needs about 1.9 GiB, more than the memory budget of 64 MiB (from --memory)"),
              std::string::npos)
        << R.Err;
    EXPECT_NE(R.Err.find("raise it with --memory SIZE or read with fewer jobs (-j)"), std::string::npos) << R.Err;

    // annotate holds the page and its picture: both within the budget.
    const auto A = RunTool({"annotate", "-l", Library, "--memory", "64M", Huge, "-o", Work.File("seen.png")});
    EXPECT_EQ(A.Status, 1);
    EXPECT_NE(A.Err.find(Huge + ": needs about 1.9 GiB, more than the memory budget of 64 MiB"), std::string::npos)
        << A.Err;
    const auto Zoomed = RunTool({"annotate", "-l", Library, "--memory", "1M", "--zoom", "16", Page, "-o",
                                 Work.File("seen.png")});
    EXPECT_EQ(Zoomed.Status, 1);
    EXPECT_NE(Zoomed.Err.find("the picture needs about"), std::string::npos) << Zoomed.Err;
    EXPECT_NE(Zoomed.Err.find("or use a smaller --zoom"), std::string::npos) << Zoomed.Err;
    EXPECT_FALSE(std::filesystem::exists(Work.File("seen.png")));
}

// Sixteen large blank pages with eight jobs: within a budget of two pages
// the jobs take turns, so the run's peak stays near two pages, where without
// one all eight are held at once. Twice as many pages as jobs: what a job
// keeps once its share is given back (the reader's copies of its last page,
// the allocator's freed blocks) would pile up job by job while each waits
// for its next share.
TEST_F(Memory, JobsWaitForTheirShare)
{
    // AddressSanitizer keeps freed blocks for a while, which would hide the
    // turns the jobs take.
    if (UnderAddressSanitizer) {
        const char* Given = std::getenv("ASAN_OPTIONS");
        ::setenv("ASAN_OPTIONS", ((Given ? std::string(Given) + ":" : std::string()) + "quarantine_size_mb=0").c_str(), 1);
    }
    const std::string Blank = Work.File("blank.png");
    WritePng(*MakeGrey(3000, 3000), Blank);
    std::vector<std::string> Args{"read", "-l", Library, "--scale", "1", "-j", "8"};
    for (int I = 0; I < 16; ++I)
        Args.push_back(Blank);
    const auto [Unbounded, Bounded] = WithoutAndWithBudget(Args, "120M");
    EXPECT_EQ(Unbounded.Status, 0) << Unbounded.Err;
    EXPECT_EQ(Bounded.Status, 0) << Bounded.Err;
    EXPECT_EQ(Bounded.Out, Unbounded.Out);
    EXPECT_EQ(Bounded.Out, Pages(16, ""));
    // A page holds 24 MB as it is read.
    EXPECT_GT(Unbounded.PeakKiB - Bounded.PeakKiB, 50 * 1024) << Unbounded.PeakKiB << " " << Bounded.PeakKiB;
    if (!UnderAddressSanitizer) {
        EXPECT_LT(Bounded.PeakKiB, 120 * 1024);
    }
}

// A large library is held several times by every thread: by each job's
// reader and by the band engine each thread keeps, the pool's helpers
// included. A budget counts them all before the pages, so that eight jobs
// on pages of many lines stay within it.
TEST_F(Memory, TheThreadsCopiesOfALargeLibraryCount)
{
    if (UnderAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer's own allocator holds far more than the budget counts";
    // The largest library of the font set the build trained.
    std::string Large;
    uintmax_t LargeBytes = 0;
    std::error_code Ec;
    for (const auto& E : std::filesystem::directory_iterator(std::string(JEX_BINARY_DIR) + "/share/jexocr/fonts", Ec))
        if (E.path().extension() == ".jexocr" && E.file_size() > LargeBytes) {
            LargeBytes = E.file_size();
            Large = E.path().string();
        }
    if (LargeBytes < (1 << 20))
        GTEST_SKIP() << "no library of 1 MB or more in the built font set";
    const std::string Lines = Work.File("lines.png");
    WritePage(DrawBlocks(std::vector<std::string>(16, "LOT XEH LOT")), Lines);
    std::vector<std::string> Args{"read", "-l", Large, "-j", "8"};
    for (int I = 0; I < 8; ++I)
        Args.push_back(Lines);
    const auto [Unbounded, Bounded] = WithoutAndWithBudget(Args, "100M");
    EXPECT_EQ(Unbounded.Status, 0) << Unbounded.Err;
    EXPECT_EQ(Bounded.Status, 0) << Bounded.Err;
    EXPECT_EQ(Bounded.Out, Unbounded.Out);
    EXPECT_GT(Unbounded.PeakKiB, 100 * 1024) << "the case no longer needs the budget";
    EXPECT_LT(Bounded.PeakKiB, 100 * 1024) << Bounded.Err;
}

// The issue's case: ulimit -v 2097152 with -j above the core count, and the
// default -j, read every page in order and never abort.
TEST_F(Memory, UnderAnAddressSpaceLimitEveryPageIsReadInOrder)
{
    if (UnderAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer cannot run under ulimit -v";
    const std::string List = Work.File("list.txt");
    std::string Names;
    for (int I = 0; I < 60; ++I)
        Names += Page + "\n";
    WriteFileText(List, Names);
    for (const auto& Jobs : {std::vector<std::string>{"-j", "64"}, {"-j", "1024"}, {}}) {
        ChildSetup S;
        S.Args = {"read", "-l", Library, "@" + List};
        S.Args.insert(S.Args.end(), Jobs.begin(), Jobs.end());
        S.AddressSpace = uint64_t(2097152) * 1024;
        const auto R = RunToolChild(S);
        EXPECT_EQ(R.Signal, 0) << testing::PrintToString(Jobs);
        EXPECT_EQ(R.Status, 0) << testing::PrintToString(Jobs) << R.Err;
        EXPECT_EQ(R.Out, Pages(60, "LOT\n")) << testing::PrintToString(Jobs);
        EXPECT_EQ(R.Err.find("out of memory"), std::string::npos) << R.Err;
        EXPECT_EQ(R.Err.find("Resource temporarily unavailable"), std::string::npos) << R.Err;
    }
}

// A budget above what the system gives: the allocation of a 20000 x 20000
// RGBA image fails under ulimit -v. That image fails with the fixed
// message, and the pages around it are read.
TEST_F(Memory, OutOfMemoryFailsThatImageAndTheRunGoesOn)
{
    if (UnderAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer cannot run under ulimit -v";
    const std::string Wide = Work.File("wide.png");
    WriteAnnouncedPng(Wide, 20000, 20000, 6);
    ChildSetup S;
    S.Args = {"read", "-l", Library, "--memory", "100G", "-j", "1", Page, Wide, Page};
    S.AddressSpace = uint64_t(1) << 30;
    const auto R = RunToolChild(S);
    EXPECT_EQ(R.Signal, 0);
    EXPECT_EQ(R.Status, 1) << R.Err;
    EXPECT_EQ(R.Out, Pages(2, "LOT\n"));
    EXPECT_NE(R.Err.find("jexocr: " + Wide + ": out of memory\n"), std::string::npos) << R.Err;
}

} // namespace
