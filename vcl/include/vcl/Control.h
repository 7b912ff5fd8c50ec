// The control base classes: TControl (position, size, parent, caption, hint,
// cursor, font, colour, click and mouse events), TGraphicControl (painted on
// its parent) and TWinControl (a container of controls).
#pragma once

#include "vcl/Canvas.h"
#include "vcl/Font.h"

#include "rtl/Component.h"
#include "rtl/Events.h"
#include "rtl/Exceptions.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vcl {

// An operation that the control's state does not allow.
class EInvalidOperation : public rtl::Exception {
public:
    using rtl::Exception::Exception;
};

using TCursor = int16_t;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeAll = -22;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crHandPoint = -21;
const rtl::TIdentMap& CursorIdents();

enum TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout : uint8_t { tlTop, tlCenter, tlBottom };

enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };
using TShiftState = uint16_t;
constexpr TShiftState ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64;

using TMouseEvent = rtl::TEvent<rtl::TObject*, TMouseButton, TShiftState, int, int>;
using TMouseMoveEvent = rtl::TEvent<rtl::TObject*, TShiftState, int, int>;

struct TPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Whether P lies in the half-open rectangle R.
inline bool PtInRect(const TRect& R, TPoint P)
{
    return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}

class TWinControl;
class TForm;
class TPopupMenu;

class TControl : public rtl::TComponent {
public:
    explicit TControl(rtl::TComponent* AOwner = nullptr);
    ~TControl() override;

    int Left() const { return FLeft; }
    void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
    int Top() const { return FTop; }
    void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
    int Width() const { return FWidth; }
    void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
    int Height() const { return FHeight; }
    void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
    // Negative sizes are taken as 0.
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    TRect BoundsRect() const { return TRect{FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }
    virtual int ClientWidth() const { return FWidth; }
    virtual int ClientHeight() const { return FHeight; }
    TRect ClientRect() const { return TRect{0, 0, ClientWidth(), ClientHeight()}; }
    // Top-left of the client area in the form's client coordinates.
    TPoint ClientOriginInForm() const;
    // A point of the client area on the screen (through the form's place).
    TPoint ClientToScreen(TPoint P) const;

    TWinControl* Parent() const { return FParent; }
    // Moves the control to another parent's list (nullptr: none). With
    // ParentFont / ParentColor the inherited values are taken over.
    void SetParent(TWinControl* Value);
    // The form the control sits on (itself for a form), or nullptr.
    TForm* GetParentForm() const;

    // The shown text; Caption and Text are the same.
    const std::u16string& Caption() const { return FText; }
    void SetCaption(const std::u16string& Value) { SetText(Value); }
    const std::u16string& Text() const { return FText; }
    void SetText(const std::u16string& Value);

    const std::u16string& Hint() const { return FHint; }
    void SetHint(const std::u16string& Value) { FHint = Value; }
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool Value);
    bool ParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool Value);

    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Value);

    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);

    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool Value);

    // Changing an attribute of Font() clears ParentFont, as when assigning one.
    TFont& Font() { return FFont; }
    const TFont& Font() const { return FFont; }
    void SetFont(const TFont& Value) { FFont.Assign(Value); }
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool Value);

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign Value) { FAlign = Value; }
    // The menu a right click on the control opens (the parent's when none
    // is set). Not owned; forgotten when the menu is destroyed.
    TPopupMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* Value);

    // Designer bookkeeping a form keeps; it has no effect at run time.
    bool IsControl() const { return FIsControl; }
    void SetIsControl(bool Value) { FIsControl = Value; }

    const rtl::TNotifyEvent& OnClick() const { return FOnClick; }
    void SetOnClick(rtl::TNotifyEvent Value) { FOnClick = std::move(Value); }
    const rtl::TNotifyEvent& OnDblClick() const { return FOnDblClick; }
    void SetOnDblClick(rtl::TNotifyEvent Value) { FOnDblClick = std::move(Value); }
    const TMouseEvent& OnMouseDown() const { return FOnMouseDown; }
    void SetOnMouseDown(TMouseEvent Value) { FOnMouseDown = std::move(Value); }
    const TMouseMoveEvent& OnMouseMove() const { return FOnMouseMove; }
    void SetOnMouseMove(TMouseMoveEvent Value) { FOnMouseMove = std::move(Value); }
    const TMouseEvent& OnMouseUp() const { return FOnMouseUp; }
    void SetOnMouseUp(TMouseEvent Value) { FOnMouseUp = std::move(Value); }

    // The click notification: fires OnClick.
    virtual void Click();
    virtual void DblClick();
    // Mouse input in client coordinates; they fire the mouse events.
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);

    // Paints the control in its client coordinates.
    virtual void Paint(TCanvas& Canvas);
    // Asks the backend to paint the form again.
    void Invalidate();

    bool HasParent() const override { return true; }
    rtl::TComponent* GetParentComponent() const override;
    void SetParentComponent(rtl::TComponent* Value) override;

