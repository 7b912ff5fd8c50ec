// Output formats of read pages: plain text, Tesseract's TSV, JSON lines,
// hOCR and ALTO XML. Each is a small writer over the page tree (jexReader.h):
// Begin once, each page with Between before every page but the first, End.
// A page's part does not depend on the other pages, so pages may be written
// on several threads and put together in order.
#pragma once

#include "jexReader.h"

#include <memory>
#include <string>
#include <string_view>

namespace jex::reader {

enum class OutputFormat { Text, Tsv, Json, Hocr, Alto };

// "text", "tsv", "json", "hocr" or "alto"; none for another name.
std::optional<OutputFormat> OutputFormatNamed(std::string_view Name);

// Where a page came from.
struct PageSource {
    std::string File;  // the image file's name as given ("-": standard input)
    int Number = 1;    // the page's number in the run, from 1
    int FilePage = 1;  // the page's number within its file, from 1
};

class PageWriter {
public:
    virtual ~PageWriter() = default;
    virtual std::string Begin() const { return {}; }
    virtual std::string Between() const { return {}; }
    virtual std::string Write(const Page& Page, const PageSource& Source) const = 0;
    virtual std::string End() const { return {}; }
};

// Title names the document in the formats that have one (hOCR, ALTO): the
// image file when there is one, otherwise empty.
std::unique_ptr<PageWriter> MakePageWriter(OutputFormat Format, const std::string& Title = {});

} // namespace jex::reader
