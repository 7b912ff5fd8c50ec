// libtiff loaded at run time for TIFF files: the system's loads, once, with
// every function; a library that is missing or lacks the functions gives a
// reason naming what was tried and leaves no half-filled table.
#include "TiffLibrary.h"

#include <gtest/gtest.h>

using namespace jex::io;

TEST(TiffLibrary, LoadsTheInstalledOneOnceAndRefusesOthersByName)
{
    std::string Why = "unset";
    const Tiff* Loaded = LoadedTiff(Why);
    ASSERT_NE(Loaded, nullptr) << Why;
    EXPECT_EQ(Why, "");
    EXPECT_EQ(LoadedTiff(Why), Loaded);

    struct Case {
        std::initializer_list<const char*> Names;
        bool Loads;
        const char* Named; // in the reason, when it does not load
    };
    // libz loads but has none of libtiff's functions; a later name that
    // serves is taken after those that do not.
    const Case Cases[] = {
        {{"libjex-no-such-library.so.0", "libz.so.1"}, false, "libjex-no-such-library.so.0, libz.so.1"},
        {{"libz.so.1", "libtiff.so.6"}, true, ""}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Named);
        Tiff T;
        const std::string Reason = OpenTiff(C.Names, T);
        EXPECT_EQ(Reason.empty(), C.Loads) << Reason;
        EXPECT_NE(Reason.find(C.Named), std::string::npos) << Reason;
        EXPECT_EQ(T.OptionsAlloc != nullptr, C.Loads);
        EXPECT_EQ(T.ReadRGBAImageOriented != nullptr, C.Loads);
    }
}
