// TBitmap pixels and BMP files, TPicture's stored data.
#include "vcl/Bitmap.h"

#include <cstring>
#include <string>

namespace vcl {

namespace {

// Converts between an array of 32-bit ARGB pixels, held top row first, and the bytes of a BMP
// file, and wraps such a file as the stored form of a picture. That form is a length-prefixed
// class name, a 32-bit size and a complete BMP, and reading takes them off in the same order.
// Numbers are little-endian and built by shifting, so the host's byte order does not matter. The
// reading helpers do not check bounds; their callers test the length first. Loading fills a
// temporary bitmap and replaces the current one after the whole input is accepted.
uint32_t Le32(std::span<const uint8_t> b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t Le16(std::span<const uint8_t> b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
void Put32(std::vector<uint8_t>& v, uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v.push_back(uint8_t(x >> (8 * i)));
}
void Put16(std::vector<uint8_t>& v, uint16_t x)
{
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}

} // namespace

// Resizing discards the picture: the pixels become 0 even when the size stays the same. The range
// check comes before the fields change, so a rejected size leaves the bitmap as it was.
void TBitmap::SetSize(int AWidth, int AHeight)
{
    if (AWidth < 0 || AHeight < 0 || AWidth > MaxSide || AHeight > MaxSide)
        throw EInvalidGraphic("Bitmap size " + std::to_string(AWidth) + "x" + std::to_string(AHeight) +
                              " out of range");
    FWidth = AWidth;
    FHeight = AHeight;
    FPixels.assign(size_t(AWidth) * size_t(AHeight), 0);
}

uint32_t TBitmap::Pixel(int X, int Y) const
{
    // Reads outside the bitmap give 0 and writes outside are ignored, so callers may run over the
    // edges. Rows follow one another: with a width of 5, pixel (2, 1) is at index 7.
    if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight)
        return 0;
    return FPixels[size_t(Y) * size_t(FWidth) + size_t(X)];
}

void TBitmap::SetPixel(int X, int Y, uint32_t ARGB)
{
    if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight)
        return;
    FPixels[size_t(Y) * size_t(FWidth) + size_t(X)] = ARGB;
}

std::vector<uint8_t> TBitmap::SaveToBmp() const
{
    // At four bytes a pixel a row is a multiple of four already, so no padding is written. A 3x2
    // bitmap has 24 pixel bytes and a 78-byte file.
    const uint32_t imageSize = uint32_t(FWidth) * uint32_t(FHeight) * 4;
    std::vector<uint8_t> v;
    v.reserve(54 + imageSize);
    v.push_back('B');
    v.push_back('M');
    Put32(v, 54 + imageSize);
    Put32(v, 0);
    // The pixels start after the 14-byte file header and the 40-byte info header.
    Put32(v, 54);
    Put32(v, 40);
    Put32(v, uint32_t(FWidth));
    Put32(v, uint32_t(FHeight)); // positive: bottom-up rows
    Put16(v, 1);
    Put16(v, 32);
    Put32(v, 0); // BI_RGB
    Put32(v, imageSize);
    Put32(v, 3780); // 96 dpi in pixels per metre
    Put32(v, 3780);
    Put32(v, 0);
    Put32(v, 0);
    for (int y = FHeight - 1; y >= 0; --y)
        for (int x = 0; x < FWidth; ++x)
            Put32(v, Pixel(x, y)); // B, G, R, A in memory order
    return v;
}

void TBitmap::LoadFromBmp(std::span<const uint8_t> b)
{
    auto fail = [](const char* why) { throw EInvalidGraphic(std::string("Invalid bitmap: ") + why); };
    // The length test covers the fixed header fields read below; fail throws, so nothing after a
    // failed check runs.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M')
        fail("not a BMP file");
    uint32_t offset = Le32(b, 10);
    uint32_t headerSize = Le32(b, 14);
    // The sum is made in 64 bits, so a huge header size cannot wrap round and pass.
    if (headerSize < 40 || 14 + uint64_t(headerSize) > b.size())
        fail("unsupported header");
    int32_t w = int32_t(Le32(b, 18));
    int32_t h = int32_t(Le32(b, 22));
    uint16_t bpp = Le16(b, 28);
    uint32_t compression = Le32(b, 30);
    bool bottomUp = h > 0;
    // A negative height marks rows stored from the top down. INT32_MIN has no positive
    // counterpart, so it is refused before the negation.
    if (h < 0) {
        if (h == INT32_MIN)
            fail("bad height");
        h = -h;
    }
    if (w <= 0 || h <= 0 || w > MaxSide || h > MaxSide)
        fail("size out of range");
    if (bpp != 24 && bpp != 32)
        fail("only 24 and 32 bits per pixel are supported");
    if (compression != 0 && !(compression == 3 && bpp == 32))
        fail("compressed bitmaps are not supported");
    if (compression == 3) {
        // Bit fields: only the usual BGRA layout.
        if (14 + 40 + 12 > b.size())
            fail("truncated masks");
        if (Le32(b, 54) != 0x00FF0000 || Le32(b, 58) != 0x0000FF00 || Le32(b, 62) != 0x000000FF)
            fail("unsupported colour masks");
    }
    // File rows are padded to four bytes: 3 pixels of 24 bits take 9 bytes and a stride of 12.
    const uint64_t stride = (uint64_t(w) * bpp / 8 + 3) & ~uint64_t(3);
    // The offset is tested first, which keeps the subtraction from wrapping.
    if (offset > b.size() || stride * uint64_t(h) > b.size() - offset)
        fail("truncated pixel data");
    TBitmap result;
    result.SetSize(w, h);
    for (int32_t row = 0; row < h; ++row) {
        size_t at = offset + size_t(stride) * size_t(row);
        // In a bottom-up file of height 3, file row 0 becomes y = 2.
        int32_t y = bottomUp ? h - 1 - row : row;
        for (int32_t x = 0; x < w; ++x) {
            uint32_t px;
            if (bpp == 32) {
                px = Le32(b, at + size_t(x) * 4);
            } else {
                size_t p = at + size_t(x) * 3;
                // 24-bit pixels carry no alpha, so they are made opaque; 32-bit ones keep the
                // fourth byte as stored.
                px = 0xFF000000u | uint32_t(b[p + 2]) << 16 | uint32_t(b[p + 1]) << 8 | b[p];
            }
            result.SetPixel(x, y, px);
        }
    }
    *this = std::move(result);
}

std::vector<uint8_t> TPicture::Data() const
{
    // An empty bitmap is stored as no bytes at all, which SetData turns back into an empty bitmap.
    if (FBitmap.Empty())
        return {};
    std::vector<uint8_t> bmp = FBitmap.SaveToBmp();
    static const char name[] = "TBitmap";
    std::vector<uint8_t> v;
    // sizeof counts the terminating zero, so 1 is taken off: the prefix is 7, and the BMP begins
    // at byte 1 + 7 + 4 = 12.
    v.push_back(uint8_t(sizeof name - 1));
    v.insert(v.end(), name, name + sizeof name - 1);
    Put32(v, uint32_t(bmp.size()));
    v.insert(v.end(), bmp.begin(), bmp.end());
    return v;
}

void TPicture::SetData(const std::vector<uint8_t>& Bytes)
{
    if (Bytes.empty()) {
        FBitmap.SetSize(0, 0);
        return;
    }
    std::span<const uint8_t> b(Bytes);
    size_t n = b[0];
    if (1 + n + 4 > b.size())
        throw EInvalidGraphic("Invalid picture data: truncated header");
    std::string cls(b.begin() + 1, b.begin() + 1 + long(n));
    if (cls != "TBitmap")
        throw EInvalidGraphic("Unsupported graphic class " + cls);
    uint32_t size = Le32(b, 1 + n);
    // The header check above ensures this subtraction does not wrap. Bytes beyond the stated size
    // are ignored.
    if (size > b.size() - (1 + n + 4))
        throw EInvalidGraphic("Invalid picture data: truncated bitmap");
    FBitmap.LoadFromBmp(b.subspan(1 + n + 4, size));
}

} // namespace vcl
