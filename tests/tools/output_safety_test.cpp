// Nothing lost, nothing replaced: what -o does to what stands at its target,
// that a run with nothing to write leaves its output file alone, and that
// failed writes to standard output are reported.
#include "ChildProcess.h"
#include "Fixtures.h"

#include <cstring>
#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace jex::tooltest;

namespace {

class Output : public TrainedLibrarySuite {
protected:
    void SetUp() override
    {
        Page = Work.File("page.png");
        WritePage(DrawBlocks({"LOT"}), Page);
    }
    // jexocr read PAGE -o Target, standard output captured.
    ChildResult ReadTo(const std::string& Target, const ChildSetup& Extra = {})
    {
        ChildSetup S = Extra;
        S.Args = {"read", "-l", Library, Page, "-o", Target};
        return RunToolChild(S);
    }
    // What a file that held "OLD\n" holds after read -o Target with the file
    // as standard output, opened for appending.
    std::string AppendedThrough(const std::string& Target)
    {
        const std::string Log = Work.File("log.txt");
        WriteFileText(Log, "OLD\n");
        ChildSetup S;
        S.Stdout = Log;
        S.StdoutFlags = O_WRONLY | O_APPEND;
        const auto R = ReadTo(Target, S);
        EXPECT_EQ(R.Status, 0) << R.Err;
        return ReadFileText(Log);
    }
    static mode_t TypeOf(const std::string& Path)
    {
        struct stat St {};
        return ::lstat(Path.c_str(), &St) == 0 ? (St.st_mode & S_IFMT) : 0;
    }
    TempDir Work;
    std::string Page;
    const std::string Text = "LOT\n";
};

TEST_F(Output, ARegularFileIsReplacedWholeAndKeepsItsPermissions)
{
    const std::string Out = Work.File("out.txt");
    WriteFileText(Out, "OLD CONTENT THAT IS LONGER\n");
    ASSERT_EQ(::chmod(Out.c_str(), 0640), 0);
    const auto R = ReadTo(Out);
    ASSERT_EQ(R.Status, 0) << R.Err;
    EXPECT_EQ(ReadFileText(Out), Text);
    struct stat St {};
    ASSERT_EQ(::stat(Out.c_str(), &St), 0);
    EXPECT_EQ(St.st_mode & 07777, 0640u);
    for (const auto& E : std::filesystem::directory_iterator(Work.Path()))
        EXPECT_EQ(E.path().string().find(".tmp"), std::string::npos) << E.path();
}

// A symbolic link is followed: the file it names gets the text and the link
// stays a link, also when the file does not exist yet.
TEST_F(Output, ASymbolicLinkIsFollowed)
{
    std::filesystem::create_directory(Work.File("real"));
    const std::string Real = Work.File("real/out.txt"), Link = Work.File("link.txt");
    WriteFileText(Real, "OLD\n");
    std::filesystem::create_symlink("real/out.txt", Link);
    const auto R = ReadTo(Link);
    ASSERT_EQ(R.Status, 0) << R.Err;
    EXPECT_EQ(TypeOf(Link), mode_t(S_IFLNK));
    EXPECT_EQ(ReadFileText(Real), Text);

    const std::string Dangling = Work.File("dangling.txt");
    std::filesystem::create_symlink(Work.File("real/new.txt"), Dangling);
    const auto New = ReadTo(Dangling);
    ASSERT_EQ(New.Status, 0) << New.Err;
    EXPECT_EQ(TypeOf(Dangling), mode_t(S_IFLNK));
    EXPECT_EQ(ReadFileText(Work.File("real/new.txt")), Text);

    const std::string Loop = Work.File("loop.txt");
    std::filesystem::create_symlink("loop.txt", Loop);
    const auto Looped = ReadTo(Loop);
    EXPECT_EQ(Looped.Status, 1);
    EXPECT_NE(Looped.Err.find("loop.txt: Too many levels of symbolic links"), std::string::npos) << Looped.Err;
}

// Replacing a file of two names would part them; it is refused and both
// names keep what they held.
TEST_F(Output, HardLinksAreNotParted)
{
    const std::string A = Work.File("a.txt"), B = Work.File("b.txt");
    WriteFileText(A, "OLD\n");
    std::filesystem::create_hard_link(A, B);
    const auto R = ReadTo(B);
    EXPECT_EQ(R.Status, 1);
    EXPECT_NE(R.Err.find(B + ": has 2 hard links"), std::string::npos) << R.Err;
    EXPECT_EQ(ReadFileText(A), "OLD\n");
    EXPECT_EQ(ReadFileText(B), "OLD\n");
    EXPECT_EQ(std::filesystem::hard_link_count(A), 2u);
}

TEST_F(Output, AFifoIsWrittenIntoAndStaysAFifo)
{
    const std::string Fifo = Work.File("fifo");
    ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
    std::string Got;
    std::thread Reader([&] {
        const int Fd = ::open(Fifo.c_str(), O_RDONLY);
        char Buffer[4096];
        for (ssize_t N; Fd >= 0 && (N = ::read(Fd, Buffer, sizeof Buffer)) > 0;)
            Got.append(Buffer, size_t(N));
        if (Fd >= 0)
            ::close(Fd);
    });
    const auto R = ReadTo(Fifo);
    // Frees the reader if the tool never opened the FIFO.
    if (const int Fd = ::open(Fifo.c_str(), O_WRONLY | O_NONBLOCK); Fd >= 0)
        ::close(Fd);
    Reader.join();
    EXPECT_EQ(R.Status, 0) << R.Err;
    EXPECT_EQ(Got, Text);
    EXPECT_EQ(TypeOf(Fifo), mode_t(S_IFIFO));
}

// A process substitution, -o >(wc -c): a pipe the shell passes as /dev/fd/N.
TEST_F(Output, ADescriptorOfTheProcessIsWrittenInto)
{
    int Pipe[2];
    ASSERT_EQ(::pipe(Pipe), 0);
    std::string Got;
    std::thread Reader([&] {
        char Buffer[4096];
        for (ssize_t N; (N = ::read(Pipe[0], Buffer, sizeof Buffer)) > 0;)
            Got.append(Buffer, size_t(N));
        ::close(Pipe[0]);
    });
    ChildSetup S;
    S.Fds = {{63, Pipe[1]}};
    S.CloseAfterFork = {Pipe[1]};
    const auto R = ReadTo("/dev/fd/63", S);
    Reader.join();
    EXPECT_EQ(R.Status, 0) << R.Err;
    EXPECT_EQ(Got, Text);

    // The text goes where the descriptor points, after what the file held.
    EXPECT_EQ(AppendedThrough("/proc/self/fd/1"), "OLD\n" + Text);
}

// /dev/stdout itself: only where a broken tool could not replace it.
TEST_F(Output, DevStdoutIsTheDescriptor)
{
    if (RunningAsRoot())
        GTEST_SKIP() << "as root a tool that replaced /dev/stdout would replace the system's";
    EXPECT_EQ(AppendedThrough("/dev/stdout"), "OLD\n" + Text);
}

// Device nodes of our own making (never the system's): the null device
// takes the text and stays a device; the full device fails with its reason
// and stays a device too.
TEST_F(Output, ADeviceIsWrittenIntoNotReplaced)
{
    if (!RunningAsRoot())
        GTEST_SKIP() << "mknod needs root";
    const std::string Null = Work.File("null"), Full = Work.File("full");
    if (::mknod(Null.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 && errno == EPERM)
        GTEST_SKIP() << "this root may not make device nodes (a container without CAP_MKNOD)";
    ASSERT_EQ(TypeOf(Null), mode_t(S_IFCHR)) << std::strerror(errno);
    ASSERT_EQ(::mknod(Full.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0) << std::strerror(errno);
    const auto R = ReadTo(Null);
    EXPECT_EQ(R.Status, 0) << R.Err;
    EXPECT_EQ(TypeOf(Null), mode_t(S_IFCHR));
    const auto F = ReadTo(Full);
    EXPECT_EQ(F.Status, 1);
    EXPECT_NE(F.Err.find(Full + ": write failed: No space left on device"), std::string::npos) << F.Err;
    EXPECT_EQ(TypeOf(Full), mode_t(S_IFCHR));
}

// As root a rename would give the file to root; the owner stays.
TEST_F(Output, TheOwnerStaysWhenRootWrites)
{
    if (!RunningAsRoot())
        GTEST_SKIP() << "chown needs root";
    const std::string Out = Work.File("owned.txt");
    WriteFileText(Out, "OLD\n");
    if (::chown(Out.c_str(), 4321, 4321) != 0)
        GTEST_SKIP() << "this root may not give files away (" << std::strerror(errno) << ")";
    const auto R = ReadTo(Out);
    ASSERT_EQ(R.Status, 0) << R.Err;
    struct stat St {};
    ASSERT_EQ(::stat(Out.c_str(), &St), 0);
    EXPECT_EQ(St.st_uid, 4321u);
    EXPECT_EQ(St.st_gid, 4321u);
}

// A file the user may not write is not replaced behind its back.
TEST_F(Output, AFileTheUserMayNotWriteIsKept)
{
    if (RunningAsRoot())
        GTEST_SKIP() << "root may write any file";
    const std::string Out = Work.File("readonly.txt");
    WriteFileText(Out, "OLD\n");
    ASSERT_EQ(::chmod(Out.c_str(), 0444), 0);
    const auto R = ReadTo(Out);
    EXPECT_EQ(R.Status, 1);
    EXPECT_NE(R.Err.find(Out + ": Permission denied"), std::string::npos) << R.Err;
    EXPECT_EQ(ReadFileText(Out), "OLD\n");
}

// When every input fails there is nothing to write: the output file keeps
// what it held, in every format, and standard output gets nothing, not even
// a document's head.
TEST_F(Output, NothingToWriteTouchesNothing)
{
    const std::string Out = Work.File("keep.txt");
    for (const char* Format : {"text", "tsv", "json", "hocr", "alto"}) {
        WriteFileText(Out, "OLD\n");
        const auto R = RunTool({"read", "-l", Library, "-f", Format, Work.File("missing.png"), "-o", Out});
        EXPECT_EQ(R.Status, 1) << Format;
        EXPECT_EQ(ReadFileText(Out), "OLD\n") << Format;
        const auto ToStdout = RunTool({"read", "-l", Library, "-f", Format, Work.File("missing.png")});
        EXPECT_EQ(ToStdout.Status, 1) << Format;
        EXPECT_EQ(ToStdout.Out, "") << Format;
    }
    // One image that reads is something to write, also beside a failure.
    const auto Some = RunTool({"read", "-l", Library, Work.File("missing.png"), Page, "-o", Out});
    EXPECT_EQ(Some.Status, 1);
    EXPECT_EQ(ReadFileText(Out), Text);
}

// An output that names an input would replace it.
TEST_F(Output, AnOutputOverAnInputIsAUsageError)
{
    const std::string List = Work.File("list.txt"), Copy = Work.File("copy.png");
    WriteFileText(List, Page + "\n");
    std::filesystem::copy_file(Page, Copy);
    const std::string Before = ReadFileText(Page);
    const std::vector<std::vector<std::string>> Cases = {
        {"read", "-l", Library, Page, "-o", Page},
        {"read", "-l", Library, "@" + List, "-o", List},
        {"read", "-l", Library, Page, "-o", Library},
        {"annotate", "-l", Library, Page, "-o", Page},
        {"train", Page, "--text", "LOT", "-o", Page},
        {"library", "show", Library, "-o", Library},
    };
    const std::string LibraryBefore = ReadFileText(Library);
    for (const auto& Args : Cases) {
        const auto R = RunTool(Args);
        EXPECT_EQ(R.Status, 2) << testing::PrintToString(Args) << R.Err;
        EXPECT_NE(R.Err.find("is also an input"), std::string::npos) << R.Err;
    }
    EXPECT_EQ(ReadFileText(Page), Before);
    EXPECT_EQ(ReadFileText(List), Page + "\n");
    EXPECT_EQ(ReadFileText(Library), LibraryBefore);
    // Appending to a library in place is what --append is for.
    const auto Append = RunTool({"train", Copy, "--text", "LOT", "--append", Library, "-o", Library});
    EXPECT_EQ(Append.Status, 0) << Append.Err;
}

// Every write to standard output is checked: a full device is exit 1 with
// "standard output" and the reason, said once.
TEST_F(Output, FailedWritesToStandardOutputAreReported)
{
    const std::vector<std::vector<std::string>> Commands = {
        {"read", "-l", Library, Page},
        {"read", "-l", Library, "-f", "json", Page},
        {"read", "-l", Library, "-f", "hocr", Page, Page},
        {"library", "info", Library},
        {"library", "show", Library, "-o", "-"},
        {"annotate", "-l", Library, Page, "-o", "-"},
        {"render", "DejaVu Sans", "--size", "12", "--text", "Hi", "-o", "-"},
        {"--help"},
        {"--version"},
    };
    for (const auto& Args : Commands) {
        ChildSetup S;
        S.Args = Args;
        S.Stdout = "/dev/full";
        S.StdoutFlags = O_WRONLY;
        const auto R = RunToolChild(S);
        EXPECT_EQ(R.Status, 1) << testing::PrintToString(Args) << R.Err;
        EXPECT_NE(R.Err.find("standard output: write failed: No space left on device"), std::string::npos)
            << testing::PrintToString(Args) << R.Err;
        EXPECT_EQ(R.Err.find("standard output"), R.Err.rfind("standard output")) << R.Err;
    }
}

} // namespace
