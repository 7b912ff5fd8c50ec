// The desktop registry backend over a small freedesktop tree made per test:
// extension keys from globs2, and a type's program from each place xdg-mime
// looks, in its order: mimeapps.list in the config and data folders (the
// current desktop's first), defaults.list, mimeinfo.cache, and the MimeType
// lines of the desktop entries.
#include "sys/DesktopRegistry.h"
#include "sys/Registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>

using namespace sys;
namespace fs = std::filesystem;

namespace {

// Gives each test a folder tree of its own, with glob files and five executable programs already
// in place. A test adds entries and lists through App and Write, and only then calls Backend, so
// that whatever the backend reads is on disk by that time.
class DesktopTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test's name keep test processes running at the same time out of
        // each other's trees.
        root = fs::temp_directory_path() / ("jex-desktop-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that died before TearDown may have left a folder under the same name, and its
        // stale entries would change the results.
        fs::remove_all(root);
        Write("user/mime/globs2", "50:text/x-user:*.usr\n");
        // Lines read weight:type:glob, with optional flags after that. They give .html two types
        // of different weight, a glob that is no extension, a glob flagged cs for case-sensitive,
        // and two malformed lines that must be skipped without losing the rest.
        Write("data/mime/globs2", "# comment\n"
                                  "80:text/html:*.html\n"
                                  "80:text/html:*.htm\n"
                                  "50:application/xhtml+xml:*.html\n"
                                  "50:text/x-readme:README*\n"
                                  "50:text/x-cs:*.Cs:cs\n"
                                  "garbage line\n"
                                  "999999:bad/weight:*.bad\n");
        // Installed programs, found through the tree's own PATH.
        for (const char* program : {"alpha", "beta", "gamma", "delta", "kdelta"}) {
            Write(std::string("bin/") + program, "#!/bin/sh\n");
            // A file made by ofstream has no execute permission, so it is added here for the
            // program to count as installed.
            fs::permissions(root / "bin" / program, fs::perms::owner_all);
        }
    }
    void TearDown() override { fs::remove_all(root); }

    // Takes a path relative to root, creates its folders and replaces any earlier content. The
    // stream is a temporary, so the text is flushed and closed by the end of the statement.
    void Write(const std::string& rel, const std::string& text)
    {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    }
    // An application entry in a data folder's applications.
    void App(const std::string& dir, const std::string& id, const std::string& exec, const std::string& types,
             const std::string& extra = "")
    {
        // The extra lines come last and so still belong to [Desktop Entry], where they can add a
        // key or repeat one written above. An id may hold a subfolder, as kde/delta.desktop does,
        // because Write creates the parents.
        Write(dir + "/applications/" + id, "[Desktop Entry]\nType=Application\nName=" + id + "\nExec=" + exec +
                                               "\nMimeType=" + types + "\n" + extra);
    }
    // Both folder lists put the user's folder before the system's, and this order is the
    // precedence the tests rely on. The search path holds the tree's bin alone, so programs
    // installed on the host cannot affect a result.
    TDesktopRegistry::TDirs Dirs(std::vector<std::string> desktops = {}, std::string menuPrefix = {})
    {
        return TDesktopRegistry::TDirs{{(root / "user").string(), (root / "data").string()},
                                       {(root / "config").string(), (root / "sysconfig").string()},
                                       std::move(desktops),
                                       std::move(menuPrefix),
                                       {(root / "bin").string()}};
    }
    std::shared_ptr<TDesktopRegistry> Backend(std::vector<std::string> desktops = {}, std::string menuPrefix = {})
    {
        return std::make_shared<TDesktopRegistry>(Dirs(std::move(desktops), std::move(menuPrefix)));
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
        // The expected default value; it is compared only where the key exists.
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
        // Copying char16_t units into a std::string narrows them, which loses nothing here because
        // the keys are plain ASCII.
        SCOPED_TRACE(std::string(c.Key.begin(), c.Key.end()));
        EXPECT_EQ(b->KeyExists(HKEY_CLASSES_ROOT, c.Key), c.Exists);
        // The empty value name asks for the key's default value. An absent key must give no value
        // at all, not an empty one.
        auto v = b->ReadValue(HKEY_CLASSES_ROOT, c.Key, u"");
        EXPECT_EQ(v.has_value(), c.Exists);
        if (v) {
            EXPECT_EQ(v->Text, c.Type);
        }
        // File types live under the classes root only, so the same name must not appear under
        // another root.
        EXPECT_FALSE(b->KeyExists(HKEY_CURRENT_USER, c.Key));
    }
}

