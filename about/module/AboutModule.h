// What the command-line tool and the about box module agree on: one entry
// that shows the about box in a window and says how it went. Only plain
// data crosses, so the tool links no control code and maps Xlib, Xft and
// the controls only when it is asked for the about box.
#pragma once

#include <cstddef>

namespace jex::aboutmodule {

enum TStatus : int {
    asShown = 0,     // shown and closed
    asNoDisplay = 1, // no window can be opened; Message says why
    asFailed = 2,    // anything else; Message says what
};

// Shows the about box as TjexOCR::About does, on the X11 backend, and returns
// when it is closed. Message (MessageSize bytes, at least 1) gets a text
// ending in a zero byte.
using TShowAbout = int (*)(char* Message, size_t MessageSize);
inline constexpr const char* ShowAboutSymbol = "jexocrShowAbout";

} // namespace jex::aboutmodule
