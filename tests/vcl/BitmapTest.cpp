// 32-bit pictures: BMP files written and read back, malformed files refused,
// and a picture carried through a form description.
#include "Probe.h"

#include "rtl/FormReader.h"
#include "rtl/FormWriter.h"

#include <gtest/gtest.h>

namespace {

using namespace vcl;

// Each pixel depends only on x, y and w, so two calls with the same size give equal pictures; the
// tests below compare against a second call instead of a stored copy. At w = 4, pixel (1, 1) is
// 0x3F070540: 255 / 4 = 63 in the top byte, then 7, 5 and the fixed 0x40. The top byte varies too,
// so a round trip that lost it would fail.
TBitmap Gradient(int w, int h)
{
    TBitmap b;
    b.SetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y, uint32_t(x * 255 / w) << 24 | uint32_t(x * 7) << 16 | uint32_t(y * 5) << 8 | 0x40);
    return b;
}

// Stores x low byte first, as BMP headers need, whatever the byte order of the host. It never
// grows v: at + 3 must already be inside it. uint32_t(-2) becomes FE FF FF FF.
void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v[at + size_t(i)] = uint8_t(x >> (8 * i));
}

TEST(Bitmap, BmpRoundTrip)
{
    TBitmap a = Gradient(96, 40);
    std::vector<uint8_t> file = a.SaveToBmp();
    // 14 bytes of file header and 40 of info header, then 4 bytes a pixel: 54 + 15360 = 15414.
    // Rows of 32-bit pixels need no padding.
    ASSERT_EQ(file.size(), 54u + 96u * 40u * 4u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[28], 32); // bits per pixel
    EXPECT_EQ(file[30], 0);  // uncompressed
    TBitmap b;
    b.LoadFromBmp(file);
    EXPECT_EQ(a, b);
}

TEST(Bitmap, TwentyFourBitTopDownWithPadding)
{
    // 3x2 pixels, 24 bits: rows of 9 bytes padded to 12, stored top-down.
    std::vector<uint8_t> f(54 + 24, 0);
    f[0] = 'B';
    f[1] = 'M';
    Put32(f, 10, 54);
    Put32(f, 14, 40);
    Put32(f, 18, 3);
    // A negative height marks rows stored from the top; a positive one would put the first row at
    // the bottom.
    Put32(f, 22, uint32_t(-2));
    f[26] = 1;
    f[28] = 24;
    f[54 + 0] = 0x10; // top-left: blue 0x10, green 0x20, red 0x30
    f[54 + 1] = 0x20;
    f[54 + 2] = 0x30;
    // The second row starts 12 bytes on, padding included, and its third pixel 2 * 3 bytes after
    // that.
    f[54 + 12 + 6] = 0xFF; // bottom-right: pure blue
    TBitmap b;
    b.LoadFromBmp(f);
    EXPECT_EQ(b.Width(), 3);
    EXPECT_EQ(b.Height(), 2);
    // A 24-bit file has no alpha, so the loader must fill in 0xFF.
    EXPECT_EQ(b.Pixel(0, 0), 0xFF302010u);
    EXPECT_EQ(b.Pixel(2, 1), 0xFF0000FFu);
}

TEST(Bitmap, MalformedFilesAreRefused)
{
    const std::vector<uint8_t> good = Gradient(4, 4).SaveToBmp();
    struct Case {
        const char* Name;
        // Edits a fresh copy of the good 118-byte file in place, so each case has one fault and
        // cannot affect the next.
        std::function<void(std::vector<uint8_t>&)> Damage;
    } cases[] = {
        {"empty", [](auto& f) { f.clear(); }},
        {"magic", [](auto& f) { f[0] = 'X'; }},
        {"truncated pixels", [](auto& f) { f.resize(f.size() - 1); }},
        {"8 bits", [](auto& f) { f[28] = 8; }},
        {"run-length", [](auto& f) { f[30] = 1; }},
        {"zero width", [](auto& f) { Put32(f, 18, 0); }},
        {"negative width", [](auto& f) { Put32(f, 18, uint32_t(-4)); }},
        {"huge height", [](auto& f) { Put32(f, 22, 0x7FFFFFFF); }},
        {"most negative height", [](auto& f) { Put32(f, 22, 0x80000000u); }},
        {"offset past the end", [](auto& f) { Put32(f, 10, 0xFFFFFFF0u); }},
        {"header past the end", [](auto& f) { Put32(f, 14, 0x7FFFFFFF); }},
        {"odd masks", [](auto& f) { f[30] = 3; }},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> f = good;
        c.Damage(f);
        TBitmap b = Gradient(2, 2);
        EXPECT_THROW(b.LoadFromBmp(f), EInvalidGraphic) << c.Name;
        // Loading must leave the target as it was when it throws, not cleared or half filled.
        EXPECT_EQ(b, Gradient(2, 2)) << c.Name << ": a refused file changed the bitmap";
    }
    TBitmap b;
    EXPECT_THROW(b.SetSize(-1, 5), EInvalidGraphic);
    // The limit holds for each side by itself: one pixel too wide is refused even at height 1.
    EXPECT_THROW(b.SetSize(TBitmap::MaxSide + 1, 1), EInvalidGraphic);
}

TEST(Bitmap, PictureTravelsInAFormDescription)
{
    vcltest::TProbeForm::Register();
    vcltest::TProbeForm source;
    source.SetName("F");
    auto& image = rtl::TComponent::Make<TImage>(source);
    image.SetName("Image1");
    image.SetParent(&source);
    image.SetBounds(223, 1, 96, 96);
    image.SetStretch(true);
    image.SetTransparent(true);
    image.Picture().Bitmap() = Gradient(96, 96);
    std::string text = rtl::WriteComponentText(source);
    EXPECT_NE(text.find("    Picture.Data = {\n      07544269746D6170"), std::string::npos) << text.substr(0, 600);

    vcltest::TProbeForm back;
    rtl::ReadComponentText(text, back);
    // The cast gives null both when the name is not found and when the component has another
    // class, so one check covers both.
    auto* img = dynamic_cast<TImage*>(back.FindComponent("Image1"));
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->Picture().Bitmap(), image.Picture().Bitmap());
    EXPECT_TRUE(img->Stretch());
    EXPECT_TRUE(img->Transparent());
    // The rectangle is relative to the control, so the position 223, 1 does not appear in it.
    EXPECT_EQ(img->DestRect(), (TRect{0, 0, 96, 96}));
}

} // namespace
