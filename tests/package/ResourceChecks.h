// Checks of every package resource, shared by the test of the resource table
// and the test of the built package.
#pragma once

#include "ResourceParsers.h"

#include "ide/PackageAbi.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace restest {

using Lookup = std::function<const ide::TPackageResource*(uint16_t Type, const char* Name)>;

// Wraps the resource's bytes without copying them, so the resource must outlive the reader. Each
// check below looks its resource up by type and name, stops if it is absent, and then compares the
// parsed fields with fixed expectations. A damaged resource ends in an exception from the reader,
// not in a read beyond its data.
inline Reader Of(const ide::TPackageResource* r) { return Reader{r->Data, r->Size}; }

inline void CheckPaletteBitmap(const Lookup& find)
{
    const auto* res = find(2, "TJEXOCR");
    ASSERT_NE(res, nullptr);
    Bmp b = ParseBmp(Of(res));
    EXPECT_EQ(b.Width, 24);
    EXPECT_EQ(b.Height, 24); // positive: bottom-up rows
    EXPECT_EQ(b.BitCount, 8u);
    EXPECT_EQ(b.Compression, 0u);
    EXPECT_EQ(b.Palette.size(), 256u);
    EXPECT_EQ(b.FileSize, res->Size);
    // The two headers and the palette take 14 + 40 + 1024 = 1078 bytes. Rows of 24 one-byte pixels
    // need no padding, so the whole file is 1078 + 576 = 1654 bytes.
    EXPECT_EQ(b.BitsOffset, 14u + 40u + 256u * 4u);
    EXPECT_EQ(res->Size, b.BitsOffset + 24u * 24u);
    // A picture, not a blank: the corners show the button face, the middle
    // has more than a handful of colours.
    auto at = [&](int x, int y) { return b.Palette[b.Indices[size_t(y * 24 + x)]]; };
    // The parser stores the top row first, so y = 23 is the bottom row and this is the lower left
    // corner, index 552.
    EXPECT_EQ(at(0, 23), 0xC0C0C0u);
    // Counts by colour and not by index, so two palette entries with the same colour count once.
    std::map<uint32_t, int> colours;
    for (auto i : b.Indices)
        colours[b.Palette[i]]++;
    EXPECT_GE(colours.size(), 5u);
}

inline void CheckMainIcon(const Lookup& find)
{
    const auto* group = find(14, "MAINICON");
    ASSERT_NE(group, nullptr);
    Reader g = Of(group);
    // A 6-byte header and a single 14-byte entry: the group must hold exactly one image.
    ASSERT_EQ(g.Size, 6u + 14u);
    EXPECT_EQ(g.U16(0), 0u);
    EXPECT_EQ(g.U16(2), 1u); // icons, not cursors
    ASSERT_EQ(g.U16(4), 1u);
    EXPECT_EQ(g.U8(6), 32u);
    EXPECT_EQ(g.U8(7), 32u);
    EXPECT_EQ(g.U8(8), 16u);
    EXPECT_EQ(g.U16(12), 4u);
    // The entry starts at offset 6. Its byte count lies 8 bytes in, at 14, and the image id 12
    // bytes in, at 18.
    const uint32_t bytes = g.U32(14);
    const uint32_t id = g.U16(18);
    // The lookup takes names as text, so a numeric id is passed in decimal: 1 becomes "1".
    const auto* image = find(3, std::to_string(id).c_str());
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->Size, bytes);
    Reader r = Of(image);
    EXPECT_EQ(r.U32(0), 40u);
    EXPECT_EQ(r.I32(4), 32);
    EXPECT_EQ(r.I32(8), 64); // colour and mask rows
    // At 4 bits a pixel, 32 pixels fill 16 bytes. The mask has one bit a pixel, so its rows take
    // 4, and the total comes to 744 bytes.
    EXPECT_EQ(r.U16(14), 4u);
    // Header, 16 colours, 32 rows of 16 bytes, 32 mask rows of 4 bytes.
    EXPECT_EQ(bytes, 40u + 64u + 512u + 128u);
}

inline void CheckDescription(const Lookup& find)
{
    const auto* res = find(10, "DESCRIPTION");
    ASSERT_NE(res, nullptr);
    Reader r = Of(res);
    size_t end;
    std::u16string text = r.Utf16(0, end);
    // The text must fill the resource exactly, with nothing after its terminating zero.
    EXPECT_EQ(end, r.Size);
    EXPECT_NE(text.find(u"Velmora"), std::u16string::npos);
    EXPECT_NE(text.find(u"jexOCR"), std::u16string::npos);
}

