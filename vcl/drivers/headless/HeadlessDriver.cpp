// The headless backend: scripted input for modal loops, painting into memory.
#include "vcl/Headless.h"

#include "vcl/SoftwareCanvas.h"

namespace vcl {

std::unique_ptr<TDriver> CreateHeadlessDriver() { return std::make_unique<THeadlessDriver>(); }

THeadlessDriver& UseHeadlessDriver()
{
    auto d = std::make_unique<THeadlessDriver>();
    THeadlessDriver& ref = *d;
    SetDriver(std::move(d));
    return ref;
}

void THeadlessDriver::PostKey(TKey Key) { FQueue.push_back(KeyPress{Key}); }
void THeadlessDriver::PostClick(TControl& Control) { FQueue.push_back(ClickControl{&Control}); }
void THeadlessDriver::PostClickAt(TPoint ClientPoint) { FQueue.push_back(ClickPoint{ClientPoint}); }
void THeadlessDriver::PostRightClick(TControl& Control) { FQueue.push_back(ClickControl{&Control, true}); }
void THeadlessDriver::PostRightClickAt(TPoint ClientPoint) { FQueue.push_back(ClickPoint{ClientPoint, true}); }
void THeadlessDriver::PostMoveTo(TPoint ClientPoint) { FQueue.push_back(MovePoint{ClientPoint}); }
void THeadlessDriver::PostClose() { FQueue.push_back(CloseRequest{}); }
void THeadlessDriver::PostCall(std::function<void(TForm&)> Fn) { FQueue.push_back(Call{std::move(Fn)}); }

void THeadlessDriver::PaintForm(TForm& Form)
{
    if (FSurface.Width() != Form.ClientWidth() || FSurface.Height() != Form.ClientHeight())
        FSurface.SetSize(Form.ClientWidth(), Form.ClientHeight());
    TBitmapCanvas canvas(FSurface);
    canvas.SetClip(TRect{0, 0, FSurface.Width(), FSurface.Height()});
    Form.PaintWindow(canvas);
}

void THeadlessDriver::Invalidate(TForm&)
{
    // Painted once per input step in RunModal; nothing to queue here.
}

void THeadlessDriver::RunModal(TForm& Form)
{
    ++FModalLoops;
    TForm* outer = FModalForm;
    FModalForm = &Form;
    struct Restore {
        THeadlessDriver& D;
        TForm* Outer;
        ~Restore() { D.FModalForm = Outer; }
    } restore{*this, outer};
    PaintForm(Form);
    while (Form.ModalResult() == mrNone) {
        if (FQueue.empty())
            throw EInvalidOperation("Modal loop of \"" + Form.Name() + "\" ran out of scripted input");
        Input in = std::move(FQueue.front());
        FQueue.pop_front();
        if (auto* k = std::get_if<KeyPress>(&in)) {
            Form.KeyDown(k->Value);
        } else if (auto* c = std::get_if<ClickControl>(&in)) {
            TPoint o = c->Control->ClientOriginInForm();
            if (c->Control->GetParentForm() != &Form)
                throw EInvalidOperation("Scripted click on a control of another form");
            if (c->Control == &Form)
                o = TPoint{};
            const TPoint at{o.X + c->Control->Width() / 2, o.Y + c->Control->Height() / 2};
            c->Right ? Form.ContextClickAt(at) : Form.ClickAt(at);
        } else if (auto* p = std::get_if<ClickPoint>(&in)) {
            p->Right ? Form.ContextClickAt(p->Point) : Form.ClickAt(p->Point);
        } else if (auto* m = std::get_if<MovePoint>(&in)) {
            Form.HoverAt(m->Point);
        } else if (std::holds_alternative<CloseRequest>(in)) {
            Form.Close();
        } else if (auto* f = std::get_if<Call>(&in)) {
            if (f->Fn)
                f->Fn(Form);
        }
        PaintForm(Form);
    }
}

} // namespace vcl
