// TURLLabel in a stored form: its own properties are written in declaration
// order, always, and reading a caption counts as setting it; the inherited
// ones it publishes again keep their order, PopupMenu by reference and
// Transparent stored once set.
#include "AboutTestSupport.h"

#include "rtl/FormReader.h"
#include "rtl/FormWriter.h"
#include "rtl/Published.h"

#include "vcl/Form.h"
#include "vcl/Menus.h"

#include <algorithm>

using namespace jex;
using abouttest::AboutEnvironment;

using StoredLabel = AboutEnvironment;

TEST_F(StoredLabel, WritesItsOwnPropertiesInDeclarationOrder)
{
    TURLLabel l;
    l.SetName("Link1");
    const std::string text = rtl::WriteComponentText(l);
    std::vector<size_t> at;
    for (const char* p : {"\n  LinkFont.", "\n  PassiveFont.", "\n  Caption =", "\n  URL =", "\n  URLAsHint =",
                          "\n  ShowPrefix =", "\n  LabelType =", "\n  LinkType ="}) {
        at.push_back(text.find(p));
        EXPECT_NE(at.back(), std::string::npos) << p << " missing from\n" << text;
    }
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << text;
    // The values a fresh label has, stored although none is a default.
    EXPECT_NE(text.find("ShowPrefix = False"), std::string::npos);
    EXPECT_NE(text.find("LabelType = ulaAuto"), std::string::npos);
    EXPECT_NE(text.find("LinkType = uliHttp"), std::string::npos);
    // Its own font is not published; the read-only properties never are.
    EXPECT_EQ(text.find("\n  Font."), std::string::npos);
    EXPECT_EQ(text.find("Linkable"), std::string::npos);
    EXPECT_EQ(text.find("URLCaption"), std::string::npos);
}

TEST_F(StoredLabel, ReadingACaptionMakesItExplicit)
{
    // A form that holds the label by no field finds its class only once it
    // is registered.
    RegisterURLLabelClass();
    vcl::TForm form;
    rtl::ReadComponentText("object Form1: TForm\n"
                           "  object Link1: TURLLabel\n"
                           "    LinkFont.Color = clRed\n"
                           "    Caption = 'Write to us'\n"
                           "    URL = 'mailto:joe@example.org'\n"
                           "    ShowPrefix = True\n"
                           "    LabelType = ulaLink\n"
                           "  end\n"
                           "end\n",
                           form);
    auto* l = dynamic_cast<TURLLabel*>(form.FindComponent("Link1"));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->Caption(), u"Write to us");
    EXPECT_EQ(l->URL(), u"joe@example.org");
    EXPECT_EQ(l->LinkType(), uliMailTo);
    EXPECT_EQ(l->URLCaption(), u"mailto:joe@example.org");
    EXPECT_EQ(l->Hint(), u"mailto:joe@example.org");
    EXPECT_EQ(l->LinkFont()->Color(), vcl::clRed);
    // LabelType came after the font, so the red link font is shown.
    EXPECT_EQ(l->Font().Color(), vcl::clRed);

    // A round trip keeps what was read.
    vcl::TForm copy;
    rtl::ReadComponentText(rtl::WriteComponentText(form), copy);
    auto* c = dynamic_cast<TURLLabel*>(copy.FindComponent("Link1"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Caption(), u"Write to us");
    EXPECT_EQ(c->URL(), u"joe@example.org");
    EXPECT_EQ(c->LinkType(), uliMailTo);
    EXPECT_TRUE(c->ShowPrefix());
    EXPECT_EQ(c->LabelType(), ulaLink);
}

TEST_F(StoredLabel, PublishesTheInheritedPropertiesInTheirOrder)
{
    RegisterURLLabelClass();
    const rtl::TClassInfo* info = rtl::FindClassInfo("TURLLabel");
    ASSERT_NE(info, nullptr);
    std::vector<std::string> names;
    for (const auto& p : info->Properties)
        names.push_back(p.Name);
    const std::vector<std::string> republished = {
        "ShowHint", "Transparent", "Color",     "Align",      "Alignment",   "AutoSize",
        "Enabled",  "ParentShowHint", "PopupMenu", "Visible", "WordWrap",    "OnClick",
        "OnDblClick", "OnMouseDown", "OnMouseMove", "OnMouseUp", "LinkFont", "PassiveFont",
        "Caption",  "URL",         "URLAsHint", "ShowPrefix", "LabelType",   "LinkType"};
    // After the properties every control publishes, in this order and alone.
    auto first = std::find(names.begin(), names.end(), "ShowHint");
    ASSERT_NE(first, names.end());
    EXPECT_EQ(std::vector<std::string>(first, names.end()), republished);
}

