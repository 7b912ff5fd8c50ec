// PNM decoding with libnetpbm over the bytes in memory. libnetpbm reports a
// failure through a global hook and then longjmps (or exits when no jump
// buffer is set), so every call into it holds one lock and runs under setjmp.
#include "PnmDecode.h"

#include "jexImageIO.h"

#include <netpbm/pam.h>

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <string_view>
#include <vector>

namespace jex::io {

namespace {

// libnetpbm's message and jump-buffer hooks are process-wide.
std::mutex& NetpbmLock()
{
    static std::mutex M;
    return M;
}

// The last error libnetpbm reported; written only under NetpbmLock.
std::string& NetpbmError()
{
    static std::string E;
    return E;
}

void OnNetpbmError(const char* Message)
{
    NetpbmError() = Message ? Message : "damaged file";
}

void OnNetpbmMessage(const char*) {}

// Everything the decoding allocates, reached from here so that a longjmp out
// of libnetpbm leaks nothing.
struct Decoder {
    std::span<const uint8_t> Data;
    FILE* File = nullptr;
    struct pam Pam {};
    tuple* Row = nullptr;
    std::vector<uint8_t> Scale;
    std::unique_ptr<TjexImage> Image;
    ~Decoder()
    {
        if (Row)
            pnm_freepamrow(Row);
        if (File)
            std::fclose(File);
    }
};

// Remaining bytes after the header must hold the pixels the header
// promises: a raw row has a fixed size, a plain sample takes one byte at
// least. libnetpbm would only find out once the image is allocated.
bool BodyCanHold(const Decoder& D, long HeaderEnd)
{
    if (HeaderEnd < 0 || size_t(HeaderEnd) > D.Data.size())
        return false;
    const uint64_t Left = D.Data.size() - size_t(HeaderEnd);
    const uint64_t W = uint64_t(D.Pam.width), H = uint64_t(D.Pam.height), Depth = D.Pam.depth;
    uint64_t Row = W * Depth;
    if (D.Pam.format == RPBM_FORMAT)
        Row = (W + 7) / 8;
    else if (D.Pam.format == RPGM_FORMAT || D.Pam.format == RPPM_FORMAT || D.Pam.format == PAM_FORMAT)
        Row = W * Depth * D.Pam.bytes_per_sample;
    return Row * H <= Left;
}

// Runs Step with libnetpbm's failures caught: false when it reported one.
// Step must hold no object with a destructor, since a failure leaves it by
// longjmp.
template <typename F>
bool Guarded(F&& Step)
{
    jmp_buf Jump;
    jmp_buf* Previous = nullptr;
    pm_setjmpbufsave(&Jump, &Previous);
    if (setjmp(Jump)) {
        pm_setjmpbuf(Previous);
        return false;
    }
    Step();
    pm_setjmpbuf(Previous);
    return true;
}

// Samples are under 1 << 16 whatever the maxval.
constexpr sample SampleLimit = sample(1) << 16;

// Every sample value scaled from 0..MaxVal to 0..255 (anything above MaxVal
// as 255), once per image rather than one division per sample.
std::vector<uint8_t> ScaleTable(sample MaxVal)
{
    std::vector<uint8_t> Table(SampleLimit, 255);
    for (sample V = 0; V < MaxVal && V < SampleLimit; ++V)
        Table[V] = uint8_t((V * 255 + MaxVal / 2) / MaxVal);
    return Table;
}

enum class PamHeader { WellFormed, Truncated, Damaged };

// libnetpbm leaks what it allocated for a PAM header that it then refuses
// (the refusal leaves by longjmp), so a header that is not well formed is
// refused here first: after "P7", lines of a keyword and its value, blank
// and comment lines, up to ENDHDR; WIDTH, HEIGHT, DEPTH and MAXVAL each a
// positive whole number, MAXVAL at most 65535; no keyword twice (libnetpbm
// refuses a second tuple type); lines of printable text within libnetpbm's
// line buffer.
PamHeader CheckPamHeader(std::span<const uint8_t> Data)
{
    const std::string_view Text(reinterpret_cast<const char*>(Data.data()), std::min<size_t>(Data.size(), 1 << 16));
    if (Text.size() < 3 || (Text[2] != '\n' && Text[2] != '\r' && Text[2] != ' '))
        return Text.size() < 3 ? PamHeader::Truncated : PamHeader::Damaged;
    constexpr std::string_view Numbers[] = {"WIDTH", "HEIGHT", "DEPTH", "MAXVAL"};
    bool Seen[4] = {}, SeenType = false;
    for (size_t At = 3; At < Text.size();) {
        const size_t End = Text.find('\n', At);
        if (End == std::string_view::npos)
            break;
        std::string_view Line = Text.substr(At, End - At);
        At = End + 1;
        // libnetpbm reads header lines into 256 bytes and takes text only.
        if (Line.size() > 255 || std::any_of(Line.begin(), Line.end(), [](char C) {
                return (uint8_t(C) < 0x20 && C != '\t' && C != '\r') || uint8_t(C) > 0x7E;
            }))
            return PamHeader::Damaged;
        const size_t First = Line.find_first_not_of(" \t\r");
        if (First == std::string_view::npos || Line[First] == '#')
            continue;
        Line = Line.substr(First, Line.find_last_not_of(" \t\r") + 1 - First);
        if (Line == "ENDHDR")
            return Seen[0] && Seen[1] && Seen[2] && Seen[3] ? PamHeader::WellFormed : PamHeader::Damaged;
        const size_t Gap = Line.find_first_of(" \t");
        const std::string_view Key = Line.substr(0, Gap);
        if (Key == "TUPLTYPE") {
            if (SeenType)
                return PamHeader::Damaged;
            SeenType = true;
            continue;
        }
        const std::string_view Value =
            Gap == std::string_view::npos ? std::string_view() : Line.substr(Line.find_first_not_of(" \t", Gap));
        size_t K = 0;
        while (K < 4 && Key != Numbers[K])
            ++K;
        unsigned long V = 0;
        if (K == 4 || Value.empty() || Value.size() > 9 || Value.find_first_not_of("0123456789") != std::string_view::npos)
            return PamHeader::Damaged;
        V = std::stoul(std::string(Value));
        if (V == 0 || (K == 3 && V > 65535) || Seen[K])
            return PamHeader::Damaged;
        Seen[K] = true;
    }
    return Data.size() > Text.size() ? PamHeader::Damaged : PamHeader::Truncated;
}

} // namespace

bool IsPnm(std::span<const uint8_t> Data)
{
    return Data.size() >= 2 && Data[0] == 'P' && Data[1] >= '1' && Data[1] <= '7';
}

std::unique_ptr<TjexImage> DecodePnm(std::span<const uint8_t> Data, const std::string& Name)
{
    std::lock_guard Lock(NetpbmLock());
    static const bool Hooked = [] {
        pm_setusererrormsgfn(OnNetpbmError);
        pm_setusermessagefn(OnNetpbmMessage);
        return true;
    }();
    (void)Hooked;

    if (Data[1] == '7') {
        const PamHeader Header = CheckPamHeader(Data);
        if (Header == PamHeader::Truncated)
            throw FileError(Name + ": truncated PAM file");
        if (Header == PamHeader::Damaged)
            throw FileError(Name + ": damaged PAM file (its header)");
    }
    Decoder D;
    D.Data = Data;
    // libnetpbm only reads through it, so the const bytes are never written.
    D.File = fmemopen(const_cast<uint8_t*>(Data.data()), Data.size(), "rb");
    if (!D.File)
        throw std::bad_alloc();
    // PAM_STRUCT_SIZE spells offsetof through a null pointer, which is
    // undefined; the same size from offsetof itself.
    constexpr int PamSize = int(offsetof(struct pam, tuple_type) + sizeof(pam::tuple_type));
    if (!Guarded([&] { pnm_readpaminit(D.File, &D.Pam, PamSize); }))
        throw FileError(Name + ": truncated or damaged PNM file");
    CheckImageSize(Name, D.Pam.width, D.Pam.height);
    if (D.Pam.maxval == 0 || D.Pam.depth == 0)
        throw FileError(Name + ": damaged PNM file");
    const long HeaderEnd = std::ftell(D.File);
    if (!BodyCanHold(D, HeaderEnd))
        throw FileError(Name + ": truncated image file");

    const int W = D.Pam.width, H = D.Pam.height;
    D.Image = std::make_unique<TjexImage>();
    D.Image->SetImageFormat(IF_GREY8);
    D.Image->SetSize(W, H);
    D.Image->CreateGreyPalette();
    // A raw PGM of maxval 255, the commonest grey page, is its bytes after
    // the header, which BodyCanHold found all there, and no byte can exceed
    // its maxval: no row of tuples.
    if (D.Pam.format == RPGM_FORMAT && D.Pam.depth == 1 && D.Pam.maxval == 255) {
        const uint8_t* Body = D.Data.data() + HeaderEnd;
        for (int Y = 0; Y < H; ++Y)
            std::copy_n(Body + size_t(Y) * size_t(W), size_t(W), D.Image->GetScanLine(Y));
        return std::move(D.Image);
    }
    if (!Guarded([&] { D.Row = pnm_allocpamrow(&D.Pam); }))
        throw std::bad_alloc();
    const bool Colour = D.Pam.depth >= 3;
    // PAM's GRAYSCALE_ALPHA and RGB_ALPHA carry opacity in their last plane.
    const bool Alpha = D.Pam.depth == 2 || D.Pam.depth == 4;
    const unsigned AlphaPlane = D.Pam.depth - 1;
    D.Scale = ScaleTable(D.Pam.maxval);
    const bool Read = Guarded([&] {
        // Locals, so that the byte stores need not reload them per pixel.
        const uint8_t* const Scale = D.Scale.data();
        const tuple* const Row = D.Row;
        const int Width = W;
        // The mask only keeps the lookup inside the table whatever
        // libnetpbm hands on.
        auto At = [Scale](sample V) { return Scale[V & (SampleLimit - 1)]; };
        auto OverWhite = [](int Grey, int A) { return uint8_t((Grey * A + 255 * (255 - A) + 127) / 255); };
        for (int Y = 0; Y < H; ++Y) {
            pnm_readpamrow(&D.Pam, D.Row);
            uint8_t* const Out = D.Image->GetScanLine(Y);
            if (Alpha) {
                for (int X = 0; X < Width; ++X) {
                    const tuple T = Row[X];
                    const int Grey = Colour ? (77 * At(T[0]) + 150 * At(T[1]) + 29 * At(T[2]) + 128) >> 8 : At(T[0]);
                    Out[X] = OverWhite(Grey, At(T[AlphaPlane]));
                }
            } else if (Colour) {
                for (int X = 0; X < Width; ++X) {
                    const tuple T = Row[X];
                    Out[X] = uint8_t((77 * At(T[0]) + 150 * At(T[1]) + 29 * At(T[2]) + 128) >> 8);
                }
            } else {
                for (int X = 0; X < Width; ++X)
                    Out[X] = At(Row[X][0]);
            }
        }
    });
    if (!Read)
        throw FileError(Name + (NetpbmError().find("EOF") != std::string::npos ? ": truncated PNM file"
                                                                                : ": damaged PNM file (" + NetpbmError() + ")"));
    return std::move(D.Image);
}

} // namespace jex::io
