// Writing output files: what stands at the target decides how. A regular
// file is replaced through a temporary file and a rename; a device, a FIFO
// or a descriptor of this process (/dev/stdout, /dev/fd/N, a process
// substitution) is written straight into; a symbolic link is followed to the
// file it names. Temporary files are named after their target, this
// process and a random part, are locked while written, and are removed on
// the signals that end a run; those a killed run left are removed by the
// next write beside them.
#include "jexFileIO.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace jex::io {

namespace {

// The temporary files being written, for the signal handler: fixed slots, so
// that the handler reads them without the allocator or a lock.
struct TempSlot {
    std::atomic<bool> Claimed{false};
    std::atomic<bool> Live{false};
    char Path[PATH_MAX] = {};
};
std::array<TempSlot, 64> TempSlots;

void RemoveLiveTemporaryFiles()
{
    for (auto& Slot : TempSlots)
        if (Slot.Live.load())
            ::unlink(Slot.Path);
}

extern "C" void OnEndingSignal(int Signal)
{
    const int Saved = errno;
    RemoveLiveTemporaryFiles();
    // SA_RESETHAND put the default action back: end as the signal says.
    ::raise(Signal);
    errno = Saved;
}

// One temporary file: its slot while it may exist, the descriptor, and its
// removal unless it was renamed.
class TempFile {
public:
    // Creates Dir/Base.jexocr-PID-XXXXXX.tmp; Fd() is -1 with errno set when
    // it could not.
    TempFile(const std::string& Dir, const std::string& Base)
    {
        for (size_t I = 0; I < TempSlots.size() && !FSlot; ++I) {
            bool Free = false;
            if (TempSlots[I].Claimed.compare_exchange_strong(Free, true))
                FSlot = &TempSlots[I];
        }
        std::string Name = Dir + "/" + Base + ".jexocr-" + std::to_string(::getpid()) + "-XXXXXX.tmp";
        char* Template = Name.data();
        if (FSlot && Name.size() < sizeof FSlot->Path) {
            std::memcpy(FSlot->Path, Name.c_str(), Name.size() + 1);
            Template = FSlot->Path;
            // Live before the file exists: mkostemps fills in the name first.
            FSlot->Live.store(true);
        }
        FFd = ::mkostemps(Template, 4, O_CLOEXEC);
        const int Error = errno;
        FPath = Template;
        if (FFd < 0) {
            Release();
            errno = Error;
            return;
        }
        // Held until the rename: a later writer takes only unlocked files for stale.
        ::flock(FFd, LOCK_EX | LOCK_NB);
    }
    ~TempFile()
    {
        const bool Created = FFd >= 0 || FClosed;
        if (FFd >= 0)
            ::close(FFd);
        if (Created && !FRenamed)
            ::unlink(FPath.c_str());
        Release();
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    int Fd() const { return FFd; }
    // False with errno when the close failed (data that never reached the disk).
    bool Close()
    {
        const int Fd = FFd;
        FFd = -1;
        FClosed = true;
        return ::close(Fd) == 0;
    }
    bool Rename(const std::string& Target)
    {
        FRenamed = ::rename(FPath.c_str(), Target.c_str()) == 0;
        return FRenamed;
    }

private:
    void Release()
    {
        if (!FSlot)
            return;
        FSlot->Live.store(false);
        FSlot->Claimed.store(false);
        FSlot = nullptr;
    }

    TempSlot* FSlot = nullptr;
    std::string FPath;
    int FFd = -1;
    bool FClosed = false;
    bool FRenamed = false;
};

// A target's name as it starts its temporary files' names, short enough to
// leave room for the rest within a file name's 255 bytes.
std::string TempBase(const std::string& Base)
{
    return Base.substr(0, 200);
}

// Removes the temporary files of Base in Dir that a process which no longer
// runs left behind: the process in the name is gone and nobody holds the
// lock. A file another process is writing keeps its lock, and a process of
// another PID namespace its lock too.
void RemoveStaleTemporaryFiles(const std::string& Dir, const std::string& Base)
{
    DIR* D = ::opendir(Dir.c_str());
    if (!D)
        return;
    const std::string Prefix = Base + ".jexocr-";
    const int DirFd = ::dirfd(D);
    while (const dirent* E = ::readdir(D)) {
        const std::string Name = E->d_name;
        // Base.jexocr-PID-XXXXXX.tmp
        if (Name.size() < Prefix.size() + 13 || Name.compare(0, Prefix.size(), Prefix) != 0 ||
            Name.compare(Name.size() - 4, 4, ".tmp") != 0)
            continue;
        const std::string Middle = Name.substr(Prefix.size(), Name.size() - Prefix.size() - 4);
        const size_t Dash = Middle.find('-');
        if (Dash == 0 || Dash == std::string::npos || Middle.size() - Dash - 1 != 6 ||
            Middle.find_first_not_of("0123456789") != Dash)
            continue;
        const long Pid = std::strtol(Middle.c_str(), nullptr, 10);
        if (Pid <= 0 || Pid == long(::getpid()) || ::kill(pid_t(Pid), 0) == 0 || errno != ESRCH)
            continue;
        const int Fd = ::openat(DirFd, Name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (Fd < 0)
            continue;
        struct stat St {};
        if (::fstat(Fd, &St) == 0 && S_ISREG(St.st_mode) && ::flock(Fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(DirFd, Name.c_str(), 0);
        ::close(Fd);
    }
    ::closedir(D);
}

std::string Describe(const std::string& Path)
{
    return Path == "-" ? std::string("standard output") : Path;
}

[[noreturn]] void Fail(const std::string& Path, const std::string& Reason)
{
    throw FileError(Describe(Path) + ": " + Reason);
}

// Fail with What and errno's text; errno is taken before anything can change it.
[[noreturn]] void FailErrno(const std::string& Path, const char* What)
{
    const int Error = errno;
    Fail(Path, std::string(What) + std::strerror(Error));
}

bool WriteAll(int Fd, std::span<const uint8_t> Data)
{
    size_t Done = 0;
    while (Done < Data.size()) {
        const ssize_t N = ::write(Fd, Data.data() + Done, Data.size() - Done);
        if (N < 0 && errno == EINTR)
            continue;
        if (N <= 0) {
            if (N == 0)
                errno = EIO;
            return false;
        }
        Done += size_t(N);
    }
    return true;
}

// The descriptor of this process that Path names: /dev/stdout, /dev/stderr,
// /dev/fd/N, /proc/self/fd/N or /proc/PID/fd/N with our PID; -1 otherwise.
int OwnDescriptor(const std::string& Path)
{
    if (Path == "/dev/stdout")
        return STDOUT_FILENO;
    if (Path == "/dev/stderr")
        return STDERR_FILENO;
    std::string Rest;
    for (const std::string& Prefix : {std::string("/dev/fd/"), std::string("/proc/self/fd/"),
                                     "/proc/" + std::to_string(::getpid()) + "/fd/"})
        if (Path.compare(0, Prefix.size(), Prefix) == 0)
            Rest = Path.substr(Prefix.size());
    if (Rest.empty() || Rest.size() > 9 || Rest.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::atoi(Rest.c_str());
}

std::string DirectoryOf(const std::string& Path)
{
    const size_t Slash = Path.rfind('/');
    if (Slash == std::string::npos)
        return ".";
    return Slash == 0 ? "/" : Path.substr(0, Slash);
}

std::string BaseOf(const std::string& Path)
{
    const size_t Slash = Path.rfind('/');
    return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

// What stands at a target once its symbolic links are followed.
struct Target {
    enum Kind { Descriptor, Straight, Regular, Missing } What = Missing;
    std::string Path; // the file the links lead to
    int Fd = -1;      // Descriptor
    struct stat St {}; // Regular
};

Target Resolve(const std::string& Path)
{
    Target T;
    T.Path = Path;
    for (int Hop = 0; Hop < 40; ++Hop) {
        // Checked before following, since /dev/stdout and /proc/self/fd/N
        // lead to whatever the descriptor holds, not to a name to replace.
        if (const int Fd = OwnDescriptor(T.Path); Fd >= 0) {
            if (::fcntl(Fd, F_GETFL) == -1)
                Fail(Path, "descriptor " + std::to_string(Fd) + " is not open");
            T.What = Target::Descriptor;
            T.Fd = Fd;
            return T;
        }
        struct stat St {};
        if (::lstat(T.Path.c_str(), &St) != 0) {
            if (errno == ENOENT)
                return T;
            FailErrno(Path, "");
        }
        if (S_ISLNK(St.st_mode)) {
            std::string Link(size_t(St.st_size > 0 ? St.st_size : PATH_MAX) + 1, '\0');
            const ssize_t N = ::readlink(T.Path.c_str(), Link.data(), Link.size());
            if (N < 0 || size_t(N) >= Link.size())
                Fail(Path, "cannot follow the symbolic link " + T.Path);
            Link.resize(size_t(N));
            T.Path = Link[0] == '/' ? Link : DirectoryOf(T.Path) + "/" + Link;
            continue;
        }
        if (S_ISDIR(St.st_mode))
            Fail(Path, "is a directory");
        T.What = S_ISREG(St.st_mode) ? Target::Regular : Target::Straight;
        T.St = St;
        return T;
    }
    Fail(Path, std::strerror(ELOOP));
}

void WriteStraight(const std::string& Path, int Fd, std::span<const uint8_t> Data)
{
    if (!WriteAll(Fd, Data))
        FailErrno(Path, "write failed: ");
}

void WriteReplacing(const std::string& Path, const Target& T, std::span<const uint8_t> Data)
{
    const bool Exists = T.What == Target::Regular;
    if (Exists && T.St.st_nlink > 1)
        Fail(Path, "has " + std::to_string(T.St.st_nlink) +
                       " hard links, which a new file in its place would part; it is kept as it was (write to "
                       "another name, or remove the other links first)");
    // A file the user may not write is not replaced either, as a shell
    // redirection would refuse it.
    if (Exists && ::access(T.Path.c_str(), W_OK) != 0)
        FailErrno(Path, "");
    const std::string Dir = DirectoryOf(T.Path), Base = TempBase(BaseOf(T.Path));
    RemoveStaleTemporaryFiles(Dir, Base);
    TempFile Temp(Dir, Base);
    if (Temp.Fd() < 0)
        FailErrno(Path, Exists ? "cannot create a temporary file beside it: " : "cannot create: ");
    // mkstemp makes the file 0600: give it the old file's permissions, or
    // what a new file would get.
    if (Exists) {
        // The owner stays where we may set it (as root), the group where we
        // belong to it; otherwise the new file is ours, as any new file is.
        if (::fchown(Temp.Fd(), T.St.st_uid, T.St.st_gid) != 0 && ::fchown(Temp.Fd(), uid_t(-1), T.St.st_gid) != 0) {
        }
        ::fchmod(Temp.Fd(), T.St.st_mode & 07777);
    } else {
        const mode_t Mask = ::umask(0);
        ::umask(Mask);
        ::fchmod(Temp.Fd(), 0666 & ~Mask);
    }
    if (!WriteAll(Temp.Fd(), Data) || ::fsync(Temp.Fd()) != 0)
        FailErrno(Path, "write failed: ");
    if (!Temp.Close())
        FailErrno(Path, "write failed: ");
    if (!Temp.Rename(T.Path))
        FailErrno(Path, "cannot replace: ");
    // The rename itself lasts only once the directory is on disk.
    if (const int DirFd = ::open(Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); DirFd >= 0) {
        ::fsync(DirFd);
        ::close(DirFd);
    }
}

} // namespace

void WriteFileAtomically(const std::string& Path, std::span<const uint8_t> Data)
{
    if (Path == "-")
        return WriteStraight(Path, STDOUT_FILENO, Data);
    if (Path.empty())
        throw FileError("empty output file name");
    const Target T = Resolve(Path);
    switch (T.What) {
    case Target::Descriptor:
        return WriteStraight(Path, T.Fd, Data);
    case Target::Straight: {
        const int Fd = ::open(T.Path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (Fd < 0)
            FailErrno(Path, "cannot open: ");
        const bool Written = WriteAll(Fd, Data);
        const int Error = errno;
        if (::close(Fd) != 0 && Written)
            FailErrno(Path, "write failed: ");
        if (!Written)
            Fail(Path, std::string("write failed: ") + std::strerror(Error));
        return;
    }
    case Target::Regular:
    case Target::Missing:
        return WriteReplacing(Path, T, Data);
    }
}

bool SameFile(const std::string& A, const std::string& B)
{
    struct stat Sa {}, Sb {};
    return ::stat(A.c_str(), &Sa) == 0 && ::stat(B.c_str(), &Sb) == 0 && Sa.st_dev == Sb.st_dev &&
           Sa.st_ino == Sb.st_ino;
}

void RemoveTemporaryFilesOnSignals()
{
    for (const int Signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction Old {};
        if (::sigaction(Signal, nullptr, &Old) != 0 || Old.sa_handler == SIG_IGN)
            continue;
        struct sigaction New {};
        New.sa_handler = OnEndingSignal;
        sigemptyset(&New.sa_mask);
        New.sa_flags = SA_RESETHAND;
        ::sigaction(Signal, &New, nullptr);
    }
}

} // namespace jex::io
