// The in-memory registry of the tests, and the process-wide backend choice.
#include "sys/DesktopRegistry.h"
#include "sys/Registry.h"
#include "sys/RegistryBackend.h"
#include "sys/Utf.h"

#include <string>

namespace sys {

// Keeps the keys of a test registry in one flat map, and holds the process-wide backend that
// RegistryBackend hands out. Normal forms the map key from root number and lower-cased path, so
// HKEY_CLASSES_ROOT with "A\B" becomes "2147483648:a\b"; storing and looking up both go through
// it.
std::u16string TFixtureRegistry::Normal(HKEY Root, const std::u16string& Path)
{
    std::u16string out = FromUtf8(std::to_string(Root));
    out += u':';
    out += AsciiLower(Path);
    return out;
}

void TFixtureRegistry::AddKey(HKEY Root, const std::u16string& Path)
{
    std::u16string p = Path;
    while (!p.empty() && p.front() == u'\\')
        p.erase(p.begin());
    // Makes the root itself exist. operator[] leaves a key that is already there, and its values,
    // unchanged.
    FKeys[Normal(Root, u"")];
    // "a\b\c" adds "a", "a\b" and "a\b\c"; the pass with i == p.size() adds the full path.
    for (size_t i = 0; i <= p.size(); ++i)
        if (i == p.size() || p[i] == u'\\')
            FKeys[Normal(Root, p.substr(0, i))];
}

void TFixtureRegistry::SetValue(HKEY Root, const std::u16string& Path, const std::u16string& Name,
                                TRegistryValue Value)
{
    AddKey(Root, Path);
    // AddKey drops leading separators, so the same must happen here for the value to land on the
    // key just added.
    std::u16string p = Path;
    while (!p.empty() && p.front() == u'\\')
        p.erase(p.begin());
    FKeys[Normal(Root, p)].Values[AsciiLower(Name)] = std::move(Value);
}

void TFixtureRegistry::SetFailing(HKEY Root, const std::u16string& Path)
{
    AddKey(Root, Path);
    std::u16string p = Path;
    while (!p.empty() && p.front() == u'\\')
        p.erase(p.begin());
    FKeys[Normal(Root, p)].Failing = true;
}

bool TFixtureRegistry::KeyExists(HKEY Root, const std::u16string& Path) const
{
    // Counts KeyExists calls only; ReadValue leaves the number alone.
    ++FLookups;
    return FKeys.count(Normal(Root, Path)) != 0;
}

std::optional<TRegistryValue> TFixtureRegistry::ReadValue(HKEY Root, const std::u16string& Path,
                                                          const std::u16string& Name) const
{
    auto key = FKeys.find(Normal(Root, Path));
    if (key == FKeys.end())
        return std::nullopt;
    // Tested before the name is looked up, so even a value that was never set throws.
    if (key->second.Failing)
        throw ERegistryException("Failed to get data for '" + ToUtf8(Name) + "'");
    auto v = key->second.Values.find(AsciiLower(Name));
    if (v == key->second.Values.end())
        return std::nullopt;
    return v->second;
}

namespace {
std::shared_ptr<TRegistryBackend>& CurrentBackend()
{
    static std::shared_ptr<TRegistryBackend> backend;
    return backend;
}
} // namespace

std::shared_ptr<TRegistryBackend> RegistryBackend()
{
    auto& b = CurrentBackend();
    if (!b)
        b = std::make_shared<TDesktopRegistry>(TDesktopRegistry::DirsFromEnvironment());
    return b;
}

std::shared_ptr<TRegistryBackend> SetRegistryBackend(std::shared_ptr<TRegistryBackend> Backend)
{
    // The result is null when no backend was in place. Setting null again makes the next
    // RegistryBackend call create the desktop one.
    auto previous = std::move(CurrentBackend());
    CurrentBackend() = std::move(Backend);
    return previous;
}

} // namespace sys
