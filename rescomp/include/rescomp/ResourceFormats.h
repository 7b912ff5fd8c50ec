// Encoders of the resource formats our packages and units carry: BMP file
// images with a colour table, icon groups, version-information blocks, the
// package information block, UTF-16 texts and form descriptions with a
// picture.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace jex::rc {

using Bytes = std::vector<uint8_t>;

// An 8-bit BMP file (256-entry colour table, uncompressed, bottom-up) of
// Size x Size ARGB pixels composed over Background (0xRRGGBB).
Bytes EncodeBmp8(const std::vector<uint32_t>& Pixels, int Size, uint32_t Background);
// A 32-bit BMP file, alpha kept (uncompressed, bottom-up).
Bytes EncodeBmp32(const std::vector<uint32_t>& Pixels, int Size);

// One 4-bit icon image (colour table of 16, XOR and AND masks) and the icon
// group that lists it under the resource id IconId.
Bytes EncodeIconImage4(const std::vector<uint32_t>& Pixels, int Size);
Bytes EncodeIconGroup(int Size, int BitCount, int Colors, uint32_t ImageBytes, uint16_t IconId);

struct VersionInfo {
    uint16_t FileVersion[4];
    uint16_t ProductVersion[4];
    uint32_t FileOS;
    uint32_t FileType;
    uint16_t Language;
    uint16_t CodePage;
    std::vector<std::pair<std::u16string, std::u16string>> Strings; // in order
};
Bytes EncodeVersionInfo(const VersionInfo& Info);

struct PackageUnitInfo {
    std::string Name;
    uint8_t Flags;
};
// uint32 flags; uint32 count and per required package a length byte and the
// name; uint32 count and per unit its flags byte, a length byte and the name.
Bytes EncodePackageInfo(uint32_t Flags, const std::vector<std::string>& Requires,
                        const std::vector<PackageUnitInfo>& Contains);

// UTF-16 little-endian with a terminating zero.
Bytes EncodeUtf16(std::u16string_view Text);
// A string literal of a form description: quoted runs of printable ASCII,
// #nnn for every other character.
std::string FormStringLiteral(std::u16string_view Text);
// Hex digits of a binary form property, in lines of Width bytes.
std::string FormBinaryLiteral(const Bytes& Data, const std::string& Indent, size_t Width = 32);

} // namespace jex::rc
