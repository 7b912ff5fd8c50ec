// 32-bit pictures: a bitmap of premultiplied-free ARGB pixels with BMP file
// reading and writing, and the picture object that a form stores.
#pragma once

#include "rtl/Exceptions.h"
#include "rtl/Component.h"

#include <cstdint>
#include <span>
#include <vector>

namespace vcl {

// A picture that cannot be read or made.
class EInvalidGraphic : public rtl::Exception {
public:
    using rtl::Exception::Exception;
};

// Pixels are 0xAARRGGBB; alpha 255 is opaque. A plain value: copyable.
class TBitmap {
public:
    // Largest side we accept, from code or from a file.
    static constexpr int MaxSide = 8192;

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    bool Empty() const { return FWidth == 0 || FHeight == 0; }
    // New pixels are transparent black. Raises EInvalidGraphic for a side
    // outside 0 .. MaxSide.
    void SetSize(int AWidth, int AHeight);
    // Out-of-range reads give 0, out-of-range writes are ignored.
    uint32_t Pixel(int X, int Y) const;
    void SetPixel(int X, int Y, uint32_t ARGB);
    const std::vector<uint32_t>& Pixels() const { return FPixels; }

    // A BMP file image: 32 bits per pixel, uncompressed, bottom-up.
    std::vector<uint8_t> SaveToBmp() const;
    // Reads an uncompressed 24- or 32-bit BMP (BI_RGB or BI_BITFIELDS with the
    // usual masks); raises EInvalidGraphic for anything else or truncated data.
    void LoadFromBmp(std::span<const uint8_t> Bytes);

    friend bool operator==(const TBitmap& a, const TBitmap& b)
    {
        return a.FWidth == b.FWidth && a.FHeight == b.FHeight && a.FPixels == b.FPixels;
    }

private:
    int FWidth = 0;
    int FHeight = 0;
    std::vector<uint32_t> FPixels;
};

// What a TImage shows. In a form description its Data property holds the
// graphic's class name as a short string, then a 32-bit size and the BMP file.
class TPicture : public rtl::TObject {
public:
    TBitmap& Bitmap() { return FBitmap; }
    const TBitmap& Bitmap() const { return FBitmap; }
    int Width() const { return FBitmap.Width(); }
    int Height() const { return FBitmap.Height(); }

    std::vector<uint8_t> Data() const; // empty for an empty picture
    void SetData(const std::vector<uint8_t>& Bytes);

private:
    TBitmap FBitmap;
};

} // namespace vcl
