// MagickCore loaded at run time for BMP files: a library that is missing or
// lacks the functions gives a reason naming what was tried and no half-filled
// table; the system's MagickCore loads, once.
#include "BmpMagick.h"

#include <gtest/gtest.h>

using namespace jex::io;

TEST(BmpMagick, LibraryMissingOrWithoutTheFunctionsIsRefusedByName)
{
    struct Case {
        std::initializer_list<const char*> Names;
        const char* Named;
    };
    // libz loads but has none of MagickCore's functions.
    const Case Cases[] = {{{"libjex-no-such-library.so.0"}, "libjex-no-such-library.so.0"},
                          {{"libz.so.1"}, "libz.so.1"},
                          {{"libjex-no-such-library.so.0", "libz.so.1"}, "libjex-no-such-library.so.0, libz.so.1"}};
    for (const auto& C : Cases) {
        Magick M;
        const std::string Why = OpenMagick(C.Names, M);
        EXPECT_NE(Why.find(C.Named), std::string::npos) << Why;
        EXPECT_EQ(M.Genesis, nullptr) << C.Named;
        EXPECT_EQ(M.ReadBlob, nullptr) << C.Named;
    }
}

TEST(BmpMagick, TheInstalledLibraryLoadsOnce)
{
    std::string Why = "unset";
    const Magick* M = LoadedMagick(Why);
    ASSERT_NE(M, nullptr) << Why;
    EXPECT_EQ(Why, "");
    EXPECT_NE(M->ReadBlob, nullptr);
    EXPECT_EQ(LoadedMagick(Why), M);
}
