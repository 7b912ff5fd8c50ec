// The page tree as Python sees it: read-only views into one Page, which each
// of them keeps alive.
#include "Bindings.h"

#include <pybind11/stl.h>

namespace jex::python {

namespace {

using namespace reader;

// Shows the page tree to Python and lets whole pages be pickled. BindPages registers the classes
// from Box up to Page, and their fields hand out parts of the page without setters. For pickling,
// PageState walks down the tree and turns it into nested tuples and lists, and PageOf rebuilds it
// from them in the same order. The two depend on each other position by position, so a field added
// to one must be added to the other at the same place.
std::string BoxText(const Box& B)
{
    return "Box(left=" + std::to_string(B.Left) + ", top=" + std::to_string(B.Top) + ", width=" +
           std::to_string(B.Width()) + ", height=" + std::to_string(B.Height()) + ")";
}

std::string Quoted(const std::string& Text)
{
    // Python's repr picks the quotes and escapes line breaks, so the text stays on one line. The
    // string must be valid UTF-8 for py::str to decode it.
    return py::repr(py::str(Text)).cast<std::string>();
}

// A page as plain tuples and its way back, so that pages cross process
// boundaries (multiprocessing, Dask) by pickle.
py::tuple BoxState(const Box& B)
{
    // Stores the corners, not the width and height that iterating a Box gives, so BoxOf can fill
    // the struct without arithmetic.
    return py::make_tuple(B.Left, B.Top, B.Right, B.Bottom);
}

Box BoxOf(const py::handle& State)
{
    const auto T = State.cast<py::tuple>();
    return Box{T[0].cast<int32_t>(), T[1].cast<int32_t>(), T[2].cast<int32_t>(), T[3].cast<int32_t>()};
}

template <typename T, typename F>
py::list StateList(const std::vector<T>& Items, F&& One)
{
    py::list Out;
    for (const T& Item : Items)
        Out.append(One(Item));
    return Out;
}

// T appears only in the return type and cannot be deduced, so callers name it, as in ListOf<Word>.
// An empty list gives an empty vector.
template <typename T, typename F>
std::vector<T> ListOf(const py::handle& State, F&& One)
{
    std::vector<T> Out;
    for (const auto& Item : State)
        Out.push_back(One(Item));
    return Out;
}

py::tuple PageState(const Page& P)
{
    // A page of 640 by 480 with no threshold and no blocks becomes (640, 480, None, []). Further
    // down, each level puts its box first and its children, if it has them, last; a glyph ends
    // with its error.
    return py::make_tuple(P.Width, P.Height, P.Threshold, StateList(P.Blocks, [](const Block& B) {
        return py::make_tuple(BoxState(B.Rect), StateList(B.Paragraphs, [](const Paragraph& Par) {
            return py::make_tuple(BoxState(Par.Rect), StateList(Par.Lines, [](const Line& L) {
                return py::make_tuple(BoxState(L.Rect), L.Text, L.Confidence, StateList(L.Words, [](const Word& W) {
                    return py::make_tuple(BoxState(W.Rect), W.Text, W.Confidence, StateList(W.Glyphs, [](const Glyph& G) {
                        return py::make_tuple(BoxState(G.Rect), G.Text, G.Confidence, G.Error);
                    }));
                }));
            }));
        }));
    }));
}

Page PageOf(const py::tuple& S)
{
    // Only the outer tuple is measured. An inner tuple that is too short fails when it is indexed,
    // and a value of the wrong type fails in its cast.
    if (S.size() != 4)
        throw py::value_error("not the state of a page");
    Page P;
    P.Width = S[0].cast<int32_t>();
    P.Height = S[1].cast<int32_t>();
    P.Threshold = S[2].cast<std::optional<uint16_t>>();
    P.Blocks = ListOf<Block>(S[3], [](const py::handle& B) {
        // B is a plain handle, which takes a Python object as its key, hence py::int_ around each
        // index. The structs are filled by position, so these values must follow the order of
        // their members.
        return Block{BoxOf(B[py::int_(0)]), ListOf<Paragraph>(B[py::int_(1)], [](const py::handle& Par) {
            return Paragraph{BoxOf(Par[py::int_(0)]), ListOf<Line>(Par[py::int_(1)], [](const py::handle& L) {
                return Line{BoxOf(L[py::int_(0)]), L[py::int_(1)].cast<std::string>(), L[py::int_(2)].cast<double>(),
                            ListOf<Word>(L[py::int_(3)], [](const py::handle& W) {
                    return Word{BoxOf(W[py::int_(0)]), W[py::int_(1)].cast<std::string>(), W[py::int_(2)].cast<double>(),
                                ListOf<Glyph>(W[py::int_(3)], [](const py::handle& G) {
                        return Glyph{BoxOf(G[py::int_(0)]), G[py::int_(1)].cast<std::string>(),
                                     G[py::int_(2)].cast<double>(), G[py::int_(3)].cast<float>()};
                    })};
                })};
            })};
        }), std::nullopt}; // the font set's choices are not held here
    });
    return P;
}

} // namespace

// Registers each class before the one that contains it, so that generated signatures can name it.
// No constructors are bound, so Python code gets these objects from a read or from an unpickled
// page.
void BindPages(py::module_& M)
{
    py::class_<Box>(M, "Box", "A rectangle in image pixels; right and bottom are inclusive.")
        .def_readonly("left", &Box::Left)
        .def_readonly("top", &Box::Top)
        .def_readonly("right", &Box::Right)
        .def_readonly("bottom", &Box::Bottom)
        .def_property_readonly("width", &Box::Width)
        .def_property_readonly("height", &Box::Height)
        .def("__iter__", [](const Box& B) {
            // Same order as the tuple the region option takes, so a box unpacks as left, top,
            // width, height. The hash below uses the four corners instead; Python needs it beside
            // __eq__ for boxes to serve as dictionary keys.
            return py::iter(py::make_tuple(B.Left, B.Top, B.Width(), B.Height()));
        }, "left, top, width, height")
        .def("__eq__", [](const Box& A, const Box& B) { return A == B; })
        .def("__hash__", [](const Box& B) { return py::hash(py::make_tuple(B.Left, B.Top, B.Right, B.Bottom)); })
        .def("__repr__", &BoxText);

    py::class_<Glyph>(M, "Glyph", "One glyph: one character, or two for letters that touch.")
        .def_readonly("box", &Glyph::Rect)
        .def_readonly("text", &Glyph::Text)
        .def_readonly("confidence", &Glyph::Confidence)
        .def_readonly("error", &Glyph::Error)
        .def("__repr__", [](const Glyph& G) { return "Glyph(" + Quoted(G.Text) + ", " + BoxText(G.Rect) + ")"; });

    // Reading glyphs builds a new Python list each time, so appending to that list does not change
    // the word. The same holds for words, lines, paragraphs and blocks in the classes below.
    py::class_<Word>(M, "Word")
        .def_readonly("box", &Word::Rect)
        .def_readonly("text", &Word::Text)
        .def_readonly("confidence", &Word::Confidence)
        .def_readonly("glyphs", &Word::Glyphs)
        .def("__repr__", [](const Word& W) { return "Word(" + Quoted(W.Text) + ", " + BoxText(W.Rect) + ")"; });

    py::class_<Line>(M, "Line")
        .def_readonly("box", &Line::Rect)
        .def_readonly("text", &Line::Text)
        .def_readonly("confidence", &Line::Confidence)
        .def_readonly("words", &Line::Words)
        .def("__repr__", [](const Line& L) { return "Line(" + Quoted(L.Text) + ", " + BoxText(L.Rect) + ")"; });

    py::class_<Paragraph>(M, "Paragraph")
        .def_readonly("box", &Paragraph::Rect)
        .def_readonly("lines", &Paragraph::Lines);

    py::class_<Block>(M, "Block")
        .def_readonly("box", &Block::Rect)
        .def_readonly("paragraphs", &Block::Paragraphs);

    // Pickling is bound on Page alone. To send a single word or line to another process, send its
    // page or copy out the fields that are needed.
    py::class_<Page>(M, "Page", "A page read: blocks of paragraphs of lines of words of glyphs.")
        .def_readonly("width", &Page::Width)
        .def_readonly("height", &Page::Height)
        .def_readonly("threshold", &Page::Threshold,
                      "The grey level the page was binarised at; None when it was taken as two-coloured.")
        .def_readonly("blocks", &Page::Blocks)
        .def_property_readonly("text", &Page::Text, "The text as jexocr read prints it.")
        .def_property_readonly("lines", &Page::Lines, "Every line, in reading order.")
        .def_property_readonly("words", &Page::Words, "Every word, in reading order.")
        .def(py::pickle(&PageState, &PageOf))
        .def("__repr__", [](const Page& P) {
            // Calls Lines() just to count them, so printing a page walks more than its size
            // fields.
            return "Page(" + std::to_string(P.Width) + " x " + std::to_string(P.Height) + ", " +
                   std::to_string(P.Lines().size()) + " lines)";
        });
}

} // namespace jex::python
