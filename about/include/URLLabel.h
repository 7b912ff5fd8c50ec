// TURLLabel: a label that shows a web or mail address and opens it with the
// desktop's opener when clicked, provided the system can open such links.
#pragma once

#include "vcl/Label.h"

#include <cstdint>
#include <memory>
#include <string>

namespace jex {

// The label's behaviour.
enum TURLLabelType : uint8_t {
    ulaAuto,    // a link exactly when the last link check succeeded
    ulaPassive, // never a link
    ulaLink,    // always a link
};

// The kind of address.
enum TURLLinkType : uint8_t {
    uliHttp,   // "http://"
    uliMailTo, // "mailto:"
};

using TCaption = std::u16string;

class TURLLabel : public vcl::TCustomLabel {
public:
    explicit TURLLabel(rtl::TComponent* AOwner = nullptr);
    ~TURLLabel() override;

    vcl::TFont* LinkFont() const { return FLinkFont.get(); }
    void SetLinkFont(const vcl::TFont& Value);
    vcl::TFont* PassiveFont() const { return FPassiveFont.get(); }
    void SetPassiveFont(const vcl::TFont& Value);

    // The shown text. Setting it marks the caption as explicit: from then on
    // the caption derived from the address no longer replaces it.
    TCaption GetCaption() const { return Caption(); }
    void SetCaption(const TCaption& Value);

    // The address without a recognised "http://" or "mailto:" prefix.
    const std::u16string& URL() const { return FURL; }
    void SetURL(const std::u16string& Value);
    bool URLAsHint() const { return FURLAsHint; }
    void SetURLAsHint(bool Value);
    bool ShowPrefix() const { return FShowPrefix; }
    void SetShowPrefix(bool Value);
    TURLLabelType LabelType() const { return FLabelType; }
    void SetLabelType(TURLLabelType Value);
    TURLLinkType LinkType() const { return FLinkType; }
    void SetLinkType(TURLLinkType Value);

    // Whether the system can open links of the current kind, as last checked.
    bool Linkable() const { return FLinkable; }
    const TCaption& URLCaption() const { return FURLCaption; }

    // Fires OnClick, then opens the address when the label behaves as a link.
    void Click() override;
    void Paint(vcl::TCanvas& Canvas) override;

protected:
    void CheckLink();
    void SetViewFont();
    void SetTheCaption();
    void SetURLCaption(const TCaption& Value);
    void UpdateHint();

private:
    bool BehavesAsLink() const;
    void SetAFont(vcl::TFont* Own, const vcl::TFont& Value);

    std::unique_ptr<vcl::TFont> FLinkFont;
    std::unique_ptr<vcl::TFont> FPassiveFont;
    std::u16string FURL;
    TCaption FURLCaption;
    bool FShowPrefix = false;
    bool FCaptionChanged = false;
    TURLLabelType FLabelType = ulaAuto;
    TURLLinkType FLinkType = uliHttp;
    bool FLinkable = false;
    bool FURLAsHint = false;
};

// The shell's open command registered for a file extension such as ".html",
// or an empty text; exposed for the tests of the link check.
std::u16string GetOpenCommand(const std::u16string& Extension);

// Registers TURLLabel's published properties; the constructor calls it.
void RegisterURLLabelClass();

} // namespace jex
