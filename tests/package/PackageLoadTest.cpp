// The built package loaded the way the designer host loads it: its
// information, resources and exports, its registration into the host's
// palette, and an unload that waits for its editors.
#include "ResourceChecks.h"

#include "ide/Package.h"

#include <dlfcn.h>

namespace {

// Each test builds its own palette before any package. Locals are destroyed in reverse order, so a
// package always goes before the palette it registered into. Between them the tests cover what the
// package carries, which symbols it shows, how registration and a refused unload behave, and which
// files are turned away.
const char* const kPackage = JEX_TEST_PACKAGE;

} // namespace

TEST(Package, CarriesItsInformationAndEveryResource)
{
    ide::TPalette palette;
    ide::TPackage package(kPackage, palette);
    const auto& info = package.Info();
    EXPECT_STREQ(info.Name, "jexOCR14");
    EXPECT_EQ(info.Flags, ide::pfNeverBuild);
    std::vector<std::string> contains, requires_;
    // The names are copied into strings so that the comparison is by text, and it fixes their
    // order as well as their presence.
    for (uint32_t i = 0; i < info.ContainsCount; ++i)
        contains.push_back(info.Contains[i].Name);
    for (uint32_t i = 0; i < info.RequiresCount; ++i)
        requires_.push_back(info.Requires[i]);
    EXPECT_EQ(contains, (std::vector<std::string>{"jexOCR14", "uOCRAbout", "SysInit", "InstjexOCR", "jexOCR"}));
    EXPECT_EQ(requires_,
              (std::vector<std::string>{"jexImaging14", "jexinte14", "rtl150", "designide150", "vclx150", "vcl150"}));
    restest::CheckAllResources(
        [&](uint16_t type, const char* name) { return package.FindResource(type, name); });
}

TEST(Package, ExportsOnlyItsTwoEntries)
{
    ide::TPalette palette;
    ide::TPackage package(kPackage, palette);
    // RTLD_NOLOAD yields a handle only if the library is already resident, so this inspects the
    // copy the package loaded. It still takes a reference.
    void* h = dlopen(kPackage, RTLD_LAZY | RTLD_NOLOAD);
    ASSERT_NE(h, nullptr);
    EXPECT_NE(dlsym(h, ide::PackageLoadEntry), nullptr);
    EXPECT_NE(dlsym(h, ide::PackageUnloadEntry), nullptr);
    // Symbols of the units inside stay hidden.
    for (const char* hidden : {"_ZN3jex6TjexOCR5AboutEv", "_ZN3jex8RegisterEv", "_ZN3jex12ShowAboutBoxEv",
                               "_ZN3rtl9Resources8RegisterESt17basic_string_viewIcSt11char_traitsIcEEtS4_",
                               "_ZN3ide18RegisterComponentsERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEESt16initializer_listIPKN3rtl10TClassInfoEE"})
        EXPECT_EQ(dlsym(h, hidden), nullptr) << hidden;
    // Gives back that reference, which would otherwise keep the library mapped after the package
    // lets go.
    dlclose(h);
}

TEST(Package, RegistersIntoTheHostAndStaysWhileAnEditorLives)
{
    ide::TPalette palette;
    ide::TPackage package(kPackage, palette);
    ASSERT_EQ(palette.Pages().size(), 1u);
    EXPECT_EQ(palette.Pages()[0].Name, "Velmora");
    ASSERT_EQ(palette.Pages()[0].Classes.size(), 1u);
    ide::TComponentClass cls = palette.Pages()[0].Classes[0];
    EXPECT_EQ(cls->Name, "TjexOCR");

    std::unique_ptr<rtl::TComponent> ocr = cls->Create(nullptr);
    ocr->SetDesigning(true);
    auto editor = palette.GetComponentEditor(cls, ocr.get(), nullptr);
    EXPECT_EQ(editor->GetVerbCount(), 1);
    EXPECT_EQ(editor->GetVerb(0), u"&About");
    // With one verb only index 0 is valid. The indexes on either side give an empty caption, and
    // executing them must pass without an exception.
    EXPECT_EQ(editor->GetVerb(1), u"");
    EXPECT_EQ(editor->GetVerb(-1), u"");
    editor->ExecuteVerb(1);
    editor->ExecuteVerb(-1);

    EXPECT_FALSE(package.Unload()); // its editor is still alive
    EXPECT_TRUE(package.Loaded());
    EXPECT_EQ(palette.Pages().size(), 1u);
    // The editor goes before the component it was made for, and both go while the library holding
    // their code is still loaded.
    editor.reset();
    ocr.reset();
    EXPECT_TRUE(package.Unload());
    EXPECT_FALSE(package.Loaded());
    // A successful unload takes back both registrations, the page and the editor class.
    EXPECT_TRUE(palette.Pages().empty());
    EXPECT_EQ(palette.EditorClassFor(cls), nullptr);
}

TEST(Package, RefusesFilesThatAreNoPackage)
{
    ide::TPalette palette;
    // One file is a real library without the entries, the other cannot be opened. Both must fail
    // in the constructor with the same exception type.
    for (const char* file : {JEX_TEST_NOT_A_PACKAGE, "/nonexistent/jexOCR14.so"})
        EXPECT_THROW(ide::TPackage(file, palette), ide::EPackageError) << file;
    EXPECT_TRUE(palette.Pages().empty());
}