protected:
    void Notification(rtl::TComponent* AComponent, rtl::TOperation Operation) override;
    // Hooks for descendants: after the text, the font or the bounds changed.
    virtual void TextChanged() { Invalidate(); }
    virtual void FontChanged() { Invalidate(); }
    virtual void BoundsChanged() { Invalidate(); }
    // The parent's font or colour changed (or the parent itself).
    virtual void ParentFontChanged();
    void ParentColorChanged();

private:
    friend class TWinControl;

    int FLeft = 0;
    int FTop = 0;
    int FWidth = 0;
    int FHeight = 0;
    TWinControl* FParent = nullptr;
    std::u16string FText;
    std::u16string FHint;
    bool FShowHint = false;
    bool FParentShowHint = true;
    TCursor FCursor = crDefault;
    bool FVisible = true;
    bool FEnabled = true;
    TColor FColor = clWindow;
    bool FParentColor = false;
    TFont FFont;
    bool FParentFont = true;
    bool FAssigningParentFont = false;
    TAlign FAlign = alNone;
    TPopupMenu* FPopupMenu = nullptr;
    bool FIsControl = false;
    rtl::TNotifyEvent FOnClick;
    rtl::TNotifyEvent FOnDblClick;
    TMouseEvent FOnMouseDown;
    TMouseMoveEvent FOnMouseMove;
    TMouseEvent FOnMouseUp;
};

// A control without a window of its own: painted by its parent.
class TGraphicControl : public TControl {
public:
    using TControl::TControl;
};

// A control that holds others. It does not own them (their owner does); it
// forgets them when it dies, and they leave its list when they die.
class TWinControl : public TControl {
public:
    explicit TWinControl(rtl::TComponent* AOwner = nullptr);
    ~TWinControl() override;

    int ControlCount() const { return int(FControls.size()); }
    // Raises rtl::EListError for a bad index.
    TControl* Controls(int Index) const;
    // The visible child under a point of this client area, searched topmost
    // (last added) first and into nested containers; nullptr when none.
    TControl* ControlAtPos(TPoint P, bool AllowDisabled = false) const;

    int TabOrder() const { return FTabOrder; }
    void SetTabOrder(int Value) { FTabOrder = Value; }
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool Value) { FTabStop = Value; }

    // Paints itself (Paint) and then its visible children, each translated
    // and clipped to its bounds. OriginX/OriginY is where this client area is.
    void PaintTree(TCanvas& Canvas, int OriginX, int OriginY);

    void GetChildren(const std::function<void(rtl::TComponent&)>& Proc, const rtl::TComponent& Root) const override;

protected:
    void FontChanged() override;
    void ColorChangedNotify();

private:
    friend class TControl;
    void InsertControl(TControl* Control);
    void RemoveControl(TControl* Control);

    std::vector<TControl*> FControls;
    int FTabOrder = -1;
    bool FTabStop = false;
};

// Registers the control classes and their published properties. Called by
// every control constructor, so it survives static linking.
void RegisterControlClasses();

} // namespace vcl
