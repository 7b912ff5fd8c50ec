// The class registry and the value conversions behind the published-property
// tables; the tables themselves are built with the helpers of Published.h.
#include "rtl/Published.h"
#include "rtl/SameText.h"

#include <algorithm>
#include <mutex>

namespace rtl {

namespace {


// Lock guards Classes only during a call. The lookups hand out raw pointers that outlive it, and
// these stay good until UnregisterClass frees the entry.
struct Registry {
    std::recursive_mutex Lock;
    // Held by pointer so that TClassInfo::Parent stays valid as the list grows.
    std::vector<std::unique_ptr<TClassInfo>> Classes;
};

// Built on first use, so a registration made during static initialisation works whatever the order
// of the source files.
Registry& TheRegistry()
{
    static Registry r;
    return r;
}

} // namespace

std::optional<int64_t> IdentToInt(const TIdentMap& Map, std::string_view Name)
{
    for (const auto& e : Map)
        if (SameText(e.Name, Name))
            return e.Value;
    return std::nullopt;
}

// When several names share a value, the first in the map wins. The result points at the map's own
// text.
const char* IntToIdent(const TIdentMap& Map, int64_t Value)
{
    for (const auto& e : Map)
        if (e.Value == Value)
            return e.Name;
    return nullptr;
}

// With a default of 0, a value of 0 is not stored and 5 is; without a default, any value but null
// is stored.
bool TPropInfo::IsStored(const TObject& Instance) const
{
    if (ReadOnly())
        return false;
    switch (Store) {
    case TStoreRule::Never:
        return false;
    case TStoreRule::Always:
        return true;
    case TStoreRule::Custom:
        // The condition first, then the default as for the Default rule.
        if (!Stored || !Stored(Instance))
            return false;
        break;
    case TStoreRule::Default:
        break;
    }
    // Decided before Get, so an object-valued property is never compared with a default.
    if (Kind == TPropKind::Class)
        return true;
    TFormValue v = Get(Instance);
    if (v.Kind == TFormValue::vaNull)
        return false;
    return !Default || !(v == *Default);
}

TComponent* FindReference(TComponent* Root, std::string_view Name)
{
    if (!Root || Name.empty())
        return nullptr;
    // The root is tested separately because FindComponent searches only the components it owns.
    if (SameText(Root->Name(), Name))
        return Root;
    return Root->FindComponent(Name);
}

// Searches this class's own list and does not climb Parent, unlike FindField and FindMethod.
const TPropInfo* TClassInfo::FindProperty(std::string_view PropName) const
{
    for (const auto& p : Properties)
        if (SameText(p.Name, PropName))
            return &p;
    return nullptr;
}

const TFieldInfo* TClassInfo::FindField(std::string_view FieldName) const
{
    // Starts at the most derived class, so a field declared again there hides the ancestor's.
    for (const TClassInfo* c = this; c; c = c->Parent)
        for (const auto& f : c->Fields)
            if (SameText(f.Name, FieldName))
                return &f;
    return nullptr;
}

const TMethodInfo* TClassInfo::FindMethod(std::string_view MethodName) const
{
    for (const TClassInfo* c = this; c; c = c->Parent)
        for (const auto& m : c->Methods)
            if (SameText(m.Name, MethodName))
                return &m;
    return nullptr;
}

// A class counts as inheriting from itself; UnregisterClass relies on this to catch the named
// class along with its descendants.
bool TClassInfo::InheritsFrom(std::string_view ClassName) const
{
    for (const TClassInfo* c = this; c; c = c->Parent)
        if (SameText(c->Name, ClassName))
            return true;
    return false;
}

// Keeps names and types unique, so both FindClassInfo overloads have at most one answer. Repeating
// the same name and type keeps the first entry and drops the new Info.
void RegisterClass(TClassInfo Info)
{
    auto& r = TheRegistry();
    std::lock_guard lock(r.Lock);
    for (const auto& c : r.Classes) {
        if (SameText(c->Name, Info.Name)) {
            if (c->Type == Info.Type)
                return;
            throw EClassNotFound("A class named " + Info.Name + " is already registered");
        }
        if (c->Type == Info.Type)
            throw EClassNotFound("The type of class " + Info.Name + " is already registered as " + c->Name);
    }
    r.Classes.push_back(std::make_unique<TClassInfo>(std::move(Info)));
}

void UnregisterClass(std::string_view Name)
{
    auto& r = TheRegistry();
    std::lock_guard lock(r.Lock);
    // Descendants point at their parent: they go too, all in one pass so that
    // no parent chain is walked after a link in it was freed.
    std::vector<const TClassInfo*> doomed;
    for (const auto& c : r.Classes)
        if (c->InheritsFrom(Name))
            doomed.push_back(c.get());
    // Matches by address alone, since entries may already be freed while the scan goes on.
    std::erase_if(r.Classes, [&](const auto& c) {
        return std::find(doomed.begin(), doomed.end(), c.get()) != doomed.end();
    });
}

const TClassInfo* FindClassInfo(std::string_view Name)
{
    // Must come before the lock: another thread inside the one-time registration needs that lock,
    // and waiting for it while holding the lock would deadlock.
    RegisterRtlClasses();
    auto& r = TheRegistry();
    std::lock_guard lock(r.Lock);
    for (const auto& c : r.Classes)
        if (SameText(c->Name, Name))
            return c.get();
    return nullptr;
}

// Matches the exact type, so an unregistered descendant is not found through its registered base.
const TClassInfo* FindClassInfo(const std::type_info& Type)
{
    RegisterRtlClasses();
    auto& r = TheRegistry();
    std::lock_guard lock(r.Lock);
    for (const auto& c : r.Classes)
        if (c->Type == std::type_index(Type))
            return c.get();
    return nullptr;
}

const TClassInfo& GetClassInfo(const TObject& Instance)
{
    if (const TClassInfo* c = FindClassInfo(typeid(Instance)))
        return *c;
    throw EClassNotFound(std::string("Class ") + typeid(Instance).name() + " is not registered");
}

std::string ClassNameOf(const TObject& Instance)
{
    if (const TClassInfo* c = FindClassInfo(typeid(Instance)))
        return c->Name;
    // This fallback is the compiler's own spelling of the type, not a name FindClassInfo would
    // accept.
    return typeid(Instance).name();
}

std::vector<std::string> RegisteredClassNames()
{
    RegisterRtlClasses();
    auto& r = TheRegistry();
    std::lock_guard lock(r.Lock);
    std::vector<std::string> names;
    for (const auto& c : r.Classes)
        names.push_back(c->Name);
    return names;
}

void RegisterRtlClasses()
{
    // Runs once: a TComponent entry removed later does not come back. RegisterClass must not call
    // this function, as that would re-enter the initialiser.
    static const bool done = [] {
        TClassInfo info;
        info.Name = "TComponent";
        info.Type = typeid(TComponent);
        // A non-null Owner lists the new component at once, but the caller holds it until Adopt
        // takes it over.
        info.Create = [](TComponent* Owner) { return std::make_unique<TComponent>(Owner); };
        RegisterClass(std::move(info));
        return true;
    }();
    (void)done;
}

namespace detail {

// The converters below end on this call without a return value, so it must always throw.
void RaiseBadValue(const std::string& Prop, const char* Expected)
{
    throw EPropertyError("Invalid value for property " + Prop + ": expected " + Expected);
}

void RaiseOutOfRange(const std::string& Prop, int64_t Value)
{
    throw EPropertyError("Value " + std::to_string(Value) + " is out of range for property " + Prop);
}

int64_t IntFromValue(const TPropInfo& P, const TFormValue& V)
{
    if (V.Kind == TFormValue::vaInt)
        return V.Int;
    if (V.Kind == TFormValue::vaIdent && P.Idents)
        if (auto n = IdentToInt(*P.Idents, V.Ident))
            return *n;
    RaiseBadValue(P.Name, "an integer");
}

// With Idents, 4278190085 (0xFF000005) is looked up as -16777211 and, if unnamed, written that
// way. IntFromValue then returns the signed number.
TFormValue IntToValue(const TPropInfo& P, int64_t Value)
{
    // 32-bit patterns such as system colours are named and written signed, as
    // forms hold them.
    if (P.Idents && Value > int64_t(INT32_MAX) && Value <= int64_t(UINT32_MAX))
        Value = int64_t(int32_t(uint32_t(Value)));
    if (P.Idents)
        if (const char* n = IntToIdent(*P.Idents, Value))
            return TFormValue::OfIdent(n);
    return TFormValue::OfInt(Value);
}

bool BoolFromValue(const TPropInfo& P, const TFormValue& V)
{
    if (V.Kind == TFormValue::vaIdent) {
        if (SameText(V.Ident, "True"))
            return true;
        if (SameText(V.Ident, "False"))
            return false;
    }
    RaiseBadValue(P.Name, "True or False");
}

// The ordinal is the position in Names, so Names must follow the enumeration's order from 0
// without gaps. Integers are rejected.
int64_t OrdinalFromValue(const TPropInfo& P, const TFormValue& V)
{
    if (V.Kind == TFormValue::vaIdent)
        for (size_t i = 0; i < P.Names.size(); ++i)
            if (SameText(P.Names[i], V.Ident))
                return int64_t(i);
    std::string expected = "one of";
    for (const auto& n : P.Names)
        expected += " " + n;
    RaiseBadValue(P.Name, expected.c_str());
}

// Member i of Names becomes bit i: with names a, b, c, the set of a and c gives 1 | 4 = 5.
// Duplicates change nothing and an empty set gives 0.
uint64_t SetFromValue(const TPropInfo& P, const TFormValue& V)
{
    if (V.Kind != TFormValue::vaSet)
        RaiseBadValue(P.Name, "a set");
    uint64_t bits = 0;
    for (const auto& m : V.Set) {
        size_t i = 0;
        while (i < P.Names.size() && !SameText(P.Names[i], m))
            ++i;
        // Position 64 and above is refused before the shift, which would be undefined for a 64-bit
        // value.
        if (i == P.Names.size() || i >= 64)
            throw EPropertyError("Invalid set member " + m + " for property " + P.Name);
        bits |= uint64_t(1) << i;
    }
    return bits;
}

// Reverses SetFromValue: 5 gives a and c, in Names order. Bits without a name are dropped
// silently.
TFormValue SetToValue(const TPropInfo& P, uint64_t Bits)
{
    std::vector<std::string> members;
    for (size_t i = 0; i < P.Names.size() && i < 64; ++i)
        if (Bits & (uint64_t(1) << i))
            members.push_back(P.Names[i]);
    return TFormValue::OfSet(std::move(members));
}

} // namespace detail
} // namespace rtl
