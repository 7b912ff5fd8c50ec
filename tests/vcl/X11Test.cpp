// The X11 backend under a private Xvfb: a real dialog window with a label and
// a button; Enter, Escape, clicks and close requests sent through the X
// server end ShowModal, and a right click shows a popup menu. Skipped when
// Xvfb is not installed.
#include "vcl/Vcl.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using namespace vcl;

// Starts Xvfb on a display number it picks itself (-displayfd), so no fixed
// number can collide with another server; stops exactly that process.
class XvfbServer {
public:
    XvfbServer()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                              nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        int rc = posix_spawnp(&FPid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (rc != 0) {
            FPid = -1;
            close(fds[0]);
            return;
        }
        // The server writes its display number once it accepts connections.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline && poll(&p, 1, 200) >= 0) {
            if (!(p.revents & (POLLIN | POLLHUP)))
                continue;
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        close(fds[0]);
        if (!number.empty())
            FDisplay = ":" + number;
    }
    ~XvfbServer() { Stop(); }
    void Stop()
    {
        if (FPid > 0) {
            kill(FPid, SIGTERM);
            int status = 0;
            waitpid(FPid, &status, 0);
            FPid = -1;
        }
    }
    bool Started() const { return FPid > 0; }
    const std::string& DisplayName() const { return FDisplay; }

private:
    pid_t FPid = -1;
    std::string FDisplay;
};

// Looks for a mapped top-level window with this title.
Window FindWindow(Display* d, const std::string& title)
{
    Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (!XQueryTree(d, root, &root, &parent, &children, &n))
        return 0;
    for (unsigned i = 0; i < n && !found; ++i) {
        char* name = nullptr;
        XWindowAttributes a;
        if (XFetchName(d, children[i], &name) && name) {
            if (title == name && XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable)
                found = children[i];
            XFree(name);
        }
    }
    if (children)
        XFree(children);
    return found;
}

// The window once it is mapped, waiting up to five seconds; 0 when none shows.
Window WaitForWindow(Display* d, const std::string& title)
{
    Window w = 0;
    for (int i = 0; i < 200 && !w; ++i) {
        w = FindWindow(d, title);
        if (!w)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return w;
}

void SendKey(Display* d, Window w, KeySym sym)
{
    XEvent ev{};
    ev.xkey.type = KeyPress;
    ev.xkey.display = d;
    ev.xkey.window = w;
    ev.xkey.root = DefaultRootWindow(d);
    ev.xkey.keycode = XKeysymToKeycode(d, sym);
    ev.xkey.same_screen = True;
    XSendEvent(d, w, True, KeyPressMask, &ev);
}

// A press and a release of the button at (x, y) of the window.
void SendClick(Display* d, Window w, unsigned button, int x, int y)
{
    XEvent ev{};
    ev.xbutton.window = w;
    ev.xbutton.root = DefaultRootWindow(d);
    ev.xbutton.x = x;
    ev.xbutton.y = y;
    ev.xbutton.button = button;
    ev.xbutton.same_screen = True;
    ev.type = ButtonPress;
    XSendEvent(d, w, True, ButtonPressMask, &ev);
    ev.type = ButtonRelease;
    XSendEvent(d, w, True, ButtonReleaseMask, &ev);
}

// The window manager's close request.
void SendCloseRequest(Display* d, Window w)
{
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
    XSendEvent(d, w, False, NoEventMask, &ev);
}

// Each test with a server of its own and the X11 backend on it; the
// previous backend comes back afterwards.
class X11Window : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!server.Started())
            GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_FALSE(server.DisplayName().empty()) << "Xvfb did not report a display";
        previous = SetDriver(CreateX11Driver(server.DisplayName()));
        swapped = true;
    }
    void TearDown() override
    {
        if (swapped)
            SetDriver(std::move(previous));
    }

    XvfbServer server;
    std::unique_ptr<TDriver> previous;
    bool swapped = false;
};

