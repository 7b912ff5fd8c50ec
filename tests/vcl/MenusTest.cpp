// Popup menus on the headless backend: a right click opens the menu the
// control (or a parent) names, entries are chosen by click or Enter, the
// menu keeps inside the form and is painted over it; menus, entries and
// controls die in any order; a stored form names its menu by reference.
#include "vcl/Vcl.h"

#include "rtl/FormReader.h"
#include "rtl/FormWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace vcl;

// A form with a label on a panel; the label's menu holds Copy, a line, a
// disabled entry and Open. Open ends the modal loop.
struct MenuForm {
    TForm Form;
    TPanel Panel{&Form};
    TLabel Link{&Form};
    TButton Cancel{&Form};
    TPopupMenu Menu{&Form};
    TMenuItem Copy{&Form}, Line{&Form}, Disabled{&Form}, Open{&Form};
    std::vector<std::string> Log;

    MenuForm()
    {
        Form.SetName("MenuForm");
        Form.SetBorderStyle(bsDialog);
        Form.SetClientWidth(300);
        Form.SetClientHeight(200);
        Panel.SetParent(&Form);
        Panel.SetBounds(0, 0, 300, 160);
        Link.SetParent(&Panel);
        Link.SetBounds(20, 20, 100, 16);
        Link.SetAutoSize(false);
        Link.SetCaption(u"link");
        Link.SetPopupMenu(&Menu);
        Link.SetOnMouseDown([this](rtl::TObject*, TMouseButton b, TShiftState, int x, int y) {
            Log.push_back("down " + std::to_string(int(b)) + " " + std::to_string(x) + "," + std::to_string(y));
        });
        Link.SetOnClick([this](rtl::TObject*) { Log.push_back("link click"); });
        Cancel.SetParent(&Form);
        Cancel.SetBounds(200, 170, 75, 25);
        Cancel.SetCancel(true);
        Cancel.SetModalResult(mrCancel);
        Cancel.SetOnClick([this](rtl::TObject*) { Log.push_back("cancel"); });
        Copy.SetCaption(u"&Copy address");
        Line.SetCaption(u"-");
        Disabled.SetCaption(u"Disabled");
        Disabled.SetEnabled(false);
        Open.SetCaption(u"Open");
        for (TMenuItem* i : {&Copy, &Line, &Disabled, &Open}) {
            Menu.Add(*i);
            i->SetOnClick([this, i](rtl::TObject*) { Log.push_back("item " + std::string(i == &Open ? "Open" : "Copy")); });
        }
        Open.SetOnClick([this](rtl::TObject*) {
            Log.push_back("item Open");
            Form.SetModalResult(mrOk);
        });
        Menu.SetOnPopup([this](rtl::TObject*) { Log.push_back("popup"); });
    }
    // The centre of a visible entry, once the menu is open.
    TPoint Centre(TMenuItem& Item)
    {
        for (int y = Form.PopupBounds().Top; y < Form.PopupBounds().Bottom; ++y)
            if (Form.PopupItemAt(TPoint{Form.PopupBounds().Left + 30, y}) == &Item) {
                int top = y;
                while (Form.PopupItemAt(TPoint{Form.PopupBounds().Left + 30, y}) == &Item)
                    ++y;
                return TPoint{Form.PopupBounds().Left + 30, (top + y) / 2};
            }
        ADD_FAILURE() << "entry not shown";
        return {};
    }
};

} // namespace

