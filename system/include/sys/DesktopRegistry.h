// The classes root answered from the freedesktop MIME data: "\.ext" exists
// when the extension has a MIME type (its default value), and
// "\<type>\shell\open\command" when a program that xdg-mime would name as the
// type's default is installed (its Exec line is the default value).
#pragma once

#include "sys/RegistryBackend.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace sys {

class TDesktopRegistry : public TRegistryBackend {
public:
    // Where to look, most important first, and what xdg-mime takes from the
    // environment besides.
    struct TDirs {
        std::vector<std::string> DataDirs;   // XDG_DATA_HOME, then XDG_DATA_DIRS
        std::vector<std::string> ConfigDirs; // XDG_CONFIG_HOME, then XDG_CONFIG_DIRS
        std::vector<std::string> Desktops;   // XDG_CURRENT_DESKTOP, lower-cased, in order
        std::string MenuPrefix;              // XDG_MENU_PREFIX
        std::vector<std::string> Path;       // PATH, where Exec programs are found
    };
    static TDirs DirsFromEnvironment();

    explicit TDesktopRegistry(TDirs Dirs);

    bool KeyExists(HKEY Root, const std::u16string& Path) const override;
    std::optional<TRegistryValue> ReadValue(HKEY Root, const std::u16string& Path,
                                            const std::u16string& Name) const override;

    // The MIME type of a file extension such as ".html" (empty when unknown).
    std::string TypeOfExtension(const std::string& Extension) const;
    // The desktop id of the default application of a type, searched in
    // xdg-mime's order (empty when none is installed), and its Exec line.
    std::string DefaultApplication(const std::string& Type) const;
    std::string OpenCommandOfType(const std::string& Type) const;

private:
    struct Glob {
        int Weight;
        std::string Type;
        bool CaseSensitive;
    };
    // A desktop entry that can be started: its program is installed and it
    // is not hidden.
    struct Entry {
        std::string Exec;
        std::vector<std::string> MimeTypes; // lower-cased
        int InitialPreference = 0;
        bool Usable = false;
    };
    void Load() const;
    void LoadGlobs(const std::string& File) const;
    void IndexApplications(const std::string& DataDir) const;
    Entry ReadEntry(const std::string& File) const;
    bool ProgramInstalled(const std::string& Exec) const;
    // The usable entry of a desktop id, or nullptr.
    const Entry* Find(const std::string& Id) const;
    // The first usable id of a ';' list in the lines of File that start with
    // "Type=", in Section only when Section is not empty.
    std::string FromList(const std::string& File, const std::string& Section, const std::string& Type) const;

    TDirs FDirs;
    mutable std::once_flag FLoaded;
    // By lower-cased extension with its dot; the best glob first.
    mutable std::map<std::string, std::vector<Glob>> FGlobs;
    mutable std::map<std::string, std::vector<Glob>> FGlobsCaseSensitive;
    // Every desktop id, from the first data directory that has it.
    mutable std::map<std::string, Entry> FEntries;
    // The ids in xdg-mime's search order of the entries' MimeType lines.
    mutable std::vector<std::string> FEntryOrder;
};

} // namespace sys
