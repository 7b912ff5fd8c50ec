// jexrc: builds the package's resources at build time and writes them as a
// C++ resource table.
//   jexrc --out FILE.cpp --namespace NS [--table SYMBOL] [--register FUNCTION]
//         [--package] [--form NAME=TEMPLATE]... [--dump DIR]
// --package adds the palette bitmap, the main icon, the description, the
// version block and the package information; --form adds a form description
// whose @PICTURE@, @PRODUCT@, @VERSION@ and @COPYRIGHT@ are filled in.
#include "Logo.h"
#include "ResourceFormats.h"

#include "AboutSettings.h"
#include "PackageManifest.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

using namespace jex::rc;

namespace {

struct Resource {
    std::string Name;
    uint16_t Type;
    Bytes Data;
};

// Resource types as numbered in resource files.
constexpr uint16_t kBitmap = 2, kIcon = 3, kRcData = 10, kGroupIcon = 14, kVersion = 16;

void AddPackageResources(std::vector<Resource>& out)
{
    using namespace jex;
    // Palette buttons are drawn on the button face colour.
    out.push_back({"TJEXOCR", kBitmap, EncodeBmp8(DrawLogo(24), 24, 0xC0C0C0)});
    Bytes icon = EncodeIconImage4(DrawLogo(32), 32);
    out.push_back({"MAINICON", kGroupIcon, EncodeIconGroup(32, 4, 16, uint32_t(icon.size()), 1)});
    out.push_back({"1", kIcon, std::move(icon)});

    std::u16string description = std::u16string(settings::MakerName) + u" " + std::u16string(settings::ProductName);
    out.push_back({"DESCRIPTION", kRcData, EncodeUtf16(description)});

    VersionInfo v{};
    for (int i = 0; i < 4; ++i)
        v.FileVersion[i] = v.ProductVersion[i] = package::Version[i];
    v.FileOS = 4;   // 32-bit Windows
    v.FileType = 1; // an application
    v.Language = package::Language;
    v.CodePage = package::CodePage;
    const std::u16string file(package::FileName, package::FileName + std::char_traits<char>::length(package::FileName));
    v.Strings = {
        {u"CompanyName", std::u16string(settings::MakerName)},
        {u"FileDescription", std::u16string(settings::ProductName)},
        {u"FileVersion", package::FileVersionText},
        {u"InternalName", std::u16string(settings::ProductName)},
        {u"LegalCopyright", std::u16string(settings::Copyright)},
        {u"LegalTrademarks", u""},
        {u"OriginalFilename", file},
        {u"ProductName", std::u16string(settings::ProductName)},
        {u"ProductVersion", package::ProductVersionText},
        {u"Comments", package::Comments},
    };
    out.push_back({"1", kVersion, EncodeVersionInfo(v)});

    std::vector<std::string> requires_(std::begin(package::Requires), std::end(package::Requires));
    std::vector<PackageUnitInfo> contains;
    for (const auto& u : package::Contains)
        contains.push_back({u.Name, u.Flags});
    out.push_back({"PACKAGEINFO", kRcData, EncodePackageInfo(package::Flags, requires_, contains)});
}

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

void AddForm(std::vector<Resource>& out, const std::string& name, const std::string& templateFile)
{
    std::ifstream in(templateFile, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + templateFile);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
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
    out.push_back({name, kRcData, Bytes(text.begin(), text.end())});
}

void WriteCpp(const std::string& file, const std::string& ns, const std::string& table, const std::string& reg,
              const std::vector<Resource>& res)
{
    std::ostringstream o;
    o << "// Generated at build time by jexrc; do not edit.\n#include <cstdint>\n";
    if (!table.empty())
        o << "#include \"ide/PackageAbi.h\"\n";
    if (!reg.empty())
        o << "#include \"rtl/Resources.h\"\n#include <string_view>\n";
    o << "\nnamespace " << ns << " {\n\nnamespace {\n";
    for (size_t i = 0; i < res.size(); ++i) {
        o << "const uint8_t kData" << i << "[" << res[i].Data.size() << "] = {";
        for (size_t k = 0; k < res[i].Data.size(); ++k)
            o << (k % 20 ? "" : "\n    ") << unsigned(res[i].Data[k]) << ",";
        o << "\n};\n";
    }
    o << "} // namespace\n\n";
    if (!table.empty()) {
        o << "extern const ide::TPackageResource " << table << "[] = {\n";
        for (size_t i = 0; i < res.size(); ++i)
            o << "    {\"" << res[i].Name << "\", " << res[i].Type << ", kData" << i << ", " << res[i].Data.size()
              << "},\n";
        o << "};\nextern const uint32_t " << table << "Count = " << res.size() << ";\n\n";
    }
    if (!reg.empty()) {
        o << "void " << reg << "()\n{\n";
        for (size_t i = 0; i < res.size(); ++i)
            o << "    rtl::Resources::Register(\"" << res[i].Name << "\", " << res[i].Type
              << ", std::string_view(reinterpret_cast<const char*>(kData" << i << "), sizeof kData" << i << "));\n";
        o << "}\n\n";
    }
    o << "} // namespace " << ns << "\n";
    // Written only when changed, so that a rebuild does not recompile it.
    std::ifstream old(file, std::ios::binary);
    std::stringstream oldText;
    oldText << old.rdbuf();
    if (old && oldText.str() == o.str())
        return;
    std::ofstream f(file, std::ios::binary);
    f << o.str();
    if (!f)
        throw std::runtime_error("cannot write " + file);
}

} // namespace

int main(int argc, char** argv)
{
    try {
        std::string out, ns = "jex::resources", table, reg, dump;
        std::vector<Resource> res;
        for (int i = 1; i < argc; ++i) {
            std::string a = argv[i];
            auto next = [&]() -> std::string {
                if (i + 1 >= argc)
                    throw std::runtime_error(a + " needs a value");
                return argv[++i];
            };
            if (a == "--out")
                out = next();
            else if (a == "--namespace")
                ns = next();
            else if (a == "--table")
                table = next();
            else if (a == "--register")
                reg = next();
            else if (a == "--dump")
                dump = next();
            else if (a == "--package")
                AddPackageResources(res);
            else if (a == "--form") {
                std::string v = next();
                size_t eq = v.find('=');
                if (eq == std::string::npos)
                    throw std::runtime_error("--form wants NAME=TEMPLATE");
                AddForm(res, v.substr(0, eq), v.substr(eq + 1));
            } else
                throw std::runtime_error("unknown argument " + a);
        }
        if (out.empty())
            throw std::runtime_error("--out is required");
        WriteCpp(out, ns, table, reg, res);
        if (!dump.empty())
            for (const auto& r : res) {
                std::ofstream f(dump + "/" + r.Name + "." + std::to_string(r.Type) + ".res", std::ios::binary);
                f.write(reinterpret_cast<const char*>(r.Data.data()), std::streamsize(r.Data.size()));
            }
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "jexrc: " << e.what() << "\n";
        return 1;
    }
}