TEST(PopupMenu, RightClickOpensTheControlsMenuWhereClicked)
{
    MenuForm f;
    THeadlessDriver& d = UseHeadlessDriver();
    d.PostRightClickAt(TPoint{30, 25});
    d.PostCall([&](TForm& form) {
        EXPECT_EQ(form.OpenPopup(), &f.Menu);
        EXPECT_EQ(f.Menu.PopupComponent(), &f.Link);
        EXPECT_EQ(form.PopupBounds().Left, 30);
        EXPECT_EQ(form.PopupBounds().Top, 25);
        EXPECT_EQ(form.CursorAt(TPoint{40, 30}), crDefault);
        EXPECT_EQ(form.ControlAtPos(TPoint{40, 30}), &f.Link) << "the menu is drawn over, not a control";
        d.PostClickAt(f.Centre(f.Open));
    });
    EXPECT_EQ(f.Form.ShowModal(), mrOk);
    EXPECT_EQ(f.Log, (std::vector<std::string>{"down 1 10,5", "popup", "item Open"}));
    EXPECT_EQ(f.Form.OpenPopup(), nullptr) << "choosing closes the menu";

    // A loop that ends with the menu open closes it.
    d.PostRightClickAt(TPoint{30, 25});
    d.PostClose();
    EXPECT_EQ(f.Form.ShowModal(), mrCancel);
    EXPECT_EQ(f.Form.OpenPopup(), nullptr);
}

