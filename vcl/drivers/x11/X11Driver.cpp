// The X11 backend: a real dialog window per modal form. Controls paint on an
// off-screen pixmap through the Xft canvas (XftCanvas.cpp), which is then
// copied to the window; input comes from Xlib events.
#include "vcl/Driver.h"
#include "vcl/Form.h"

#include "FontEngine.h"
#include "XftCanvas.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace vcl {

namespace {

// Xlib's default error handler ends the process; ours only counts, so that a
// failed request (say a window that went away) never kills the host.
int CountError(Display*, XErrorEvent*)
{
    return 0;
}

// The same for a lost connection: Xlib would end the process after this
// handler; with an exit handler that returns, the display is only marked dead
// and the modal loop raises EDriverError instead.
int IgnoreIOError(Display*)
{
    return 0;
}

class TX11Driver : public TDriver {
public:
    explicit TX11Driver(const std::string& DisplayName)
    {
        XSetErrorHandler(&CountError);
        FDisplay = XOpenDisplay(DisplayName.empty() ? nullptr : DisplayName.c_str());
        if (!FDisplay) {
            const char* env = std::getenv("DISPLAY");
            std::string shown = !DisplayName.empty() ? DisplayName : env ? env : "";
            throw EDriverError("Cannot open X display \"" + shown + "\"");
        }
        XSetIOErrorHandler(&IgnoreIOError);
        XSetIOErrorExitHandler(FDisplay, &ConnectionLost, this);
        FScreen = DefaultScreen(FDisplay);
        FFonts = std::make_unique<x11::TXftFontCache>(FDisplay);
        FDeleteWindow = XInternAtom(FDisplay, "WM_DELETE_WINDOW", False);
        FProtocols = XInternAtom(FDisplay, "WM_PROTOCOLS", False);
    }

    ~TX11Driver() override
    {
        for (auto& [shape, cursor] : FCursors)
            XFreeCursor(FDisplay, cursor);
        FFonts.reset();
        XCloseDisplay(FDisplay);
    }

    const char* Name() const override { return "x11"; }

    TSize ScreenSize() const override
    {
        return TSize{DisplayWidth(FDisplay, FScreen), DisplayHeight(FDisplay, FScreen)};
    }

    void Invalidate(TForm&) override { FDirty = true; }

    void RunModal(TForm& Form) override
    {
        if (FLost)
            throw EDriverError("The connection to the X display was lost");
        Visual* visual = DefaultVisual(FDisplay, FScreen);
        int depth = DefaultDepth(FDisplay, FScreen);
        if (visual->c_class != TrueColor || (depth != 24 && depth != 32))
            throw EDriverError("The X display needs a 24-bit true-colour visual");
        int w = std::max(1, Form.ClientWidth()), h = std::max(1, Form.ClientHeight());
        XSetWindowAttributes attrs{};
        attrs.background_pixel = WhitePixel(FDisplay, FScreen);
        attrs.event_mask = ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                           StructureNotifyMask;
        Window win = XCreateWindow(FDisplay, RootWindow(FDisplay, FScreen), Form.Left(), Form.Top(), unsigned(w),
                                   unsigned(h), 0, CopyFromParent, InputOutput, CopyFromParent,
                                   CWBackPixel | CWEventMask, &attrs);
        struct WindowGuard {
            Display* D;
            Window W;
            ~WindowGuard()
            {
                XDestroyWindow(D, W);
                XFlush(D);
            }
        } guard{FDisplay, win};
        Describe(win, Form, w, h);
        XMapRaised(FDisplay, win);
        GC gc = XCreateGC(FDisplay, win, 0, nullptr);
        struct GCGuard {
            Display* D;
            GC G;
            ~GCGuard() { XFreeGC(D, G); }
        } gcGuard{FDisplay, gc};

        FDirty = true;
        TCursor shown = 1; // none of ours: the first motion sets one
        while (Form.ModalResult() == mrNone) {
            // XNextEvent must only run with an event queued: on a connection
            // that died it would read from an empty queue.
            int pending = FLost ? 0 : XPending(FDisplay);
            if (FLost)
                throw EDriverError("The connection to the X display was lost");
            if (pending == 0) {
                if (FDirty) {
                    Paint(win, gc, Form);
                    FDirty = false;
                    continue;
                }
                pollfd p{ConnectionNumber(FDisplay), POLLIN, 0};
                poll(&p, 1, -1);
                continue;
            }
            XEvent ev;
            XNextEvent(FDisplay, &ev);
            switch (ev.type) {
            case Expose:
                FDirty = true;
                break;
            case KeyPress: {
                KeySym sym = XLookupKeysym(&ev.xkey, 0);
                if (sym == XK_Return || sym == XK_KP_Enter)
                    Form.KeyDown(VK_RETURN);
                else if (sym == XK_Escape)
                    Form.KeyDown(VK_ESCAPE);
                else if (sym == XK_Tab)
                    Form.KeyDown(VK_TAB);
                else if (sym == XK_space)
                    Form.KeyDown(VK_SPACE);
                FDirty = true;
                break;
            }
            case ButtonRelease:
                if (ev.xbutton.button == Button1) {
                    Form.ClickAt(TPoint{ev.xbutton.x, ev.xbutton.y});
                    FDirty = true;
                }
                break;
            case MotionNotify: {
                TCursor c = Form.CursorAt(TPoint{ev.xmotion.x, ev.xmotion.y});
                if (c != shown) {
                    XDefineCursor(FDisplay, win, CursorFor(c));
                    shown = c;
                }
                break;
            }
            case ClientMessage:
                if (ev.xclient.message_type == FProtocols && Atom(ev.xclient.data.l[0]) == FDeleteWindow)
                    Form.Close();
                break;
            default:
                break;
            }
        }
    }

private:
    static void ConnectionLost(Display*, void* Self) { static_cast<TX11Driver*>(Self)->FLost = true; }

