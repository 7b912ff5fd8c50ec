// Internal to the X11 backend: what the loadable module that holds every
// Xlib and Xft call offers the driver. Only plain data and virtual calls
// cross, so the module needs no symbol of the controls library and the
// programs that never open a window never map libX11 or libXft.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vcl::x11 {

// Input the modal loop acts on; other events come as NoEvent. (The names
// keep clear of the macros of the X headers.)
struct TX11Event {
    // Clicked: the first button, RightClicked: the third, each on release.
    enum Kind { NoEvent, Exposed, KeyDown, Clicked, RightClicked, Moved, CloseAsked } Type = NoEvent;
    enum KeyName { OtherKey, ReturnKey, EscapeKey, TabKey, SpaceKey } KeyPressed = OtherKey;
    int X = 0, Y = 0;
};

enum class TX11Cursor { Arrow, Hand, IBeam, Cross, Watch, SizeAll };

// A face as the font metrics chose it: the file, its face index, the em size.
struct TX11Face {
    std::string File;
    int Index = 0;
    int EmPixels = 0;
};

struct TX11Window {
    int Left = 0, Top = 0, Width = 1, Height = 1;
    std::string Title; // UTF-8
    bool Sizeable = false;
};

// One display connection with at most one window at a time. Coordinates are
// the window's pixels; colours 0xRRGGBB.
class TX11Connection {
public:
    virtual ~TX11Connection() = default;

    virtual int ScreenWidth() const = 0;
    virtual int ScreenHeight() const = 0;
    // The connection died; nothing more can be done with it.
    virtual bool Lost() const = 0;
    // A 24-bit true-colour visual, the only kind painted.
    virtual bool TrueColour() const = 0;

    virtual void OpenWindow(const TX11Window& Window) = 0;
    virtual void CloseWindow() = 0;
    // The next event without waiting (false when none is queued), or after
    // waiting for input on the connection.
    virtual bool PollEvent(TX11Event& Event) = 0;
    virtual void WaitForInput() = 0;
    virtual void SetCursor(TX11Cursor Cursor) = 0;

    // A frame is painted off-screen between BeginPaint and EndPaint, which
    // shows it whole.
    virtual void BeginPaint(int Width, int Height) = 0;
    virtual void FillRect(int Left, int Top, int Right, int Bottom, uint32_t Rgb) = 0;
    // Text with its baseline at Y, clipped to the rectangle.
    virtual void DrawText(const TX11Face& Face, int X, int Y, const std::u32string& Text, uint32_t Rgb,
                          int ClipLeft, int ClipTop, int ClipRight, int ClipBottom) = 0;
    // The painted pixels of a rectangle as 0xRRGGBB, row by row, and back.
    virtual bool GetPixels(int Left, int Top, int Width, int Height, std::vector<uint32_t>& Out) = 0;
    virtual void PutPixels(int Left, int Top, int Width, int Height, const std::vector<uint32_t>& Pixels) = 0;
    virtual void EndPaint() = 0;
};

// The module's one entry point: a connection to DisplayName (the DISPLAY
// variable when empty), or null with Error set.
using TOpenX11Connection = TX11Connection* (*)(const char* DisplayName, std::string* Error);
inline constexpr const char* OpenX11ConnectionSymbol = "jexVclOpenX11Connection";

} // namespace vcl::x11
