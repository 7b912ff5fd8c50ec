// Register puts TjexOCR on the "Velmora" page with its editor; the editor's
// one verb opens the about box, and so does the double-click.
#include "InstjexOCR.h"

#include "OCRAboutBox.h"
#include "jexOCR.h"

#include "ide/Palette.h"

#include "sys/Registry.h"
#include "sys/Shell.h"

#include "vcl/Headless.h"

#include <gtest/gtest.h>

using namespace jex;

namespace {

// Members are destroyed in reverse order, so the editor goes before the component it was made for,
// and both go before the shell and registry backends are put back.
class Design : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's own palette must be in place before Register runs, as that is where the
        // registrations are to land.
        previous = ide::SetRegistrar(&palette);
        Register();
        driver = &vcl::UseHeadlessDriver();
        ocr.SetDesigning(true);
        // Comes after Register, because the palette can only make the editor from a class already
        // registered for TjexOCR.
        editor = palette.GetComponentEditor(TjexOCRClass(), &ocr, nullptr);
    }
    // The former registrar returns here, while the palette member still exists, so no pointer to a
    // destroyed palette stays behind.
    void TearDown() override { ide::SetRegistrar(previous); }

    // Opens nothing outside the test whatever the about box does.
    sys::TScopedRegistryBackend registry{std::make_shared<sys::TFixtureRegistry>()};
    sys::TScopedShellBackend shell{std::make_shared<sys::TRecordingShell>()};
    ide::TPalette palette;
    ide::IRegistrar* previous = nullptr;
    vcl::THeadlessDriver* driver = nullptr;
    TjexOCR ocr;
    std::unique_ptr<ide::TComponentEditor> editor;
};

} // namespace

TEST_F(Design, RegisterPutsTheComponentOnItsPageWithItsEditor)
{
    ASSERT_EQ(palette.Pages().size(), 1u);
    EXPECT_EQ(palette.Pages()[0].Name, "Velmora");
    ASSERT_EQ(palette.Pages()[0].Classes.size(), 1u);
    EXPECT_EQ(palette.Pages()[0].Classes[0]->Name, "TjexOCR");
    EXPECT_EQ(palette.EditorClassFor(TjexOCRClass()), TjexOCRPropMenuClass());
    EXPECT_EQ(TjexOCRPropMenuClass()->Name, "TjexOCRPropMenu");
    EXPECT_NE(dynamic_cast<TjexOCRPropMenu*>(editor.get()), nullptr);
}

TEST_F(Design, OneVerbAboutAndNothingElse)
{
    EXPECT_EQ(editor->GetVerbCount(), 1);
    // Index 0 is the single verb. One past the end, a negative index and a large one all give an
    // empty text and open nothing.
    struct Case {
        int Index;
        std::u16string Text;
        bool Opens;
    } cases[] = {{0, u"&About", true}, {1, u"", false}, {-1, u"", false}, {1000, u"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Index);
        EXPECT_EQ(editor->GetVerb(c.Index), c.Text);
        bool shown = false;
        if (c.Opens) {
            // Queued before ExecuteVerb, which does not return until the box closes: the check
            // runs inside the modal loop, and the Return key after it ends that loop.
            driver->PostCall([&](vcl::TForm& f) {
                shown = true;
                EXPECT_EQ(&f, jexOCRAboutBox);
                EXPECT_EQ(f.Owner(), nullptr);
            });
            driver->PostKey(vcl::VK_RETURN);
        }
        // The driver keeps a running count over the loop's cases, so only the difference tells
        // what this call did.
        const int loops = driver->ModalLoops();
        editor->ExecuteVerb(c.Index);
        EXPECT_EQ(driver->ModalLoops() - loops, c.Opens ? 1 : 0);
        EXPECT_EQ(shown, c.Opens);
        EXPECT_EQ(jexOCRAboutBox, nullptr);
        EXPECT_EQ(driver->Pending(), 0u);
    }
}

TEST_F(Design, DoubleClickOpensTheAboutBox)
{
    TjexOCRAboutBox* seen = nullptr;
    // The global pointer is set only while the box is open, so it is copied from within the modal
    // loop. Afterwards the copy is compared with null and never followed.
    driver->PostCall([&](vcl::TForm&) { seen = jexOCRAboutBox; });
    driver->PostKey(vcl::VK_ESCAPE);
    editor->Edit();
    EXPECT_NE(seen, nullptr);
    EXPECT_EQ(jexOCRAboutBox, nullptr);
    EXPECT_EQ(driver->ModalLoops(), 1);
}
