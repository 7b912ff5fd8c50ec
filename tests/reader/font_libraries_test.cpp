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
    const HarfBuzz* Hb = LoadedHarfBuzz();
    ASSERT_NE(Hb, nullptr);
    EXPECT_EQ(LoadedHarfBuzz(), Hb);
    EXPECT_NE(Hb->Shape, nullptr);

    enum Which { FreeTypeTable, FontconfigTable, HarfBuzzTable };
    struct Case {
        Which Table;
        std::initializer_list<const char*> Names;
        bool Loads;
        const char* Named; // in the reason, when it does not load
    };
    // libz loads but has none of their functions; a later name that serves
    // is taken after those that do not.
    const Case Cases[] = {
        {FreeTypeTable, {"libjex-no-such-library.so.0", "libz.so.1"}, false, "libjex-no-such-library.so.0, libz.so.1"},
        {FreeTypeTable, {"libz.so.1", "libfreetype.so.6"}, true, ""},
        {FontconfigTable, {"libjex-no-such-library.so.0", "libfreetype.so.6"}, false,
         "libjex-no-such-library.so.0, libfreetype.so.6"},
        {FontconfigTable, {"libz.so.1", "libfontconfig.so.1"}, true, ""},
        // FreeType has hb_ nothing, though HarfBuzz is built over it.
        {HarfBuzzTable, {"libfreetype.so.6"}, false, "libfreetype.so.6"},
        {HarfBuzzTable, {"libjex-no-such-library.so.0", "libharfbuzz.so.0"}, true, ""}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(std::to_string(int(C.Table)) + " " + C.Named);
        std::string Reason;
        bool First = false, Last = false; // the table's first and last function found
        if (C.Table == FontconfigTable) {
            Fontconfig T;
            Reason = OpenFontconfig(C.Names, T);
            First = T.InitLoadConfigAndFonts != nullptr;
            Last = T.FontMatch != nullptr;
        } else if (C.Table == HarfBuzzTable) {
            HarfBuzz T;
            Reason = OpenHarfBuzz(C.Names, T);
            First = T.BlobCreateFromFile != nullptr;
            Last = T.Shape != nullptr;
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