// A machine as Debian leaves it after installing a browser without the
// desktop database tools: no mimeapps.list, no mimeinfo.cache, only the
// browser's own entry. xdg-mime still names it; so must we.
TEST_F(DesktopTree, ABrowserEntryAloneMakesWebLinksOpen)
{
    // This entry alone lists text/html; the second one claims text/plain and must not be picked
    // for web pages.
    App("data", "chromium.desktop", "alpha %U", "text/html;text/xml;application/xhtml+xml;x-scheme-handler/http;");
    App("data", "vim.desktop", "beta %F", "text/plain;");
    // TRegistry keeps the backend that is installed when it is created, so the scope has to come
    // before reg.
    TScopedRegistryBackend scope(Backend());
    TRegistry reg;
    reg.SetRootKey(HKEY_CLASSES_ROOT);
    for (const char16_t* ext : {u"\\.html", u"\\.htm"}) {
        ASSERT_TRUE(reg.OpenKeyReadOnly(ext));
        const std::u16string type = reg.ReadString(u"");
        EXPECT_EQ(type, u"text/html");
        // The type just read becomes the next key: \.html gives text/html, which leads to
        // \text/html\shell\open\command. The leading backslash makes the path absolute; without it
        // the path would be taken relative to the extension key that is still open.
        ASSERT_TRUE(reg.OpenKeyReadOnly(u"\\" + type + u"\\shell\\open\\command"));
        // The command is the entry's Exec line as written, with the field code %U left in place.
        EXPECT_EQ(reg.ReadString(u""), u"alpha %U");
    }
}

