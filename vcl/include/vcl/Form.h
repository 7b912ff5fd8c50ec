// The form: border style and icons, caption, client and outer size, screen
// centring, create/show/destroy events, stored descriptions read from the
// resource table, and modal showing through the current backend.
#pragma once

#include "vcl/Button.h"
#include "vcl/Control.h"
#include "vcl/Menus.h"
#include "vcl/Panel.h"

#include "rtl/Events.h"

#include <memory>
#include <type_traits>

namespace vcl {

enum TBorderIcon : uint8_t { biSystemMenu = 0, biMinimize = 1, biMaximize = 2, biHelp = 3 };
using TBorderIcons = uint8_t; // bit (1 << TBorderIcon)
constexpr TBorderIcons BorderIcon(TBorderIcon b) { return TBorderIcons(1u << b); }

enum TPosition : uint8_t {
    poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
    poMainFormCenter, poOwnerFormCenter,
};

enum TCloseAction : uint8_t { caNone, caHide, caFree, caMinimize };
using TCloseEvent = rtl::TEvent<rtl::TObject*, TCloseAction&>;

// Keys the forms react to (virtual key codes).
using TKey = uint16_t;
constexpr TKey VK_TAB = 9, VK_RETURN = 13, VK_ESCAPE = 27, VK_SPACE = 32;

// The frame our forms are drawn with, whatever the window manager does: the
// outer size is the client size plus these.
struct TFrameMetrics {
    int Border = 0;  // each side, and below the client area
    int Caption = 0; // caption bar above the client area
};
TFrameMetrics FrameMetrics(TBorderStyle Style);

class TForm : public TWinControl {
public:
    explicit TForm(rtl::TComponent* AOwner = nullptr);
    ~TForm() override;

    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value); // keeps the client size
    TBorderIcons BorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(TBorderIcons Value) { FBorderIcons = Value; }
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition Value) { FPosition = Value; }

    // Width and Height are the outer size, caption bar and borders included.
    int ClientWidth() const override;
    int ClientHeight() const override;
    void SetClientWidth(int Value);
    void SetClientHeight(int Value);

    int PixelsPerInch() const { return ScreenPixelsPerInch; }
    void SetPixelsPerInch(int) {}
    // The line height the form was designed with: the stored value once one
    // is read or set, else the line height of the form's font.
    int TextHeight() const;
    void SetTextHeight(int Value) { FTextHeight = Value; }

    const rtl::TNotifyEvent& OnCreate() const { return FOnCreate; }
    void SetOnCreate(rtl::TNotifyEvent Value) { FOnCreate = std::move(Value); }
    const rtl::TNotifyEvent& OnShow() const { return FOnShow; }
    void SetOnShow(rtl::TNotifyEvent Value) { FOnShow = std::move(Value); }
    const rtl::TNotifyEvent& OnDestroy() const { return FOnDestroy; }
    void SetOnDestroy(rtl::TNotifyEvent Value) { FOnDestroy = std::move(Value); }
    const TCloseEvent& OnClose() const { return FOnClose; }
    void SetOnClose(TCloseEvent Value) { FOnClose = std::move(Value); }

    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult Value) { FModalResult = Value; }
    bool Modal() const { return FModal; }
    // Runs OnShow, shows the form through the backend and returns when
    // ModalResult becomes non-zero; the form is hidden again. Raises
    // EInvalidOperation when it is already modal or the backend fails.
    TModalResult ShowModal();
    // The close request (system menu, window manager, Close()): OnClose with
    // caHide; a modal form then gets ModalResult mrCancel unless the handler
    // chose caNone or a result is already set.
    void Close();

    // Keyboard input: Enter clicks the focused button, else the default one;
    // Escape the cancel button; Tab moves the focus among buttons.
    void KeyDown(TKey Key);
    TButton* DefaultButton() const;
    TButton* CancelButton() const;
    TWinControl* ActiveControl() const { return FActiveControl; }
    void SetActiveControl(TWinControl* Value) { FActiveControl = Value; }
    // Mouse input at a point of the client area: the control under it gets
    // MouseDown, MouseUp and (for the left button) Click.
    void ClickAt(TPoint P);
    // The cursor shown at a point of the client area: the one of the control
    // under it, crDefault when none sets one or an open menu covers it.
    TCursor CursorAt(TPoint P) const;

    // The right click at a point of the client area: the control under it
    // gets MouseDown and MouseUp, then the popup menu it or the nearest of
    // its parents names opens there, when that menu has AutoPopup.
    void ContextClickAt(TPoint P);
    // The pointer moved over the client area (an open menu lights the entry
    // under it).
    void HoverAt(TPoint P);

    // The open popup menu, drawn over the controls; at most one at a time.
    // While it is open, a click on an entry closes it and fires the entry's
    // OnClick, a click elsewhere only closes it, Escape closes it and Enter
    // chooses the lit entry. Opening a menu without visible entries does
    // nothing. The point is where its top-left corner goes, moved inside the
    // client area where the menu would not fit.
    void ShowPopup(TPopupMenu& Menu, TPoint ClientPoint);
    void ClosePopup();
    TPopupMenu* OpenPopup() const { return FPopup; }
    TRect PopupBounds() const { return FPopupBounds; }
    // The entry under a point of the client area while a menu is open.
    TMenuItem* PopupItemAt(TPoint P) const;
    // The lit entry, -1 when none (an index among the visible entries).
    int PopupHotIndex() const { return FPopupHot; }

    // The screen position of the client area's top-left corner, and back.
    TPoint ClientOriginOnScreen() const;
    TPoint ScreenToClient(TPoint P) const;

    // What a backend shows: the controls, then the open popup menu.
    void PaintWindow(TCanvas& Canvas);

    // Reads the description named after the form's class in capitals from
    // the resource table (EResNotFound when there is none). CreateForm calls it.
    void ReadFormResource();
    // Fires OnCreate; CreateForm calls it once the description is read.
    void DoCreate();
    // Fires OnDestroy once; run by owners and TFormDeleter before release
    // (a form deleted otherwise does not fire it).
    void BeforeDestruction() override;

    // Moves the form to the centre of the screen of the current backend.
    void CenterOnScreen();

    void Paint(TCanvas& Canvas) override;
    void GetChildren(const std::function<void(rtl::TComponent&)>& Proc, const rtl::TComponent& Root) const override;

