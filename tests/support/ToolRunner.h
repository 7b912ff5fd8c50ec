// Helpers for the tool's tests: run jexocr with given arguments and capture
// its output and status, make a temporary directory, write test images.
#pragma once

#include "jexImage.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace jex::tooltest {

// The tool under test, and the tool built without a built-in library.
// The tool's tests read with the library they name or the one built into
// the tool, not with the font set beside it, which tests of its own cover:
// an empty font path leaves the set out.
inline const bool NoFontSet = [] { return ::setenv("JEXOCR_FONT_PATH", "", 1) == 0; }();

inline const std::string JexOcr = JEXOCR_PATH;
inline const std::string JexOcrBootstrap = JEXOCR_BOOTSTRAP_PATH;

// A directory made for one test and removed with everything in it.
class TempDir {
public:
    TempDir()
    {
        std::string Pattern = (std::filesystem::temp_directory_path() / "jexocr-test-XXXXXX").string();
        if (!::mkdtemp(Pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        FPath = Pattern;
    }
    ~TempDir()
    {
        std::error_code Ignored;
        std::filesystem::remove_all(FPath, Ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return FPath; }
    // The path of Name inside the directory.
    std::string File(const std::string& Name) const { return (FPath / Name).string(); }

private:
    std::filesystem::path FPath;
};

struct RunResult {
    int Status = -1; // the exit status, or -1 when the tool did not exit normally (a crash)
    std::string Out;
    std::string Err;
};

inline std::string ReadFileText(const std::string& Path)
{
    std::ifstream In(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

inline void WriteFileText(const std::string& Path, const std::string& Text)
{
    std::ofstream Out(Path, std::ios::binary);
    Out << Text;
}

// Runs Program with Args (no shell), Input as standard input; stdout and
// stderr go through files, so no pipe can fill up and block.
inline RunResult RunProgram(const std::string& Program, const std::vector<std::string>& Args,
                            const std::string& Input = "")
{
    TempDir Io;
    const std::string InPath = Io.File("stdin"), OutPath = Io.File("stdout"), ErrPath = Io.File("stderr");
    WriteFileText(InPath, Input);

    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addopen(&Actions, 0, InPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&Actions, 1, OutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&Actions, 2, ErrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    std::vector<std::string> Argv{Program};
    Argv.insert(Argv.end(), Args.begin(), Args.end());
    std::vector<char*> Pointers;
    for (auto& A : Argv)
        Pointers.push_back(A.data());
    Pointers.push_back(nullptr);

    RunResult Result;
    pid_t Pid = 0;
    const int Spawned = posix_spawn(&Pid, Program.c_str(), &Actions, nullptr, Pointers.data(), environ);
    posix_spawn_file_actions_destroy(&Actions);
    if (Spawned != 0) {
        ADD_FAILURE() << "cannot start " << Program;
        return Result;
    }
    int WaitStatus = 0;
    while (::waitpid(Pid, &WaitStatus, 0) < 0 && errno == EINTR) {
    }
    Result.Status = WIFEXITED(WaitStatus) ? WEXITSTATUS(WaitStatus) : -1;
    Result.Out = ReadFileText(OutPath);
    Result.Err = ReadFileText(ErrPath);
    return Result;
}

// Runs jexocr with Args.
inline RunResult RunTool(const std::vector<std::string>& Args, const std::string& Input = "")
{
    return RunProgram(JexOcr, Args, Input);
}

// Writes Image as PNG with libpng, independently of the tool: IF_GREY8 as an
// 8-bit palette image, IF_RGB24 as RGB, IF_RGBA32 as RGBA.
inline void WritePng(const TjexImage& Image, const std::string& Path)
{
    FILE* F = std::fopen(Path.c_str(), "wb");
    if (!F)
        throw std::runtime_error("cannot create " + Path);
    png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop Info = png_create_info_struct(Png);
    if (setjmp(png_jmpbuf(Png))) {
        png_destroy_write_struct(&Png, &Info);
        std::fclose(F);
        throw std::runtime_error("cannot write " + Path);
    }
    png_init_io(Png, F);
    const int W = Image.GetWidth(), H = Image.GetHeight();
    const TjexImageFormat Format = Image.GetImageFormat();
    const int ColorType = Format == IF_GREY8 ? PNG_COLOR_TYPE_PALETTE
                          : Format == IF_RGB24 ? PNG_COLOR_TYPE_RGB
                                               : PNG_COLOR_TYPE_RGBA;
    png_set_IHDR(Png, Info, png_uint_32(W), png_uint_32(H), 8, ColorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> Palette;
    if (Format == IF_GREY8) {
        for (const auto& E : Image.Palette())
            Palette.push_back({E.Red, E.Green, E.Blue});
        png_set_PLTE(Png, Info, Palette.data(), int(Palette.size()));
    } else {
        png_set_bgr(Png); // TjexImage keeps blue first
    }
    png_write_info(Png, Info);
    for (int Y = 0; Y < H; ++Y)
        png_write_row(Png, Image.GetScanLine(Y));
    png_write_end(Png, Info);
    png_destroy_write_struct(&Png, &Info);
    std::fclose(F);
}

// A grey-palette IF_GREY8 image of W x H filled with Background.
inline std::unique_ptr<TjexImage> MakeGrey(int W, int H, uint8_t Background = 255)
{
    auto Image = std::make_unique<TjexImage>();
    Image->SetImageFormat(IF_GREY8);
    Image->SetSize(W, H);
    Image->CreateGreyPalette();
    Image->FillAll(Background);
    return Image;
}

} // namespace jex::tooltest
