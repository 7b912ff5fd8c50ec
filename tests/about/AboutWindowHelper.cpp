// Opens the about box through TjexOCR::About on the X11 backend and says so
// when About returns. By default web links are made openable and clicks
// recorded, so the picture shows the link look and nothing is opened for
// real. With --desktop the link check asks this machine's desktop data and
// a click starts the desktop opener (xdg-open, as found on PATH); the
// helper waits for every opener it started before it says how they ended.
#include "AboutTestSupport.h"

#include "sys/DesktopShell.h"

#include "jexOCR.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    try {
        if (argc > 1 && std::strcmp(argv[1], "--desktop") == 0) {
            auto shell = std::make_shared<sys::TDesktopShell>();
            sys::TScopedShellBackend scope(shell);
            jex::TjexOCR ocr;
            ocr.About();
            const size_t started = shell->Running().size();
            const int ok = shell->WaitAll();
            std::printf("About returned; %zu opener(s) started, %d ended well\n", started, ok);
            return 0;
        }
        sys::TScopedRegistryBackend registry(abouttest::BrowserRegistry());
        sys::TScopedShellBackend shell(std::make_shared<sys::TRecordingShell>());
        jex::TjexOCR ocr;
        ocr.About();
        std::printf("About returned\n");
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "about_window_helper: %s\n", e.what());
        return 1;
    }
}
