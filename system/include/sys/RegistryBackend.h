// Where registry answers come from: the backend interface, the fixture backend
// for tests, and the process-wide choice of backend (desktop by default).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace sys {

// Predefined root keys; only the classes root has keys on this system.
using HKEY = uint32_t;
constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;

enum class TRegDataType : uint8_t { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

struct TRegistryValue {
    TRegDataType Type = TRegDataType::rdString;
    std::u16string Text; // the value when Type is a string type
};

// Answers for key paths below a root. A path is the key names joined by '\'
// with no leading or trailing separator; the empty path is the root itself.
// Names compare without regard to ASCII letter case.
class TRegistryBackend {
public:
    virtual ~TRegistryBackend() = default;
    virtual bool KeyExists(HKEY Root, const std::u16string& Path) const = 0;
    // The value called Name (empty: the key's default value) of an existing
    // key, or nothing when the key or the value does not exist.
    virtual std::optional<TRegistryValue> ReadValue(HKEY Root, const std::u16string& Path,
                                                    const std::u16string& Name) const = 0;
};

// A registry held in memory, filled by tests. Adding a key adds its parents.
class TFixtureRegistry : public TRegistryBackend {
public:
    void AddKey(HKEY Root, const std::u16string& Path);
    // Adds the key when needed and sets one of its values (empty name: default).
    void SetValue(HKEY Root, const std::u16string& Path, const std::u16string& Name, TRegistryValue Value);
    void SetString(HKEY Root, const std::u16string& Path, const std::u16string& Value)
    {
        SetValue(Root, Path, u"", TRegistryValue{TRegDataType::rdString, Value});
    }
    // Reading a value of this key throws, as a damaged hive would.
    void SetFailing(HKEY Root, const std::u16string& Path);

    bool KeyExists(HKEY Root, const std::u16string& Path) const override;
    std::optional<TRegistryValue> ReadValue(HKEY Root, const std::u16string& Path,
                                            const std::u16string& Name) const override;

    int KeyOpenCount() const { return FLookups; }

private:
    struct Key {
        std::map<std::u16string, TRegistryValue> Values; // by lower-cased name
        bool Failing = false;
    };
    static std::u16string Normal(HKEY Root, const std::u16string& Path);
    std::map<std::u16string, Key> FKeys; // by root and lower-cased path
    mutable int FLookups = 0;
};

// The backend that TRegistry objects use. The first call without one set
// creates the desktop backend.
std::shared_ptr<TRegistryBackend> RegistryBackend();
// Replaces the backend and returns the previous one.
std::shared_ptr<TRegistryBackend> SetRegistryBackend(std::shared_ptr<TRegistryBackend> Backend);

// Installs a backend for the life of a scope, then restores the previous one.
class TScopedRegistryBackend {
public:
    explicit TScopedRegistryBackend(std::shared_ptr<TRegistryBackend> Backend)
        : FPrevious(SetRegistryBackend(std::move(Backend)))
    {
    }
    ~TScopedRegistryBackend() { SetRegistryBackend(std::move(FPrevious)); }
    TScopedRegistryBackend(const TScopedRegistryBackend&) = delete;
    TScopedRegistryBackend& operator=(const TScopedRegistryBackend&) = delete;

private:
    std::shared_ptr<TRegistryBackend> FPrevious;
};

} // namespace sys
