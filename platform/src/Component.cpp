// Owner links and release order of the component base.
#include "rtl/Component.h"
#include "rtl/SameText.h"

#include "rtl/Exceptions.h"

#include <algorithm>
#include <string>

namespace rtl {

TComponent::TComponent(TComponent* AOwner)
{
    if (AOwner)
        AOwner->InsertComponent(this);
}

TComponent::~TComponent()
{
    // Those holding a reference to us forget it; those we hold one to stop
    // telling us. Each link is taken off both lists before the call, so a
    // handler that drops more links sees the lists consistent.
    while (!FFreeNotifies.empty()) {
        TComponent* other = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        std::erase(other->FFreeNotifies, this);
        other->Notification(this, opRemove);
    }
    // Last first, as the owned components were created first to last. Each is
    // detached before it is released so that its destructor finds no owner.
    while (!FComponents.empty()) {
        Entry entry = std::move(FComponents.back());
        FComponents.pop_back();
        entry.Component->FOwner = nullptr;
        if (entry.Owned) {
            entry.Owned->BeforeDestruction();
            entry.Owned.reset();
        }
    }
    if (FOwner)
        FOwner->RemoveComponent(this);
}

TComponent* TComponent::Components(int Index) const
{
    if (Index < 0 || Index >= ComponentCount())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return FComponents[size_t(Index)].Component;
}

void TComponent::Adopt(std::unique_ptr<TComponent> Child)
{
    if (!Child)
        return;
    if (Child->FOwner && Child->FOwner != this)
        Child->FOwner->RemoveComponent(Child.get());
    if (Child->FOwner != this)
        InsertComponent(Child.get());
    auto it = std::find_if(FComponents.begin(), FComponents.end(),
                           [&](const Entry& e) { return e.Component == Child.get(); });
    it->Owned = std::move(Child);
}

namespace {


bool IsIdentifier(std::string_view s)
{
    auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (s.empty() || !alpha(s[0]))
        return false;
    for (char c : s)
        if (!alpha(c) && !(c >= '0' && c <= '9'))
            return false;
    return true;
}

} // namespace

void TComponent::SetName(const std::string& Value)
{
    if (Value == FName)
        return;
    if (!Value.empty() && !IsIdentifier(Value))
        throw EComponentError("\"" + Value + "\" is not a valid component name");
    if (!Value.empty() && FOwner) {
        TComponent* other = FOwner->FindComponent(Value);
        if (other && other != this)
            throw EComponentError("A component named " + Value + " already exists");
    }
    FName = Value;
}

void TComponent::SetDesigning(bool Value, bool SetChildren)
{
    if (Value)
        FComponentState |= csDesigning;
    else
        FComponentState &= ~TComponentState(csDesigning);
    if (SetChildren)
        for (auto& e : FComponents)
            e.Component->SetDesigning(Value, true);
}

void TComponent::SetLoading(bool Value)
{
    if (Value)
        FComponentState |= csLoading;
    else
        FComponentState &= ~TComponentState(csLoading);
}

TComponent* TComponent::FindComponent(std::string_view AName) const
{
    if (AName.empty())
        return nullptr;
    for (const auto& e : FComponents)
        if (SameText(e.Component->FName, AName))
            return e.Component;
    return nullptr;
}

void TComponent::GetChildren(const std::function<void(TComponent&)>& Proc, const TComponent& Root) const
{
    if (this != &Root)
        return;
    // Copy first: a callback may create components.
    std::vector<TComponent*> list;
    for (const auto& e : FComponents)
        if (!e.Component->GetParentComponent())
            list.push_back(e.Component);
    for (TComponent* c : list)
        Proc(*c);
}

void TComponent::FreeNotification(TComponent* AComponent)
{
    if (!AComponent || AComponent == this)
        return;
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
        FFreeNotifies.push_back(AComponent);
    if (std::find(AComponent->FFreeNotifies.begin(), AComponent->FFreeNotifies.end(), this) ==
        AComponent->FFreeNotifies.end())
        AComponent->FFreeNotifies.push_back(this);
}

void TComponent::InsertComponent(TComponent* Child)
{
    Child->FOwner = this;
    FComponents.push_back(Entry{Child, nullptr});
}

void TComponent::RemoveComponent(TComponent* Child)
{
    auto it = std::find_if(FComponents.begin(), FComponents.end(),
                           [&](const Entry& e) { return e.Component == Child; });
    if (it == FComponents.end())
        return;
    // The child is being destroyed by someone else: give up ownership without
    // releasing it a second time.
    (void)it->Owned.release();
    FComponents.erase(it);
    Child->FOwner = nullptr;
}

} // namespace rtl
