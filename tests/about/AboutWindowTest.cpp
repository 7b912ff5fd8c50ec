// The about box in a real window: an Xvfb server of our own, the dialog
// opened by TjexOCR::About in a helper process, a screenshot with a few
// pixels checked, then Enter pressed through the X server and About seen to
// return. Once with a registry where links open, once with this machine's
// own desktop data, where a click on a link must start xdg-open with the
// address. Skipped where Xvfb (or, for the second, a browser) is missing.
#include "XScreen.h"

#include "sys/DesktopRegistry.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Waits for a condition with a generous bound; never a measure of speed.
bool WaitFor(const std::function<bool()>& done, int seconds = 30)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

bool OnPath(const char* program)
{
    const char* path = std::getenv("PATH");
    std::string p = path ? path : "/usr/bin:/bin";
    size_t i = 0;
    while (i <= p.size()) {
        size_t j = p.find(':', i);
        if (j == std::string::npos)
            j = p.size();
        std::string dir = p.substr(i, j - i);
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0)
            return true;
        i = j + 1;
    }
    return false;
}

// A process we started; ended by its PID and reaped when it goes.
struct Child {
    pid_t Pid = -1;
    int Out = -1; // its stdout, when captured
    ~Child() { Stop(); }
    void Stop()
    {
        if (Pid > 0) {
            kill(Pid, SIGTERM);
            int st;
            waitpid(Pid, &st, 0);
            Pid = -1;
        }
        if (Out >= 0)
            close(Out);
        Out = -1;
    }
};

// Starts Xvfb on a display it picks itself; returns the display name.
std::string StartXvfb(Child& x)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    std::string fd = std::to_string(fds[1]);
    std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", "1024x768x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int rc = posix_spawnp(&x.Pid, "Xvfb", &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    if (rc != 0) {
        x.Pid = -1;
        close(fds[0]);
        return {};
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 30000) > 0) {
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close(fds[0]);
    return number.empty() ? std::string() : ":" + number;
}

void StartHelper(Child& h, const std::string& display, const std::vector<std::string>& args = {},
                 const std::vector<std::string>& extraEnv = {}, const std::string& program = JEX_ABOUT_HELPER)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    std::vector<std::string> env = {"DISPLAY=" + display, "JEX_VCL_BACKEND=x11"};
    for (const auto& e : extraEnv)
        env.push_back(e);
    auto replaced = [&](const char* e) {
        for (const auto& x : env)
            if (std::strncmp(e, x.c_str(), x.find('=') + 1) == 0)
                return true;
        return false;
    };
    for (char** e = environ; *e; ++e)
        if (!replaced(*e))
            env.push_back(*e);
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string prog = program;
    std::vector<std::string> words = {prog};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    ASSERT_EQ(posix_spawn(&h.Pid, prog.c_str(), &fa, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    h.Out = fds[0];
}

bool IsBlue(uint32_t p) { return (p & 0xFF) > 180 && ((p >> 8) & 0xFF) < 100 && ((p >> 16) & 0xFF) < 100; }
bool IsDark(uint32_t p) { return (p & 0xFF) < 100 && ((p >> 8) & 0xFF) < 100 && ((p >> 16) & 0xFF) < 100; }

int Count(const xtest::Shot& s, int x0, int y0, int x1, int y1, bool (*pred)(uint32_t))
{
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(s.H, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(s.W, x1); ++x)
            n += pred(s.At(x, y));
    return n;
}

} // namespace

// A server of our own and a screen on it; the helper opens the about box
// there and is ended with Enter.
class AboutWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!OnPath("Xvfb"))
            GTEST_SKIP() << "Xvfb is not installed";
        display = StartXvfb(xvfb);
        ASSERT_FALSE(display.empty()) << "Xvfb did not start";
        ASSERT_TRUE(WaitFor([&] {
            screen = std::make_unique<xtest::Screen>(display);
            return screen->Ok();
        }));
    }

    // Starts the helper (or another program) and waits for the dialog,
    // painted with blue links.
    void Open(const std::vector<std::string>& args = {}, const std::vector<std::string>& env = {},
              const std::string& program = JEX_ABOUT_HELPER)
    {
        StartHelper(helper, display, args, env, program);
        ASSERT_TRUE(WaitFor([&] { return (window = screen->FindWindow("About")) != 0; }))
            << "no window titled About";
        ASSERT_TRUE(WaitFor([&] {
            shot = screen->Grab(window);
            return shot.W > 0 && Count(shot, 16, 100, 236, 170, IsBlue) > 20;
        })) << "the links were never painted blue";
    }

    // The layout a user sees, from the pixels of the shot.
    void ExpectTheDialogsLook() const
    {
        const xtest::Shot& s = shot;
        // The client area: the form's 336 pixels wide.
        EXPECT_EQ(s.W, 336);
        // Panel at 8,8, 321 wide and 169 high, white inside its bevels.
        EXPECT_EQ(s.At(308, 158), 0xFFFFFFu);
        EXPECT_EQ(s.At(20, 170), 0xFFFFFFu);
        // The three links: web at 100 and 140, mail at 120 (panel
        // coordinates), blue and underlined: a row of blue pixels under the
        // text, below the tallest letters' feet.
        for (int top : {100, 120, 140}) {
            EXPECT_GT(Count(s, 16, 8 + top, 236, 8 + top + 16, IsBlue), 20) << "link at " << top;
            int longest = 0;
            for (int y = 8 + top + 8; y < 8 + top + 18; ++y)
                longest = std::max(longest, Count(s, 16, y, 236, y + 1, IsBlue));
            EXPECT_GT(longest, 60) << "no underline under the link at " << top;
        }
        // The product name above them is navy, not link blue.
        EXPECT_EQ(Count(s, 16, 20, 236, 48, IsBlue), 0);
        // The OK button below the panel: its caption dark on the button
        // face, the face unlike the white panel.
        EXPECT_GT(Count(s, 131, 184, 204, 208, IsDark), 10);
        EXPECT_NE(s.At(135, 200), 0xFFFFFFu);
    }

    // Enter through the X server, with the focus in the dialog; About must
    // return and the helper end well. Its standard output.
    std::string CloseWithEnter()
    {
        screen->PressEnter(window);
        int status = 0;
        bool ended = WaitFor([&] { return waitpid(helper.Pid, &status, WNOHANG) == helper.Pid; });
        EXPECT_TRUE(ended) << "About did not return after Enter";
        if (!ended)
            return {};
        helper.Pid = -1;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        std::string out;
        char buf[256];
        for (ssize_t n; (n = read(helper.Out, buf, sizeof buf)) > 0;)
            out.append(buf, size_t(n));
        EXPECT_EQ(screen->FindWindow("About"), 0ul);
        return out;
    }

    Child xvfb;
    std::string display;
    std::unique_ptr<xtest::Screen> screen;
    Child helper;
    unsigned long window = 0;
    xtest::Shot shot;
};

