// Byte layouts of the resource formats, all little-endian.
#include "rescomp/ResourceFormats.h"

#include <cstdio>
#include <stdexcept>

namespace jex::rc {

namespace {

// Only the low 16 bits are kept: 0x1234 becomes the bytes 34 12.
void Put16(Bytes& b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Put32(Bytes& b, uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
void Set16(Bytes& b, size_t at, uint32_t v)
{
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
// Padding counts from the start of the buffer, so a block must begin at offset 0 or another
// multiple of 4 to be aligned itself.
void Align4(Bytes& b)
{
    while (b.size() % 4)
        b.push_back(0);
}

// Writes the 40-byte header shared by bitmaps and icon images. A positive height means that the
// bottom row comes first, which is why the encoders loop from Size - 1 down to 0.
void PutInfoHeader(Bytes& b, int width, int height, int bpp, uint32_t imageSize, uint32_t colors)
{
    Put32(b, 40);
    Put32(b, uint32_t(width));
    Put32(b, uint32_t(height));
    Put16(b, 1);
    Put16(b, uint32_t(bpp));
    Put32(b, 0); // uncompressed
    Put32(b, imageSize);
    Put32(b, 3780); // 96 dpi in pixels per metre
    Put32(b, 3780);
    Put32(b, colors);
    Put32(b, 0);
}

void PutFileHeader(Bytes& b, uint32_t fileSize, uint32_t bitsOffset)
{
    b.push_back('B');
    b.push_back('M');
    Put32(b, fileSize);
    Put32(b, 0);
    Put32(b, bitsOffset);
}

// The 16 colours of the classic 4-bit palette, 0xRRGGBB.
constexpr uint32_t kVga[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                               0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// Builds 16 fixed colours, a 6 x 6 x 6 colour cube in steps of 51 (216 entries) and 24 greys from
// 8 to 238. That makes exactly the 256 entries EncodeBmp8 declares in its header.
std::vector<uint32_t> Palette256()
{
    std::vector<uint32_t> p(kVga, kVga + 16);
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                p.push_back(uint32_t(r * 51) << 16 | uint32_t(g * 51) << 8 | uint32_t(b * 51));
    for (int i = 0; p.size() < 256; ++i) {
        uint32_t v = uint32_t(8 + i * 10);
        p.push_back(v << 16 | v << 8 | v);
    }
    return p;
}

// Blends each channel by alpha; adding 127 before the division rounds to the nearest value. A
// channel of 200 at alpha 128 over 100 gives (25600 + 12700 + 127) / 255 = 150. The top byte of
// the result is 0.
uint32_t Over(uint32_t argb, uint32_t background)
{
    uint32_t a = argb >> 24;
    auto mix = [&](int shift) {
        uint32_t f = (argb >> shift) & 0xFF, bg = (background >> shift) & 0xFF;
        return ((f * a + bg * (255 - a) + 127) / 255) << shift;
    };
    return mix(16) | mix(8) | mix(0);
}

// Compares squared RGB distances. The strict comparison keeps the first of equal entries, so pure
// red gets index 9 and not its duplicate in the colour cube. The palette may hold at most 256
// entries for the index to fit the byte.
uint8_t Nearest(const std::vector<uint32_t>& palette, uint32_t rgb)
{
    int best = 0;
    long bestD = -1;
    for (size_t i = 0; i < palette.size(); ++i) {
        long dr = long((palette[i] >> 16) & 0xFF) - long((rgb >> 16) & 0xFF);
        long dg = long((palette[i] >> 8) & 0xFF) - long((rgb >> 8) & 0xFF);
        long db = long(palette[i] & 0xFF) - long(rgb & 0xFF);
        long d = dr * dr + dg * dg + db * db;
        if (bestD < 0 || d < bestD) {
            bestD = d;
            best = int(i);
        }
    }
    return uint8_t(best);
}

void PutPalette(Bytes& b, const std::vector<uint32_t>& palette)
{
    for (uint32_t c : palette) {
        b.push_back(uint8_t(c));       // blue
        b.push_back(uint8_t(c >> 8));  // green
        b.push_back(uint8_t(c >> 16)); // red
        b.push_back(0);
    }
}

} // namespace

// Pixels holds at least Size x Size values, row by row from the top; the same holds for the other
// pixel encoders.
Bytes EncodeBmp8(const std::vector<uint32_t>& Pixels, int Size, uint32_t Background)
{
    const auto palette = Palette256();
    // Rows are padded to a multiple of 4 bytes: a Size of 18 gives a stride of 20.
    const uint32_t stride = (uint32_t(Size) + 3) & ~3u;
    const uint32_t image = stride * uint32_t(Size);
    const uint32_t offset = 14 + 40 + 256 * 4;
    Bytes b;
    PutFileHeader(b, offset + image, offset);
    PutInfoHeader(b, Size, Size, 8, image, 256);
    PutPalette(b, palette);
    for (int y = Size - 1; y >= 0; --y) {
        for (int x = 0; x < Size; ++x)
            b.push_back(Nearest(palette, Over(Pixels[size_t(y * Size + x)], Background)));
        for (uint32_t p = uint32_t(Size); p < stride; ++p)
            b.push_back(0);
    }
    return b;
}

Bytes EncodeBmp32(const std::vector<uint32_t>& Pixels, int Size)
{
    // Four bytes per pixel keep every row aligned without padding, and the pixels follow the 14 +
    // 40 header bytes directly. Put32 stores ARGB as blue, green, red, alpha.
    const uint32_t image = uint32_t(Size) * uint32_t(Size) * 4;
    Bytes b;
    PutFileHeader(b, 54 + image, 54);
    PutInfoHeader(b, Size, Size, 32, image, 0);
    for (int y = Size - 1; y >= 0; --y)
        for (int x = 0; x < Size; ++x)
            Put32(b, Pixels[size_t(y * Size + x)]);
    return b;
}

Bytes EncodeIconImage4(const std::vector<uint32_t>& Pixels, int Size)
{
    const std::vector<uint32_t> palette(kVga, kVga + 16);
    // Both strides round the row's bits up to whole 32-bit words. For a Size of 16 they are 8 and
    // 4 bytes, so the masks take 128 + 64 bytes.
    const uint32_t xorStride = ((uint32_t(Size) * 4 + 31) / 32) * 4;
    const uint32_t andStride = ((uint32_t(Size) + 31) / 32) * 4;
    Bytes b;
    // The height counts both masks.
    PutInfoHeader(b, Size, 2 * Size, 4, (xorStride + andStride) * uint32_t(Size), 16);
    PutPalette(b, palette);
    for (int y = Size - 1; y >= 0; --y) {
        Bytes row(xorStride, 0);
        for (int x = 0; x < Size; ++x) {
            uint32_t px = Pixels[size_t(y * Size + x)];
            // Alpha is cut at 128. Transparent pixels take index 0, black, so that XOR leaves the
            // background as it is where the AND mask is set.
            uint8_t idx = (px >> 24) >= 128 ? Nearest(palette, px & 0xFFFFFF) : 0;
            // The left pixel of a pair goes into the high half: indices 9 and 12 give 0x9C.
            row[size_t(x / 2)] |= uint8_t(x % 2 ? idx : idx << 4);
        }
        b.insert(b.end(), row.begin(), row.end());
    }
    // The AND mask uses the same alpha threshold, one bit per pixel with the leftmost highest: x =
    // 10 sets 0x20 in byte 1.
    for (int y = Size - 1; y >= 0; --y) {
        Bytes row(andStride, 0);
        for (int x = 0; x < Size; ++x)
            if ((Pixels[size_t(y * Size + x)] >> 24) < 128) // transparent where the mask is set
                row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}

Bytes EncodeIconGroup(int Size, int BitCount, int Colors, uint32_t ImageBytes, uint16_t IconId)
{
    Bytes b;
    Put16(b, 0); // reserved
    Put16(b, 1); // icons
    Put16(b, 1); // one image
    // The format has one byte for each side, so 256 is stored as 0, which stands for 256.
    b.push_back(uint8_t(Size));
    b.push_back(uint8_t(Size));
    b.push_back(uint8_t(Colors));
    b.push_back(0);
    Put16(b, 1); // planes
    Put16(b, uint32_t(BitCount));
    Put32(b, ImageBytes);
    Put16(b, IconId);
    return b;
}

namespace {

// A version-block node: length, value length, type, key, padding, value,
// padding, children. Returns the node's offset; lengths are set by End.
size_t BeginNode(Bytes& b, std::u16string_view key, uint16_t valueLength, uint16_t type)
{
    // Aligning before the offset is taken leaves this padding out of the node's own length; it
    // counts for the enclosing node only.
    Align4(b);
    size_t at = b.size();
    Put16(b, 0);
    Put16(b, valueLength);
    Put16(b, type);
    for (char16_t c : key)
        Put16(b, c);
    Put16(b, 0);
    Align4(b);
    return at;
}
// Fills in the length from the node's start to the current end of the buffer. Call it after the
// node's children are ended and before a sibling begins, or the length covers the wrong bytes.
void EndNode(Bytes& b, size_t at)
{
    size_t len = b.size() - at;
    if (len > 0xFFFF)
        throw std::length_error("version block too long");
    Set16(b, at, uint32_t(len));
}

} // namespace

// Builds a tree of nodes in one buffer: the root with its fixed value, the string table, then the
// translation. Each node is closed after its children, the root last.
Bytes EncodeVersionInfo(const VersionInfo& Info)
{
    Bytes b;
    // 52 is the size in bytes of the thirteen 32-bit fields that follow; keep the two in step.
    size_t root = BeginNode(b, u"VS_VERSION_INFO", 52, 0);
    Put32(b, 0xFEEF04BD); // signature
    Put32(b, 0x00010000); // structure version 1.0
    Put32(b, uint32_t(Info.FileVersion[0]) << 16 | Info.FileVersion[1]);
    Put32(b, uint32_t(Info.FileVersion[2]) << 16 | Info.FileVersion[3]);
    Put32(b, uint32_t(Info.ProductVersion[0]) << 16 | Info.ProductVersion[1]);
    Put32(b, uint32_t(Info.ProductVersion[2]) << 16 | Info.ProductVersion[3]);
    Put32(b, 0x3F); // flags mask
    Put32(b, 0);    // no flags
    Put32(b, Info.FileOS);
    Put32(b, Info.FileType);
    Put32(b, 0); // subtype
    Put32(b, 0); // date
    Put32(b, 0);

    size_t sfi = BeginNode(b, u"StringFileInfo", 0, 1);
    char lang[9];
    // The table's key is language and code page as eight hex digits: 0x0409 and 1252 give
    // 040904E4. The Translation value below must carry the same pair, since readers build the key
    // from it.
    std::snprintf(lang, sizeof lang, "%04X%04X", Info.Language, Info.CodePage);
    std::u16string langKey(lang, lang + 8);
    size_t table = BeginNode(b, langKey, 0, 1);
    for (const auto& [key, value] : Info.Strings) {
        // The value length counts UTF-16 units with the terminating zero.
        size_t s = BeginNode(b, key, uint16_t(value.size() + 1), 1);
        for (char16_t c : value)
            Put16(b, c);
        Put16(b, 0);
        EndNode(b, s);
    }
    EndNode(b, table);
    EndNode(b, sfi);

    size_t vfi = BeginNode(b, u"VarFileInfo", 0, 1);
    size_t var = BeginNode(b, u"Translation", 4, 0);
    Put16(b, Info.Language);
    Put16(b, Info.CodePage);
    EndNode(b, var);
    EndNode(b, vfi);
    EndNode(b, root);
    return b;
}

Bytes EncodePackageInfo(uint32_t Flags, const std::vector<std::string>& Requires,
                        const std::vector<PackageUnitInfo>& Contains)
{
    Bytes b;
    // The length is stored in one byte, so names of 1 to 255 bytes are accepted and others throw.
    auto name = [&](const std::string& n) {
        if (n.empty() || n.size() > 255)
            throw std::length_error("package name of bad length: " + n);
        b.push_back(uint8_t(n.size()));
        b.insert(b.end(), n.begin(), n.end());
    };
    Put32(b, Flags);
    Put32(b, uint32_t(Requires.size()));
    for (const auto& r : Requires)
        name(r);
    Put32(b, uint32_t(Contains.size()));
    for (const auto& u : Contains) {
        b.push_back(u.Flags);
        name(u.Name);
    }
    return b;
}

// Surrogate pairs pass through as two units, and no byte order mark is written. An empty text
// gives two zero bytes.
Bytes EncodeUtf16(std::u16string_view Text)
{
    Bytes b;
    for (char16_t c : Text)
        Put16(b, c);
    Put16(b, 0);
    return b;
}

// Tracks whether a quoted run is open and closes it before a character code. A, line feed, B
// becomes 'A'#10'B'; a quote inside a run is doubled, and an empty text gives ''.
std::string FormStringLiteral(std::u16string_view Text)
{
    std::string out;
    bool quoted = false;
    for (char16_t c : Text) {
        if (c >= 0x20 && c < 0x7F) {
            if (!quoted)
                out += '\'';
            quoted = true;
            if (c == u'\'')
                out += '\'';
            out += char(c);
        } else {
            if (quoted)
                out += '\'';
            quoted = false;
            out += '#' + std::to_string(unsigned(c));
        }
    }
    if (quoted)
        out += '\'';
    return out.empty() ? "''" : out;
}

// A new line starts before every Width-th byte, so Width must not be 0. With the default, 34 bytes
// make lines of 32 and 2; empty data gives {}.
std::string FormBinaryLiteral(const Bytes& Data, const std::string& Indent, size_t Width)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out = "{";
    for (size_t i = 0; i < Data.size(); ++i) {
        if (i % Width == 0)
            out += "\n" + Indent;
        out += hex[Data[i] >> 4];
        out += hex[Data[i] & 15];
    }
    out += "}";
    return out;
}

} // namespace jex::rc
