// TFont attributes, change notification and character-set identifiers.
#include "vcl/Font.h"

namespace vcl {

// Holds the attributes of a font and calls OnChange when one of them changes. The setters return
// early on an equal value, so a listener is not woken for nothing. Height is what is stored; the
// size in points is worked out from it and written back through SetHeight.
const rtl::TIdentMap& CharsetIdents()
{
    static const rtl::TIdentMap map = {
        {0, "ANSI_CHARSET"}, {1, "DEFAULT_CHARSET"}, {2, "SYMBOL_CHARSET"}, {77, "MAC_CHARSET"},
        {128, "SHIFTJIS_CHARSET"}, {129, "HANGEUL_CHARSET"}, {134, "GB2312_CHARSET"}, {136, "CHINESEBIG5_CHARSET"},
        {161, "GREEK_CHARSET"}, {162, "TURKISH_CHARSET"}, {177, "HEBREW_CHARSET"}, {178, "ARABIC_CHARSET"},
        {186, "BALTIC_CHARSET"}, {204, "RUSSIAN_CHARSET"}, {222, "THAI_CHARSET"}, {238, "EASTEUROPE_CHARSET"},
        {255, "OEM_CHARSET"},
    };
    return map;
}

TFont::TFont() : FName(u"Tahoma"), FHeight(-11), FCharset(DEFAULT_CHARSET), FColor(clWindowText) {}

void TFont::Changed()
{
    if (OnChange)
        OnChange();
}

void TFont::SetName(const std::u16string& Value)
{
    // An empty name is ignored, so the previous one stays.
    if (Value.empty() || Value == FName)
        return;
    FName = Value;
    Changed();
}

void TFont::SetHeight(int Value)
{
    if (Value == FHeight)
        return;
    FHeight = Value;
    Changed();
}

int TFont::Size() const
{
    // Rounded to the nearest point, as the familiar MulDiv does.
    long long n = -(long long)FHeight * 72;
    // Half the divisor is added away from zero because the division truncates. At 96 pixels per
    // inch, height -11 gives (792 + 48) / 96 = 8 points; a positive height gives a negative size.
    long long q = (n >= 0 ? n + ScreenPixelsPerInch / 2 : n - ScreenPixelsPerInch / 2) / ScreenPixelsPerInch;
    return int(q);
}

void TFont::SetSize(int Points)
{
    long long n = (long long)Points * ScreenPixelsPerInch;
    // The reverse, with 36 as half of 72: 8 points at 96 pixels per inch give 804 / 72 = 11,
    // stored as -11.
    SetHeight(-int((n >= 0 ? n + 36 : n - 36) / 72));
}

void TFont::SetCharset(TFontCharset Value)
{
    if (Value == FCharset)
        return;
    FCharset = Value;
    Changed();
}

void TFont::SetColor(TColor Value)
{
    if (Value == FColor)
        return;
    FColor = Value;
    Changed();
}

void TFont::SetStyle(TFontStyles Value)
{
    if (Value == FStyle)
        return;
    FStyle = Value;
    Changed();
}

// Copies the attributes but not OnChange, so the target keeps its own listener. That listener is
// called once, after the last field is set, even if nothing differed.
void TFont::Assign(const TFont& Source)
{
    if (&Source == this)
        return;
    FName = Source.FName;
    FHeight = Source.FHeight;
    FCharset = Source.FCharset;
    FColor = Source.FColor;
    FStyle = Source.FStyle;
    Changed();
}

bool TFont::SameAs(const TFont& o) const
{
    return FName == o.FName && FHeight == o.FHeight && FCharset == o.FCharset && FColor == o.FColor &&
           FStyle == o.FStyle;
}

} // namespace vcl
