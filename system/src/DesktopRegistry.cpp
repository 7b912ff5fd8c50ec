// Reads globs2, mimeapps.list, mimeinfo.cache and desktop entries to answer
// the registry keys the link check asks for. Files are outside input: lines
// and files are bounded, malformed lines are skipped.
#include "sys/DesktopRegistry.h"

#include "sys/Utf.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace sys {

namespace {

constexpr std::streamsize kMaxFile = 16 << 20;
constexpr size_t kMaxLine = 8192;

std::string Lower(std::string s)
{
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    return s;
}

std::string Trim(const std::string& s)
{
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
    if (in.tellg() > kMaxFile)
        return lines;
    in.seekg(0);
    std::string line;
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
    while (std::getline(ss, item, ';')) {
        item = Trim(item);
        if (!item.empty())
            out.push_back(item);
    }
    return out;
}

std::vector<std::string> SplitDirs(const char* value, const char* fallback)
{
    std::string s = (value && *value) ? value : fallback;
    std::vector<std::string> out;
    std::stringstream ss(s);
    std::string item;
    while (std::getline(ss, item, ':'))
        if (!item.empty() && item[0] == '/') // relative entries are invalid here
            out.push_back(item);
    return out;
}

// Registry path components, in their own letter case (an extension glob may
// be case-sensitive).
std::vector<std::string> Components(const std::u16string& path)
{
    std::vector<std::string> out;
    std::string p = ToUtf8(path);
    size_t i = 0;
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
        Glob g{std::stoi(weight), type, cs};
        auto& list = cs ? FGlobsCaseSensitive[ext] : FGlobs[Lower(ext)];
        list.push_back(g);
    }
}

void TDesktopRegistry::LoadMimeApps(const std::string& file, bool cacheFile) const
{
    std::string section;
    for (const auto& raw : ReadLines(file)) {
        std::string line = Trim(raw);
        if (line.empty() || line[0] == '#')
            continue;
        if (line.front() == '[') {
            section = line;
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::string type = Lower(Trim(line.substr(0, eq)));
        auto ids = SplitList(line.substr(eq + 1));
        std::map<std::string, std::vector<std::string>>* target = nullptr;
        if (cacheFile && section == "[MIME Cache]")
            target = &FCached;
        else if (!cacheFile && section == "[Default Applications]")
            target = &FDefaults;
        else if (!cacheFile && section == "[Added Associations]")
            target = &FAdded;
        else if (!cacheFile && section == "[Removed Associations]")
            target = &FRemoved;
        if (target)
            for (auto& id : ids)
                (*target)[type].push_back(id);
    }
}

void TDesktopRegistry::Load() const
{
    std::call_once(FLoaded, [this] {
        for (const auto& d : FDirs.DataDirs)
            LoadGlobs(d + "/mime/globs2");
        for (auto* map : {&FGlobs, &FGlobsCaseSensitive})
            for (auto& [ext, list] : *map)
                std::stable_sort(list.begin(), list.end(),
                                 [](const Glob& x, const Glob& y) { return x.Weight > y.Weight; });
        for (const auto& d : FDirs.ConfigDirs)
            LoadMimeApps(d + "/mimeapps.list", false);
        for (const auto& d : FDirs.DataDirs)
            LoadMimeApps(d + "/applications/mimeapps.list", false);
        for (const auto& d : FDirs.DataDirs)
            LoadMimeApps(d + "/applications/mimeinfo.cache", true);
    });
}

std::string TDesktopRegistry::TypeOfExtension(const std::string& Extension) const
{
    Load();
    if (Extension.size() < 2 || Extension[0] != '.')
        return {};
    auto cs = FGlobsCaseSensitive.find(Extension);
    auto ci = FGlobs.find(Lower(Extension));
    const Glob* best = nullptr;
    if (cs != FGlobsCaseSensitive.end())
        best = &cs->second.front();
    if (ci != FGlobs.end() && (!best || ci->second.front().Weight > best->Weight))
        best = &ci->second.front();
    return best ? best->Type : std::string();
}

std::string TDesktopRegistry::DesktopExec(const std::string& Id) const
{
    // Desktop ids never hold a path; anything else is not ours to open.
    if (Id.empty() || Id.find('/') != std::string::npos || Id.find("..") != std::string::npos)
        return {};
    for (const auto& d : FDirs.DataDirs) {
        auto lines = ReadLines(d + "/applications/" + Id);
        if (lines.empty())
            continue;
        std::string section, exec;
        bool hidden = false;
        for (const auto& raw : lines) {
            std::string line = Trim(raw);
            if (!line.empty() && line.front() == '[') {
                section = line;
                continue;
            }
            if (section != "[Desktop Entry]")
                continue;
            if (line.rfind("Exec=", 0) == 0)
                exec = Trim(line.substr(5));
            else if (line == "Hidden=true")
                hidden = true;
        }
        // The first directory that has the id decides, even when it hides it.
        return hidden ? std::string() : exec;
    }
    return {};
}

std::string TDesktopRegistry::OpenCommandOfType(const std::string& Type) const
{
    Load();
    const std::string type = Lower(Type);
    auto removed = [&](const std::string& id) {
        auto r = FRemoved.find(type);
        return r != FRemoved.end() && std::find(r->second.begin(), r->second.end(), id) != r->second.end();
    };
    auto first = [&](const std::map<std::string, std::vector<std::string>>& map, bool honourRemoved) {
        auto it = map.find(type);
        if (it != map.end())
            for (const auto& id : it->second)
                if (!(honourRemoved && removed(id)))
                    if (auto exec = DesktopExec(id); !exec.empty())
                        return exec;
        return std::string();
    };
    if (auto e = first(FDefaults, false); !e.empty())
        return e;
    if (auto e = first(FAdded, true); !e.empty())
        return e;
    return first(FCached, true);
}

bool TDesktopRegistry::KeyExists(HKEY Root, const std::u16string& Path) const
{
    if (Root != HKEY_CLASSES_ROOT)
        return false;
    auto parts = Components(Path);
    if (parts.empty())
        return true;
    if (parts[0].size() > 1 && parts[0][0] == '.')
        return parts.size() == 1 && !TypeOfExtension(parts[0]).empty();
    static const char* const kShell[] = {"shell", "open", "command"};
    if (parts.size() > 4)
        return false;
    for (size_t i = 1; i < parts.size(); ++i)
        if (Lower(parts[i]) != kShell[i - 1])
            return false;
    if (parts.size() == 1) {
        Load();
        const std::string type = Lower(parts[0]);
        return FDefaults.count(type) || FAdded.count(type) || FCached.count(type) ||
               !OpenCommandOfType(type).empty() ||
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
    if (!Name.empty() || !KeyExists(Root, Path))
        return std::nullopt;
    auto parts = Components(Path);
    if (parts.size() == 1 && parts[0][0] == '.')
        return TRegistryValue{TRegDataType::rdString, FromUtf8(TypeOfExtension(parts[0]))};
    if (parts.size() == 4)
        return TRegistryValue{TRegDataType::rdString, FromUtf8(OpenCommandOfType(parts[0]))};
    return std::nullopt;
}

} // namespace sys
