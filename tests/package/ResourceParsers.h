// Readers of the resource formats, written apart from the encoders so that a
// test checks the bytes against the formats, not against themselves.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace restest {

// Reads little-endian numbers and UTF-16 text from bytes it does not own, checking the bounds
// before each access. The parsers below take their input through it, so truncated data raises
// std::out_of_range, while a wrong signature or structure raises std::runtime_error. Offsets count
// from the start of the data, even inside nested nodes.
struct Reader {
    const uint8_t* Data;
    size_t Size;
    uint32_t U8(size_t at) const { return Check(at, 1), Data[at]; }
    uint32_t U16(size_t at) const { return Check(at, 2), uint32_t(Data[at] | Data[at + 1] << 8); }
    // The halves are already unsigned 32-bit values, so the shift cannot overflow a signed int.
    uint32_t U32(size_t at) const { return Check(at, 4), U16(at) | U16(at + 2) << 16; }
    int32_t I32(size_t at) const { return int32_t(U32(at)); }
    void Check(size_t at, size_t n) const
    {
        // The second test catches a sum that wraps: the largest offset plus 4 would come out as 3
        // and pass the first.
        if (at + n > Size || at + n < at)
            throw std::out_of_range("read past the end at " + std::to_string(at));
    }
    // A zero-terminated UTF-16 text starting at `at`; `end` is set past the zero.
    std::u16string Utf16(size_t at, size_t& end) const
    {
        std::u16string s;
        // Without a terminating zero the loop still ends, because U16 throws at the end of the
        // data.
        for (;; at += 2) {
            char16_t c = char16_t(U16(at));
            if (c == 0)
                break;
            s += c;
        }
        end = at + 2;
        return s;
    }
};

struct Bmp {
    int32_t Width = 0, Height = 0;
    uint32_t BitCount = 0, Compression = 0, ColorsUsed = 0, BitsOffset = 0, FileSize = 0;
    // Palette as 0xRRGGBB and the pixel indices, top row first (8-bit only).
    std::vector<uint32_t> Palette;
    std::vector<uint8_t> Indices;
};

inline Bmp ParseBmp(const Reader& r)
{
    Bmp b;
    if (r.U8(0) != 'B' || r.U8(1) != 'M')
        throw std::runtime_error("no BM signature");
    b.FileSize = r.U32(2);
    b.BitsOffset = r.U32(10);
    if (r.U32(14) != 40)
        throw std::runtime_error("not an info header");
    b.Width = r.I32(18);
    b.Height = r.I32(22);
    if (r.U16(26) != 1)
        throw std::runtime_error("planes");
    b.BitCount = r.U16(28);
    b.Compression = r.U32(30);
    b.ColorsUsed = r.U32(46);
    if (b.BitCount == 8) {
        // A count of 0 means the full 256 colours.
        uint32_t n = b.ColorsUsed ? b.ColorsUsed : 256;
        for (uint32_t i = 0; i < n; ++i) {
            // The palette follows the 14-byte and 40-byte headers. Entries are stored blue, green,
            // red, unused, so 10 20 30 00 becomes 0x302010.
            size_t at = 54 + 4 * i;
            b.Palette.push_back(r.U8(at + 2) << 16 | r.U8(at + 1) << 8 | r.U8(at));
        }
        // Stored rows are padded to a multiple of 4 bytes: width 24 stays 24, width 25 takes 28.
        size_t stride = (size_t(b.Width) + 3) & ~size_t(3);
        for (int y = 0; y < b.Height; ++y) {
            size_t row = b.BitsOffset + size_t(b.Height - 1 - y) * stride; // bottom-up
            for (int x = 0; x < b.Width; ++x)
                b.Indices.push_back(uint8_t(r.U8(row + size_t(x))));
        }
    }
    return b;
}

// A node of a version-information block.
struct VersionNode {
    uint32_t Length = 0, ValueLength = 0, Type = 0;
    std::u16string Key;
    size_t ValueAt = 0;
    std::vector<VersionNode> Children;
};

// Rounds up to a multiple of 4: 5 gives 8, and 8 stays 8.
inline size_t Align4(size_t v) { return (v + 3) & ~size_t(3); }

inline VersionNode ParseVersionNode(const Reader& r, size_t at)
{
    VersionNode n;
    n.Length = r.U16(at);
    n.ValueLength = r.U16(at + 2);
    n.Type = r.U16(at + 4);
    // The three header fields alone take 6 bytes. Refusing less also keeps the child loop moving,
    // since a length of 0 would leave it at the same offset.
    if (n.Length < 6)
        throw std::runtime_error("version node too short");
    r.Check(at, n.Length);
    size_t p;
    n.Key = r.Utf16(at + 6, p);
    p = Align4(p);
    n.ValueAt = p;
    // Text values count UTF-16 units, binary ones bytes.
    size_t valueBytes = n.Type == 1 ? n.ValueLength * 2 : n.ValueLength;
    p = Align4(p + valueBytes);
    const size_t end = at + n.Length;
    // Fewer than 6 bytes cannot hold another header, so such a rest is taken as padding.
    while (p + 6 <= end) {
        VersionNode c = ParseVersionNode(r, p);
        n.Children.push_back(c);
        // A node's length leaves out the padding behind it, so the next sibling starts at the
        // aligned offset.
        p = Align4(p + c.Length);
    }
    return n;
}

struct PackageInfoBlock {
    uint32_t Flags = 0;
    std::vector<std::string> Requires;
    std::vector<std::pair<uint8_t, std::string>> Contains;
};

// Walks the block with one cursor: flags, a count and the required names, then a count and the
// units, each a flag byte and a name.
inline PackageInfoBlock ParsePackageInfo(const Reader& r)
{
    PackageInfoBlock b;
    size_t p = 0;
    auto name = [&] {
        uint32_t len = r.U8(p++);
        // The string is built from the raw pointer, which bypasses the checked accessors, so the
        // range is checked here.
        r.Check(p, len);
        std::string s(reinterpret_cast<const char*>(r.Data + p), len);
        p += len;
        return s;
    };
    b.Flags = r.U32(p);
    p += 4;
    uint32_t n = r.U32(p);
    p += 4;
    for (uint32_t i = 0; i < n; ++i)
        b.Requires.push_back(name());
    n = r.U32(p);
    p += 4;
    for (uint32_t i = 0; i < n; ++i) {
        // Read in its own statement because the order in which arguments are evaluated is
        // unspecified, and the flag byte comes before the name.
        uint8_t flags = uint8_t(r.U8(p++));
        b.Contains.emplace_back(flags, name());
    }
    if (p != r.Size)
        throw std::runtime_error("trailing bytes in the package information");
    return b;
}

} // namespace restest
