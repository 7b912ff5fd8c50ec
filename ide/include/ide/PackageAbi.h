// What a loadable package and the program that loads it agree on: the two
// exported entries and the package information the load entry returns.
// Only plain data and the IRegistrar interface cross the boundary.
#pragma once

#include "ide/DesignIntf.h"

#include <cstdint>

namespace ide {

constexpr uint32_t PackageAbiVersion = 1;

// Package flags.
constexpr uint32_t pfNeverBuild = 0x1; // excluded from implicit rebuilding
constexpr uint32_t pfDesignOnly = 0x2;
constexpr uint32_t pfRunOnly = 0x4;
// Unit flags.
constexpr uint8_t ufMainUnit = 0x1; // the package's own unit
constexpr uint8_t ufWeak = 0x2;

struct TPackageUnit {
    const char* Name;
    uint8_t Flags;
    void (*Register)(); // the unit's registration procedure, or nullptr
};

struct TPackageResource {
    const char* Name;
    uint16_t Type; // rtl::TResourceType
    const uint8_t* Data;
    uint32_t Size;
};

struct TPackageInfo {
    uint32_t AbiVersion;
    const char* Name;
    uint32_t Flags;
    const char* const* Requires;
    uint32_t RequiresCount;
    const TPackageUnit* Contains;
    uint32_t ContainsCount;
    const TPackageResource* Resources;
    uint32_t ResourceCount;
};

} // namespace ide

extern "C" {
// Initializes the package's units and returns its information; registrations
// made by its units go to Registrar. nullptr when the package cannot start.
using TPackageLoadProc = const ide::TPackageInfo* (*)(ide::IRegistrar* Registrar);
// Finalizes the units. Returns 0 when nothing of the package is in use any
// more; otherwise nothing is finalized and the package must stay loaded.
using TPackageUnloadProc = int (*)();
}

namespace ide {
constexpr const char* PackageLoadEntry = "jexPackageLoad";
constexpr const char* PackageUnloadEntry = "jexPackageUnload";
} // namespace ide
