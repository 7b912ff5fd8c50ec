// Reading a whole input into memory with a bound, whatever it is: a regular
// file is refused by its size before a byte is read, anything else (a pipe,
// a device, standard input) as soon as it passes the bound.
#include "jexFileIO.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace jex::io {

namespace {

std::string Describe(const std::string& Path)
{
    return Path == "-" ? std::string("standard input") : Path;
}

// Size: the file's, when it is known before reading.
[[noreturn]] void TooLarge(const std::string& Path, uint64_t Size, const InputLimit& Limit)
{
    throw FileError(Describe(Path) + ": " + (Size ? DescribeBytes(Size) + ", " : std::string()) + "more than the " +
                    DescribeBytes(Limit.MaxBytes) + " read from one input" +
                    (Limit.HowToRaise.empty() ? "" : "; " + Limit.HowToRaise));
}

} // namespace

std::string DescribeBytes(uint64_t Bytes)
{
    static const char* const Units[] = {"KiB", "MiB", "GiB", "TiB"};
    if (Bytes < 1024)
        return std::to_string(Bytes) + (Bytes == 1 ? " byte" : " bytes");
    double Value = double(Bytes) / 1024;
    size_t Unit = 0;
    while (Value >= 1024 && Unit + 1 < std::size(Units)) {
        Value /= 1024;
        ++Unit;
    }
    char Text[32];
    // Whole numbers stay whole ("256 MiB"), others get one decimal.
    if (Value == double(uint64_t(Value)))
        std::snprintf(Text, sizeof Text, "%llu %s", static_cast<unsigned long long>(Value), Units[Unit]);
    else
        std::snprintf(Text, sizeof Text, "%.1f %s", Value, Units[Unit]);
    return Text;
}

InputFile::InputFile(const std::string& Path) : FPath(Path), FOwned(Path != "-")
{
    FFd = FOwned ? ::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY) : STDIN_FILENO;
    if (FFd < 0)
        throw FileError(Describe(Path) + ": " + std::strerror(errno));
    // The destructor does not run when the constructor throws.
    auto Refuse = [&](const std::string& Reason) {
        if (FOwned)
            ::close(FFd);
        throw FileError(Describe(Path) + ": " + Reason);
    };
    struct stat St {};
    if (::fstat(FFd, &St) != 0)
        Refuse(std::strerror(errno));
    if (S_ISDIR(St.st_mode))
        Refuse("is a directory");
    // /proc files say 0 and hold more: only a size above 0 is taken as known.
    if (S_ISREG(St.st_mode) && St.st_size > 0)
        FSize = uint64_t(St.st_size);
}

InputFile::~InputFile()
{
    if (FOwned && FFd >= 0)
        ::close(FFd);
}

void InputFile::Fill(size_t Want, const InputLimit& Limit)
{
    if (FSize && *FSize > Limit.MaxBytes)
        TooLarge(FPath, *FSize, Limit);
    uint8_t Buffer[65536];
    while (!FEnded && FData.size() < Want) {
        const ssize_t N = ::read(FFd, Buffer, std::min(sizeof Buffer, Want - FData.size()));
        if (N < 0) {
            if (errno == EINTR)
                continue;
            throw FileError(Describe(FPath) + ": " + std::strerror(errno));
        }
        if (N == 0) {
            FEnded = true;
            break;
        }
        // A file that grows while it is read is held to the bound too.
        if (uint64_t(N) > Limit.MaxBytes - std::min<uint64_t>(Limit.MaxBytes, FData.size()))
            TooLarge(FPath, 0, Limit);
        FData.insert(FData.end(), Buffer, Buffer + N);
    }
}

std::span<const uint8_t> InputFile::Peek(size_t N, const InputLimit& Limit)
{
    Fill(N, Limit);
    return std::span<const uint8_t>(FData).first(std::min(N, FData.size()));
}

std::vector<uint8_t> InputFile::ReadAll(const InputLimit& Limit)
{
    if (FSize && *FSize <= Limit.MaxBytes)
        FData.reserve(size_t(*FSize));
    Fill(SIZE_MAX, Limit);
    return std::move(FData);
}

std::vector<uint8_t> ReadWholeFile(const std::string& Path, const InputLimit& Limit)
{
    InputFile In(Path);
    return In.ReadAll(Limit);
}

} // namespace jex::io
