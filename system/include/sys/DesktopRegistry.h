// The classes root answered from the freedesktop MIME data: "\.ext" exists
// when the extension has a MIME type (its default value), and
// "\<type>\shell\open\command" when a default application is registered for
// the type (its Exec line is the default value).
#pragma once

#include "sys/RegistryBackend.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace sys {

class TDesktopRegistry : public TRegistryBackend {
public:
    // Search directories, most important first.
    struct TDirs {
        std::vector<std::string> DataDirs;   // XDG_DATA_HOME, then XDG_DATA_DIRS
        std::vector<std::string> ConfigDirs; // XDG_CONFIG_HOME, then XDG_CONFIG_DIRS
    };
    static TDirs DirsFromEnvironment();

    explicit TDesktopRegistry(TDirs Dirs);

    bool KeyExists(HKEY Root, const std::u16string& Path) const override;
    std::optional<TRegistryValue> ReadValue(HKEY Root, const std::u16string& Path,
                                            const std::u16string& Name) const override;

    // The MIME type of a file extension such as ".html" (empty when unknown),
    // and the Exec line of the default application of a type (empty when none).
    std::string TypeOfExtension(const std::string& Extension) const;
    std::string OpenCommandOfType(const std::string& Type) const;

private:
    struct Glob {
        int Weight;
        std::string Type;
        bool CaseSensitive;
    };
    void Load() const;
    void LoadGlobs(const std::string& File) const;
    void LoadMimeApps(const std::string& File, bool CacheFile) const;
    std::string DesktopExec(const std::string& Id) const;

    TDirs FDirs;
    mutable std::once_flag FLoaded;
    // By lower-cased extension with its dot; the best glob first.
    mutable std::map<std::string, std::vector<Glob>> FGlobs;
    mutable std::map<std::string, std::vector<Glob>> FGlobsCaseSensitive;
    // Candidate desktop ids per type, in order of preference.
    mutable std::map<std::string, std::vector<std::string>> FDefaults;
    mutable std::map<std::string, std::vector<std::string>> FAdded;
    mutable std::map<std::string, std::vector<std::string>> FCached;
    mutable std::map<std::string, std::vector<std::string>> FRemoved;
};

} // namespace sys
