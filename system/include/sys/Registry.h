// TRegistry: a read-only registry accessor with a root key and a current key,
// answering from the installed backend (see RegistryBackend.h).
#pragma once

#include "sys/RegistryBackend.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace sys {

// A registry operation that cannot be done (a value of the wrong type).
class ERegistryException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

constexpr uint32_t KEY_READ = 0x20019;
constexpr uint32_t KEY_ALL_ACCESS = 0xF003F;

class TRegistry {
public:
    // Default access rights, root HKEY_CURRENT_USER, no current key.
    TRegistry();
    explicit TRegistry(uint32_t Access);
    ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    HKEY RootKey() const { return FRootKey; }
    // Changing the root closes the current key.
    void SetRootKey(HKEY Value);
    uint32_t Access() const { return FAccess; }

    // A key starting with '\' is taken from the root, any other from the
    // current key. Keys are never created here: CanCreate with a missing key
    // fails like a missing key does.
    bool OpenKey(const std::u16string& Key, bool CanCreate);
    bool OpenKeyReadOnly(const std::u16string& Key);
    bool KeyExists(const std::u16string& Key) const;
    void CloseKey();
    bool HasCurrentKey() const { return FOpen; }
    // Path of the current key below the root, without a leading '\'.
    const std::u16string& CurrentPath() const { return FCurrentPath; }

    bool ValueExists(const std::u16string& Name) const;
    TRegDataType GetDataType(const std::u16string& Name) const;
    // The value Name of the current key (empty name: the default value); an
    // empty text when it does not exist; ERegistryException when it is not a
    // string.
    std::u16string ReadString(const std::u16string& Name) const;

private:
    std::u16string Resolve(const std::u16string& Key) const;

    std::shared_ptr<TRegistryBackend> FBackend; // fixed at creation
    uint32_t FAccess;
    HKEY FRootKey = HKEY_CURRENT_USER;
    bool FOpen = false;
    std::u16string FCurrentPath;
};

} // namespace sys
