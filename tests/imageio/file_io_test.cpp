// The file helpers on their own: a write killed by SIGINT, SIGTERM or SIGHUP
// leaves no temporary file; the next write beside a stale one of a process
// that is gone removes it and nothing else; an input's first bytes and the
// rest come back whole, within the bound.
#include "jexFileIO.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class Scratch {
public:
    Scratch()
    {
        std::string Pattern = (fs::temp_directory_path() / "jexocr-io-XXXXXX").string();
        if (!::mkdtemp(Pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        FPath = Pattern;
    }
    ~Scratch()
    {
        std::error_code Ignored;
        fs::remove_all(FPath, Ignored);
    }
    std::string File(const std::string& Name) const { return (FPath / Name).string(); }
    // The names in the folder that look like our temporary files.
    std::vector<std::string> Temporaries() const
    {
        std::vector<std::string> Found;
        for (const auto& E : fs::directory_iterator(FPath))
            if (E.path().filename().string().find(".jexocr-") != std::string::npos)
                Found.push_back(E.path().filename().string());
        return Found;
    }

private:
    fs::path FPath;
};

void Write(const std::string& Path, const std::string& Text)
{
    std::ofstream(Path, std::ios::binary) << Text;
}

std::string Read(const std::string& Path)
{
    std::ifstream In(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

// A child writes a large file over and over; once a temporary file of its
// stands beside the target, the signal ends it. Whenever it lands, the
// target is whole (old or new) and no temporary file is left.
TEST(FileWrite, EndingSignalsRemoveTheTemporaryFile)
{
    for (const int Signal : {SIGINT, SIGTERM, SIGHUP}) {
        Scratch Dir;
        const std::string Target = Dir.File("big.out");
        const std::string Old(1 << 20, 'o');
        Write(Target, Old);
        const pid_t Child = ::fork();
        ASSERT_GE(Child, 0);
        if (Child == 0) {
            jex::io::RemoveTemporaryFilesOnSignals();
            const std::vector<uint8_t> Data(64 << 20, 'n');
            for (;;) {
                try {
                    jex::io::WriteFileAtomically(Target, Data);
                } catch (...) {
                    ::_exit(3);
                }
            }
        }
        bool Seen = false;
        for (int Tries = 0; Tries < 20000 && !Seen; ++Tries) {
            Seen = !Dir.Temporaries().empty();
            if (!Seen)
                std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        EXPECT_TRUE(Seen) << "no temporary file appeared";
        ::kill(Child, Signal);
        int Status = 0;
        ::waitpid(Child, &Status, 0);
        EXPECT_TRUE(WIFSIGNALED(Status) && WTERMSIG(Status) == Signal) << Signal << " " << Status;
        EXPECT_TRUE(Dir.Temporaries().empty()) << testing::PrintToString(Dir.Temporaries());
        const auto Size = fs::file_size(Target);
        EXPECT_TRUE(Size == Old.size() || Size == size_t(64) << 20) << Size;
    }
}

// Stale: a temporary file named after this target, by a process that is gone
// (a PID no system hands out), that nobody holds locked. Kept: one of a live
// process, one somebody holds locked, one of another target, anything not
// named as ours.
TEST(FileWrite, TheNextWriteRemovesStaleTemporaryFiles)
{
    Scratch Dir;
    const std::string Target = Dir.File("out.txt");
    const std::string Gone = "2147483000";
    const std::string Live = std::to_string(::getpid());
    const std::vector<std::string> Stale = {"out.txt.jexocr-" + Gone + "-a1B2c3.tmp"};
    const std::vector<std::string> Kept = {"out.txt.jexocr-" + Live + "-a1B2c3.tmp",
                                           "out.txt.jexocr-" + Gone + "-lockd0.tmp",
                                           "other.txt.jexocr-" + Gone + "-a1B2c3.tmp",
                                           "out.txt.jexocr-" + Gone + "-short.tmp",
                                           "out.txt.jexocr-x" + Gone + "-a1B2c3.tmp",
                                           "out.txt.tmpA1B2C3"};
    for (const auto& Name : Stale)
        Write(Dir.File(Name), "partial");
    for (const auto& Name : Kept)
        Write(Dir.File(Name), "partial");
    const int Locked = ::open(Dir.File(Kept[1]).c_str(), O_RDONLY);
    ASSERT_GE(Locked, 0);
    ASSERT_EQ(::flock(Locked, LOCK_EX), 0);
    const std::string Text = "new\n";
    jex::io::WriteFileAtomically(Target, std::span(reinterpret_cast<const uint8_t*>(Text.data()), Text.size()));
    ::close(Locked);
    EXPECT_EQ(Read(Target), Text);
    for (const auto& Name : Stale)
        EXPECT_FALSE(fs::exists(Dir.File(Name))) << Name;
    for (const auto& Name : Kept)
        EXPECT_TRUE(fs::exists(Dir.File(Name))) << Name;
}

// What Peek read is handed back by ReadAll, from a pipe as from a file;
// the bound counts both.
TEST(FileRead, PeekedBytesStayPartOfTheInput)
{
    Scratch Dir;
    std::string Text;
    for (int I = 0; I < 20000; ++I)
        Text += char('a' + I % 26);
    const std::string File = Dir.File("in.txt");
    Write(File, Text);
    {
        jex::io::InputFile In(File);
        ASSERT_TRUE(In.Size());
        EXPECT_EQ(*In.Size(), Text.size());
        const auto Head = In.Peek(10);
        EXPECT_EQ(std::string(Head.begin(), Head.end()), Text.substr(0, 10));
        const auto All = In.ReadAll();
        EXPECT_EQ(std::string(All.begin(), All.end()), Text);
    }
    int Pipe[2];
    ASSERT_EQ(::pipe(Pipe), 0);
    std::thread Writer([&] {
        for (size_t Done = 0; Done < Text.size();)
            Done += size_t(std::max<ssize_t>(0, ::write(Pipe[1], Text.data() + Done, Text.size() - Done)));
        ::close(Pipe[1]);
    });
    const int Saved = ::dup(STDIN_FILENO);
    ::dup2(Pipe[0], STDIN_FILENO);
    ::close(Pipe[0]);
    {
        jex::io::InputFile In("-");
        EXPECT_FALSE(In.Size());
        const auto Head = In.Peek(100);
        EXPECT_EQ(std::string(Head.begin(), Head.end()), Text.substr(0, 100));
        try {
            In.ReadAll({19999, "raise it"});
            ADD_FAILURE() << "the bound was not kept";
        } catch (const jex::io::FileError& E) {
            EXPECT_STREQ(E.what(), "standard input: more than the 19.5 KiB read from one input; raise it");
        }
    }
    Writer.join();
    ::dup2(Saved, STDIN_FILENO);
    ::close(Saved);
}

} // namespace
