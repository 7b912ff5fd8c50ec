// Library loading by file name, and that a freed library is really gone.
#include "sys/Library.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

using namespace sys;

TEST(Library, LoadsAndFreesByFileName)
{
    const std::u16string path = u"" JEX_TEST_MAILLIB;
    HMODULE h = LoadLibrary(path);
    ASSERT_GT(h, HMODULE(32));
    EXPECT_TRUE(FreeLibrary(h));
    // Nothing else holds it, so it is unloaded again.
    EXPECT_EQ(dlopen(JEX_TEST_MAILLIB, RTLD_LAZY | RTLD_NOLOAD), nullptr);
}

TEST(Library, FailsWithZeroForNamesThatDoNotLoad)
{
    for (const std::u16string name : {u"", u"libjex-no-such-mapi.so", u"/nonexistent/libmapi.so", u"a\0b"}) {
        EXPECT_EQ(LoadLibrary(name), HMODULE(0));
    }
    EXPECT_FALSE(FreeLibrary(0));
    EXPECT_FALSE(MAPIDLL.empty());
}
