// The published-property tables of the controls, fonts and pictures: one
// declaration per property drives form reading, writing and the designer.
#include "vcl/Button.h"
#include "vcl/Control.h"
#include "vcl/Form.h"
#include "vcl/Image.h"
#include "vcl/Label.h"
#include "vcl/Menus.h"
#include "vcl/Panel.h"

#include "rtl/Published.h"

namespace vcl {

namespace {

using namespace rtl;

// Builds the tables that tie property names to getters, setters, defaults and storing rules. A
// base class declares its shared properties as protected, and a descendant publishes them by name
// or declares its own version with another default. The register functions run from the two entry
// points at the end, base classes before the classes that name them. A static in each entry point
// makes the work happen once, so constructors can call it freely.
const std::vector<std::string> AlignNames = {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"};
// These lists hold names without numbers, so position is what ties a name to its value. A new
// enumerator needs its name at the same place in the list.
const std::vector<std::string> AlignmentNames = {"taLeftJustify", "taRightJustify", "taCenter"};
const std::vector<std::string> LayoutNames = {"tlTop", "tlCenter", "tlBottom"};
const std::vector<std::string> BevelNames = {"bvNone", "bvLowered", "bvRaised", "bvSpace"};
// Shared by the panel and the form, so a change here affects how both are read and written.
const std::vector<std::string> BorderStyleNames = {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"};
// Names for a set: the form combines several of these icons in one value.
const std::vector<std::string> BorderIconNames = {"biSystemMenu", "biMinimize", "biMaximize", "biHelp"};
const std::vector<std::string> PositionNames = {"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly",
                                                "poScreenCenter", "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter"};
const std::vector<std::string> FontStyleNames = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};

// A font taken over from the parent is left out of the stored form; writing it would freeze a copy
// that should follow the parent.
bool FontStored(const TControl& c) { return !c.ParentFont(); }
// The same rule for colours. Both take a TControl, so descendants can use them too.
bool ColorStored(const TControl& c) { return !c.ParentColor(); }

// Events of every control, as descendants publish them.
template <class C>
void ControlEvents(TClassBuilder<C>& b)
{
    // Each event lists its handler's argument types, and they must match those of the getter and
    // setter. Being protected, the events appear for a class once it publishes them by name.
    b.Protected(prop::Event<C, TObject*>("OnClick", &C::OnClick, &C::SetOnClick))
        .Protected(prop::Event<C, TObject*>("OnDblClick", &C::OnDblClick, &C::SetOnDblClick))
        .Protected(prop::Event<C, TObject*, TMouseButton, TShiftState, int, int>("OnMouseDown", &C::OnMouseDown,
                                                                                 &C::SetOnMouseDown))
        .Protected(prop::Event<C, TObject*, TShiftState, int, int>("OnMouseMove", &C::OnMouseMove, &C::SetOnMouseMove))
        .Protected(prop::Event<C, TObject*, TMouseButton, TShiftState, int, int>("OnMouseUp", &C::OnMouseUp,
                                                                               &C::SetOnMouseUp));
}

void RegisterFontAndPicture()
{
    // The empty string says that there is no parent class. All five properties are stored whatever
    // their value, so a written font is complete and does not lean on the defaults of whoever
    // reads it. Charset and Color also get tables of identifiers, so they can appear as names
    // instead of numbers.
    TClassBuilder<TFont>("TFont", "")
        .Property(prop::Integer<TFont, TFontCharset>("Charset", &TFont::Charset, &TFont::SetCharset, std::nullopt,
                                                     &CharsetIdents()).Storing(TStoreRule::Always))
        .Property(prop::Integer<TFont, TColor>("Color", &TFont::Color, &TFont::SetColor, std::nullopt,
                                               &ColorIdents()).Storing(TStoreRule::Always))
        .Property(prop::Integer<TFont, int>("Height", &TFont::Height, &TFont::SetHeight).Storing(TStoreRule::Always))
        .Property(prop::String<TFont>("Name", &TFont::Name, &TFont::SetName).Storing(TStoreRule::Always))
        .Property(prop::Set<TFont>("Style", FontStyleNames, &TFont::Style, &TFont::SetStyle).Storing(TStoreRule::Always))
        .Register();
    // The picture has a single property, its bytes, read and written as one binary block.
    TClassBuilder<TPicture>("TPicture", "")
        .Property(prop::Binary<TPicture>("Data", &TPicture::Data, &TPicture::SetData))
        .Register();
}

void RegisterControl()
{
    using C = TControl;
    TClassBuilder<C> b("TControl", "TComponent");
    // Position and size are published for every control, and so are the cursor and the hint; the
    // rest is protected until a descendant asks for it. Width and Height have no default. The
    // Color default goes through int32_t so that a value with its top bit set keeps its sign when
    // widened: 0x80000005 becomes -2147483643. Font, Color and ShowHint are stored when the
    // control does not take them from its parent.
    b.Property(prop::Integer<C, int>("Left", &C::Left, &C::SetLeft, 0))
        .Property(prop::Integer<C, int>("Top", &C::Top, &C::SetTop, 0))
        .Property(prop::Integer<C, int>("Width", &C::Width, &C::SetWidth))
        .Property(prop::Integer<C, int>("Height", &C::Height, &C::SetHeight))
        .Property(prop::Integer<C, TCursor>("Cursor", &C::Cursor, &C::SetCursor, crDefault, &CursorIdents()))
        .Property(prop::String<C>("Hint", &C::Hint, &C::SetHint, u""))
        .Protected(prop::Enumeration<C, TAlign>("Align", AlignNames, &C::Align, &C::SetAlign, alNone))
        .Protected(prop::String<C>("Caption", &C::Caption, &C::SetCaption, u""))
        .Protected(prop::Integer<C, TColor>("Color", &C::Color, &C::SetColor, int64_t(int32_t(clWindow)),
                                            &ColorIdents()).StoredIf<C>(&ColorStored))
        .Protected(prop::Boolean<C>("Enabled", &C::Enabled, &C::SetEnabled, true))
        .Protected(prop::Object<C>("Font", [](const C& c) -> const TFont& { return c.Font(); }).StoredIf<C>(&FontStored))
        .Protected(prop::Boolean<C>("ParentColor", &C::ParentColor, &C::SetParentColor, true))
        .Protected(prop::Boolean<C>("ParentFont", &C::ParentFont, &C::SetParentFont, true))
        .Protected(prop::Boolean<C>("ParentShowHint", &C::ParentShowHint, &C::SetParentShowHint, true))
        .Protected(prop::Component<C, TPopupMenu>("PopupMenu", &C::PopupMenu, &C::SetPopupMenu))
        .Protected(prop::Boolean<C>("ShowHint", &C::ShowHint, &C::SetShowHint).StoredIf<C>(
            [](const C& c) { return !c.ParentShowHint(); }))
        .Protected(prop::Boolean<C>("Visible", &C::Visible, &C::SetVisible, true))
        .Protected(prop::Boolean<C>("IsControl", &C::IsControl, &C::SetIsControl, false));
    // The events join the same builder, so this has to come before Register.
    ControlEvents(b);
    b.Register();
    // Adds nothing of its own, but labels and images name it as their parent.
    TClassBuilder<TGraphicControl>("TGraphicControl", "TControl").Register();
    // Defaults for window controls in general: no tab position and no tab stop. TButton declares
    // TabStop again with true.
    TClassBuilder<TWinControl>("TWinControl", "TControl")
        .Protected(prop::Integer<TWinControl, int>("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder, -1))
        .Protected(prop::Boolean<TWinControl>("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, false))
        .Register();
}

void RegisterLabels()
{
    using C = TCustomLabel;
    // Everything here is protected and the class is not marked creatable; TLabel publishes the
    // properties and is the one a form can hold. The defaults are those of a new label:
    // left-justified, at the top, sized to its text and with accelerators shown. Transparent
    // depends on TransparentSet instead, so an explicit false is written as well.
    TClassBuilder<C>("TCustomLabel", "TGraphicControl")
        .Protected(prop::Enumeration<C, TAlignment>("Alignment", AlignmentNames, &C::Alignment, &C::SetAlignment,
                                                    taLeftJustify))
        .Protected(prop::Boolean<C>("AutoSize", &C::AutoSize, &C::SetAutoSize, true))
        .Protected(prop::Enumeration<C, TTextLayout>("Layout", LayoutNames, &C::Layout, &C::SetLayout, tlTop))
        .Protected(prop::Boolean<C>("ShowAccelChar", &C::ShowAccelChar, &C::SetShowAccelChar, true))
        // No default: stored once it has been set, to either value.
        .Protected(prop::Boolean<C>("Transparent", &C::Transparent, &C::SetTransparent)
                       .StoredIf<C>([](const C& c) { return c.TransparentSet(); }))
        .Protected(prop::Boolean<C>("WordWrap", &C::WordWrap, &C::SetWordWrap, false))
        .Register();
    // Declares no property of its own. The names must match those registered by TCustomLabel and
    // TControl, since they are the sole link to the inherited entries.
    TClassBuilder<TLabel>("TLabel", "TCustomLabel")
        .Creatable()
        .Publish({"Align", "Alignment", "AutoSize", "Caption", "Color", "Enabled", "Font", "Layout", "ParentColor",
                  "ParentFont", "ParentShowHint", "PopupMenu", "ShowAccelChar", "ShowHint", "Transparent", "Visible",
                  "WordWrap", "OnClick", "OnDblClick", "OnMouseDown", "OnMouseMove", "OnMouseUp", "IsControl"})
        .Register();
}

void RegisterContainers()
{
    {
        using C = TPanel;
        // Alignment is declared here because TControl has none, and it defaults to taCenter where
        // a label has taLeftJustify. Color and ParentColor are declared again for their defaults:
        // clBtnFace, as the constructor sets it, and false. StoredIf names TControl because
        // ColorStored takes one. The defaults of 1 and 0 for the bevel and border width are also
        // the lowest values their setters accept.
        TClassBuilder<C>("TPanel", "TWinControl")
            .Creatable()
            .Publish({"Align"})
            .Property(prop::Enumeration<C, TAlignment>("Alignment", AlignmentNames, &C::Alignment, &C::SetAlignment,
                                                       taCenter))
            .Property(prop::Enumeration<C, TBevelCut>("BevelInner", BevelNames, &C::BevelInner, &C::SetBevelInner, bvNone))
            .Property(prop::Enumeration<C, TBevelCut>("BevelOuter", BevelNames, &C::BevelOuter, &C::SetBevelOuter,
                                                      bvRaised))
            .Property(prop::Integer<C, int>("BevelWidth", &C::BevelWidth, &C::SetBevelWidth, 1))
            .Property(prop::Integer<C, int>("BorderWidth", &C::BorderWidth, &C::SetBorderWidth, 0))
            .Property(prop::Enumeration<C, TBorderStyle>("BorderStyle", BorderStyleNames, &C::BorderStyle,
                                                         &C::SetBorderStyle, bsNone))
            .Publish({"Caption"})
            .Property(prop::Integer<C, TColor>("Color", &C::Color, &C::SetColor, int64_t(int32_t(clBtnFace)),
                                               &ColorIdents()).StoredIf<TControl>(&ColorStored))
            .Publish({"Enabled", "Font"})
            .Property(prop::Boolean<C>("ParentColor", &C::ParentColor, &C::SetParentColor, false))
            .Publish({"ParentFont", "ParentShowHint", "ShowHint", "TabOrder", "TabStop", "Visible", "OnClick",
                      "OnDblClick", "OnMouseDown", "OnMouseMove", "OnMouseUp"})
            .Register();
    }
    {
        using C = TButton;
        // Cancel and Default mark the buttons that the form's KeyDown clicks for Escape and Enter.
        // TabStop is declared again with true, so a button left out of the tab order is the case
        // that gets stored. OnDblClick is not published for buttons, and neither is Color.
        TClassBuilder<C>("TButton", "TWinControl")
            .Creatable()
            .Property(prop::Boolean<C>("Cancel", &C::Cancel, &C::SetCancel, false))
            .Publish({"Caption"})
            .Property(prop::Boolean<C>("Default", &C::Default, &C::SetDefault, false))
            .Publish({"Enabled", "Font"})
            .Property(prop::Integer<C, int>("ModalResult", &C::ModalResult, &C::SetModalResult, 0))
            .Publish({"ParentFont", "ParentShowHint", "ShowHint", "TabOrder"})
            .Property(prop::Boolean<C>("TabStop", &C::TabStop, &C::SetTabStop, true))
            .Publish({"Visible", "OnClick", "OnMouseDown", "OnMouseMove", "OnMouseUp"})
            .Register();
    }
    {
        using C = TImage;
        // Picture has a getter and no setter: the reader fills the image's own TPicture through
        // its Data property instead of replacing the object. The three switches default to false,
        // which puts the picture at the top left in its own size.
        TClassBuilder<C>("TImage", "TGraphicControl")
            .Creatable()
            .Publish({"Align"})
            .Property(prop::Boolean<C>("Center", &C::Center, &C::SetCenter, false))
            .Property(prop::Object<C>("Picture", [](const C& c) -> const TPicture& { return c.Picture(); }))
            .Property(prop::Boolean<C>("Stretch", &C::Stretch, &C::SetStretch, false))
            .Property(prop::Boolean<C>("Transparent", &C::Transparent, &C::SetTransparent, false))
            .Publish({"Visible", "OnClick", "OnDblClick", "OnMouseDown", "OnMouseMove", "OnMouseUp", "IsControl"})
            .Register();
    }
}

void RegisterForm()
{
    using C = TForm;
    // Width and Height are hidden because they include the frame; the client size is stored
    // instead, and always. It does not matter whether BorderStyle is read before or after it, as
    // SetBorderStyle keeps the client size. Color and Font have no storing condition, unlike those
    // of TControl. OnClose passes its action by reference so that the handler can change it. A
    // stored TextHeight above zero replaces the measured one.
    TClassBuilder<C>("TForm", "TWinControl")
        .Creatable()
        .Hide({"Width", "Height"})
        .Property(prop::Set<C>("BorderIcons", BorderIconNames, &C::BorderIcons, &C::SetBorderIcons,
                               BorderIcon(biSystemMenu) | BorderIcon(biMinimize) | BorderIcon(biMaximize)))
        .Property(prop::Enumeration<C, TBorderStyle>("BorderStyle", BorderStyleNames, &C::BorderStyle,
                                                     &C::SetBorderStyle, bsSizeable))
        .Publish({"Caption"})
        .Property(prop::Integer<C, int>("ClientHeight", &C::ClientHeight, &C::SetClientHeight).Storing(TStoreRule::Always))
        .Property(prop::Integer<C, int>("ClientWidth", &C::ClientWidth, &C::SetClientWidth).Storing(TStoreRule::Always))
        .Property(prop::Integer<C, TColor>("Color", &C::Color, &C::SetColor, int64_t(int32_t(clBtnFace)), &ColorIdents()))
        .Property(prop::Object<C>("Font", [](const C& c) -> const TFont& { return c.Font(); }))
        .Publish({"PopupMenu", "ShowHint"})
        .Property(prop::Enumeration<C, TPosition>("Position", PositionNames, &C::Position, &C::SetPosition,
                                                  poDefaultPosOnly))
        .Publish({"OnClick"})
        .Property(prop::Event<C, TObject*, TCloseAction&>("OnClose", &C::OnClose, &C::SetOnClose))
        .Property(prop::Event<C, TObject*>("OnCreate", &C::OnCreate, &C::SetOnCreate))
        .Property(prop::Event<C, TObject*>("OnDestroy", &C::OnDestroy, &C::SetOnDestroy))
        .Publish({"OnMouseDown", "OnMouseMove", "OnMouseUp"})
        .Property(prop::Event<C, TObject*>("OnShow", &C::OnShow, &C::SetOnShow))
        .Property(prop::Integer<C, int>("PixelsPerInch", &C::PixelsPerInch, &C::SetPixelsPerInch).Storing(TStoreRule::Always))
        .Property(prop::Integer<C, int>("TextHeight", &C::TextHeight, &C::SetTextHeight).Storing(TStoreRule::Always))
        .Register();
}

} // namespace

void RegisterMenuClasses()
{
    // The initialiser of a local static runs once, even with several threads calling, and later
    // calls go straight through. If it throws, the static stays unset and the next call tries
    // again. The menu constructors rely on this, as they call here for each object.
    static const bool done = [] {
        // Has to come first: TComponent, the parent named by both classes below, belongs to the
        // runtime's own classes.
        RegisterRtlClasses();
        {
            using C = TMenuItem;
            // The three values default to what a plain entry has: no caption, enabled and visible.
            // An entry's links to its menu are not properties; they come from the parent it is
            // read under.
            TClassBuilder<C>("TMenuItem", "TComponent")
                .Creatable()
                .Property(prop::String<C>("Caption", &C::Caption, &C::SetCaption, u""))
                .Property(prop::Boolean<C>("Enabled", &C::Enabled, &C::SetEnabled, true))
                .Property(prop::Boolean<C>("Visible", &C::Visible, &C::SetVisible, true))
                .Property(prop::Event<C, TObject*>("OnClick", &C::OnClick, &C::SetOnClick))
                .Register();
        }
        {
            using C = TPopupMenu;
            // AutoPopup defaults to true, so a right click opens the menu unless the form says
            // otherwise. The control it was opened for is set at run time and is not registered.
            TClassBuilder<C>("TPopupMenu", "TComponent")
                .Creatable()
                .Property(prop::Boolean<C>("AutoPopup", &C::AutoPopup, &C::SetAutoPopup, true))
                .Property(prop::Event<C, TObject*>("OnPopup", &C::OnPopup, &C::SetOnPopup))
                .Register();
        }
        // The value has no meaning; it gives the static something to be initialised with.
        return true;
    }();
    (void)done;
}

void RegisterControlClasses()
{
    // Run once in the same way as for the menus. Nothing called from here may call
    // RegisterControlClasses again, because entering a local static's initialiser a second time
    // from within itself is undefined.
    static const bool done = [] {
        RegisterRtlClasses();
        // Menus keep their own static, so this does nothing if a menu was created earlier.
        RegisterMenuClasses();
        // Fonts and pictures come before the controls that hold them as nested objects.
        RegisterFontAndPicture();
        // TControl and its two direct descendants must precede the labels, containers and form,
        // which build on their entries by name.
        RegisterControl();
        RegisterLabels();
        RegisterContainers();
        RegisterForm();
        return true;
    }();
    (void)done;
}

} // namespace vcl
