// TControl and TWinControl: bounds, parent links, inherited font and colour,
// events, hit testing and painting of a control tree.
#include "vcl/Control.h"

#include "vcl/Driver.h"
#include "vcl/Form.h"
#include "vcl/Menus.h"

#include <algorithm>
#include <string>

namespace vcl {

// Keeps a tree of controls in which a child points to its container and the container lists its
// children. SetParent changes both sides through RemoveControl and InsertControl and then
// refreshes the inherited font and colour. The list order is the stacking order: painting goes
// forwards and hit testing backwards, so the topmost control is found first. Font and colour
// changes flow down to children that still follow their parent, and setting a value on a child
// ends that. Repaint requests climb to the root form and reach the driver while that form is
// modal.
const rtl::TIdentMap& CursorIdents()
{
    static const rtl::TIdentMap map = {
        {crDefault, "crDefault"}, {crNone, "crNone"},       {crArrow, "crArrow"},
        {crCross, "crCross"},     {crIBeam, "crIBeam"},     {-5, "crSize"},
        {-6, "crSizeNESW"},       {-7, "crSizeNS"},         {-8, "crSizeNWSE"},
        {-9, "crSizeWE"},         {-10, "crUpArrow"},       {crHourGlass, "crHourGlass"},
        {-12, "crDrag"},          {-13, "crNoDrop"},        {-14, "crHSplit"},
        {-15, "crVSplit"},        {-16, "crMultiDrag"},     {-17, "crSQLWait"},
        {-18, "crNo"},            {-19, "crAppStart"},      {-20, "crHelp"},
        {crHandPoint, "crHandPoint"}, {crSizeAll, "crSizeAll"},
    };
    return map;
}

TControl::TControl(rtl::TComponent* AOwner) : rtl::TComponent(AOwner)
{
    RegisterControlClasses();
    // The callback captures this, so the destructor has to clear it. The FAssigningParentFont flag
    // tells an inherited font from one set directly.
    FFont.OnChange = [this] {
        // A font set on the control itself is no longer the parent's.
        if (!FAssigningParentFont)
            FParentFont = false;
        FontChanged();
    };
}

TControl::~TControl()
{
    FFont.OnChange = nullptr;
    if (FParent) {
        // The form is found through the parent links, so the active control must be cleared before
        // RemoveControl cuts them.
        if (TForm* form = GetParentForm(); form && form->ActiveControl() == this)
            form->SetActiveControl(nullptr);
        FParent->RemoveControl(this);
    }
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    // Negative sizes become zero before the comparison, so setting -5 on a control of width 0
    // counts as no change.
    AWidth = std::max(AWidth, 0);
    AHeight = std::max(AHeight, 0);
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight)
        return;
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    BoundsChanged();
}

TPoint TControl::ClientOriginInForm() const
{
    TPoint p;
    // The sum stops at the form, whose own position is not included. A button at (10, 5) on a
    // panel at (20, 30) gives (30, 35).
    for (const TControl* c = this; c && !dynamic_cast<const TForm*>(c); c = c->FParent) {
        p.X += c->FLeft;
        p.Y += c->FTop;
    }
    return p;
}

TPoint TControl::ClientToScreen(TPoint P) const
{
    const TPoint inForm = ClientOriginInForm();
    const TForm* form = GetParentForm();
    const TPoint origin = form ? form->ClientOriginOnScreen() : TPoint{};
    return TPoint{origin.X + inForm.X + P.X, origin.Y + inForm.Y + P.Y};
}

void TControl::SetPopupMenu(TPopupMenu* Value)
{
    FPopupMenu = Value;
    // Asks the menu to report its destruction, so that Notification can drop the pointer before it
    // dangles.
    if (Value)
        Value->FreeNotification(this);
}

void TControl::Notification(rtl::TComponent* AComponent, rtl::TOperation Operation)
{
    rtl::TComponent::Notification(AComponent, Operation);
    if (Operation == rtl::opRemove && AComponent == FPopupMenu)
        FPopupMenu = nullptr;
}

