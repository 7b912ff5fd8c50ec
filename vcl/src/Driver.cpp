// Choosing the backend at run time and the screen it reports.
#include "vcl/Driver.h"

#include <cstdlib>
#include <string>

namespace vcl {

namespace {
// Holds the one driver of the process and creates it at the first request. SetDriver puts another
// in its place and hands ownership of the old one to the caller; after a null, the next request
// creates the default again.
std::unique_ptr<TDriver>& Current()
{
    static std::unique_ptr<TDriver> d;
    return d;
}
} // namespace

std::unique_ptr<TDriver> CreateDefaultDriver()
{
    // The variable takes precedence over DISPLAY. An empty value counts as unset, and an unknown
    // name is an error, not a silent fallback.
    const char* forced = std::getenv("JEX_VCL_BACKEND");
    std::string name = forced ? forced : "";
    if (name == "headless")
        return CreateHeadlessDriver();
    if (name == "x11")
        return CreateX11Driver();
    if (!name.empty())
        throw EDriverError("Unknown backend \"" + name + "\" in JEX_VCL_BACKEND (use headless or x11)");
    const char* display = std::getenv("DISPLAY");
    if (display && *display)
        return CreateX11Driver();
    return CreateHeadlessDriver();
}

TDriver& Driver()
{
    auto& d = Current();
    if (!d)
        d = CreateDefaultDriver();
    return *d;
}

std::unique_ptr<TDriver> SetDriver(std::unique_ptr<TDriver> Driver)
{
    // Moved out first, since the assignment below would otherwise destroy the old driver.
    auto previous = std::move(Current());
    Current() = std::move(Driver);
    return previous;
}

int TScreen::Width() const { return Driver().ScreenSize().cx; }
int TScreen::Height() const { return Driver().ScreenSize().cy; }

} // namespace vcl