TEST_F(AboutWindow, OpensPaintsAndClosesOnEnter)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    ExpectTheDialogsLook();
    EXPECT_NE(CloseWithEnter().find("About returned"), std::string::npos);
}

// What xdg-mime answers for a query, without its line break; empty when it
// names nothing or is not installed.
std::string XdgMimeDefault(const std::string& type)
{
    if (!OnPath("xdg-mime"))
        return {};
    const std::string command = "xdg-mime query default '" + type + "' 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> p(popen(command.c_str(), "r"), pclose);
    std::string out;
    char buf[256];
    while (p && std::fgets(buf, sizeof buf, p.get()))
        out += buf;
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

// This machine's desktop data decides whether the links are live, as it does
// for a user: where xdg-mime names a program for web pages, the link check
// finds that very program, the links are blue and underlined, and a click on
// the web link starts xdg-open (a stand-in of that name, first on PATH, that
// writes down what it was given) with the address. The screenshot is this
// run's.
TEST_F(AboutWindow, LinksOnThisDesktopOpenThroughXdgOpen)
{
    const std::string browser = XdgMimeDefault("text/html");
    if (browser.empty())
        GTEST_SKIP() << "xdg-mime names no program for text/html (install a browser, say chromium)";
    sys::TDesktopRegistry desktop(sys::TDesktopRegistry::DirsFromEnvironment());
    EXPECT_EQ(desktop.TypeOfExtension(".html"), "text/html");
    EXPECT_EQ(desktop.DefaultApplication("text/html"), browser);
    namespace fs = std::filesystem;
    const fs::path bin = fs::temp_directory_path() / ("jex-about-opener-" + std::to_string(getpid()));
    fs::create_directories(bin);
    struct Remove {
        fs::path P;
        ~Remove() { fs::remove_all(P); }
    } remove{bin};
    const fs::path log = bin / "opened.log";
    {
        std::ofstream opener(bin / "xdg-open");
        opener << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" >> \"$JEX_OPENER_LOG\"\n";
    }
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    ASSERT_NO_FATAL_FAILURE(Open({"--desktop"}, {"PATH=" + bin.string() + ":" + (path ? path : "/usr/bin:/bin"),
                                                  "JEX_OPENER_LOG=" + log.string()}));
    ExpectTheDialogsLook();
    ASSERT_TRUE(xtest::WritePng(shot, JEX_SCREENSHOT_PATH));

    // The first web link, at panel row 100; the panel sits at 8, 8.
    screen->Click(window, 8 + 110, 8 + 100 + 7);
    auto opened = [&] {
        std::ifstream in(log);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_TRUE(WaitFor([&] { return !opened().empty(); })) << "xdg-open was not started";
    const std::string out = CloseWithEnter();
    EXPECT_EQ(opened(), "1\nhttp://www.velmora.example\n");
    EXPECT_NE(out.find("1 opener(s) started, 1 ended well"), std::string::npos) << out;
}

#ifdef JEX_TOOL
// jexocr about loads the about box module, which shows the same dialog;
// Enter closes it and the tool ends well.
TEST_F(AboutWindow, TheToolShowsItThroughItsModule)
{
    // Links as this machine has them; the dialog is the same either way.
    StartHelper(helper, display, {"about"}, {}, JEX_TOOL);
    ASSERT_TRUE(WaitFor([&] { return (window = screen->FindWindow("About")) != 0; }))
        << "no window titled About";
    ASSERT_TRUE(WaitFor([&] {
        shot = screen->Grab(window);
        return shot.W == 336 && Count(shot, 131, 184, 204, 208, IsDark) > 10;
    })) << "the dialog was never painted";
    EXPECT_EQ(CloseWithEnter(), "");
}
#endif
