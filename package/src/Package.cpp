// The package's two exported entries: loading initializes the units (the
// resources, the class tables) and hands the host the package information;
// unloading finalizes them, unless something of the package is still in use.
#include "InstjexOCR.h"
#include "OCRAboutBox.h"
#include "PackageManifest.h"

#include "ide/PackageAbi.h"

#include "rtl/Resources.h"

#include <array>
#include <string_view>

#define JEX_PACKAGE_ENTRY extern "C" __attribute__((visibility("default")))

namespace jex::package {
extern const ide::TPackageResource PackageResources[];
extern const uint32_t PackageResourcesCount;
} // namespace jex::package

namespace {

using namespace jex;

void RegisterInstjexOCR() { jex::Register(); }

// The units in the manifest's order; InstjexOCR is the one that registers.
constexpr size_t kUnitCount = std::size(package::Contains);
std::array<ide::TPackageUnit, kUnitCount> MakeUnits()
{
    std::array<ide::TPackageUnit, kUnitCount> units{};
    for (size_t i = 0; i < kUnitCount; ++i) {
        const auto& u = package::Contains[i];
        units[i] = ide::TPackageUnit{u.Name, u.Flags,
                                     std::string_view(u.Name) == "InstjexOCR" ? &RegisterInstjexOCR : nullptr};
    }
    return units;
}
const std::array<ide::TPackageUnit, kUnitCount> kUnits = MakeUnits();

const ide::TPackageInfo kInfo{
    ide::PackageAbiVersion,
    package::Name,
    package::Flags,
    package::Requires,
    uint32_t(std::size(package::Requires)),
    kUnits.data(),
    uint32_t(kUnitCount),
    package::PackageResources,
    package::PackageResourcesCount,
};

int gLoads = 0; // the host's GUI thread only

} // namespace

JEX_PACKAGE_ENTRY const ide::TPackageInfo* jexPackageLoad(ide::IRegistrar* Registrar)
{
    try {
        if (gLoads++ == 0) {
            for (uint32_t i = 0; i < package::PackageResourcesCount; ++i) {
                const auto& r = package::PackageResources[i];
                rtl::Resources::Register(r.Name, r.Type,
                                         std::string_view(reinterpret_cast<const char*>(r.Data), r.Size));
            }
            RegisterAboutBoxClass();
            (void)TjexOCRClass();
        }
        ide::SetRegistrar(Registrar);
        return &kInfo;
    } catch (...) {
        // Nothing may escape into a host that knows nothing of our types.
        --gLoads;
        return nullptr;
    }
}

JEX_PACKAGE_ENTRY int jexPackageUnload()
{
    // The about box or an editor of ours still exists: its code may run.
    if (jexOCRAboutBox || ide::TComponentEditor::LiveCount() > 0)
        return 1;
    if (gLoads > 0 && --gLoads == 0) {
        for (uint32_t i = 0; i < package::PackageResourcesCount; ++i)
            rtl::Resources::Unregister(package::PackageResources[i].Name, package::PackageResources[i].Type);
        ide::SetRegistrar(nullptr);
    }
    return 0;
}
