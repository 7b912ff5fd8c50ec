// The desktop opener started for real, with a stand-in program in place of
// xdg-open: one argument, no shell, standard streams kept out of ours.
#include "sys/DesktopShell.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace sys;
namespace fs = std::filesystem;

namespace {

// The process id keeps test processes running at the same time from writing to the same log.
std::string LogPath()
{
    return (fs::temp_directory_path() / ("jex-opener-" + std::to_string(::getpid()) + ".log")).string();
}

// Returns the whole file, or an empty string if it cannot be opened, so a program that never wrote
// its log shows up as a mismatch.
std::string Slurp(const std::string& p)
{
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace

TEST(DesktopShell, PassesTheTargetAsOneArgumentWithoutAShell)
{
    const std::string log = LogPath();
    ::setenv("JEX_OPENER_LOG", log.c_str(), 1);
    // Text a shell would split, expand or run must arrive as it is.
    const std::u16string targets[] = {
        u"http://example.org/a b?x=1&y=2",
        u"mailto:support@example.org;$(touch pwned)`id`'\"|>x",
        u"http://example.org/\u00e9t\u00e9",
    };
    // The UTF-8 bytes expected in the log; U+00E9 becomes the two bytes c3 a9.
    const char* expected[] = {
        "http://example.org/a b?x=1&y=2",
        "mailto:support@example.org;$(touch pwned)`id`'\"|>x",
        "http://example.org/\xc3\xa9t\xc3\xa9",
    };
    for (size_t i = 0; i < std::size(targets); ++i) {
        // Removes the previous target's log, so a start that writes nothing cannot pass on old
        // text.
        fs::remove(log);
        TDesktopShell shell(JEX_TEST_OPENER);
        // As with ShellExecute on Windows, a result above 32 means success.
        EXPECT_GT(shell.Execute({0, u"open", targets[i], u"", u"", SW_SHOWNORMAL}), HINSTANCE(32));
        EXPECT_EQ(shell.Running().size(), 1u);
        // Must come before the log is read, since the program runs on its own and may not have
        // finished writing.
        EXPECT_EQ(shell.WaitAll(), 1);
        // An argc of 2 is the program's name plus one argument, so the target was not split. The
        // three ones say that stdin, stdout and stderr are all /dev/null.
        EXPECT_EQ(Slurp(log), std::string("argc=2\narg=") + expected[i] + "\nnull=111\n");
    }
    // Had a shell run the second target, its touch command would have made this file in the
    // working directory.
    EXPECT_FALSE(fs::exists("pwned"));
    fs::remove(log);
    ::unsetenv("JEX_OPENER_LOG");
}

TEST(DesktopShell, RefusesWhatItCannotOpenSafely)
{
    TDesktopShell shell(JEX_TEST_OPENER);
    struct Case {
        TShellRequest Request;
        HINSTANCE Result;
    } cases[] = {
        {{0, u"edit", u"http://example.org", u"", u"", SW_SHOWNORMAL}, SE_ERR_NOASSOC},
        {{0, u"open", u"http://example.org", u"--new-window", u"", SW_SHOWNORMAL}, SE_ERR_NOASSOC},
        {{0, u"open", u"--help", u"", u"", SW_SHOWNORMAL}, SE_ERR_FNF}, // would read as an option
        {{0, u"open", u"http://a\nb", u"", u"", SW_SHOWNORMAL}, SE_ERR_FNF},
        {{0, u"open", u"", u"", u"", SW_SHOWNORMAL}, SE_ERR_FNF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell.Execute(c.Request), c.Result);
    // Each request above was refused before anything started, so there is no child to wait for.
    EXPECT_TRUE(shell.Running().empty());

    // An opener that cannot be found must be reported by Execute itself, not lost in the child.
    TDesktopShell missing("jex-no-such-opener");
    EXPECT_EQ(missing.Execute({0, u"open", u"http://example.org", u"", u"", SW_SHOWNORMAL}), SE_ERR_FNF);
}

TEST(DesktopShell, ShellExecuteGoesToTheInstalledBackend)
{
    // The test keeps its own reference, so it can inspect the recorded requests after the call.
    auto rec = std::make_shared<TRecordingShell>();
    TScopedShellBackend scope(rec);
    EXPECT_EQ(ShellExecute(0, u"open", u"mailto:a@b", u"", u"", SW_SHOWNORMAL), SE_OK);
    // Fatal on failure, because the lines below index the first request.
    ASSERT_EQ(rec->Requests.size(), 1u);
    EXPECT_EQ(rec->Requests[0].File, u"mailto:a@b");
    EXPECT_EQ(rec->Requests[0].ShowCmd, SW_SHOWNORMAL);
}
