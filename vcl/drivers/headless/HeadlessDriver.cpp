// The headless backend: scripted input for modal loops, painting into memory.
#include "vcl/Headless.h"

#include "vcl/SoftwareCanvas.h"

#include "rtl/Utf.h"

#include <cstdlib>
#include <sstream>

namespace vcl {

// Runs forms without a display: input steps are queued in advance, and a modal loop takes them
// from the front, painting the form into memory after each one. Steps come from the Post methods,
// called directly or through PostScript, which reads them from text; the driver made here takes
// its script from the environment. Nested modal loops share the one queue, so a form opened by a
// step takes the steps that follow until it closes. A loop that still needs input when the queue
// is empty throws instead of waiting.
std::unique_ptr<TDriver> CreateHeadlessDriver()
{
    auto d = std::make_unique<THeadlessDriver>();
    // A program a test runs (the designer host, the tool) has no other way
    // to be given input; the test reads the report on standard error.
    if (const char* script = std::getenv(HeadlessInputVariable)) {
        // A variable that is set but empty queues nothing, yet still turns the trace on.
        d->PostScript(script);
        d->SetTrace(stderr);
    }
    return d;
}

// Splits Script at commas and each step at its first colon, so "click:OK,close" queues a named
// click and then a close request. Blanks are not trimmed, and an empty step between two commas is
// refused. A bad step throws with the queue untouched; good steps go behind what is already
// queued.
void THeadlessDriver::PostScript(const std::string& Script)
{
    // Checked whole before anything is queued.
    struct Step {
        char Kind; // 'k'ey, 'c'lick, 'f'orm, 'x' close
        TKey Key;
        std::string Name;
    };
    std::vector<Step> steps;
    std::stringstream ss(Script);
    std::string text;
    while (std::getline(ss, text, ',')) {
        const size_t colon = text.find(':');
        const std::string verb = text.substr(0, colon);
        const std::string arg = colon == std::string::npos ? std::string() : text.substr(colon + 1);
        static const std::pair<const char*, TKey> keys[] = {
            {"Enter", VK_RETURN}, {"Escape", VK_ESCAPE}, {"Tab", VK_TAB}, {"Space", VK_SPACE}};
        // A step that no branch accepts adds nothing, which the size check below turns into the
        // error. This covers an unknown key name, a missing name and a close with an argument.
        const size_t before = steps.size();
        if (verb == "key") {
            for (const auto& [name, key] : keys)
                if (arg == name)
                    steps.push_back(Step{'k', key, {}});
        } else if ((verb == "click" || verb == "form") && !arg.empty()) {
            // The verb's first letter serves as the kind, so close needs 'x' to differ from click.
            steps.push_back(Step{verb[0], 0, arg});
        } else if (verb == "close" && colon == std::string::npos) {
            steps.push_back(Step{'x', 0, {}});
        }
        if (steps.size() == before)
            throw EDriverError(std::string("Unknown step \"") + text + "\" in " + HeadlessInputVariable +
                               " (steps: key:Enter|Escape|Tab|Space, click:NAME, form:NAME, close)");
    }
    for (const Step& step : steps) {
        if (step.Kind == 'k')
            PostKey(step.Key);
        else if (step.Kind == 'c')
            PostClickNamed(step.Name);
        else if (step.Kind == 'f')
            PostExpectForm(step.Name);
        else
            PostClose();
    }
}

void THeadlessDriver::PostClickNamed(std::string Name) { FQueue.push_back(ClickNamed{std::move(Name)}); }
void THeadlessDriver::PostExpectForm(std::string Name) { FQueue.push_back(ExpectForm{std::move(Name)}); }

THeadlessDriver& UseHeadlessDriver()
{
    auto d = std::make_unique<THeadlessDriver>();
    // Taken before d gives up the driver; the caller can post input through it but does not own
    // it.
    THeadlessDriver& ref = *d;
    SetDriver(std::move(d));
    return ref;
}

void THeadlessDriver::PostKey(TKey Key) { FQueue.push_back(KeyPress{Key}); }
// Only the address is queued, so Control must still exist when its step runs.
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
    // Puts the outer form back on a normal return and on a throw alike.
    struct Restore {
        THeadlessDriver& D;
        TForm* Outer;
        ~Restore() { D.FModalForm = Outer; }
    } restore{*this, outer};
    PaintForm(Form);
    if (FTrace) {
        std::fprintf(FTrace, "headless: %s \"%s\" shown\n", Form.Name().c_str(), rtl::Utf16ToUtf8(Form.Caption()).c_str());
        std::fflush(FTrace);
    }
    // Declared after restore, so it runs first. A loop left by a throw while the result is still
    // mrNone writes no closing line.
    struct Report {
        THeadlessDriver& D;
        TForm& F;
        ~Report()
        {
            if (D.FTrace && F.ModalResult() != mrNone) {
                std::fprintf(D.FTrace, "headless: %s closed with modal result %d\n", F.Name().c_str(),
                             int(F.ModalResult()));
                std::fflush(D.FTrace);
            }
        }
    } report{*this, Form};
    while (Form.ModalResult() == mrNone) {
        if (FQueue.empty())
            throw EInvalidOperation("Modal loop of \"" + Form.Name() + "\" ran out of scripted input");
        // Taken off the queue before it runs: the step may open another modal form, whose loop
        // must start with the step after it.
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
            // The centre, rounded down: a 75 by 25 control at 10, 20 is clicked at 47, 32.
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
        } else if (auto* n = std::get_if<ClickNamed>(&in)) {
            // Looked up only when the step runs, so the control may have been created by an
            // earlier step.
            auto* c = dynamic_cast<TControl*>(Form.FindComponent(n->Name));
            if (!c || c->GetParentForm() != &Form)
                throw EInvalidOperation("Scripted click on \"" + n->Name + "\", which \"" + Form.Name() +
                                        "\" has no control of");
            const TPoint o = c->ClientOriginInForm();
            Form.ClickAt(TPoint{o.X + c->Width() / 2, o.Y + c->Height() / 2});
        } else if (auto* e = std::get_if<ExpectForm>(&in)) {
            // Leaves the form alone; it only stops a script whose next steps would go to the wrong
            // form.
            if (e->Name != Form.Name())
                throw EInvalidOperation("Scripted input for \"" + e->Name + "\" reached \"" + Form.Name() + "\"");
        }
        // Also brings this form's picture back after a nested form has painted on the shared
        // surface.
        PaintForm(Form);
    }
}

} // namespace vcl
