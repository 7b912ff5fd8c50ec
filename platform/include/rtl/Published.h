// Published properties, fields and methods, declared once per class in one
// table that drives form reading and writing, the designer and tools.
// The typed helpers below build table entries; ClassRegistry.cpp holds the
// registry itself.
#pragma once

#include "rtl/Component.h"
#include "rtl/SameText.h"
#include "rtl/Events.h"
#include "rtl/Exceptions.h"

#include <any>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace rtl {

// A value as a form description holds it: the kinds of literal the text knows.
struct TFormValue {
    enum TKind : uint8_t { vaNull, vaInt, vaFloat, vaString, vaIdent, vaSet, vaBinary };
    TKind Kind = vaNull;
    int64_t Int = 0;
    double Float = 0.0;
    std::u16string Str;
    std::string Ident;             // identifiers: enumeration members, True/False, method names
    std::vector<std::string> Set;  // members of a set, in stored order
    std::vector<uint8_t> Bytes;    // binary data

    static TFormValue OfInt(int64_t v) { TFormValue r; r.Kind = vaInt; r.Int = v; return r; }
    static TFormValue OfFloat(double v) { TFormValue r; r.Kind = vaFloat; r.Float = v; return r; }
    static TFormValue OfString(std::u16string v) { TFormValue r; r.Kind = vaString; r.Str = std::move(v); return r; }
    static TFormValue OfIdent(std::string v) { TFormValue r; r.Kind = vaIdent; r.Ident = std::move(v); return r; }
    static TFormValue OfSet(std::vector<std::string> v) { TFormValue r; r.Kind = vaSet; r.Set = std::move(v); return r; }
    static TFormValue OfBytes(std::vector<uint8_t> v) { TFormValue r; r.Kind = vaBinary; r.Bytes = std::move(v); return r; }
    static TFormValue OfBool(bool v) { return OfIdent(v ? "True" : "False"); }

    friend bool operator==(const TFormValue&, const TFormValue&) = default;
};

// Integers that a form writes as identifiers where one exists (colours, cursors).
struct TIdentMapEntry {
    int64_t Value;
    const char* Name;
};
using TIdentMap = std::vector<TIdentMapEntry>;
// nullopt when the name is unknown (ASCII case ignored) / the value has no name.
std::optional<int64_t> IdentToInt(const TIdentMap& Map, std::string_view Name);
const char* IntToIdent(const TIdentMap& Map, int64_t Value);

// Component: a reference to another component, stored as its name and
// resolved when the whole description has been read.
enum class TPropKind : uint8_t { Integer, Boolean, Enumeration, Set, String, Float, Class, Method, Binary, Component };

// When the writer stores a property:
//  Default: when it has a default, only when the value differs from it; without
//           a default always. Always / Never: as said. Custom: when Stored() says
//           so and, for a property with a default, the value differs from it.
// A read-only property is never stored.
enum class TStoreRule : uint8_t { Default, Always, Never, Custom };

// A component reference read before the component it names may exist;
// the reader resolves it once the whole description is read.
struct TFixup {
    std::string Name;                                 // the component named, as written
    std::function<void(TComponent* Resolved)> Apply; // sets the property
    int Line = 0;                                     // where it was read, for errors
};

// What a setter may need beyond the value: the root whose published methods
// events bind to and whose components references name, and, while a form is
// read, where references wait to be resolved (nullptr: resolve at once).
struct TReadContext {
    TComponent* Root = nullptr;
    std::vector<TFixup>* Fixups = nullptr;
};

// The component a reference names: Root itself or one it owns (ASCII case
// ignored); nullptr when there is none.
TComponent* FindReference(TComponent* Root, std::string_view Name);