    void Describe(Window win, TForm& Form, int w, int h)
    {
        std::string title = detail::ToUtf8(Form.Caption());
        Atom utf8 = XInternAtom(FDisplay, "UTF8_STRING", False);
        XStoreName(FDisplay, win, title.c_str());
        XChangeProperty(FDisplay, win, XInternAtom(FDisplay, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(title.data()), int(title.size()));
        Atom type = XInternAtom(FDisplay, "_NET_WM_WINDOW_TYPE_DIALOG", False);
        XChangeProperty(FDisplay, win, XInternAtom(FDisplay, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&type), 1);
        Atom modal = XInternAtom(FDisplay, "_NET_WM_STATE_MODAL", False);
        XChangeProperty(FDisplay, win, XInternAtom(FDisplay, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&modal), 1);
        XSetWMProtocols(FDisplay, win, &FDeleteWindow, 1);
        XClassHint cls;
        std::string res = "jexocr", resClass = "JexOCR";
        cls.res_name = res.data();
        cls.res_class = resClass.data();
        XSetClassHint(FDisplay, win, &cls);
        XSizeHints hints{};
        hints.flags = PPosition | USPosition | PSize | PMinSize | PMaxSize;
        hints.x = Form.Left();
        hints.y = Form.Top();
        hints.width = hints.min_width = hints.max_width = w;
        hints.height = hints.min_height = hints.max_height = h;
        if (Form.BorderStyle() == bsSizeable || Form.BorderStyle() == bsSizeToolWin)
            hints.flags &= ~(PMinSize | PMaxSize);
        XSetWMNormalHints(FDisplay, win, &hints);
    }

    void Paint(Window win, GC gc, TForm& Form)
    {
        int w = Form.ClientWidth(), h = Form.ClientHeight();
        if (w <= 0 || h <= 0)
            return;
        // Painted off-screen first, so the window never shows half a frame.
        Pixmap buffer = XCreatePixmap(FDisplay, win, unsigned(w), unsigned(h),
                                      unsigned(DefaultDepth(FDisplay, FScreen)));
        {
            x11::TXftCanvas canvas(FDisplay, buffer, w, h, *FFonts);
            canvas.SetClip(TRect{0, 0, w, h});
            Form.PaintTree(canvas, 0, 0);
        }
        XCopyArea(FDisplay, buffer, win, gc, 0, 0, unsigned(w), unsigned(h), 0, 0);
        XFreePixmap(FDisplay, buffer);
        XFlush(FDisplay);
    }

    Cursor CursorFor(TCursor c)
    {
        unsigned shape = XC_left_ptr;
        switch (c) {
        case crHandPoint: shape = XC_hand2; break;
        case crIBeam: shape = XC_xterm; break;
        case crCross: shape = XC_crosshair; break;
        case crHourGlass: shape = XC_watch; break;
        case crSizeAll: shape = XC_fleur; break;
        default: break;
        }
        auto it = FCursors.find(shape);
        if (it != FCursors.end())
            return it->second;
        Cursor cur = XCreateFontCursor(FDisplay, shape);
        FCursors.emplace(shape, cur);
        return cur;
    }

    Display* FDisplay = nullptr;
    int FScreen = 0;
    Atom FDeleteWindow = 0;
    Atom FProtocols = 0;
    bool FDirty = false;
    bool FLost = false;
    std::unique_ptr<x11::TXftFontCache> FFonts; // closed before the display
    std::map<unsigned, Cursor> FCursors;
};

} // namespace

std::unique_ptr<TDriver> CreateX11Driver(const std::string& DisplayName)
{
    return std::make_unique<TX11Driver>(DisplayName);
}

} // namespace vcl
