// Xlib and XTest for the about window test: finding the dialog, reading its
// pixels, pressing Enter, clicking; and the PNG writer for the screenshot.
#include "XScreen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <png.h>

#include <cstdio>
#include <cstring>

namespace xtest {

namespace {

// Depth-first search: a child is tested before its own children, and the loop stops at the first
// match. A matching window nested inside an earlier sibling is therefore found before a later
// sibling. 0 means no match, as it does for the callers.
Window FindTitled(Display* d, Window parent, const char* title)
{
    Window root, up, *kids = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (!XQueryTree(d, parent, &root, &up, &kids, &n))
        return 0;
    for (unsigned i = 0; i < n && !found; ++i) {
        char* name = nullptr;
        XWindowAttributes a;
        // The name alone is not enough. IsViewable holds only when the window and all its
        // ancestors are mapped, so a titled window that is still hidden is passed over and a later
        // search can find it.
        if (XFetchName(d, kids[i], &name) && name && std::strcmp(name, title) == 0 &&
            XGetWindowAttributes(d, kids[i], &a) && a.map_state == IsViewable)
            found = kids[i];
        // Xlib allocates the name for the caller, so it is released on each pass whether or not it
        // matched.
        if (name)
            XFree(name);
        if (!found)
            found = FindTitled(d, kids[i], title);
    }
    if (kids)
        XFree(kids);
    return found;
}

Shot GrabWindow(Display* d, Window w)
{
    Shot s;
    XWindowAttributes a;
    // On failure the Shot goes back as it is, with W and H at 0 and no pixels, and a caller can
    // tell it by its size.
    if (!XGetWindowAttributes(d, w, &a))
        return s;
    XImage* img = XGetImage(d, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    if (!img)
        return s;
    s.W = a.width;
    s.H = a.height;
    // Pixels are appended row by row, which is the order Shot::At relies on for its index y * W +
    // x. The mask drops whatever lies above the low 24 bits, such as padding or alpha in a 32-bit
    // pixel.
    for (int y = 0; y < s.H; ++y)
        for (int x = 0; x < s.W; ++x)
            s.Px.push_back(uint32_t(XGetPixel(img, x, y)) & 0xFFFFFF);
    XDestroyImage(img);
    return s;
}

} // namespace

bool WritePng(const Shot& s, const char* file)
{
    FILE* f = std::fopen(file, "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back to this setjmp, which then yields a nonzero value;
    // ok becomes false, the writing is skipped and control falls through to the cleanup.
    bool ok = png && info && !setjmp(png_jmpbuf(png));
    if (ok) {
        png_init_io(png, f);
        png_set_IHDR(png, info, png_uint_32(s.W), png_uint_32(s.H), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<png_byte> row(size_t(s.W) * 3);
        for (int y = 0; y < s.H; ++y) {
            for (int x = 0; x < s.W; ++x) {
                uint32_t p = s.At(x, y);
                // The casts keep the low 8 bits, so a pixel 0x123456 is stored as the bytes 0x12,
                // 0x34, 0x56.
                row[size_t(x) * 3] = png_byte(p >> 16);
                row[size_t(x) * 3 + 1] = png_byte(p >> 8);
                row[size_t(x) * 3 + 2] = png_byte(p);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    }
    // This also runs when one of the two structures could not be created, since libpng accepts
    // null ones here.
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return ok;
}

Screen::Screen(const std::string& Display) : FDisplay(XOpenDisplay(Display.c_str())) {}

Screen::~Screen()
{
    if (FDisplay)
        XCloseDisplay(static_cast<Display*>(FDisplay));
}

// Needs an open connection: DefaultRootWindow reads through the display pointer, so Ok() must be
// true first.
unsigned long Screen::FindWindow(const char* Title) const
{
    auto* d = static_cast<Display*>(FDisplay);
    return FindTitled(d, DefaultRootWindow(d), Title);
}

Shot Screen::Grab(unsigned long W) const { return GrabWindow(static_cast<Display*>(FDisplay), W); }

void Screen::PressEnter(unsigned long W) const
{
    auto* d = static_cast<Display*>(FDisplay);
    XWarpPointer(d, None, W, 0, 0, 0, 0, 300, 20);
    XSetInputFocus(d, W, RevertToParent, CurrentTime);
    // Waits until the server has handled the focus change. The fake key names no window and goes
    // to whichever has the focus, so it must not be sent earlier.
    XSync(d, False);
    KeyCode enter = XKeysymToKeycode(d, XK_Return);
    XTestFakeKeyEvent(d, enter, True, CurrentTime);
    XTestFakeKeyEvent(d, enter, False, CurrentTime);
    XSync(d, False);
}

void Screen::Click(unsigned long W, int X, int Y, unsigned Button) const
{
    auto* d = static_cast<Display*>(FDisplay);
    // A fake button event carries no position either: it lands where the pointer is, so the
    // pointer moves first and the sync makes sure it has arrived.
    XWarpPointer(d, None, W, 0, 0, 0, 0, X, Y);
    XSync(d, False);
    XTestFakeButtonEvent(d, Button, True, CurrentTime);
    XTestFakeButtonEvent(d, Button, False, CurrentTime);
    XSync(d, False);
}

} // namespace xtest
