// The palette's pages, the editor lookup along the class chain, the default
// action of an editor, and registrations reaching the current registrar.
#include "ide/DesignIntf.h"
#include "ide/Palette.h"

#include "rtl/Published.h"

#include <gtest/gtest.h>

using namespace ide;

namespace {

// TWidget and TFancyWidget form a chain below TComponent, so a lookup for the child can fall back
// on its parent's registration.
class TWidget : public rtl::TComponent {
public:
    using rtl::TComponent::TComponent;
};
class TFancyWidget : public TWidget {
public:
    using TWidget::TWidget;
};

TComponentClass Widget()
{
    // The local static runs the lambda on the first call alone, so both classes are registered
    // once however many tests ask. TWidget goes first because the second builder names it as
    // parent.
    static bool once = [] {
        rtl::TClassBuilder<TWidget>("TWidget", "TComponent").Creatable().Register();
        rtl::TClassBuilder<TFancyWidget>("TFancyWidget", "TWidget").Creatable().Register();
        return true;
    }();
    (void)once;
    return rtl::FindClassInfo("TWidget");
}
TComponentClass FancyWidget()
{
    // Called for its side effect: without it the lookup below could run before the class is
    // registered, depending on which test comes first.
    Widget();
    return rtl::FindClassInfo("TFancyWidget");
}

// Counts what it is asked to do.
class TCountingEditor : public TComponentEditor {
public:
    using TComponentEditor::TComponentEditor;
    // Shared by all editors and outliving them, so a test has to clear it before counting.
    static inline std::vector<int> Executed;
    static inline int Verbs = 2;
    int GetVerbCount() override { return Verbs; }
    std::u16string GetVerb(int Index) override { return Index == 0 ? u"&First" : Index == 1 ? u"&Second" : u""; }
    void ExecuteVerb(int Index) override { Executed.push_back(Index); }
};
class TOtherEditor : public TComponentEditor {
public:
    using TComponentEditor::TComponentEditor;
};

} // namespace

TEST(Palette, KeepsPagesAndClassesInRegistrationOrder)
{
    TPalette p;
    p.RegisterComponents("Velmora", {Widget()});
    p.RegisterComponents("Other", {FancyWidget()});
    // The page is matched without regard to case and keeps its first spelling. It already holds
    // Widget, so only FancyWidget is appended.
    p.RegisterComponents("velmora", {FancyWidget(), Widget()}); // same page, a class once
    ASSERT_EQ(p.Pages().size(), 2u);
    EXPECT_EQ(p.Pages()[0].Name, "Velmora");
    EXPECT_EQ(p.Pages()[0].Classes, (std::vector<TComponentClass>{Widget(), FancyWidget()}));
    EXPECT_EQ(p.Pages()[1].Name, "Other");
    EXPECT_NE(p.FindPage("OTHER"), nullptr);
    EXPECT_EQ(p.FindPage("Missing"), nullptr);
}

TEST(Palette, FindsTheEditorOfTheNearestClassLastRegisteredFirst)
{
    TPalette p;
    EXPECT_EQ(p.EditorClassFor(FancyWidget()), nullptr);
    auto counting = EditorClassOf<TCountingEditor>("TCountingEditor");
    auto other = EditorClassOf<TOtherEditor>("TOtherEditor");
    p.RegisterComponentEditor(Widget(), other);
    // Of two editors for one class the later registration, counting, must win.
    p.RegisterComponentEditor(Widget(), counting);
    EXPECT_EQ(p.EditorClassFor(Widget()), counting);
    EXPECT_EQ(p.EditorClassFor(FancyWidget()), counting); // inherited from the parent class
    p.RegisterComponentEditor(FancyWidget(), other);
    EXPECT_EQ(p.EditorClassFor(FancyWidget()), other);
    EXPECT_EQ(p.EditorClassFor(Widget()), counting);

    // Without a registered editor the designer gets a plain one: no verbs,
    // and a double-click that does nothing.
    TPalette empty;
    TWidget w;
    auto plain = empty.GetComponentEditor(Widget(), &w, nullptr);
    EXPECT_EQ(plain->GetVerbCount(), 0);
    EXPECT_EQ(plain->GetVerb(0), u"");
    plain->Edit();
}

TEST(ComponentEditor, DoubleClickRunsVerbZeroOnlyWhenThereAreVerbs)
{
    TWidget w;
    // With two verbs Edit must leave {0}; with none it must execute nothing and leave the list
    // empty.
    for (int verbs : {2, 0}) {
        TCountingEditor::Executed.clear();
        TCountingEditor::Verbs = verbs;
        TCountingEditor e(&w, nullptr);
        e.Edit();
        EXPECT_EQ(TCountingEditor::Executed, verbs ? std::vector<int>{0} : std::vector<int>{});
        EXPECT_EQ(e.Component(), &w);
    }
    // The loop leaves the shared count at 0, so the default is put back for later tests.
    TCountingEditor::Verbs = 2;
}

TEST(Registration, GoesToTheCurrentRegistrarAndRemovesByModule)
{
    TPalette host;
    IRegistrar* previous = SetRegistrar(&host);
    // Only its address matters: the key for what is registered until SetModule(nullptr).
    int module = 0;
    host.SetModule(&module);
    RegisterComponents("Velmora", {Widget()});
    RegisterComponentEditor(Widget(), EditorClassOf<TCountingEditor>("TCountingEditor"));
    host.SetModule(nullptr);
    RegisterComponents("Own", {FancyWidget()});
    // Put back before host goes out of scope, or the current registrar would be a dangling
    // pointer.
    SetRegistrar(previous);

    EXPECT_EQ(host.Pages().size(), 2u);
    EXPECT_EQ(TPalette::Global().FindPage("Velmora"), nullptr);
    // Takes away both the page and the editor added under this key; Own was registered under a
    // null module and stays.
    host.RemoveModule(&module);
    ASSERT_EQ(host.Pages().size(), 1u);
    EXPECT_EQ(host.Pages()[0].Name, "Own");
    EXPECT_EQ(host.EditorClassFor(Widget()), nullptr);

    // Classes that cannot be created are refused before anything is registered.
    EXPECT_THROW(RegisterComponents("Velmora", {nullptr}), ERegistrationError);
    EXPECT_THROW(RegisterComponents("", {Widget()}), ERegistrationError);
    EXPECT_THROW(RegisterComponentEditor(Widget(), nullptr), ERegistrationError);
}