void TControl::SetParent(TWinControl* Value)
{
    if (Value == FParent)
        return;
    // Checked before anything changes: a loop in the parent links would keep the walks up the tree
    // from ending.
    for (const TControl* c = Value; c; c = c->FParent)
        if (c == this)
            throw EInvalidOperation("A control cannot be its own parent");
    // The old container must let go first. InsertControl merely overwrites FParent, and the old
    // list would still hold this control.
    if (FParent)
        FParent->RemoveControl(this);
    if (Value)
        Value->InsertControl(this);
    // These read FParent and so come after the new link is made. Without a parent they return at
    // once, and a detached control keeps the font and colour it had.
    if (FParentFont)
        ParentFontChanged();
    if (FParentColor)
        ParentColorChanged();
    Invalidate();
}

TForm* TControl::GetParentForm() const
{
    const TControl* c = this;
    // The form has to be the root of the chain. A tree with any other root gives null, and for a
    // form placed inside another the outer one is returned.
    while (c->FParent)
        c = c->FParent;
    return dynamic_cast<TForm*>(const_cast<TControl*>(c));
}

void TControl::SetText(const std::u16string& Value)
{
    if (Value == FText)
        return;
    FText = Value;
    TextChanged();
}

void TControl::SetShowHint(bool Value)
{
    FShowHint = Value;
    FParentShowHint = false;
}

void TControl::SetParentShowHint(bool Value)
{
    FParentShowHint = Value;
    // Takes over the parent's present value; without a parent the current setting stays.
    if (Value && FParent)
        FShowHint = FParent->ShowHint();
}

void TControl::SetCursor(TCursor Value) { FCursor = Value; }

void TControl::SetVisible(bool Value)
{
    if (Value == FVisible)
        return;
    FVisible = Value;
    Invalidate();
}

void TControl::SetEnabled(bool Value)
{
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    Invalidate();
}

void TControl::SetColor(TColor Value)
{
    // Cleared before the comparison, so setting the colour the control already has still detaches
    // it from its parent's.
    FParentColor = false;
    if (Value == FColor)
        return;
    FColor = Value;
    if (auto* w = dynamic_cast<TWinControl*>(this))
        w->ColorChangedNotify();
    Invalidate();
}

void TControl::SetParentColor(bool Value)
{
    FParentColor = Value;
    if (Value)
        ParentColorChanged();
}

// Together with ColorChangedNotify this carries a colour down the tree. A branch ends at a control
// with its own colour or one that already matches.
void TControl::ParentColorChanged()
{
    if (!FParentColor || !FParent || FParent->FColor == FColor)
        return;
    FColor = FParent->FColor;
    if (auto* w = dynamic_cast<TWinControl*>(this))
        w->ColorChangedNotify();
    Invalidate();
}

void TControl::SetParentFont(bool Value)
{
    FParentFont = Value;
    if (Value)
        ParentFontChanged();
}

void TControl::ParentFontChanged()
{
    if (!FParentFont || !FParent || FFont.SameAs(FParent->FFont))
        return;
    // Assign fires OnChange, which would otherwise clear FParentFont. The same callback runs
    // FontChanged, and that hands the font on to this control's own children.
    FAssigningParentFont = true;
    FFont.Assign(FParent->FFont);
    FAssigningParentFont = false;
}

void TControl::Click() { FOnClick(this); }
void TControl::DblClick() { FOnDblClick(this); }

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) { FOnMouseDown(this, Button, Shift, X, Y); }
void TControl::MouseMove(TShiftState Shift, int X, int Y) { FOnMouseMove(this, Shift, X, Y); }
void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) { FOnMouseUp(this, Button, Shift, X, Y); }

void TControl::Paint(TCanvas&) {}

void TControl::Invalidate()
{
    TForm* form = GetParentForm();
    if (form && form->Modal())
        Driver().Invalidate(*form);
}

rtl::TComponent* TControl::GetParentComponent() const { return FParent; }

void TControl::SetParentComponent(rtl::TComponent* Value)
{
    if (!Value) {
        SetParent(nullptr);
        return;
    }
    auto* w = dynamic_cast<TWinControl*>(Value);
    if (!w)
        throw EInvalidOperation("Control " + Name() + " cannot be placed on " + Value->Name() +
                                ", which is not a container");
    SetParent(w);
}

