// Image arguments: paths, and numpy arrays read in place where their rows
// allow it.
#include "Bindings.h"

#include <pybind11/numpy.h>

#include <cstring>

namespace jex::python {

namespace {

// Grey of a colour pixel over white, as the PNG decoder computes it, so that
// an array of a page reads as the page's file does.
uint8_t GreyOver(int R, int G, int B, int A)
{
    const int Grey = (77 * R + 150 * G + 29 * B + 128) >> 8;
    return uint8_t((Grey * A + 255 * (255 - A) + 127) / 255);
}

int32_t Side(py::ssize_t N, const char* What)
{
    if (N <= 0 || N > INT32_MAX)
        throw py::value_error(std::string("an image ") + What + " of " + std::to_string(N) + " pixels");
    return int32_t(N);
}

ImageArgument FromArray(const py::array& Array)
{
    if (!py::isinstance<py::array_t<uint8_t>>(Array) || Array.itemsize() != 1)
        throw py::type_error("image arrays hold uint8 pixels, not " + py::str(Array.dtype()).cast<std::string>());
    ImageArgument Out;
    if (Array.ndim() == 2) {
        py::array Grey = Array;
        // Rows are read through their own start, so any row stride will do,
        // but each row's pixels must be side by side.
        if (Grey.strides(1) != 1 && Grey.shape(1) > 1)
            Grey = py::array_t<uint8_t, py::array::c_style>::ensure(Array);
        Out.Pixels.Width = Side(Grey.shape(1), "width");
        Out.Pixels.Height = Side(Grey.shape(0), "height");
        Out.Pixels.Stride = Grey.strides(0);
        Out.Pixels.First = static_cast<const uint8_t*>(Grey.data());
        Out.Owner = Grey;
        return Out;
    }
    if (Array.ndim() != 3 || (Array.shape(2) != 3 && Array.shape(2) != 4))
        throw py::type_error("image arrays are 2-D grey, or 3-D RGB or RGBA (height, width, 3 or 4)");
    const int32_t W = Side(Array.shape(1), "width"), H = Side(Array.shape(0), "height");
    const bool Alpha = Array.shape(2) == 4;
    py::array_t<uint8_t> Grey({py::ssize_t(H), py::ssize_t(W)});
    const auto* In = static_cast<const uint8_t*>(Array.data());
    const py::ssize_t SY = Array.strides(0), SX = Array.strides(1), SC = Array.strides(2);
    uint8_t* Pixels = Grey.mutable_data();
    {
        py::gil_scoped_release Unlocked;
        for (int32_t Y = 0; Y < H; ++Y)
            for (int32_t X = 0; X < W; ++X) {
                const uint8_t* P = In + Y * SY + X * SX;
                Pixels[size_t(Y) * size_t(W) + size_t(X)] = GreyOver(P[0], P[SC], P[2 * SC], Alpha ? P[3 * SC] : 255);
            }
    }
    Out.Pixels = reader::GreyPixels{Pixels, W, H, W};
    Out.Owner = Grey;
    return Out;
}

} // namespace

ImageArgument ToImage(const py::handle& Image)
{
    if (py::isinstance<py::array>(Image))
        return FromArray(py::reinterpret_borrow<py::array>(Image));
    // A PIL image: its own pixels when grey, RGB or RGBA, else made RGBA.
    if (py::hasattr(Image, "convert") && py::hasattr(Image, "mode") && py::hasattr(Image, "__array_interface__")) {
        const std::string Mode = py::str(Image.attr("mode"));
        const py::object Pixels = Mode == "L" || Mode == "RGB" || Mode == "RGBA" ? py::reinterpret_borrow<py::object>(Image)
                                                                                 : Image.attr("convert")("RGBA");
        return FromArray(py::module_::import("numpy").attr("asarray")(Pixels));
    }
    if (py::isinstance<py::str>(Image) || py::isinstance<py::bytes>(Image) || py::hasattr(Image, "__fspath__")) {
        ImageArgument Out;
        // The file system's own bytes, so that names that are not UTF-8 open too.
        Out.Path = py::module_::import("os").attr("fsencode")(Image).cast<std::string>();
        return Out;
    }
    throw py::type_error("an image is a path, a numpy array or a PIL image, not " +
                         py::str(py::type::of(Image).attr("__name__")).cast<std::string>());
}

std::unique_ptr<TjexImage> ToPaletteImage(const ImageArgument& Image)
{
    if (Image.Path) {
        py::gil_scoped_release Unlocked;
        return io::LoadImageFile(*Image.Path);
    }
    auto Out = std::make_unique<TjexImage>();
    Out->SetImageFormat(IF_GREY8);
    Out->CreateGreyPalette();
    Out->SetSize(Image.Pixels.Width, Image.Pixels.Height);
    for (int32_t Y = 0; Y < Image.Pixels.Height; ++Y)
        std::memcpy(Out->GetScanLine(Y), Image.Pixels.First + ptrdiff_t(Y) * Image.Pixels.Stride,
                    size_t(Image.Pixels.Width));
    return Out;
}

} // namespace jex::python