inline void CheckVersionBlock(const Lookup& find)
{
    const auto* res = find(16, "1");
    ASSERT_NE(res, nullptr);
    Reader r = Of(res);
    VersionNode root = ParseVersionNode(r, 0);
    EXPECT_EQ(root.Length, r.Size);
    EXPECT_EQ(root.Key, u"VS_VERSION_INFO");
    ASSERT_EQ(root.ValueLength, 52u);
    // Start of the fixed 52-byte block. The length is asserted first because the offsets below
    // count from here.
    const size_t f = root.ValueAt;
    EXPECT_EQ(r.U32(f), 0xFEEF04BDu);
    // Versions hold the major number in the high half and the minor in the low half.
    EXPECT_EQ(r.U32(f + 8), 0x00020000u); // file version 2.0
    EXPECT_EQ(r.U32(f + 12), 0u);         // .0.0
    EXPECT_EQ(r.U32(f + 16), 0x00020000u);
    EXPECT_EQ(r.U32(f + 20), 0u);
    EXPECT_EQ(r.U32(f + 28), 0u); // no file flags
    EXPECT_EQ(r.U32(f + 32), 4u); // operating system
    EXPECT_EQ(r.U32(f + 36), 1u); // file type

    ASSERT_EQ(root.Children.size(), 2u);
    const VersionNode& sfi = root.Children[0];
    EXPECT_EQ(sfi.Key, u"StringFileInfo");
    ASSERT_EQ(sfi.Children.size(), 1u);
    const VersionNode& table = sfi.Children[0];
    // The key is language and code page in hexadecimal: 0809, then 04E4, which is 1252. The
    // Translation value below must name the same pair.
    EXPECT_EQ(table.Key, u"080904E4");
    std::vector<std::pair<std::u16string, std::u16string>> strings;
    for (const auto& s : table.Children) {
        size_t end;
        std::u16string value = s.ValueLength ? r.Utf16(s.ValueAt, end) : u"";
        // "2.0" must give 4. An empty value must still give 1, so a node with length 0 fails here
        // even though its text reads as empty.
        EXPECT_EQ(s.ValueLength, value.size() + 1) << "value length of the key counts the terminating zero";
        strings.emplace_back(s.Key, value);
    }
    const std::vector<std::pair<std::u16string, std::u16string>> expected = {
        {u"CompanyName", u"Velmora"},
        {u"FileDescription", u"jexOCR Components"},
        {u"FileVersion", u"2.0.0.0"},
        {u"InternalName", u"jexOCR Components"},
        {u"LegalCopyright", u"Copyright \u00A9 2026 Velmora"},
        {u"LegalTrademarks", u""},
        {u"OriginalFilename", u"jexOCR14.so"},
        {u"ProductName", u"jexOCR Components"},
        {u"ProductVersion", u"2.0"},
        {u"Comments", u"OCR VCL components"},
    };
    EXPECT_EQ(strings, expected);

    const VersionNode& vfi = root.Children[1];
    EXPECT_EQ(vfi.Key, u"VarFileInfo");
    ASSERT_EQ(vfi.Children.size(), 1u);
    EXPECT_EQ(vfi.Children[0].Key, u"Translation");
    // Two 16-bit numbers, language first and code page second.
    ASSERT_EQ(vfi.Children[0].ValueLength, 4u);
    EXPECT_EQ(r.U16(vfi.Children[0].ValueAt), 0x0809u);
    EXPECT_EQ(r.U16(vfi.Children[0].ValueAt + 2), 1252u);
}

inline void CheckPackageInfo(const Lookup& find)
{
    const auto* res = find(10, "PACKAGEINFO");
    ASSERT_NE(res, nullptr);
    // Parsing is a check in itself: it throws if bytes are left over after the last unit.
    PackageInfoBlock b = ParsePackageInfo(Of(res));
    EXPECT_EQ(b.Flags, ide::pfNeverBuild); // neither design-only nor run-only
    EXPECT_EQ(b.Requires,
              (std::vector<std::string>{"jexImaging14", "jexinte14", "rtl150", "designide150", "vclx150", "vcl150"}));
    std::vector<std::pair<uint8_t, std::string>> units = {
        {ide::ufMainUnit, "jexOCR14"}, {0, "uOCRAbout"}, {0, "SysInit"}, {0, "InstjexOCR"}, {0, "jexOCR"}};
    EXPECT_EQ(b.Contains, units);
}

// A failed ASSERT returns only from the check it stands in, so the remaining checks still run. An
// exception from a parser ends them all.
inline void CheckAllResources(const Lookup& find)
{
    CheckPaletteBitmap(find);
    CheckMainIcon(find);
    CheckDescription(find);
    CheckVersionBlock(find);
    CheckPackageInfo(find);
}

} // namespace restest
