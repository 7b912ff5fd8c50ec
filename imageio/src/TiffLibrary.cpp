// Loading libtiff with dlopen, so that only reading a TIFF maps it and the
// compression libraries it pulls in.
#include "TiffLibrary.h"

#include "RuntimeLibrary.h"

namespace jex::io {

std::string OpenTiff(std::initializer_list<const char*> Names, Tiff& T)
{
    return OpenFirstOf(Names, [&](void* L) {
        // The chain stops at the first missing symbol, so a library lacking one function can leave
        // T partly filled.
        const bool All =
            FindSymbol(L, "TIFFOpenOptionsAlloc", T.OptionsAlloc) &&
            FindSymbol(L, "TIFFOpenOptionsFree", T.OptionsFree) &&
            FindSymbol(L, "TIFFOpenOptionsSetErrorHandlerExtR", T.SetErrorHandler) &&
            FindSymbol(L, "TIFFOpenOptionsSetWarningHandlerExtR", T.SetWarningHandler) &&
            FindSymbol(L, "TIFFOpenOptionsSetMaxSingleMemAlloc", T.SetMaxSingleMemAlloc) &&
            FindSymbol(L, "TIFFClientOpenExt", T.ClientOpen) && FindSymbol(L, "TIFFClose", T.Close) &&
            FindSymbol(L, "TIFFGetField", T.GetField) &&
            FindSymbol(L, "TIFFReadDirectory", T.ReadDirectory) &&
            FindSymbol(L, "TIFFNumberOfDirectories", T.NumberOfDirectories) &&
            FindSymbol(L, "TIFFRGBAImageOK", T.RGBAImageOK) &&
            FindSymbol(L, "TIFFReadRGBAImageOriented", T.ReadRGBAImageOriented);
        // Clears the pointers already looked up, so that none from a rejected library stays in T.
        if (!All)
            T = {};
        return All;
    });
}

const Tiff* LoadedTiff(std::string& Why)
{
    static Tiff T;
    // Runs once, on the first call, even when several threads arrive together; a failure is kept
    // and later calls do not try again. T is declared first because this initializer fills it.
    static const std::string Failure = OpenTiff({"libtiff.so.6"}, T);
    // Written on success too, when it empties whatever the caller had in Why.
    Why = Failure;
    return Failure.empty() ? &T : nullptr;
}

} // namespace jex::io
