// Fuzz target: the hyperlink label's handling of addresses and captions. A
// sequence of setter calls with arbitrary UTF-16 addresses (prefixes, '@' and
// '/' in any place) must keep the label consistent. The label is never
// clicked: that would hand the address to the desktop.
#include "FuzzCheck.h"
#include "FuzzInput.h"

#include "URLLabel.h"

#include <cstdint>
#include <string>

namespace {

std::u16string AnyText(jexfuzz::FuzzInput& in)
{
    // Mostly ASCII so that prefixes and separators turn up, any code unit now and then.
    static const char16_t Pieces[][8] = {u"http://", u"HTTP://", u"mailto:", u"MailTo:", u"@", u"/", u"&", u"&&"};
    std::u16string s;
    const int n = in.U8() % 24;
    for (int i = 0; i < n; ++i) {
        const uint8_t b = in.U8();
        if (b < 16)
            s += Pieces[b % 8];
        else if (b < 24)
            s += char16_t(in.U16());
        else
            s += char16_t(b & 0x7F);
    }
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    jexfuzz::FuzzInput in(data, size);
    jex::TURLLabel label;
    for (int step = 0; step < 16 && in.Remaining() > 0; ++step) {
        switch (in.U8() % 6) {
        case 0:
            label.SetURL(AnyText(in));
            break;
        case 1:
            label.SetCaption(AnyText(in));
            break;
        case 2:
            label.SetLinkType(jex::TURLLinkType(in.U8() % 2));
            break;
        case 3:
            label.SetLabelType(jex::TURLLabelType(in.U8() % 3));
            break;
        case 4:
            label.SetShowPrefix(in.Bool());
            break;
        default:
            label.SetURLAsHint(in.Bool());
        }
        // The shown address is the address, with its kind's prefix when asked.
        const std::u16string prefix = label.LinkType() == jex::uliHttp ? u"http://" : u"mailto:";
        JEX_FUZZ_CHECK(label.URLCaption() == (label.ShowPrefix() ? prefix : std::u16string()) + label.URL());
    }
    return 0;
}
