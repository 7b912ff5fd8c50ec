// The process-wide resource table.
#include "rtl/Resources.h"

#include "rtl/Exceptions.h"

#include <algorithm>
#include <mutex>

namespace rtl::Resources {

namespace {

// Keeps byte blocks in one table for the whole process, found by type number and by name without
// regard to ASCII case. Access to the entries happens under the table's mutex. Find hands out
// shared ownership of constant bytes, so a block stays valid for its holder after it has been
// replaced or unregistered.
struct Entry {
    std::string Name;
    uint16_t Type;
    TResourceBytes Bytes;
};

struct Table {
    std::mutex Lock;
    std::vector<Entry> Entries;
};

// Built on first use, so that registering from a static initialiser in another file works.
Table& TheTable()
{
    static Table t;
    return t;
}

bool SameText(std::string_view a, std::string_view b)
{
    // The sizes must match first, because std::equal takes the length from a alone.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto low = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
               return low(x) == low(y);
           });
}

} // namespace

void Register(std::string_view Name, uint16_t Type, std::vector<uint8_t> Bytes)
{
    auto& t = TheTable();
    std::lock_guard lock(t.Lock);
    auto bytes = std::make_shared<const std::vector<uint8_t>>(std::move(Bytes));
    for (auto& e : t.Entries)
        if (e.Type == Type && SameText(e.Name, Name)) {
            // Replaces the pointer, not the bytes, and keeps one entry per name and type.
            e.Bytes = std::move(bytes);
            return;
        }
    t.Entries.push_back(Entry{std::string(Name), Type, std::move(bytes)});
}

void Register(std::string_view Name, uint16_t Type, std::string_view Bytes)
{
    Register(Name, Type, std::vector<uint8_t>(Bytes.begin(), Bytes.end()));
}

void Unregister(std::string_view Name, uint16_t Type)
{
    auto& t = TheTable();
    std::lock_guard lock(t.Lock);
    std::erase_if(t.Entries, [&](const Entry& e) { return e.Type == Type && SameText(e.Name, Name); });
}

TResourceBytes Find(std::string_view Name, uint16_t Type)
{
    auto& t = TheTable();
    std::lock_guard lock(t.Lock);
    for (const auto& e : t.Entries)
        if (e.Type == Type && SameText(e.Name, Name))
            return e.Bytes;
    return nullptr;
}

TResourceBytes Get(std::string_view Name, uint16_t Type)
{
    // Find takes the lock itself; holding it here as well would deadlock, as std::mutex is not
    // recursive.
    if (auto r = Find(Name, Type))
        return r;
    throw EResNotFound("Resource " + std::string(Name) + " not found");
}

std::vector<std::pair<std::string, uint16_t>> List()
{
    auto& t = TheTable();
    std::lock_guard lock(t.Lock);
    std::vector<std::pair<std::string, uint16_t>> r;
    for (const auto& e : t.Entries)
        r.emplace_back(e.Name, e.Type);
    return r;
}

} // namespace rtl::Resources
