// Loading the X11 module with dlopen from a fixed list of places, never from
// a path the environment names, and handing out its connections.
#include "X11Module.h"

#include "vcl/Driver.h"

#include <dlfcn.h>
#include <unistd.h>

namespace vcl::x11 {

namespace {

std::string ExecutableDir()
{
    std::string path(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (n <= 0)
        return {};
    path.resize(size_t(n));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

struct TLoaded {
    TOpenX11Connection Open = nullptr;
    std::string Error;
};

TLoaded Load()
{
    TLoaded result;
    for (const std::string& candidate : X11ModuleCandidates()) {
        if (::access(candidate.c_str(), R_OK) != 0)
            continue;
        // Kept for the life of the process: connections and their code live
        // in it.
        void* module = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char* why = ::dlerror();
            result.Error = "Cannot load the X11 backend " + candidate + ": " + (why ? why : "unknown error");
            return result;
        }
        result.Open = reinterpret_cast<TOpenX11Connection>(::dlsym(module, OpenX11ConnectionSymbol));
        if (!result.Open)
            result.Error = "The X11 backend " + candidate + " lacks " + OpenX11ConnectionSymbol;
        return result;
    }
    result.Error = "The X11 backend (" JEX_VCL_X11_MODULE_NAME ") is not installed";
    return result;
}

} // namespace

std::vector<std::string> X11ModuleCandidates()
{
    std::vector<std::string> candidates;
    const std::string dir = ExecutableDir();
    if (!dir.empty())
        candidates.push_back(dir + "/" JEX_VCL_X11_MODULE_FROM_BIN "/" JEX_VCL_X11_MODULE_NAME);
#ifdef JEX_VCL_X11_MODULE_BUILD_PATH
    candidates.push_back(JEX_VCL_X11_MODULE_BUILD_PATH);
#endif
    return candidates;
}

std::unique_ptr<TX11Connection> OpenX11Connection(const std::string& DisplayName)
{
    static const TLoaded loaded = Load();
    if (!loaded.Open)
        throw EDriverError(loaded.Error);
    std::string error;
    std::unique_ptr<TX11Connection> connection(loaded.Open(DisplayName.c_str(), &error));
    if (!connection)
        throw EDriverError(error.empty() ? std::string("Cannot open the X display") : error);
    return connection;
}

} // namespace vcl::x11