protected:
    void Notification(rtl::TComponent* AComponent, rtl::TOperation Operation) override;

private:
    struct TPopupRow {
        TMenuItem* Item;
        TRect Bounds; // client coordinates
    };
    std::vector<TPopupRow> PopupRows() const;
    void PaintPopup(TCanvas& Canvas) const;

    TBorderStyle FBorderStyle = bsSizeable;
    TBorderIcons FBorderIcons = BorderIcon(biSystemMenu) | BorderIcon(biMinimize) | BorderIcon(biMaximize);
    TPosition FPosition = poDefaultPosOnly;
    rtl::TNotifyEvent FOnCreate;
    rtl::TNotifyEvent FOnShow;
    rtl::TNotifyEvent FOnDestroy;
    TCloseEvent FOnClose;
    TModalResult FModalResult = mrNone;
    bool FModal = false;
    bool FDestroyFired = false;
    int FTextHeight = 0;
    TWinControl* FActiveControl = nullptr;
    TPopupMenu* FPopup = nullptr;
    TRect FPopupBounds{};
    int FPopupHot = -1;
};

// Deleter of forms held by unique_ptr: BeforeDestruction (OnDestroy) runs
// while the derived form still exists.
struct TFormDeleter {
    void operator()(TForm* Form) const;
};
template <class T>
using TFormPtr = std::unique_ptr<T, TFormDeleter>;

// Creates a form the way a program does: constructs T (linked to Owner but
// not adopted by it), reads its stored description unless T is TForm itself,
// then fires OnCreate.
template <class T>
TFormPtr<T> CreateForm(rtl::TComponent* Owner = nullptr)
{
    static_assert(std::is_base_of_v<TForm, T>);
    TFormPtr<T> form(std::make_unique<T>(Owner).release());
    if constexpr (!std::is_same_v<T, TForm>)
        form->ReadFormResource();
    form->DoCreate();
    return form;
}

} // namespace vcl
