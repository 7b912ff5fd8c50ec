// Library loading over dlopen/dlclose.
#include "sys/Library.h"

#include "sys/Utf.h"

#include <dlfcn.h>

namespace sys {

// Loads and frees shared libraries through dlopen and dlclose, with 0 as the handle of a failed
// load.
std::u16string MAPIDLL = u"libmapi.so.0";

HMODULE LoadLibrary(const std::u16string& FileName)
{
    // c_str() would end at an embedded null and name another library.
    if (FileName.empty() || FileName.find(u'\0') != std::u16string::npos)
        return 0;
    void* handle = dlopen(ToUtf8(FileName).c_str(), RTLD_LAZY | RTLD_LOCAL);
    return reinterpret_cast<HMODULE>(handle);
}

bool FreeLibrary(HMODULE Module)
{
    return Module != 0 && dlclose(reinterpret_cast<void*>(Module)) == 0;
}

} // namespace sys
