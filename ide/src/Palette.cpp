// The palette's pages and the editor lookup by class.
#include "ide/Palette.h"

#include <algorithm>

namespace ide {

namespace {
// Keeps registrations in FEntries and FEditors, each tagged with the module set at the time, and
// derives from them the untagged FPages that callers see. Changes to the page entries end in
// Rebuild, which keeps the two in step. Editor lookup reads FEditors directly, and RemoveModule
// uses the tags to take back what one package added.
bool SameName(const std::string& a, const std::string& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // Only ASCII letters are folded, whatever the locale, so "Standard" and "STANDARD" name
        // one page.
        auto low = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; };
        return low(x) == low(y);
    });
}
} // namespace

TPalette& TPalette::Global()
{
    static TPalette palette;
    return palette;
}

void TPalette::RegisterComponents(const std::string& Page, const std::vector<TComponentClass>& Classes)
{
    auto page = std::find_if(FEntries.begin(), FEntries.end(), [&](const TPageEntries& p) { return SameName(p.Name, Page); });
    if (page == FEntries.end()) {
        FEntries.push_back(TPageEntries{Page, {}});
        // push_back may move the storage, so the iterator is taken afresh.
        page = FEntries.end() - 1;
    }
    for (auto* c : Classes) {
        // A class sits on one page once.
        bool known = std::any_of(page->Classes.begin(), page->Classes.end(), [&](const TClassEntry& e) { return e.Class == c; });
        if (!known)
            page->Classes.push_back(TClassEntry{c, FModule});
    }
    Rebuild();
}

void TPalette::RegisterComponentEditor(TComponentClass ComponentClass, TComponentEditorClass EditorClass)
{
    FEditors.push_back(TEditorEntry{ComponentClass, EditorClass, FModule});
}

const TPalette::TPage* TPalette::FindPage(const std::string& Name) const
{
    for (const auto& p : FPages)
        if (SameName(p.Name, Name))
            return &p;
    return nullptr;
}

TComponentEditorClass TPalette::EditorClassFor(TComponentClass ComponentClass) const
{
    // The nearest ancestor with an editor wins; within one class the reverse walk lets the latest
    // registration win.
    for (TComponentClass c = ComponentClass; c; c = c->Parent)
        for (auto it = FEditors.rbegin(); it != FEditors.rend(); ++it)
            if (it->Class == c)
                return it->Editor;
    return nullptr;
}

std::unique_ptr<TComponentEditor> TPalette::GetComponentEditor(TComponentClass ComponentClass,
                                                               rtl::TComponent* Component, IDesigner* Designer) const
{
    if (auto editor = EditorClassFor(ComponentClass))
        return editor->Create(Component, Designer);
    // A class with no editor in its whole ancestry gets the base editor, so callers need no null
    // check here.
    return std::make_unique<TComponentEditor>(Component, Designer);
}

void TPalette::RemoveModule(const void* Module)
{
    for (auto& p : FEntries)
        std::erase_if(p.Classes, [&](const TClassEntry& e) { return e.Module == Module; });
    // Runs after the classes are gone, so pages this module alone filled disappear while shared
    // pages stay.
    std::erase_if(FEntries, [](const TPageEntries& p) { return p.Classes.empty(); });
    std::erase_if(FEditors, [&](const TEditorEntry& e) { return e.Module == Module; });
    Rebuild();
}

void TPalette::Clear()
{
    FEntries.clear();
    FEditors.clear();
    Rebuild();
}

void TPalette::Rebuild()
{
    // Built from scratch, so pointers from an earlier FindPage do not survive this.
    FPages.clear();
    for (const auto& p : FEntries) {
        TPage page{p.Name, {}};
        for (const auto& e : p.Classes)
            page.Classes.push_back(e.Class);
        FPages.push_back(std::move(page));
    }
}

} // namespace ide
