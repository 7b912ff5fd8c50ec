// The public reader: one library and one set of options, read from any
// number of threads. Each Read borrows an engine from a pool (an engine holds
// the state of one pass) and gives it back, so engines are made only as
// many as reads run at once.
#include "jexReader.h"

#include "FontSet.h"
#include "PageTree.h"
#include "Reading.h"

#include <cstring>
#include <mutex>

namespace jex::reader {

struct Reader::State {
    State(reader::Library L, reader::Options O)
        : Library(std::move(L)), Options(std::move(O)), Internal(ToReadOptions(Options, Library.IsBuiltin())),
          Bytes(std::make_shared<const std::vector<uint8_t>>(
              Library.IsBuiltin() && !FontSet::Installed().Empty()
                  ? std::vector<uint8_t>() // the font set's, chosen per page
                  : LimitToChars({Library.Bytes().begin(), Library.Bytes().end()}, Options.Chars, Library.Name())))
    {
    }

    reader::Library Library;
    reader::Options Options;
    ReadOptions Internal;
    std::shared_ptr<const std::vector<uint8_t>> Bytes; // limited to Options.Chars; shared by the readers
    std::mutex Mutex;
    std::vector<std::unique_ptr<PageReader>> Idle;

    std::unique_ptr<PageReader> Borrow()
    {
        {
            std::lock_guard Lock(Mutex);
            if (!Idle.empty()) {
                auto R = std::move(Idle.back());
                Idle.pop_back();
                return R;
            }
        }
        return std::make_unique<PageReader>(Bytes, Internal);
    }

    void GiveBack(std::unique_ptr<PageReader> R)
    {
        std::lock_guard Lock(Mutex);
        Idle.push_back(std::move(R));
    }
};

Reader::Reader(reader::Library Library, reader::Options Options)
    : FState(std::make_unique<State>(std::move(Library), std::move(Options)))
{
}

Reader::~Reader() = default;
Reader::Reader(Reader&&) noexcept = default;
Reader& Reader::operator=(Reader&&) noexcept = default;

Page Reader::Read(const TjexImage& Image) const
{
    if (Image.GetImageFormat() != IF_GREY8)
        throw OptionError("the reader takes 8-bit palette images (IF_GREY8)");
    // An engine whose pass threw is dropped, not given back.
    auto Engine = FState->Borrow();
    const PageResult Result = Engine->Read(Image);
    // Nothing of the image stays behind in a pooled engine.
    Engine->Engine().SetImage(nullptr);
    FState->GiveBack(std::move(Engine));
    return BuildPage(Result);
}

Page Reader::Read(const GreyPixels& Pixels) const
{
    if (Pixels.Width <= 0 || Pixels.Height <= 0)
        throw OptionError("no pixels to read: " + std::to_string(Pixels.Width) + " x " + std::to_string(Pixels.Height));
    if (!Pixels.First)
        throw OptionError("no pixels to read: no memory given");
    if (Pixels.Height > 1 && uint64_t(Pixels.Stride < 0 ? -Pixels.Stride : Pixels.Stride) < uint64_t(Pixels.Width))
        throw OptionError("rows " + std::to_string(Pixels.Stride) + " bytes apart overlap rows of " +
                          std::to_string(Pixels.Width) + " pixels");
    io::CheckImageSize("pixels", Pixels.Width, Pixels.Height);
    TjexImage Image;
    Image.SetImageFormat(IF_GREY8);
    Image.CreateGreyPalette();
    Image.SetSize(Pixels.Width, Pixels.Height);
    for (int32_t Y = 0; Y < Pixels.Height; ++Y)
        std::memcpy(Image.GetScanLine(Y), Pixels.First + ptrdiff_t(Y) * Pixels.Stride, size_t(Pixels.Width));
    return Read(Image);
}

std::vector<Page> Reader::ReadFile(const std::string& Path) const
{
    std::vector<Page> Pages;
    const auto Image = io::LoadImageFile(Path);
    Pages.push_back(Read(*Image));
    return Pages;
}

const Library& Reader::GetLibrary() const
{
    return FState->Library;
}

const Options& Reader::GetOptions() const
{
    return FState->Options;
}

} // namespace jex::reader
