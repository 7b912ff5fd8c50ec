// TURLLabel: a fresh label, address parsing and link kinds, the default
// address swap, explicit captions, hints, prefixes, fonts and cursors.
#include "AboutTestSupport.h"

#include "vcl/Colors.h"

using namespace jex;
using abouttest::AboutEnvironment;

namespace {
const std::u16string kWeb(settings::WebAddress);
const std::u16string kMail(settings::MailAddress);
} // namespace

using URLLabel = AboutEnvironment;

TEST_F(URLLabel, FreshLabelShowsTheDefaultWebAddress)
{
    TURLLabel l;
    EXPECT_EQ(l.Caption(), kWeb);
    EXPECT_EQ(l.URLCaption(), kWeb);
    EXPECT_EQ(l.URL(), kWeb);
    EXPECT_EQ(l.LinkType(), uliHttp);
    EXPECT_EQ(l.LabelType(), ulaAuto);
    EXPECT_FALSE(l.ShowPrefix());
    EXPECT_TRUE(l.URLAsHint());
    EXPECT_EQ(l.Hint(), u""); // the hint waits for the next update
    EXPECT_FALSE(l.ShowAccelChar());
    l.SetCaption(u"R&D"); // an ampersand is shown as it is
    EXPECT_EQ(l.DisplayText(), u"R&D");
    EXPECT_TRUE(l.Linkable());
    // The link look: blue, underlined, the hand over it.
    EXPECT_EQ(l.Font().Color(), vcl::clBlue);
    EXPECT_TRUE(l.Font().Style() & vcl::FontStyle(vcl::fsUnderline));
    EXPECT_EQ(l.Cursor(), vcl::crHandPoint);
    ASSERT_NE(l.LinkFont(), nullptr);
    EXPECT_TRUE(l.Font().SameAs(*l.LinkFont()));
    // The plain font is the label's font as it was, not underlined.
    EXPECT_FALSE(l.PassiveFont()->Style() & vcl::FontStyle(vcl::fsUnderline));
    EXPECT_EQ(l.PassiveFont()->Name(), l.LinkFont()->Name());
}

TEST_F(URLLabel, AddressParsingDecidesTheLinkKindByItsCharacters)
{
    struct Case {
        std::u16string Value;
        TURLLinkType Before;
        std::u16string Url;
        TURLLinkType After;
    } cases[] = {
        {u"someone@example.org", uliHttp, u"someone@example.org", uliMailTo},
        {u"www.example.org/page", uliMailTo, u"www.example.org/page", uliHttp},
        {u"user@example.org/page", uliMailTo, u"user@example.org/page", uliHttp}, // "/" wins
        {u"plainword", uliMailTo, u"plainword", uliMailTo},                     // neither: kept
        {u"plainword", uliHttp, u"plainword", uliHttp},
        {u"MAILTO:joe@example.org", uliHttp, u"joe@example.org", uliMailTo},   // any letter case
        {u"HtTp://www.example.org", uliMailTo, u"www.example.org", uliHttp},
        {u"mailto:www.example.org/x", uliMailTo, u"www.example.org/x", uliHttp}, // prefix gone, still web
        {u"http:x", uliMailTo, u"http:x", uliMailTo},                           // shorter than 7: whole
        {u"http://", uliMailTo, u"", uliHttp},
        {u"ftp://files.example.org", uliMailTo, u"ftp://files.example.org", uliHttp},
        {u"mailto:nobody", uliHttp, u"nobody", uliHttp}, // the prefix does not make a mail link
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(abouttest::Narrow(c.Value));
        TURLLabel l;
        l.SetURL(u"x"); // leave the default address
        l.SetLinkType(c.Before);
        l.SetURL(c.Value);
        EXPECT_EQ(l.URL(), c.Url);
        EXPECT_EQ(l.LinkType(), c.After);
        EXPECT_EQ(l.Caption(), c.Url);
    }
}

TEST_F(URLLabel, ParsingTouchesNeitherTheCheckNorTheLook)
{
    TURLLabel l;
    ASSERT_TRUE(l.Linkable());
    const int lookups = registry->KeyOpenCount();
    l.SetURL(u"someone@example.org"); // a mail link now, but looks as before
    EXPECT_EQ(l.LinkType(), uliMailTo);
    EXPECT_TRUE(l.Linkable());
    EXPECT_EQ(l.Cursor(), vcl::crHandPoint);
    EXPECT_EQ(registry->KeyOpenCount(), lookups);
}

TEST_F(URLLabel, SettingTheStoredAddressAgainDoesNothing)
{
    TURLLabel l;
    l.SetURL(u"mailto:joe@example.org");
    l.SetHint(u"set elsewhere");
    l.SetURL(u"joe@example.org"); // the stored text: no effect at all
    EXPECT_EQ(l.Hint(), u"set elsewhere");
    l.SetURL(u"mailto:joe@example.org"); // with its prefix: parsed again
    EXPECT_EQ(l.URL(), u"joe@example.org");
    EXPECT_EQ(l.Hint(), u"joe@example.org");
}

