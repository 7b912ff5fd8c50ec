// The form's open popup menu: opening it on a right click, its layout and
// painting over the controls, and the input it takes while it is open.
// Menus.cpp holds the menu and its entries.
#include "vcl/Form.h"

#include "vcl/Canvas.h"
#include "vcl/Menus.h"

#include <algorithm>

namespace vcl {

namespace {

// Room for a check mark on the left and a submenu arrow on the right, as a
// desktop menu leaves it.
constexpr int kTextInset = 20;
// Added to the font height for a text row; half of it, 3 pixels, goes above the caption when
// painting.
constexpr int kRowPadding = 6;
// The height of a separator row, whatever the font.
constexpr int kLineRow = 7;
constexpr int kMinWidth = 80;

// The caption as shown: "&&" is "&", a single "&" only marks the next letter.
std::u16string ShownCaption(const std::u16string& Caption)
{
    std::u16string out;
    for (size_t i = 0; i < Caption.size(); ++i) {
        // Skips the mark and takes the next character as it is, so "A&&B" becomes "A&B"; a '&' at
        // the very end is dropped.
        if (Caption[i] == u'&' && i + 1 < Caption.size())
            ++i;
        else if (Caption[i] == u'&')
            continue;
        out += Caption[i];
    }
    return out;
}

} // namespace

TPoint TForm::ClientOriginOnScreen() const
{
    // The client area starts inside the border and below the caption: a bsSizeable form at (100,
    // 50) has it at (104, 76).
    const TFrameMetrics m = FrameMetrics(FBorderStyle);
    return TPoint{Left() + m.Border, Top() + m.Caption + m.Border};
}

TPoint TForm::ScreenToClient(TPoint P) const
{
    const TPoint o = ClientOriginOnScreen();
    return TPoint{P.X - o.X, P.Y - o.Y};
}

void TForm::ContextClickAt(TPoint P)
{
    ClosePopup();
    TControl* c = ControlAtPos(P);
    if (!c)
        c = this;
    TPoint o = c->ClientOriginInForm();
    const int x = P.X - o.X, y = P.Y - o.Y;
    // The control gets its mouse events before a menu is looked for, so a handler can still change
    // which menu opens.
    c->MouseDown(mbRight, ssRight, x, y);
    c->MouseUp(mbRight, 0, x, y);
    TPopupMenu* menu = nullptr;
    // The nearest menu going up from the control wins. If that one has AutoPopup off, the search
    // does not go on to the parents.
    for (TControl* p = c; p && !menu; p = p->Parent())
        menu = p->PopupMenu();
    if (!menu || !menu->AutoPopup())
        return;
    // Must come before Popup, which throws when it has no control on a form.
    menu->SetPopupComponent(c);
    // Popup takes screen coordinates and converts them back to the form's own.
    const TPoint s = c->ClientToScreen(TPoint{x, y});
    menu->Popup(s.X, s.Y);
}

std::vector<TForm::TPopupRow> TForm::PopupRows() const
{
    std::vector<TPopupRow> rows;
    if (!FPopup)
        return rows;
    // Rows are laid out afresh from the menu at each call. The heights here must agree with those
    // ShowPopup adds up, or rows would run out of the frame.
    const int itemHeight = vcl::TextHeight(FPopup->Font()) + kRowPadding;
    // One pixel in, to leave room for the frame.
    int y = FPopupBounds.Top + 1;
    for (int i = 0; i < FPopup->Count(); ++i) {
        TMenuItem* item = FPopup->Items(i);
        if (!item->Visible())
            continue;
        const int h = item->IsLine() ? kLineRow : itemHeight;
        rows.push_back(TPopupRow{item, TRect{FPopupBounds.Left + 1, y, FPopupBounds.Right - 1, y + h}});
        y += h;
    }
    return rows;
}

void TForm::ShowPopup(TPopupMenu& Menu, TPoint ClientPoint)
{
    ClosePopup();
    const int itemHeight = vcl::TextHeight(Menu.Font()) + kRowPadding;
    // The 2 is the frame's top and bottom pixel. With a font 16 high, two entries and a separator
    // come to 2 + 22 + 22 + 7 = 53.
    int width = kMinWidth, height = 2;
    bool any = false;
    for (int i = 0; i < Menu.Count(); ++i) {
        const TMenuItem* item = Menu.Items(i);
        if (!item->Visible())
            continue;
        any = true;
        height += item->IsLine() ? kLineRow : itemHeight;
        // A caption 100 wide needs 100 + 40 + 2 = 142: an inset on both sides and the frame.
        if (!item->IsLine())
            width = std::max(width, TextWidth(Menu.Font(), ShownCaption(item->Caption())) + 2 * kTextInset + 2);
    }
    // Without visible entries nothing opens, though a menu that was open before has been closed by
    // now.
    if (!any)
        return;
    // Inside the client area where it fits; a menu larger than the form
    // keeps its top-left corner in it.
    const int x = std::max(0, std::min(ClientPoint.X, ClientWidth() - width));
    const int y = std::max(0, std::min(ClientPoint.Y, ClientHeight() - height));
    FPopup = &Menu;
    FPopupBounds = TRect{x, y, x + width, y + height};
    FPopupHot = -1;
    // The form does not own the menu; this has Notification clear the pointer if the menu is freed
    // while open.
    Menu.FreeNotification(this);
    Invalidate();
}

void TForm::ClosePopup()
{
    if (!FPopup)
        return;
    FPopup = nullptr;
    FPopupHot = -1;
    Invalidate();
}

TMenuItem* TForm::PopupItemAt(TPoint P) const
{
    for (const TPopupRow& r : PopupRows())
        if (PtInRect(r.Bounds, P))
            return r.Item;
    return nullptr;
}

void TForm::HoverAt(TPoint P)
{
    if (!FPopup)
        return;
    // Counts visible rows, the same numbering PaintPopup and KeyDown use. Separators and disabled
    // entries leave it at -1.
    int hot = -1;
    const auto rows = PopupRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (PtInRect(rows[i].Bounds, P) && !rows[i].Item->IsLine() && rows[i].Item->Enabled())
            hot = int(i);
    }
    // Repaints just when the highlight moves, not for each mouse move within a row.
    if (hot != FPopupHot) {
        FPopupHot = hot;
        Invalidate();
    }
}

