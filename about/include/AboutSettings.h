// The maker's texts, each defined once: the about box, the hyperlink label's
// default addresses and the package's version block all read them here.
#pragma once

#include <string_view>

namespace jex::settings {

inline constexpr std::u16string_view MakerName = u"Velmora";
inline constexpr std::u16string_view ProductName = u"jexOCR Components";
// Bare addresses, without "http://" or "mailto:".
inline constexpr std::u16string_view WebAddress = u"www.velmora.example";
inline constexpr std::u16string_view MailAddress = u"support@velmora.example";
inline constexpr std::u16string_view Copyright = u"Copyright \u00A9 2026 Velmora";
// The text the about box shows under the product name.
inline constexpr std::u16string_view VersionText = u"Version 1.4";

} // namespace jex::settings
