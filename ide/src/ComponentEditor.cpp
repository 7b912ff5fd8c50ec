// The component editor base and the registration calls.
#include "ide/DesignIntf.h"
#include "ide/Palette.h"

namespace ide {

namespace {
int gLiveEditors = 0; // designer's GUI thread only
} // namespace

TComponentEditor::TComponentEditor(rtl::TComponent* AComponent, IDesigner* ADesigner)
    : FComponent(AComponent), FDesigner(ADesigner)
{
    // Copying is deleted, so each construction counted here is matched by one destructor run.
    ++gLiveEditors;
}

TComponentEditor::~TComponentEditor() { --gLiveEditors; }

int TComponentEditor::LiveCount() { return gLiveEditors; }

void TComponentEditor::Edit()
{
    // Both calls are virtual: an editor that overrides GetVerbCount and ExecuteVerb gets its
    // double-click action without overriding Edit.
    if (GetVerbCount() > 0)
        ExecuteVerb(0);
}

void TComponentEditor::ExecuteVerb(int) {}

std::u16string TComponentEditor::GetVerb(int) { return {}; }

int TComponentEditor::GetVerbCount() { return 0; }

namespace {
// Returns a reference to the pointer, so SetRegistrar can assign through it.
IRegistrar*& Current()
{
    static IRegistrar* current = nullptr;
    return current;
}
} // namespace

IRegistrar* SetRegistrar(IRegistrar* Registrar)
{
    // Read before the overwrite, so a caller can restore it later, even when it is nullptr.
    IRegistrar* previous = Current();
    Current() = Registrar;
    return previous;
}

IRegistrar& CurrentRegistrar()
{
    IRegistrar* r = Current();
    return r ? *r : TPalette::Global();
}

void RegisterComponents(const std::string& Page, std::initializer_list<TComponentClass> Classes)
{
    // The explicit vector selects the other overload; passing the list itself would call this
    // function again without end.
    RegisterComponents(Page, std::vector<TComponentClass>(Classes));
}

void RegisterComponents(const std::string& Page, const std::vector<TComponentClass>& Classes)
{
    if (Page.empty())
        throw ERegistrationError("RegisterComponents: empty page name");
    // The whole list is checked before anything is forwarded: one bad class among three registers
    // none.
    for (auto* c : Classes)
        if (!c || !c->Create)
            throw ERegistrationError("RegisterComponents: class " + (c ? c->Name : std::string("(none)")) +
                                     " cannot be created");
    CurrentRegistrar().RegisterComponents(Page, Classes);
}

void RegisterComponentEditor(TComponentClass ComponentClass, TComponentEditorClass EditorClass)
{
    // Unlike RegisterComponents, this accepts a component class without Create, so an ancestor
    // that cannot be instantiated can still have an editor.
    if (!ComponentClass || !EditorClass || !EditorClass->Create)
        throw ERegistrationError("RegisterComponentEditor: no class");
    CurrentRegistrar().RegisterComponentEditor(ComponentClass, EditorClass);
}

} // namespace ide
