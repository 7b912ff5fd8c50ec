// The loadable X11 module: a display connection, one dialog window, an
// off-screen frame painted with Xlib fills and Xft text, and input events.
// It uses Xlib, Xft and the standard library only.
#include "X11Connection.h"

#include <X11/Xatom.h>
#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <tuple>

namespace vcl::x11 {

namespace {

// Xlib's default error handler ends the process; ours only counts, so that a
// failed request (say a window that went away) never kills the host.
int CountError(Display*, XErrorEvent*)
{
    // Xlib ignores the value; returning at all is what lets the process carry on past the failed
    // request.
    return 0;
}

// The same for a lost connection: Xlib would end the process after this
// handler; with an exit handler that returns, the display is only marked dead
// and the modal loop raises an error instead.
int IgnoreIOError(Display*)
{
    // Returning hands control to the exit handler that the constructor sets for the display, which
    // marks the connection lost.
    return 0;
}

// Owns the display and everything made on it: at most one window, at most one frame, and caches of
// cursors and fonts that last as long as the connection. A frame is a pixmap that exists from
// BeginPaint to EndPaint; drawing calls go to it and do nothing when there is none, and EndPaint
// copies it to the window in one piece, so half-painted states are not seen. Input is pulled by
// the caller, with PollEvent until it returns false and then WaitForInput.
class TXlibConnection : public TX11Connection {
public:
    explicit TXlibConnection(Display* D) : FDisplay(D)
    {
        // This handler holds for the whole process, while the exit handler below belongs to this
        // display and is given this object to mark.
        XSetIOErrorHandler(&IgnoreIOError);
        XSetIOErrorExitHandler(FDisplay, &ConnectionLost, this);
        FScreen = DefaultScreen(FDisplay);
        FDeleteWindow = XInternAtom(FDisplay, "WM_DELETE_WINDOW", False);
        FProtocols = XInternAtom(FDisplay, "WM_PROTOCOLS", False);
    }

    // The display goes last, because each release before it still needs the open connection.
    ~TXlibConnection() override
    {
        EndFrame();
        CloseWindow();
        for (auto& [shape, cursor] : FCursors)
            XFreeCursor(FDisplay, cursor);
        // The cache also holds null for faces that could not be opened.
        for (auto& [key, font] : FFonts)
            if (font)
                XftFontClose(FDisplay, font);
        XCloseDisplay(FDisplay);
    }

    // Xlib keeps the address of this object for ConnectionLost, and a copy would release the same
    // display twice.
    TXlibConnection(const TXlibConnection&) = delete;
    TXlibConnection& operator=(const TXlibConnection&) = delete;

    int ScreenWidth() const override { return DisplayWidth(FDisplay, FScreen); }
    int ScreenHeight() const override { return DisplayHeight(FDisplay, FScreen); }
    bool Lost() const override { return FLost; }

    // FillRect, GetPixels and PutPixels use 0xRRGGBB directly as the pixel value, without a colour
    // lookup, which a palette or 16-bit screen would not allow.
    bool TrueColour() const override
    {
        Visual* visual = DefaultVisual(FDisplay, FScreen);
        int depth = DefaultDepth(FDisplay, FScreen);
        return visual->c_class == TrueColor && (depth == 24 || depth == 32);
    }

