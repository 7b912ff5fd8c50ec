// The headless backend: a modal loop fed by a scripted queue of input that
// tests fill, painting into an in-memory 32-bit surface. A program run by a
// test gets its script from the environment (see CreateHeadlessDriver).
#pragma once

#include "vcl/Driver.h"
#include "vcl/Form.h"

#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <variant>

namespace vcl {

class THeadlessDriver : public TDriver {
public:
    const char* Name() const override { return "headless"; }
    TSize ScreenSize() const override { return FScreen; }
    void SetScreenSize(TSize Value) { FScreen = Value; }

    // Runs the queued input in order until the form's ModalResult is set.
    // Raises EInvalidOperation when the queue runs dry first, so a test never
    // hangs. The form is painted when shown and after each input.
    void RunModal(TForm& Form) override;
    void Invalidate(TForm& Form) override;

    // Queued input, consumed by the next modal loops.
    void PostKey(TKey Key);
    void PostClick(TControl& Control);       // at the centre of the control
    void PostClickAt(TPoint ClientPoint);    // in the form's client area
    void PostRightClick(TControl& Control);  // at the centre of the control
    void PostRightClickAt(TPoint ClientPoint);
    void PostMoveTo(TPoint ClientPoint);     // the pointer moved there
    void PostClose();                        // the window manager's close request
    // A click on the control of that name on the form being shown.
    void PostClickNamed(std::string Name);
    // The form being shown must be named Name, or its modal loop fails.
    void PostExpectForm(std::string Name);
    void PostCall(std::function<void(TForm&)> Call); // runs inside the loop
    size_t Pending() const { return FQueue.size(); }
    void ClearQueue() { FQueue.clear(); }

    // The last painted client area of the modal form.
    const TBitmap& Surface() const { return FSurface; }
    int ModalLoops() const { return FModalLoops; }
    TForm* ModalForm() const { return FModalForm; }

    // Parses a script of steps separated by commas: key:Enter, key:Escape,
    // key:Tab, key:Space, click:NAME, close, form:NAME. Raises EDriverError
    // naming the first step it does not know.
    void PostScript(const std::string& Script);
    // Where every modal loop is reported as it starts and ends (nullptr:
    // nowhere, the default), so that a test sees what a program showed.
    void SetTrace(std::FILE* Out) { FTrace = Out; }

private:
    struct KeyPress { TKey Value; };
    struct ClickControl { TControl* Control; bool Right = false; };
    struct ClickPoint { TPoint Point; bool Right = false; };
    struct MovePoint { TPoint Point; };
    struct CloseRequest {};
    struct Call { std::function<void(TForm&)> Fn; };
    struct ClickNamed { std::string Name; };
    struct ExpectForm { std::string Name; };
    using Input = std::variant<KeyPress, ClickControl, ClickPoint, MovePoint, CloseRequest, Call, ClickNamed, ExpectForm>;

    void PaintForm(TForm& Form);

    TSize FScreen{1024, 768};
    std::deque<Input> FQueue;
    TBitmap FSurface;
    int FModalLoops = 0;
    TForm* FModalForm = nullptr;
    std::FILE* FTrace = nullptr;
};

// Makes a fresh headless backend current and returns it (tests).
THeadlessDriver& UseHeadlessDriver();

// The environment variable CreateHeadlessDriver takes a script from; with
// one, the modal loops are also reported on standard error.
inline constexpr const char* HeadlessInputVariable = "JEX_VCL_HEADLESS_INPUT";

} // namespace vcl
