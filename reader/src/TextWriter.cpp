// Plain text: the page's text; pages parted by a form feed, as Tesseract
// ends its pages.
#include "PageWriters.h"

namespace jex::reader {

namespace {

class TextWriter final : public PageWriter {
public:
    std::string Between() const override { return "\f"; }
    std::string Write(const Page& P, const PageSource&) const override { return P.Text(); }
};

} // namespace

std::unique_ptr<PageWriter> MakeTextWriter()
{
    return std::make_unique<TextWriter>();
}

} // namespace jex::reader
