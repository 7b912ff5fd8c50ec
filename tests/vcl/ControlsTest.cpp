// Controls: automatic label sizes from real font metrics, accelerators, word
// wrap, inherited fonts, form frame sizes, hit testing and painting.
#include "vcl/Vcl.h"

#include <gtest/gtest.h>

namespace {

using namespace vcl;

// The label has no owner and no parent, so the pointer alone keeps it alive and its font comes
// from nothing but these calls.
std::unique_ptr<TLabel> MakeLabel(const std::u16string& caption, int height, TFontStyles style = 0)
{
    auto l = std::make_unique<TLabel>();
    l->Font().SetName(u"Arial");
    l->Font().SetHeight(height);
    l->Font().SetStyle(style);
    l->SetCaption(caption);
    return l;
}

TEST(Fonts, ArialResolvesToAFontFile)
{
    TFont f;
    f.SetName(u"Arial");
    // Without a font file there is nothing to measure, so a machine with no fonts skips this test
    // instead of failing it.
    if (ResolvedFontFile(f).empty())
        GTEST_SKIP() << "fontconfig finds no font at all";
    EXPECT_GT(TextHeight(f), 0);
    TFont other;
    other.Assign(f);
    EXPECT_TRUE(other.SameAs(f));
    int changes = 0;
    other.OnChange = [&] { ++changes; };
    other.Assign(f);
    other.SetHeight(-16);
    other.SetHeight(-16); // unchanged: no notification
    // One notification is for Assign, which reports even though the fonts were already equal, and
    // one for the first SetHeight. The earlier Assign ran before the handler was set.
    EXPECT_EQ(changes, 2);
    // A negative height is the character height in pixels; at 96 pixels an inch, 16 * 72 / 96 = 12
    // points.
    EXPECT_EQ(other.Size(), 12);
}

TEST(Label, AutoSizeFollowsTextAndFont)
{
    auto small = MakeLabel(u"Hello world", -11);
    auto large = MakeLabel(u"Hello world", -16);
    auto bold = MakeLabel(u"Hello world", -16, FontStyle(fsBold));
    auto longer = MakeLabel(u"Hello world, and more", -11);
    EXPECT_GT(small->Width(), 0);
    EXPECT_GT(small->Height(), 0);
    EXPECT_EQ(small->Width(), TextWidth(small->Font(), u"Hello world"));
    EXPECT_EQ(small->Height(), TextHeight(small->Font()));
    EXPECT_GT(large->Width(), small->Width());
    EXPECT_GT(large->Height(), small->Height());
    EXPECT_GT(bold->Width(), large->Width());
    EXPECT_GT(longer->Width(), small->Width());

    // Changing the font resizes; without AutoSize nothing moves.
    int before = small->Width();
    small->Font().SetHeight(-20);
    EXPECT_GT(small->Width(), before);
    small->SetAutoSize(false);
    small->SetCaption(u"x");
    // The width is still that of the long caption at height -20, so it must exceed what the single
    // letter needs.
    EXPECT_GT(small->Width(), TextWidth(small->Font(), u"x"));

    // An empty caption still has the height of a line.
    auto empty = MakeLabel(u"", -11);
    EXPECT_EQ(empty->Height(), TextHeight(empty->Font()));

    // Right-justified labels keep their right edge.
    auto right = MakeLabel(u"ab", -11);
    right->SetAlignment(taRightJustify);
    right->SetLeft(100);
    // The edge is taken after SetLeft and before the new caption. As the label grows, Left has to
    // move back by the same amount.
    int edge = right->Left() + right->Width();
    right->SetCaption(u"a much longer caption");
    EXPECT_EQ(right->Left() + right->Width(), edge);
}

// Accel is the index of the marked letter in the shown text, not in the caption, and -1 when there
// is none. "Sa&ve" shows "Save" with index 2. A doubled ampersand shows one and marks nothing, a
// trailing one is dropped, and of two markers the first counts while both vanish. With
// ShowAccelChar off, the caption is shown as it stands.
TEST(Label, Accelerators)
{
    struct Case {
        std::u16string Caption;
        bool Show;
        std::u16string Shown;
        int Accel;
    } cases[] = {
        {u"&Ok", true, u"Ok", 0},       {u"Sa&ve", true, u"Save", 2}, {u"R&&D", true, u"R&D", -1},
        {u"end&", true, u"end", -1},    {u"&a&b", true, u"ab", 0},    {u"&Ok", false, u"&Ok", -1},
        {u"R&&D", false, u"R&&D", -1},
    };
    for (const auto& c : cases) {
        TLabel l;
        l.SetShowAccelChar(c.Show);
        l.SetCaption(c.Caption);
        // Starts at a value no case expects, so a DisplayText that left it unwritten would fail
        // even where -1 is right.
        int accel = -2;
        EXPECT_EQ(l.DisplayText(&accel), c.Shown);
        EXPECT_EQ(accel, c.Accel);
        // The automatic width comes from the shown text, so removed markers take no room.
        EXPECT_EQ(l.Width(), TextWidth(l.Font(), c.Shown.empty() ? u" " : c.Shown));
    }
}

TEST(Label, WordWrapKeepsWidthAndGrowsHeight)
{
    auto l = MakeLabel(u"one two three four five six seven eight", -11);
    // AutoSize is off while the width is chosen, so that 80 is the width in force when wrapping
    // starts. Switched on again with WordWrap set, it fits only the height.
    l->SetAutoSize(false);
    l->SetWidth(80);
    l->SetWordWrap(true);
    l->SetAutoSize(true);
    auto lines = l->DisplayLines();
    ASSERT_GT(lines.size(), 2u);
    for (const auto& line : lines)
        EXPECT_LE(TextWidth(l->Font(), line), 80) << std::string(line.begin(), line.end());
    EXPECT_EQ(l->Width(), 80);
    EXPECT_EQ(l->Height(), int(lines.size()) * TextHeight(l->Font()));
    // Hard line breaks count without word wrap too.
    auto two = MakeLabel(u"first\r\nsecond", -11);
    EXPECT_EQ(two->DisplayLines().size(), 2u);
    EXPECT_EQ(two->Height(), 2 * TextHeight(two->Font()));
}

// A control follows its parent's font until its own font is changed, which clears ParentFont. The
// change detaches the whole font, not just the property touched: b sets only a colour, yet keeps
// height -16 when the panel goes to -20, while a follows.
TEST(Controls, ParentFontAndColorFlowDown)
{
    TForm form;
    TPanel panel(&form);
    panel.SetParent(&form);
    TLabel a(&form), b(&form);
    a.SetParent(&panel);
    b.SetParent(&panel);
    panel.Font().SetName(u"Arial");
    panel.Font().SetHeight(-16);
    EXPECT_FALSE(panel.ParentFont());
    EXPECT_TRUE(a.ParentFont());
    EXPECT_EQ(a.Font().Height(), -16);
    b.Font().SetColor(clNavy); // its own font from now on
    EXPECT_FALSE(b.ParentFont());
    panel.Font().SetHeight(-20);
    EXPECT_EQ(a.Font().Height(), -20);
    EXPECT_EQ(b.Font().Height(), -16);
    EXPECT_EQ(a.Height(), TextHeight(a.Font())); // the label resized with the inherited font
    panel.SetColor(clWhite);
    EXPECT_EQ(a.Color(), clWhite);
    // A control that was its own parent would make any walk up or down the tree endless.
    EXPECT_THROW(panel.SetParent(&panel), EInvalidOperation);
}

TEST(Controls, ChildrenAndParentsDieInAnyOrder)
{
    auto form = std::make_unique<TForm>();
    auto& panel = rtl::TComponent::Make<TPanel>(*form);
    panel.SetParent(form.get());
    {
        // Dies at the end of the block while its owner and its parent both live on, so it has to
        // take itself off the panel's list.
        TLabel shortLived(form.get());
        shortLived.SetParent(&panel);
        EXPECT_EQ(panel.ControlCount(), 1);
    }
    EXPECT_EQ(panel.ControlCount(), 0);
    // Owned by the panel but placed on the form: the form's container part is
    // gone before the panel releases the label.
    auto& label = rtl::TComponent::Make<TLabel>(panel);
    label.SetParent(form.get());
    auto& button = rtl::TComponent::Make<TButton>(*form);
    button.SetParent(&panel);
    form->SetActiveControl(&button);
    // The form goes while a button is its active control and a label's owner and parent differ.
    // There is no value to compare afterwards: reaching the next line is the test.
    form.reset();
    SUCCEED();
}

// The frame is added to the client size on the way out and taken off on the way in. For bsDialog,
// client 336 x 344 gives an outer 342 x 372, and an outer height of 248 leaves 220 for the client.
TEST(Form, OuterSizeIsClientPlusFrame)
{
    struct Case {
        TBorderStyle Style;
        int ExtraWidth;
        int ExtraHeight;
    } cases[] = {{bsNone, 0, 0}, {bsDialog, 6, 28}, {bsSingle, 6, 28}, {bsSizeable, 8, 30}, {bsToolWindow, 6, 24}};
    for (const auto& c : cases) {
        TForm f;
        f.SetBorderStyle(c.Style);
        f.SetClientWidth(336);
        f.SetClientHeight(344);
        EXPECT_EQ(f.Width(), 336 + c.ExtraWidth) << int(c.Style);
        EXPECT_EQ(f.Height(), 344 + c.ExtraHeight) << int(c.Style);
        f.SetHeight(248);
        EXPECT_EQ(f.ClientHeight(), 248 - c.ExtraHeight);
    }
    TForm f;
    f.SetClientWidth(200);
    f.SetClientHeight(100);
    // Here the style changes after the size is set, the reverse of the loop above, so the outer
    // size must give way.
    f.SetBorderStyle(bsDialog); // keeps the client size
    EXPECT_EQ(f.ClientWidth(), 200);
    EXPECT_EQ(f.ClientHeight(), 100);
}

TEST(Form, HitTestingAndCursors)
{
    TForm form;
    form.SetCursor(crArrow);
    TPanel panel(&form);
    panel.SetParent(&form);
    panel.SetBounds(10, 10, 100, 100);
    TLabel link(&form);
    link.SetParent(&panel);
    link.SetAutoSize(false);
    link.SetBounds(5, 5, 50, 20);
    link.SetCursor(crHandPoint);
    // The link lies at 10 + 5 = 15 in form coordinates and covers 15 to 65 across and 15 to 35
    // down. The point 20, 20 is therefore inside both controls, and the innermost wins.
    EXPECT_EQ(form.ControlAtPos(TPoint{20, 20}), &link);
    EXPECT_EQ(form.ControlAtPos(TPoint{100, 100}), &panel);
    // Over bare form the result is null, not the form itself.
    EXPECT_EQ(form.ControlAtPos(TPoint{5, 5}), nullptr);
    EXPECT_EQ(form.CursorAt(TPoint{20, 20}), crHandPoint);
    // The panel's own crDefault is returned as it is; the form's arrow is not inherited.
    EXPECT_EQ(form.CursorAt(TPoint{100, 100}), crDefault);
    EXPECT_EQ(form.CursorAt(TPoint{5, 5}), crArrow);
    link.SetVisible(false);
    // A hidden control is passed over and the one behind it is hit, though its origin can still be
    // asked for.
    EXPECT_EQ(form.ControlAtPos(TPoint{20, 20}), &panel);
    EXPECT_EQ(link.ClientOriginInForm(), (TPoint{15, 15}));
}

TEST(Painting, PanelLabelAndUnderlineReachTheSurface)
{
    TForm form;
    form.SetBorderStyle(bsDialog);
    form.SetClientWidth(200);
    form.SetClientHeight(100);
    TPanel panel(&form);
    panel.SetParent(&form);
    // Leaves a margin of 8 pixels on each side, so that the form's own face can be sampled at 2,
    // 2.
    panel.SetBounds(8, 8, 184, 84);
    panel.SetBevelInner(bvRaised);
    panel.SetBevelOuter(bvLowered);
    panel.SetColor(clWhite);
    TLabel link(&form);
    link.SetParent(&panel);
    link.Font().SetName(u"Arial");
    link.Font().SetHeight(-16);
    link.Font().SetColor(clBlue);
    link.Font().SetStyle(FontStyle(fsUnderline));
    link.SetCaption(u"www.example.org");
    link.SetLeft(10);
    link.SetTop(10);

    TBitmap surface;
    surface.SetSize(200, 100);
    TBitmapCanvas canvas(surface);
    canvas.SetClip(TRect{0, 0, 200, 100});
    form.PaintTree(canvas, 0, 0);

    // The mask drops the top byte, so only the colour is compared.
    EXPECT_EQ(surface.Pixel(2, 2) & 0xFFFFFF, 0xF0F0F0u);  // form face
    EXPECT_EQ(surface.Pixel(8, 8) & 0xFFFFFF, 0xA0A0A0u);  // lowered outer bevel: shadow top-left
    // The inner bevel starts one pixel in from the outer one, hence 9, 9 after 8, 8.
    EXPECT_EQ(surface.Pixel(9, 9) & 0xFFFFFF, 0xFFFFFFu);  // raised inner bevel: highlight
    EXPECT_EQ(surface.Pixel(150, 80) & 0xFFFFFF, 0xFFFFFFu); // panel inside
    // Blue ink inside the label, and a full blue underline row somewhere below the text.
    int blue = 0, fullRows = 0;
    // The label's top left corner on the surface is 8 + 10 = 18 both ways, the panel's offset plus
    // its own.
    for (int y = 18; y < 18 + link.Height(); ++y) {
        int inRow = 0;
        for (int x = 18; x < 18 + link.Width(); ++x) {
            uint32_t p = surface.Pixel(x, y) & 0xFFFFFF;
            // Only pure blue counts, so the blended pixels at smoothed letter edges are left out.
            if (p == 0x0000FF)
                ++inRow;
        }
        blue += inRow;
        // A row may miss one pixel and still count as the underline; rows through the letters have
        // gaps and fall well short.
        if (inRow >= link.Width() - 1)
            ++fullRows;
    }
    EXPECT_GT(blue, 50);
    EXPECT_GE(fullRows, 1);
}

} // namespace
