// Internal to the X11 backend: finding and loading the module that holds the
// Xlib and Xft calls, once per process.
#pragma once

#include "X11Connection.h"

#include <memory>
#include <string>
#include <vector>

namespace vcl::x11 {

// Where the module is looked for, in order: beside the installed programs
// (relative to the running executable), then where the build put it.
std::vector<std::string> X11ModuleCandidates();

// A connection to DisplayName through the module; EDriverError when the
// module cannot be loaded or the display cannot be opened.
std::unique_ptr<TX11Connection> OpenX11Connection(const std::string& DisplayName);

} // namespace vcl::x11
