// Finding, describing and lazily reading the libraries of the font set.
#include "FontSet.h"

#include "LibraryFile.h"
#include "ReaderError.h"
#include "jexImageIO.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <span>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace jex::reader {

namespace {

namespace fs = std::filesystem;

// A description is a few short lines; anything larger is not ours.
constexpr std::uintmax_t MaxDescriptionBytes = 4096;

std::vector<int> ParseInts(const std::string& Text)
{
    std::vector<int> Out;
    std::stringstream In(Text);
    for (std::string Item; std::getline(In, Item, ',');) {
        try {
            size_t Used = 0;
            const int V = std::stoi(Item, &Used);
            if (Used != Item.size() || V <= 0 || V > 4096)
                return {};
            Out.push_back(V);
        } catch (const std::exception&) {
            return {};
        }
    }
    return Out;
}

std::string JoinInts(const std::vector<int>& Values)
{
    std::string Out;
    for (const int V : Values)
        Out += (Out.empty() ? "" : ",") + std::to_string(V);
    return Out;
}

// "family=...", "sizes=..", "heights=.." lines; none when malformed.
std::optional<FontEntry> ReadDescription(const fs::path& Path)
{
    std::error_code Ec;
    if (fs::file_size(Path, Ec) > MaxDescriptionBytes || Ec)
        return std::nullopt;
    std::ifstream In(Path);
    FontEntry E;
    for (std::string Line; std::getline(In, Line);) {
        const size_t Eq = Line.find('=');
        if (Eq == std::string::npos)
            continue;
        const std::string Key = Line.substr(0, Eq), Value = Line.substr(Eq + 1);
        if (Key == "family")
            E.Family = Value;
        else if (Key == "sizes")
            E.Sizes = ParseInts(Value);
        else if (Key == "heights")
            E.LineHeights = ParseInts(Value);
    }
    if (E.Family.empty() || E.Sizes.empty() || E.Sizes.size() != E.LineHeights.size())
        return std::nullopt;
    return E;
}

std::string Folded(std::string_view Name)
{
    std::string Out;
    for (const char C : Name)
        if (!std::isspace(static_cast<unsigned char>(C)) && C != '-' && C != '_')
            Out += char(std::tolower(static_cast<unsigned char>(C)));
    return Out;
}

// The probe library beside a library file: "x.jexocr" -> "x.probe.jexocr".
std::string ProbePath(const std::string& Library)
{
    fs::path P = Library;
    P.replace_extension(".probe.jexocr");
    return P.string();
}

// One drawing of each single character (no touching pair) at each height
// to width ratio it was drawn in: the engine weighs the ratio, and a size
// band's sizes and sub-pixel phases draw a narrow letter in a few ratios
// (an 'r' of 7x4 and of 7x5 pixels), of which a single one misreads the
// page's other sizes. A few hundred glyphs, loaded and searched in no time.
std::vector<uint8_t> SingleCharacters(std::span<const uint8_t> Library)
{
    std::set<std::pair<char16_t, float>> Seen;
    return KeepGlyphs(Library, [&](const LibraryEntry& E) {
        const bool Single = E.Identifier > 0x20 && E.Identifier < 0x100 && E.Identifier != 0x7F;
        return Single && Seen.insert({E.Identifier, E.Aspect}).second;
    });
}

std::string ExecutableDir()
{
    std::error_code Ec;
    const fs::path Exe = fs::read_symlink("/proc/self/exe", Ec);
    return Ec ? std::string() : Exe.parent_path().string();
}

} // namespace

FontSet::FontSet(const std::vector<std::string>& Folders)
{
    std::set<std::string> Seen;
    for (const auto& Folder : Folders) {
        std::error_code Ec;
        std::vector<fs::path> Files;
        for (fs::directory_iterator It(Folder, Ec), End; !Ec && It != End; It.increment(Ec))
            if (It->path().extension() == ".font")
                Files.push_back(It->path());
        // Listed in a fixed order, whatever the folder's.
        std::sort(Files.begin(), Files.end());
        const bool User = Folder == UserFolder();
        for (const auto& Desc : Files) {
            auto E = ReadDescription(Desc);
            fs::path Lib = Desc;
            Lib.replace_extension(".jexocr");
            if (!E || !fs::is_regular_file(Lib, Ec) || !Seen.insert(Desc.stem().string()).second)
                continue;
            E->Id = Desc.stem().string();
            E->Path = Lib.string();
            E->User = User;
            FEntries.push_back(std::move(*E));
        }
    }
    FLoaded.resize(FEntries.size());
    FProbes.resize(FEntries.size());
}

std::string FontSet::UserFolder()
{
    const char* Data = std::getenv("XDG_DATA_HOME");
    if (Data && *Data == '/')
        return (fs::path(Data) / "jexocr" / "fonts").string();
    const char* Home = std::getenv("HOME");
    if (Home && *Home == '/')
        return (fs::path(Home) / ".local" / "share" / "jexocr" / "fonts").string();
    return {};
}

