// Shared libraries that a decoder loads itself, on the first file that needs
// it, so that reading every other format never maps them.
#pragma once

#include <dlfcn.h>

#include <initializer_list>
#include <string>

namespace jex::io {

// Symbol of Library into Out; false when it lacks it.
template <typename F>
bool FindSymbol(void* Library, const char* Symbol, F& Out)
{
    Out = reinterpret_cast<F>(::dlsym(Library, Symbol));
    return Out != nullptr;
}

// The first of Names that loads and that Take accepts (it finds the
// functions it needs there, or leaves its table empty and refuses); the
// others are closed again. The empty string then, else why none served. A
// library that served stays loaded for the life of the process.
template <typename Accept>
std::string OpenFirstOf(std::initializer_list<const char*> Names, Accept&& Take)
{
    std::string Tried;
    for (const char* Name : Names) {
        Tried += (Tried.empty() ? "" : ", ") + std::string(Name);
        void* Library = ::dlopen(Name, RTLD_NOW | RTLD_LOCAL);
        if (!Library)
            continue;
        if (Take(Library))
            return {};
        ::dlclose(Library);
    }
    return "none of " + Tried + " could be loaded with the functions it needs";
}

} // namespace jex::io
