// The link check against fixture registries and the mail library, and what a
// click opens.
#include "AboutTestSupport.h"

#include <dlfcn.h>

using namespace jex;
using abouttest::AboutEnvironment;

namespace {

using sys::HKEY_CLASSES_ROOT;

// Builds a classes root from a compact description of each extension.
struct ExtensionSetup {
    // The Via kinds give the extension a type name, and the command is looked for under that type.
    // The Own kinds and NonString give no type name, so it is looked for under the extension
    // itself. Missing writes nothing.
    enum Kind { Missing, ViaType, ViaTypeEmptyCommand, ViaTypeNoCommand, OwnCommand, OwnEmpty, NonString };
    Kind Html;
    Kind Htm;
};

void Add(sys::TFixtureRegistry& r, const std::u16string& ext, ExtensionSetup::Kind k)
{
    // For ".html" the type is "type.html", and its command goes under
    // "type.html\shell\open\command".
    const std::u16string type = u"type" + ext;
    switch (k) {
    case ExtensionSetup::Missing:
        break;
    case ExtensionSetup::ViaType:
        r.SetString(HKEY_CLASSES_ROOT, ext, type);
        r.SetString(HKEY_CLASSES_ROOT, type + u"\\shell\\open\\command", u"browser %1");
        break;
    case ExtensionSetup::ViaTypeEmptyCommand:
        r.SetString(HKEY_CLASSES_ROOT, ext, type);
        // The command key exists but its text is empty, which counts as having no command.
        r.SetString(HKEY_CLASSES_ROOT, type + u"\\shell\\open\\command", u"");
        break;
    case ExtensionSetup::ViaTypeNoCommand:
        // A type name is given: the extension's own command is not consulted.
        r.SetString(HKEY_CLASSES_ROOT, ext, type);
        r.SetString(HKEY_CLASSES_ROOT, ext + u"\\shell\\open\\command", u"browser %1");
        break;
    case ExtensionSetup::OwnCommand:
        r.SetString(HKEY_CLASSES_ROOT, ext, u"");
        r.SetString(HKEY_CLASSES_ROOT, ext + u"\\shell\\open\\command", u"browser %1");
        break;
    case ExtensionSetup::OwnEmpty:
        r.AddKey(HKEY_CLASSES_ROOT, ext); // no default value at all
        // The command key exists without any value, which also counts as no command.
        r.AddKey(HKEY_CLASSES_ROOT, ext + u"\\shell\\open\\command");
        break;
    case ExtensionSetup::NonString:
        // Not text: no type name, so the extension's own command counts.
        r.SetValue(HKEY_CLASSES_ROOT, ext, u"", sys::TRegistryValue{sys::TRegDataType::rdBinary, u""});
        r.SetString(HKEY_CLASSES_ROOT, ext + u"\\shell\\open\\command", u"browser %1");
        break;
    }
}

} // namespace

using LinkCheck = AboutEnvironment;