const FontSet& FontSet::Installed()
{
    static const FontSet Set = [] {
        std::vector<std::string> Folders;
        if (const char* Path = std::getenv("JEXOCR_FONT_PATH")) {
            std::stringstream In(Path);
            for (std::string F; std::getline(In, F, ':');)
                if (!F.empty())
                    Folders.push_back(F);
            return FontSet(Folders);
        }
        if (const auto User = UserFolder(); !User.empty())
            Folders.push_back(User);
        // Beside the program, in the build tree as once installed; then where
        // the build installs to.
        if (const auto Exe = ExecutableDir(); !Exe.empty())
            Folders.push_back((fs::path(Exe) / ".." / "share" / "jexocr" / "fonts").lexically_normal().string());
#ifdef JEX_FONT_DIR
        Folders.push_back(JEX_FONT_DIR);
#endif
        return FontSet(Folders);
    }();
    return Set;
}

std::shared_ptr<const std::vector<uint8_t>> FontSet::Bytes(size_t Index) const
{
    std::lock_guard Lock(FMutex);
    if (!FLoaded.at(Index))
        FLoaded[Index] = std::make_shared<const std::vector<uint8_t>>(ReadLibraryFile(FEntries[Index].Path));
    return FLoaded[Index];
}

std::shared_ptr<const std::vector<uint8_t>> FontSet::ProbeBytes(size_t Index) const
{
    std::lock_guard Lock(FMutex);
    if (!FProbes.at(Index)) {
        // Made when the library was added; derived here from the whole one otherwise.
        const std::string Probe = ProbePath(FEntries[Index].Path);
        std::error_code Ec;
        if (fs::is_regular_file(Probe, Ec))
            FProbes[Index] = std::make_shared<const std::vector<uint8_t>>(ReadLibraryFile(Probe));
        else
            FProbes[Index] = std::make_shared<const std::vector<uint8_t>>(
                SingleCharacters(FLoaded[Index] ? *FLoaded[Index] : ReadLibraryFile(FEntries[Index].Path)));
    }
    return FProbes[Index];
}

std::vector<size_t> FontSet::Family(std::string_view Name) const
{
    std::vector<size_t> Out;
    const std::string Want = Folded(Name);
    for (size_t I = 0; I < FEntries.size(); ++I)
        if (Folded(FEntries[I].Family) == Want || Folded(FEntries[I].Id) == Want)
            Out.push_back(I);
    return Out;
}

std::vector<size_t> FamilyOrThrow(const FontSet& Set, std::string_view Name)
{
    auto Found = Set.Family(Name);
    if (!Found.empty())
        return Found;
    std::string Known;
    for (const auto& E : Set.Entries())
        if (Known.find(E.Family) == std::string::npos)
            Known += (Known.empty() ? "" : ", ") + E.Family;
    throw OptionError("--font: no font \"" + std::string(Name) + "\" in the font set (" + Known + ")");
}

void AddToFontFolder(const std::string& Folder, const FontEntry& Entry, const std::vector<uint8_t>& Library)
{
    // The id names files inside Folder, and the family is a line of the
    // description: neither may reach elsewhere or add lines.
    const bool IdOk = !Entry.Id.empty() && Entry.Id.front() != '.' &&
                      std::all_of(Entry.Id.begin(), Entry.Id.end(), [](char C) {
                          return std::isalnum(static_cast<unsigned char>(C)) || C == '-' || C == '_' || C == '.';
                      });
    if (!IdOk)
        throw OptionError("--name: \"" + Entry.Id + "\" is not a library name (letters, digits, - _ and ., not first)");
    if (Entry.Family.empty() ||
        std::any_of(Entry.Family.begin(), Entry.Family.end(), [](char C) { return static_cast<unsigned char>(C) < 0x20; }))
        throw OptionError("--family: a family name is one line of text");
    std::error_code Ec;
    fs::create_directories(Folder, Ec);
    if (Ec)
        throw io::FileError(Folder + ": cannot create: " + Ec.message());
    const fs::path Base = fs::path(Folder) / Entry.Id;
    // The libraries first: a description names only libraries that are whole.
    io::WriteFileAtomically(Base.string() + ".jexocr", Library);
    io::WriteFileAtomically(ProbePath(Base.string() + ".jexocr"), SingleCharacters(Library));
    const std::string Desc = "family=" + Entry.Family + "\nsizes=" + JoinInts(Entry.Sizes) +
                             "\nheights=" + JoinInts(Entry.LineHeights) + "\n";
    io::WriteFileAtomically(Base.string() + ".font", std::span(reinterpret_cast<const uint8_t*>(Desc.data()), Desc.size()));
}

std::string FontEntryId(std::string_view Family, const std::vector<int>& Sizes)
{
    std::string Id;
    for (const char C : Family) {
        const auto U = static_cast<unsigned char>(C);
        if (std::isalnum(U))
            Id += char(std::tolower(U));
        else if (!Id.empty() && Id.back() != '-')
            Id += '-';
    }
    while (!Id.empty() && Id.back() == '-')
        Id.pop_back();
    if (Id.empty())
        Id = "font";
    if (!Sizes.empty()) {
        const auto [Lo, Hi] = std::minmax_element(Sizes.begin(), Sizes.end());
        Id += "-" + std::to_string(*Lo);
        if (*Hi != *Lo)
            Id += "-" + std::to_string(*Hi);
    }
    return Id;
}

} // namespace jex::reader
