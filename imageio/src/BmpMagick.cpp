// Loading MagickCore with dlopen, so that only reading a BMP maps it and the
// image libraries it pulls in.
#include "BmpMagick.h"

#include <dlfcn.h>

namespace jex::io {

namespace {

template <typename F>
bool Find(void* Library, const char* Symbol, F& Out)
{
    Out = reinterpret_cast<F>(::dlsym(Library, Symbol));
    return Out != nullptr;
}

bool FindAll(void* Library, Magick& M)
{
    return Find(Library, "MagickCoreGenesis", M.Genesis) && Find(Library, "SetErrorHandler", M.SetError) &&
           Find(Library, "SetWarningHandler", M.SetWarning) &&
           Find(Library, "SetFatalErrorHandler", M.SetFatalError) &&
           Find(Library, "AcquireImageInfo", M.AcquireInfo) && Find(Library, "DestroyImageInfo", M.DestroyInfo) &&
           Find(Library, "AcquireExceptionInfo", M.AcquireException) &&
           Find(Library, "DestroyExceptionInfo", M.DestroyException) &&
           Find(Library, "BlobToImage", M.ReadBlob) && Find(Library, "DestroyImageList", M.DestroyImages) &&
           Find(Library, "GetVirtualPixels", M.GetPixels) && Find(Library, "GetVirtualIndexQueue", M.GetIndexes);
}

void Silent(const ExceptionType, const char*, const char*) {}

} // namespace

std::string OpenMagick(std::initializer_list<const char*> Names, Magick& M)
{
    std::string Tried;
    for (const char* Name : Names) {
        Tried += (Tried.empty() ? "" : ", ") + std::string(Name);
        void* Library = ::dlopen(Name, RTLD_NOW | RTLD_LOCAL);
        if (!Library)
            continue;
        if (FindAll(Library, M)) {
            // No signal handlers of its own in our process. Its failures are
            // read from the exception of each call and said once, by us;
            // the handlers would print them.
            M.Genesis(nullptr, MagickFalse);
            M.SetError(Silent);
            M.SetWarning(Silent);
            M.SetFatalError(Silent);
            return {};
        }
        M = {};
        ::dlclose(Library);
    }
    return "none of " + Tried + " could be loaded with the functions it needs";
}

const Magick* LoadedMagick(std::string& Why)
{
    static Magick M;
    static const std::string Failure = OpenMagick({"libMagickCore-6.Q16.so.6", "libMagickCore-6.Q16.so.7"}, M);
    Why = Failure;
    return Failure.empty() ? &M : nullptr;
}

} // namespace jex::io