struct TPropInfo {
    std::string Name;
    TPropKind Kind = TPropKind::Integer;
    std::vector<std::string> Names;     // enumeration members by ordinal, set members by bit
    const TIdentMap* Idents = nullptr;  // integers with identifier names
    std::optional<TFormValue> Default;  // the value a fresh instance has, as stored
    TStoreRule Store = TStoreRule::Default;
    std::function<bool(const TObject&)> Stored;                                   // TStoreRule::Custom
    std::function<TFormValue(const TObject&)> Get;                                // not for Class
    std::function<void(TObject&, const TFormValue&, const TReadContext&)> Set;    // empty: read-only
    std::function<TObject*(const TObject&)> GetObject;                            // Class: the nested object
    std::function<TComponent*(const TObject&)> GetComponent;                      // Component: the one referred to

    bool ReadOnly() const { return Kind != TPropKind::Class && !Set; }
    // Applies the storage rule to Instance.
    bool IsStored(const TObject& Instance) const;

    TPropInfo&& Storing(TStoreRule Rule) && { Store = Rule; return std::move(*this); }
    template <class C>
    TPropInfo&& StoredIf(bool (*Pred)(const C&)) &&
    {
        Store = TStoreRule::Custom;
        Stored = [Pred](const TObject& o) { return Pred(static_cast<const C&>(o)); };
        return std::move(*this);
    }
};

// A published field: the reader binds it to the component of the same name.
struct TFieldInfo {
    std::string Name;
    // Raises EPropertyError when Value is not of the field's class.
    std::function<void(TObject& Self, TComponent* Value)> Bind;
};

// A published method, to which events of the same signature bind by name.
// Invoker holds a std::function<void(TObject& Self, Args...)>.
struct TMethodInfo {
    std::string Name;
    std::type_index Signature = typeid(void);
    std::any Invoker;
};

struct TClassInfo {
    std::string Name;
    std::type_index Type = typeid(void);
    const TClassInfo* Parent = nullptr;
    // Creates an instance linked to Owner (not adopted); empty for classes that
    // a form description cannot create (abstract ones, non-components).
    std::function<std::unique_ptr<TComponent>(TComponent* Owner)> Create;
    std::vector<TPropInfo> Properties;   // published, inherited first, in stored order
    std::vector<TPropInfo> Protected;    // available for a descendant to publish again
    std::vector<TFieldInfo> Fields;      // own published fields
    std::vector<TMethodInfo> Methods;    // own published methods

    const TPropInfo* FindProperty(std::string_view PropName) const;  // ASCII case ignored
    const TFieldInfo* FindField(std::string_view FieldName) const;   // here or inherited
    const TMethodInfo* FindMethod(std::string_view MethodName) const; // here or inherited
    bool InheritsFrom(std::string_view ClassName) const;
};

// The class registry. A name registered twice for the same C++ type is kept
// (registration is idempotent); for another type it raises EClassNotFound.
void RegisterClass(TClassInfo Info);
void UnregisterClass(std::string_view Name);
const TClassInfo* FindClassInfo(std::string_view Name);
const TClassInfo* FindClassInfo(const std::type_info& Type);
// The class info of Instance's dynamic type; raises EClassNotFound when unregistered.
const TClassInfo& GetClassInfo(const TObject& Instance);
std::string ClassNameOf(const TObject& Instance);
std::vector<std::string> RegisteredClassNames();

namespace detail {
[[noreturn]] void RaiseBadValue(const std::string& Prop, const char* Expected);
[[noreturn]] void RaiseOutOfRange(const std::string& Prop, int64_t Value);
int64_t IntFromValue(const TPropInfo& P, const TFormValue& V);
bool BoolFromValue(const TPropInfo& P, const TFormValue& V);
int64_t OrdinalFromValue(const TPropInfo& P, const TFormValue& V);
uint64_t SetFromValue(const TPropInfo& P, const TFormValue& V);
TFormValue SetToValue(const TPropInfo& P, uint64_t Bits);
TFormValue IntToValue(const TPropInfo& P, int64_t Value);
} // namespace detail

