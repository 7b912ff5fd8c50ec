// jexocr read: reads images with a glyph library, in parallel within one
// memory budget, and writes the text (or TSV, JSON, hOCR, ALTO) in input
// order.
#include "Command.h"
#include "InputOptions.h"
#include "MemoryBudget.h"
#include "PageTree.h"
#include "Progress.h"
#include "ReadOptions.h"
#include "Reading.h"
#include "StandardOutput.h"
#include "jexImageIO.h"
#include "jexPageWriter.h"
#include "WorkPool.h"

#include <atomic>
#include <cstdio>
#include <condition_variable>
#include <iostream>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace jex::tools {

namespace {

struct ReadCommandOptions : ReadOptions {
    std::string Format = "text";
    int Jobs = 0;
    std::string Out;
    std::vector<std::string> Images;
    InputOptions Input;
    bool Verbose = false;
};

// Image names with every @FILE replaced by the names it lists, one per line.
std::vector<std::string> ExpandLists(const std::vector<std::string>& Names, const io::InputLimit& Limit)
{
    std::vector<std::string> Out;
    for (const auto& Name : Names) {
        if (Name.size() < 2 || Name[0] != '@') {
            Out.push_back(Name);
            continue;
        }
        const auto Bytes = ReadWholeFile(Name.substr(1), Limit);
        std::string Line;
        for (size_t I = 0; I <= Bytes.size(); ++I) {
            const char C = I < Bytes.size() ? char(Bytes[I]) : '\n';
            if (C != '\n') {
                Line += C;
                continue;
            }
            if (!Line.empty() && Line.back() == '\r')
                Line.pop_back();
            if (!Line.empty())
                Out.push_back(Line);
            Line.clear();
        }
    }
    return Out;
}

// What one image file gave: its pages as read, in order, and why the rest of
// it (or all of it) could not be read. OutOfMemory is set without a message,
// since building one could fail the same way.
struct Outcome {
    std::vector<Page> Pages;
    std::string Error;
    bool OutOfMemory = false;
};

// How messages name page Index (from 0) of a file of Count pages: not at all
// when it is the only one.
std::string PageName(size_t Index, size_t Count)
{
    return Count > 1 || Index > 0 ? ": page " + std::to_string(Index + 1) : std::string();
}

std::string Describe(const std::string& Name)
{
    return Name == "-" ? std::string("standard input") : Name;
}

// What --verbose says of a page read: the font set's choice and how sure it
// was, or the one library every page is read with.
std::string FontOf(const jex::reader::FontInfo& F)
{
    std::string Sizes;
    for (const int S : F.Sizes)
        Sizes += (Sizes.empty() ? "" : ",") + std::to_string(S);
    char Sure[16];
    std::snprintf(Sure, sizeof Sure, "%.2f", F.Confidence);
    return F.Family + " " + Sizes + " px (confidence " + Sure + ")";
}

// Blocks read with libraries of their own are named by their number, from 1.
std::string WhatReadIt(const Page& P, const ReadCommandOptions& O)
{
    if (!P.Font)
        return O.Library.empty() ? std::string("read with the built-in library") : "read with " + O.Library;
    std::string Out = "read as " + FontOf(*P.Font);
    for (size_t I = 0; I < P.Blocks.size(); ++I)
        if (const auto& F = P.Blocks[I].Font)
            Out += ", block " + std::to_string(I + 1) + " as " + FontOf(*F);
    return Out;
}

// Enough for every header the decoders read (a JPEG's frame may come after
// large metadata; a TIFF's directory anywhere, then the whole file is tried).
constexpr size_t ProbeBytes = 256 << 10;

// Everything a reading job shares with the others.
struct Batch {
    const ReadCommandOptions& Options;
    const std::vector<std::string>& Images;
    const PageWriter& Writer;
    MemoryBudget& Budget;
    const MemoryBound& Bound; // the whole budget, of which the threads take their part first
    int Scale; // as ReadingCost takes it
};

std::string NoRoom(const Batch& B, const std::string& Name, uint64_t Need)
{
    return Describe(Name) + ": " + Shortfall(Need, B.Bound.Bytes, B.Bound.From, true);
}

// Reads image I within its share of the budget: the share for the file and
// its pixels is taken from the header's size before anything large is held.
void ReadImage(const Batch& B, PageReader& Reader, size_t I, Outcome& R)
{
    const std::string& Name = B.Images[I];
    const io::InputLimit Limit = B.Options.Input.Limit();
    MemoryBudget::Share Share(B.Budget, I);
    io::InputFile In(Name);
    const uint64_t FileBytes = In.Size().value_or(0);
    auto Size = ProbeImageSize(In.Peek(ProbeBytes, Limit), Name);
    uint64_t Covered = Size ? ReadingCost(Size->Width, Size->Height, B.Scale) : 0;
    if (!Share.Grow(FileBytes + Covered))
        throw ToolError(NoRoom(B, Name, FileBytes + Covered));
    std::vector<uint8_t> Data = In.ReadAll(Limit);
    // A pipe's or a device's bytes are known only once read.
    const uint64_t Unforeseen = Data.size() > FileBytes ? Data.size() - FileBytes : 0;
    if (!Share.Grow(Unforeseen))
        throw ToolError(NoRoom(B, Name, Share.Held() + Unforeseen));
    if (!Size && (Size = ProbeImageSize(Data, Name))) {
        Covered = ReadingCost(Size->Width, Size->Height, B.Scale);
        if (!Share.Grow(Covered))
            throw ToolError(NoRoom(B, Name, Share.Held() + Covered));
    }
    {
        // A header that announced another size than the decoder finds gets
        // what is free now; waiting here could hold a decoder's lock.
        const io::DecodeWatch Watch([&](int64_t W, int64_t H) {
            const uint64_t Cost = ReadingCost(W, H, B.Scale);
            if (Cost > Covered && !Share.TryGrow(Cost - Covered))
                throw ToolError(NoRoom(B, Name, Share.Held() + Cost - Covered));
            Covered = std::max(Cost, Covered);
        });
        // Each page is read as soon as it is decoded: one page's pixels are
        // held at a time, beside the bytes the later pages come from.
        DecodeImagePages(Data, Name, [&](std::unique_ptr<TjexImage> Image, size_t Index, size_t Count) {
            // The reader is kept for the next image, but not the copies of
            // this page in it: the share they were counted in goes with it.
            struct LetGoAfter {
                PageReader& Reader;
                ~LetGoAfter() { Reader.LetGo(); }
            } const Release{Reader};
            try {
                R.Pages.push_back(BuildPage(Reader.Read(*Image)));
            } catch (const ToolError& E) {
                throw ToolError(Describe(Name) + PageName(Index, Count) + ": " + E.what());
            }
            return true;
        });
    }
    const uint64_t Held = Data.size();
    Data = {};
    Share.Shrink(Held);
}

// The jobs the budget holds beside the pages: each has a file's thread and
// may bring a helper for the bands of its pages.
size_t JobsTheBudgetHolds(const MemoryBound& Bound, const ReadingThreadCost& Cost)
{
    return size_t(std::max<uint64_t>(1, Bound.Bytes / 2 / (Cost.File + Cost.Helper)));
}

// Every file the run reads: the images, the lists and the library.
std::vector<std::string> Inputs(const ReadCommandOptions& O, const std::vector<std::string>& Images)
{
    std::vector<std::string> All = Images;
    for (const auto& Name : O.Images)
        if (Name.size() > 1 && Name[0] == '@')
            All.push_back(Name.substr(1));
    All.push_back(O.Library);
    return All;
}

int Run(const ReadCommandOptions& O)
{
    const auto Images = ExpandLists(O.Images, O.Input.Limit());
    if (Images.empty())
        throw UsageError("read: no image given");
    if (std::count(Images.begin(), Images.end(), "-") > 1)
        throw UsageError("read: standard input can be read only once");
    for (const auto& Name : Images)
        if (Name.empty())
            throw UsageError("read: an empty image name");
    if (!O.Out.empty() && O.Out != "-")
        RefuseOutputOverInputs("read", O.Out, Inputs(O, Images));
    // One copy of the library's bytes, which every reading thread shares.
    const auto Library = std::make_shared<const std::vector<uint8_t>>(PrepareLibrary(O, O.Input.Limit()));
    const auto Writer = MakePageWriter(*OutputFormatNamed(O.Format), Images.size() == 1 ? Images[0] : std::string());

    const MemoryBound Bound = O.Input.Budget();
    if (Bound.AddressSpaceLimited)
        LimitMallocArenas();
    ReturnFreedBlocks();
    const size_t Asked = O.Jobs > 0 ? size_t(O.Jobs) : std::max(1u, std::thread::hardware_concurrency());
    const ReadingThreadCost Cost = ReadingThreadCosts(Bound.AddressSpaceLimited, Library->size());
    size_t Jobs = std::min(Asked, JobsTheBudgetHolds(Bound, Cost));
    if (Jobs < Asked && O.Jobs > 0 && Jobs < Images.size())
        std::cerr << "jexocr: read: -j " << Asked << " cut to " << Jobs << ": the memory budget of "
                  << io::DescribeBytes(Bound.Bytes) << " (from " << Bound.From << ") holds " << Jobs
                  << (Jobs == 1 ? " job" : " jobs") << " beside their pages\n";
    // What the files leave free reads the bands of their pages.
    reader::WorkPool::Shared().SetThreads(Jobs);
    const uint64_t Helpers = Jobs - 1; // the pool's, started for the first page read in bands
    Jobs = std::min(Jobs, Images.size());
    const uint64_t ThreadsHold = Jobs * Cost.File + Helpers * Cost.Helper;
    MemoryBudget Budget(Bound.Bytes > ThreadsHold ? Bound.Bytes - ThreadsHold : 1);
    const int Scale = O.Scale > 0 ? O.Scale : O.Scale == 0 || O.Library.empty() ? 0 : 1;
    const Batch B{O, Images, *Writer, Budget, Bound, Scale};

    std::vector<std::optional<Outcome>> Outcomes(Images.size());
    std::mutex Mutex;
    std::condition_variable Ready;
    std::atomic<size_t> Next{0};
    std::atomic<bool> Stop{false};
    auto Worker = [&] {
        const reader::WorkPool::Slot Slot;
        std::optional<PageReader> Reader;
        for (size_t I = Next++; I < Images.size() && !Stop; I = Next++) {
            Outcome R;
            try {
                if (!Reader)
                    Reader.emplace(Library, O);
                ReadImage(B, *Reader, I, R);
            } catch (const ToolError& E) {
                R.Error = E.what();
            } catch (const std::bad_alloc&) {
                R = Outcome{};
                R.OutOfMemory = true;
            } catch (const std::exception& E) {
                // Nothing may leave a worker thread; the file's turn reports it.
                R.Error = Describe(Images[I]) + ": " + E.what();
            } catch (...) {
                R.Error = Describe(Images[I]) + ": failed";
            }
            std::lock_guard Lock(Mutex);
            Outcomes[I] = std::move(R);
            Ready.notify_all();
        }
    };
    std::vector<std::jthread> Threads;
    // Declared after the threads, so that it goes first: a run that stops
    // early (its output cannot be written) starts no further image.
    struct StopGuard {
        std::atomic<bool>& Flag;
        ~StopGuard() { Flag = true; }
    } const Guard{Stop};
    std::string ThreadError;
    for (size_t T = 0; T < Jobs; ++T) {
        try {
            Threads.emplace_back(Worker);
        } catch (const std::system_error& E) {
            ThreadError = E.code().message();
            break;
        }
    }
    if (Threads.empty())
        throw ToolError("read: no thread could be started (" + ThreadError + ")");
    if (Threads.size() < Jobs)
        std::cerr << "jexocr: read: -j " << Asked << " cut to " << Threads.size()
                  << ": no more threads could be started (" << ThreadError << ")\n";

    // Results are written in input order as soon as each one's turn comes;
    // nothing at all, not even a document's head, when no image could be read.
    const bool ToFile = !O.Out.empty() && O.Out != "-";
    std::string Collected;
    Progress Bar(Images.size());
    auto Emit = [&](const std::string& Text) {
        if (ToFile) {
            Collected += Text;
            return;
        }
        Bar.Hide(); // the bar may share the terminal with standard output
        std::cout << Text;
        CheckStandardOutput();
    };
    int Status = ExitOk;
    bool Emitted = false;
    int PageNumber = 0; // of the pages written, over all files
    for (size_t I = 0; I < Images.size(); ++I) {
        Outcome R;
        {
            std::unique_lock Lock(Mutex);
            Ready.wait(Lock, [&] { return Outcomes[I].has_value(); });
            R = std::move(*Outcomes[I]);
            Outcomes[I].reset();
        }
        // The pages read before a damaged one are kept.
        for (size_t P = 0; P < R.Pages.size(); ++P) {
            Emit(Emitted ? Writer->Between() : Writer->Begin());
            Emit(Writer->Write(R.Pages[P], PageSource{Images[I], ++PageNumber, int(P) + 1}));
            Emitted = true;
            if (O.Verbose)
                Bar.Message("jexocr: " + Describe(Images[I]) + PageName(P, R.Pages.size()) + ": " +
                            WhatReadIt(R.Pages[P], O));
        }
        if (R.OutOfMemory) {
            Bar.OutOfMemory(Describe(Images[I]).c_str());
            Status = ExitFailed;
        } else if (!R.Error.empty()) {
            Bar.Message("jexocr: " + R.Error);
            Status = ExitFailed;
        }
        Bar.Step();
    }
    if (Emitted)
        Emit(Writer->End());
    Bar.Finish();
    if (ToFile && Emitted)
        WriteFileAtomically(O.Out, std::span(reinterpret_cast<const uint8_t*>(Collected.data()), Collected.size()));
    return Status;
}

const CommandRegistrar Registrar("read", [](CLI::App& App, ToolContext& Context) {
    auto O = std::make_shared<ReadCommandOptions>();
    CLI::App* Cmd = App.add_subcommand("read", "Read the text of images");
    Cmd->add_option("images", O->Images, "Image files (PNG, PNM, PAM, BMP, JPEG, TIFF); - reads standard input; "
                                         "@FILE reads the names listed in FILE, one per line")
        ->required()
        ->type_name("IMAGE");
    AddReadOptions(*Cmd, *O);
    Cmd->add_option("-f,--format", O->Format, "Output format")
        ->check(CLI::IsMember({"text", "tsv", "json", "hocr", "alto"}))
        ->type_name("text|tsv|json|hocr|alto");
    Cmd->add_option("-j,--jobs", O->Jobs,
                    "Images read at the same time (default: one per processor, fewer when the memory budget "
                    "or the system holds fewer threads)")
        ->check(CLI::Range(1, 1024))
        ->type_name("JOBS");
    Cmd->add_option("-o,--output", O->Out,
                    "Write the output to this file instead of standard output (not touched when no image "
                    "could be read)")
        ->type_name("OUT")
        ->check(NonEmpty());
    AddInputLimitOption(*Cmd, O->Input);
    AddMemoryOption(*Cmd, O->Input);
    Cmd->add_flag("-v,--verbose", O->Verbose,
                  "Say on standard error what each page was read with: the font and sizes the built-in fonts "
                  "chose, and how sure the choice was");
    Cmd->footer("Every page of a TIFF is read, each an output page like an image of its own.\n"
                "Text: one line per text line; pages are parted by a form feed.\n"
                "TSV: Tesseract's columns and levels (page, block, paragraph, line, word); pages numbered over the run.\n"
                "JSON: one object per page and line of output (its file and page in the file), with line, word and\n"
                "glyph rectangles.\n"
                "hOCR and ALTO: one XML document with a page per page read.");
    Cmd->callback([O, &Context] { Context.Run = [O] { return Run(*O); }; });
});

} // namespace

} // namespace jex::tools
