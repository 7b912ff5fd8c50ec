// Reading input files with a bound and writing output files so that nothing
// is lost or replaced by surprise: a regular file is replaced atomically,
// anything else (a device, a FIFO, /dev/stdout, a process substitution) is
// written straight into, a symbolic link is followed, hard links are kept.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace jex::io {

// A failure of the tool on a file; the message names the file and the reason.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The most bytes read from one input unless the caller says otherwise.
constexpr uint64_t DefaultInputLimit = uint64_t(256) << 20;

// A bound on one input: a file, a FIFO, a device or standard input that holds
// more is refused, and the message adds HowToRaise ("raise it with ...").
struct InputLimit {
    uint64_t MaxBytes = DefaultInputLimit;
    std::string HowToRaise;
};

// "256 MiB", "1.5 GiB", "300 bytes": a size for messages.
std::string DescribeBytes(uint64_t Bytes);

// One input opened for reading ("-" is standard input): its size when it is
// a regular file, a look at its first bytes, then all of it within a bound.
class InputFile {
public:
    // FileError when Path cannot be opened or is a directory.
    explicit InputFile(const std::string& Path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // A regular file's size, known before reading; nothing for a pipe, a
    // device or a terminal.
    std::optional<uint64_t> Size() const { return FSize; }
    // Up to N of the first bytes (fewer when the input is shorter); they are
    // kept for ReadAll. FileError when the input cannot be read, or holds
    // more than Limit.
    std::span<const uint8_t> Peek(size_t N, const InputLimit& Limit = {});
    // Every byte, those Peek read first; FileError when the input cannot be
    // read or holds more than Limit.MaxBytes (a regular file is measured
    // before anything is read).
    std::vector<uint8_t> ReadAll(const InputLimit& Limit = {});

private:
    // Reads until Data holds Want bytes or the input ends.
    void Fill(size_t Want, const InputLimit& Limit);

    std::string FPath;
    int FFd = -1;
    bool FOwned = false;
    std::optional<uint64_t> FSize;
    std::vector<uint8_t> FData;
    bool FEnded = false;
};

// Every byte of the file at Path, "-" for standard input; FileError when it
// cannot be read or holds more than Limit.MaxBytes.
std::vector<uint8_t> ReadWholeFile(const std::string& Path, const InputLimit& Limit = {});

// Writes Data to Path, "-" for standard output. A regular file (new, or
// the one a symbolic link names) is written to a temporary file beside it,
// synced and renamed over it, so that a failure leaves the old file as it
// was; it keeps its permissions. Anything else is written straight into. A
// regular file with more than one hard link, or one the caller may not
// write, is refused and kept. FileError names the file (or "standard
// output") and the reason.
void WriteFileAtomically(const std::string& Path, std::span<const uint8_t> Data);

// Whether A and B name the same existing file (after symbolic links).
bool SameFile(const std::string& A, const std::string& B);

// Makes SIGINT, SIGTERM and SIGHUP remove the temporary files being written
// before the process ends as the signal says; a signal the process ignores
// stays ignored. Temporary files a killed process left behind are removed
// by the next write to the same file.
void RemoveTemporaryFilesOnSignals();

} // namespace jex::io
