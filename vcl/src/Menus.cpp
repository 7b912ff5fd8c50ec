// TMenuItem and TPopupMenu: the entries' links to their menu, the menu's
// link to the control it was opened for, and opening it over that control's
// form; PopupView.cpp lays out, paints and runs the open menu.
#include "vcl/Menus.h"

#include "vcl/Control.h"
#include "vcl/Form.h"

#include "rtl/Exceptions.h"

#include <algorithm>
#include <string>

namespace vcl {

TMenuItem::TMenuItem(rtl::TComponent* AOwner) : rtl::TComponent(AOwner) { RegisterMenuClasses(); }

TMenuItem::~TMenuItem()
{
    if (FMenu)
        FMenu->Remove(*this);
}

void TMenuItem::Click()
{
    if (FEnabled && !IsLine())
        FOnClick(this);
}

rtl::TComponent* TMenuItem::GetParentComponent() const { return FMenu; }

void TMenuItem::SetParentComponent(rtl::TComponent* Value)
{
    if (!Value) {
        if (FMenu)
            FMenu->Remove(*this);
        return;
    }
    auto* menu = dynamic_cast<TPopupMenu*>(Value);
    if (!menu)
        throw rtl::EComponentError("Menu item " + Name() + " cannot be placed on " + Value->Name() +
                                   ", which is not a menu");
    menu->Add(*this);
}

TPopupMenu::TPopupMenu(rtl::TComponent* AOwner) : rtl::TComponent(AOwner) { RegisterMenuClasses(); }

TPopupMenu::~TPopupMenu()
{
    // The entries die with their owner, maybe later: they must not reach
    // back into this menu.
    for (TMenuItem* item : FItems)
        item->FMenu = nullptr;
    FItems.clear();
}

TMenuItem* TPopupMenu::Items(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw rtl::EListError("Menu index out of bounds (" + std::to_string(Index) + ")");
    return FItems[size_t(Index)];
}

void TPopupMenu::Add(TMenuItem& Item)
{
    if (Item.FMenu == this)
        return;
    if (Item.FMenu)
        Item.FMenu->Remove(Item);
    Item.FMenu = this;
    FItems.push_back(&Item);
}

void TPopupMenu::Remove(TMenuItem& Item)
{
    if (Item.FMenu != this)
        return;
    std::erase(FItems, &Item);
    Item.FMenu = nullptr;
}

void TPopupMenu::SetPopupComponent(TControl* Value)
{
    if (Value == FPopupComponent)
        return;
    FPopupComponent = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TPopupMenu::Notification(rtl::TComponent* AComponent, rtl::TOperation Operation)
{
    if (Operation == rtl::opRemove && AComponent == FPopupComponent)
        FPopupComponent = nullptr;
}

void TPopupMenu::Popup(int X, int Y)
{
    TForm* form = FPopupComponent ? FPopupComponent->GetParentForm() : nullptr;
    if (!form)
        throw EInvalidOperation("Popup menu " + Name() + " has no control on a form to open over");
    FOnPopup(this);
    // OnPopup may have moved or freed the control.
    form = FPopupComponent ? FPopupComponent->GetParentForm() : nullptr;
    if (form)
        form->ShowPopup(*this, form->ScreenToClient(TPoint{X, Y}));
}

void TPopupMenu::GetChildren(const std::function<void(rtl::TComponent&)>& Proc, const rtl::TComponent& Root) const
{
    std::vector<TMenuItem*> list;
    for (TMenuItem* item : FItems)
        if (item->Owner() == &Root)
            list.push_back(item);
    for (TMenuItem* item : list)
        Proc(*item);
}

} // namespace vcl
