// Leptonica loaded at run time for BMP files: a library that is missing or
// lacks the functions gives a reason naming what was tried and no half-filled
// table; the system's Leptonica loads.
#include "BmpLeptonica.h"

#include <gtest/gtest.h>

using namespace jex::io;

TEST(BmpLeptonica, LibraryMissingOrWithoutTheFunctionsIsRefusedByName)
{
    struct Case {
        std::initializer_list<const char*> Names;
        const char* Named;
    };
    // libz loads but has no pix* functions.
    const Case Cases[] = {{{"libjex-no-such-library.so.0"}, "libjex-no-such-library.so.0"},
                          {{"libz.so.1"}, "libz.so.1"},
                          {{"libjex-no-such-library.so.0", "libz.so.1"}, "libjex-no-such-library.so.0, libz.so.1"}};
    for (const auto& C : Cases) {
        Leptonica L;
        const std::string Why = OpenLeptonica(C.Names, L);
        EXPECT_NE(Why.find(C.Named), std::string::npos) << Why;
        EXPECT_EQ(L.ReadHeaderMem, nullptr) << C.Named;
        EXPECT_EQ(L.SetStderrHandler, nullptr) << C.Named;
    }
}

TEST(BmpLeptonica, TheInstalledLibraryLoadsOnce)
{
    std::string Why = "unset";
    const Leptonica* L = LoadedLeptonica(Why);
    ASSERT_NE(L, nullptr) << Why;
    EXPECT_EQ(Why, "");
    EXPECT_NE(L->ReadMem, nullptr);
    EXPECT_EQ(LoadedLeptonica(Why), L);
}
