// The registry accessor: absolute and relative key paths, read-only opening,
// default values, value types and the installed backend.
#include "sys/Registry.h"

#include <gtest/gtest.h>

using namespace sys;

namespace {

std::shared_ptr<TFixtureRegistry> Hive()
{
    auto r = std::make_shared<TFixtureRegistry>();
    r->SetString(HKEY_CLASSES_ROOT, u".html", u"htmlfile");
    r->SetString(HKEY_CLASSES_ROOT, u"htmlfile\\shell\\open\\command", u"browser \"%1\"");
    r->SetValue(HKEY_CLASSES_ROOT, u".bin", u"", TRegistryValue{TRegDataType::rdInteger, u""});
    r->SetString(HKEY_CURRENT_USER, u"Software", u"user");
    return r;
}

} // namespace

TEST(Registry, OpensAbsoluteAndRelativePathsWithoutCreating)
{
    TScopedRegistryBackend scope(Hive());
    TRegistry reg;
    EXPECT_EQ(reg.RootKey(), HKEY_CURRENT_USER);
    reg.SetRootKey(HKEY_CLASSES_ROOT);

    EXPECT_TRUE(reg.OpenKeyReadOnly(u"\\htmlfile"));
    EXPECT_EQ(reg.CurrentPath(), u"htmlfile");
    EXPECT_TRUE(reg.OpenKey(u"shell\\open", false)); // relative to the current key
    EXPECT_EQ(reg.CurrentPath(), u"htmlfile\\shell\\open");
    EXPECT_TRUE(reg.OpenKey(u"\\HTMLFILE\\Shell\\Open\\Command", false)); // names ignore case
    EXPECT_EQ(reg.ReadString(u""), u"browser \"%1\"");

    // A missing key fails, keeps the current key, and is not created even
    // when creation is allowed.
    EXPECT_FALSE(reg.OpenKey(u"\\.nothing", true));
    EXPECT_EQ(reg.CurrentPath(), u"HTMLFILE\\Shell\\Open\\Command");
    EXPECT_FALSE(reg.KeyExists(u"\\.nothing"));

    // Keys of another root are not seen below this one.
    EXPECT_FALSE(reg.KeyExists(u"\\Software"));
    reg.SetRootKey(HKEY_CURRENT_USER);
    EXPECT_FALSE(reg.HasCurrentKey());
    EXPECT_TRUE(reg.KeyExists(u"\\Software"));
}

TEST(Registry, ReadsDefaultValuesAsStrings)
{
    TScopedRegistryBackend scope(Hive());
    TRegistry reg;
    reg.SetRootKey(HKEY_CLASSES_ROOT);
    ASSERT_TRUE(reg.OpenKeyReadOnly(u"\\.html"));
    EXPECT_EQ(reg.ReadString(u""), u"htmlfile");
    EXPECT_TRUE(reg.ValueExists(u""));
    EXPECT_FALSE(reg.ValueExists(u"Content Type"));
    EXPECT_EQ(reg.ReadString(u"Content Type"), u""); // a missing value reads as empty

    ASSERT_TRUE(reg.OpenKeyReadOnly(u"\\.bin"));
    EXPECT_EQ(reg.GetDataType(u""), TRegDataType::rdInteger);
    EXPECT_THROW(reg.ReadString(u""), ERegistryException);

    reg.CloseKey();
    EXPECT_FALSE(reg.HasCurrentKey());
    EXPECT_EQ(reg.CurrentPath(), u"");
}

TEST(Registry, KeepsTheBackendItWasCreatedWith)
{
    auto first = Hive();
    TScopedRegistryBackend scope(first);
    TRegistry reg;
    reg.SetRootKey(HKEY_CLASSES_ROOT);
    {
        TScopedRegistryBackend other(std::make_shared<TFixtureRegistry>());
        EXPECT_TRUE(reg.KeyExists(u"\\.html"));
        TRegistry fresh;
        fresh.SetRootKey(HKEY_CLASSES_ROOT);
        EXPECT_FALSE(fresh.KeyExists(u"\\.html"));
    }
    EXPECT_EQ(RegistryBackend(), first);
}