void TForm::PaintPopup(TCanvas& Canvas) const
{
    if (!FPopup)
        return;
    // The menu's bounds are in the form's client coordinates, so origin and clip are set to match
    // before drawing.
    Canvas.SetOrigin(0, 0);
    Canvas.SetClip(TRect{0, 0, ClientWidth(), ClientHeight()});
    TRect frame = FPopupBounds;
    Canvas.FillRect(frame, clWindow);
    Canvas.Frame3D(frame, clBtnShadow, cl3DDkShadow, 1);
    const auto rows = PopupRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        const TRect& b = rows[i].Bounds;
        const TMenuItem& item = *rows[i].Item;
        if (item.IsLine()) {
            // Two one-pixel lines, dark above light: a row from 10 to 17 has mid 13 and draws on
            // rows 12 and 13.
            const int mid = (b.Top + b.Bottom) / 2;
            Canvas.FillRect(TRect{b.Left + 2, mid - 1, b.Right - 2, mid}, clBtnShadow);
            Canvas.FillRect(TRect{b.Left + 2, mid, b.Right - 2, mid + 1}, clBtnHighlight);
            continue;
        }
        const bool hot = int(i) == FPopupHot;
        if (hot)
            Canvas.FillRect(b, clHighlight);
        TFont font;
        font.Assign(FPopup->Font());
        // Disabled comes first, so an entry disabled while highlighted still shows grey text.
        font.SetColor(!item.Enabled() ? clGrayText : hot ? clHighlightText : clWindowText);
        Canvas.TextOut(b.Left + kTextInset, b.Top + kRowPadding / 2, ShownCaption(item.Caption()), font);
    }
}

void TForm::PaintWindow(TCanvas& Canvas)
{
    const TRect clip = Canvas.Clip();
    // The controls go first and the menu last, so that it lies on top of them.
    PaintTree(Canvas, 0, 0);
    PaintPopup(Canvas);
    Canvas.SetClip(clip);
    Canvas.SetOrigin(0, 0);
}

void TForm::Notification(rtl::TComponent* AComponent, rtl::TOperation Operation)
{
    TWinControl::Notification(AComponent, Operation);
    // The pointer is compared and dropped without touching the menu, which is being destroyed.
    if (Operation == rtl::opRemove && AComponent == FPopup) {
        FPopup = nullptr;
        FPopupHot = -1;
    }
}

} // namespace vcl
