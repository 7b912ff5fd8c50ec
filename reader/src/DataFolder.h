// The reading library's data folder: where an installed library finds the
// built-in glyph library when the program carries no copy of its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace jex::reader {

// The environment variable that names the data folder, overriding the search.
inline constexpr const char* DataFolderVariable = "JEXOCR_DATA";

// The built-in library's file name inside the data folder.
inline constexpr const char* BuiltinLibraryFileName = "builtin.jexocr";

// The folders searched, in order: JEXOCR_DATA alone when it is set; otherwise
// the installed data folder as seen from the folder of the loaded reading
// library (or of the program that links it statically), then the folder
// configured at build time.
std::vector<std::string> DataFolders();

// The built-in library's bytes, checked: the program's own copy when it has
// one, else the file in the first data folder that holds it. io::FileError
// naming every folder searched when there is none.
std::vector<uint8_t> LoadBuiltinLibrary();

} // namespace jex::reader
