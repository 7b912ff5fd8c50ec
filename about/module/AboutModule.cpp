// The about box as a module that jexocr loads for "jexocr about": the
// controls, the X11 backend and the about unit live here, each symbol hidden,
// and only the entry of AboutModule.h is exported.
#include "AboutModule.h"

#include "jexOCR.h"

#include "vcl/Driver.h"

#include <cstdio>
#include <exception>

namespace {

int Say(char* Message, size_t MessageSize, const char* Text, int Status)
{
    if (Message && MessageSize > 0)
        std::snprintf(Message, MessageSize, "%s", Text);
    return Status;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int jexocrShowAbout(char* Message, size_t MessageSize)
{
    using namespace jex::aboutmodule;
    // Nothing may escape into a tool that knows nothing of our types.
    try {
        // A window or nothing: without a display there is nobody to close it.
        try {
            vcl::SetDriver(vcl::CreateX11Driver());
        } catch (const vcl::EDriverError& e) {
            return Say(Message, MessageSize, e.what(), asNoDisplay);
        }
        jex::TjexOCR ocr;
        ocr.About();
        return Say(Message, MessageSize, "", asShown);
    } catch (const std::exception& e) {
        return Say(Message, MessageSize, e.what(), asFailed);
    } catch (...) {
        return Say(Message, MessageSize, "unknown error", asFailed);
    }
}
