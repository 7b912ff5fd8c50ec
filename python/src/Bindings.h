// The pieces of the extension module _jexocr, each bound in its own file.
#pragma once

#include "jexReader.h"

#include <pybind11/pybind11.h>

#include <optional>
#include <string>

namespace jex::python {

namespace py = pybind11;

// The page tree: Box, Glyph, Word, Line, Paragraph, Block, Page.
void BindPages(py::module_& M);

// An image argument as the reader takes it: a file to read, or grey pixels
// (held, with whatever owns them, until the read is done).
struct ImageArgument {
    std::optional<std::string> Path;
    py::object Owner;          // the array the pixels lie in
    reader::GreyPixels Pixels;
};

// A path (str, bytes, os.PathLike) or a numpy array: 2-D uint8 grey, or
// 3-D uint8 RGB or RGBA (made grey as the PNG decoder makes such pixels,
// transparent parts over white). Grey arrays whose rows hold their pixels
// side by side go to the reader as they lie, at any row stride; others are
// copied first. PIL images are taken through their arrays. TypeError for
// anything else.
ImageArgument ToImage(const py::handle& Image);

// The same image as a palette image, for training.
std::unique_ptr<TjexImage> ToPaletteImage(const ImageArgument& Image);

} // namespace jex::python
