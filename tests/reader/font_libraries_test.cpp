// FreeType and fontconfig loaded at run time for drawing fonts: the system's
// load, once, with every function; a library that is missing or lacks the
// functions gives a reason naming what was tried and leaves no half-filled
// table.
#include "FontLibraries.h"

#include <gtest/gtest.h>

using namespace jex::reader;

TEST(FontLibraries, LoadTheInstalledOnesOnceAndRefuseOthersByName)
{
    const FreeType* Ft = &LoadedFreeType();
    const Fontconfig* Fc = &LoadedFontconfig();
    EXPECT_EQ(&LoadedFreeType(), Ft);
    EXPECT_EQ(&LoadedFontconfig(), Fc);
    EXPECT_NE(Ft->OutlineTranslate, nullptr);
    EXPECT_NE(Fc->FontMatch, nullptr);

    struct Case {
        bool Fontconfig; // else FreeType
        std::initializer_list<const char*> Names;
        bool Loads;
        const char* Named; // in the reason, when it does not load
    };
    // libz loads but has none of their functions; a later name that serves
    // is taken after those that do not.
    const Case Cases[] = {
        {false, {"libjex-no-such-library.so.0", "libz.so.1"}, false, "libjex-no-such-library.so.0, libz.so.1"},
        {false, {"libz.so.1", "libfreetype.so.6"}, true, ""},
        {true, {"libjex-no-such-library.so.0", "libfreetype.so.6"}, false,
         "libjex-no-such-library.so.0, libfreetype.so.6"},
        {true, {"libz.so.1", "libfontconfig.so.1"}, true, ""}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(std::string(C.Fontconfig ? "fontconfig " : "FreeType ") + C.Named);
        std::string Reason;
        bool First = false, Last = false; // the table's first and last function found
        if (C.Fontconfig) {
            Fontconfig T;
            Reason = OpenFontconfig(C.Names, T);
            First = T.InitLoadConfigAndFonts != nullptr;
            Last = T.FontMatch != nullptr;
        } else {
            FreeType T;
            Reason = OpenFreeType(C.Names, T);
            First = T.InitFreeType != nullptr;
            Last = T.OutlineTranslate != nullptr;
        }
        EXPECT_EQ(Reason.empty(), C.Loads) << Reason;
        EXPECT_NE(Reason.find(C.Named), std::string::npos) << Reason;
        EXPECT_EQ(First, C.Loads);
        EXPECT_EQ(Last, C.Loads);
    }
}
