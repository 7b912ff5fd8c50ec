// Loading Leptonica with dlopen, so that only reading a BMP maps it and the
// two dozen image libraries it pulls in.
#include "BmpLeptonica.h"

#include <dlfcn.h>

namespace jex::io {

namespace {

// Binds a table of function pointers to a library at run time. LoadedLeptonica runs OpenLeptonica
// once and keeps its outcome; OpenLeptonica tries the names in order and accepts the first library
// in which FindAll resolves every symbol. An empty string stands for success throughout, other
// text for the reason.
template <typename F>
bool Find(void* Library, const char* Symbol, F& Out)
{
    Out = reinterpret_cast<F>(::dlsym(Library, Symbol));
    return Out != nullptr;
}

bool FindAll(void* Library, Leptonica& L)
{
    // The chain stops at the first missing symbol, leaving earlier members already set.
    return Find(Library, "pixReadHeaderMem", L.ReadHeaderMem) && Find(Library, "pixReadMem", L.ReadMem) &&
           Find(Library, "pixDestroy", L.Destroy) && Find(Library, "pixGetWidth", L.GetWidth) &&
           Find(Library, "pixGetHeight", L.GetHeight) && Find(Library, "pixGetDepth", L.GetDepth) &&
           Find(Library, "pixGetSpp", L.GetSpp) && Find(Library, "pixSetSpp", L.SetSpp) &&
           Find(Library, "pixGetData", L.GetData) && Find(Library, "pixGetWpl", L.GetWpl) &&
           Find(Library, "pixGetColormap", L.GetColormap) && Find(Library, "pixcmapGetCount", L.CmapCount) &&
           Find(Library, "pixcmapGetColor", L.CmapColor) && Find(Library, "pixConvertTo32", L.ConvertTo32) &&
           Find(Library, "pixAlphaBlendUniform", L.AlphaBlendUniform) &&
           Find(Library, "extractRGBValues", L.ExtractRGB) && Find(Library, "setMsgSeverity", L.SetMsgSeverity) &&
           Find(Library, "leptSetStderrHandler", L.SetStderrHandler);
}

} // namespace

std::string OpenLeptonica(std::initializer_list<const char*> Names, Leptonica& L)
{
    std::string Tried;
    for (const char* Name : Names) {
        // Collects the names for the message, as in "liblept.so.5, libleptonica.so.6".
        Tried += (Tried.empty() ? "" : ", ") + std::string(Name);
        void* Library = ::dlopen(Name, RTLD_NOW | RTLD_LOCAL);
        if (!Library)
            continue;
        if (FindAll(Library, L)) {
            // Leptonica reports its own failures on stderr; ours say it
            // better, once.
            L.SetMsgSeverity(L_SEVERITY_NONE);
            L.SetStderrHandler([](const char*) {});
            return {};
        }
        // Clears pointers a partial lookup left, which would dangle once the library is closed.
        L = {};
        ::dlclose(Library);
    }
    return "none of " + Tried + " could be loaded with the functions it needs";
}

const Leptonica* LoadedLeptonica(std::string& Why)
{
    static Leptonica L;
    // Initialised once, even with several threads calling. A failure is remembered as well, so
    // later calls repeat the reason without trying again.
    static const std::string Failure = OpenLeptonica({"liblept.so.5", "libleptonica.so.6"}, L);
    Why = Failure;
    return Failure.empty() ? &L : nullptr;
}

} // namespace jex::io