TEST_F(X11Window, DialogWindowTakesEnterFromTheServer)
{
    EXPECT_STREQ(Driver().Name(), "x11");

    TForm form;
    form.SetBorderStyle(bsDialog);
    form.SetCaption(u"vcl x11 test");
    form.SetClientWidth(240);
    form.SetClientHeight(100);
    form.SetPosition(poScreenCenter);
    TLabel label(&form);
    label.SetParent(&form);
    label.SetBounds(10, 10, 0, 0);
    label.Font().SetName(u"Arial");
    label.SetCaption(u"Press Enter");
    TButton ok(&form);
    ok.SetParent(&form);
    ok.SetBounds(80, 60, 75, 25);
    ok.SetCaption(u"&Ok");
    ok.SetDefault(true);
    ok.SetModalResult(mrOk);

    // Another client of the same server finds the window, checks how it
    // presents itself and sends Enter to it.
    std::atomic<bool> sent{false};
    std::string problems;
    int x = -1, y = -1;
    std::thread peer([&] {
        Display* d = XOpenDisplay(server.DisplayName().c_str());
        if (!d) {
            problems = "peer cannot connect";
            return;
        }
        Window w = WaitForWindow(d, "vcl x11 test");
        if (w) {
            Atom type = 0;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_WINDOW_TYPE", False), 0, 1, False, XA_ATOM, &type,
                               &format, &count, &after, &data);
            if (!data || count != 1 ||
                *reinterpret_cast<Atom*>(data) != XInternAtom(d, "_NET_WM_WINDOW_TYPE_DIALOG", False))
                problems += "not a dialog window; ";
            if (data)
                XFree(data);
            XWindowAttributes a;
            XGetWindowAttributes(d, w, &a);
            x = a.x;
            y = a.y;
            // Painted: the default button's black frame and dark label text.
            bool painted = false;
            for (int i = 0; i < 100 && !painted; ++i) {
                if (XImage* img = XGetImage(d, w, 0, 0, 240, 100, AllPlanes, ZPixmap)) {
                    int ink = 0;
                    for (int yy = 10; yy < 30; ++yy)
                        for (int xx = 10; xx < 90; ++xx)
                            if ((XGetPixel(img, xx, yy) & 0xFFFFFF) < 0x404040)
                                ++ink;
                    painted = (XGetPixel(img, 80, 60) & 0xFFFFFF) == 0 &&
                              (XGetPixel(img, 5, 5) & 0xFFFFFF) == 0xF0F0F0 && ink > 20;
                    XDestroyImage(img);
                }
                if (!painted)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            if (!painted)
                problems += "the form was not painted; ";
            SendKey(d, w, XK_Return);
            XFlush(d);
            sent = true;
        } else {
            problems = "no window appeared";
        }
        XCloseDisplay(d);
    });
    TModalResult result = form.ShowModal();
    peer.join();
    EXPECT_TRUE(problems.empty()) << problems;
    EXPECT_TRUE(sent);
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(x, (1024 - form.Width()) / 2);
    EXPECT_EQ(y, (768 - form.Height()) / 2);
}

TEST_F(X11Window, EscapeCloseRequestAndClicksEndTheLoop)
{

    auto key = [](KeySym sym) { return [sym](Display* d, Window w) { SendKey(d, w, sym); }; };
    auto click = [](int x, int y) { return [x, y](Display* d, Window w) { SendClick(d, w, Button1, x, y); }; };
    auto closeRequest = [](Display* d, Window w) { SendCloseRequest(d, w); };
    struct Case {
        const char* Name;
        std::function<void(Display*, Window)> Send;
        TModalResult Result;
    } cases[] = {
        {"Escape", key(XK_Escape), mrCancel},
        {"close request", closeRequest, mrCancel},
        {"click on OK", click(100, 70), mrOk},
        {"click on Cancel", click(180, 70), mrCancel},
    };
    for (const auto& c : cases) {
        TForm form;
        form.SetCaption(u"vcl x11 input");
        form.SetClientWidth(260);
        form.SetClientHeight(100);
        TButton ok(&form), cancel(&form);
        ok.SetParent(&form);
        ok.SetBounds(80, 60, 75, 25);
        ok.SetDefault(true);
        ok.SetModalResult(mrOk);
        cancel.SetParent(&form);
        cancel.SetBounds(160, 60, 75, 25);
        cancel.SetCancel(true);
        cancel.SetModalResult(mrCancel);
        bool sent = false;
        std::thread peer([&] {
            Display* d = XOpenDisplay(server.DisplayName().c_str());
            if (!d)
                return;
            Window w = WaitForWindow(d, "vcl x11 input");
            if (w) {
                c.Send(d, w);
                XFlush(d);
                sent = true;
            }
            XCloseDisplay(d);
        });
        TModalResult result = form.ShowModal();
        peer.join();
        EXPECT_TRUE(sent) << c.Name;
        EXPECT_EQ(result, c.Result) << c.Name;
    }
}

