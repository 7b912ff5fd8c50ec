// System colour resolution (a fixed light theme) and colour identifiers.
#include "vcl/Colors.h"

namespace vcl {

TColor ColorToRGB(TColor Color)
{
    if ((Color & 0xFF000000) != clSystemColor)
        return Color & 0xFFFFFF;
    switch (Color & 0xFF) {
    case 2: return rtl::RGB(0x99, 0xB4, 0xD1);  // active caption
    case 5: return clWhite;                     // window
    case 6: return clBlack;                     // window frame
    case 8: return clBlack;                     // window text
    case 9: return clBlack;                     // caption text
    case 13: return rtl::RGB(0x33, 0x99, 0xFF); // highlight
    case 14: return clWhite;                    // highlight text
    case 15: return rtl::RGB(0xF0, 0xF0, 0xF0); // button face
    case 16: return rtl::RGB(0xA0, 0xA0, 0xA0); // button shadow
    case 17: return rtl::RGB(0x6D, 0x6D, 0x6D); // grey text
    case 18: return clBlack;                    // button text
    case 20: return clWhite;                    // button highlight
    case 21: return rtl::RGB(0x69, 0x69, 0x69); // dark shadow
    case 22: return rtl::RGB(0xE3, 0xE3, 0xE3); // light
    case 24: return rtl::RGB(0xFF, 0xFF, 0xE1); // tooltip background
    default: return rtl::RGB(0xF0, 0xF0, 0xF0);
    }
}

const rtl::TIdentMap& ColorIdents()
{
    // Values as the signed 32-bit numbers forms use, so that reading either
    // the identifier or the number gives the same colour.
    auto s = [](TColor c) { return int64_t(int32_t(c)); };
    static const rtl::TIdentMap map = {
        {s(clBlack), "clBlack"}, {s(clMaroon), "clMaroon"}, {s(clGreen), "clGreen"}, {s(clOlive), "clOlive"},
        {s(clNavy), "clNavy"}, {s(clPurple), "clPurple"}, {s(clTeal), "clTeal"}, {s(clGray), "clGray"},
        {s(clSilver), "clSilver"}, {s(clRed), "clRed"}, {s(clLime), "clLime"}, {s(clYellow), "clYellow"},
        {s(clBlue), "clBlue"}, {s(clFuchsia), "clFuchsia"}, {s(clAqua), "clAqua"}, {s(clWhite), "clWhite"},
        {s(clActiveCaption), "clActiveCaption"}, {s(clWindow), "clWindow"}, {s(clWindowFrame), "clWindowFrame"},
        {s(clWindowText), "clWindowText"}, {s(clCaptionText), "clCaptionText"}, {s(clHighlight), "clHighlight"},
        {s(clHighlightText), "clHighlightText"}, {s(clBtnFace), "clBtnFace"}, {s(clBtnShadow), "clBtnShadow"},
        {s(clGrayText), "clGrayText"}, {s(clBtnText), "clBtnText"}, {s(clBtnHighlight), "clBtnHighlight"},
        {s(cl3DDkShadow), "cl3DDkShadow"}, {s(cl3DLight), "cl3DLight"}, {s(clInfoBk), "clInfoBk"},
        {s(clNone), "clNone"}, {s(clDefault), "clDefault"},
    };
    return map;
}

} // namespace vcl
