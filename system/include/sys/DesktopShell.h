// The shell backend of a desktop session: "open" starts the desktop opener
// (xdg-open) with the target as its one argument, without a shell.
#pragma once

#include "sys/Shell.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace sys {

class TDesktopShell : public TShellBackend {
public:
    explicit TDesktopShell(std::string Opener = "xdg-open");
    ~TDesktopShell() override;

    // Only the "open" verb (or none) with no parameters is known. The opener
    // starts in a process group of its own with /dev/null as its standard
    // streams; it is not waited for, only reaped once it has ended.
    HINSTANCE Execute(const TShellRequest& Request) override;

    // Reaps openers that have ended; never blocks.
    void Reap();
    // Waits for every opener still running (for tools and tests, not for the
    // GUI thread) and returns how many ended with status 0.
    int WaitAll();
    const std::vector<pid_t>& Running() const { return FChildren; }

private:
    std::string FOpener;
    std::vector<pid_t> FChildren;
};

} // namespace sys
