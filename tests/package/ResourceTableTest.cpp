// The resource table the resource compiler generates, read back resource by
// resource.
#include "ResourceChecks.h"

#include <strings.h>

namespace jex::package {
extern const ide::TPackageResource PackageResources[];
extern const uint32_t PackageResourcesCount;
} // namespace jex::package

TEST(PackageResources, EveryResourceReadsBack)
{
    restest::CheckAllResources([](uint16_t type, const char* name) -> const ide::TPackageResource* {
        for (uint32_t i = 0; i < jex::package::PackageResourcesCount; ++i) {
            const auto& r = jex::package::PackageResources[i];
            if (r.Type == type && strcasecmp(r.Name, name) == 0)
                return &r;
        }
        return nullptr;
    });
}
