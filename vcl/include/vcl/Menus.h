// Popup menus: TPopupMenu holds TMenuItem entries and shows them over a form
// when a control that names it as its PopupMenu is right-clicked; choosing
// an entry fires its OnClick. The form paints and runs the open menu (see
// TForm::ShowPopup), so both backends show it alike.
#pragma once

#include "vcl/Font.h"

#include "rtl/Component.h"
#include "rtl/Events.h"

#include <string>
#include <vector>

namespace vcl {

class TControl;
class TPopupMenu;

class TMenuItem : public rtl::TComponent {
public:
    explicit TMenuItem(rtl::TComponent* AOwner = nullptr);
    ~TMenuItem() override;

    // "-" makes the entry a separator line.
    const std::u16string& Caption() const { return FCaption; }
    void SetCaption(const std::u16string& Value) { FCaption = Value; }
    bool IsLine() const { return FCaption == u"-"; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value) { FEnabled = Value; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = Value; }
    const rtl::TNotifyEvent& OnClick() const { return FOnClick; }
    void SetOnClick(rtl::TNotifyEvent Value) { FOnClick = std::move(Value); }

    // Fires OnClick when the entry is enabled and no separator.
    void Click();

    // The menu the entry sits in, like a control's parent: the menu does not
    // own it (its owner does) and each forgets the other when it goes.
    TPopupMenu* Menu() const { return FMenu; }
    bool HasParent() const override { return true; }
    rtl::TComponent* GetParentComponent() const override;
    void SetParentComponent(rtl::TComponent* Value) override;

private:
    friend class TPopupMenu;
    std::u16string FCaption;
    bool FEnabled = true;
    bool FVisible = true;
    rtl::TNotifyEvent FOnClick;
    TPopupMenu* FMenu = nullptr;
};

class TPopupMenu : public rtl::TComponent {
public:
    explicit TPopupMenu(rtl::TComponent* AOwner = nullptr);
    ~TPopupMenu() override;

    int Count() const { return int(FItems.size()); }
    // Raises rtl::EListError for a bad index.
    TMenuItem* Items(int Index) const;
    // Appends Item (taking it from any other menu); Remove takes it out.
    void Add(TMenuItem& Item);
    void Remove(TMenuItem& Item);

    // A right click on a control that names this menu opens it only when set.
    bool AutoPopup() const { return FAutoPopup; }
    void SetAutoPopup(bool Value) { FAutoPopup = Value; }
    const rtl::TNotifyEvent& OnPopup() const { return FOnPopup; }
    void SetOnPopup(rtl::TNotifyEvent Value) { FOnPopup = std::move(Value); }

    // The control the menu was last opened for; it may be set before Popup.
    TControl* PopupComponent() const { return FPopupComponent; }
    void SetPopupComponent(TControl* Value);

    // Fires OnPopup, then opens the menu with its top-left corner at the
    // screen point (X, Y) over the form of PopupComponent, moved inside the
    // form where it would not fit. Returns at once: the entry is chosen in
    // the form's modal loop. Raises EInvalidOperation without a
    // PopupComponent on a form.
    void Popup(int X, int Y);

    // The font entries are drawn in.
    const TFont& Font() const { return FFont; }

    void GetChildren(const std::function<void(rtl::TComponent&)>& Proc, const rtl::TComponent& Root) const override;

protected:
    void Notification(rtl::TComponent* AComponent, rtl::TOperation Operation) override;

private:
    friend class TMenuItem;
    std::vector<TMenuItem*> FItems;
    bool FAutoPopup = true;
    rtl::TNotifyEvent FOnPopup;
    TControl* FPopupComponent = nullptr;
    TFont FFont;
};

// Registers TMenuItem and TPopupMenu with their published properties.
void RegisterMenuClasses();

} // namespace vcl
