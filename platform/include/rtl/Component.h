// The component base: every component may have an owner, and an owner releases
// the components it owns when it is destroyed.
#pragma once

#include <memory>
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
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* AOwner = nullptr);
    ~TComponent() override;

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

private:
    void InsertComponent(TComponent* Child);
    void RemoveComponent(TComponent* Child);

    struct Entry {
        TComponent* Component;
        std::unique_ptr<TComponent> Owned; // set when this owner releases it
    };

    TComponent* FOwner = nullptr;
    std::vector<Entry> FComponents;
};

} // namespace rtl
