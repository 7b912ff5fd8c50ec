// The registry accessor: path resolution against the root and current key.
#include "sys/Registry.h"

#include "sys/Utf.h"

#include <vector>

namespace sys {

// Reads keys and values through a backend that is fetched once, at construction, so replacing the
// process-wide one later does not affect existing objects. OpenKey resolves a name and, when that
// key exists, makes it current; the value methods then read from FCurrentPath below FRootKey. With
// no key open the path is empty, which is the root itself.
TRegistry::TRegistry() : TRegistry(KEY_ALL_ACCESS) {}

TRegistry::TRegistry(uint32_t Access) : FBackend(RegistryBackend()), FAccess(Access) {}

TRegistry::~TRegistry() { CloseKey(); }

void TRegistry::SetRootKey(HKEY Value)
{
    // The current path belongs to the old root and must not be carried over to the new one.
    CloseKey();
    FRootKey = Value;
}

std::u16string TRegistry::Resolve(const std::u16string& Key) const
{
    std::u16string joined;
    // A leading separator means a path from the root; any other name is relative to the current
    // key. With "a\b" open, "c" gives "a\b\c" and "\c" gives "c".
    if (Key.empty() || Key[0] != u'\\')
        joined = FCurrentPath + u"\\";
    joined += Key;
    // Drop empty components, so "\\.html\\" and ".html" name the same key.
    std::u16string path;
    size_t i = 0;
    while (i <= joined.size()) {
        size_t j = joined.find(u'\\', i);
        if (j == std::u16string::npos)
            j = joined.size();
        if (j > i) {
            if (!path.empty())
                path += u'\\';
            path.append(joined, i, j - i);
        }
        i = j + 1;
    }
    return path;
}

bool TRegistry::OpenKey(const std::u16string& Key, bool CanCreate)
{
    (void)CanCreate; // this registry is read-only
    std::u16string path = Resolve(Key);
    // A failed open returns before FCurrentPath is touched, so the key opened earlier stays
    // current.
    if (!FBackend || !FBackend->KeyExists(FRootKey, path))
        return false;
    FCurrentPath = std::move(path);
    FOpen = true;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const std::u16string& Key) { return OpenKey(Key, false); }

bool TRegistry::KeyExists(const std::u16string& Key) const
{
    return FBackend && FBackend->KeyExists(FRootKey, Resolve(Key));
}

void TRegistry::CloseKey()
{
    FOpen = false;
    FCurrentPath.clear();
}

bool TRegistry::ValueExists(const std::u16string& Name) const
{
    return FBackend && FBackend->ReadValue(FRootKey, FCurrentPath, Name).has_value();
}

TRegDataType TRegistry::GetDataType(const std::u16string& Name) const
{
    if (!FBackend)
        return TRegDataType::rdUnknown;
    auto v = FBackend->ReadValue(FRootKey, FCurrentPath, Name);
    return v ? v->Type : TRegDataType::rdUnknown;
}

std::u16string TRegistry::ReadString(const std::u16string& Name) const
{
    if (!FBackend)
        return {};
    auto v = FBackend->ReadValue(FRootKey, FCurrentPath, Name);
    if (!v)
        return {};
    // A missing value reads as empty text above, but one of a non-string type throws, so callers
    // can tell the two apart.
    if (v->Type != TRegDataType::rdString && v->Type != TRegDataType::rdExpandString)
        throw ERegistryException("Invalid data type for '" + ToUtf8(Name) + "'");
    return v->Text;
}

} // namespace sys
