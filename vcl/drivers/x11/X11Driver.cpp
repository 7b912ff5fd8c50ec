// The X11 backend: a real dialog window per modal form. Controls paint on an
// off-screen frame through the X11 canvas, which is then shown whole; input
// comes from the display connection of the X11 module (X11Module.h).
#include "vcl/Driver.h"
#include "vcl/Form.h"

#include "FontEngine.h"
#include "X11Canvas.h"
#include "X11Module.h"

#include <algorithm>

namespace vcl {

namespace {

// Runs a form as a modal window by turning display events into calls on the form. RunModal opens
// the window, then empties the event queue before it paints, so a burst of input costs one frame.
// Whatever may change the picture only sets FDirty; Paint draws the form once no event is queued,
// and the loop waits for input when nothing is left to draw.
x11::TX11Cursor CursorFor(TCursor c)
{
    switch (c) {
    case crHandPoint: return x11::TX11Cursor::Hand;
    case crIBeam: return x11::TX11Cursor::IBeam;
    case crCross: return x11::TX11Cursor::Cross;
    case crHourGlass: return x11::TX11Cursor::Watch;
    case crSizeAll: return x11::TX11Cursor::SizeAll;
    default: return x11::TX11Cursor::Arrow;
    }
}

class TX11Driver : public TDriver {
public:
    // OpenX11Connection throws instead of returning null, so the other methods use FConnection
    // unchecked.
    explicit TX11Driver(const std::string& DisplayName) : FConnection(x11::OpenX11Connection(DisplayName)) {}

    const char* Name() const override { return "x11"; }

    TSize ScreenSize() const override { return TSize{FConnection->ScreenWidth(), FConnection->ScreenHeight()}; }

    void Invalidate(TForm&) override { FDirty = true; }

    void RunModal(TForm& Form) override
    {
        // Both checks come before the window opens, so a refusal leaves nothing to undo.
        if (FConnection->Lost())
            throw EDriverError("The connection to the X display was lost");
        if (!FConnection->TrueColour())
            throw EDriverError("The X display needs a 24-bit true-colour visual");
        x11::TX11Window window;
        window.Left = Form.Left();
        window.Top = Form.Top();
        // X refuses a window with a zero side, so an empty form gets one pixel.
        window.Width = std::max(1, Form.ClientWidth());
        window.Height = std::max(1, Form.ClientHeight());
        window.Title = detail::ToUtf8(Form.Caption());
        window.Sizeable = Form.BorderStyle() == bsSizeable || Form.BorderStyle() == bsSizeToolWin;
        FConnection->OpenWindow(window);
        // Declared after OpenWindow, so it closes only a window that was opened, also when a form
        // handler throws.
        struct WindowGuard {
            x11::TX11Connection& C;
            ~WindowGuard() { C.CloseWindow(); }
        } guard{*FConnection};

        FDirty = true;
        TCursor shown = 1; // none of ours: the first motion sets one
        // The result is not reset here: a form that enters with one already set gets no frame and
        // no events.
        while (Form.ModalResult() == mrNone) {
            x11::TX11Event ev;
            const bool got = FConnection->PollEvent(ev);
            // Tested before the poll's result, as a dead connection would otherwise pass for an
            // empty queue and be painted on or waited for.
            if (FConnection->Lost())
                throw EDriverError("The connection to the X display was lost");
            if (!got) {
                if (FDirty) {
                    Paint(Form);
                    FDirty = false;
                    // Polls again before waiting, since events may have been queued during the
                    // paint.
                    continue;
                }
                FConnection->WaitForInput();
                continue;
            }
            switch (ev.Type) {
            case x11::TX11Event::Exposed:
                FDirty = true;
                break;
            case x11::TX11Event::KeyDown:
                if (ev.KeyPressed == x11::TX11Event::ReturnKey)
                    Form.KeyDown(VK_RETURN);
                else if (ev.KeyPressed == x11::TX11Event::EscapeKey)
                    Form.KeyDown(VK_ESCAPE);
                else if (ev.KeyPressed == x11::TX11Event::TabKey)
                    Form.KeyDown(VK_TAB);
                else if (ev.KeyPressed == x11::TX11Event::SpaceKey)
                    Form.KeyDown(VK_SPACE);
                FDirty = true;
                break;
            case x11::TX11Event::Clicked:
                Form.ClickAt(TPoint{ev.X, ev.Y});
                FDirty = true;
                break;
            case x11::TX11Event::RightClicked:
                Form.ContextClickAt(TPoint{ev.X, ev.Y});
                FDirty = true;
                break;
            // Motion sets no FDirty itself; a hover effect is painted only if something calls
            // Invalidate.
            case x11::TX11Event::Moved: {
                Form.HoverAt(TPoint{ev.X, ev.Y});
                TCursor c = Form.CursorAt(TPoint{ev.X, ev.Y});
                if (c != shown) {
                    FConnection->SetCursor(CursorFor(c));
                    shown = c;
                }
                break;
            }
            // The loop does not stop here; it ends only once ModalResult is set.
            case x11::TX11Event::CloseAsked:
                Form.Close();
                break;
            default:
                break;
            }
        }
    }

private:
    void Paint(TForm& Form)
    {
        // Read again for each frame, so a changed client size takes effect at the next paint.
        int w = Form.ClientWidth(), h = Form.ClientHeight();
        if (w <= 0 || h <= 0)
            return;
        // Painted off-screen first, so the window never shows half a frame.
        FConnection->BeginPaint(w, h);
        {
            // The inner block destroys the canvas before EndPaint shows the frame.
            x11::TX11Canvas canvas(*FConnection, w, h);
            canvas.SetClip(TRect{0, 0, w, h});
            Form.PaintWindow(canvas);
        }
        FConnection->EndPaint();
    }

    std::unique_ptr<x11::TX11Connection> FConnection;
    bool FDirty = false;
};

} // namespace

std::unique_ptr<TDriver> CreateX11Driver(const std::string& DisplayName)
{
    return std::make_unique<TX11Driver>(DisplayName);
}

} // namespace vcl
