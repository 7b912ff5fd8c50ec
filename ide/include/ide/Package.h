// A package loaded into a designer host: dlopen, the load entry, the units'
// registration into the host's palette, and an unload that waits until
// nothing of the package can run any more.
#pragma once

#include "ide/PackageAbi.h"
#include "ide/Palette.h"

#include "rtl/Exceptions.h"

#include <string>

namespace ide {

class EPackageError : public rtl::Exception {
public:
    using rtl::Exception::Exception;
};

class TPackage {
public:
    // Loads FileName and its units' registrations into Palette; EPackageError
    // when the file is no package of ours.
    TPackage(const std::string& FileName, TPalette& Palette);
    // Unloads when it may; otherwise the library stays mapped.
    ~TPackage();
    TPackage(const TPackage&) = delete;
    TPackage& operator=(const TPackage&) = delete;

    const TPackageInfo& Info() const { return *FInfo; }
    // The resource of that type and name (ASCII case ignored), or nullptr.
    const TPackageResource* FindResource(uint16_t Type, const std::string& Name) const;

    // Finalizes the package and removes its palette entries. False, with
    // everything left as it was, while the package reports that something of
    // it is in use. The code stays mapped even after success (the library is
    // opened resident), so a forgotten object never calls into unmapped memory.
    bool Unload();
    bool Loaded() const { return FHandle != nullptr; }

private:
    void* FHandle = nullptr;
    const TPackageInfo* FInfo = nullptr;
    TPackageUnloadProc FUnload = nullptr;
    TPalette& FPalette;
};

} // namespace ide
