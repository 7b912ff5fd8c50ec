// Finding and loading our modules: the candidates beside the running
// program and in the build, and a clear error for each way loading fails.
#include "rtl/Modules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

TEST(Modules, CandidatesAreBesideTheProgramThenInTheBuild)
{
    const std::string dir = rtl::ExecutableDirectory();
    ASSERT_FALSE(dir.empty());
    EXPECT_TRUE(std::filesystem::exists(dir + "/" + std::filesystem::path(JEX_TEST_PROGRAM).filename().string()));
    EXPECT_EQ(rtl::ModuleCandidates("m.so", "../lib/jexocr", "/built/m.so"),
              (std::vector<std::string>{dir + "/../lib/jexocr/m.so", "/built/m.so"}));
    EXPECT_EQ(rtl::ModuleCandidates("m.so", "../lib", ""), (std::vector<std::string>{dir + "/../lib/m.so"}));
}

TEST(Modules, LoadingNamesWhatWentWrong)
{
    using Entry = int (*)();
    std::string error;
    // The first candidate that exists is the one taken.
    auto entry = reinterpret_cast<Entry>(rtl::LoadModuleSymbol({"/nonexistent/stub.so", JEX_TEST_MODULE}, "stub.so",
                                                                "jexTestModuleEntry", "the test module", error));
    ASSERT_NE(entry, nullptr) << error;
    EXPECT_EQ(entry(), 42);

    EXPECT_EQ(rtl::LoadModuleSymbol({JEX_TEST_MODULE}, "stub.so", "jexNoSuchEntry", "the test module", error), nullptr);
    EXPECT_EQ(error, std::string("The test module ") + JEX_TEST_MODULE + " lacks jexNoSuchEntry");
    EXPECT_EQ(rtl::LoadModuleSymbol({"/nonexistent/stub.so"}, "stub.so", "jexTestModuleEntry", "the test module", error),
              nullptr);
    EXPECT_EQ(error, "The test module (stub.so) is not installed");

    // A file that is there but no library.
    const auto bad = std::filesystem::temp_directory_path() / ("jex-not-a-module-" + std::to_string(getpid()) + ".so");
    std::ofstream(bad) << "not a library";
    EXPECT_EQ(rtl::LoadModuleSymbol({bad.string()}, "stub.so", "jexTestModuleEntry", "the test module", error), nullptr);
    EXPECT_EQ(error.rfind("Cannot load the test module " + bad.string() + ": ", 0), 0u) << error;
    std::filesystem::remove(bad);
}
