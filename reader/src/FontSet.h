// The font set: glyph libraries of the fonts users meet, one per font and
// size band, each a library file with a small description beside it
// (<id>.jexocr and <id>.font), kept in folders: the user's own
// ($XDG_DATA_HOME/jexocr/fonts) and the one built with the program
// (share/jexocr/fonts beside its bin folder). A library is read only when a
// page needs it, then kept.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace jex::reader {

struct FontEntry {
    std::string Id;                  // file name without extension
    std::string Family;              // "DejaVu Sans"
    std::vector<int> Sizes;          // pixel sizes trained
    std::vector<int> LineHeights;    // ink height of a reference line at each size
    std::string Path;                // of the library file
    bool User = false;               // from the user's folder
};

class FontSet {
public:
    // The folders to look in, first first: a library id found twice is taken
    // from the first folder.
    explicit FontSet(const std::vector<std::string>& Folders);

    // The set of this process, found once: the folders of $JEXOCR_FONT_PATH
    // (colon-separated) when it is set, otherwise the user's folder and the
    // built-in folders.
    static const FontSet& Installed();
    // The user's folder: $XDG_DATA_HOME/jexocr/fonts, or ~/.local/share/jexocr/fonts.
    static std::string UserFolder();

    const std::vector<FontEntry>& Entries() const { return FEntries; }
    bool Empty() const { return FEntries.empty(); }

    // The library bytes of entry Index, read and checked on first use; thread safe.
    std::shared_ptr<const std::vector<uint8_t>> Bytes(size_t Index) const;
    // The same library with one drawing of each single character at each
    // height to width ratio, no touching pairs: a thirtieth of the glyphs,
    // and enough to tell fonts apart. Only these are kept for the entries a
    // page merely tried.
    std::shared_ptr<const std::vector<uint8_t>> ProbeBytes(size_t Index) const;

    // The entries of a family, by name without regard to case or blanks ("dejavusans").
    std::vector<size_t> Family(std::string_view Name) const;

private:
    std::vector<FontEntry> FEntries;
    mutable std::mutex FMutex;
    mutable std::vector<std::shared_ptr<const std::vector<uint8_t>>> FLoaded;
    mutable std::vector<std::shared_ptr<const std::vector<uint8_t>>> FProbes;
};

// The entries of family Name; OptionError naming the families there are when none.
std::vector<size_t> FamilyOrThrow(const FontSet& Set, std::string_view Name);

// Writes a library and its description into Folder (made if missing); an
// existing entry of the same id is replaced whole.
void AddToFontFolder(const std::string& Folder, const FontEntry& Entry, const std::vector<uint8_t>& Library);

// An id for a family and its sizes: "dejavu-sans-14-16".
std::string FontEntryId(std::string_view Family, const std::vector<int>& Sizes);

} // namespace jex::reader
