// The writers behind MakePageWriter, one source file each.
#pragma once

#include "jexPageWriter.h"

#include <cstdio>

namespace jex::reader {

std::unique_ptr<PageWriter> MakeTextWriter();
std::unique_ptr<PageWriter> MakeTsvWriter();
std::unique_ptr<PageWriter> MakeJsonWriter();
std::unique_ptr<PageWriter> MakeHocrWriter(const std::string& Title);
std::unique_ptr<PageWriter> MakeAltoWriter(const std::string& Title);

// A box is empty when it holds no pixel (a line with no glyph).
inline bool IsEmpty(const Box& B)
{
    return B.Right < B.Left || B.Bottom < B.Top;
}

// A number with printf's Format, in the C locale's digits.
inline std::string FormatNumber(double V, const char* Format)
{
    char Buf[32];
    std::snprintf(Buf, sizeof Buf, Format, V);
    return Buf;
}

} // namespace jex::reader
