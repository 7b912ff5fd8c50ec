// The backend interface that forms show through, and its choice at run time:
// JEX_VCL_BACKEND=headless or x11; unset, x11 when DISPLAY is set, else headless.
#pragma once

#include "vcl/Control.h"
#include "vcl/Font.h"

#include "rtl/Exceptions.h"

#include <memory>
#include <string>

namespace vcl {

class TForm;

// A backend that cannot start (no display, no such backend).
class EDriverError : public rtl::Exception {
public:
    using rtl::Exception::Exception;
};

class TDriver {
public:
    virtual ~TDriver() = default;
    virtual const char* Name() const = 0;
    virtual TSize ScreenSize() const = 0;
    // Shows Form and processes input until Form.ModalResult() is non-zero.
    virtual void RunModal(TForm& Form) = 0;
    // The form needs painting again.
    virtual void Invalidate(TForm& /*Form*/) {}
};

// The current backend, chosen on first use (EDriverError when the chosen one
// cannot start).
TDriver& Driver();
// Replaces the current backend (tests); returns the previous one.
std::unique_ptr<TDriver> SetDriver(std::unique_ptr<TDriver> Driver);

// The backends. CreateHeadlessDriver queues the script that the variable
// JEX_VCL_HEADLESS_INPUT holds, if any (EDriverError for one it cannot
// parse). CreateX11Driver loads the X11 module on first use and raises
// EDriverError when it cannot, or when no display can be opened (DisplayName
// empty: the DISPLAY variable).
std::unique_ptr<TDriver> CreateHeadlessDriver();
std::unique_ptr<TDriver> CreateX11Driver(const std::string& DisplayName = {});
// The backend named by JEX_VCL_BACKEND / DISPLAY, as Driver() would choose it.
std::unique_ptr<TDriver> CreateDefaultDriver();

// The screen of the current backend.
struct TScreen {
    int Width() const;
    int Height() const;
};
inline TScreen Screen() { return {}; }

} // namespace vcl
