// TButton: modal result on click, and its face with default and focus marks.
#include "vcl/Button.h"

#include "vcl/Form.h"

#include "FontEngine.h"

namespace vcl {

// Runs a push button's click and draws its face. A click gives the modal result to the parent form
// first and then does the ordinary click handling, so an event handler already finds the result
// set and can still change it. Painting asks the form for its active control; a button without a
// form is drawn unfocused. Later drawing steps cover earlier ones, so their order matters.
TButton::TButton(rtl::TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 75, 25);
    SetTabStop(true);
    SetColor(clBtnFace);
}

void TButton::SetDefault(bool Value)
{
    FDefault = Value;
    Invalidate();
}

void TButton::Click()
{
    if (FModalResult != mrNone)
        if (TForm* form = GetParentForm())
            form->SetModalResult(FModalResult);
    TWinControl::Click();
}

void TButton::Paint(TCanvas& Canvas)
{
    TRect r = ClientRect();
    TForm* form = GetParentForm();
    bool focused = form && form->ActiveControl() == this;
    Canvas.FillRect(r, clBtnFace);
    if (FDefault || focused)
        Canvas.Frame3D(r, clWindowFrame, clWindowFrame, 1);
    Canvas.Frame3D(r, clBtnHighlight, cl3DDkShadow, 1);
    Canvas.Frame3D(r, clBtnFace, clBtnShadow, 1);

    // The caption with its accelerator, centred.
    std::u16string shown;
    // Position of the underlined character in the shown text, not in the caption; -1 means there
    // is none.
    int accel = -1;
    const std::u16string& text = Caption();
    for (size_t i = 0; i < text.size(); ++i) {
        // A single ampersand marks the next character, and the first mark wins; a doubled one
        // stands for itself. "&Save && Exit" is shown as "Save & Exit" with accel 0, and a lone
        // ampersand at the end is dropped.
        if (text[i] == u'&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != u'&' && accel < 0)
                accel = int(shown.size());
        } else if (text[i] == u'&') {
            continue;
        }
        shown += text[i];
    }
    // Greying is done on a copy, so the button's own font stays unchanged and its OnChange does
    // not fire during painting.
    TFont font;
    font.Assign(Font());
    if (!Enabled())
        font.SetColor(clGrayText);
    TSize ext = TextExtent(font, shown);
    int x = (Width() - ext.cx) / 2, y = (Height() - ext.cy) / 2;
    Canvas.TextOut(x, y, shown, font);
    auto m = detail::LineMetrics(font);
    if (accel >= 0) {
        int ax = x + TextWidth(font, std::u16string_view(shown).substr(0, size_t(accel)));
        int aw = TextWidth(font, std::u16string_view(shown).substr(size_t(accel), 1));
        int uy = y + m.Ascent + m.UnderlinePos;
        Canvas.FillRect(TRect{ax, uy, ax + aw, uy + m.UnderlineThickness}, font.Color());
    }
    if (focused) {
        // Dotted focus rectangle inside the bevel.
        TRect f{4, 4, Width() - 4, Height() - 4};
        // A step of two leaves a gap after each dot. Right and Bottom are exclusive, hence the - 1
        // for the far edges.
        for (int xx = f.Left; xx < f.Right; xx += 2) {
            Canvas.FillRect(TRect{xx, f.Top, xx + 1, f.Top + 1}, clBlack);
            Canvas.FillRect(TRect{xx, f.Bottom - 1, xx + 1, f.Bottom}, clBlack);
        }
        for (int yy = f.Top; yy < f.Bottom; yy += 2) {
            Canvas.FillRect(TRect{f.Left, yy, f.Left + 1, yy + 1}, clBlack);
            Canvas.FillRect(TRect{f.Right - 1, yy, f.Right, yy + 1}, clBlack);
        }
    }
}

} // namespace vcl
