// The memory stream and the file stream with its two sharing modes.
#include "rtl/Stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

// Derives size and remaining bytes from Seek alone, and implements a memory stream over a byte
// vector and a file stream over a POSIX descriptor. Read and Write return the count really moved,
// which callers have to compare with what they asked for, while failed opens and seeks throw. The
// file stream holds its descriptor, and with it any lock, until it is destroyed.
int64_t TStream::Size()
{
    int64_t pos = Seek(0, TSeekOrigin::soCurrent);
    int64_t end = Seek(0, TSeekOrigin::soEnd);
    Seek(pos, TSeekOrigin::soBeginning);
    return end;
}

int64_t TStream::Remaining()
{
    int64_t left = Size() - Position();
    // The position may lie beyond the end after a seek; that counts as nothing left.
    return left > 0 ? left : 0;
}

size_t TMemoryStream::Read(void* Buffer, size_t Count)
{
    // Also keeps the subtraction below from wrapping when the position is past the end.
    if (FPos >= FData.size())
        return 0;
    size_t n = std::min(Count, FData.size() - FPos);
    std::memcpy(Buffer, FData.data() + FPos, n);
    FPos += n;
    return n;
}

size_t TMemoryStream::Write(const void* Buffer, size_t Count)
{
    // Without this, an empty write after a seek past the end would still enlarge the data.
    if (Count == 0)
        return 0;
    // A gap left by seeking past the end is filled with zeros: position 10 in an empty stream and
    // 2 bytes written give 12 bytes.
    if (FPos + Count > FData.size())
        FData.resize(FPos + Count);
    std::memcpy(FData.data() + FPos, Buffer, Count);
    FPos += Count;
    return Count;
}

// Moves to base plus Offset: with 100 bytes, -10 from the end gives 90. Positions past the end are
// accepted, and the data grows only on the next write.
int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin)
{
    int64_t base = Origin == TSeekOrigin::soBeginning ? 0
                   : Origin == TSeekOrigin::soCurrent ? int64_t(FPos)
                                                       : int64_t(FData.size());
    int64_t target = 0;
    if (__builtin_add_overflow(base, Offset, &target))
        throw EStreamError("Stream seek out of range");
    if (target < 0)
        throw EStreamError("Stream seek before the start");
    FPos = size_t(target);
    return target;
}

void TMemoryStream::Clear()
{
    FData.clear();
    // With the old position kept, the next write would put zeros in front of its data.
    FPos = 0;
}

namespace {

std::string Reason() { return std::strerror(errno); }

} // namespace

TFileStream::TFileStream(const std::string& FileName, uint16_t Mode) : FFileName(FileName)
{
    const bool create = (Mode & 0xFF00) == fmCreate;
    // Creating implies write access, whatever the low bits of Mode say.
    const uint16_t access = create ? fmOpenWrite : (Mode & 0x000F);
    const uint16_t share = Mode & 0x00F0;

    // Keeps the descriptor from being inherited by programs started through exec.
    int flags = O_CLOEXEC;
    flags |= access == fmOpenWrite ? O_WRONLY : access == fmOpenReadWrite ? O_RDWR : O_RDONLY;
    if (create)
        flags |= O_CREAT; // emptied only once the lock is held, see below

    FHandle = ::open(FileName.c_str(), flags, 0666);
    if (FHandle < 0) {
        if (create)
            throw EFCreateError("Cannot create file \"" + FileName + "\": " + Reason());
        throw EFOpenError("Cannot open file \"" + FileName + "\": " + Reason());
    }

    struct stat st {};
    // Opening a directory for reading succeeds on Linux, so it has to be refused here.
    if (::fstat(FHandle, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(FHandle);
        // The destructor does not run when a constructor throws, so each failing path from here on
        // closes the descriptor itself.
        FHandle = -1;
        if (create)
            throw EFCreateError("Cannot create file \"" + FileName + "\": is a directory");
        throw EFOpenError("Cannot open file \"" + FileName + "\": is a directory");
    }

    // A creating writer shuts everybody out; a deny-write reader lets other
    // readers in. Writers without a sharing word lock exclusively too, so that
    // they cannot write under a reader that denied writing.
    int lock = -1;
    if (create || share == fmShareExclusive || access != fmOpenRead)
        lock = LOCK_EX;
    else if (share == fmShareDenyWrite)
        lock = LOCK_SH;
    // LOCK_NB makes a conflict fail at once instead of waiting. A reader without a sharing word
    // leaves lock at -1 and takes none. flock is advisory: it binds only programs that use it too.
    if (lock >= 0 && ::flock(FHandle, lock | LOCK_NB) != 0) {
        // The text is taken before close, which may change errno.
        std::string why = errno == EWOULDBLOCK ? "file is in use" : Reason();
        ::close(FHandle);
        FHandle = -1;
        if (create)
            throw EFCreateError("Cannot create file \"" + FileName + "\": " + why);
        throw EFOpenError("Cannot open file \"" + FileName + "\": " + why);
    }
    // Emptying after locking: a file that another process still reads is
    // refused above instead of being truncated under it.
    if (create && ::ftruncate(FHandle, 0) != 0) {
        std::string why = Reason();
        ::close(FHandle);
        FHandle = -1;
        throw EFCreateError("Cannot create file \"" + FileName + "\": " + why);
    }
}

TFileStream::~TFileStream()
{
    if (FHandle >= 0)
        ::close(FHandle); // releases the lock too
}

size_t TFileStream::Read(void* Buffer, size_t Count)
{
    size_t done = 0;
    auto* p = static_cast<char*>(Buffer);
    // read may deliver less than asked, so it is repeated until Count is reached, the file ends or
    // an error occurs. An error shows only as a short count; an interrupted call is repeated.
    while (done < Count) {
        ssize_t n = ::read(FHandle, p + done, Count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    return done;
}

size_t TFileStream::Write(const void* Buffer, size_t Count)
{
    size_t done = 0;
    auto* p = static_cast<const char*>(Buffer);
    while (done < Count) {
        ssize_t n = ::write(FHandle, p + done, Count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    return done;
}

int64_t TFileStream::Seek(int64_t Offset, TSeekOrigin Origin)
{
    int whence = Origin == TSeekOrigin::soBeginning ? SEEK_SET
                 : Origin == TSeekOrigin::soCurrent ? SEEK_CUR
                                                     : SEEK_END;
    off_t r = ::lseek(FHandle, off_t(Offset), whence);
    if (r < 0)
        throw EStreamError("Cannot seek in file \"" + FFileName + "\": " + Reason());
    return int64_t(r);
}

} // namespace rtl
