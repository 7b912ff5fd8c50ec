// TCustomLabel: accelerator processing, line breaking, automatic size from
// the font metrics, and painting of the caption.
#include "vcl/Label.h"

#include "FontEngine.h"

#include <algorithm>

namespace vcl {

// Turns a caption into display lines, sizes the label to them and paints them. DisplayText removes
// the accelerator marks, DisplayLines splits the result, and both AdjustBounds and Paint use those
// lines, so the measured size matches what is drawn. Setters that change the text's extent call
// AdjustBounds, while those for looks just repaint. Sizing waits while the label is being loaded,
// and Loaded makes up for it.
TCustomLabel::TCustomLabel(rtl::TComponent* AOwner) : TGraphicControl(AOwner)
{
    SetBounds(0, 0, 65, 17);
    SetParentColor(true);
}

void TCustomLabel::SetAutoSize(bool Value)
{
    if (Value == FAutoSize)
        return;
    FAutoSize = Value;
    AdjustBounds();
}

void TCustomLabel::SetAlignment(TAlignment Value)
{
    FAlignment = Value;
    Invalidate();
}

void TCustomLabel::SetWordWrap(bool Value)
{
    if (Value == FWordWrap)
        return;
    FWordWrap = Value;
    AdjustBounds();
    Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool Value)
{
    if (Value == FShowAccelChar)
        return;
    FShowAccelChar = Value;
    AdjustBounds();
    Invalidate();
}

void TCustomLabel::SetTransparent(bool Value)
{
    FTransparent = Value;
    // Records that a value was set at all, which is what decides whether the property is stored.
    FTransparentSet = true;
    Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout Value)
{
    FLayout = Value;
    Invalidate();
}

std::u16string TCustomLabel::DisplayText(int* AccelIndex) const
{
    // -1 means no accelerator. Otherwise the index counts in the returned text, not in the
    // caption: "Save &As" gives "Save As" and 5.
    if (AccelIndex)
        *AccelIndex = -1;
    const std::u16string& text = Caption();
    if (!FShowAccelChar)
        return text;
    std::u16string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') {
            out += text[i];
            continue;
        }
        if (i + 1 >= text.size())
            break; // a lone trailing '&' marks nothing
        ++i;
        // The first marked letter wins, and "&&" yields a plain '&' without marking it.
        if (text[i] != u'&' && AccelIndex && *AccelIndex < 0)
            *AccelIndex = int(out.size());
        out += text[i];
    }
    return out;
}

std::vector<std::u16string> TCustomLabel::DisplayLines() const
{
    std::u16string text = DisplayText();
    std::vector<std::u16string> hard;
    size_t start = 0;
    // Runs one step past the end to emit the last line, so an empty text still gives one empty
    // line and "a\n" gives two.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == u'\n') {
            std::u16string line = text.substr(start, i - start);
            // Drops the '\r' of a "\r\n" pair.
            if (!line.empty() && line.back() == u'\r')
                line.pop_back();
            hard.push_back(std::move(line));
            start = i + 1;
        }
    }
    if (!FWordWrap)
        return hard;
    // Greedy breaking at spaces; a word wider than the label keeps its own line.
    std::vector<std::u16string> lines;
    for (const auto& line : hard) {
        std::u16string current;
        size_t pos = 0;
        bool any = false;
        // The end position is included so that an empty line passes through once and keeps its
        // place as a blank line.
        while (pos <= line.size()) {
            size_t sp = line.find(u' ', pos);
            if (sp == std::u16string::npos)
                sp = line.size();
            std::u16string word = line.substr(pos, sp - pos);
            std::u16string candidate = current.empty() ? word : current + u' ' + word;
            // The empty check lets the first word in whatever its width; without it a word that is
            // too wide would push an empty line ahead of itself.
            if (!current.empty() && TextWidth(Font(), candidate) > Width()) {
                lines.push_back(current);
                current = word;
            } else {
                current = candidate;
            }
            any = true;
            pos = sp + 1;
        }
        if (any)
            lines.push_back(current);
    }
    return lines;
}

void TCustomLabel::AdjustBounds()
{
    // While loading, the properties arrive one after another, and sizing from half of them would
    // move the stored bounds.
    if (!FAutoSize || IsLoading())
        return;
    std::vector<std::u16string> lines = DisplayLines();
    int lineHeight = TextHeight(Font());
    // At least one line high, even if there were no lines.
    int height = int(std::max<size_t>(lines.size(), 1)) * lineHeight;
    int width = Width();
    if (!FWordWrap) {
        width = 0;
        // A lone empty line is measured as a space, so an empty label keeps a little width.
        for (const auto& l : lines)
            width = std::max(width, TextWidth(Font(), l.empty() && lines.size() == 1 ? u" " : l));
    }
    int left = Left();
    // A right-justified label keeps its right edge.
    if (FAlignment == taRightJustify && !FWordWrap)
        left += Width() - width;
    SetBounds(left, Top(), width, height);
}

void TCustomLabel::TextChanged()
{
    AdjustBounds();
    Invalidate();
}

void TCustomLabel::FontChanged()
{
    AdjustBounds();
    Invalidate();
}

void TCustomLabel::Loaded()
{
    TGraphicControl::Loaded();
    AdjustBounds();
}

void TCustomLabel::Paint(TCanvas& Canvas)
{
    if (!FTransparent)
        Canvas.FillRect(ClientRect(), Color());
    int accel = -1;
    DisplayText(&accel);
    std::vector<std::u16string> lines = DisplayLines();
    int lineHeight = TextHeight(Font());
    int total = int(lines.size()) * lineHeight;
    // Text taller than the label gets a negative y when centred or at the bottom, and starts above
    // the top edge.
    int y = FLayout == tlTop ? 0 : FLayout == tlCenter ? (Height() - total) / 2 : Height() - total;
    TFont font;
    // A copy, so greying a disabled label leaves its own font alone.
    font.Assign(Font());
    if (!Enabled())
        font.SetColor(clGrayText);
    auto metrics = detail::LineMetrics(font);
    int seen = 0; // characters of the display text before this line
    for (const auto& line : lines) {
        int w = TextWidth(font, line);
        int x = FAlignment == taLeftJustify ? 0 : FAlignment == taRightJustify ? Width() - w : (Width() - w) / 2;
        Canvas.TextOut(x, y, line, font);
        // accel counts through the whole display text and seen is where this line starts in it, so
        // their difference is the column to underline.
        if (accel >= seen && accel < seen + int(line.size())) {
            int ax = x + TextWidth(font, std::u16string_view(line).substr(0, size_t(accel - seen)));
            int aw = TextWidth(font, std::u16string_view(line).substr(size_t(accel - seen), 1));
            int uy = y + metrics.Ascent + metrics.UnderlinePos;
            Canvas.FillRect(TRect{ax, uy, ax + aw, uy + metrics.UnderlineThickness}, font.Color());
        }
        // The extra one is the character taken out at the break: "ab cd" broken at the space has
        // its second line start at 2 + 1 = 3.
        seen += int(line.size()) + 1;
        y += lineHeight;
    }
}

} // namespace vcl
