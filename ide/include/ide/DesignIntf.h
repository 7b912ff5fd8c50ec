// The designer's registration interface: component classes on palette pages,
// component editors with their verbs, and the registrar that receives both
// (the in-process palette, or a designer host across a package boundary).
#pragma once

#include "rtl/Component.h"
#include "rtl/Published.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace ide {

// A component class as the designer sees it: its published class table, which
// names it and creates instances.
using TComponentClass = const rtl::TClassInfo*;

// What a component editor may ask of the designer that hosts it.
class IDesigner {
public:
    virtual ~IDesigner() = default;
    // The designed form changed (an editor altered a property).
    virtual void Modified() = 0;
};

// Adds verbs to a component's context menu in the designer, and the default
// action run when the component is double-clicked.
class TComponentEditor {
public:
    TComponentEditor(rtl::TComponent* AComponent, IDesigner* ADesigner);
    virtual ~TComponentEditor();
    TComponentEditor(const TComponentEditor&) = delete;
    TComponentEditor& operator=(const TComponentEditor&) = delete;

    // The double-click: runs verb 0 when the editor has verbs.
    virtual void Edit();
    virtual void ExecuteVerb(int Index);
    virtual std::u16string GetVerb(int Index);
    virtual int GetVerbCount();

    rtl::TComponent* Component() const { return FComponent; }
    IDesigner* Designer() const { return FDesigner; }

    // Editors of this module alive now; a package is not unloaded while one is.
    static int LiveCount();

private:
    rtl::TComponent* FComponent;
    IDesigner* FDesigner;
};

// A component editor class: a name and a way to create one for a component.
struct TComponentEditorClassInfo {
    std::string Name;
    std::function<std::unique_ptr<TComponentEditor>(rtl::TComponent*, IDesigner*)> Create;
};
using TComponentEditorClass = const TComponentEditorClassInfo*;

// The editor class of E, one per E in this module.
template <class E>
TComponentEditorClass EditorClassOf(const char* Name)
{
    static const TComponentEditorClassInfo info{
        Name, [](rtl::TComponent* c, IDesigner* d) -> std::unique_ptr<TComponentEditor> {
            return std::make_unique<E>(c, d);
        }};
    return &info;
}

// Receives the registrations. A designer host hands one to each package it
// loads; everything else registers into the in-process palette.
class IRegistrar {
public:
    virtual ~IRegistrar() = default;
    virtual void RegisterComponents(const std::string& Page, const std::vector<TComponentClass>& Classes) = 0;
    virtual void RegisterComponentEditor(TComponentClass ComponentClass, TComponentEditorClass EditorClass) = 0;
};

// The registrar that RegisterComponents and RegisterComponentEditor use;
// nullptr restores the in-process palette. Returns the previous one.
IRegistrar* SetRegistrar(IRegistrar* Registrar);
IRegistrar& CurrentRegistrar();

// Classes must be registered and non-null; ERegistrationError otherwise.
void RegisterComponents(const std::string& Page, std::initializer_list<TComponentClass> Classes);
void RegisterComponents(const std::string& Page, const std::vector<TComponentClass>& Classes);
void RegisterComponentEditor(TComponentClass ComponentClass, TComponentEditorClass EditorClass);

class ERegistrationError : public rtl::Exception {
public:
    using rtl::Exception::Exception;
};

} // namespace ide
