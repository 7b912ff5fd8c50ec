// jexocr read: reads images with a glyph library, in parallel, and prints the
// text (or TSV, or JSON) in input order.
#include "Command.h"
#include "jexImageIO.h"
#include "PageTree.h"
#include "jexPageWriter.h"
#include "Progress.h"
#include "ReadOptions.h"
#include "Reading.h"

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <thread>

namespace jex::tools {

namespace {

struct ReadCommandOptions : ReadOptions {
    std::string Format = "text";
    int Jobs = 0;
    std::string Out;
    std::vector<std::string> Images;
};

// Image names with every @FILE replaced by the names it lists, one per line.
std::vector<std::string> ExpandLists(const std::vector<std::string>& Names)
{
    std::vector<std::string> Out;
    for (const auto& Name : Names) {
        if (Name.size() < 2 || Name[0] != '@') {
            Out.push_back(Name);
            continue;
        }
        const auto Bytes = ReadWholeFile(Name.substr(1));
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

// What one image file gave: its pages as read, in order, and the line that
// says why the rest of it (or all of it) could not be read.
struct Outcome {
    std::vector<Page> Pages;
    std::string Error;
};

// How messages name page Index (from 0) of a file of Count pages: not at all
// when it is the only one.
std::string PageName(size_t Index, size_t Count)
{
    return Count > 1 || Index > 0 ? ": page " + std::to_string(Index + 1) : std::string();
}

int Run(const ReadCommandOptions& O)
{
    const auto Images = ExpandLists(O.Images);
    if (Images.empty())
        throw UsageError("read: no image given");
    if (std::count(Images.begin(), Images.end(), "-") > 1)
        throw UsageError("read: standard input can be read only once");
    const auto Library = PrepareLibrary(O);
    const auto Writer = MakePageWriter(*OutputFormatNamed(O.Format), Images.size() == 1 ? Images[0] : std::string());

    size_t Jobs = O.Jobs > 0 ? size_t(O.Jobs) : std::max(1u, std::thread::hardware_concurrency());
    Jobs = std::min(Jobs, Images.size());

    std::vector<std::optional<Outcome>> Outcomes(Images.size());
    std::mutex Mutex;
    std::condition_variable Ready;
    std::atomic<size_t> Next{0};
    auto Worker = [&] {
        PageReader Reader(Library, O);
        for (size_t I = Next++; I < Images.size(); I = Next++) {
            Outcome R;
            try {
                // Each page is read as soon as it is decoded: one page's
                // pixels are held at a time.
                LoadImagePages(Images[I], [&](std::unique_ptr<TjexImage> Image, size_t Index, size_t Count) {
                    try {
                        R.Pages.push_back(BuildPage(Reader.Read(*Image)));
                    } catch (const ToolError& E) {
                        throw ToolError((Images[I] == "-" ? std::string("standard input") : Images[I]) +
                                        PageName(Index, Count) + ": " + E.what());
                    }
                    return true;
                });
            } catch (const ToolError& E) {
                R.Error = E.what();
            } catch (const std::bad_alloc&) {
                R.Error = Images[I] + ": out of memory";
            } catch (const std::exception& E) {
                // Nothing may leave a worker thread; the file's turn reports it.
                R.Error = Images[I] + ": " + E.what();
            }
            std::lock_guard Lock(Mutex);
            Outcomes[I] = std::move(R);
            Ready.notify_all();
        }
    };
    std::vector<std::jthread> Threads;
    for (size_t T = 0; T < Jobs; ++T)
        Threads.emplace_back(Worker);

    // Results are written in input order as soon as each one's turn comes.
    const bool ToFile = !O.Out.empty() && O.Out != "-";
    std::string Collected;
    Progress Bar(Images.size());
    auto Emit = [&](const std::string& Text) {
        if (ToFile) {
            Collected += Text;
        } else {
            Bar.Hide(); // the bar may share the terminal with standard output
            std::cout << Text;
            std::cout.flush();
        }
    };
    Emit(Writer->Begin());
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
            if (Emitted)
                Emit(Writer->Between());
            Emit(Writer->Write(R.Pages[P], PageSource{Images[I], ++PageNumber, int(P) + 1}));
            Emitted = true;
        }
        if (!R.Error.empty()) {
            Bar.Message("jexocr: " + R.Error);
            Status = ExitFailed;
        }
        Bar.Step();
    }
    Emit(Writer->End());
    Threads.clear();
    Bar.Finish();
    if (ToFile)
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
    Cmd->add_option("-j,--jobs", O->Jobs, "Images read at the same time (default: one per processor)")
        ->check(CLI::Range(1, 1024))
        ->type_name("JOBS");
    Cmd->add_option("-o,--output", O->Out, "Write the output to this file instead of standard output")
        ->type_name("OUT");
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
