// Loading and freeing a shared library by file name, and the name of the
// system's mail library (the setting the mail-link check loads).
#pragma once

#include <cstdint>
#include <string>

namespace sys {

// A module handle taken as a number: 0 when loading failed.
using HMODULE = uintptr_t;

// A name without a '/' is searched in the library path; one with a '/' is
// taken as a path. Symbols are bound lazily and stay local to the module.
HMODULE LoadLibrary(const std::u16string& FileName);
bool FreeLibrary(HMODULE Module);

// The mail library's file name. Linux has no Simple MAPI; the default names
// OpenChange's MAPI library, and a host may point it elsewhere.
extern std::u16string MAPIDLL;

} // namespace sys
