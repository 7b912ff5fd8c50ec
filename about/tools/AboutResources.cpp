// jexrc-about: the about unit's resource compiler. --form NAME=TEMPLATE adds
// a form description whose @PICTURE@, @PRODUCT@ and @COPYRIGHT@ are filled
// in with the logo and the maker's texts.
#include "Logo.h"

#include "AboutSettings.h"

#include "rescomp/ResourceCompiler.h"

#include <stdexcept>

using namespace jex::rc;

namespace {

void AddForm(const std::string& Value, std::vector<Resource>& Out)
{
    const size_t eq = Value.find('=');
    if (eq == std::string::npos)
        throw std::runtime_error("--form wants NAME=TEMPLATE");
    std::string text = ReadTextFile(Value.substr(eq + 1));
    // The picture property: the graphic's class as a short string, its size,
    // then the BMP file.
    Bytes bmp = EncodeBmp32(DrawLogo(96), 96);
    Bytes data;
    const std::string cls = "TBitmap";
    data.reserve(1 + cls.size() + 4 + bmp.size());
    data.push_back(uint8_t(cls.size()));
    for (char c : cls)
        data.push_back(uint8_t(c));
    for (int i = 0; i < 4; ++i)
        data.push_back(uint8_t(bmp.size() >> (8 * i)));
    data.insert(data.end(), bmp.begin(), bmp.end());
    text = Replace(text, "@PICTURE@", FormBinaryLiteral(data, "        "));
    text = Replace(text, "@PRODUCT@", FormStringLiteral(jex::settings::ProductName));
    text = Replace(text, "@COPYRIGHT@", FormStringLiteral(jex::settings::Copyright));
    Out.push_back({Value.substr(0, eq), kRcData, Bytes(text.begin(), text.end())});
}

} // namespace

int main(int argc, char** argv) { return Main("jexrc-about", argc, argv, {{"--form", true, AddForm}}); }
