// jexrc-package: the package's resource compiler. --package adds the palette
// bitmap, the main icon, the description, the version block and the package
// information, drawn from the logo, the maker's texts and the manifest.
#include "AboutSettings.h"
#include "Logo.h"
#include "PackageManifest.h"

#include "rescomp/ResourceCompiler.h"

using namespace jex::rc;

namespace {

void AddPackageResources(const std::string&, std::vector<Resource>& out)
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

} // namespace

int main(int argc, char** argv)
{
    return Main("jexrc-package", argc, argv, {{"--package", false, AddPackageResources}});
}
