// Loading MagickCore with dlopen, so that only reading a BMP maps it and the
// image libraries it pulls in.
#include "BmpMagick.h"

#include "RuntimeLibrary.h"

namespace jex::io {

namespace {

bool FindAll(void* L, Magick& M)
{
    return FindSymbol(L, "MagickCoreGenesis", M.Genesis) && FindSymbol(L, "SetErrorHandler", M.SetError) &&
           FindSymbol(L, "SetWarningHandler", M.SetWarning) &&
           FindSymbol(L, "SetFatalErrorHandler", M.SetFatalError) &&
           FindSymbol(L, "AcquireImageInfo", M.AcquireInfo) &&
           FindSymbol(L, "DestroyImageInfo", M.DestroyInfo) &&
           FindSymbol(L, "AcquireExceptionInfo", M.AcquireException) &&
           FindSymbol(L, "DestroyExceptionInfo", M.DestroyException) &&
           FindSymbol(L, "BlobToImage", M.ReadBlob) && FindSymbol(L, "DestroyImageList", M.DestroyImages) &&
           FindSymbol(L, "GetVirtualPixels", M.GetPixels) &&
           FindSymbol(L, "GetVirtualIndexQueue", M.GetIndexes);
}

void Silent(const ExceptionType, const char*, const char*) {}

} // namespace

std::string OpenMagick(std::initializer_list<const char*> Names, Magick& M)
{
    return OpenFirstOf(Names, [&](void* Library) {
        if (!FindAll(Library, M)) {
            M = {};
            return false;
        }
        // No signal handlers of its own in our process. Its failures are
        // read from the exception of each call and said once, by us; the
        // handlers would print them.
        M.Genesis(nullptr, MagickFalse);
        M.SetError(Silent);
        M.SetWarning(Silent);
        M.SetFatalError(Silent);
        return true;
    });
}

const Magick* LoadedMagick(std::string& Why)
{
    static Magick M;
    static const std::string Failure = OpenMagick({"libMagickCore-6.Q16.so.6", "libMagickCore-6.Q16.so.7"}, M);
    Why = Failure;
    return Failure.empty() ? &M : nullptr;
}

} // namespace jex::io
