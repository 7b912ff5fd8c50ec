// Finding the data folder from where the reading library was loaded, so that
// a tree installed under any prefix (or moved whole) finds its own data.
#include "DataFolder.h"

#include "BuiltinLibrary.h"
#include "LibraryFile.h"

#include "jexImageIO.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifndef JEX_DATA_FROM_LIBDIR
#define JEX_DATA_FROM_LIBDIR "../share/jexocr"
#endif
#ifndef JEX_DATA_FROM_BINDIR
#define JEX_DATA_FROM_BINDIR "../share/jexocr"
#endif

namespace jex::reader {

namespace {

namespace fs = std::filesystem;

// The folder of the file this code was loaded from: the shared reading
// library, or the program that links it statically.
fs::path LoadedFrom()
{
    Dl_info Info{};
    static const int Anchor = 0;
    std::error_code Ec;
    if (dladdr(&Anchor, &Info) != 0 && Info.dli_fname && std::string_view(Info.dli_fname).find('/') != std::string_view::npos) {
        const fs::path File = fs::canonical(Info.dli_fname, Ec);
        if (!Ec)
            return File.parent_path();
    }
    const fs::path Self = fs::read_symlink("/proc/self/exe", Ec);
    return Ec ? fs::path() : Self.parent_path();
}

} // namespace

std::vector<std::string> DataFolders()
{
    if (const char* Env = std::getenv(DataFolderVariable); Env && *Env)
        return {Env};
    std::vector<std::string> Folders;
    if (const fs::path Dir = LoadedFrom(); !Dir.empty())
        for (const char* Relative : {JEX_DATA_FROM_LIBDIR, JEX_DATA_FROM_BINDIR}) {
            const std::string Folder = (Dir / Relative).lexically_normal().string();
            if (std::find(Folders.begin(), Folders.end(), Folder) == Folders.end())
                Folders.push_back(Folder);
        }
#ifdef JEX_DATA_INSTALLED
    if (std::find(Folders.begin(), Folders.end(), JEX_DATA_INSTALLED) == Folders.end())
        Folders.push_back(JEX_DATA_INSTALLED);
#endif
    return Folders;
}

std::vector<uint8_t> LoadBuiltinLibrary()
{
    if (!BuiltinLibraryBytes().empty())
        return ReadBuiltinLibrary();
    std::string Searched;
    for (const std::string& Folder : DataFolders()) {
        const fs::path File = fs::path(Folder) / BuiltinLibraryFileName;
        std::error_code Ec;
        if (fs::is_regular_file(File, Ec))
            return ReadLibraryFile(File.string());
        Searched += (Searched.empty() ? "" : ", ") + Folder;
    }
    throw io::FileError(std::string(BuiltinLibraryName) + ": no " + BuiltinLibraryFileName + " in " + Searched +
                        " (set " + DataFolderVariable + " to the folder that holds it)");
}

} // namespace jex::reader
