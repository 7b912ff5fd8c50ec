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

// What one image gave: its formatted output, or the line that says why not.
struct Outcome {
    std::string Text;
    std::string Error;
};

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
                const auto Image = LoadImageFile(Images[I]);
                try {
                    R.Text = Writer->Write(BuildPage(Reader.Read(*Image)), PageSource{Images[I], int(I) + 1, 1});
                } catch (const ToolError& E) {
                    R.Error = (Images[I] == "-" ? std::string("standard input") : Images[I]) + ": " + E.what();
                }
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
    for (size_t I = 0; I < Images.size(); ++I) {
        Outcome R;
        {
            std::unique_lock Lock(Mutex);
            Ready.wait(Lock, [&] { return Outcomes[I].has_value(); });
            R = std::move(*Outcomes[I]);
            Outcomes[I].reset();
        }
        if (!R.Error.empty()) {
            Bar.Message("jexocr: " + R.Error);
            Status = ExitFailed;
        } else {
            if (Emitted)
                Emit(Writer->Between());
            Emit(R.Text);
            Emitted = true;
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
    Cmd->add_option("images", O->Images, "Image files (PNG, PNM, BMP); - reads standard input; "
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
    Cmd->footer("Text: one line per text line; several images are parted by a form feed.\n"
                "TSV: Tesseract's columns and levels (page, block, paragraph, line, word).\n"
                "JSON: one object per image and line of output, with line, word and glyph rectangles.\n"
                "hOCR and ALTO: one XML document with a page per image.");
    Cmd->callback([O, &Context] { Context.Run = [O] { return Run(*O); }; });
});

} // namespace

} // namespace jex::tools
