// Owner links and release order of the component base.
#include "rtl/Component.h"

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
    // Last first, as the owned components were created first to last. Each is
    // detached before it is released so that its destructor finds no owner.
    while (!FComponents.empty()) {
        Entry entry = std::move(FComponents.back());
        FComponents.pop_back();
        entry.Component->FOwner = nullptr;
        entry.Owned.reset();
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