TEST_F(URLLabel, LinkKindChangeSwapsOnlyTheDefaultAddresses)
{
    TURLLabel l;
    l.SetLinkType(uliMailTo);
    EXPECT_EQ(l.URL(), kMail);
    EXPECT_EQ(l.Caption(), kMail);
    l.SetLinkType(uliHttp);
    EXPECT_EQ(l.URL(), kWeb);

    l.SetURL(u"www.other.example/x");
    l.SetLinkType(uliMailTo);
    EXPECT_EQ(l.URL(), u"www.other.example/x");

    // The same kind again: no new check, even when the system changed.
    ASSERT_EQ(l.LinkType(), uliMailTo);
    ASSERT_FALSE(l.Linkable()); // no mail library
    sys::MAPIDLL = u"" JEX_TEST_MAILLIB;
    const int lookups = registry->KeyOpenCount();
    l.SetLinkType(uliMailTo);
    EXPECT_FALSE(l.Linkable());
    EXPECT_EQ(registry->KeyOpenCount(), lookups);
    l.SetLinkType(uliHttp);
    l.SetLinkType(uliMailTo);
    EXPECT_TRUE(l.Linkable());
}

TEST_F(URLLabel, ExplicitCaptionStaysWhileTheAddressCaptionFollows)
{
    TURLLabel l;
    l.SetCaption(u"Visit us");
    l.SetURL(u"www.example.org/home");
    EXPECT_EQ(l.Caption(), u"Visit us");
    EXPECT_EQ(l.URLCaption(), u"www.example.org/home");
    EXPECT_EQ(l.Hint(), u"www.example.org/home");
    l.SetShowPrefix(true);
    EXPECT_EQ(l.URLCaption(), u"http://www.example.org/home");
    EXPECT_EQ(l.Hint(), u"http://www.example.org/home");
    l.SetURL(u"joe@example.org");
    l.SetLinkType(uliHttp);
    l.SetLinkType(uliMailTo);
    EXPECT_EQ(l.URLCaption(), u"mailto:joe@example.org");
    EXPECT_EQ(l.Caption(), u"Visit us");
}

TEST_F(URLLabel, PrefixFollowsTheLinkKind)
{
    TURLLabel l;
    l.SetShowPrefix(true);
    EXPECT_EQ(l.Caption(), u"http://" + kWeb);
    l.SetLinkType(uliMailTo);
    EXPECT_EQ(l.Caption(), u"mailto:" + kMail);
    l.SetShowPrefix(false);
    EXPECT_EQ(l.Caption(), kMail);
    EXPECT_EQ(l.URL(), kMail); // the prefix is never stored
}

TEST_F(URLLabel, HintFollowsTheAddressCaptionOnlyWithURLAsHint)
{
    TURLLabel l;
    l.SetURLAsHint(true); // unchanged: the hint stays empty
    EXPECT_EQ(l.Hint(), u"");
    l.SetShowPrefix(false); // always updates
    EXPECT_EQ(l.Hint(), kWeb);
    l.SetHint(u"set elsewhere");
    l.SetURLAsHint(false);
    EXPECT_EQ(l.Hint(), u"");
    l.SetURL(u"www.example.org/x");
    EXPECT_EQ(l.Hint(), u"");
    l.SetURLAsHint(true);
    EXPECT_EQ(l.Hint(), u"www.example.org/x");
}

TEST_F(URLLabel, LabelTypeChoosesTheLookInAndOutOfTheDesigner)
{
    UseRegistry(std::make_shared<sys::TFixtureRegistry>()); // web links do not open here
    for (bool designing : {false, true}) {
        SCOPED_TRACE(designing ? "designing" : "running");
        TURLLabel l;
        ASSERT_FALSE(l.Linkable());
        EXPECT_TRUE(l.Font().SameAs(*l.PassiveFont()));
        EXPECT_EQ(l.Cursor(), vcl::crDefault);
        l.SetDesigning(designing);
        l.SetCursor(vcl::crIBeam); // to see whether the look touches it
        const vcl::TCursor kept = designing ? vcl::crIBeam : vcl::crHandPoint;

        l.SetLabelType(ulaLink); // a link even though the check failed
        EXPECT_TRUE(l.Font().SameAs(*l.LinkFont()));
        EXPECT_EQ(l.Cursor(), kept);
        l.SetLabelType(ulaPassive);
        EXPECT_TRUE(l.Font().SameAs(*l.PassiveFont()));
        EXPECT_EQ(l.Cursor(), designing ? vcl::crIBeam : vcl::crDefault);
        l.SetLabelType(ulaAuto);
        EXPECT_TRUE(l.Font().SameAs(*l.PassiveFont()));
    }
}

TEST_F(URLLabel, NewFontsShowAtTheNextLookChange)
{
    TURLLabel l;
    vcl::TFont big;
    big.SetName(u"DejaVu Sans");
    big.SetHeight(-20);
    big.SetColor(vcl::clRed);
    l.SetLinkFont(big);
    EXPECT_TRUE(l.LinkFont()->SameAs(big));
    EXPECT_EQ(l.Font().Color(), vcl::clBlue); // not refreshed yet
    l.SetLabelType(ulaPassive);
    l.SetLabelType(ulaAuto);
    EXPECT_TRUE(l.Font().SameAs(big));
}
