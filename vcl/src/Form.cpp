// TForm: frame metrics, modal showing through the backend, keyboard and mouse
// dispatch, and reading its stored description from the resource table.
#include "vcl/Form.h"

#include "vcl/Driver.h"

#include "rtl/FormReader.h"
#include "rtl/Published.h"
#include "rtl/Resources.h"

#include <algorithm>
#include <functional>
#include <string_view>

namespace vcl {

// Gives a form its frame sizes, runs it modally through the driver, and sends keys, clicks and
// cursor queries to the right control. The outer bounds are what is kept; the client size is
// worked out from them with the metrics here, so getters and setters must use the same sums. While
// FPopup is set the open menu gets keys and clicks first and the controls see none of them.
// ShowModal shows the form, waits in the driver and hides it again; Close and ShowModal meet
// through FModal and FModalResult.
TFrameMetrics FrameMetrics(TBorderStyle Style)
{
    switch (Style) {
    case bsNone:
        return {0, 0};
    case bsSingle:
    case bsDialog:
        return {3, 22};
    case bsSizeable:
        return {4, 22};
    case bsToolWindow:
        return {3, 18};
    case bsSizeToolWin:
        return {4, 18};
    }
    return {3, 22};
}

TForm::TForm(rtl::TComponent* AOwner) : TWinControl(AOwner)
{
    // A form starts hidden, and ShowModal makes it visible.
    SetVisible(false);
    SetColor(clBtnFace);
    SetParentFont(false);
    // The outer size that leaves a client area of 320 by 240: with bsSizeable that is 320 + 8 =
    // 328 wide and 240 + 22 + 8 = 270 high.
    SetBounds(0, 0, 320 + 2 * FrameMetrics(FBorderStyle).Border,
              240 + FrameMetrics(FBorderStyle).Caption + 2 * FrameMetrics(FBorderStyle).Border);
}

// OnDestroy is not fired here: a derived form's handlers would run on an
// object that is already gone. Owners and TFormDeleter fire it before release.
TForm::~TForm() = default;

void TForm::GetChildren(const std::function<void(rtl::TComponent&)>& Proc, const rtl::TComponent& Root) const
{
    // Owned components that are not controls (say an OCR component) first,
    // then the controls.
    rtl::TComponent::GetChildren(Proc, Root);
    TWinControl::GetChildren(Proc, Root);
}

void TForm::SetBorderStyle(TBorderStyle Value)
{
    // The client size is taken under the old style and set again under the new one, so the outer
    // size changes instead: going from bsSizeable to bsDialog narrows 328 to 326.
    int cw = ClientWidth(), ch = ClientHeight();
    FBorderStyle = Value;
    SetClientWidth(cw);
    SetClientHeight(ch);
}

int TForm::ClientWidth() const { return std::max(0, Width() - 2 * FrameMetrics(FBorderStyle).Border); }

int TForm::ClientHeight() const
{
    auto m = FrameMetrics(FBorderStyle);
    return std::max(0, Height() - m.Caption - 2 * m.Border);
}

void TForm::SetClientWidth(int Value) { SetWidth(Value + 2 * FrameMetrics(FBorderStyle).Border); }

void TForm::SetClientHeight(int Value)
{
    auto m = FrameMetrics(FBorderStyle);
    SetHeight(Value + m.Caption + 2 * m.Border);
}

// A height above zero that was set explicitly wins over measuring the font.
int TForm::TextHeight() const { return FTextHeight > 0 ? FTextHeight : vcl::TextHeight(Font()); }

namespace {

// Walks the whole tree below W, a parent before its children and siblings in index order. F cannot
// stop the walk, so callers that want the first match have to remember it themselves.
void ForEachControl(const TWinControl& W, const std::function<void(TControl&)>& F)
{
    for (int i = 0; i < W.ControlCount(); ++i) {
        TControl* c = W.Controls(i);
        F(*c);
        if (auto* w = dynamic_cast<TWinControl*>(c))
            ForEachControl(*w, F);
    }
}

bool Usable(const TControl& c)
{
    // A hidden ancestor rules the control out, but a hidden form does not: ShowModal picks its
    // first focus before the form is made visible.
    for (const TControl* p = &c; p; p = p->Parent())
        if (!p->Visible() && !dynamic_cast<const TForm*>(p))
            return false;
    return c.Enabled();
}

} // namespace

TButton* TForm::DefaultButton() const
{
    // The first usable match in tree order wins; tab order plays no part.
    TButton* found = nullptr;
    ForEachControl(*this, [&](TControl& c) {
        auto* b = dynamic_cast<TButton*>(&c);
        if (!found && b && b->Default() && Usable(*b))
            found = b;
    });
    return found;
}

TButton* TForm::CancelButton() const
{
    TButton* found = nullptr;
    ForEachControl(*this, [&](TControl& c) {
        auto* b = dynamic_cast<TButton*>(&c);
        if (!found && b && b->Cancel() && Usable(*b))
            found = b;
    });
    return found;
}

TModalResult TForm::ShowModal()
{
    if (FModal)
        throw EInvalidOperation("Cannot make a visible window modal");
    TDriver& driver = Driver();
    // Cleared before OnShow, so that a result from an earlier showing is not returned again.
    // OnShow comes before centring and the choice of focus, and both work with what the handler
    // leaves.
    FModalResult = mrNone;
    FOnShow(this);
    if (FPosition == poScreenCenter || FPosition == poDesktopCenter || FPosition == poMainFormCenter ||
        FPosition == poOwnerFormCenter)
        CenterOnScreen();
    if (!FActiveControl) {
        // Focus the first button in tab order.
        TButton* first = nullptr;
        ForEachControl(*this, [&](TControl& c) {
            auto* b = dynamic_cast<TButton*>(&c);
            // The strict comparison keeps the earlier button in tree order when two share a
            // TabOrder.
            if (b && b->TabStop() && Usable(*b) && (!first || b->TabOrder() < first->TabOrder()))
                first = b;
        });
        FActiveControl = first;
    }
    // Has to be set before the driver takes over: Close looks at it to decide between setting a
    // result and hiding the form.
    FModal = true;
    SetVisible(true);
    // A menu left open goes with the window it was drawn in.
    try {
        driver.RunModal(*this);
    } catch (...) {
        // The same tidying as on the normal way out, so the form can be shown again after an
        // exception.
        FModal = false;
        ClosePopup();
        SetVisible(false);
        throw;
    }
    FModal = false;
    ClosePopup();
    SetVisible(false);
    return FModalResult;
}

void TForm::Close()
{
    // The handler gets the action by reference; caNone from it keeps the form open.
    TCloseAction action = caHide;
    FOnClose(this, action);
    if (action == caNone)
        return;
    if (FModal) {
        // A result that is already set survives; mrCancel fills in when there is none. Hiding is
        // left to ShowModal.
        if (FModalResult == mrNone)
            FModalResult = mrCancel;
    } else {
        SetVisible(false);
    }
}

void TForm::KeyDown(TKey Key)
{
    // An open menu takes the keyboard: Enter chooses, Escape leaves it.
    if (FPopup) {
        if (Key == VK_ESCAPE) {
            ClosePopup();
        } else if (Key == VK_RETURN) {
            const auto rows = PopupRows();
            // The hot row is -1 when nothing is highlighted, and the upper bound covers a menu
            // that lost rows since the last hover.
            TMenuItem* item = FPopupHot >= 0 && size_t(FPopupHot) < rows.size() ? rows[size_t(FPopupHot)].Item : nullptr;
            if (item) {
                // The menu is closed before the handler runs, so a menu the handler opens stays
                // open.
                ClosePopup();
                item->Click();
            }
        }
        return;
    }
    // Null when the focus is on nothing or on something other than a button; Enter then falls to
    // the default button and Space does nothing.
    auto* focused = dynamic_cast<TButton*>(FActiveControl);
    if (focused && !Usable(*focused))
        focused = nullptr;
    switch (Key) {
    case VK_RETURN:
        if (TButton* b = focused ? focused : DefaultButton())
            b->Click();
        break;
    case VK_SPACE:
        if (focused)
            focused->Click();
        break;
    case VK_ESCAPE:
        if (TButton* b = CancelButton())
            b->Click();
        break;
    case VK_TAB: {
        std::vector<TWinControl*> stops;
        ForEachControl(*this, [&](TControl& c) {
            auto* w = dynamic_cast<TWinControl*>(&c);
            if (w && w->TabStop() && Usable(*w))
                stops.push_back(w);
        });
        // Stable, so controls with the same TabOrder keep their order in the tree.
        std::stable_sort(stops.begin(), stops.end(),
                         [](TWinControl* a, TWinControl* b) { return a->TabOrder() < b->TabOrder(); });
        if (stops.empty())
            break;
        auto it = std::find(stops.begin(), stops.end(), FActiveControl);
        // With stops A, B, C the focus goes from A to B and from C back to A; a focus that is not
        // among the stops also starts at A.
        FActiveControl = (it == stops.end() || it + 1 == stops.end()) ? stops.front() : *(it + 1);
        Invalidate();
        break;
    }
    default:
        break;
    }
}

void TForm::ClickAt(TPoint P)
{
    if (FPopup) {
        // The click that leaves a menu does nothing else; one on a separator
        // or a disabled entry keeps it open.
        const bool inside = PtInRect(FPopupBounds, P);
        TMenuItem* item = inside ? PopupItemAt(P) : nullptr;
        if (inside && (!item || item->IsLine() || !item->Enabled()))
            return;
        ClosePopup();
        if (item)
            item->Click();
        return;
    }
    // A point on no control belongs to the form itself.
    TControl* c = ControlAtPos(P);
    if (!c)
        c = this;
    TPoint o = c->ClientOriginInForm();
    int x = P.X - o.X, y = P.Y - o.Y;
    if (auto* b = dynamic_cast<TButton*>(c))
        FActiveControl = b;
    c->MouseDown(mbLeft, ssLeft, x, y);
    c->MouseUp(mbLeft, 0, x, y);
    c->Click();
}

TCursor TForm::CursorAt(TPoint P) const
{
    // Over an open menu the pointer is the plain arrow.
    if (FPopup && PtInRect(FPopupBounds, P))
        return crDefault;
    const TControl* c = ControlAtPos(P);
    return c ? c->Cursor() : Cursor();
}

void TForm::ReadFormResource()
{
    std::string name = rtl::ClassNameOf(*this);
    // Resource names are looked up in upper case, TMainForm as TMAINFORM; characters outside a to
    // z stay as they are.
    for (char& ch : name)
        if (ch >= 'a' && ch <= 'z')
            ch = char(ch - 'a' + 'A');
    rtl::TResourceBytes bytes = rtl::Resources::Get(name, rtl::RT_RCDATA);
    // The view borrows the resource's memory, so bytes must stay alive until reading ends.
    rtl::ReadComponentText(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), *this);
}

void TForm::DoCreate() { FOnCreate(this); }

void TForm::BeforeDestruction()
{
    // The flag is set before the handler is called, so OnDestroy fires once even if this method is
    // entered again.
    if (!FDestroyFired) {
        FDestroyFired = true;
        FOnDestroy(this);
    }
    TWinControl::BeforeDestruction();
}

void TForm::CenterOnScreen()
{
    TSize s = Driver().ScreenSize();
    // A form 328 wide on a screen 1920 wide gets Left 796; one larger than the screen gets a
    // negative position.
    SetBounds((s.cx - Width()) / 2, (s.cy - Height()) / 2, Width(), Height());
}

void TForm::Paint(TCanvas& Canvas) { Canvas.FillRect(ClientRect(), Color()); }

void TFormDeleter::operator()(TForm* Form) const
{
    if (!Form)
        return;
    // Runs while the derived object is still whole, so its OnDestroy handler can use its members;
    // the delete follows when owned leaves scope.
    Form->BeforeDestruction();
    std::unique_ptr<TForm> owned(Form);
}

} // namespace vcl
