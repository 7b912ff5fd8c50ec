// libtiff loaded at run time for the TIFF reader: the functions it uses,
// typed from its header and looked up once with dlsym, so that reading every
// other format never maps it and the compression libraries it pulls in.
#pragma once

#include <tiffio.h>

#include <initializer_list>
#include <string>

namespace jex::io {

struct Tiff {
    decltype(&TIFFOpenOptionsAlloc) OptionsAlloc = nullptr;
    decltype(&TIFFOpenOptionsFree) OptionsFree = nullptr;
    decltype(&TIFFOpenOptionsSetErrorHandlerExtR) SetErrorHandler = nullptr;
    decltype(&TIFFOpenOptionsSetWarningHandlerExtR) SetWarningHandler = nullptr;
    decltype(&TIFFOpenOptionsSetMaxSingleMemAlloc) SetMaxSingleMemAlloc = nullptr;
    decltype(&TIFFClientOpenExt) ClientOpen = nullptr;
    decltype(&TIFFClose) Close = nullptr;
    decltype(&TIFFGetField) GetField = nullptr;
    decltype(&TIFFReadDirectory) ReadDirectory = nullptr;
    decltype(&TIFFNumberOfDirectories) NumberOfDirectories = nullptr;
    decltype(&TIFFRGBAImageOK) RGBAImageOK = nullptr;
    decltype(&TIFFReadRGBAImageOriented) ReadRGBAImageOriented = nullptr;
};

// Fills T from the first of the shared libraries Names that loads with every
// function; the empty string then, else why none did.
std::string OpenTiff(std::initializer_list<const char*> Names, Tiff& T);

// The process's libtiff under the name Debian ships it, loaded on first use;
// null, with Why set, when it cannot be.
const Tiff* LoadedTiff(std::string& Why);

} // namespace jex::io
