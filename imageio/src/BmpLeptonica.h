// Leptonica loaded at run time for the BMP reader: the few functions it
// uses, typed from Leptonica's header and looked up once with dlsym.
#pragma once

#include <leptonica/allheaders.h>

#include <initializer_list>
#include <string>

namespace jex::io {

struct Leptonica {
    decltype(&pixReadHeaderMem) ReadHeaderMem = nullptr;
    decltype(&pixReadMem) ReadMem = nullptr;
    decltype(&pixDestroy) Destroy = nullptr;
    decltype(&pixGetWidth) GetWidth = nullptr;
    decltype(&pixGetHeight) GetHeight = nullptr;
    decltype(&pixGetDepth) GetDepth = nullptr;
    decltype(&pixGetSpp) GetSpp = nullptr;
    decltype(&pixSetSpp) SetSpp = nullptr;
    decltype(&pixGetData) GetData = nullptr;
    decltype(&pixGetWpl) GetWpl = nullptr;
    decltype(&pixGetColormap) GetColormap = nullptr;
    decltype(&pixcmapGetCount) CmapCount = nullptr;
    decltype(&pixcmapGetColor) CmapColor = nullptr;
    decltype(&pixConvertTo32) ConvertTo32 = nullptr;
    decltype(&pixAlphaBlendUniform) AlphaBlendUniform = nullptr;
    decltype(&extractRGBValues) ExtractRGB = nullptr;
    decltype(&setMsgSeverity) SetMsgSeverity = nullptr;
    decltype(&leptSetStderrHandler) SetStderrHandler = nullptr;
};

// Fills L from the first of the shared libraries Names that loads with every
// function, and silences it; returns the empty string then, else why none
// did. A library that served is kept loaded for the life of the process.
std::string OpenLeptonica(std::initializer_list<const char*> Names, Leptonica& L);

// The process's Leptonica under the names Debian ships it, loaded on first
// use; null, with Why set, when it cannot be.
const Leptonica* LoadedLeptonica(std::string& Why);

} // namespace jex::io