TEST(PopupMenu, InputWhileOpen)
{
    // Each script runs with the menu open at (30, 25) and posts its input.
    struct Case {
        const char* Name;
        std::function<void(THeadlessDriver&, MenuForm&)> Script;
        std::vector<std::string> Log; // after the right click's
        bool StillOpen;
    } cases[] = {
        {"a click beside the menu only closes it",
         [](THeadlessDriver& d, MenuForm&) { d.PostClickAt(TPoint{22, 22}); }, {}, false},
        {"a click on the line or a disabled entry keeps it open",
         [](THeadlessDriver& d, MenuForm& f) {
             d.PostClickAt(f.Centre(f.Line));
             d.PostClickAt(f.Centre(f.Disabled));
         },
         {}, true},
        {"Escape closes the menu, not the form", [](THeadlessDriver& d, MenuForm&) { d.PostKey(VK_ESCAPE); }, {},
         false},
        {"Enter chooses the entry under the pointer",
         [](THeadlessDriver& d, MenuForm& f) {
             d.PostMoveTo(f.Centre(f.Copy));
             d.PostCall([](TForm& form) { EXPECT_EQ(form.PopupHotIndex(), 0); });
             d.PostKey(VK_RETURN);
         },
         {"item Copy"}, false},
        {"Enter with no entry lit does nothing",
         [](THeadlessDriver& d, MenuForm& f) {
             d.PostMoveTo(f.Centre(f.Disabled));
             d.PostKey(VK_RETURN);
         },
         {}, true},
        {"a right click elsewhere opens it anew there",
         [](THeadlessDriver& d, MenuForm&) {
             d.PostRightClickAt(TPoint{60, 30});
             d.PostCall([](TForm& form) { EXPECT_EQ(form.PopupBounds().Left, 60); });
         },
         {"down 1 40,10", "popup"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        MenuForm f;
        THeadlessDriver& d = UseHeadlessDriver();
        bool open = false;
        d.PostRightClickAt(TPoint{30, 25});
        d.PostCall([&](TForm&) {
            c.Script(d, f);
            d.PostCall([&](TForm& form) {
                open = form.OpenPopup() != nullptr;
                form.ClosePopup();
            });
            d.PostKey(VK_ESCAPE); // ends the loop through Cancel
        });
        EXPECT_EQ(f.Form.ShowModal(), mrCancel);
        std::vector<std::string> expected = {"down 1 10,5", "popup"};
        expected.insert(expected.end(), c.Log.begin(), c.Log.end());
        expected.push_back("cancel");
        EXPECT_EQ(f.Log, expected);
        EXPECT_EQ(open, c.StillOpen);
        EXPECT_EQ(d.Pending(), 0u);
    }
}

TEST(PopupMenu, WhichMenuOpensAndWhere)
{
    MenuForm f;
    TPopupMenu formMenu(&f.Form);
    TMenuItem formItem(&f.Form);
    formItem.SetCaption(u"Form entry");
    formMenu.Add(formItem);
    f.Form.SetPopupMenu(&formMenu);

    // Another control on the panel names no menu: its parents' is used.
    TLabel plain(&f.Form);
    plain.SetParent(&f.Panel);
    plain.SetBounds(20, 60, 50, 16);
    f.Form.ContextClickAt(TPoint{25, 65});
    EXPECT_EQ(f.Form.OpenPopup(), &formMenu);
    EXPECT_EQ(formMenu.PopupComponent(), &plain);

    // Near the right and bottom edges the menu moves inside the client area.
    f.Form.ContextClickAt(TPoint{110, 30});
    ASSERT_EQ(f.Form.OpenPopup(), &f.Menu);
    f.Form.ShowPopup(f.Menu, TPoint{290, 195});
    const TRect b = f.Form.PopupBounds();
    EXPECT_EQ(b.Right, 300);
    EXPECT_EQ(b.Bottom, 200);
    EXPECT_GT(b.Right - b.Left, 80);

    // A menu that does not pop up by itself, and one with nothing to show.
    f.Form.ClosePopup();
    f.Menu.SetAutoPopup(false);
    f.Form.ContextClickAt(TPoint{30, 25});
    EXPECT_EQ(f.Form.OpenPopup(), nullptr);
    f.Menu.SetAutoPopup(true);
    for (TMenuItem* i : {&f.Copy, &f.Line, &f.Disabled, &f.Open})
        i->SetVisible(false);
    f.Form.ContextClickAt(TPoint{30, 25});
    EXPECT_EQ(f.Form.OpenPopup(), nullptr);
    EXPECT_EQ(f.Log.back(), "popup") << "OnPopup runs first, and may fill the menu";

    // Popup in screen coordinates lands at the same client point.
    f.Copy.SetVisible(true);
    f.Menu.SetPopupComponent(&f.Link);
    const TPoint s = f.Link.ClientToScreen(TPoint{5, 5});
    f.Menu.Popup(s.X, s.Y);
    EXPECT_EQ(f.Form.PopupBounds().Left, 25);
    EXPECT_EQ(f.Form.PopupBounds().Top, 25);
    TPopupMenu loose;
    EXPECT_THROW(loose.Popup(0, 0), EInvalidOperation);
}

TEST(PopupMenu, PaintedOverTheControls)
{
    MenuForm f;
    THeadlessDriver& d = UseHeadlessDriver();
    TBitmap closed, lit;
    TPoint open, off;
    d.PostCall([&](TForm&) { closed = d.Surface(); });
    d.PostRightClickAt(TPoint{30, 25});
    d.PostCall([&](TForm&) {
        open = f.Centre(f.Open);
        off = f.Centre(f.Disabled);
        d.PostMoveTo(open);
        d.PostCall([&](TForm&) { lit = d.Surface(); });
        d.PostKey(VK_RETURN);
    });
    EXPECT_EQ(f.Form.ShowModal(), mrOk);
    const TRect b = f.Form.PopupBounds();
    ASSERT_GT(b.Right, b.Left);
    auto rgb = [](const TBitmap& s, int x, int y) { return s.Pixel(x, y) & 0xFFFFFF; };
    auto surfaceRgb = [](TColor c) {
        c = ColorToRGB(c);
        return uint32_t(rtl::GetRValue(c)) << 16 | uint32_t(rtl::GetGValue(c)) << 8 | rtl::GetBValue(c);
    };
    // The panel's face below the label before; the menu's white after.
    EXPECT_EQ(rgb(closed, b.Left + 4, b.Bottom - 3), rgb(closed, 200, 100));
    EXPECT_EQ(rgb(lit, b.Left + 4, b.Bottom - 30), 0xFFFFFFu);
    EXPECT_EQ(rgb(lit, b.Left, b.Top + 5), surfaceRgb(clBtnShadow)) << "the frame";
    // Dark caption pixels in the first row, the lit row in the highlight
    // colour, and the disabled entry in grey only.
    int dark = 0, grey = 0, black = 0;
    const int rowHeight = TextHeight(f.Menu.Font()) + 6;
    for (int y = b.Top + 1; y < b.Top + 1 + rowHeight; ++y)
        for (int x = b.Left + 1; x < b.Right - 1; ++x)
            dark += rgb(lit, x, y) < 0x404040;
    EXPECT_EQ(rgb(lit, b.Left + 4, open.Y), surfaceRgb(clHighlight));
    for (int y = off.Y - 4; y <= off.Y + 4; ++y)
        for (int x = b.Left + 1; x < b.Right - 1; ++x) {
            grey += rgb(lit, x, y) != 0xFFFFFF && rgb(lit, x, y) >= 0x404040;
            black += rgb(lit, x, y) < 0x404040;
        }
    EXPECT_GT(dark, 10);
    EXPECT_GT(grey, 10);
    EXPECT_EQ(black, 0);
}

TEST(PopupMenu, MenusEntriesAndControlsDieInAnyOrder)
{
    // The menu goes while it is open and named: the form and the label
    // forget it, and painting and clicking go on.
    {
        MenuForm f;
        auto menu = std::make_unique<TPopupMenu>(&f.Form);
        TMenuItem item(&f.Form);
        item.SetCaption(u"Gone");
        menu->Add(item);
        f.Link.SetPopupMenu(menu.get());
        f.Form.ContextClickAt(TPoint{30, 25});
        ASSERT_EQ(f.Form.OpenPopup(), menu.get());
        menu.reset();
        EXPECT_EQ(f.Form.OpenPopup(), nullptr);
        EXPECT_EQ(f.Link.PopupMenu(), nullptr);
        EXPECT_EQ(item.Menu(), nullptr);
        f.Form.ClickAt(TPoint{40, 30});
        f.Form.ContextClickAt(TPoint{30, 25}); // now the parents' (none)
        EXPECT_EQ(f.Form.OpenPopup(), nullptr);
        TBitmap s;
        s.SetSize(300, 200);
        TBitmapCanvas canvas(s);
        f.Form.PaintWindow(canvas);
    }
    // An entry goes: it leaves the menu. The control the menu was opened
    // for goes: the menu forgets it.
    {
        TForm form;
        TPopupMenu menu(&form);
        auto item = std::make_unique<TMenuItem>(&form);
        TMenuItem kept(&form);
        menu.Add(*item);
        menu.Add(kept);
        item.reset();
        ASSERT_EQ(menu.Count(), 1);
        EXPECT_EQ(menu.Items(0), &kept);
        EXPECT_THROW(menu.Items(1), rtl::EListError);
        auto label = std::make_unique<TLabel>(&form);
        label->SetParent(&form);
        label->SetBounds(0, 0, 50, 20);
        label->SetPopupMenu(&menu);
        form.ContextClickAt(TPoint{5, 5});
        EXPECT_EQ(menu.PopupComponent(), label.get());
        label->SetPopupMenu(nullptr); // the menu still knows it opened for it
        label.reset();
        EXPECT_EQ(menu.PopupComponent(), nullptr);
        EXPECT_THROW(menu.Popup(0, 0), EInvalidOperation);
    }
    // Everything owned by the form, released by it in its own order.
    {
        auto form = std::make_unique<TForm>();
        auto& menu = rtl::TComponent::Make<TPopupMenu>(*form);
        auto& label = rtl::TComponent::Make<TLabel>(*form);
        auto& item = rtl::TComponent::Make<TMenuItem>(*form);
        menu.Add(item);
        label.SetParent(form.get());
        label.SetPopupMenu(&menu);
        form->SetPopupMenu(&menu);
        form->ShowPopup(menu, TPoint{1, 1});
        form.reset();
    }
}

TEST(PopupMenu, StoredFormsNameTheMenuByReference)
{
    RegisterControlClasses();
    // The label names the menu before the menu is described.
    const std::string text = "object Form1: TForm\n"
                             "  PopupMenu = Menu1\n"
                             "  object Label1: TLabel\n"
                             "    Caption = 'link'\n"
                             "    PopupMenu = Menu1\n"
                             "  end\n"
                             "  object Menu1: TPopupMenu\n"
                             "    AutoPopup = False\n"
                             "    object Item1: TMenuItem\n"
                             "      Caption = '&Copy'\n"
                             "    end\n"
                             "    object Item2: TMenuItem\n"
                             "      Caption = '-'\n"
                             "      Visible = False\n"
                             "    end\n"
                             "  end\n"
                             "end\n";
    TForm form;
    rtl::ReadComponentText(text, form);
    auto* label = dynamic_cast<TLabel*>(form.FindComponent("Label1"));
    auto* menu = dynamic_cast<TPopupMenu*>(form.FindComponent("Menu1"));
    ASSERT_NE(label, nullptr);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(label->PopupMenu(), menu);
    EXPECT_EQ(form.PopupMenu(), menu);
    EXPECT_FALSE(menu->AutoPopup());
    ASSERT_EQ(menu->Count(), 2);
    EXPECT_EQ(menu->Items(0)->Caption(), u"&Copy");
    EXPECT_FALSE(menu->Items(1)->Visible());

    // Written back as the same shape, and read back alike.
    const std::string written = rtl::WriteComponentText(form);
    SCOPED_TRACE(written);
    EXPECT_NE(written.find("\n    PopupMenu = Menu1\n"), std::string::npos) << written;
    EXPECT_NE(written.find("  object Menu1: TPopupMenu\n    AutoPopup = False\n    object Item1: TMenuItem\n"),
              std::string::npos)
        << written;
    TForm copy;
    rtl::ReadComponentText(written, copy);
    EXPECT_EQ(rtl::WriteComponentText(copy), written);
    EXPECT_EQ(dynamic_cast<TLabel*>(copy.FindComponent("Label1"))->PopupMenu(), copy.FindComponent("Menu1"));

    // No menu: nothing stored; nil reads as none.
    label->SetPopupMenu(nullptr);
    form.SetPopupMenu(nullptr);
    EXPECT_EQ(rtl::WriteComponentText(form).find("PopupMenu ="), std::string::npos);
    TForm cleared;
    rtl::ReadComponentText("object F: TForm\n  object L: TLabel\n    PopupMenu = nil\n  end\nend\n", cleared);
    EXPECT_EQ(dynamic_cast<TLabel*>(cleared.FindComponent("L"))->PopupMenu(), nullptr);

    // A menu the form does not hold by name cannot be written for reading back.
    TPopupMenu foreign;
    foreign.SetName("Elsewhere");
    label->SetPopupMenu(&foreign);
    EXPECT_THROW(rtl::WriteComponentText(form), rtl::Exception);
}

TEST(PopupMenu, BadReferencesNameTheirLine)
{
    RegisterControlClasses();
    struct Case {
        const char* Value;
        const char* Reason;
    } cases[] = {
        {"Nowhere", "component Nowhere not found"},
        {"Item1", "component Item1 is of another class"},
        {"'Menu1'", "expected a component name"},
        {"12", "expected a component name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value);
        const std::string text = std::string("object Form1: TForm\n"
                                             "  object Label1: TLabel\n"
                                             "    PopupMenu = ") +
                                 c.Value +
                                 "\n"
                                 "  end\n"
                                 "  object Menu1: TPopupMenu\n"
                                 "    object Item1: TMenuItem\n"
                                 "    end\n"
                                 "  end\n"
                                 "end\n";
        TForm form;
        try {
            rtl::ReadComponentText(text, form);
            ADD_FAILURE() << "read without error";
        } catch (const rtl::EReadError& e) {
            EXPECT_EQ(e.Line(), 3);
            EXPECT_NE(e.Reason().find(c.Reason), std::string::npos) << e.Reason();
        }
    }
}
