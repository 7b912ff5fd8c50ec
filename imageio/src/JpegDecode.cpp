// JPEG files through libjpeg-turbo: the header read first for the size
// check, its errors leaving by longjmp into one message, its warnings kept
// and judged once the image is decoded.
#include "JpegDecode.h"

#include "jexImageIO.h"

#include <cstdio> // jpeglib.h needs FILE and size_t first
#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace jex::io {

namespace {

// Progressive files keep every coefficient in memory; libjpeg fails cleanly
// instead of allocating beyond this (it has no backing store).
constexpr long MaxDecoderMemory = 1L << 30;
// A file of thousands of tiny scans takes minutes to decode for no pixels.
constexpr int MaxScans = 1000;

struct ErrorState {
    jpeg_error_mgr Manager {};
    jmp_buf Jump {};
    std::string Error;   // libjpeg's message of the failure
    std::string Warning; // the first warning that means lost pixels
    bool Truncated = false;
};

// The ErrorState that Cinfo's error manager is the first member of.
ErrorState& StateOf(j_common_ptr Cinfo)
{
    return *reinterpret_cast<ErrorState*>(Cinfo->err);
}

std::string MessageOf(j_common_ptr Cinfo)
{
    char Text[JMSG_LENGTH_MAX] = {};
    Cinfo->err->format_message(Cinfo, Text);
    return Text;
}

void OnError(j_common_ptr Cinfo)
{
    ErrorState& S = StateOf(Cinfo);
    S.Error = MessageOf(Cinfo);
    std::longjmp(S.Jump, 1);
}

// Level -1 is a warning: corrupt data that libjpeg papers over. Trace
// messages (levels 0 and up) are dropped; nothing is printed.
void OnMessage(j_common_ptr Cinfo, int Level)
{
    if (Level >= 0)
        return;
    ErrorState& S = StateOf(Cinfo);
    switch (Cinfo->err->msg_code) {
    case JWRN_EXTRANEOUS_DATA: // stray bytes before a marker: skipped, no pixel lost
    case JWRN_JFIF_MAJOR:      // a newer JFIF version: read as the known one
    case JWRN_ADOBE_XFORM:     // an unknown Adobe transform code
    case JWRN_BOGUS_ICC:       // a damaged colour profile, which is not used
        return;
    case JWRN_JPEG_EOF:
        S.Truncated = true;
        break;
    default:
        break;
    }
    if (S.Warning.empty())
        S.Warning = MessageOf(Cinfo);
}

void OnProgress(j_common_ptr Cinfo)
{
    if (Cinfo->is_decompressor &&
        reinterpret_cast<j_decompress_ptr>(Cinfo)->input_scan_number > MaxScans) {
        ErrorState& S = StateOf(Cinfo);
        S.Error = "more than " + std::to_string(MaxScans) + " scans";
        std::longjmp(S.Jump, 1);
    }
}

// Everything decoding allocates, reached from here so that a longjmp out of
// libjpeg leaks nothing.
struct Decoder {
    jpeg_decompress_struct Cinfo {};
    ErrorState Errors;
    jpeg_progress_mgr Progress {};
    bool Created = false;
    std::vector<uint8_t> Row;
    std::unique_ptr<TjexImage> Image;
    ~Decoder()
    {
        if (Created)
            jpeg_destroy_decompress(&Cinfo);
    }
};

uint8_t Luminance(int R, int G, int B)
{
    return uint8_t((77 * R + 150 * G + 29 * B + 128) >> 8);
}

// The part of decoding that libjpeg may leave by longjmp; it creates no
// object with a destructor of its own.
bool Run(Decoder& D, std::span<const uint8_t> Data, const std::string& Name, std::string& Failure)
{
    if (setjmp(D.Errors.Jump))
        return false;
    jpeg_create_decompress(&D.Cinfo);
    D.Created = true;
    D.Cinfo.mem->max_memory_to_use = MaxDecoderMemory;
    D.Cinfo.progress = &D.Progress;
    jpeg_mem_src(&D.Cinfo, Data.data(), static_cast<unsigned long>(Data.size()));
    if (jpeg_read_header(&D.Cinfo, TRUE) != JPEG_HEADER_OK) {
        Failure = Name + ": truncated JPEG file";
        return false;
    }
    const auto W = D.Cinfo.image_width, H = D.Cinfo.image_height;
    // The size check throws; nothing libjpeg owns is lost, the destructor
    // frees it.
    try {
        CheckImageSize(Name, W, H);
    } catch (const FileError& E) {
        Failure = E.what();
        return false;
    }
    const J_COLOR_SPACE In = D.Cinfo.jpeg_color_space;
    const bool Cmyk = In == JCS_CMYK || In == JCS_YCCK;
    // Grey comes straight from the luma channel, whose weights are ours.
    D.Cinfo.out_color_space = Cmyk ? JCS_CMYK : JCS_GRAYSCALE;
    jpeg_start_decompress(&D.Cinfo);
    const int Components = D.Cinfo.output_components;
    if (D.Cinfo.output_width != W || D.Cinfo.output_height != H || Components != (Cmyk ? 4 : 1)) {
        Failure = Name + ": unexpected JPEG layout";
        return false;
    }
    D.Row.resize(size_t(W) * size_t(Components));
    D.Image->SetImageFormat(IF_GREY8);
    D.Image->SetSize(int32_t(W), int32_t(H));
    D.Image->CreateGreyPalette();
    // Adobe's CMYK files store the inks inverted: 255 is no ink.
    const bool Inverted = D.Cinfo.saw_Adobe_marker;
    while (D.Cinfo.output_scanline < H) {
        const auto Y = D.Cinfo.output_scanline;
        JSAMPROW Rows[1] = {D.Row.data()};
        if (jpeg_read_scanlines(&D.Cinfo, Rows, 1) != 1) {
            Failure = Name + ": truncated JPEG file";
            return false;
        }
        uint8_t* Out = D.Image->GetScanLine(int32_t(Y));
        if (!Cmyk) {
            std::memcpy(Out, D.Row.data(), W);
            continue;
        }
        for (size_t X = 0; X < W; ++X) {
            const uint8_t* P = D.Row.data() + 4 * X;
            auto Ink = [&](int I) { return Inverted ? int(P[I]) : 255 - int(P[I]); };
            const int K = Ink(3);
            Out[X] = Luminance(Ink(0) * K / 255, Ink(1) * K / 255, Ink(2) * K / 255);
        }
    }
    jpeg_finish_decompress(&D.Cinfo);
    return true;
}

} // namespace

