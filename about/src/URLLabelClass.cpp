// TURLLabel's published properties: sixteen inherited ones published again,
// then its own, in the order a stored form writes and reads them.
#include "URLLabel.h"

#include "rtl/Published.h"

namespace jex {

void RegisterURLLabelClass()
{
    static const bool once = [] {
        vcl::RegisterControlClasses();
        using L = TURLLabel;
        rtl::TClassBuilder<L>("TURLLabel", "TCustomLabel")
            .Creatable()
            // The shown font is always a copy of one of the two fonts below.
            .Hide({"Font", "ParentFont", "ShowAccelChar", "Caption"})
            .Publish({"ShowHint", "Transparent", "Color", "Align", "Alignment", "AutoSize", "Enabled",
                      "ParentShowHint", "PopupMenu", "Visible", "WordWrap", "OnClick", "OnDblClick",
                      "OnMouseDown", "OnMouseMove", "OnMouseUp"})
            // None declares a default, so each is always stored.
            .Property(rtl::prop::Object<L>("LinkFont", [](const L& l) { return l.LinkFont(); }))
            .Property(rtl::prop::Object<L>("PassiveFont", [](const L& l) { return l.PassiveFont(); }))
            .Property(rtl::prop::String<L>("Caption", &L::GetCaption, &L::SetCaption))
            .Property(rtl::prop::String<L>("URL", &L::URL, &L::SetURL))
            .Property(rtl::prop::Boolean<L>("URLAsHint", &L::URLAsHint, &L::SetURLAsHint))
            .Property(rtl::prop::Boolean<L>("ShowPrefix", &L::ShowPrefix, &L::SetShowPrefix))
            .Property(rtl::prop::Enumeration<L, TURLLabelType>("LabelType", {"ulaAuto", "ulaPassive", "ulaLink"},
                                                               &L::LabelType, &L::SetLabelType))
            .Property(rtl::prop::Enumeration<L, TURLLinkType>("LinkType", {"uliHttp", "uliMailTo"}, &L::LinkType,
                                                              &L::SetLinkType))
            .Register();
        return true;
    }();
    (void)once;
}

} // namespace jex
