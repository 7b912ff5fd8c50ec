// A process-wide table of named resources (form descriptions, bitmaps, version
// blocks) that packages fill when they load and empty when they unload.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rtl {

// Resource types, numbered as in the familiar resource files.
enum TResourceType : uint16_t {
    RT_CURSOR = 1,
    RT_BITMAP = 2,
    RT_ICON = 3,
    RT_STRING = 6,
    RT_RCDATA = 10, // form descriptions and other raw data
    RT_GROUP_ICON = 14,
    RT_VERSION = 16,
};

using TResourceBytes = std::shared_ptr<const std::vector<uint8_t>>;

namespace Resources {

// Adds or replaces the resource Name (ASCII case ignored) of Type; the bytes are copied.
void Register(std::string_view Name, uint16_t Type, std::vector<uint8_t> Bytes);
void Register(std::string_view Name, uint16_t Type, std::string_view Bytes);
// Removes it; nothing happens when it does not exist.
void Unregister(std::string_view Name, uint16_t Type);
// The bytes, or nullptr. The result stays valid after an Unregister.
TResourceBytes Find(std::string_view Name, uint16_t Type);
// Like Find, but raises EResNotFound ("Resource NAME not found").
TResourceBytes Get(std::string_view Name, uint16_t Type);
// Every registered (name, type), in registration order.
std::vector<std::pair<std::string, uint16_t>> List();

} // namespace Resources
} // namespace rtl