bool IsJpeg(std::span<const uint8_t> Data)
{
    return Data.size() >= 3 && Data[0] == 0xFF && Data[1] == 0xD8 && Data[2] == 0xFF;
}

std::unique_ptr<TjexImage> DecodeJpeg(std::span<const uint8_t> Data, const std::string& Name)
{
    Decoder D;
    D.Cinfo.err = jpeg_std_error(&D.Errors.Manager);
    D.Errors.Manager.error_exit = OnError;
    D.Errors.Manager.emit_message = OnMessage;
    D.Progress.progress_monitor = OnProgress;
    D.Image = std::make_unique<TjexImage>();
    std::string Failure;
    if (!Run(D, Data, Name, Failure)) {
        if (!Failure.empty())
            throw FileError(Failure);
        const int Code = D.Errors.Manager.msg_code;
        if (Code == JERR_IMAGE_TOO_BIG)
            throw FileError(Name + ": image too large (" + D.Errors.Error + ")");
        if (Code == JERR_OUT_OF_MEMORY || Code == JERR_NO_BACKING_STORE)
            throw FileError(Name + ": image too large to decode (" + D.Errors.Error + ")");
        throw FileError(Name + ": damaged JPEG file (" + D.Errors.Error + ")");
    }
    if (D.Errors.Truncated)
        throw FileError(Name + ": truncated JPEG file");
    if (!D.Errors.Warning.empty())
        throw FileError(Name + ": damaged JPEG file (" + D.Errors.Warning + ")");
    return std::move(D.Image);
}

} // namespace jex::io
