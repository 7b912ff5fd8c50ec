// ImageMagick's MagickCore loaded at run time for the BMP reader: the few
// functions it uses, typed from its header and looked up once with dlsym, so
// that reading every other format never maps it and its many libraries.
#pragma once

// The header asks which build it describes; Debian's library is Q16 without
// HDRI.
#ifndef MAGICKCORE_QUANTUM_DEPTH
#define MAGICKCORE_QUANTUM_DEPTH 16
#endif
#ifndef MAGICKCORE_HDRI_ENABLE
#define MAGICKCORE_HDRI_ENABLE 0
#endif
#include <magick/MagickCore.h>

#include <initializer_list>
#include <string>

namespace jex::io {

struct Magick {
    decltype(&MagickCoreGenesis) Genesis = nullptr;
    decltype(&SetErrorHandler) SetError = nullptr;
    decltype(&SetWarningHandler) SetWarning = nullptr;
    decltype(&SetFatalErrorHandler) SetFatalError = nullptr;
    decltype(&AcquireImageInfo) AcquireInfo = nullptr;
    decltype(&DestroyImageInfo) DestroyInfo = nullptr;
    decltype(&AcquireExceptionInfo) AcquireException = nullptr;
    decltype(&DestroyExceptionInfo) DestroyException = nullptr;
    decltype(&BlobToImage) ReadBlob = nullptr;
    decltype(&DestroyImageList) DestroyImages = nullptr;
    decltype(&GetVirtualPixels) GetPixels = nullptr;
    decltype(&GetVirtualIndexQueue) GetIndexes = nullptr;
};

// Fills M from the first of the shared libraries Names that loads with every
// function, starts it and silences it; returns the empty string then, else
// why none did. A library that served is kept loaded for the life of the
// process.
std::string OpenMagick(std::initializer_list<const char*> Names, Magick& M);

// The process's MagickCore under the name Debian ships it, loaded on first
// use; null, with Why set, when it cannot be.
const Magick* LoadedMagick(std::string& Why);

} // namespace jex::io