// Each source in turn, with everything after it in xdg-mime's order also
// naming a program: the earliest source that names an installed one wins.
TEST_F(DesktopTree, EachSourceInXdgMimeOrder)
{
    // Only alpha claims text/html. The others claim image/png or nothing, so when one of them is
    // the answer it can only have come from a list file.
    App("data", "alpha.desktop", "alpha %u", "text/html;");
    App("data", "beta.desktop", "beta %u", "image/png;");
    App("data", "gamma.desktop", "gamma %u", "image/png;");
    App("data", "delta.desktop", "delta %u", "image/png;");
    App("data", "kde/delta.desktop", "kdelta %u", "image/png;"); // the id kde-delta.desktop
    App("user", "user-only.desktop", "gamma %u", "");

    struct Source {
        const char* File;
        const char* Text;
    };
    // The cases below hold c_str() pointers into this string and the next, so both must outlive
    // the case table.
    const std::string defaults = "[Default Applications]\ntext/html=delta.desktop;\n";
    // Names two installed programs, so gamma as the answer also shows that the first id in a list
    // wins.
    const std::string cache = "[MIME Cache]\ntext/html=gamma.desktop;beta.desktop;\n";
    struct Case {
        const char* Name;
        // Written just before the case runs and removed right after it, with paths relative to
        // root.
        std::vector<Source> Files;
        // Lower-case desktop names in order of preference. With gnome and xfce there is no
        // gnome-mimeapps.list, so xfce-mimeapps.list is next and its beta beats the delta of plain
        // mimeapps.list.
        std::vector<std::string> Desktops;
        // Put in front of defaults.list: kde- makes kde-defaults.list count ahead of the plain
        // file in the same folder.
        std::string MenuPrefix;
        std::string Expected;
    } cases[] = {
        {"entries alone", {}, {}, "", "alpha.desktop"},
        {"mimeinfo.cache over the entries", {{"data/applications/mimeinfo.cache", cache.c_str()}}, {}, "",
         "gamma.desktop"},
        {"defaults.list over mimeinfo.cache",
         {{"data/applications/mimeinfo.cache", cache.c_str()}, {"data/applications/defaults.list", defaults.c_str()}},
         {}, "", "delta.desktop"},
        {"the user's data folder before the system's",
         {{"data/applications/defaults.list", defaults.c_str()},
          {"user/applications/mimeinfo.cache", "[MIME Cache]\ntext/html=beta.desktop\n"}},
         {}, "", "beta.desktop"},
        {"the menu prefix's defaults first",
         {{"data/applications/defaults.list", defaults.c_str()},
          {"data/applications/kde-defaults.list", "[Default Applications]\ntext/html=kde-delta.desktop\n"}},
         {}, "kde-", "kde-delta.desktop"},
        {"without the prefix its file is not read",
         {{"data/applications/defaults.list", defaults.c_str()},
          {"data/applications/kde-defaults.list", "[Default Applications]\ntext/html=kde-delta.desktop\n"}},
         {}, "", "delta.desktop"},
        {"mimeapps.list of the data folders over defaults.list",
         {{"data/applications/defaults.list", defaults.c_str()},
          {"data/applications/mimeapps.list", "[Default Applications]\ntext/html=beta.desktop\n"}},
         {}, "", "beta.desktop"},
        {"mimeapps.list of the config folders over the data folders'",
         {{"data/applications/mimeapps.list", "[Default Applications]\ntext/html=beta.desktop\n"},
          {"sysconfig/mimeapps.list", "[Default Applications]\ntext/html=gamma.desktop\n"}},
         {}, "", "gamma.desktop"},
        {"the user's config over the system's",
         {{"sysconfig/mimeapps.list", "[Default Applications]\ntext/html=gamma.desktop\n"},
          {"config/mimeapps.list", "[Default Applications]\ntext/html=delta.desktop\n"}},
         {}, "", "delta.desktop"},
        {"the current desktop's list first",
         {{"config/mimeapps.list", "[Default Applications]\ntext/html=delta.desktop\n"},
          {"config/xfce-mimeapps.list", "[Default Applications]\ntext/html=beta.desktop\n"}},
         {"gnome", "xfce"}, "", "beta.desktop"},
        {"another desktop's list is not read",
         {{"config/mimeapps.list", "[Default Applications]\ntext/html=delta.desktop\n"},
          {"config/xfce-mimeapps.list", "[Default Applications]\ntext/html=beta.desktop\n"}},
         {"gnome"}, "", "delta.desktop"},
        {"only [Default Applications] of mimeapps.list counts",
         {{"config/mimeapps.list", "[Added Associations]\ntext/html=beta.desktop\n"
                                   "[Default Applications]\nimage/png=beta.desktop\n"}},
         {}, "", "alpha.desktop"},
        {"an id not installed is passed over in the list",
         {{"config/mimeapps.list", "[Default Applications]\ntext/html=gone.desktop;delta.desktop;\n"}}, {}, "",
         "delta.desktop"},
        {"and so is a source that names none installed",
         {{"config/mimeapps.list", "[Default Applications]\ntext/html=gone.desktop\n"},
          {"data/applications/mimeinfo.cache", cache.c_str()}},
         {}, "", "gamma.desktop"},
        {"an entry in a subfolder goes by its folder's id",
         {{"config/mimeapps.list", "[Default Applications]\ntext/html=kde-delta.desktop\n"}}, {}, "",
         "kde-delta.desktop"},
        {"a type compares without letter case",
         {{"config/mimeapps.list", "[Default Applications]\nText/HTML=beta.desktop\n"}}, {}, "", "beta.desktop"},
        {"an id with a path names nothing",
         {{"config/mimeapps.list", "[Default Applications]\ntext/html=../data/applications/beta.desktop\n"}}, {},
         "", "alpha.desktop"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const auto& f : c.Files)
            Write(f.File, f.Text);
        // A new backend for each case, created after its files, so nothing learnt from the
        // previous case can carry over.
        auto b = Backend(c.Desktops, c.MenuPrefix);
        EXPECT_EQ(b->DefaultApplication("text/html"), c.Expected);
        // Leaves only the desktop entries behind; a leftover list would outrank the sources that
        // later cases examine.
        for (const auto& f : c.Files)
            fs::remove(root / f.File);
    }
}

