// A glyph's place on its line in the record fields the engine leaves alone.
#include "GlyphPlaces.h"

#include <algorithm>
#include <cmath>

namespace jex::reader {

namespace {

constexpr double EdgeUnit = 256.0;   // per x-height
constexpr double XHeightUnit = 16.0; // per pixel

uint16_t Edge(double Value)
{
    const double Scaled = std::clamp(std::round(Value * EdgeUnit), -32768.0, 32767.0);
    return uint16_t(int16_t(Scaled));
}

double Edge(uint16_t Field)
{
    return double(int16_t(Field)) / EdgeUnit;
}

} // namespace

std::optional<GlyphPlace> PlaceOf(uint16_t YPos, uint16_t Reservedw1, uint32_t Reserved)
{
    const uint32_t XHeight = Reserved & 0xFFFFu;
    // Other bits set: a use of the field this reader does not know.
    if (XHeight == 0 || (Reserved >> 16) != 0)
        return std::nullopt;
    GlyphPlace P;
    P.Top = Edge(YPos);
    P.Bottom = Edge(Reservedw1);
    P.XHeight = double(XHeight) / XHeightUnit;
    if (!(P.Top > P.Bottom))
        return std::nullopt;
    return P;
}

void SetPlace(TjexGlyph& Glyph, const GlyphPlace& Place)
{
    const double XHeight = std::round(Place.XHeight * XHeightUnit);
    if (!(XHeight >= 1.0))
        return;
    Glyph.yPos = Edge(Place.Top);
    Glyph.Reservedw1 = Edge(Place.Bottom);
    Glyph.Reservedw2 = 0;
    Glyph.Reserved = uint32_t(std::min(XHeight, 65535.0));
}

GlyphPlace PlaceOnLine(int32_t Top, int32_t Bottom, double Baseline, double XHeight)
{
    GlyphPlace P;
    P.XHeight = XHeight;
    P.Top = (Baseline - double(Top) + 1.0) / XHeight;
    P.Bottom = (Baseline - double(Bottom)) / XHeight;
    return P;
}

} // namespace jex::reader
