// The about box in a real window: an Xvfb server of our own, the dialog
// opened by TjexOCR::About in a helper process, a screenshot with a few
// pixels checked, then Enter pressed through the X server and About seen to
// return. Skipped where Xvfb is not installed.
#include "XScreen.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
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

void StartHelper(Child& h, const std::string& display)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    std::vector<std::string> env = {"DISPLAY=" + display, "JEX_VCL_BACKEND=x11"};
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "DISPLAY=", 8) && std::strncmp(*e, "JEX_VCL_BACKEND=", 16))
            env.push_back(*e);
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string prog = JEX_ABOUT_HELPER;
    char* argv[] = {prog.data(), nullptr};
    ASSERT_EQ(posix_spawn(&h.Pid, prog.c_str(), &fa, nullptr, argv, envp.data()), 0);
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

TEST(AboutWindow, OpensPaintsAndClosesOnEnter)
{
    if (!OnPath("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed";
    Child xvfb;
    const std::string display = StartXvfb(xvfb);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    std::unique_ptr<xtest::Screen> screen;
    ASSERT_TRUE(WaitFor([&] {
        screen = std::make_unique<xtest::Screen>(display);
        return screen->Ok();
    }));

    Child helper;
    StartHelper(helper, display);
    unsigned long w = 0;
    ASSERT_TRUE(WaitFor([&] { return (w = screen->FindWindow("About")) != 0; }))
        << "no window titled About";

    // The client area: the form's 336 pixels wide, the links drawn in blue.
    xtest::Shot s;
    ASSERT_TRUE(WaitFor([&] {
        s = screen->Grab(w);
        return s.W > 0 && Count(s, 16, 100, 236, 170, IsBlue) > 20;
    })) << "the links were never painted blue";
    ASSERT_TRUE(xtest::WritePng(s, JEX_SCREENSHOT_PATH));
    EXPECT_EQ(s.W, 336);
    // Panel at 8,8, 321 wide and 169 high, white inside its bevels.
    EXPECT_EQ(s.At(308, 158), 0xFFFFFFu);
    EXPECT_EQ(s.At(20, 170), 0xFFFFFFu);
    // The three links: web at 100 and 140, mail at 120 (panel coordinates).
    for (int top : {100, 120, 140})
        EXPECT_GT(Count(s, 16, 8 + top, 236, 8 + top + 16, IsBlue), 20) << "link at " << top;
    // The product name above them is navy, not link blue.
    EXPECT_EQ(Count(s, 16, 20, 236, 48, IsBlue), 0);
    // The OK button below the panel: its caption dark on the button face,
    // the face unlike the white panel.
    EXPECT_GT(Count(s, 131, 184, 204, 208, IsDark), 10);
    EXPECT_NE(s.At(135, 200), 0xFFFFFFu);

    // Enter through the X server, with the focus in the dialog.
    screen->PressEnter(w);

    int status = 0;
    bool ended = WaitFor([&] { return waitpid(helper.Pid, &status, WNOHANG) == helper.Pid; });
    ASSERT_TRUE(ended) << "About did not return after Enter";
    helper.Pid = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    char buf[256] = {};
    ssize_t n = read(helper.Out, buf, sizeof buf - 1);
    EXPECT_GT(n, 0);
    EXPECT_NE(std::string(buf).find("About returned"), std::string::npos);
    EXPECT_EQ(screen->FindWindow("About"), 0ul);
}