// Typed builders of table entries. Get is a member function or any callable
// taking const C&; Set a member function or callable taking (C&, value), or
// nullptr for a read-only property.
namespace prop {

template <class C, class T, class G, class S>
TPropInfo Integer(std::string Name, G Get, S Set, std::optional<int64_t> Default = std::nullopt,
                  const TIdentMap* Idents = nullptr)
{
    TPropInfo p;
    p.Name = std::move(Name);
    p.Kind = TPropKind::Integer;
    p.Idents = Idents;
    if (Default)
        p.Default = detail::IntToValue(p, *Default); // in the form the getter gives, identifier or number
    p.Get = [Get, Idents](const TObject& o) {
        TPropInfo tmp;
        tmp.Idents = Idents;
        return detail::IntToValue(tmp, int64_t(std::invoke(Get, static_cast<const C&>(o))));
    };
    if constexpr (!std::is_null_pointer_v<S>) {
        p.Set = [Set, Name = p.Name, Idents](TObject& o, const TFormValue& v, const TReadContext&) {
            TPropInfo tmp;
            tmp.Name = Name;
            tmp.Idents = Idents;
            int64_t n = detail::IntFromValue(tmp, v);
            // Colours and the like are 32-bit patterns that forms may write signed.
            if constexpr (std::is_unsigned_v<T> && sizeof(T) == 4) {
                if (n < int64_t(std::numeric_limits<int32_t>::min()) || n > int64_t(std::numeric_limits<T>::max()))
                    detail::RaiseOutOfRange(Name, n);
                std::invoke(Set, static_cast<C&>(o), T(uint32_t(n)));
            } else {
                if (!std::in_range<T>(n))
                    detail::RaiseOutOfRange(Name, n);
                std::invoke(Set, static_cast<C&>(o), T(n));
            }
        };
    }
    return p;
}

template <class C, class G, class S>
TPropInfo Boolean(std::string Name, G Get, S Set, std::optional<bool> Default = std::nullopt)
{
    TPropInfo p;
    p.Name = std::move(Name);
    p.Kind = TPropKind::Boolean;
    if (Default)
        p.Default = TFormValue::OfBool(*Default);
    p.Get = [Get](const TObject& o) { return TFormValue::OfBool(bool(std::invoke(Get, static_cast<const C&>(o)))); };
    if constexpr (!std::is_null_pointer_v<S>) {
        p.Set = [Set, Name = p.Name](TObject& o, const TFormValue& v, const TReadContext&) {
            TPropInfo tmp;
            tmp.Name = Name;
            std::invoke(Set, static_cast<C&>(o), detail::BoolFromValue(tmp, v));
        };
    }
    return p;
}

// Members are the identifiers of the ordinals 0, 1, 2, ...
template <class C, class E, class G, class S>
TPropInfo Enumeration(std::string Name, std::vector<std::string> Members, G Get, S Set,
                      std::optional<E> Default = std::nullopt)
{
    TPropInfo p;
    p.Name = std::move(Name);
    p.Kind = TPropKind::Enumeration;
    p.Names = std::move(Members);
    auto names = std::make_shared<std::vector<std::string>>(p.Names);
    if (Default && size_t(*Default) < p.Names.size())
        p.Default = TFormValue::OfIdent(p.Names[size_t(*Default)]);
    p.Get = [Get, names](const TObject& o) {
        auto ord = size_t(std::invoke(Get, static_cast<const C&>(o)));
        return ord < names->size() ? TFormValue::OfIdent((*names)[ord]) : TFormValue::OfInt(int64_t(ord));
    };
    if constexpr (!std::is_null_pointer_v<S>) {
        p.Set = [Set, Name = p.Name, names](TObject& o, const TFormValue& v, const TReadContext&) {
            TPropInfo tmp;
            tmp.Name = Name;
            tmp.Names = *names;
            std::invoke(Set, static_cast<C&>(o), E(detail::OrdinalFromValue(tmp, v)));
        };
    }
    return p;
}

// Members name the bits 0, 1, 2, ...; Get and Set deal in the bit mask.
template <class C, class G, class S>
TPropInfo Set(std::string Name, std::vector<std::string> Members, G Get, S Set,
              std::optional<uint64_t> Default = std::nullopt)
{
    TPropInfo p;
    p.Name = std::move(Name);
    p.Kind = TPropKind::Set;
    p.Names = std::move(Members);
    auto info = std::make_shared<TPropInfo>(p);
    if (Default)
        p.Default = detail::SetToValue(*info, *Default);
    p.Get = [Get, info](const TObject& o) {
        return detail::SetToValue(*info, uint64_t(std::invoke(Get, static_cast<const C&>(o))));
    };
    if constexpr (!std::is_null_pointer_v<S>) {
        p.Set = [Set, info](TObject& o, const TFormValue& v, const TReadContext&) {
            using Arg = std::invoke_result_t<G, const C&>;
            std::invoke(Set, static_cast<C&>(o), Arg(detail::SetFromValue(*info, v)));
        };
    }
    return p;
}

template <class C, class G, class S>
TPropInfo String(std::string Name, G Get, S Set, std::optional<std::u16string> Default = std::nullopt)
{
    TPropInfo p;
    p.Name = std::move(Name);
    p.Kind = TPropKind::String;
    if (Default)
        p.Default = TFormValue::OfString(*Default);
    p.Get = [Get](const TObject& o) { return TFormValue::OfString(std::u16string(std::invoke(Get, static_cast<const C&>(o)))); };
    if constexpr (!std::is_null_pointer_v<S>) {
        p.Set = [Set, Name = p.Name](TObject& o, const TFormValue& v, const TReadContext&) {
            if (v.Kind != TFormValue::vaString)
                detail::RaiseBadValue(Name, "a string");
            std::invoke(Set, static_cast<C&>(o), v.Str);
        };
    }
    return p;
}

// A nested persistent object written as Name.Sub = value (a font, a picture).
// Get returns a pointer or a reference to the nested object.
template <class C, class G>
TPropInfo Object(std::string Name, G Get)
{
    TPropInfo p;
    p.Name = std::move(Name);
    p.Kind = TPropKind::Class;
    p.GetObject = [Get](const TObject& o) -> TObject* {
        decltype(auto) r = std::invoke(Get, static_cast<const C&>(o));
        if constexpr (std::is_pointer_v<std::decay_t<decltype(r)>>)
            return const_cast<TObject*>(static_cast<const TObject*>(r));
        else
            return const_cast<TObject*>(static_cast<const TObject*>(&r));
    };
    return p;
}

// A reference to a component of class T (or one derived from it), written
// as the name of the component it refers to and stored when it is set. Get
// returns T*, Set takes (C&, T*); nil clears it.
template <class C, class T, class G, class S>
TPropInfo Component(std::string Name, G Get, S Set)
{
    TPropInfo p;
    p.Name = std::move(Name);
    p.Kind = TPropKind::Component;
    p.GetComponent = [Get](const TObject& o) -> TComponent* {
        return static_cast<TComponent*>(std::invoke(Get, static_cast<const C&>(o)));
    };
    p.Get = [Get](const TObject& o) {
        const T* c = std::invoke(Get, static_cast<const C&>(o));
        return c ? TFormValue::OfIdent(c->Name()) : TFormValue{};
    };
    p.Set = [Set, Name = p.Name](TObject& o, const TFormValue& v, const TReadContext& ctx) {
        if (v.Kind == TFormValue::vaNull || (v.Kind == TFormValue::vaIdent && SameText(v.Ident, "nil"))) {
            std::invoke(Set, static_cast<C&>(o), static_cast<T*>(nullptr));
            return;
        }
        if (v.Kind != TFormValue::vaIdent)
            detail::RaiseBadValue(Name, "a component name");
        C* self = &static_cast<C&>(o);
        auto apply = [Set, Name, self, Ref = v.Ident](TComponent* found) {
            if (!found)
                throw EPropertyError("property " + Name + ": component " + Ref + " not found");
            T* typed = dynamic_cast<T*>(found);
            if (!typed)
                throw EPropertyError("property " + Name + ": component " + Ref + " is of another class");
            std::invoke(Set, *self, typed);
        };
        if (ctx.Fixups)
            ctx.Fixups->push_back(TFixup{v.Ident, std::move(apply)});
        else
            apply(FindReference(ctx.Root, v.Ident));
    };
    return p;
}

template <class C, class G, class S>
TPropInfo Binary(std::string Name, G Get, S Set)
{
    TPropInfo p;
    p.Name = std::move(Name);
    p.Kind = TPropKind::Binary;
    p.Get = [Get](const TObject& o) {
        std::vector<uint8_t> b = std::invoke(Get, static_cast<const C&>(o));
        return b.empty() ? TFormValue{} : TFormValue::OfBytes(std::move(b));
    };
    if constexpr (!std::is_null_pointer_v<S>) {
        p.Set = [Set, Name = p.Name](TObject& o, const TFormValue& v, const TReadContext&) {
            if (v.Kind != TFormValue::vaBinary)
                detail::RaiseBadValue(Name, "binary data");
            std::invoke(Set, static_cast<C&>(o), v.Bytes);
        };
    }
    return p;
}

namespace detail_event {
template <class... Args>
std::function<void(Args...)> BindMethod(const std::string& Prop, const TFormValue& v, const TReadContext& ctx,
                                        std::string& MethodName)
{
    if (v.Kind == TFormValue::vaNull || (v.Kind == TFormValue::vaIdent && (v.Ident == "nil" || v.Ident == "NIL"))) {
        MethodName.clear();
        return {};
    }
    if (v.Kind != TFormValue::vaIdent)
        rtl::detail::RaiseBadValue(Prop, "a method name");
    if (!ctx.Root)
        throw EPropertyError("event " + Prop + ": no root object to find method " + v.Ident + " in");
    const TMethodInfo* m = GetClassInfo(*ctx.Root).FindMethod(v.Ident);
    if (!m)
        throw EPropertyError("event " + Prop + ": method " + v.Ident + " not found");
    using Invoker = std::function<void(TObject&, Args...)>;
    const Invoker* inv = std::any_cast<Invoker>(&m->Invoker);
    if (!inv)
        throw EPropertyError("event " + Prop + ": method " + v.Ident + " has another signature");
    MethodName = m->Name;
    TObject* self = ctx.Root;
    Invoker call = *inv;
    return [self, call](Args... a) { call(*self, std::forward<Args>(a)...); };
}
} // namespace detail_event

// An event held as TEvent<Args...>: stored as the name of its method when it
// is bound to one. Get returns the event (const TEvent&), Set takes (C&, TEvent).
template <class C, class... Args, class G, class S>
TPropInfo Event(std::string Name, G Get, S Set)
{
    TPropInfo p;
    p.Name = std::move(Name);
    p.Kind = TPropKind::Method;
    p.Default = TFormValue{};
    p.Get = [Get](const TObject& o) {
        const TEvent<Args...>& e = std::invoke(Get, static_cast<const C&>(o));
        return e && !e.MethodName().empty() ? TFormValue::OfIdent(e.MethodName()) : TFormValue{};
    };
    p.Set = [Set, Name = p.Name](TObject& o, const TFormValue& v, const TReadContext& ctx) {
        std::string method;
        auto f = detail_event::BindMethod<Args...>(Name, v, ctx, method);
        std::invoke(Set, static_cast<C&>(o), TEvent<Args...>(std::move(f), method));
    };
    return p;
}

// An event held as a plain std::function: it can be bound from a form but,
// having no method name to give back, is never written.
template <class C, class... Args, class S>
TPropInfo FunctionEvent(std::string Name, S Set)
{
    TPropInfo p;
    p.Name = std::move(Name);
    p.Kind = TPropKind::Method;
    p.Default = TFormValue{};
    p.Get = [](const TObject&) { return TFormValue{}; };
    p.Set = [Set, Name = p.Name](TObject& o, const TFormValue& v, const TReadContext& ctx) {
        std::string method;
        std::invoke(Set, static_cast<C&>(o), detail_event::BindMethod<Args...>(Name, v, ctx, method));
    };
    return p;
}

} // namespace prop

