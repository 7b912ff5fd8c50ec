// What the package jexOCR14 is made of: its units, the packages it requires,
// its flags and its version numbers. The resource compiler writes them into
// the package information resource and the package hands them to its host.
#pragma once

#include <cstdint>

namespace jex::package {

inline constexpr const char* Name = "jexOCR14";
// The package file: the name with this platform's package extension.
inline constexpr const char* FileName = "jexOCR14.so";

// Neither design-time only nor run-time only; excluded from implicit rebuilding.
inline constexpr uint32_t Flags = 0x1;            // ide::pfNeverBuild
inline constexpr uint8_t MainUnitFlag = 0x1;      // ide::ufMainUnit

struct Unit {
    const char* Name;
    uint8_t Flags;
};
inline constexpr Unit Contains[] = {
    {"jexOCR14", MainUnitFlag}, {"uOCRAbout", 0}, {"SysInit", 0}, {"InstjexOCR", 0}, {"jexOCR", 0},
};
inline constexpr const char* Requires[] = {
    "jexImaging14", "jexinte14", "rtl150", "designide150", "vclx150", "vcl150",
};

// File and product version 2.0.0.0.
inline constexpr uint16_t Version[4] = {2, 0, 0, 0};
inline constexpr const char16_t* FileVersionText = u"2.0.0.0";
inline constexpr const char16_t* ProductVersionText = u"2.0";
inline constexpr const char16_t* Comments = u"OCR VCL components";
// English (United Kingdom), Windows code page 1252.
inline constexpr uint16_t Language = 0x0809;
inline constexpr uint16_t CodePage = 1252;

} // namespace jex::package