    void OpenWindow(const TX11Window& W) override
    {
        // There is one window at a time; opening another destroys the previous one.
        CloseWindow();
        XSetWindowAttributes attrs{};
        attrs.background_pixel = WhitePixel(FDisplay, FScreen);
        // Selecting button presses makes the server grab the pointer while a button is held, so
        // the release arrives here even when it happens outside the window.
        attrs.event_mask = ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                           StructureNotifyMask;
        FWindow = XCreateWindow(FDisplay, RootWindow(FDisplay, FScreen), W.Left, W.Top, unsigned(W.Width),
                                unsigned(W.Height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                CWBackPixel | CWEventMask, &attrs);
        // Done before mapping, since window managers read the type, state and size hints when the
        // window is first shown.
        Describe(W);
        XMapRaised(FDisplay, FWindow);
        FWindowGC = XCreateGC(FDisplay, FWindow, 0, nullptr);
    }

    // Does nothing without a window, so OpenWindow and the destructor can call it in any state.
    void CloseWindow() override
    {
        if (!FWindow)
            return;
        XFreeGC(FDisplay, FWindowGC);
        XDestroyWindow(FDisplay, FWindow);
        // Sends the request now; otherwise the window could stay on screen until something else
        // flushed the buffer.
        XFlush(FDisplay);
        FWindow = 0;
        FWindowGC = nullptr;
    }

    // Takes at most one event and turns it into Event. FLost is tested again after XPending
    // because that call reads from the connection and may be the one that finds it dead.
    bool PollEvent(TX11Event& Event) override
    {
        // XNextEvent must only run with an event queued: on a connection
        // that died it would read from an empty queue.
        if (FLost || XPending(FDisplay) == 0 || FLost)
            return false;
        XEvent ev;
        XNextEvent(FDisplay, &ev);
        // Event types not handled below leave this default value but still return true, which
        // tells the caller that an event was taken and more may be queued.
        Event = TX11Event{};
        switch (ev.type) {
        case Expose:
            Event.Type = TX11Event::Exposed;
            break;
        case KeyPress: {
            // Index 0 is the key without modifiers, so Shift+Tab arrives as a plain TabKey.
            KeySym sym = XLookupKeysym(&ev.xkey, 0);
            Event.Type = TX11Event::KeyDown;
            Event.KeyPressed = sym == XK_Return || sym == XK_KP_Enter ? TX11Event::ReturnKey
                               : sym == XK_Escape                     ? TX11Event::EscapeKey
                               : sym == XK_Tab                        ? TX11Event::TabKey
                               : sym == XK_space                      ? TX11Event::SpaceKey
                                                                      : TX11Event::OtherKey;
            break;
        }
        case ButtonRelease:
            // Clicks count on release. Other buttons, which include the wheel as buttons 4 and 5,
            // leave the default event.
            if (ev.xbutton.button == Button1 || ev.xbutton.button == Button3) {
                Event.Type = ev.xbutton.button == Button1 ? TX11Event::Clicked : TX11Event::RightClicked;
                Event.X = ev.xbutton.x;
                Event.Y = ev.xbutton.y;
            }
            break;
        case MotionNotify:
            Event.Type = TX11Event::Moved;
            Event.X = ev.xmotion.x;
            Event.Y = ev.xmotion.y;
            break;
        case ClientMessage:
            // The window manager only asks here; the window stays open until CloseWindow is
            // called.
            if (ev.xclient.message_type == FProtocols && Atom(ev.xclient.data.l[0]) == FDeleteWindow)
                Event.Type = TX11Event::CloseAsked;
            break;
        default:
            break;
        }
        return true;
    }

    // Blocks without a timeout until the socket has data or is hung up. Events that Xlib has
    // already read into its own queue do not wake it, so call it only after PollEvent has returned
    // false. A signal can also end the wait, so a return does not promise an event.
    void WaitForInput() override
    {
        pollfd p{ConnectionNumber(FDisplay), POLLIN, 0};
        poll(&p, 1, -1);
    }

    void SetCursor(TX11Cursor C) override
    {
        if (!FWindow)
            return;
        unsigned shape = C == TX11Cursor::Hand      ? XC_hand2
                         : C == TX11Cursor::IBeam   ? XC_xterm
                         : C == TX11Cursor::Cross   ? XC_crosshair
                         : C == TX11Cursor::Watch   ? XC_watch
                         : C == TX11Cursor::SizeAll ? XC_fleur
                                                    : XC_left_ptr;
        // Each shape is created once and kept until the destructor frees it.
        auto it = FCursors.find(shape);
        if (it == FCursors.end())
            it = FCursors.emplace(shape, XCreateFontCursor(FDisplay, shape)).first;
        XDefineCursor(FDisplay, FWindow, it->second);
    }

    // Starts a frame and drops one that was never ended. Without a window or with an empty size no
    // frame is made, and the drawing calls up to EndPaint do nothing.
    void BeginPaint(int Width, int Height) override
    {
        EndFrame();
        if (!FWindow || Width <= 0 || Height <= 0)
            return;
        FWidth = Width;
        FHeight = Height;
        // A new pixmap has undefined contents, so the caller must paint all of it. Its depth
        // matches the window's, which XCopyArea requires.
        FBuffer = XCreatePixmap(FDisplay, FWindow, unsigned(Width), unsigned(Height),
                                unsigned(DefaultDepth(FDisplay, FScreen)));
        FGC = XCreateGC(FDisplay, FBuffer, 0, nullptr);
        FDraw = XftDrawCreate(FDisplay, FBuffer, DefaultVisual(FDisplay, FScreen), DefaultColormap(FDisplay, FScreen));
    }

    void FillRect(int Left, int Top, int Right, int Bottom, uint32_t Rgb) override
    {
        // Right and Bottom are exclusive. An inverted rectangle, as clipping can produce, must
        // stop here: a width of 7 - 10 would become a huge unsigned number.
        if (!FBuffer || Left >= Right || Top >= Bottom)
            return;
        XSetForeground(FDisplay, FGC, Rgb);
        XFillRectangle(FDisplay, FBuffer, FGC, Left, Top, unsigned(Right - Left), unsigned(Bottom - Top));
    }

    // X and Y give the start of the baseline, not the top left corner of the text.
    void DrawText(const TX11Face& Face, int X, int Y, const std::u32string& Text, uint32_t Rgb, int ClipLeft,
                  int ClipTop, int ClipRight, int ClipBottom) override
    {
        XftFont* font = Font(Face);
        if (!font || !FDraw)
            return;
        // Xft takes 16 bits for each channel; times 257 maps 0xFF to 0xFFFF and 0x80 to 0x8080, so
        // the full range is kept.
        XRenderColor rc{uint16_t((Rgb >> 16 & 0xFF) * 257), uint16_t((Rgb >> 8 & 0xFF) * 257),
                        uint16_t((Rgb & 0xFF) * 257), 0xFFFF};
        Visual* visual = DefaultVisual(FDisplay, FScreen);
        Colormap map = DefaultColormap(FDisplay, FScreen);
        XftColor color;
        if (!XftColorAllocValue(FDisplay, visual, map, &rc, &color))
            return;
        // An inverted clip becomes zero wide or high and hides the text.
        XRectangle clip{short(ClipLeft), short(ClipTop), uint16_t(std::max(0, ClipRight - ClipLeft)),
                        uint16_t(std::max(0, ClipBottom - ClipTop))};
        // XRectangle has 16-bit fields, so a very large clip, say from -100000 to 100000, would be
        // cut to a wrong one; the whole frame takes its place.
        if (ClipRight - ClipLeft > 30000 || ClipBottom - ClipTop > 30000)
            clip = XRectangle{0, 0, uint16_t(FWidth), uint16_t(FHeight)};
        XftDrawSetClipRectangles(FDraw, 0, 0, &clip, 1);
        std::vector<FcChar32> chars(Text.begin(), Text.end());
        XftDrawString32(FDraw, &color, font, X, Y, chars.data(), int(chars.size()));
        XftColorFree(FDisplay, visual, map, &color);
    }

    // Reads the frame back row by row as 0xRRGGBB, with x 3, y 2 of a 10 wide area at index 23.
    // The area must lie inside the frame, or the server refuses and the result is false. Out is
    // only changed on success.
    bool GetPixels(int Left, int Top, int Width, int Height, std::vector<uint32_t>& Out) override
    {
        if (!FBuffer || Width <= 0 || Height <= 0)
            return false;
        XImage* img = XGetImage(FDisplay, FBuffer, Left, Top, unsigned(Width), unsigned(Height), AllPlanes, ZPixmap);
        if (!img)
            return false;
        Out.resize(size_t(Width) * size_t(Height));
        // The mask drops the top byte, which holds no colour.
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                Out[size_t(y) * size_t(Width) + size_t(x)] = uint32_t(XGetPixel(img, x, y) & 0xFFFFFF);
        XDestroyImage(img);
        return true;
    }

    void PutPixels(int Left, int Top, int Width, int Height, const std::vector<uint32_t>& Pixels) override
    {
        // Too few pixels for the area draw nothing; surplus ones are ignored.
        if (!FBuffer || Width <= 0 || Height <= 0 || Pixels.size() < size_t(Width) * size_t(Height))
            return;
        // An image in the drawable's own layout, then filled.
        XImage* img = XGetImage(FDisplay, FBuffer, Left, Top, unsigned(Width), unsigned(Height), AllPlanes, ZPixmap);
        if (!img)
            return;
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                XPutPixel(img, x, y, Pixels[size_t(y) * size_t(Width) + size_t(x)]);
        XPutImage(FDisplay, FBuffer, FGC, img, 0, 0, Left, Top, unsigned(Width), unsigned(Height));
        XDestroyImage(img);
    }

    // The copy has to come before EndFrame frees the pixmap, and the flush makes the finished
    // frame appear without waiting for later requests.
    void EndPaint() override
    {
        if (FBuffer)
            XCopyArea(FDisplay, FBuffer, FWindow, FWindowGC, 0, 0, unsigned(FWidth), unsigned(FHeight), 0, 0);
        EndFrame();
        XFlush(FDisplay);
    }

private:
    // Static because Xlib takes a plain function; Self is the pointer given in the constructor. It
    // returns normally, which keeps the process alive.
    static void ConnectionLost(Display*, void* Self) { static_cast<TXlibConnection*>(Self)->FLost = true; }

    // Sets the properties a window manager reads: title, dialog type, modal state, close protocol,
    // class and size limits.
    void Describe(const TX11Window& W)
    {
        Atom utf8 = XInternAtom(FDisplay, "UTF8_STRING", False);
        // WM_NAME serves window managers that do not know _NET_WM_NAME, which carries the title
        // explicitly as UTF-8.
        XStoreName(FDisplay, FWindow, W.Title.c_str());
        XChangeProperty(FDisplay, FWindow, XInternAtom(FDisplay, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(W.Title.data()), int(W.Title.size()));
        Atom type = XInternAtom(FDisplay, "_NET_WM_WINDOW_TYPE_DIALOG", False);
        // Xlib expects format 32 data as an array of long, which an Atom matches in size even
        // where long has 64 bits.
        XChangeProperty(FDisplay, FWindow, XInternAtom(FDisplay, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&type), 1);
        Atom modal = XInternAtom(FDisplay, "_NET_WM_STATE_MODAL", False);
        XChangeProperty(FDisplay, FWindow, XInternAtom(FDisplay, "_NET_WM_STATE", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&modal), 1);
        XSetWMProtocols(FDisplay, FWindow, &FDeleteWindow, 1);
        XClassHint cls;
        // XClassHint wants writable strings; these locals are enough because their contents are
        // copied into the request before the call returns.
        std::string res = "jexocr", resClass = "JexOCR";
        cls.res_name = res.data();
        cls.res_class = resClass.data();
        XSetClassHint(FDisplay, FWindow, &cls);
        XSizeHints hints{};
        hints.flags = PPosition | USPosition | PSize | PMinSize | PMaxSize;
        hints.x = W.Left;
        hints.y = W.Top;
        // Equal minimum and maximum pin the size: a width of 400 allows 400 only. For a sizeable
        // window the two flags are cleared and the limits are ignored.
        hints.width = hints.min_width = hints.max_width = W.Width;
        hints.height = hints.min_height = hints.max_height = W.Height;
        if (W.Sizeable)
            hints.flags &= ~(PMinSize | PMaxSize);
        XSetWMNormalHints(FDisplay, FWindow, &hints);
    }

    // Xft fonts opened for this display, released with it; null when Xft
    // cannot open the face.
    XftFont* Font(const TX11Face& Face)
    {
        auto key = std::make_tuple(Face.File, Face.Index, Face.EmPixels);
        auto it = FFonts.find(key);
        if (it != FFonts.end())
            return it->second;
        // A failure is cached as null as well, so a face that cannot be opened is tried only once.
        // The size is cast because the variable argument list is read as a double there.
        XftFont* font = nullptr;
        if (!Face.File.empty())
            font = XftFontOpen(FDisplay, FScreen, FC_FILE, FcTypeString,
                               reinterpret_cast<const FcChar8*>(Face.File.c_str()), FC_INDEX, FcTypeInteger,
                               Face.Index, FC_PIXEL_SIZE, FcTypeDouble, double(Face.EmPixels), FC_ANTIALIAS,
                               FcTypeBool, FcTrue, nullptr);
        FFonts.emplace(key, font);
        return font;
    }

    // Releases whatever part of a frame exists and zeroes the handles, so it can be called
    // repeatedly. The Xft drawable goes before the pixmap it draws on.
    void EndFrame()
    {
        if (FDraw)
            XftDrawDestroy(FDraw);
        if (FGC)
            XFreeGC(FDisplay, FGC);
        if (FBuffer)
            XFreePixmap(FDisplay, FBuffer);
        FDraw = nullptr;
        FGC = nullptr;
        FBuffer = 0;
    }

    Display* FDisplay = nullptr;
    int FScreen = 0;
    Atom FDeleteWindow = 0;
    Atom FProtocols = 0;
    // Set by ConnectionLost and never cleared; a lost connection stays lost.
    bool FLost = false;
    Window FWindow = 0;
    GC FWindowGC = nullptr;
    // Zero when no frame is open, which is what the drawing calls test.
    Pixmap FBuffer = 0;
    GC FGC = nullptr;
    XftDraw* FDraw = nullptr;
    int FWidth = 0, FHeight = 0;
    std::map<unsigned, Cursor> FCursors;
    std::map<std::tuple<std::string, int, int>, XftFont*> FFonts;
};

} // namespace

} // namespace vcl::x11

// Opens the display, by name or, for a null or empty name, the one in DISPLAY. The C linkage and
// default visibility let a loader find it under this plain name. Returns null on failure, with the
// reason in Error unless that is null.
extern "C" __attribute__((visibility("default"))) vcl::x11::TX11Connection*
jexVclOpenX11Connection(const char* DisplayName, std::string* Error)
{
    // Set before connecting, so that it already covers the first requests.
    XSetErrorHandler(&vcl::x11::CountError);
    const bool Named = DisplayName && *DisplayName;
    Display* D = XOpenDisplay(Named ? DisplayName : nullptr);
    if (!D) {
        const char* env = std::getenv("DISPLAY");
        if (Error)
            *Error = "Cannot open X display \"" + std::string(Named ? DisplayName : env ? env : "") + "\"";
        return nullptr;
    }
    try {
        // Ownership passes to the caller, which holds it in a unique_ptr.
        return std::make_unique<vcl::x11::TXlibConnection>(D).release();
    } catch (...) {
        // No object owns the display when construction fails, so it is closed here; the exception
        // must not leave a function with C linkage.
        XCloseDisplay(D);
        if (Error)
            *Error = "Out of memory opening the X display";
        return nullptr;
    }
}
