// The output formats of read: plain text, Tesseract's TSV and JSON.
#pragma once

#include "Reading.h"

#include <string>

namespace jex::reader {

// The text of a page, one line per text line, trailing blanks removed.
std::string FormatText(const PageResult& Page);

// Tesseract's TSV header line, with its newline.
std::string TsvHeader();

// Tesseract's TSV rows of a page: page, block, paragraph, line and word rows;
// PageNumber counts from 1.
std::string FormatTsv(const PageResult& Page, int PageNumber);

// One JSON object, on one line, for the page read from File.
std::string FormatJson(const PageResult& Page, const std::string& File);

// A word of a line: glyphs between two wide gaps.
struct WordSpan {
    size_t First = 0; // index of the first glyph in the line
    size_t Count = 0;
};

// The line's words: a new word starts at every glyph the space rule put a space before.
std::vector<WordSpan> SplitWords(const LineResult& Line);

} // namespace jex::reader