// A right click on a label shows its popup menu in the window; a click on
// an entry fires it. The peer reads the menu's place from the window's
// pixels, as a user sees it.
TEST_F(X11Window, RightClickShowsThePopupMenu)
{

    TForm form;
    form.SetCaption(u"vcl x11 menu");
    form.SetClientWidth(260);
    form.SetClientHeight(160);
    TLabel label(&form);
    label.SetParent(&form);
    label.SetBounds(10, 10, 0, 0);
    label.SetCaption(u"Right-click me");
    TPopupMenu menu(&form);
    TMenuItem copy(&form), line(&form), open(&form);
    copy.SetCaption(u"Copy");
    line.SetCaption(u"-");
    open.SetCaption(u"Open");
    for (TMenuItem* i : {&copy, &line, &open})
        menu.Add(*i);
    label.SetPopupMenu(&menu);
    std::vector<std::string> chosen;
    copy.SetOnClick([&](rtl::TObject*) { chosen.push_back("Copy"); });
    open.SetOnClick([&](rtl::TObject*) {
        chosen.push_back("Open");
        form.SetModalResult(mrOk);
    });
    // Where the second entry's row is, measured as the form lays it out.
    const int clickX = 15, clickY = 15;
    const int rowHeight = TextHeight(menu.Font()) + 6;
    const int openY = clickY + 1 + rowHeight + 7 + rowHeight / 2;

    std::string problems;
    std::thread peer([&] {
        Display* d = XOpenDisplay(server.DisplayName().c_str());
        if (!d) {
            problems = "peer cannot connect";
            return;
        }
        const Window w = WaitForWindow(d, "vcl x11 menu");
        auto button = [&](unsigned b, int x, int y) {
            SendClick(d, w, b, x, y);
            XFlush(d);
        };
        auto pixel = [&](int x, int y) {
            unsigned long p = 0;
            if (XImage* img = XGetImage(d, w, x, y, 1, 1, AllPlanes, ZPixmap)) {
                p = XGetPixel(img, 0, 0) & 0xFFFFFF;
                XDestroyImage(img);
            }
            return p;
        };
        auto waitFor = [&](auto done) {
            for (int i = 0; i < 200; ++i) {
                if (done())
                    return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            return false;
        };
        if (!w) {
            problems = "no window appeared";
        } else if (!waitFor([&] { return pixel(5, 5) == 0xF0F0F0; })) {
            problems = "the form was not painted";
        } else {
            // Below the label, on the form's face: white once the menu is up.
            const int probeX = clickX + 60;
            if (pixel(probeX, openY) != 0xF0F0F0)
                problems += "the menu's place is not plain face before; ";
            button(Button3, clickX, clickY);
            if (!waitFor([&] { return pixel(probeX, openY) == 0xFFFFFF; }))
                problems += "no menu after the right click; ";
            button(Button1, clickX + 30, openY);
        }
        // A loop the clicks did not end is ended by a close request, so a
        // failure never hangs the test.
        if (w && !waitFor([&] { return FindWindow(d, "vcl x11 menu") == 0; })) {
            problems += "the window stayed open; ";
            SendCloseRequest(d, w);
            XFlush(d);
        }
        XCloseDisplay(d);
    });
    TModalResult result = form.ShowModal();
    peer.join();
    EXPECT_TRUE(problems.empty()) << problems;
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(chosen, std::vector<std::string>{"Open"});
}

TEST_F(X11Window, LosingTheServerEndsTheLoopWithAnError)
{
    TForm form;
    form.SetCaption(u"vcl x11 lost");
    std::thread peer([&] {
        if (Display* d = XOpenDisplay(server.DisplayName().c_str())) {
            WaitForWindow(d, "vcl x11 lost");
            XCloseDisplay(d);
        }
        server.Stop(); // ours: the server this test started
    });
    // Xlib would end the process here; the backend raises instead.
    EXPECT_THROW(form.ShowModal(), EDriverError);
    peer.join();
    EXPECT_FALSE(form.Modal());
}

TEST(X11, UnreachableDisplayIsOneClearError)
{
    try {
        CreateX11Driver(":7351");
        FAIL() << "opened a display that does not exist";
    } catch (const EDriverError& e) {
        EXPECT_NE(std::string(e.what()).find(":7351"), std::string::npos) << e.what();
    }
}

} // namespace
