// The desktop opener, started through posix_spawnp. The target is data: it is
// passed as one argument, never through a shell, and refused when it could be
// read as an option or holds control characters.
#include "sys/DesktopShell.h"

#include "sys/Utf.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts the opener program on one target and turns the outcome into the shell's result codes.
// Execute collects finished children, checks the request, spawns the opener and keeps its pid in
// FChildren. Reap collects without blocking, while WaitAll blocks and counts the children that
// exited with 0. SE_OK says that the opener was started, not that it managed to open the target.
extern char** environ;

namespace sys {

TDesktopShell::TDesktopShell(std::string Opener) : FOpener(std::move(Opener)) {}

TDesktopShell::~TDesktopShell() { Reap(); }

void TDesktopShell::Reap()
{
    std::erase_if(FChildren, [](pid_t pid) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        // With WNOHANG a running child gives 0 and stays listed. ECHILD means there is nothing
        // left to wait for, so that pid goes too.
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

int TDesktopShell::WaitAll()
{
    int ok = 0;
    for (pid_t pid : FChildren) {
        int status = 0;
        pid_t r;
        // A signal may interrupt the wait; without the retry its child would be counted as failed
        // and never collected.
        do
            r = waitpid(pid, &status, 0);
        while (r < 0 && errno == EINTR);
        if (r == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0)
            ++ok;
    }
    FChildren.clear();
    return ok;
}

HINSTANCE TDesktopShell::Execute(const TShellRequest& Request)
{
    Reap();
    if (!Request.Operation.empty() && !SameTextAscii(Request.Operation, u"open"))
        return SE_ERR_NOASSOC;
    if (!Request.Parameters.empty())
        return SE_ERR_NOASSOC;
    const std::string target = ToUtf8(Request.File);
    if (target.empty() || target[0] == '-')
        return SE_ERR_FNF;
    for (unsigned char c : target)
        if (c < 0x20 || c == 0x7F)
            return SE_ERR_FNF;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return SE_ERR_OOM;
    if (posix_spawnattr_init(&attr) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return SE_ERR_OOM;
    }
    // These calls return 0 or an error number, so one nonzero rc at the end shows that some step
    // failed, and nothing is spawned.
    int rc = 0;
    rc |= posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    rc |= posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    rc |= posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string dir = ToUtf8(Request.Directory);
    if (!dir.empty())
        rc |= posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    // A clean signal state, and a group of its own so that an interrupt
    // typed at our terminal does not reach the browser it starts.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    rc |= posix_spawnattr_setsigmask(&attr, &none);
    rc |= posix_spawnattr_setsigdefault(&attr, &all);
    rc |= posix_spawnattr_setpgroup(&attr, 0);
    // The mask, default signals and group set above take effect only through these flags.
    rc |= posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    HINSTANCE result = SE_ERR_OOM;
    if (rc == 0) {
        std::string opener = FOpener;
        char* argv[] = {opener.data(), const_cast<char*>(target.c_str()), nullptr};
        pid_t pid = 0;
        int err = posix_spawnp(&pid, opener.c_str(), &actions, &attr, argv, environ);
        if (err == 0) {
            FChildren.push_back(pid);
            result = SE_OK;
        } else {
            // posix_spawnp returns its error directly, so errno is not consulted.
            result = (err == ENOENT || err == ENOTDIR) ? SE_ERR_FNF
                     : err == EACCES                   ? SE_ERR_ACCESSDENIED
                                                       : SE_ERR_OOM;
        }
    }
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    return result;
}

} // namespace sys
