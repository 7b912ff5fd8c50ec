// Modal showing on the headless backend: scripted keys, clicks and close
// requests end the loop with the right result; events run in order.
#include "vcl/Vcl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace vcl;

// A dialog built in code: OK is the default button, Cancel the cancel one.
struct Dialog {
    TForm Form;
    TButton Ok{&Form};
    TButton Cancel{&Form};
    std::vector<std::string> Log;

    Dialog()
    {
        Form.SetName("Dialog");
        Form.SetBorderStyle(bsDialog);
        Form.SetClientWidth(300);
        Form.SetClientHeight(120);
        Form.SetPosition(poScreenCenter);
        Ok.SetParent(&Form);
        Ok.SetBounds(60, 80, 75, 25);
        Ok.SetCaption(u"&Ok");
        Ok.SetDefault(true);
        Ok.SetModalResult(mrOk);
        Ok.SetOnClick([this](rtl::TObject*) { Log.push_back("Ok"); });
        Cancel.SetParent(&Form);
        Cancel.SetBounds(160, 80, 75, 25);
        Cancel.SetCaption(u"Cancel");
        Cancel.SetCancel(true);
        Cancel.SetModalResult(mrCancel);
        Cancel.SetOnClick([this](rtl::TObject*) { Log.push_back("Cancel"); });
        Form.SetOnShow([this](rtl::TObject*) { Log.push_back("Show"); });
    }
};

TEST(Modal, ScriptedInputEndsTheLoop)
{
    struct Case {
        const char* Name;
        std::function<void(THeadlessDriver&, Dialog&)> Script;
        TModalResult Result;
        std::vector<std::string> Log;
    } cases[] = {
        {"Enter", [](THeadlessDriver& d, Dialog&) { d.PostKey(VK_RETURN); }, mrOk, {"Show", "Ok"}},
        {"Escape", [](THeadlessDriver& d, Dialog&) { d.PostKey(VK_ESCAPE); }, mrCancel, {"Show", "Cancel"}},
        {"close request", [](THeadlessDriver& d, Dialog&) { d.PostClose(); }, mrCancel, {"Show"}},
        {"click OK", [](THeadlessDriver& d, Dialog& g) { d.PostClick(g.Ok); }, mrOk, {"Show", "Ok"}},
        {"click at Cancel", [](THeadlessDriver& d, Dialog&) { d.PostClickAt(TPoint{170, 90}); }, mrCancel,
         {"Show", "Cancel"}},
        {"click beside the buttons, then Enter",
         [](THeadlessDriver& d, Dialog&) {
             d.PostClickAt(TPoint{5, 5});
             d.PostKey(VK_RETURN);
         },
         mrOk, {"Show", "Ok"}},
        {"Tab to Cancel, then Enter",
         [](THeadlessDriver& d, Dialog&) {
             d.PostKey(VK_TAB);
             d.PostKey(VK_RETURN);
         },
         mrCancel, {"Show", "Cancel"}},
        {"Space on the focused button", [](THeadlessDriver& d, Dialog&) { d.PostKey(VK_SPACE); }, mrOk,
         {"Show", "Ok"}},
    };
    for (const auto& c : cases) {
        THeadlessDriver& driver = UseHeadlessDriver();
        Dialog dlg;
        c.Script(driver, dlg);
        EXPECT_EQ(dlg.Form.ShowModal(), c.Result) << c.Name;
        EXPECT_EQ(dlg.Log, c.Log) << c.Name;
        EXPECT_EQ(driver.Pending(), 0u) << c.Name;
        EXPECT_FALSE(dlg.Form.Visible()) << c.Name;
        EXPECT_FALSE(dlg.Form.Modal()) << c.Name;
    }
}

TEST(Modal, CloseCanBeRefusedAndDisabledButtonsDoNothing)
{
    THeadlessDriver& driver = UseHeadlessDriver();
    Dialog dlg;
    dlg.Form.SetOnClose([](rtl::TObject*, TCloseAction& a) { a = caNone; });
    dlg.Cancel.SetEnabled(false);
    driver.PostClose();
    driver.PostKey(VK_ESCAPE);     // the cancel button is disabled
    driver.PostClick(dlg.Cancel);  // so is a click on it
    driver.PostKey(VK_RETURN);
    EXPECT_EQ(dlg.Form.ShowModal(), mrOk);
    EXPECT_EQ(dlg.Log, (std::vector<std::string>{"Show", "Ok"}));
}

TEST(Modal, ShownStateCentringAndPainting)
{
    THeadlessDriver& driver = UseHeadlessDriver();
    Dialog dlg;
    // OnShow may change the size; centring uses the final one.
    dlg.Form.SetOnShow([&](rtl::TObject*) { dlg.Form.SetHeight(200); });
    bool checked = false;
    driver.PostCall([&](TForm& f) {
        checked = true;
        EXPECT_EQ(&f, &dlg.Form);
        EXPECT_TRUE(f.Visible());
        EXPECT_TRUE(f.Modal());
        EXPECT_EQ(driver.ModalForm(), &dlg.Form);
        EXPECT_EQ(f.Left(), (1024 - f.Width()) / 2);
        EXPECT_EQ(f.Top(), (768 - 200) / 2);
        EXPECT_EQ(driver.Surface().Width(), f.ClientWidth());
        // A second modal loop on a shown form is refused.
        EXPECT_THROW(f.ShowModal(), EInvalidOperation);
    });
    driver.PostKey(VK_RETURN);
    EXPECT_EQ(dlg.Form.ShowModal(), mrOk);
    EXPECT_TRUE(checked);
    // The default button is framed in black on the painted surface.
    EXPECT_EQ(driver.Surface().Pixel(60, 80) & 0xFFFFFF, 0u);
}

