// A small component for persistence tests: every setter logs its call, so a
// test sees which properties a reader set and in which order.
#pragma once

#include "vcl/Vcl.h"

#include "rtl/Published.h"

#include <string>
#include <vector>

namespace vcltest {

// Gives the persistence tests two registered classes: a component with one property of each kind
// they need, and a form that holds it along with published fields and handlers. Each class builds
// its table once, from its constructor or an explicit Register call, and the reader and writer
// work through that table. Reading a description calls the setters, which leave their names in
// Log, while the form's handlers note their calls in Calls. Tests compare both lists to see what
// ran and in which order.
class TProbe : public rtl::TComponent {
public:
    explicit TProbe(rtl::TComponent* AOwner = nullptr) : rtl::TComponent(AOwner) { Register(); }

    int Count() const { return FCount; }
    // Logs before storing and even when the value stays the same, so Log counts calls, not
    // changes.
    void SetCount(int v) { Log.push_back("Count"); FCount = v; }
    const std::u16string& Text() const { return FText; }
    void SetText(const std::u16string& v) { Log.push_back("Text"); FText = v; }
    bool Flag() const { return FFlag; }
    void SetFlag(bool v) { Log.push_back("Flag"); FFlag = v; }
    vcl::TAlign Align() const { return FAlign; }
    void SetAlign(vcl::TAlign v) { Log.push_back("Align"); FAlign = v; }
    uint8_t Styles() const { return FStyles; }
    void SetStyles(uint8_t v) { Log.push_back("Styles"); FStyles = v; }
    int ReadOnlyValue() const { return 42; }
    // Hands out the font itself, so changing its parts goes past the setters and leaves no entry
    // in Log.
    vcl::TFont& Font() { return FFont; }
    const vcl::TFont& Font() const { return FFont; }
    const rtl::TNotifyEvent& OnPing() const { return FOnPing; }
    void SetOnPing(rtl::TNotifyEvent e) { Log.push_back("OnPing"); FOnPing = std::move(e); }
    void Ping() { FOnPing(this); }

    std::vector<std::string> Log;

    static void Register()
    {
        // A static local is initialized once per process, so every constructor can call Register
        // without adding the class twice.
        static const bool done = [] {
            vcl::RegisterControlClasses(); // TFont's table
            using C = TProbe;
            using namespace rtl;
            // The order of these entries is the order in which properties are written. A value
            // equal to the default given here is left out, Flag gives none and is therefore always
            // stored, and a null setter makes ReadOnlyValue read-only.
            TClassBuilder<C>("TProbe", "TComponent")
                .Creatable()
                .Property(prop::Integer<C, int>("Count", &C::Count, &C::SetCount, 0))
                .Property(prop::String<C>("Text", &C::Text, &C::SetText, u""))
                .Property(prop::Boolean<C>("Flag", &C::Flag, &C::SetFlag))
                .Property(prop::Enumeration<C, vcl::TAlign>("Align", {"alNone", "alTop", "alBottom"}, &C::Align,
                                                            &C::SetAlign, vcl::alNone))
                .Property(prop::Set<C>("Styles", {"fsBold", "fsItalic", "fsUnderline"}, &C::Styles, &C::SetStyles,
                                       0))
                .Property(prop::Integer<C, int>("ReadOnlyValue", &C::ReadOnlyValue, nullptr, 0))
                .Property(prop::Object<C>("Font", [](const C& c) -> const vcl::TFont& { return c.Font(); }))
                .Property(prop::Event<C, TObject*>("OnPing", &C::OnPing, &C::SetOnPing))
                .Register();
            return true;
        }();
        (void)done;
    }

private:
    // Initial values have to agree with the defaults in Register, or an untouched component would
    // be written with extra lines.
    int FCount = 0;
    std::u16string FText;
    bool FFlag = false;
    vcl::TAlign FAlign = vcl::alNone;
    uint8_t FStyles = 0;
    vcl::TFont FFont;
    rtl::TNotifyEvent FOnPing;
};

// A form class with published fields and methods, as a program declares one.
class TProbeForm : public vcl::TForm {
public:
    explicit TProbeForm(rtl::TComponent* AOwner = nullptr) : vcl::TForm(AOwner) { Register(); }

    // Set by the reader to the objects of the same name. The form owns those as components, so
    // these pointers must not be deleted.
    vcl::TPanel* Panel = nullptr;
    vcl::TLabel* Title = nullptr;
    vcl::TButton* OkButton = nullptr;
    TProbe* Probe = nullptr;
    std::vector<std::string> Calls;

    void FormCreate(rtl::TObject*) { Calls.push_back("FormCreate"); }
    void FormShow(rtl::TObject*) { Calls.push_back("FormShow"); }
    void FormDestroy(rtl::TObject*) { Calls.push_back("FormDestroy"); if (DestroyLog) DestroyLog->push_back("FormDestroy"); }
    // Tells whether the sender is the very button the reader stored in the field.
    void OkClick(rtl::TObject* Sender) { Calls.push_back(Sender == OkButton ? "OkClick(OkButton)" : "OkClick(?)"); }
    void Pinged(rtl::TObject*) { Calls.push_back("Pinged"); }
    // Registered like the others but with more parameters than a TNotifyEvent, so that binding it
    // to OnPing must fail.
    void Moved(rtl::TObject*, vcl::TShiftState, int, int) { Calls.push_back("Moved"); }

    // Optional list that outlives the form; Calls cannot be read once the form is destroyed.
    std::vector<std::string>* DestroyLog = nullptr;

    static void Register()
    {
        static const bool done = [] {
            // Descriptions of this form contain TProbe objects, so that class has to be known
            // before one is read.
            TProbe::Register();
            using C = TProbeForm;
            rtl::TClassBuilder<C>("TProbeForm", "TForm")
                .Creatable()
                .Field("Panel", &C::Panel)
                .Field("Title", &C::Title)
                .Field("OkButton", &C::OkButton)
                .Field("Probe", &C::Probe)
                .Method("FormCreate", &C::FormCreate)
                .Method("FormShow", &C::FormShow)
                .Method("FormDestroy", &C::FormDestroy)
                .Method("OkClick", &C::OkClick)
                .Method("Pinged", &C::Pinged)
                .Method("Moved", &C::Moved)
                .Register();
            return true;
        }();
        (void)done;
    }
};

} // namespace vcltest
