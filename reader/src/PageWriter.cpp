// Choosing a writer by format.
#include "PageWriters.h"

namespace jex::reader {

std::optional<OutputFormat> OutputFormatNamed(std::string_view Name)
{
    // Names match exactly, in lower case; "JSON" gives no format, and the caller decides what to
    // do about it.
    if (Name == "text")
        return OutputFormat::Text;
    if (Name == "tsv")
        return OutputFormat::Tsv;
    if (Name == "json")
        return OutputFormat::Json;
    if (Name == "hocr")
        return OutputFormat::Hocr;
    if (Name == "alto")
        return OutputFormat::Alto;
    return std::nullopt;
}

std::unique_ptr<PageWriter> MakePageWriter(OutputFormat Format, const std::string& Title)
{
    // Only hOCR and ALTO take the title; the other writers ignore it.
    switch (Format) {
    case OutputFormat::Text: return MakeTextWriter();
    case OutputFormat::Tsv: return MakeTsvWriter();
    case OutputFormat::Json: return MakeJsonWriter();
    case OutputFormat::Hocr: return MakeHocrWriter(Title);
    case OutputFormat::Alto: return MakeAltoWriter(Title);
    }
    // Reached only by a value that no case names, which then writes plain text.
    return MakeTextWriter();
}

} // namespace jex::reader
