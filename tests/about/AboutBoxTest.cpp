// The about box: the stored form read at creation, FormShow's three links and
// layout, the ways the dialog closes, and TjexOCR::About around it.
#include "AboutTestSupport.h"

#include "jexOCR.h"

#include "rtl/Resources.h"

#include "vcl/Colors.h"

using namespace jex;
using abouttest::AboutEnvironment;

namespace {
// Checks the about dialog from its stored form through showing to closing, on a headless driver
// instead of a real window. A test first queues calls, keys or clicks on the driver and then
// enters ShowModal or About, whose modal loop works through that queue. The fixture swaps in its
// own registry and a recording shell, so a link click ends as an entry in shell->Requests. Tests
// that go through TjexOCR::About also watch the global jexOCRAboutBox, which must be null again
// once About is left.
const std::u16string kWeb(settings::WebAddress);
const std::u16string kMail(settings::MailAddress);

// Keeps the panel's component order, which the layout test compares against; the cast skips
// components of other types.
std::vector<TURLLabel*> LinksOn(const vcl::TPanel& panel)
{
    std::vector<TURLLabel*> out;
    for (int i = 0; i < panel.ComponentCount(); ++i)
        if (auto* l = dynamic_cast<TURLLabel*>(panel.Components(i)))
            out.push_back(l);
    return out;
}
} // namespace

using AboutBox = AboutEnvironment;

TEST_F(AboutBox, CreationReadsTheStoredForm)
{
    auto box = vcl::CreateForm<TjexOCRAboutBox>(nullptr);
    EXPECT_EQ(box->Name(), "jexOCRAboutBox");
    EXPECT_EQ(box->Caption(), u"About");
    EXPECT_EQ(box->BorderStyle(), vcl::bsDialog);
    EXPECT_EQ(box->BorderIcons(), vcl::BorderIcon(vcl::biSystemMenu));
    EXPECT_EQ(box->Position(), vcl::poScreenCenter);
    EXPECT_EQ(box->ClientWidth(), 336);
    EXPECT_EQ(box->ClientHeight(), 344);
    EXPECT_EQ(box->Font().Name(), u"Arial");
    // A negative height is the character height without internal leading: 8 points at 96 dpi is 8
    // * 96 / 72, rounded to 11.
    EXPECT_EQ(box->Font().Height(), -11);
    // Every published field is bound to its component.
    ASSERT_NE(box->Panel, nullptr);
    // These are ASSERTs because the checks further down dereference the pointers.
    ASSERT_NE(box->ProductName, nullptr);
    ASSERT_NE(box->Version, nullptr);
    ASSERT_NE(box->Copyright, nullptr);
    ASSERT_NE(box->Image1, nullptr);
    ASSERT_NE(box->OkButton, nullptr);
    EXPECT_EQ(box->Panel->Color(), vcl::clWhite);
    EXPECT_EQ(box->Panel->BevelInner(), vcl::bvRaised);
    EXPECT_EQ(box->Panel->BevelOuter(), vcl::bvLowered);
    // The stored height; showing the form changes it to 169.
    EXPECT_EQ(box->Panel->Height(), 165);
    EXPECT_EQ(box->Version->Caption(), u"Version 1.3"); // replaced when shown
    EXPECT_EQ(box->ProductName->Font().Color(), vcl::clNavy);
    EXPECT_TRUE(box->ProductName->Font().Style() & vcl::FontStyle(vcl::fsBold));
    EXPECT_TRUE(box->Copyright->WordWrap());
    EXPECT_EQ(box->Image1->Picture().Width(), 96);
    EXPECT_EQ(box->Image1->Picture().Height(), 96);
    EXPECT_TRUE(box->Image1->Stretch());
    EXPECT_TRUE(box->Image1->Transparent());
    EXPECT_TRUE(box->OkButton->Default());
    EXPECT_TRUE(box->OkButton->Cancel());
    EXPECT_EQ(box->OkButton->ModalResult(), vcl::mrOk);
    EXPECT_EQ(box->OkButton->Caption(), u"&Ok");
    // Also a stored value: once shown, the button moves up to 184.
    EXPECT_EQ(box->OkButton->Top(), 312);
    // No links before it is shown.
    EXPECT_EQ(box->URLProd, nullptr);
    EXPECT_TRUE(LinksOn(*box->Panel).empty());
}

