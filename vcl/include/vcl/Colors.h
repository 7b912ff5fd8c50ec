// Colour constants of the controls, the system colours and their resolution
// to plain red-green-blue values.
#pragma once

#include "rtl/Published.h"
#include "rtl/Types.h"

namespace vcl {

using rtl::TColor;

// Plain colours: red in the low byte, then green, then blue.
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;

// System colours: the high byte 0xFF marks an index into the system palette;
// as signed 32-bit numbers they are the familiar negative values
// (clWindow = -16777211).
constexpr TColor clSystemColor = 0xFF000000;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clBtnHighlight = clSystemColor | 20;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clWindowFrame = clSystemColor | 6;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clActiveCaption = clSystemColor | 2;
constexpr TColor clCaptionText = clSystemColor | 9;
constexpr TColor clGrayText = clSystemColor | 17;
constexpr TColor clInfoBk = clSystemColor | 24;
constexpr TColor cl3DDkShadow = clSystemColor | 21;
constexpr TColor cl3DLight = clSystemColor | 22;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// The plain colour a colour stands for (system colours resolved with our
// fixed light theme).
TColor ColorToRGB(TColor Color);

// Identifiers of the colours, for form descriptions.
const rtl::TIdentMap& ColorIdents();

} // namespace vcl
