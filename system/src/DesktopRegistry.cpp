// Reads globs2, the mimeapps.list files, defaults.list, mimeinfo.cache and
// the desktop entries to answer the registry keys the link check asks for,
// finding a type's program where xdg-mime would. Files are outside input:
// lines, files and directory walks are bounded, malformed lines are skipped.
#include "sys/DesktopRegistry.h"

#include "sys/Utf.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <unistd.h>

namespace sys {

namespace {

// Answers registry questions about file extensions and types from the desktop's own files. Load
// fills the glob tables and the index of desktop entries once, on the first lookup that needs
// them; the default-application lists are read again on every question. KeyExists and ReadValue
// split a key path and send ".ext" to TypeOfExtension, or a type with its shell\open\command keys
// to DefaultApplication, whose id leads through Find to an Exec line. Folder order is precedence:
// the lists built by DirsFromEnvironment put the user's folder before the system ones, and the
// lookups prefer the earlier folder.
constexpr std::streamsize kMaxFile = 16 << 20;
constexpr size_t kMaxLine = 8192;
// A desktop's applications folder holds a few hundred entries; nesting is
// one or two levels deep.
constexpr size_t kMaxEntriesPerDir = 20000;
constexpr int kMaxDepth = 8;

// Works on bytes and changes only A to Z, so UTF-8 sequences pass through untouched and the locale
// has no influence.
std::string Lower(std::string s)
{
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    return s;
}

std::string Trim(const std::string& s)
{
    // '\r' counts as blank because getline removes only the '\n', which leaves it at the end of
    // lines from CRLF files.
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Whole file as lines, or none when it is missing or too large.
std::vector<std::string> ReadLines(const std::string& file)
{
    std::vector<std::string> lines;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return lines;
    in.seekg(0, std::ios::end);
    // A file of exactly 16 << 20 = 16777216 bytes is still read; one byte more yields no lines at
    // all, rather than a part of the file.
    if (in.tellg() > kMaxFile)
        return lines;
    in.seekg(0);
    std::string line;
    // An overlong line is dropped whole, so the parsers never see half of one; the lines after it
    // are still read.
    while (std::getline(in, line))
        if (line.size() <= kMaxLine)
            lines.push_back(line);
    return lines;
}

std::vector<std::string> SplitList(const std::string& s)
{
    std::vector<std::string> out;
    std::stringstream ss(s);
    std::string item;
    // Blank items vanish: "a.desktop; ;b.desktop;" gives just a.desktop and b.desktop.
    while (std::getline(ss, item, ';')) {
        item = Trim(item);
        if (!item.empty())
            out.push_back(item);
    }
    return out;
}

std::vector<std::string> SplitDirs(const char* value, const char* fallback)
{
    // Unset and empty both select the fallback. A value holding only relative entries does not: it
    // ends as an empty list.
    std::string s = (value && *value) ? value : fallback;
    std::vector<std::string> out;
    std::stringstream ss(s);
    std::string item;
    while (std::getline(ss, item, ':'))
        if (!item.empty() && item[0] == '/') // relative entries are invalid here
            out.push_back(item);
    return out;
}

// The program of an Exec or TryExec value: its first word, quoted or not.
std::string FirstWord(const std::string& exec)
{
    std::string s = Trim(exec);
    if (!s.empty() && s[0] == '"') {
        std::string word;
        for (size_t i = 1; i < s.size(); ++i) {
            // Inside quotes a backslash makes the next character literal, so an escaped quote does
            // not end the word: "/opt/my \"x\"/run" %u names /opt/my "x"/run.
            if (s[i] == '\\' && i + 1 < s.size()) {
                word += s[++i];
                continue;
            }
            if (s[i] == '"')
                return word;
            word += s[i];
        }
        return {}; // an unterminated quote names nothing
    }
    // Without a blank find_first_of gives npos, and substr then returns the whole text.
    return s.substr(0, s.find_first_of(" \t"));
}

bool IsExecutableFile(const std::string& path)
{
    std::error_code ec;
    // A directory can pass X_OK, where it means search permission, hence the file test first. That
    // test follows links, so a link to a program counts, and with ec a missing path answers false
    // instead of throwing.
    return std::filesystem::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

// Registry path components, in their own letter case (an extension glob may
// be case-sensitive).
std::vector<std::string> Components(const std::u16string& path)
{
    std::vector<std::string> out;
    std::string p = ToUtf8(path);
    size_t i = 0;
    // Empty components are skipped. For "a\b" the first pass finds j = 1 and stores "a", the
    // second starts at 2, takes j = 3 and stores "b", and i = 4 ends the loop. An empty path gives
    // no components, which callers read as the root.
    while (i <= p.size()) {
        size_t j = p.find('\\', i);
        if (j == std::string::npos)
            j = p.size();
        if (j > i)
            out.push_back(p.substr(i, j - i));
        i = j + 1;
    }
    return out;
}

} // namespace

TDesktopRegistry::TDirs TDesktopRegistry::DirsFromEnvironment()
{
    TDirs dirs;
    const char* home = std::getenv("HOME");
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    // An XDG variable that is empty or relative is treated as unset, and the folder under HOME
    // takes its place. With no usable HOME either, there is simply no user folder in the list.
    if (dataHome && *dataHome == '/')
        dirs.DataDirs.push_back(dataHome);
    else if (home && *home == '/')
        dirs.DataDirs.push_back(std::string(home) + "/.local/share");
    for (auto& d : SplitDirs(std::getenv("XDG_DATA_DIRS"), "/usr/local/share:/usr/share"))
        dirs.DataDirs.push_back(d);
    if (configHome && *configHome == '/')
        dirs.ConfigDirs.push_back(configHome);
    else if (home && *home == '/')
        dirs.ConfigDirs.push_back(std::string(home) + "/.config");
    for (auto& d : SplitDirs(std::getenv("XDG_CONFIG_DIRS"), "/etc/xdg"))
        dirs.ConfigDirs.push_back(d);
    if (const char* desktops = std::getenv("XDG_CURRENT_DESKTOP")) {
        std::stringstream ss(desktops);
        std::string d;
        // These names become the start of file names in DefaultApplication, so one with a '/' is
        // dropped: it would lead to another folder. Lower case matches the way the lists are
        // named, as in "x-mimeapps.list".
        while (std::getline(ss, d, ':'))
            if (!d.empty() && d.find('/') == std::string::npos)
                dirs.Desktops.push_back(Lower(d));
    }
    if (const char* prefix = std::getenv("XDG_MENU_PREFIX"); prefix && !std::string_view(prefix).empty() &&
                                                              std::string_view(prefix).find('/') == std::string_view::npos)
        dirs.MenuPrefix = prefix;
    dirs.Path = SplitDirs(std::getenv("PATH"), "/usr/local/bin:/usr/bin:/bin");
    return dirs;
}

TDesktopRegistry::TDesktopRegistry(TDirs Dirs) : FDirs(std::move(Dirs)) {}

void TDesktopRegistry::LoadGlobs(const std::string& file) const
{
    for (const auto& line : ReadLines(file)) {
        if (line.empty() || line[0] == '#')
            continue;
        // weight:type:glob[:flags]
        size_t a = line.find(':');
        // With fewer than two colons b ends as npos and the line is skipped. "50:text/html:*.html"
        // gives a = 2 and b = 12, hence weight "50", type "text/html" and glob "*.html".
        size_t b = a == std::string::npos ? a : line.find(':', a + 1);
        if (b == std::string::npos)
            continue;
        size_t c = line.find(':', b + 1);
        std::string weight = line.substr(0, a);
        std::string type = line.substr(a + 1, b - a - 1);
        std::string glob = line.substr(b + 1, c == std::string::npos ? std::string::npos : c - b - 1);
        std::string flags = c == std::string::npos ? "" : line.substr(c + 1);
        // Only plain "*.ext" globs name an extension.
        if (glob.size() < 3 || glob[0] != '*' || glob[1] != '.' ||
            glob.find_first_of("*?[", 1) != std::string::npos || type.empty() || weight.empty() ||
            weight.size() > 3 ||
            !std::all_of(weight.begin(), weight.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        bool cs = flags.find("cs") != std::string::npos;
        std::string ext = glob.substr(1);
        // The checks above allow one to three digits, so stoi can neither throw nor overflow.
        Glob g{std::stoi(weight), type, cs};
        // The key keeps its dot: "*.html" is filed under ".html". Case-sensitive globs keep their
        // letters, since ".C" and ".c" may be different types; the others are lower-cased here and
        // again at lookup.
        auto& list = cs ? FGlobsCaseSensitive[ext] : FGlobs[Lower(ext)];
        list.push_back(g);
    }
}

TDesktopRegistry::Entry TDesktopRegistry::ReadEntry(const std::string& file) const
{
    Entry e;
    std::string section, type, tryExec;
    bool hidden = false;
    for (const auto& raw : ReadLines(file)) {
        std::string line = Trim(raw);
        if (!line.empty() && line.front() == '[') {
            section = line;
            continue;
        }
        // Other groups, such as those of extra actions, may have an Exec of their own, which must
        // not replace the main one.
        if (section != "[Desktop Entry]")
            continue;
        // The first '=' divides the line, so a value like "prog --url=%u" keeps its own.
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
        if (key == "Exec")
            e.Exec = value;
        else if (key == "TryExec")
            tryExec = value;
        else if (key == "Type")
            type = value;
        else if (key == "Hidden")
            hidden = value == "true";
        else if (key == "MimeType")
            for (auto& t : SplitList(value))
                e.MimeTypes.push_back(Lower(t));
        else if (key == "InitialPreference" && !value.empty() && value.size() <= 6 &&
                 std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
            e.InitialPreference = std::stoi(value);
    }
    // A missing Type is accepted as an application. TryExec is optional, but when given its
    // program must be installed as well as that of Exec. Entries that fail are still returned,
    // with Usable false, because IndexApplications needs them to hide later ones.
    e.Usable = !hidden && (type.empty() || type == "Application") && !e.Exec.empty() &&
               ProgramInstalled(e.Exec) && (tryExec.empty() || ProgramInstalled(tryExec));
    return e;
}

bool TDesktopRegistry::ProgramInstalled(const std::string& exec) const
{
    const std::string program = FirstWord(exec);
    if (program.empty())
        return false;
    // A name with a slash is not searched for in Path and must be absolute, since there is no
    // folder that "./run" could be relative to.
    if (program.find('/') != std::string::npos)
        return program[0] == '/' && IsExecutableFile(program);
    return std::any_of(FDirs.Path.begin(), FDirs.Path.end(),
                       [&](const std::string& dir) { return IsExecutableFile(dir + "/" + program); });
}

void TDesktopRegistry::IndexApplications(const std::string& dataDir) const
{
    namespace fs = std::filesystem;
    // Shared by the whole walk below one data folder and not reset in subfolders, so the 20000
    // entries are a total; the next data folder starts again from zero.
    size_t seen = 0;
    // xdg-mime's walk: a folder's entries in name order, then its
    // subfolders; an entry in a subfolder has the folder in its id
    // ("kde/foo.desktop" is "kde-foo.desktop"). Linked folders are not
    // followed, so a loop cannot hold the walk.
    auto walk = [&](auto& self, const fs::path& dir, const std::string& idPrefix, int depth) -> void {
        std::error_code ec;
        std::vector<fs::path> files, subdirs;
        // A missing folder sets ec in the constructor, and a read error sets it in increment; both
        // just end the loop, without an exception.
        for (fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
             !ec && it != end && seen < kMaxEntriesPerDir; it.increment(ec)) {
            ++seen;
            std::error_code sec;
            // The status of the link itself: a linked folder is not a directory here and is not
            // entered, while a linked ".desktop" file is still indexed by its name.
            const fs::file_status st = it->symlink_status(sec);
            const std::string name = it->path().filename().string();
            if (sec || name.empty() || name[0] == '.')
                continue;
            if (fs::is_directory(st))
                subdirs.push_back(it->path());
            else if (name.size() > 8 && name.compare(name.size() - 8, 8, ".desktop") == 0)
                files.push_back(it->path());
        }
        // Directory iteration has no fixed order. Sorting makes FEntryOrder repeatable, and
        // DefaultApplication breaks ties by that order.
        std::sort(files.begin(), files.end());
        std::sort(subdirs.begin(), subdirs.end());
        for (const auto& f : files) {
            const std::string id = idPrefix + f.filename().string();
            // The first data directory that has an id decides, even when it
            // hides it.
            if (FEntries.count(id))
                continue;
            // Unusable entries are stored too: a user's entry with Hidden=true takes the id, and
            // the system entry of the same id is then skipped above.
            FEntries.emplace(id, ReadEntry(f.string()));
            FEntryOrder.push_back(id);
        }
        // The applications folder itself is depth 0, so folders down to eight levels below it are
        // read.
        if (depth < kMaxDepth)
            for (const auto& d : subdirs)
                self(self, d, idPrefix + d.filename().string() + "-", depth + 1);
    };
    walk(walk, fs::path(dataDir) / "applications", "", 0);
}

void TDesktopRegistry::Load() const
{
    // The tables are filled from const methods, and call_once lets concurrent first lookups wait
    // for one load. Methods that read the tables must run after it.
    std::call_once(FLoaded, [this] {
        for (const auto& d : FDirs.DataDirs)
            LoadGlobs(d + "/mime/globs2");
        // TypeOfExtension looks only at the front of a list, so the heaviest glob has to come
        // first. The stable sort keeps equal weights in load order, which lets the earlier data
        // folder win.
        for (auto* map : {&FGlobs, &FGlobsCaseSensitive})
            for (auto& [ext, list] : *map)
                std::stable_sort(list.begin(), list.end(),
                                 [](const Glob& x, const Glob& y) { return x.Weight > y.Weight; });
        for (const auto& d : FDirs.DataDirs)
            IndexApplications(d);
    });
}

std::string TDesktopRegistry::TypeOfExtension(const std::string& Extension) const
{
    Load();
    // The dot is part of the argument: ".html" is looked up, while "html" and "." give no type.
    if (Extension.size() < 2 || Extension[0] != '.')
        return {};
    auto cs = FGlobsCaseSensitive.find(Extension);
    auto ci = FGlobs.find(Lower(Extension));
    const Glob* best = nullptr;
    if (cs != FGlobsCaseSensitive.end())
        best = &cs->second.front();
    // Only a strictly greater weight displaces the case-sensitive match: 50 against 50 keeps it,
    // 60 against 50 does not.
    if (ci != FGlobs.end() && (!best || ci->second.front().Weight > best->Weight))
        best = &ci->second.front();
    return best ? best->Type : std::string();
}

// Null both for an unknown id and for an entry that is not Usable. It does not call Load itself,
// so callers must have done so. The pointer refers into FEntries, which does not change after
// loading.
const TDesktopRegistry::Entry* TDesktopRegistry::Find(const std::string& Id) const
{
    auto it = FEntries.find(Id);
    return it != FEntries.end() && it->second.Usable ? &it->second : nullptr;
}

std::string TDesktopRegistry::FromList(const std::string& File, const std::string& Section,
                                       const std::string& Type) const
{
    std::string section;
    for (const auto& raw : ReadLines(File)) {
        std::string line = Trim(raw);
        if (line.empty() || line[0] == '#')
            continue;
        if (line.front() == '[') {
            section = line;
            continue;
        }
        // An empty Section accepts lines of any group, as the search of defaults.list and
        // mimeinfo.cache needs.
        if (!Section.empty() && section != Section)
            continue;
        size_t eq = line.find('=');
        // Only the file's side is lower-cased, so Type must arrive in lower case. A matching line
        // without an installed id does not end the search; later lines for the type still get
        // their turn.
        if (eq == std::string::npos || Lower(Trim(line.substr(0, eq))) != Type)
            continue;
        // xdg-mime tries only the first id of a line; every installed one
        // of the list is as good a handler.
        for (const auto& id : SplitList(line.substr(eq + 1)))
            if (Find(id))
                return id;
    }
    return {};
}

std::string TDesktopRegistry::DefaultApplication(const std::string& Type) const
{
    Load();
    const std::string type = Lower(Type);
    if (type.empty())
        return {};
    // 1 and 2: [Default Applications] of mimeapps.list in the config
    // folders, then in the data folders' applications; in each folder the
    // lists of the current desktops first.
    auto mimeapps = [&](const std::vector<std::string>& dirs, const char* sub) {
        for (const auto& dir : dirs) {
            // With desktops x and y each folder is tried as x-mimeapps.list, y-mimeapps.list,
            // mimeapps.list. All names of one folder come before the next folder.
            std::vector<std::string> names;
            for (const auto& desktop : FDirs.Desktops)
                names.push_back(desktop + "-mimeapps.list");
            names.push_back("mimeapps.list");
            for (const auto& name : names)
                if (auto id = FromList(dir + sub + name, "[Default Applications]", type); !id.empty())
                    return id;
        }
        return std::string();
    };
    if (auto id = mimeapps(FDirs.ConfigDirs, "/"); !id.empty())
        return id;
    if (auto id = mimeapps(FDirs.DataDirs, "/applications/"); !id.empty())
        return id;
    // 3: defaults.list, then mimeinfo.cache, per data folder, the menu
    // prefix's own files first.
    for (const auto& dir : FDirs.DataDirs) {
        std::vector<std::string> prefixes;
        if (!FDirs.MenuPrefix.empty())
            prefixes.push_back(FDirs.MenuPrefix);
        // The empty prefix stands for the plain file names, so they are tried even when a menu
        // prefix is set.
        prefixes.push_back("");
        for (const auto& prefix : prefixes)
            for (const char* name : {"defaults.list", "mimeinfo.cache"})
                if (auto id = FromList(dir + "/applications/" + prefix + name, "", type); !id.empty())
                    return id;
    }
    // 4: the entries whose MimeType lists the type, the highest
    // InitialPreference first, then the first in the walk.
    const Entry* best = nullptr;
    std::string bestId;
    // Preferences 3, 7, 7 in walk order pick the second entry: the comparison is strict, so an
    // equal value does not replace an earlier one.
    for (const auto& id : FEntryOrder) {
        const Entry* e = Find(id);
        if (e && std::find(e->MimeTypes.begin(), e->MimeTypes.end(), type) != e->MimeTypes.end() &&
            (!best || e->InitialPreference > best->InitialPreference)) {
            best = e;
            bestId = id;
        }
    }
    return bestId;
}

std::string TDesktopRegistry::OpenCommandOfType(const std::string& Type) const
{
    // For a type that is not empty this also runs Load, so Find works on a filled index. The Exec
    // line is returned as written, with field codes such as %u still in it.
    const std::string id = DefaultApplication(Type);
    const Entry* e = id.empty() ? nullptr : Find(id);
    return e ? e->Exec : std::string();
}

bool TDesktopRegistry::KeyExists(HKEY Root, const std::u16string& Path) const
{
    if (Root != HKEY_CLASSES_ROOT)
        return false;
    auto parts = Components(Path);
    if (parts.empty())
        return true;
    // An extension key has no subkeys, and it exists only when some glob gives the extension a
    // type.
    if (parts[0].size() > 1 && parts[0][0] == '.')
        return parts.size() == 1 && !TypeOfExtension(parts[0]).empty();
    static const char* const kShell[] = {"shell", "open", "command"};
    // Keeps i - 1 below within the three names of kShell.
    if (parts.size() > 4)
        return false;
    // The parts must follow kShell in order, but may stop early: "text/html\shell" passes here as
    // well as the full path, and both then depend on the type having a command.
    for (size_t i = 1; i < parts.size(); ++i)
        if (Lower(parts[i]) != kShell[i - 1])
            return false;
    if (parts.size() == 1) {
        Load();
        const std::string type = Lower(parts[0]);
        // A type without any program still exists as a key when a glob in FGlobs names it; its
        // shell subkeys do not.
        return !OpenCommandOfType(type).empty() ||
               std::any_of(FGlobs.begin(), FGlobs.end(), [&](const auto& g) {
                   return std::any_of(g.second.begin(), g.second.end(),
                                      [&](const Glob& x) { return Lower(x.Type) == type; });
               });
    }
    return !OpenCommandOfType(parts[0]).empty();
}

std::optional<TRegistryValue> TDesktopRegistry::ReadValue(HKEY Root, const std::u16string& Path,
                                                          const std::u16string& Name) const
{
    // Only default values are served, so any named value is absent.
    if (!Name.empty() || !KeyExists(Root, Path))
        return std::nullopt;
    auto parts = Components(Path);
    // KeyExists has already found a type for this extension, so the text is not empty.
    if (parts.size() == 1 && parts[0][0] == '.')
        return TRegistryValue{TRegDataType::rdString, FromUtf8(TypeOfExtension(parts[0]))};
    if (parts.size() == 4)
        return TRegistryValue{TRegDataType::rdString, FromUtf8(OpenCommandOfType(parts[0]))};
    // The root, a bare type key and the "shell" and "open" levels exist but have no default value.
    return std::nullopt;
}

} // namespace sys