TEST_F(AboutBox, FormShowMakesThreeLinksAndTheFinalLayout)
{
    auto box = vcl::CreateForm<TjexOCRAboutBox>(nullptr);
    // The links exist only after the form is shown, so the checks are queued here and run inside
    // ShowModal below.
    driver->PostCall([](vcl::TForm& f) {
        auto& b = static_cast<TjexOCRAboutBox&>(f);
        EXPECT_TRUE(b.Visible());
        // A failing ASSERT leaves only this lambda; the queued Return still closes the dialog.
        ASSERT_NE(b.URLProd, nullptr);
        ASSERT_NE(b.URLLabel, nullptr);
        ASSERT_NE(b.MailtoLabel, nullptr);
        // Component order is not top to bottom: URLProd comes first but sits lowest, at 140.
        EXPECT_EQ(LinksOn(*b.Panel), (std::vector<TURLLabel*>{b.URLProd, b.URLLabel, b.MailtoLabel}));
        struct Expect {
            TURLLabel* Label;
            int Top;
            std::u16string Text;
            TURLLinkType Kind;
            std::u16string Hint;
        } expect[] = {
            {b.URLProd, 140, kWeb, uliHttp, u""},  // URL unchanged: no hint update
            {b.URLLabel, 100, kWeb, uliHttp, u""},
            {b.MailtoLabel, 120, kMail, uliMailTo, kMail},
        };
        for (const auto& e : expect) {
            EXPECT_EQ(e.Label->Parent(), b.Panel);
            // Ownership by the panel is what lets LinksOn find the labels among its components.
            EXPECT_EQ(e.Label->Owner(), b.Panel);
            EXPECT_EQ(e.Label->Left(), 8);
            EXPECT_EQ(e.Label->Top(), e.Top);
            EXPECT_EQ(e.Label->Width(), 220);
            EXPECT_FALSE(e.Label->AutoSize());
            EXPECT_EQ(e.Label->Alignment(), vcl::taCenter);
            EXPECT_EQ(e.Label->Caption(), e.Text);
            EXPECT_EQ(e.Label->URL(), e.Text);
            EXPECT_EQ(e.Label->LinkType(), e.Kind);
            EXPECT_EQ(e.Label->Hint(), e.Hint);
            // The web check made at creation decides the look, the mail link's too.
            EXPECT_TRUE(e.Label->Linkable());
            EXPECT_EQ(e.Label->Cursor(), vcl::crHandPoint);
            EXPECT_EQ(e.Label->Font().Color(), vcl::clBlue);
        }
        EXPECT_EQ(b.ProductName->Caption(), std::u16string(settings::ProductName));
        EXPECT_EQ(b.Version->Caption(), u"Version 1.4");
        EXPECT_EQ(b.Copyright->Caption(), std::u16string(settings::Copyright));
        EXPECT_EQ(b.Panel->Height(), 169);
        EXPECT_EQ(b.OkButton->Top(), 184);
        EXPECT_EQ(b.Height(), 248);
        // Clicking the mail link opens the mail address.
        b.MailtoLabel->Click();
    });
    // Queued after the checks, so the dialog stays open until they have run.
    driver->PostKey(vcl::VK_RETURN);
    EXPECT_EQ(box->ShowModal(), vcl::mrOk);
    // The click on the mail link is the only request; showing and closing the box open nothing.
    ASSERT_EQ(shell->Requests.size(), 1u);
    EXPECT_EQ(shell->Requests[0].File, u"mailto:" + kMail);
}

TEST_F(AboutBox, WithoutABrowserTheLinksArePlain)
{
    // An empty registry has no open command for .html, so the web check fails. It must be in place
    // before ShowModal, because the labels run the check when they are made.
    UseRegistry(std::make_shared<sys::TFixtureRegistry>());
    auto box = vcl::CreateForm<TjexOCRAboutBox>(nullptr);
    driver->PostCall([](vcl::TForm& f) {
        auto& b = static_cast<TjexOCRAboutBox&>(f);
        for (auto* l : {b.URLProd, b.URLLabel, b.MailtoLabel}) {
            EXPECT_FALSE(l->Linkable());
            EXPECT_EQ(l->Cursor(), vcl::crDefault);
            // The click is still delivered to a plain label, but it must leave the recording shell
            // empty.
            l->Click();
        }
    });
    driver->PostKey(vcl::VK_ESCAPE);
    box->ShowModal();
    EXPECT_TRUE(shell->Requests.empty());
}

