// The X11 side of the about window test, kept apart because Xlib's macros
// (None, Bool, Status) collide with the test framework's names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace xtest {

struct Shot {
    int W = 0, H = 0;
    std::vector<uint32_t> Px; // 0xRRGGBB
    uint32_t At(int x, int y) const { return Px[size_t(y * W + x)]; }
};

class Screen {
public:
    // Connects to Display; Ok() tells whether it worked.
    explicit Screen(const std::string& Display);
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;
    bool Ok() const { return FDisplay != nullptr; }

    // A mapped window with that title, 0 when there is none.
    unsigned long FindWindow(const char* Title) const;
    Shot Grab(unsigned long Window) const;
    // Focus and pointer into Window, then Enter pressed and released
    // through the XTest extension.
    void PressEnter(unsigned long Window) const;
    // The pointer to (X, Y) of Window, then Button pressed and released
    // there through the XTest extension.
    void Click(unsigned long Window, int X, int Y, unsigned Button = 1) const;

private:
    void* FDisplay = nullptr;
};

bool WritePng(const Shot& S, const char* File);

} // namespace xtest
