// jexdesigner: a small designer host. It loads a package, lets its units
// register, prints the palette, creates each class of a page in the
// designing state, prints the component's context-menu verbs and runs one
// verb (--verb N) or the double-click action (--edit).
//   jexdesigner PACKAGE [--page NAME] [--verb N | --edit]
#include "ide/Package.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>

namespace {

// Drives one package through a designer session from the command line. main parses the options,
// lets TPackage fill a palette that main owns, and prints what arrived there. It then creates the
// first class of the chosen page, asks the palette for its editor, and lists or runs verbs through
// that editor. Each of these objects relies on the one before it, so they go in the order editor,
// component, package, palette. The helpers turn verb texts and bitmap headers into printable text.
std::string Utf8(const std::u16string& s)
{
    std::string out;
    for (char16_t c : s) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            // Two bytes carry 5 and 6 bits: 0xE9 becomes 0xC3 0xA9.
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else {
            // Three bytes carry 4, 6 and 6 bits: 0x20AC becomes 0xE2 0x82 0xAC.
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// "24x24, 8 bits" from a BMP file image, or a reason it is none.
std::string BitmapSize(const ide::TPackageResource* r)
{
    if (!r)
        return "no bitmap";
    // The last byte read below is at index 29, so 30 bytes are the least that will do.
    if (r->Size < 30 || r->Data[0] != 'B' || r->Data[1] != 'M')
        return "not a bitmap";
    // Bytes are little-endian. The top one is widened to unsigned first, so that shifting it by 24
    // cannot run into the sign bit of an int.
    auto u32 = [&](size_t at) { return uint32_t(r->Data[at] | r->Data[at + 1] << 8 | r->Data[at + 2] << 16 | uint32_t(r->Data[at + 3]) << 24); };
    // Read as signed because a top-down bitmap stores a negative height; -24 is printed as 24.
    int32_t w = int32_t(u32(18)), h = int32_t(u32(22));
    unsigned bpp = unsigned(r->Data[28] | r->Data[29] << 8);
    return std::to_string(w) + "x" + std::to_string(h < 0 ? -h : h) + ", " + std::to_string(bpp) + " bits";
}

class THostDesigner : public ide::IDesigner {
public:
    void Modified() override { std::printf("designer: form modified\n"); }
};

// Returns the exit status 2 so that main can return the call itself; failures after parsing give
// 1.
int Usage()
{
    std::fprintf(stderr, "usage: jexdesigner PACKAGE [--page NAME] [--verb N | --edit]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    std::string file = argv[1];
    std::string pageName;
    std::optional<int> verb;
    bool edit = false;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        // When --verb or --page is the last argument, its value is missing and the test falls
        // through to the usage message.
        if (a == "--verb" && i + 1 < argc) {
            char* end = nullptr;
            long v = std::strtol(argv[++i], &end, 10);
            // A leftover character, as in "3x", is refused. The bounds keep the value within int
            // and also catch the extreme values strtol returns on overflow.
            if (!end || *end || v < -1000000 || v > 1000000)
                return Usage();
            verb = int(v);
        } else if (a == "--edit") {
            edit = true;
        } else if (a == "--page" && i + 1 < argc) {
            pageName = argv[++i];
        } else {
            return Usage();
        }
    }
    // The optional tells "--verb 0" from no verb at all, so verb 0 also conflicts with --edit.
    if (verb && edit)
        return Usage();

    // Declared before the package because the package's destructor still removes its entries from
    // this palette.
    ide::TPalette palette;
    try {
        ide::TPackage package(file, palette);
        const auto& info = package.Info();
        std::printf("package %s\n  contains:", info.Name);
        for (uint32_t i = 0; i < info.ContainsCount; ++i)
            std::printf(" %s", info.Contains[i].Name);
        std::printf("\n  requires:");
        for (uint32_t i = 0; i < info.RequiresCount; ++i)
            std::printf(" %s", info.Requires[i]);
        std::printf("\n  flags:%s%s%s\n", info.Flags & ide::pfNeverBuild ? " never-build" : "",
                    info.Flags & ide::pfDesignOnly ? " design-only" : "", info.Flags & ide::pfRunOnly ? " run-only" : "");
        std::printf("palette:\n");
        for (const auto& page : palette.Pages())
            for (auto* cls : page.Classes) {
                std::string upper = cls->Name;
                // The cast matters: toupper is undefined for negative char values other than EOF.
                for (auto& c : upper)
                    c = char(std::toupper(static_cast<unsigned char>(c)));
                std::printf("  %s: %s (bitmap %s)\n", page.Name.c_str(), cls->Name.c_str(),
                            BitmapSize(package.FindResource(2, upper)).c_str());
            }

        // Without --page the first registered page is taken. The pointer must not be used after
        // Unload, which rebuilds the page list.
        const ide::TPalette::TPage* page = pageName.empty() ? (palette.Pages().empty() ? nullptr : &palette.Pages()[0])
                                                            : palette.FindPage(pageName);
        if (!page || page->Classes.empty()) {
            std::fprintf(stderr, "jexdesigner: no such palette page\n");
            return 1;
        }
        THostDesigner designer;
        int status = 0;
        {
            // Made and released by the package's own code, before it may go.
            ide::TComponentClass cls = page->Classes[0];
            std::unique_ptr<rtl::TComponent> component = cls->Create(nullptr);
            // Drops the first letter of the class name and adds a number: TButton gives Button1.
            component->SetName(cls->Name.substr(1) + "1");
            component->SetDesigning(true);
            std::printf("component %s: %s%s\n", component->Name().c_str(), cls->Name.c_str(),
                        component->IsDesigning() ? " (designing)" : "");
            // Declared after the component, so it is destroyed first and never outlives the
            // component it was given.
            auto editor = palette.GetComponentEditor(cls, component.get(), &designer);
            std::printf("verbs:\n");
            for (int i = 0; i < editor->GetVerbCount(); ++i)
                std::printf("  %d: %s\n", i, Utf8(editor->GetVerb(i)).c_str());
            // Flushed before package code runs, so the listing is not lost if a verb ends the
            // process abruptly.
            std::fflush(stdout);
            if (verb) {
                std::printf("running verb %d\n", *verb);
                std::fflush(stdout);
                editor->ExecuteVerb(*verb);
                std::printf("verb %d done\n", *verb);
            } else if (edit) {
                std::printf("double-click\n");
                std::fflush(stdout);
                editor->Edit();
                std::printf("double-click done\n");
            }
        }
        // The block above has already released the editor and component. After a success the
        // destructor's own Unload finds nothing left to do.
        if (!package.Unload()) {
            std::fprintf(stderr, "jexdesigner: the package is still in use\n");
            status = 1;
        }
        return status;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "jexdesigner: %s\n", e.what());
        return 1;
    }
}
