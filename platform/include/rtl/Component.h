// The component base: every component may have an owner, and an owner releases
// the components it owns when it is destroyed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rtl {

// Root of the class hierarchy; event senders are passed as TObject.
class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

// A component knows its owner and the components that name it as owner.
//
// Implementation note: a component constructed with an owner is linked to it,
// but the owner takes ownership only of components handed to it through
// Make() or Adopt(). A linked component that lives elsewhere (on the stack, in
// a unique_ptr) is merely detached when the owner dies. This keeps the familiar
// "the owner frees its children" rule without any naked new/delete.
// Flags of TComponent::ComponentState.
enum TComponentStateFlag : uint32_t {
    csLoading = 1u << 0,    // its properties are being read from a form description
    csDesigning = 1u << 1,  // it lives in the form designer, not in a running program
    csDestroying = 1u << 2, // its owner or its deleter is releasing it
};
using TComponentState = uint32_t; // a set of TComponentStateFlag

// What Notification reports.
enum TOperation : uint8_t { opInsert, opRemove };

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* AOwner = nullptr);
    ~TComponent() override;

    // The name by which forms, fields and FindComponent refer to it. Empty, or
    // an identifier unique (ignoring ASCII case) among its owner's components;
    // anything else raises EComponentError and leaves the name unchanged.
    const std::string& Name() const { return FName; }
    void SetName(const std::string& Value);

    TComponentState ComponentState() const { return FComponentState; }
    bool IsDesigning() const { return (FComponentState & csDesigning) != 0; }
    bool IsLoading() const { return (FComponentState & csLoading) != 0; }
    // Sets or clears csDesigning here and on every owned component.
    void SetDesigning(bool Value, bool SetChildren = true);
    // Used by the form reader around loading; Loaded() follows the clearing.
    void SetLoading(bool Value);

    // The owned component of that name (ASCII case ignored), or nullptr.
    TComponent* FindComponent(std::string_view AName) const;

    // Called once after a form description has set all its properties.
    virtual void Loaded() {}
    // Called before release, while the whole object still exists: by an owner
    // before it releases an owned component, and by deleters of roots.
    virtual void BeforeDestruction() { FComponentState |= csDestroying; }

    // Parent links for streaming nested objects: a control's parent is the
    // control it sits on. Components without a parent notion keep the defaults.
    virtual bool HasParent() const { return false; }
    virtual TComponent* GetParentComponent() const { return nullptr; }
    virtual void SetParentComponent(TComponent* /*Value*/) {}
    // Reports, in stored order, the components that a form description writes
    // nested inside this one. The default lists, for the root, every owned
    // component without a parent.
    virtual void GetChildren(const std::function<void(TComponent&)>& Proc, const TComponent& Root) const;

    TComponent* Owner() const { return FOwner; }
    int ComponentCount() const { return int(FComponents.size()); }
    // Raises EListError for an index outside 0 .. ComponentCount() - 1.
    TComponent* Components(int Index) const;

    // Creates a component owned by Owner; the owner releases it.
    template <class T, class... Args>
    static T& Make(TComponent& Owner, Args&&... args)
    {
        auto child = std::make_unique<T>(&Owner, std::forward<Args>(args)...);
        T& ref = *child;
        Owner.Adopt(std::move(child));
        return ref;
    }

    // Hands a component to this owner; it is linked first if it is not yet.
    void Adopt(std::unique_ptr<TComponent> Child);

    // AComponent holds a reference to this one that outlives any owner link:
    // it gets Notification(this, opRemove) when this component goes, so the
    // reference never dangles. The link goes both ways and lasts until
    // either side is destroyed; there is no taking it back, because the same
    // pair may be linked for more than one reference.
    void FreeNotification(TComponent* AComponent);

protected:
    // Told that AComponent, one this component asked FreeNotification of, is
    // being destroyed. It runs from the dying component's destructor; only
    // the pointer may be used, to forget it.
    virtual void Notification(TComponent* /*AComponent*/, TOperation /*Operation*/) {}

private:
    void InsertComponent(TComponent* Child);
    void RemoveComponent(TComponent* Child);

    struct Entry {
        TComponent* Component;
        std::unique_ptr<TComponent> Owned; // set when this owner releases it
    };

    TComponent* FOwner = nullptr;
    std::vector<Entry> FComponents;
    std::vector<TComponent*> FFreeNotifies; // both ways: whom we tell, who tells us
    std::string FName;
    TComponentState FComponentState = 0;
};

} // namespace rtl