// Builds and registers the table of class C.
//   TClassBuilder<TPanel>("TPanel", "TCustomControl").Creatable()
//       .Property(prop::Boolean<TPanel>("Locked", &TPanel::Locked, &TPanel::SetLocked, false))
//       .Register();
template <class C>
class TClassBuilder {
public:
    // ParentName empty for a root class; otherwise it must be registered.
    TClassBuilder(std::string Name, std::string_view ParentName)
    {
        FInfo.Name = std::move(Name);
        FInfo.Type = typeid(C);
        if (!ParentName.empty()) {
            FInfo.Parent = FindClassInfo(ParentName);
            if (!FInfo.Parent)
                throw EClassNotFound("class " + FInfo.Name + ": parent class " + std::string(ParentName) +
                                     " is not registered");
            FInfo.Properties = FInfo.Parent->Properties;
        }
    }

    // A form description may create it: C must be constructible from an owner.
    TClassBuilder& Creatable()
    {
        FInfo.Create = [](TComponent* Owner) -> std::unique_ptr<TComponent> { return std::make_unique<C>(Owner); };
        return *this;
    }
    // Appends a published property; one of an inherited name is replaced in place.
    TClassBuilder& Property(TPropInfo P)
    {
        for (auto& q : FInfo.Properties)
            if (SameName(q.Name, P.Name)) {
                q = std::move(P);
                return *this;
            }
        FInfo.Properties.push_back(std::move(P));
        return *this;
    }
    // Declares a property that only descendants publish (with Publish).
    TClassBuilder& Protected(TPropInfo P)
    {
        FInfo.Protected.push_back(std::move(P));
        return *this;
    }
    // Publishes inherited properties, in this order, with their inherited
    // defaults and storage rules.
    TClassBuilder& Publish(std::initializer_list<std::string_view> Names)
    {
        for (auto n : Names)
            Property(FindInherited(n));
        return *this;
    }
    // Removes inherited published properties (a form stores its client size instead).
    TClassBuilder& Hide(std::initializer_list<std::string_view> Names)
    {
        for (auto n : Names)
            std::erase_if(FInfo.Properties, [&](const TPropInfo& p) { return SameName(p.Name, n); });
        return *this;
    }
    // A published field: a pointer member to a component class F.
    template <class F>
    TClassBuilder& Field(std::string Name, F* C::*Member)
    {
        std::string n = Name;
        FInfo.Fields.push_back(TFieldInfo{std::move(Name), [Member, n](TObject& self, TComponent* v) {
                                              F* typed = dynamic_cast<F*>(v);
                                              if (v && !typed)
                                                  throw EPropertyError("field " + n + ": component of another class");
                                              static_cast<C&>(self).*Member = typed;
                                          }});
        return *this;
    }
    // A published method, to which events of the same signature bind.
    template <class... A>
    TClassBuilder& Method(std::string Name, void (C::*M)(A...))
    {
        std::function<void(TObject&, A...)> inv = [M](TObject& self, A... a) {
            (static_cast<C&>(self).*M)(std::forward<A>(a)...);
        };
        FInfo.Methods.push_back(TMethodInfo{std::move(Name), typeid(void (*)(A...)), std::move(inv)});
        return *this;
    }
    TClassInfo& Info() { return FInfo; }
    void Register() { RegisterClass(std::move(FInfo)); }

private:
    static bool SameName(std::string_view a, std::string_view b) { return SameText(a, b); }
    TPropInfo FindInherited(std::string_view N) const
    {
        for (const TClassInfo* c = FInfo.Parent; c; c = c->Parent) {
            for (const auto& p : c->Protected)
                if (SameName(p.Name, N))
                    return p;
            for (const auto& p : c->Properties)
                if (SameName(p.Name, N))
                    return p;
        }
        throw EClassNotFound("class " + FInfo.Name + ": no inherited property " + std::string(N) + " to publish");
    }

    TClassInfo FInfo;
};

// Registers the base classes of this layer (TComponent). Called by every
// lookup, so registration survives static linking.
void RegisterRtlClasses();

} // namespace rtl
