// Glyph library files for the tool: a check that bytes really are a library
// (the engine refuses a foreign file silently), the built-in library, the
// whitelist filter and atomic saving.
#pragma once

#include "jexFileIO.h"
#include "jexOCR.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace jex::reader {

// One glyph entry of a library file, as the file holds it.
struct LibraryEntry {
    char16_t Identifier = 0;
    uint16_t Group = 0;
    uint16_t Height = 0;
    uint16_t Width = 0;
    uint32_t Size = 0;
    // The fields the engine does not interpret (GlyphPlaces.h keeps a
    // glyph's place on its line there).
    uint16_t YPos = 0;
    uint16_t Reservedw1 = 0;
    uint16_t Reservedw2 = 0;
    uint32_t Reserved = 0;
    float Aspect = 0; // height over width of the glyph as drawn
    size_t Offset = 0; // of the entry's 28-byte record in the file
};

struct LibraryLayout {
    uint16_t Version = 0;
    std::vector<LibraryEntry> Entries;
};

// The layout of a whole library file held in Data. Throws io::FileError
// "<Name>: not a glyph library (<reason>)" for a foreign, truncated or
// inconsistent file, before the engine sees any of it.
LibraryLayout ParseLibrary(std::span<const uint8_t> Data, const std::string& Name);

// The bytes of the library file at Path (no more than Limit), checked with
// ParseLibrary.
std::vector<uint8_t> ReadLibraryFile(const std::string& Path, const io::InputLimit& Limit = {});

// The name error messages use for the built-in library.
inline const std::string BuiltinLibraryName = "built-in library";

// The built-in library's bytes, checked; io::FileError when the tool was built
// without one.
std::vector<uint8_t> ReadBuiltinLibrary();

// Path's bytes (no more than Limit), or the built-in library's when Path is empty.
std::vector<uint8_t> ReadLibrary(const std::string& Path, const io::InputLimit& Limit = {});

// Replaces Ocr's library and settings with those of the checked bytes Data.
void LoadLibrary(TjexOCR& Ocr, std::span<const uint8_t> Data);

// The settings a library file holds, as an engine has them.
struct LibrarySettings {
    TjexGlyphMatch MatchMethod = OMM_FEATUREPIXELS;
    uint16_t GlyphHeight = 0, GlyphWidth = 0;
    TjexGlyphColor GlyphColor = GC_BLACK_ON_WHITE;
    bool BreakCost = false, UseAspect = false;
    uint16_t GlyphMinHeight = 0, GlyphMinWidth = 0, GlyphMaxHeight = 0, GlyphMaxWidth = 0;
    TjexThreshold Threshold = TH_OTSU;
    uint16_t ThresholdLevel = 0;
};
LibrarySettings SettingsOf(const TjexOCR& Ocr);

// Puts Ocr back as loading its library left it, given SettingsOf it then:
// reading changes its settings, image and text but never its glyphs, so this
// does what loading the library again would, without reading and indexing
// the glyphs again.
void ReturnToLoaded(TjexOCR& Ocr, const LibrarySettings& Settings);

// The library file with only the glyphs Keep keeps, in their order.
std::vector<uint8_t> KeepGlyphs(std::span<const uint8_t> Data, const std::function<bool(const LibraryEntry&)>& Keep);

// The library file with only the glyphs whose character is in Keep.
std::vector<uint8_t> KeepCharacters(std::span<const uint8_t> Data, const std::u16string& Keep);

// Ocr's library and settings in the file format.
std::vector<uint8_t> LibraryBytes(TjexOCR& Ocr);

// Writes Ocr's library to Path through a temporary file and a rename, so a
// failure leaves an existing file untouched.
void SaveLibraryFile(TjexOCR& Ocr, const std::string& Path);

} // namespace jex::reader
