// ShellExecute and the process-wide choice of shell backend.
#include "sys/DesktopShell.h"
#include "sys/Shell.h"

namespace sys {

namespace {
// Keeps one process-wide shell backend, builds a TDesktopShell when none is set, and sends open
// requests through it.
std::shared_ptr<TShellBackend>& CurrentBackend()
{
    static std::shared_ptr<TShellBackend> backend;
    return backend;
}
} // namespace

std::shared_ptr<TShellBackend> ShellBackend()
{
    auto& b = CurrentBackend();
    if (!b)
        b = std::make_shared<TDesktopShell>();
    return b;
}

std::shared_ptr<TShellBackend> SetShellBackend(std::shared_ptr<TShellBackend> Backend)
{
    // May be null if nothing used the shell yet; setting that null again later brings back the
    // lazy default.
    auto previous = std::move(CurrentBackend());
    CurrentBackend() = std::move(Backend);
    return previous;
}

HINSTANCE ShellExecute(HWND Wnd, const std::u16string& Operation, const std::u16string& File,
                       const std::u16string& Parameters, const std::u16string& Directory, int ShowCmd)
{
    TShellRequest r{Wnd, Operation, File, Parameters, Directory, ShowCmd};
    // The local copy keeps the backend alive even if it is replaced during Execute.
    auto backend = ShellBackend();
    return backend->Execute(r);
}

} // namespace sys
