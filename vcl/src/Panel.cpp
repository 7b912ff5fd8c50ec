// TPanel: bevels, border and centred caption.
#include "vcl/Panel.h"

#include <algorithm>

namespace vcl {

// Fills the panel and draws its border, outer bevel, inner bevel and caption from the outside in.
// The setters store a value, two of them after clamping it, and ask for a repaint; Paint passes
// one rectangle through the steps, so their order fixes the layout.
TPanel::TPanel(rtl::TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 185, 41);
    SetColor(clBtnFace);
}

void TPanel::SetBevelInner(TBevelCut Value) { FBevelInner = Value; Invalidate(); }
void TPanel::SetBevelOuter(TBevelCut Value) { FBevelOuter = Value; Invalidate(); }
// At least 1; a bevel is switched off with bvNone, not with a width of zero.
void TPanel::SetBevelWidth(int Value) { FBevelWidth = std::max(Value, 1); Invalidate(); }
void TPanel::SetBorderWidth(int Value) { FBorderWidth = std::max(Value, 0); Invalidate(); }
void TPanel::SetBorderStyle(TBorderStyle Value) { FBorderStyle = Value; Invalidate(); }
void TPanel::SetAlignment(TAlignment Value) { FAlignment = Value; Invalidate(); }

void TPanel::Paint(TCanvas& Canvas)
{
    TRect r = ClientRect();
    Canvas.FillRect(r, Color());
    if (FBorderStyle != bsNone)
        Canvas.Frame3D(r, clWindowFrame, clWindowFrame, 1);
    auto bevel = [&](TBevelCut cut) {
        if (cut == bvNone)
            return;
        if (cut == bvSpace) {
            // bvSpace draws nothing but still takes up the bevel's width.
            r = TRect{r.Left + FBevelWidth, r.Top + FBevelWidth, r.Right - FBevelWidth, r.Bottom - FBevelWidth};
            return;
        }
        TColor light = clBtnHighlight, dark = clBtnShadow;
        if (cut == bvLowered)
            std::swap(light, dark);
        Canvas.Frame3D(r, light, dark, FBevelWidth);
    };
    bevel(FBevelOuter);
    // The border width is the gap between the two bevels.
    r = TRect{r.Left + FBorderWidth, r.Top + FBorderWidth, r.Right - FBorderWidth, r.Bottom - FBorderWidth};
    bevel(FBevelInner);
    if (!Caption().empty()) {
        TSize ext = TextExtent(Font(), Caption());
        // Left and right captions keep 2 pixels from what remains of r; a centred one uses the
        // full panel width.
        int x = FAlignment == taLeftJustify ? r.Left + 2
              : FAlignment == taRightJustify ? r.Right - 2 - ext.cx
                                             : (Width() - ext.cx) / 2;
        Canvas.TextOut(x, (Height() - ext.cy) / 2, Caption(), Font());
    }
}

} // namespace vcl
