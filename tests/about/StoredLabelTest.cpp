// TURLLabel in a stored form: its own properties are written in declaration
// order, always, and reading a caption counts as setting it.
#include "AboutTestSupport.h"

#include "rtl/FormReader.h"
#include "rtl/FormWriter.h"

#include "vcl/Form.h"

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
