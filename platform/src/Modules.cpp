// Finding and loading our modules with dlopen; nothing here is unloaded.
#include "rtl/Modules.h"

#include <dlfcn.h>
#include <unistd.h>

namespace rtl {

// Finds a module file and fetches one symbol from it. ModuleCandidates lists the place relative to
// the executable ahead of the build path, and LoadModuleSymbol takes the first candidate that is
// readable. Failure gives a null result with the reason in Error, not an exception.
std::string ExecutableDirectory()
{
    std::string path(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (n <= 0)
        return {};
    // readlink adds no terminator, so its result is the only source of the length.
    path.resize(size_t(n));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::vector<std::string> ModuleCandidates(const std::string& FileName, const std::string& FromBin,
                                          const std::string& BuildPath)
{
    std::vector<std::string> candidates;
    const std::string dir = ExecutableDirectory();
    if (!dir.empty())
        candidates.push_back(dir + "/" + FromBin + "/" + FileName);
    if (!BuildPath.empty())
        candidates.push_back(BuildPath);
    return candidates;
}

void* LoadModuleSymbol(const std::vector<std::string>& Candidates, const std::string& FileName, const char* Symbol,
                       const std::string& What, std::string& Error)
{
    std::string Capital = What;
    if (!Capital.empty() && Capital[0] >= 'a' && Capital[0] <= 'z')
        Capital[0] = char(Capital[0] - 'a' + 'A');
    for (const std::string& candidate : Candidates) {
        if (::access(candidate.c_str(), R_OK) != 0)
            continue;
        // RTLD_NOW makes unresolved functions fail here rather than at their first call;
        // RTLD_LOCAL keeps the module's symbols away from libraries loaded later.
        void* module = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        // A readable file that fails to load ends the search, so its own error is not hidden by a
        // later candidate.
        if (!module) {
            const char* why = ::dlerror();
            Error = "Cannot load " + What + " " + candidate + ": " + (why ? why : "unknown error");
            return nullptr;
        }
        void* address = ::dlsym(module, Symbol);
        if (!address)
            Error = Capital + " " + candidate + " lacks " + Symbol;
        return address;
    }
    Error = Capital + " (" + FileName + ") is not installed";
    return nullptr;
}

} // namespace rtl
