// Runs a program the way a shell would set it up for the cases RunProgram
// cannot: standard output onto a given file (/dev/full, a file opened for
// appending), extra descriptors (a pipe as /dev/fd/3), standard input from a
// descriptor (an endless pipe), an address-space limit (ulimit -v) and a
// time limit after which the child is killed.
#pragma once

#include "ToolRunner.h"

#include <chrono>
#include <csignal>
#include <sys/resource.h>
#include <sys/time.h>
#include <thread>

namespace jex::tooltest {

struct ChildSetup {
    std::vector<std::string> Args;          // after the program
    std::string Stdout;                     // a path; empty: captured into the result
    int StdoutFlags = O_WRONLY | O_CREAT | O_TRUNC;
    int Stdin = -1;                         // a descriptor to read from; -1: /dev/null
    std::vector<std::pair<int, int>> Fds;   // child descriptor <- parent descriptor
    std::vector<int> CloseAfterFork;        // the parent's ends of the child's pipes
    uint64_t AddressSpace = 0;              // RLIMIT_AS in bytes; 0: as the parent has it
    int Seconds = 60;                       // killed with SIGKILL after this
};

struct ChildResult : RunResult {
    bool TimedOut = false;
    int Signal = 0;        // the signal that ended it, if one did
    long PeakKiB = 0;      // its largest resident set
};

inline ChildResult RunChild(const std::string& Program, const ChildSetup& Setup)
{
    TempDir Io;
    const std::string OutPath = Setup.Stdout.empty() ? Io.File("stdout") : Setup.Stdout;
    const std::string ErrPath = Io.File("stderr");
    std::vector<std::string> Argv{Program};
    Argv.insert(Argv.end(), Setup.Args.begin(), Setup.Args.end());
    std::vector<char*> Pointers;
    for (auto& A : Argv)
        Pointers.push_back(A.data());
    Pointers.push_back(nullptr);
    // Opened before the fork: the child may only make async-signal-safe calls.
    const int Out = ::open(OutPath.c_str(), Setup.StdoutFlags | O_CLOEXEC, 0644);
    const int Err = ::open(ErrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int Null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ChildResult Result;
    if (Out < 0 || Err < 0 || Null < 0) {
        ADD_FAILURE() << "cannot open the child's files";
        return Result;
    }
    const pid_t Pid = ::fork();
    if (Pid == 0) {
        ::dup2(Setup.Stdin >= 0 ? Setup.Stdin : Null, 0);
        ::dup2(Out, 1);
        ::dup2(Err, 2);
        for (const auto& [Child, Parent] : Setup.Fds)
            ::dup2(Parent, Child);
        if (Setup.AddressSpace) {
            const rlimit L{rlim_t(Setup.AddressSpace), rlim_t(Setup.AddressSpace)};
            ::setrlimit(RLIMIT_AS, &L);
        }
        ::execve(Program.c_str(), Pointers.data(), environ);
        ::_exit(127);
    }
    ::close(Out);
    ::close(Err);
    ::close(Null);
    for (const int Fd : Setup.CloseAfterFork)
        ::close(Fd);
    if (Pid < 0) {
        ADD_FAILURE() << "fork failed";
        return Result;
    }
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(Setup.Seconds);
    int Status = 0;
    rusage Usage{};
    for (;;) {
        const pid_t Done = ::wait4(Pid, &Status, WNOHANG, &Usage);
        if (Done == Pid)
            break;
        if (Done < 0 && errno != EINTR)
            break;
        if (std::chrono::steady_clock::now() > Deadline && !Result.TimedOut) {
            Result.TimedOut = true;
            ::kill(Pid, SIGKILL);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Result.Status = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    Result.Signal = WIFSIGNALED(Status) ? WTERMSIG(Status) : 0;
    Result.PeakKiB = Usage.ru_maxrss;
    if (Setup.Stdout.empty())
        Result.Out = ReadFileText(OutPath);
    Result.Err = ReadFileText(ErrPath);
    return Result;
}

inline ChildResult RunToolChild(const ChildSetup& Setup)
{
    return RunChild(JexOcr, Setup);
}

// Whether this test binary was built with AddressSanitizer, which reserves
// terabytes of address space and so cannot run under ulimit -v.
constexpr bool UnderAddressSanitizer =
#if defined(__SANITIZE_ADDRESS__)
    true;
#else
    false;
#endif

inline bool RunningAsRoot()
{
    return ::geteuid() == 0;
}

} // namespace jex::tooltest