TEST_F(DesktopTree, EntriesThatCannotStartNameNoProgram)
{
    // Each type is claimed by one id only, so a refused entry cannot be covered up by another
    // program that would open the same type.
    App("data", "plain.desktop", "alpha %u", "text/x-a;");
    App("data", "hidden.desktop", "alpha %u", "text/x-b;", "Hidden=true\n");
    App("data", "missing.desktop", "not-installed %u", "text/x-c;");
    // The Exec program is installed, but TryExec names one that is not, and that is enough to rule
    // the entry out.
    App("data", "tryexec.desktop", "alpha %u", "text/x-d;", "TryExec=not-installed\n");
    // App has already written Type=Application, so the expected refusal depends on the later Type
    // line replacing the earlier one.
    App("data", "link.desktop", "alpha %u", "text/x-e;", "Type=Link\n");
    App("data", "quoted.desktop", "\"" + (root / "bin" / "beta").string() + "\" --new %u", "text/x-f;");
    // The name contains a slash without being absolute, so it gives no program, although bin/alpha
    // does exist below root.
    App("data", "relative.desktop", "bin/alpha %u", "text/x-g;");
    // The user's hidden copy of an id shadows the system's entry.
    App("data", "shadowed.desktop", "alpha %u", "text/x-h;");
    // The user's folder is searched first and the id is the same, so this copy decides and the
    // usable system entry is not a fallback.
    App("user", "shadowed.desktop", "alpha %u", "text/x-h;", "Hidden=true\n");
    Write("data/applications/noexec.desktop", "[Desktop Entry]\nType=Application\nMimeType=text/x-i;\n");
    // Exec and MimeType stand in an action group, while [Desktop Entry] has neither, so keys of
    // other groups must not leak into the entry.
    Write("data/applications/other-group.desktop",
          "[Desktop Action New]\nExec=alpha\nMimeType=text/x-j;\n[Desktop Entry]\nType=Application\n");
    auto b = Backend();
    struct Case {
        const char* Type;
        // Empty means that no program is expected. Null marks the one row whose command contains
        // the tree's path, which is known only at run time and is put together in the loop.
        const char* Command;
    } cases[] = {
        {"text/x-a", "alpha %u"}, {"text/x-b", ""}, {"text/x-c", ""}, {"text/x-d", ""}, {"text/x-e", ""},
        {"text/x-f", nullptr},   {"text/x-g", ""}, {"text/x-h", ""}, {"text/x-i", ""}, {"text/x-j", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Type);
        const std::string expected =
            c.Command ? c.Command : "\"" + (root / "bin" / "beta").string() + "\" --new %u";
        EXPECT_EQ(b->OpenCommandOfType(c.Type), expected);
    }
}

