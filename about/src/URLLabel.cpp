// TURLLabel: address parsing, the link check, the two looks and the click.
#include "URLLabel.h"

#include "AboutSettings.h"

#include "sys/Library.h"
#include "sys/Registry.h"
#include "sys/Shell.h"
#include "sys/Utf.h"

#include "vcl/Colors.h"

namespace jex {

namespace {

// Turns a web or mail address into a label's caption, hint, font and cursor, and hands the address
// to the desktop on a click. Changes of address, kind or prefix flag run through SetTheCaption
// into SetURLCaption, which refreshes the shown text and then the hint. The look takes a separate
// path: SetViewFont asks BehavesAsLink and copies one of the two owned fonts into the shown one.
// CheckLink stores whether an opener exists, and that result counts only while the label type is
// ulaAuto.
const std::u16string kHttp = u"http://";
const std::u16string kMailTo = u"mailto:";

} // namespace

std::u16string GetOpenCommand(const std::u16string& Extension)
{
    std::u16string result;
    // The accessor closes its key when it goes, also when reading throws.
    sys::TRegistry reg;
    reg.SetRootKey(sys::HKEY_CLASSES_ROOT);
    if (!reg.OpenKey(u"\\" + Extension, false))
        return result;
    // A default value that is not text names no file type.
    std::u16string typeName;
    if (reg.GetDataType(u"") == sys::TRegDataType::rdString ||
        reg.GetDataType(u"") == sys::TRegDataType::rdExpandString)
        typeName = reg.ReadString(u"");
    // The extension's default value names a file type, whose key holds the command: ".html" with
    // the value "htmlfile" leads to "\htmlfile\shell\open\command". Without a type name the
    // command is looked up under the extension itself.
    const std::u16string commandKey =
        typeName.empty() ? u"\\" + Extension + u"\\shell\\open\\command" : u"\\" + typeName + u"\\shell\\open\\command";
    if (reg.OpenKey(commandKey, false)) {
        std::u16string command;
        if (reg.GetDataType(u"") == sys::TRegDataType::rdString ||
            reg.GetDataType(u"") == sys::TRegDataType::rdExpandString)
            command = reg.ReadString(u"");
        if (!command.empty())
            result = command;
    }
    return result;
}

TURLLabel::TURLLabel(rtl::TComponent* AOwner) : vcl::TCustomLabel(AOwner)
{
    RegisterURLLabelClass();
    CheckLink(); // the web check: the fonts do not exist yet and are not needed
    // Both fonts must exist before SetViewFont below, which dereferences one of them. Each starts
    // as a copy of the label's own font, so only colour and underline set links apart.
    FLinkFont = std::make_unique<vcl::TFont>();
    FLinkFont->Assign(Font());
    FLinkFont->SetColor(vcl::clBlue);
    FLinkFont->SetStyle(FLinkFont->Style() | vcl::FontStyle(vcl::fsUnderline));
    FPassiveFont = std::make_unique<vcl::TFont>();
    FPassiveFont->Assign(Font());
    SetURL(std::u16string(settings::WebAddress));
    SetViewFont();
    SetShowAccelChar(false);
    // The field alone: the hint stays empty until the next UpdateHint.
    FURLAsHint = true;
}

TURLLabel::~TURLLabel()
{
    FLinkFont.reset();
    FPassiveFont.reset();
}

void TURLLabel::SetAFont(vcl::TFont* Own, const vcl::TFont& Value)
{
    // Own is null until the constructor has made the font. Assigning into the existing object
    // keeps pointers handed out by LinkFont and PassiveFont valid.
    if (Own)
        Own->Assign(Value);
}

void TURLLabel::SetLinkFont(const vcl::TFont& Value) { SetAFont(FLinkFont.get(), Value); }

void TURLLabel::SetPassiveFont(const vcl::TFont& Value) { SetAFont(FPassiveFont.get(), Value); }

void TURLLabel::SetCaption(const TCaption& Value)
{
    // Nothing clears this flag again, so even an empty caption counts as explicit.
    FCaptionChanged = true;
    vcl::TCustomLabel::SetCaption(Value);
}

void TURLLabel::SetURL(const std::u16string& Value)
{
    if (Value == FURL)
        return;
    // The slash test runs second and wins: an address with both characters becomes a web link, one
    // with neither keeps the current kind.
    if (Value.find(u'@') != std::u16string::npos)
        FLinkType = uliMailTo;
    if (Value.find(u'/') != std::u16string::npos)
        FLinkType = uliHttp;
    // Both prefixes are seven characters long, so one cut serves either. Only the copy used for
    // comparing is lowered; the address keeps its case.
    const std::u16string head = sys::AsciiLower(Value.substr(0, 7));
    if (head == kMailTo || head == kHttp)
        FURL = Value.substr(7);
    else
        FURL = Value;
    SetTheCaption();
}

void TURLLabel::SetLinkType(TURLLinkType Value)
{
    if (Value == FLinkType)
        return;
    FLinkType = Value;
    CheckLink();
    // Only the maker's default address is exchanged for its counterpart; any other stays. FURL is
    // written directly because SetURL would derive the kind from the text again.
    if (FLinkType == uliMailTo && FURL == settings::WebAddress)
        FURL = settings::MailAddress;
    else if (FLinkType == uliHttp && FURL == settings::MailAddress)
        FURL = settings::WebAddress;
    SetTheCaption();
}

void TURLLabel::SetLabelType(TURLLabelType Value)
{
    if (Value == FLabelType)
        return;
    FLabelType = Value;
    SetViewFont();
}

void TURLLabel::SetShowPrefix(bool Value)
{
    FShowPrefix = Value;
    SetTheCaption();
}

void TURLLabel::SetURLAsHint(bool Value)
{
    if (Value == FURLAsHint)
        return;
    FURLAsHint = Value;
    UpdateHint();
}

void TURLLabel::CheckLink()
{
    if (FLinkType == uliHttp) {
        FLinkable = !GetOpenCommand(u".html").empty() && !GetOpenCommand(u".htm").empty();
    } else {
        sys::HMODULE module = sys::LoadLibrary(sys::MAPIDLL);
        // Handles up to 32 count as failure. Only the library's presence matters, so it is
        // released at once.
        FLinkable = module > 32;
        if (FLinkable)
            sys::FreeLibrary(module);
    }
}

bool TURLLabel::BehavesAsLink() const
{
    return FLabelType == ulaLink || (FLinkable && FLabelType == ulaAuto);
}

void TURLLabel::SetViewFont()
{
    const bool link = BehavesAsLink();
    Font().Assign(link ? *FLinkFont : *FPassiveFont);
    if (!IsDesigning())
        SetCursor(link ? vcl::crHandPoint : vcl::crDefault);
}

void TURLLabel::SetTheCaption()
{
    if (FShowPrefix)
        SetURLCaption((FLinkType == uliHttp ? kHttp : kMailTo) + FURL);
    else
        SetURLCaption(FURL);
}

void TURLLabel::SetURLCaption(const TCaption& Value)
{
    // The base setter is called because our own SetCaption would mark the derived text as explicit
    // and freeze it.
    if (!FCaptionChanged)
        vcl::TCustomLabel::SetCaption(Value);
    // Stored even when the shown caption is explicit, and before UpdateHint, which reads it.
    FURLCaption = Value;
    UpdateHint();
}

void TURLLabel::UpdateHint()
{
    SetHint(FURLAsHint ? FURLCaption : std::u16string());
}

void TURLLabel::Click()
{
    // OnClick runs first, so a handler that changes the address or label type affects what is
    // opened below.
    vcl::TCustomLabel::Click();
    if (!BehavesAsLink())
        return;
    // FURL is bare, so the prefix is added here whatever ShowPrefix says.
    const std::u16string target = (FLinkType == uliHttp ? kHttp : kMailTo) + FURL;
    // The result is not examined: a link that does not open is not our error.
    (void)sys::ShellExecute(0, u"open", target, u"", u"", sys::SW_SHOWNORMAL);
}

void TURLLabel::Paint(vcl::TCanvas& Canvas) { vcl::TCustomLabel::Paint(Canvas); }

} // namespace jex