TEST_F(StoredLabel, PopupMenuIsStoredAndReadByReference)
{
    RegisterURLLabelClass();
    // A form that names the menu before describing it.
    vcl::TForm form;
    rtl::ReadComponentText("object Form1: TForm\n"
                           "  object Link1: TURLLabel\n"
                           "    PopupMenu = LinkMenu\n"
                           "    URL = 'www.example.org'\n"
                           "  end\n"
                           "  object LinkMenu: TPopupMenu\n"
                           "    object CopyItem: TMenuItem\n"
                           "      Caption = 'Copy address'\n"
                           "    end\n"
                           "  end\n"
                           "end\n",
                           form);
    auto* l = dynamic_cast<TURLLabel*>(form.FindComponent("Link1"));
    auto* menu = dynamic_cast<vcl::TPopupMenu*>(form.FindComponent("LinkMenu"));
    ASSERT_NE(l, nullptr);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(l->PopupMenu(), menu);

    // Written between ParentShowHint and Visible, as the menu's name.
    const std::string text = rtl::WriteComponentText(form);
    const size_t at = text.find("\n    PopupMenu = LinkMenu\n");
    EXPECT_NE(at, std::string::npos) << text;
    EXPECT_LT(at, text.find("\n    LinkFont.")) << text;
    vcl::TForm copy;
    rtl::ReadComponentText(text, copy);
    EXPECT_EQ(dynamic_cast<TURLLabel*>(copy.FindComponent("Link1"))->PopupMenu(), copy.FindComponent("LinkMenu"));

    // A right click on the link opens its menu; a left click still opens
    // the address.
    form.SetClientWidth(300);
    form.SetClientHeight(100);
    l->SetParent(&form);
    l->SetLabelType(ulaLink);
    form.ContextClickAt(vcl::TPoint{l->Left() + 2, l->Top() + 2});
    EXPECT_EQ(form.OpenPopup(), menu);
    EXPECT_TRUE(shell->Requests.empty());
    form.ClosePopup();
    form.ClickAt(vcl::TPoint{l->Left() + 2, l->Top() + 2});
    ASSERT_EQ(shell->Requests.size(), 1u);
    EXPECT_EQ(shell->Requests[0].File, u"http://www.example.org");
}

TEST_F(StoredLabel, TransparentIsStoredOnceSetEitherWay)
{
    RegisterURLLabelClass();
    struct Case {
        const char* Name;
        int Set; // -1: never set
        const char* Stored;
    } cases[] = {
        {"never set", -1, nullptr},
        {"set to False", 0, "Transparent = False"},
        {"set to True", 1, "Transparent = True"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        vcl::TForm form;
        form.SetName("Form1");
        auto& l = rtl::TComponent::Make<TURLLabel>(form);
        l.SetName("Link1");
        l.SetParent(&form);
        if (c.Set >= 0)
            l.SetTransparent(c.Set == 1);
        const std::string text = rtl::WriteComponentText(form);
        if (!c.Stored) {
            EXPECT_EQ(text.find("Transparent"), std::string::npos) << text;
            continue;
        }
        EXPECT_NE(text.find(std::string("\n    ") + c.Stored + "\n"), std::string::npos) << text;
        // Read back, the value is there and counts as set: it is stored again.
        vcl::TForm copy;
        rtl::ReadComponentText(text, copy);
        auto* r = dynamic_cast<TURLLabel*>(copy.FindComponent("Link1"));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->Transparent(), c.Set == 1);
        EXPECT_TRUE(r->TransparentSet());
        EXPECT_NE(rtl::WriteComponentText(copy).find(std::string("\n    ") + c.Stored + "\n"), std::string::npos);
    }
}
