// Opens the about box through TjexOCR::About on the X11 backend and says so
// when About returns. Web links are made openable and clicks recorded, so the
// picture shows the link look and nothing is opened for real.
#include "AboutTestSupport.h"

#include "jexOCR.h"

#include <cstdio>

int main()
{
    try {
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