TEST_F(AboutBox, AboutReturnsHoweverTheDialogCloses)
{
    // The OK button is both the default and the cancel button. The close
    // request of the window is the form's own: it ends a modal form with
    // mrCancel, a result About does not use.
    struct Case {
        const char* Name;
        // Only queues the closing action, so each case can use it twice: once for ShowModal and
        // once for About.
        std::function<void(vcl::THeadlessDriver&)> Post;
        vcl::TModalResult Result;
    } cases[] = {
        {"Enter", [](vcl::THeadlessDriver& d) { d.PostKey(vcl::VK_RETURN); }, vcl::mrOk},
        {"Escape", [](vcl::THeadlessDriver& d) { d.PostKey(vcl::VK_ESCAPE); }, vcl::mrOk},
        {"OK button",
         [](vcl::THeadlessDriver& d) {
             // The button can be reached only through the running form, so the click is queued
             // from within a queued call. d refers to the fixture's driver itself and is still
             // valid when the call runs, after Post has returned.
             d.PostCall([&d](vcl::TForm& f) { d.PostClick(*static_cast<TjexOCRAboutBox&>(f).OkButton); });
         },
         vcl::mrOk},
        {"close", [](vcl::THeadlessDriver& d) { d.PostClose(); }, vcl::mrCancel},
    };
    TjexOCR ocr;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        {
            // Shown directly first, because the modal result can be checked here but not through
            // About. The inner scope frees this box before About makes its own.
            auto box = vcl::CreateForm<TjexOCRAboutBox>(nullptr);
            c.Post(*driver);
            EXPECT_EQ(box->ShowModal(), c.Result);
        }
        TjexOCRAboutBox* seen = nullptr;
        driver->PostCall([&](vcl::TForm& f) {
            seen = jexOCRAboutBox;
            EXPECT_EQ(&f, jexOCRAboutBox);
            // With no owner, no other component will free the form, so About has to.
            EXPECT_EQ(f.Owner(), nullptr);
        });
        c.Post(*driver);
        // Read just before the call, since earlier cases and the direct ShowModal have already
        // raised the count.
        const int loops = driver->ModalLoops();
        ocr.About();
        EXPECT_EQ(driver->ModalLoops(), loops + 1);
        // The box is gone by now, so the pointer is only compared with null and not followed.
        EXPECT_NE(seen, nullptr);
        EXPECT_EQ(jexOCRAboutBox, nullptr); // freed and forgotten
        // An action left in the queue would run in the next case's dialog.
        EXPECT_EQ(driver->Pending(), 0u);
    }
}

TEST_F(AboutBox, EachDialogGetsItsOwnThreeLinks)
{
    TjexOCR ocr;
    std::vector<TjexOCRAboutBox*> boxes;
    for (int i = 0; i < 2; ++i) {
        driver->PostCall([&](vcl::TForm&) {
            // Kept only to count the calls. Each box is freed before the next is made, so both may
            // even have the same address.
            boxes.push_back(jexOCRAboutBox);
            EXPECT_EQ(LinksOn(*jexOCRAboutBox->Panel).size(), 3u);
        });
        driver->PostKey(vcl::VK_RETURN);
        ocr.About();
    }
    EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(AboutBox, AMissingFormDescriptionReachesTheCaller)
{
    RegisterAboutBoxClass();
    // Resources are shared by the whole process, so the description is kept here and put back at
    // the end for later tests.
    auto saved = rtl::Resources::Find("TJEXOCRABOUTBOX", rtl::RT_RCDATA);
    ASSERT_NE(saved, nullptr);
    rtl::Resources::Unregister("TJEXOCRABOUTBOX", rtl::RT_RCDATA);
    TjexOCR ocr;
    // An EXPECT, not an ASSERT: the test must go on to restore the resource even if this fails.
    EXPECT_THROW(ocr.About(), rtl::Exception);
    // A failed creation must not leave the global pointing at a form that was never finished.
    EXPECT_EQ(jexOCRAboutBox, nullptr);
    rtl::Resources::Register("TJEXOCRABOUTBOX", rtl::RT_RCDATA, *saved);
}
