// Library::Builtin of a program that carries no built-in library: the file
// in the data folder that JEXOCR_DATA names, and clear errors when that
// folder lacks it or holds something else.
#include "DataFolder.h"
#include "ToolRunner.h"

#include "jexReader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

using namespace jex::reader;

const std::string Source = JEX_SOURCE_DIR;
const std::string BuiltinFile = JEX_BUILTIN_LIBRARY_FILE;

// Sets JEXOCR_DATA for one test and puts back what was there.
class DataVariable {
public:
    explicit DataVariable(const std::string& Value)
    {
        if (const char* Old = std::getenv(DataFolderVariable))
            FOld = Old;
        ::setenv(DataFolderVariable, Value.c_str(), 1);
    }
    ~DataVariable()
    {
        if (FOld)
            ::setenv(DataFolderVariable, FOld->c_str(), 1);
        else
            ::unsetenv(DataFolderVariable);
    }

private:
    std::optional<std::string> FOld;
};

TEST(DataFolder, TheBuiltinLibraryComesFromTheFolderTheVariableNames)
{
    jex::tooltest::TempDir Dir;
    std::filesystem::copy_file(BuiltinFile, Dir.File(BuiltinLibraryFileName));
    const DataVariable Data(Dir.Path().string());
    EXPECT_EQ(DataFolders(), std::vector<std::string>{Dir.Path().string()});
    const Library Builtin = Library::Builtin();
    EXPECT_TRUE(Builtin.IsBuiltin());
    EXPECT_EQ(Builtin.Bytes().size(), std::filesystem::file_size(BuiltinFile));
    // Read as the built-in library reads (enlarged when small), unlike the same file loaded by name.
    Options AsBuiltin;
    AsBuiltin.Scale = 0;
    const std::string Png = Source + "/examples/paragraph.png";
    EXPECT_EQ(Reader(Builtin).ReadFile(Png).at(0).Text(), Reader(Library::Load(BuiltinFile), AsBuiltin).ReadFile(Png).at(0).Text());
}

TEST(DataFolder, AFolderWithoutALibraryOrWithAForeignFileIsAFileError)
{
    jex::tooltest::TempDir Dir;
    struct Case {
        const char* Name;
        std::optional<std::string> Content; // none: no file at all
        const char* Expected;
    };
    for (const Case& C : {Case{"missing", std::nullopt, "JEXOCR_DATA"}, Case{"foreign", "not a library", "not a glyph library"},
                          Case{"empty", "", "not a glyph library"}}) {
        SCOPED_TRACE(C.Name);
        const std::filesystem::path Folder = Dir.Path() / C.Name;
        std::filesystem::create_directory(Folder);
        if (C.Content)
            jex::tooltest::WriteFileText((Folder / BuiltinLibraryFileName).string(), *C.Content);
        const DataVariable Data(Folder.string());
        try {
            Library::Builtin();
            ADD_FAILURE() << "no error";
        } catch (const jex::io::FileError& E) {
            EXPECT_NE(std::string(E.what()).find(Folder.string()), std::string::npos) << E.what();
            EXPECT_NE(std::string(E.what()).find(C.Expected), std::string::npos) << E.what();
        }
    }
}

} // namespace
