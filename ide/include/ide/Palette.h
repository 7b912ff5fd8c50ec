// The component palette: pages of component classes in registration order,
// and the component editor registered for each class.
#pragma once

#include "ide/DesignIntf.h"

#include <string>
#include <vector>

namespace ide {

class TPalette : public IRegistrar {
public:
    struct TPage {
        std::string Name;
        std::vector<TComponentClass> Classes;
    };

    // The palette that registrations reach when no other registrar is set.
    static TPalette& Global();

    void RegisterComponents(const std::string& Page, const std::vector<TComponentClass>& Classes) override;
    void RegisterComponentEditor(TComponentClass ComponentClass, TComponentEditorClass EditorClass) override;

    const std::vector<TPage>& Pages() const { return FPages; }
    const TPage* FindPage(const std::string& Name) const; // ASCII case ignored
    // The editor registered last for the class or its nearest ancestor; nullptr when none.
    TComponentEditorClass EditorClassFor(TComponentClass ComponentClass) const;
    // An editor for Component of class ComponentClass: the registered one, or
    // a plain editor without verbs.
    std::unique_ptr<TComponentEditor> GetComponentEditor(TComponentClass ComponentClass, rtl::TComponent* Component,
                                                         IDesigner* Designer) const;

    // Entries are tagged with the current module so that a package's entries
    // can leave the palette before its code does.
    void SetModule(const void* Module) { FModule = Module; }
    void RemoveModule(const void* Module);
    void Clear();

private:
    struct TEditorEntry {
        TComponentClass Class;
        TComponentEditorClass Editor;
        const void* Module;
    };
    struct TClassEntry {
        TComponentClass Class;
        const void* Module;
    };
    struct TPageEntries {
        std::string Name;
        std::vector<TClassEntry> Classes;
    };
    void Rebuild();

    std::vector<TPageEntries> FEntries;
    std::vector<TPage> FPages; // view of FEntries
    std::vector<TEditorEntry> FEditors;
    const void* FModule = nullptr;
};

} // namespace ide