TEST(Modal, RunningOutOfInputFailsInsteadOfHanging)
{
    THeadlessDriver& driver = UseHeadlessDriver();
    Dialog dlg;
    EXPECT_THROW(dlg.Form.ShowModal(), EInvalidOperation);
    EXPECT_FALSE(dlg.Form.Modal());
    EXPECT_FALSE(dlg.Form.Visible());
    // The form can be shown again afterwards.
    driver.PostKey(VK_ESCAPE);
    EXPECT_EQ(dlg.Form.ShowModal(), mrCancel);
}

TEST(Modal, NestedDialogsShareTheScript)
{
    THeadlessDriver& driver = UseHeadlessDriver();
    Dialog outer, inner;
    TModalResult innerResult = mrNone;
    driver.PostCall([&](TForm&) { innerResult = inner.Form.ShowModal(); });
    driver.PostKey(VK_ESCAPE); // consumed by the inner dialog
    driver.PostKey(VK_RETURN); // then the outer one
    EXPECT_EQ(outer.Form.ShowModal(), mrOk);
    EXPECT_EQ(innerResult, mrCancel);
    EXPECT_EQ(driver.ModalLoops(), 2);
    EXPECT_EQ(driver.ModalForm(), nullptr);
}

// The script a program run by a test gets from the environment: each kind
// of step, the report of every loop, and steps it cannot do.
TEST(Modal, ScriptsFromTextDriveTheLoop)
{
    struct Case {
        const char* Script;
        TModalResult Result;
        std::vector<std::string> Log;
    } cases[] = {
        {"form:Dialog,click:Ok", mrOk, {"Show", "Ok"}},
        {"key:Tab,key:Tab,key:Space", mrOk, {"Show", "Ok"}}, // the focus goes round to OK
        {"key:Enter", mrOk, {"Show", "Ok"}},
        {"key:Escape", mrCancel, {"Show", "Cancel"}},
        {"click:Cancel", mrCancel, {"Show", "Cancel"}},
        {"close", mrCancel, {"Show"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Script);
        THeadlessDriver& driver = UseHeadlessDriver();
        Dialog dlg;
        dlg.Ok.SetName("Ok");
        dlg.Cancel.SetName("Cancel");
        std::FILE* trace = std::tmpfile();
        ASSERT_NE(trace, nullptr);
        driver.SetTrace(trace);
        driver.PostScript(c.Script);
        EXPECT_EQ(dlg.Form.ShowModal(), c.Result);
        EXPECT_EQ(dlg.Log, c.Log);
        std::rewind(trace);
        char buf[256] = {};
        const size_t n = std::fread(buf, 1, sizeof buf - 1, trace);
        std::fclose(trace);
        EXPECT_EQ(std::string(buf, n), "headless: Dialog \"\" shown\nheadless: Dialog closed with modal result " +
                                           std::to_string(int(c.Result)) + "\n");
    }

    // A step that cannot be done fails the loop with what went wrong.
    for (const char* script : {"form:Another", "click:Nothing"}) {
        THeadlessDriver& driver = UseHeadlessDriver();
        Dialog dlg;
        driver.PostScript(script);
        try {
            dlg.Form.ShowModal();
            ADD_FAILURE() << script << " ran";
        } catch (const EInvalidOperation& e) {
            EXPECT_NE(std::string(e.what()).find(std::string(script).substr(std::string(script).find(':') + 1)),
                      std::string::npos)
                << e.what();
        }
    }
    // A script with a step it does not know queues nothing.
    THeadlessDriver& driver = UseHeadlessDriver();
    for (const char* bad : {"key:Return", "click:", "close:now", "press", "key:Enter,,key:Enter"}) {
        EXPECT_THROW(driver.PostScript(bad), EDriverError) << bad;
        EXPECT_EQ(driver.Pending(), 0u) << bad;
    }
}

TEST(Driver, ChoiceByEnvironment)
{
    // The tests run with JEX_VCL_BACKEND=headless.
    auto d = CreateDefaultDriver();
    EXPECT_STREQ(d->Name(), "headless");
    EXPECT_THROW(CreateX11Driver(":7352"), EDriverError);

    // A headless backend made for a program takes its script from there.
    ::setenv(HeadlessInputVariable, "form:Dialog,key:Enter", 1);
    auto scripted = CreateDefaultDriver();
    auto* headless = dynamic_cast<THeadlessDriver*>(scripted.get());
    ASSERT_NE(headless, nullptr);
    EXPECT_EQ(headless->Pending(), 2u);
    ::setenv(HeadlessInputVariable, "key:Enter,wait", 1);
    EXPECT_THROW(CreateDefaultDriver(), EDriverError);
    ::unsetenv(HeadlessInputVariable);
    EXPECT_EQ(dynamic_cast<THeadlessDriver&>(*CreateDefaultDriver()).Pending(), 0u);
}

} // namespace
