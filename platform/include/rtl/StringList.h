// A list of 16-bit strings with checked indexing.
#pragma once

#include <string>
#include <vector>

namespace rtl {

class TStringList {
public:
    int Count() const { return int(FStrings.size()); }
    size_t Capacity() const { return FStrings.capacity(); }
    void SetCapacity(size_t n) { FStrings.reserve(n); }

    // Raises EListError for an index outside 0 .. Count() - 1.
    const std::u16string& Strings(int Index) const;
    int Add(std::u16string S);
    void Clear();

private:
    std::vector<std::u16string> FStrings;
};

} // namespace rtl
