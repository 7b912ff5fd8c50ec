// Loading a package into the host: entry lookup, registration, unloading.
#include "ide/Package.h"

#include <dlfcn.h>

#include <cstring>

namespace ide {

// Ties a shared library's lifetime to its entries in a palette. The constructor opens the library,
// calls its load entry, checks the version, then runs each unit's Register while the palette tags
// new entries with this object. Unload reverses that, and the destructor calls it too. A
// constructor that throws never reaches the destructor, so each failure path cleans up by itself.
TPackage::TPackage(const std::string& FileName, TPalette& Palette) : FPalette(Palette)
{
    // RTLD_NODELETE keeps the code mapped after dlclose, so addresses into it stay valid.
    FHandle = dlopen(FileName.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!FHandle) {
        const char* why = dlerror();
        throw EPackageError("Cannot load package " + FileName + ": " + (why ? why : "unknown error"));
    }
    auto load = reinterpret_cast<TPackageLoadProc>(dlsym(FHandle, PackageLoadEntry));
    FUnload = reinterpret_cast<TPackageUnloadProc>(dlsym(FHandle, PackageUnloadEntry));
    if (!load || !FUnload) {
        dlclose(FHandle);
        FHandle = nullptr;
        throw EPackageError(FileName + " is not a package: its load and unload entries are missing");
    }
    FInfo = load(&Palette);
    if (!FInfo || FInfo->AbiVersion != PackageAbiVersion) {
        // A non-null info means the load entry ran, so its unload counterpart is owed even when
        // the version differs.
        if (FInfo)
            FUnload();
        dlclose(FHandle);
        FHandle = nullptr;
        throw EPackageError(FileName + ": package did not start or speaks another version");
    }
    // The units register in the order the package contains them, their
    // entries tagged with this package.
    FPalette.SetModule(this);
    try {
        for (uint32_t i = 0; i < FInfo->ContainsCount; ++i)
            if (FInfo->Contains[i].Register)
                FInfo->Contains[i].Register();
    } catch (...) {
        FPalette.SetModule(nullptr);
        // Units before the failing one may have registered already; their entries go too.
        FPalette.RemoveModule(this);
        FUnload();
        dlclose(FHandle);
        FHandle = nullptr;
        throw;
    }
    FPalette.SetModule(nullptr);
}

TPackage::~TPackage() { Unload(); }

const TPackageResource* TPackage::FindResource(uint16_t Type, const std::string& Name) const
{
    if (!FInfo)
        return nullptr;
    for (uint32_t i = 0; i < FInfo->ResourceCount; ++i) {
        const auto& r = FInfo->Resources[i];
        if (r.Type == Type && strcasecmp(r.Name, Name.c_str()) == 0)
            return &r;
    }
    return nullptr;
}

bool TPackage::Unload()
{
    if (!FHandle)
        return true;
    // On refusal the handle and palette entries stay as they were, so Unload can be called again.
    if (FUnload() != 0)
        return false;
    FPalette.RemoveModule(this);
    dlclose(FHandle);
    FHandle = nullptr;
    FInfo = nullptr;
    return true;
}

} // namespace ide
