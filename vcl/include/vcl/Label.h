// Labels: TCustomLabel paints its caption (accelerator processing, alignment,
// word wrap, layout) and sizes itself to it; TLabel publishes its properties.
#pragma once

#include "vcl/Control.h"

#include <string>
#include <vector>

namespace vcl {

class TCustomLabel : public TGraphicControl {
public:
    explicit TCustomLabel(rtl::TComponent* AOwner = nullptr);

    // With AutoSize the bounds follow the text: the width of the widest line
    // and the height of all lines (with WordWrap the width is kept and only the
    // height follows). Not while loading: Loaded() adjusts once.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    // When on, "&x" shows x underlined as the accelerator and "&&" shows "&";
    // when off, every "&" is shown as it is.
    bool ShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool Value);
    bool Transparent() const { return FTransparent; }
    // Setting it, to either value, makes it stored.
    void SetTransparent(bool Value);
    bool TransparentSet() const { return FTransparentSet; }
    TTextLayout Layout() const { return FLayout; }
    void SetLayout(TTextLayout Value);

    // The caption as shown (accelerator marks removed) and the index of the
    // accelerator character in it, or -1.
    std::u16string DisplayText(int* AccelIndex = nullptr) const;
    // The shown lines at the current width (word wrap applied).
    std::vector<std::u16string> DisplayLines() const;

    void Paint(TCanvas& Canvas) override;
    void Loaded() override;

protected:
    // Sets the bounds from the text when AutoSize is on.
    void AdjustBounds();
    void TextChanged() override;
    void FontChanged() override;

private:
    bool FAutoSize = true;
    TAlignment FAlignment = taLeftJustify;
    bool FWordWrap = false;
    bool FShowAccelChar = true;
    bool FTransparent = false;
    bool FTransparentSet = false;
    TTextLayout FLayout = tlTop;
};

class TLabel : public TCustomLabel {
public:
    using TCustomLabel::TCustomLabel;
};

} // namespace vcl