TWinControl::TWinControl(rtl::TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl()
{
    // The children die with their owner, maybe later: they must not reach
    // back into this half-destroyed container.
    for (TControl* c : FControls)
        c->FParent = nullptr;
    FControls.clear();
}

TControl* TWinControl::Controls(int Index) const
{
    if (Index < 0 || Index >= ControlCount())
        throw rtl::EListError("Control index out of bounds (" + std::to_string(Index) + ")");
    return FControls[size_t(Index)];
}

void TWinControl::InsertControl(TControl* Control)
{
    Control->FParent = this;
    FControls.push_back(Control);
    // A negative tab order means none was given yet. The control then goes last: with two windowed
    // siblings it gets 2. Controls that are not windowed are not counted, and an order already set
    // is kept.
    if (auto* w = dynamic_cast<TWinControl*>(Control); w && w->FTabOrder < 0) {
        int windowed = 0;
        for (TControl* c : FControls)
            if (c != Control && dynamic_cast<TWinControl*>(c))
                ++windowed;
        w->FTabOrder = windowed;
    }
}

void TWinControl::RemoveControl(TControl* Control)
{
    // Unlinks without deleting the control. Its tab order stays, so it has the same number if
    // inserted again.
    std::erase(FControls, Control);
    Control->FParent = nullptr;
}

// P is relative to this container and is shifted by the child's position on the way down. The
// deepest match wins; a container is returned itself when none of its children is hit.
TControl* TWinControl::ControlAtPos(TPoint P, bool AllowDisabled) const
{
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
        TControl* c = *it;
        // A skipped control hides its children from the search too, and the point falls through to
        // whatever lies beneath.
        if (!c->Visible() || (!c->Enabled() && !AllowDisabled))
            continue;
        // Right and bottom edges are exclusive: Left 10 with Width 20 covers 10 to 29, so touching
        // neighbours do not both match.
        if (P.X < c->Left() || P.Y < c->Top() || P.X >= c->Left() + c->Width() || P.Y >= c->Top() + c->Height())
            continue;
        if (auto* w = dynamic_cast<TWinControl*>(c))
            if (TControl* inner = w->ControlAtPos(TPoint{P.X - c->Left(), P.Y - c->Top()}, AllowDisabled))
                return inner;
        return c;
    }
    return nullptr;
}

// Paints this control and then its children over it. The caller sets the clip beforehand; it is
// narrowed for each painted child, so a child cannot draw outside its ancestors.
void TWinControl::PaintTree(TCanvas& Canvas, int OriginX, int OriginY)
{
    const TRect clip = Canvas.Clip();
    Canvas.SetOrigin(OriginX, OriginY);
    Paint(Canvas);
    for (TControl* c : FControls) {
        if (!c->Visible())
            continue;
        int x = OriginX + c->Left(), y = OriginY + c->Top();
        // With a clip of 0 to 100, a child at 90 that is 30 wide gets 90 to 100. An empty result
        // skips the child and its whole subtree.
        TRect r{std::max(clip.Left, x), std::max(clip.Top, y), std::min(clip.Right, x + c->Width()),
                std::min(clip.Bottom, y + c->Height())};
        if (r.Left >= r.Right || r.Top >= r.Bottom)
            continue;
        Canvas.SetClip(r);
        if (auto* w = dynamic_cast<TWinControl*>(c)) {
            w->PaintTree(Canvas, x, y);
        } else {
            Canvas.SetOrigin(x, y);
            c->Paint(Canvas);
        }
        // The next sibling must start from this container's clip, not from the one just narrowed.
        Canvas.SetClip(clip);
    }
    // Painting the children moved the origin, so it is put back for the caller.
    Canvas.SetOrigin(OriginX, OriginY);
}

void TWinControl::GetChildren(const std::function<void(rtl::TComponent&)>& Proc, const rtl::TComponent& Root) const
{
    // Children owned by something other than Root are left out. The list is gathered first, so
    // Proc may change the parent links without upsetting the loop.
    std::vector<TControl*> list;
    for (TControl* c : FControls)
        if (c->Owner() == &Root)
            list.push_back(c);
    for (TControl* c : list)
        Proc(*c);
}

void TWinControl::FontChanged()
{
    TControl::FontChanged();
    // A child that takes the font runs its own FontChanged, so the change reaches deeper levels by
    // itself.
    for (TControl* c : FControls)
        c->ParentFontChanged();
}

void TWinControl::ColorChangedNotify()
{
    for (TControl* c : FControls)
        c->ParentColorChanged();
}

} // namespace vcl