TEST_F(DesktopTree, TheHighestInitialPreferenceWinsAmongEntries)
{
    // Has no InitialPreference and must rank below the entries that set 5, even though its name
    // comes first.
    App("data", "a.desktop", "alpha %u", "text/html;");
    App("data", "b.desktop", "beta %u", "text/html;", "InitialPreference=5\n");
    App("data", "c.desktop", "gamma %u", "text/html;", "InitialPreference=5\n");
    // The user's folder comes first, but 3 is less than 5, so preference outweighs folder order
    // among entries.
    App("user", "z.desktop", "delta %u", "text/html;", "InitialPreference=3\n");
    auto b = Backend();
    // b and c tie; the walk meets b first.
    EXPECT_EQ(b->DefaultApplication("text/html"), "b.desktop");
    EXPECT_EQ(b->OpenCommandOfType("text/html"), "beta %u");
}

TEST_F(DesktopTree, CommandKeysFollowTheDefaultApplication)
{
    App("data", "alpha.desktop", "alpha %u", "text/html;");
    // The listed id is not installed and no entry claims text/plain, so this type ends up without
    // a command.
    Write("config/mimeapps.list", "[Default Applications]\ntext/plain=missing.desktop;\n");
    TScopedRegistryBackend scope(Backend());
    TRegistry reg;
    reg.SetRootKey(HKEY_CLASSES_ROOT);
    struct Case {
        std::u16string Type;
        std::u16string Command; // empty: no command key
    } cases[] = {
        {u"text/html", u"alpha %u"},
        {u"TEXT/HTML", u"alpha %u"},
        {u"text/plain", u""},
        {u"text/x-none", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Type.begin(), c.Type.end()));
        // Absolute again, so a case does not depend on which key the one before it opened.
        bool open = reg.OpenKeyReadOnly(u"\\" + c.Type + u"\\shell\\open\\command");
        EXPECT_EQ(open, !c.Command.empty());
        if (open) {
            EXPECT_EQ(reg.ReadString(u""), c.Command);
        }
        // A failed open keeps the current key, so closing it here lets every case start with none.
        reg.CloseKey();
    }
    // The keys above the command exist as well, so a caller can walk down to it step by step.
    EXPECT_TRUE(reg.KeyExists(u"\\text/html"));
    EXPECT_TRUE(reg.KeyExists(u"\\text/html\\shell\\open"));
    // Only the open verb has a command; other verbs must not be answered with the same program.
    EXPECT_FALSE(reg.KeyExists(u"\\text/html\\shell\\print\\command"));
    EXPECT_FALSE(reg.KeyExists(u"\\.html\\shell\\open\\command")); // no per-extension commands here
}