TEST_F(LinkCheck, WebLinksNeedAnOpenCommandForHtmlAndHtm)
{
    using E = ExtensionSetup;
    // A row is linkable only if both extensions lead to a command, each by its own route; one
    // failing side, in either position, is enough for false.
    struct Case {
        E Setup;
        bool Linkable;
    } cases[] = {
        {{E::ViaType, E::ViaType}, true},
        {{E::OwnCommand, E::OwnCommand}, true},
        {{E::ViaType, E::OwnCommand}, true},
        {{E::NonString, E::ViaType}, true},
        {{E::ViaType, E::Missing}, false},
        {{E::Missing, E::ViaType}, false},
        {{E::ViaTypeEmptyCommand, E::ViaType}, false},
        {{E::ViaType, E::ViaTypeNoCommand}, false},
        {{E::OwnEmpty, E::ViaType}, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        auto r = std::make_shared<sys::TFixtureRegistry>();
        Add(*r, u".html", cases[i].Setup.Html);
        Add(*r, u".htm", cases[i].Setup.Htm);
        UseRegistry(r);
        // The check runs in the constructor, so the registry has to be swapped before this line.
        TURLLabel l;
        EXPECT_EQ(l.Linkable(), cases[i].Linkable);
        EXPECT_EQ(l.Cursor(), cases[i].Linkable ? vcl::crHandPoint : vcl::crDefault);
    }
}

TEST_F(LinkCheck, HtmIsLookedUpOnlyAfterHtmlGaveACommand)
{
    auto r = std::make_shared<sys::TFixtureRegistry>();
    Add(*r, u".htm", ExtensionSetup::ViaType);
    UseRegistry(r);
    // Proves that .htm alone resolves, so the label below can fail only because of the absent
    // .html.
    EXPECT_EQ(GetOpenCommand(u".htm"), u"browser %1");
    // Taken after GetOpenCommand, which opens keys of its own.
    const int before = r->KeyOpenCount();
    TURLLabel l;
    EXPECT_FALSE(l.Linkable());
    EXPECT_EQ(r->KeyOpenCount() - before, 1); // only "\.html" was asked for

    // A web check asks for at most four keys.
    UseRegistry(abouttest::BrowserRegistry());
    const int start = registry->KeyOpenCount();
    TURLLabel ok;
    EXPECT_TRUE(ok.Linkable());
    // Four is the extension key and the command key of its type, for .html and for .htm: 2 * 2.
    EXPECT_LE(registry->KeyOpenCount() - start, 4);
}

TEST_F(LinkCheck, RegistryErrorsReachTheCreator)
{
    auto r = abouttest::BrowserRegistry();
    // A failing key differs from a missing one: a missing key just makes the label plain, while
    // this one throws.
    r->SetFailing(HKEY_CLASSES_ROOT, u".html");
    UseRegistry(r);
    EXPECT_THROW(TURLLabel l, sys::ERegistryException);

    // And to whoever changes the link kind back to web.
    UseRegistry(abouttest::BrowserRegistry());
    TURLLabel l;
    // Moves the label away from web first, so that setting uliHttp below is a real change and runs
    // the registry check again.
    l.SetLinkType(uliMailTo);
    UseRegistry(r);
    EXPECT_THROW(l.SetLinkType(uliHttp), sys::ERegistryException);
}

TEST_F(LinkCheck, MailLinksNeedTheMailLibraryToLoad)
{
    TURLLabel l;
    l.SetLinkType(uliMailTo);
    // The fixture names a mail library that does not exist, so the mail check fails although web
    // links work here.
    EXPECT_FALSE(l.Linkable());

    // The u"" prefix joins with the macro's narrow literal and makes the whole a UTF-16 string.
    sys::MAPIDLL = u"" JEX_TEST_MAILLIB;
    // Going to web and back makes the mail check run again, now with the new library name.
    l.SetLinkType(uliHttp);
    l.SetLinkType(uliMailTo);
    EXPECT_TRUE(l.Linkable());
    // Loaded only to see that it loads: freed again at once.
    EXPECT_EQ(dlopen(JEX_TEST_MAILLIB, RTLD_LAZY | RTLD_NOLOAD), nullptr);

    // The look follows only at the next look change.
    UseRegistry(std::make_shared<sys::TFixtureRegistry>());
    // Created with an empty registry, so it starts with the plain look. The mail check then passes
    // and changes Linkable, but not yet the cursor.
    TURLLabel passive;
    passive.SetLinkType(uliMailTo);
    EXPECT_TRUE(passive.Linkable());
    EXPECT_EQ(passive.Cursor(), vcl::crDefault);
    // Going to passive and back to auto is the look change that brings the cursor in line with
    // Linkable.
    passive.SetLabelType(ulaPassive);
    passive.SetLabelType(ulaAuto);
    EXPECT_EQ(passive.Cursor(), vcl::crHandPoint);
}

TEST_F(LinkCheck, ClicksOpenTheAddressOnlyWhenTheLabelIsALink)
{
    struct Case {
        // ulaAuto opens only if the link check passed, ulaPassive opens nothing, and ulaLink opens
        // even where the check failed.
        TURLLabelType Type;
        bool WebWorks;
        std::u16string Url;
        std::u16string Opened; // empty: nothing
    } cases[] = {
        {ulaAuto, true, u"www.example.org/a", u"http://www.example.org/a"},
        {ulaAuto, false, u"www.example.org/a", u""},
        {ulaPassive, true, u"www.example.org/a", u""},
        {ulaLink, false, u"www.example.org/a", u"http://www.example.org/a"},
        {ulaLink, false, u"mailto:joe@example.org", u"mailto:joe@example.org"},
        {ulaLink, false, u"HTTP://www.example.org/b", u"http://www.example.org/b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(abouttest::Narrow(c.Url));
        UseRegistry(c.WebWorks ? abouttest::BrowserRegistry() : std::make_shared<sys::TFixtureRegistry>());
        // The recording shell is shared by all rows, so requests of the previous row must go
        // before this one is counted.
        shell->Requests.clear();
        TURLLabel l;
        int clicks = 0;
        l.SetOnClick([&](rtl::TObject* sender) {
            EXPECT_EQ(sender, &l);
            EXPECT_TRUE(shell->Requests.empty()) << "OnClick runs before the shell";
            ++clicks;
        });
        l.SetURL(c.Url);
        l.SetLabelType(c.Type);
        // Neither the shown text nor the prefix changes what is opened.
        l.SetCaption(u"Click here");
        l.SetShowPrefix(true);
        l.Click();
        // The handler runs once for every row, also where the shell is not asked to open anything.
        EXPECT_EQ(clicks, 1);
        if (c.Opened.empty()) {
            EXPECT_TRUE(shell->Requests.empty());
        } else {
            ASSERT_EQ(shell->Requests.size(), 1u);
            const auto& r = shell->Requests[0];
            EXPECT_EQ(r.File, c.Opened);
            EXPECT_EQ(r.Operation, u"open");
            EXPECT_EQ(r.Parameters, u"");
            EXPECT_EQ(r.Directory, u"");
            EXPECT_EQ(r.Wnd, 0u);
            EXPECT_EQ(r.ShowCmd, sys::SW_SHOWNORMAL);
        }
    }
    // A failed open is not our error.
    shell->Result = sys::SE_ERR_NOASSOC;
    TURLLabel l;
    // ulaLink makes the click reach the shell whatever the link check found, so the error result
    // really comes into play.
    l.SetLabelType(ulaLink);
    EXPECT_NO_THROW(l.Click());
}
