// The extension module _jexocr: glyph libraries, readers and their options,
// and our errors as Python exceptions. The package jexocr wraps it.
#include "Bindings.h"

#include <pybind11/stl.h>

namespace jex::python {

namespace {

using namespace reader;

// Binds the reading library to Python. The long calls turn their Python arguments into C++ values
// while the interpreter lock is held, drop the lock to read, train, load or save, and take it back
// before Python objects are touched again. ToOptions serves both Reader and Library.train, and
// ToImage decides for reading and training whether an argument is a path or pixels. The exception
// types here are shared state: module initialisation fills them before it registers Translate,
// which raises two of them.
PyObject* ErrorType = nullptr;
PyObject* FileErrorType = nullptr;
PyObject* OptionErrorType = nullptr;

bool AsBool(const py::handle& V, const std::string& Key)
{
    // Tests the exact type, not truth, so 0, 1 and None are refused instead of being converted.
    if (!PyBool_Check(V.ptr()))
        throw py::type_error(Key + " is True or False, not " + py::repr(V).cast<std::string>());
    return V.cast<bool>();
}

long AsInt(const py::handle& V, const std::string& Key)
{
    // Python's bool is a subclass of int, so without the first test True would pass as 1.
    if (PyBool_Check(V.ptr()) || !py::isinstance<py::int_>(V))
        throw py::type_error(Key + " is a whole number, not " + py::repr(V).cast<std::string>());
    return V.cast<long>();
}

std::string AsString(const py::handle& V, const std::string& Key)
{
    if (!py::isinstance<py::str>(V))
        throw py::type_error(Key + " is a string, not " + py::repr(V).cast<std::string>());
    return V.cast<std::string>();
}

// For values of the right type but with no valid meaning; a wrong type raises TypeError in the As
// functions instead. Being noreturn, it lets the branches that call it end without a return.
[[noreturn]] void BadValue(const std::string& Key, const py::handle& V, const std::string& Want)
{
    throw OptionError(Key + "=" + py::repr(V).cast<std::string>() + ": " + Want);
}

// The keyword arguments of a reading pass, as Options. Every name is
// checked, so that a misspelt option is an error, not silently ignored.
Options ToOptions(const py::dict& Keywords)
{
    // Options that the caller leaves out keep the defaults of this object.
    Options O;
    for (const auto& [K, V] : Keywords) {
        const std::string Key = py::str(K);
        if (Key == "white_on_black") {
            O.WhiteOnBlack = AsBool(V, Key);
        } else if (Key == "threshold") {
            // None and "library" mean the same, and "otsu" is a second name for "auto".
            if (V.is_none()) {
                O.Threshold = Binarisation::Library;
            } else if (py::isinstance<py::str>(V)) {
                const std::string T = V.cast<std::string>();
                if (T == "library")
                    O.Threshold = Binarisation::Library;
                else if (T == "auto" || T == "otsu")
                    O.Threshold = Binarisation::Otsu;
                else if (T == "none")
                    O.Threshold = Binarisation::None;
                else
                    BadValue(Key, V, "\"library\", \"auto\", \"none\" or a level from 0 to 255");
            } else {
                const long Level = AsInt(V, Key);
                // Must come before the cast to uint8_t, which would turn 256 into 0.
                if (Level < 0 || Level > 255)
                    BadValue(Key, V, "a level from 0 to 255");
                O.Threshold = Binarisation::Fixed;
                O.ThresholdLevel = uint8_t(Level);
            }
        } else if (Key == "scale") {
            // One int holds three kinds of request: -1 for None, 0 for "auto", and 1 to 16 for a
            // factor. The range check below keeps a caller from passing -1 or 0 as a number.
            if (V.is_none()) {
                O.Scale = -1;
            } else if (py::isinstance<py::str>(V)) {
                if (V.cast<std::string>() != "auto")
                    BadValue(Key, V, "\"auto\", None or a factor from 1 to 16");
                O.Scale = 0;
            } else {
                const long Scale = AsInt(V, Key);
                if (Scale < 1 || Scale > 16)
                    BadValue(Key, V, "\"auto\", None or a factor from 1 to 16");
                O.Scale = int(Scale);
            }
        } else if (Key == "spaces") {
            const std::string S = AsString(V, Key);
            if (S == "auto")
                O.Spaces = Spacing::Auto;
            else if (S == "engine")
                O.Spaces = Spacing::Engine;
            else if (S == "none")
                O.Spaces = Spacing::None;
            else
                BadValue(Key, V, "\"auto\", \"engine\" or \"none\"");
        } else if (Key == "cut") {
            O.Cut = AsBool(V, Key);
        } else if (Key == "chars") {
            O.Chars = AsString(V, Key);
        } else if (Key == "region") {
            if (V.is_none()) {
                O.Region.reset();
                continue;
            }
            // A Box, such as one taken from an earlier page, already holds inclusive corners, so
            // it is stored as it is, without the conversion from width and height that a tuple
            // needs.
            if (py::isinstance<Box>(V)) {
                O.Region = V.cast<Box>();
                continue;
            }
            // Strings are sequences too, so "1234" would pass the length test if it were not
            // excluded by type.
            if (!py::isinstance<py::sequence>(V) || py::isinstance<py::str>(V) || py::len(V) != 4)
                throw py::type_error("region is (left, top, width, height), not " + py::repr(V).cast<std::string>());
            const auto S = py::reinterpret_borrow<py::sequence>(V);
            const long L = AsInt(S[0], Key), T = AsInt(S[1], Key), W = AsInt(S[2], Key), H = AsInt(S[3], Key);
            if (L < 0 || T < 0 || W < 1 || H < 1 || L + W > INT32_MAX || T + H > INT32_MAX)
                BadValue(Key, V, "a left and top of 0 or more and a width and height of 1 or more");
            // Width and height become inclusive corners: (10, 20, 30, 40) gives left 10, top 20,
            // right 39 and bottom 59.
            O.Region = Box{int32_t(L), int32_t(T), int32_t(L + W - 1), int32_t(T + H - 1)};
        } else {
            throw py::type_error("unknown option " + Key +
                                 " (white_on_black, threshold, scale, spaces, cut, chars, region)");
        }
    }
    return O;
}

// For pixel arguments; the caller has already dealt with paths. The pixels belong to Image.Owner,
// so Image has to outlive the call, and no Python object may be touched while the lock is dropped.
Page ReadOne(const Reader& R, const ImageArgument& Image)
{
    py::gil_scoped_release Unlocked;
    return R.Read(Image.Pixels);
}

std::vector<Page> ReadAll(const Reader& R, const py::handle& Image)
{
    // Declared outside the unlocked scope on purpose: it may own a Python array, and releasing
    // that needs the lock back.
    const ImageArgument Argument = ToImage(Image);
    if (Argument.Path) {
        py::gil_scoped_release Unlocked;
        return R.ReadFile(*Argument.Path);
    }
    std::vector<Page> Pages;
    Pages.push_back(ReadOne(R, Argument));
    return Pages;
}

std::vector<int> Sizes(const py::handle& V)
{
    // A single size becomes a list of one. Anything else is iterated, so a value that cannot be
    // iterated, True included, raises Python's own TypeError.
    if (py::isinstance<py::int_>(V) && !PyBool_Check(V.ptr()))
        return {V.cast<int>()};
    std::vector<int> Out;
    for (const auto& S : V)
        Out.push_back(int(AsInt(S, "size")));
    return Out;
}

// Catches just the two library errors it can name. Any other exception leaves this function again,
// and pybind11 then offers it to the translators registered before this one.
void Translate(std::exception_ptr P)
{
    try {
        std::rethrow_exception(P);
    } catch (const io::FileError& E) {
        PyErr_SetString(FileErrorType, E.what());
    } catch (const OptionError& E) {
        PyErr_SetString(OptionErrorType, E.what());
    }
}

} // namespace

PYBIND11_MODULE(_jexocr, M)
{
    M.doc() = "The jexOCR reading library; use the package jexocr.";

    // Error is ours; FileError is also an OSError, OptionError a ValueError.
    ErrorType = PyErr_NewExceptionWithDoc("jexocr.Error", "An error of the jexOCR reading library.", PyExc_Exception,
                                          nullptr);
    // With two bases, an except clause for either jexocr.Error or OSError catches a FileError.
    // ErrorType has to exist before this tuple is built.
    py::tuple FileBases = py::make_tuple(py::handle(ErrorType), py::handle(PyExc_OSError));
    FileErrorType = PyErr_NewExceptionWithDoc("jexocr.FileError",
                                              "A file that cannot be read or written, or is not what it should be.",
                                              FileBases.ptr(), nullptr);
    py::tuple OptionBases = py::make_tuple(py::handle(ErrorType), py::handle(PyExc_ValueError));
    OptionErrorType = PyErr_NewExceptionWithDoc("jexocr.OptionError", "A request that makes no sense.",
                                                OptionBases.ptr(), nullptr);
    // The module takes references of its own, so the pointers used by Translate stay valid even if
    // Python code deletes these attributes.
    M.attr("Error") = py::handle(ErrorType);
    M.attr("FileError") = py::handle(FileErrorType);
    M.attr("OptionError") = py::handle(OptionErrorType);
    py::register_exception_translator(&Translate);

    // Page and the types below it are registered before the methods that return them, so that the
    // signatures pybind11 writes into the docstrings show Python names.
    BindPages(M);

    py::class_<TrainReport>(M, "TrainReport", "What training added.")
        .def_readonly("added", &TrainReport::Added)
        .def_readonly("refused", &TrainReport::Refused)
        .def_readonly("replaced", &TrainReport::Replaced)
        .def_readonly("words", &TrainReport::Words)
        .def_readonly("skipped", &TrainReport::Skipped)
        .def("__repr__", [](const TrainReport& R) {
            return "TrainReport(added=" + std::to_string(R.Added) + ", refused=" + std::to_string(R.Refused) +
                   ", replaced=" + std::to_string(R.Replaced) + ", words=" + std::to_string(R.Words) + ")";
        });

    py::class_<Library>(M, "Library", "A glyph library with its recognition settings.")
        .def_static("builtin", &Library::Builtin, "The built-in library (DejaVu Sans Mono and Sans, 12 to 32 px).")
        .def_static("load", [](const py::handle& Path) {
            // fsencode is a Python call and must finish before the lock is dropped; after that
            // only the C++ string is used.
            const std::string File = py::module_::import("os").attr("fsencode")(Path).cast<std::string>();
            py::gil_scoped_release Unlocked;
            return Library::Load(File);
        }, py::arg("path"), "A library file.")
        .def_static("from_bytes", [](const py::bytes& Data, const std::string& Name) {
            // View points into the bytes object, so the data is copied into a vector that
            // FromBytes can take over.
            const std::string_view View = Data;
            return Library::FromBytes(std::vector<uint8_t>(View.begin(), View.end()), Name);
        }, py::arg("data"), py::arg("name") = "library")
        .def_static("from_font", [](const std::string& Font, const py::handle& Size, const std::string& Chars,
                                    bool Pairs, int Shifts, int Scale, int GlyphWidth, int GlyphHeight) {
            // Walks a Python object, so it has to run before the lock is released.
            const std::vector<int> PixelSizes = Sizes(Size);
            const FontOptions O{Chars, Pairs, Shifts, Scale, GlyphWidth, GlyphHeight};
            py::gil_scoped_release Unlocked;
            return Library::FromFont(Font, PixelSizes, O);
        }, py::arg("family"), py::arg("size"), py::kw_only(), py::arg("chars") = "", py::arg("pairs") = true,
           py::arg("shifts") = 4, py::arg("scale") = 1, py::arg("glyph_width") = 8, py::arg("glyph_height") = 12,
           "Trains a library from an installed font family or a font file at one pixel size or a list of them.")
        .def_static("empty", &Library::Empty, py::arg("glyph_width") = 8, py::arg("glyph_height") = 12)
        .def("train", [](Library& L, const py::handle& Image, const std::string& Text, bool Replace,
                         const py::kwargs& Keywords) {
            // Only replace is picked out by name. The other keywords go to ToOptions, so training
            // takes the same options as a Reader and refuses unknown ones in the same way.
            const TrainOptions O{ToOptions(Keywords), Replace};
            const ImageArgument Argument = ToImage(Image);
            const auto Sheet = ToPaletteImage(Argument);
            // Declared last, so it is destroyed first: the lock is held again by the time Argument
            // lets go of its Python object. Moving it above Argument would break that.
            py::gil_scoped_release Unlocked;
            return L.Train(*Sheet, Text, O);
        }, py::arg("image"), py::arg("text"), py::kw_only(), py::arg("replace") = false,
           "Trains the glyphs of a sheet, an image of text (a line break starts a new line).")
        .def("save", [](const Library& L, const py::handle& Path) {
            const std::string File = py::module_::import("os").attr("fsencode")(Path).cast<std::string>();
            py::gil_scoped_release Unlocked;
            L.Save(File);
        }, py::arg("path"))
        .def("to_bytes", [](const Library& L) {
            const auto B = L.Bytes();
            return py::bytes(reinterpret_cast<const char*>(B.data()), B.size());
        })
        .def_property_readonly("glyph_count", &Library::GlyphCount)
        .def_property_readonly("name", &Library::Name)
        .def_property_readonly("is_builtin", &Library::IsBuiltin)
        .def("__repr__", [](const Library& L) {
            return "Library(" + py::repr(py::str(L.Name())).cast<std::string>() + ", " +
                   std::to_string(L.GlyphCount()) + " glyphs)";
        });

    py::class_<Reader>(M, "Reader", "Reads images with one library and one set of options, from any thread.")
        .def(py::init([](const Library& L, const py::kwargs& Keywords) { return Reader(L, ToOptions(Keywords)); }),
             py::arg("library"))
        .def("read", [](const Reader& R, const py::handle& Image) {
            const ImageArgument Argument = ToImage(Image);
            // Pixels make exactly one page, so the page count needs checking only for files.
            if (!Argument.Path)
                return ReadOne(R, Argument);
            std::vector<Page> Pages;
            {
                // This inner scope ends the unlocked part before the error below, which calls into
                // Python to build its message.
                py::gil_scoped_release Unlocked;
                Pages = R.ReadFile(*Argument.Path);
            }
            // The whole file has been read by now. A count of 0 is refused as well as 2 or more,
            // with a plain ValueError, not an OptionError.
            if (Pages.size() != 1)
                throw py::value_error(py::str(Image).cast<std::string>() + " holds " + std::to_string(Pages.size()) +
                                      " pages: read them with read_pages");
            return std::move(Pages.front());
        }, py::arg("image"), "The page of a single-page image.")
        .def("read_pages", &ReadAll, py::arg("image"), "Every page of an image.")
        .def_property_readonly("library", &Reader::GetLibrary);
}

} // namespace jex::python
