// std::cout over write(2), failures kept with their errno.
#include "StandardOutput.h"

#include "jexImageIO.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>
#include <unistd.h>

namespace jex::tools {

namespace {

// The first failure; later writes are dropped, so the reason stays the first one.
int FirstError = 0;
// Whether CheckStandardOutput has thrown it, so that Finish does not say it twice.
bool Reported = false;

// Repeats write(2) until everything is out, since one call may take only part of the data: if 1000
// of 4096 bytes are accepted, the next round sends the remaining 3096. Size 0 succeeds without a
// call.
bool WriteAll(const char* Data, size_t Size)
{
    while (Size > 0) {
        const ssize_t N = ::write(STDOUT_FILENO, Data, Size);
        if (N < 0 && errno == EINTR)
            continue;
        if (N <= 0) {
            // A return of 0 sets no errno, so EIO stands in; FirstError must be nonzero for the
            // failure to be noticed.
            FirstError = N < 0 ? errno : EIO;
            return false;
        }
        Data += N;
        Size -= size_t(N);
    }
    return true;
}

std::string Failure()
{
    return "standard output: write failed: " + std::string(std::strerror(FirstError));
}

} // namespace

class CheckedStandardOutput::Buffer : public std::streambuf {
public:
    Buffer() { setp(FData, FData + sizeof FData); }

protected:
    // Called when the buffer is full. Draining empties it, so there is room for C; an end-of-file
    // C asks for the drain alone and still has to return success.
    int_type overflow(int_type C) override
    {
        if (!Drain())
            return traits_type::eof();
        if (!traits_type::eq_int_type(C, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(C);
            pbump(1);
        }
        return traits_type::not_eof(C);
    }
    int sync() override { return Drain() ? 0 : -1; }

private:
    bool Drain()
    {
        // The length must be taken before setp, which moves the write position back to the start.
        // The buffer is emptied even when the write fails, so that text is dropped.
        const size_t N = size_t(pptr() - pbase());
        setp(FData, FData + sizeof FData);
        return FirstError == 0 && WriteAll(FData, N);
    }
    char FData[65536];
};

CheckedStandardOutput::CheckedStandardOutput()
    : FBuffer(std::make_unique<Buffer>())
{
    FPrevious = std::cout.rdbuf(FBuffer.get());
}

CheckedStandardOutput::~CheckedStandardOutput()
{
    // Flushed while the own buffer is still installed; the previous one must be back before
    // FBuffer is freed, or std::cout would point at freed memory.
    std::cout.flush();
    std::cout.rdbuf(FPrevious);
}

std::string CheckedStandardOutput::Finish()
{
    std::cout.flush();
    // Closing can reveal a late write error. It is tried only when nothing failed before, and a
    // descriptor that is already closed does not count as a failure.
    if (FirstError == 0 && ::close(STDOUT_FILENO) != 0 && errno != EBADF && errno != EINTR)
        FirstError = errno;
    return FirstError && !Reported ? Failure() : std::string();
}

void CheckStandardOutput()
{
    std::cout.flush();
    if (FirstError != 0) {
        Reported = true;
        throw io::FileError(Failure());
    }
}

} // namespace jex::tools
