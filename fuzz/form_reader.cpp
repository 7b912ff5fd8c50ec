// Fuzz target: the text form reader on arbitrary bytes. It either refuses
// the text with an error of the class library or builds components; what it
// builds is written back, and that text reads and writes to itself again.
#include "FuzzCheck.h"

#include "jexOCR.h"
#include "rtl/FormReader.h"
#include "rtl/FormWriter.h"

#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool registered = [] {
        jex::TjexOCR ocr; // registers the component's published properties
        return true;
    }();
    (void)registered;

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<rtl::TComponent> root;
    try {
        root = rtl::CreateComponentFromText(text);
    } catch (const rtl::Exception&) {
        return 0;
    }
    JEX_FUZZ_CHECK(root != nullptr);
    const std::string written = rtl::WriteComponentText(*root);
    std::unique_ptr<rtl::TComponent> again;
    try {
        again = rtl::CreateComponentFromText(written);
    } catch (const rtl::Exception& e) {
        std::fprintf(stderr, "written text does not read back: %s\n%s\n", e.what(), written.c_str());
        JEX_FUZZ_CHECK(!"written text reads back");
    }
    JEX_FUZZ_CHECK(rtl::WriteComponentText(*again) == written);
    return 0;
}
