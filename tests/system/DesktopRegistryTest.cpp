// The desktop registry backend over a small freedesktop tree made per test:
// extension keys from globs2, open commands from mimeapps.list, mimeinfo.cache
// and desktop entries.
#include "sys/DesktopRegistry.h"
#include "sys/Registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace sys;
namespace fs = std::filesystem;

namespace {

class DesktopTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() / ("jex-desktop-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        Write("user/mime/globs2", "50:text/x-user:*.usr\n");
        Write("data/mime/globs2", "# comment\n"
                                  "80:text/html:*.html\n"
                                  "80:text/html:*.htm\n"
                                  "50:application/xhtml+xml:*.html\n"
                                  "50:text/x-readme:README*\n"
                                  "50:text/x-cs:*.Cs:cs\n"
                                  "garbage line\n"
                                  "999999:bad/weight:*.bad\n");
        Write("data/applications/browser.desktop", "[Desktop Entry]\nName=Browser\nExec=browser %u\n");
        Write("data/applications/hidden.desktop", "[Desktop Entry]\nExec=hidden %u\nHidden=true\n");
        Write("data/applications/editor.desktop", "[Desktop Entry]\nExec=editor %f\n");
        Write("data/applications/mimeinfo.cache", "[MIME Cache]\ntext/x-cs=editor.desktop;\n");
    }
    void TearDown() override { fs::remove_all(root); }

    void Write(const std::string& rel, const std::string& text)
    {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    }
    std::shared_ptr<TDesktopRegistry> Backend()
    {
        return std::make_shared<TDesktopRegistry>(TDesktopRegistry::TDirs{
            {(root / "user").string(), (root / "data").string()}, {(root / "config").string()}});
    }

    fs::path root;
};

} // namespace

TEST_F(DesktopTree, ExtensionKeysNameTheirMimeType)
{
    auto b = Backend();
    struct Case {
        std::u16string Key;
        bool Exists;
        std::u16string Type;
    } cases[] = {
        {u".html", true, u"text/html"}, // the heavier glob wins
        {u".HTM", true, u"text/html"},  // extensions ignore case
        {u".usr", true, u"text/x-user"}, // from the user's own data
        {u".Cs", true, u"text/x-cs"},
        {u".cs", false, u""}, // a case-sensitive glob
        {u".doc", false, u""},
        {u".", false, u""},
        {u".bad", false, u""},      // malformed weight skipped
        {u"README", false, u""},    // not an extension glob
        {u".html\\shell", false, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Key.begin(), c.Key.end()));
        EXPECT_EQ(b->KeyExists(HKEY_CLASSES_ROOT, c.Key), c.Exists);
        auto v = b->ReadValue(HKEY_CLASSES_ROOT, c.Key, u"");
        EXPECT_EQ(v.has_value(), c.Exists);
        if (v) {
            EXPECT_EQ(v->Text, c.Type);
        }
        EXPECT_FALSE(b->KeyExists(HKEY_CURRENT_USER, c.Key));
    }
}

TEST_F(DesktopTree, OpenCommandComesFromTheDefaultApplication)
{
    Write("config/mimeapps.list", "[Default Applications]\n"
                                  "text/html=hidden.desktop;browser.desktop;\n"
                                  "text/plain=missing.desktop;\n"
                                  "image/png=../evil.desktop;\n"
                                  "[Added Associations]\n"
                                  "text/plain=editor.desktop;\n"
                                  "text/x-user=browser.desktop;\n"
                                  "[Removed Associations]\n"
                                  "text/x-user=browser.desktop;\n");
    auto b = Backend();
    TScopedRegistryBackend scope(b);
    TRegistry reg;
    reg.SetRootKey(HKEY_CLASSES_ROOT);

    struct Case {
        std::u16string Type;
        std::u16string Command; // empty: no command key
    } cases[] = {
        {u"text/html", u"browser %u"},  // a hidden entry is passed over
        {u"text/plain", u"editor %f"},  // missing default, then the added association
        {u"text/x-cs", u"editor %f"},   // only the cache knows it
        {u"text/x-user", u""},          // added, then removed again
        {u"image/png", u""},            // an id with a path is refused
        {u"text/x-none", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Type.begin(), c.Type.end()));
        bool open = reg.OpenKeyReadOnly(u"\\" + c.Type + u"\\shell\\open\\command");
        EXPECT_EQ(open, !c.Command.empty());
        if (open) {
            EXPECT_EQ(reg.ReadString(u""), c.Command);
        }
        reg.CloseKey();
    }
    EXPECT_TRUE(reg.KeyExists(u"\\text/html"));
    EXPECT_TRUE(reg.KeyExists(u"\\text/html\\shell\\open"));
    EXPECT_FALSE(reg.KeyExists(u"\\text/html\\shell\\print\\command"));
    EXPECT_FALSE(reg.KeyExists(u"\\.html\\shell\\open\\command")); // no per-extension commands here
}

TEST_F(DesktopTree, MissingDirectoriesAnswerNothing)
{
    TDesktopRegistry b({{(root / "absent").string()}, {(root / "absent").string()}});
    EXPECT_TRUE(b.KeyExists(HKEY_CLASSES_ROOT, u""));
    EXPECT_FALSE(b.KeyExists(HKEY_CLASSES_ROOT, u".html"));
    EXPECT_EQ(b.OpenCommandOfType("text/html"), "");
}

TEST_F(DesktopTree, DamagedFilesAreReadWithoutHarm)
{
    // Bytes of every value, overlong lines, separators in odd places.
    std::string junk;
    uint32_t x = 12345;
    for (int i = 0; i < 20000; ++i) {
        x = x * 1103515245u + 12345u;
        junk += char(x >> 16);
    }
    junk += "\n80:text/html:*.html\n" + std::string(100000, ':') + "\n::\n:*.x\n80::*.y\n";
    Write("data/mime/globs2", junk);
    Write("config/mimeapps.list", junk + "\n[Default Applications]\ntext/html=;;;browser.desktop\n=\n");
    Write("data/applications/browser.desktop", junk + "\n[Desktop Entry]\nExec=browser %u\n");
    auto b = Backend();
    EXPECT_EQ(b->TypeOfExtension(".html"), "text/html");
    EXPECT_EQ(b->OpenCommandOfType("text/html"), "browser %u");
    EXPECT_EQ(b->TypeOfExtension(".y"), "");
    EXPECT_FALSE(b->KeyExists(HKEY_CLASSES_ROOT, u".x"));
}