TEST_F(DesktopTree, EnvironmentGivesTheFoldersInXdgOrder)
{
    // Changes environment variables for this test and puts them back on destruction, so later
    // tests in the same process see the original values.
    struct Saved {
        std::vector<std::pair<std::string, std::optional<std::string>>> Vars;
        void Set(const char* n, const char* v)
        {
            const char* old = std::getenv(n);
            // The old text is copied because the pointer from getenv may no longer be valid after
            // setenv. An empty optional records that the variable was not set, which differs from
            // being set to an empty string.
            Vars.emplace_back(n, old ? std::optional<std::string>(old) : std::nullopt);
            if (v)
                ::setenv(n, v, 1);
            else
                ::unsetenv(n);
        }
        ~Saved()
        {
            // Undone in reverse order, so a variable that was set twice ends up with the value it
            // had before the first change.
            for (auto it = Vars.rbegin(); it != Vars.rend(); ++it)
                it->second ? (void)::setenv(it->first.c_str(), it->second->c_str(), 1) : (void)::unsetenv(it->first.c_str());
        }
    } saved;
    saved.Set("HOME", "/home/someone");
    // Unset, so the user's data folder falls back to .local/share below HOME.
    saved.Set("XDG_DATA_HOME", nullptr);
    saved.Set("XDG_CONFIG_HOME", "/cfg");
    // The relative entry must be dropped, leaving /opt/share and /usr/share in their order.
    saved.Set("XDG_DATA_DIRS", "/opt/share:relative:/usr/share");
    saved.Set("XDG_CONFIG_DIRS", nullptr);
    // Split at the colon and lowered in case, so GNOME becomes gnome, the form used in list file
    // names.
    saved.Set("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    saved.Set("XDG_MENU_PREFIX", "gnome-");
    // The empty item and the relative bin are both dropped, which leaves /usr/bin and /bin.
    saved.Set("PATH", "/usr/bin::bin:/bin");
    auto d = TDesktopRegistry::DirsFromEnvironment();
    EXPECT_EQ(d.DataDirs, (std::vector<std::string>{"/home/someone/.local/share", "/opt/share", "/usr/share"}));
    EXPECT_EQ(d.ConfigDirs, (std::vector<std::string>{"/cfg", "/etc/xdg"}));
    EXPECT_EQ(d.Desktops, (std::vector<std::string>{"ubuntu", "gnome"}));
    EXPECT_EQ(d.MenuPrefix, "gnome-");
    EXPECT_EQ(d.Path, (std::vector<std::string>{"/usr/bin", "/bin"}));
}

TEST_F(DesktopTree, MissingDirectoriesAnswerNothing)
{
    TDesktopRegistry b({{(root / "absent").string()}, {(root / "absent").string()}, {}, {}, {}});
    // The empty path is the root itself, which exists even when there is nothing to read.
    EXPECT_TRUE(b.KeyExists(HKEY_CLASSES_ROOT, u""));
    EXPECT_FALSE(b.KeyExists(HKEY_CLASSES_ROOT, u".html"));
    EXPECT_EQ(b.OpenCommandOfType("text/html"), "");
}

TEST_F(DesktopTree, DamagedFilesAreReadWithoutHarm)
{
    // Bytes of every value, overlong lines, separators in odd places.
    std::string junk;
    // A fixed start value makes the junk the same on every run, so a failure can be repeated.
    uint32_t x = 12345;
    for (int i = 0; i < 20000; ++i) {
        // Unsigned arithmetic wraps on overflow, so the generator is well defined; the next line
        // keeps bits 16 to 23 of each step.
        x = x * 1103515245u + 12345u;
        junk += char(x >> 16);
    }
    // The newline ends the junk, so the .html line after it is intact and must still be read. Of
    // the last two lines, one lacks a weight and the other has an empty type, and neither may
    // define an extension.
    junk += "\n80:text/html:*.html\n" + std::string(100000, ':') + "\n::\n:*.x\n80::*.y\n";
    Write("data/mime/globs2", junk);
    // Empty items come before the only id, so the list does reach browser.desktop, whose command
    // then proves unusable.
    Write("config/mimeapps.list", junk + "\n[Default Applications]\ntext/html=;;;browser.desktop\n=\n");
    // The preference is too large for 32 bits, and the unterminated second Exec replaces the good
    // first one.
    Write("data/applications/browser.desktop",
          junk + "\n[Desktop Entry]\nExec=alpha %u\nInitialPreference=99999999999\nExec=\"unterminated\n");
    // The fallback once browser.desktop is ruled out; its type must be found behind two empty
    // items.
    Write("data/applications/browser2.desktop", junk + "\n[Desktop Entry]\nExec=beta %u\nMimeType=;;text/html\n");
    // Eleven folders below applications, further down than the walk goes.
    Write("data/applications/deep/a/b/c/d/e/f/g/h/i/j/deep.desktop",
          "[Desktop Entry]\nExec=gamma\nMimeType=text/x-deep;\n");
    auto b = Backend();
    EXPECT_EQ(b->TypeOfExtension(".html"), "text/html");
    EXPECT_EQ(b->OpenCommandOfType("text/html"), "beta %u"); // the last Exec of browser.desktop names nothing
    EXPECT_EQ(b->TypeOfExtension(".y"), "");
    EXPECT_FALSE(b->KeyExists(HKEY_CLASSES_ROOT, u".x"));
    EXPECT_EQ(b->OpenCommandOfType("text/x-deep"), ""); // below the walk's depth
}
