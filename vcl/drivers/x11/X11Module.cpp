// Loading the X11 module from a fixed list of places, never from a path the
// environment names, and handing out its connections.
#include "X11Module.h"

#include "vcl/Driver.h"

#include "rtl/Modules.h"

namespace vcl::x11 {

std::vector<std::string> X11ModuleCandidates()
{
#ifdef JEX_VCL_X11_MODULE_BUILD_PATH
    const char* build = JEX_VCL_X11_MODULE_BUILD_PATH;
#else
    const char* build = "";
#endif
    return rtl::ModuleCandidates(JEX_VCL_X11_MODULE_NAME, JEX_VCL_X11_MODULE_FROM_BIN, build);
}

std::unique_ptr<TX11Connection> OpenX11Connection(const std::string& DisplayName)
{
    // Looked up once; the module stays loaded, as connections and their code
    // live in it.
    struct TLoaded {
        TOpenX11Connection Open = nullptr;
        std::string Error;
    };
    static const TLoaded loaded = [] {
        TLoaded l;
        l.Open = reinterpret_cast<TOpenX11Connection>(rtl::LoadModuleSymbol(
            X11ModuleCandidates(), JEX_VCL_X11_MODULE_NAME, OpenX11ConnectionSymbol, "the X11 backend", l.Error));
        return l;
    }();
    if (!loaded.Open)
        throw EDriverError(loaded.Error);
    std::string error;
    std::unique_ptr<TX11Connection> connection(loaded.Open(DisplayName.c_str(), &error));
    if (!connection)
        throw EDriverError(error.empty() ? std::string("Cannot open the X display") : error);
    return connection;
}

} // namespace vcl::x11
