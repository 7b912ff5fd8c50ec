// An owning list of records held by pointer, with checked indexing.
#pragma once

#include "rtl/Exceptions.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace rtl {

[[noreturn]] void RaiseListIndexError(std::ptrdiff_t Index);

// Items are owned by the list; Delete and Clear release them, Clear last first.
// Items(i) for an index outside 0 .. Count() - 1 raises EListError.
template <class T>
class TList {
public:
    int Count() const { return int(FItems.size()); }
    size_t Capacity() const { return FItems.capacity(); }
    void SetCapacity(size_t n) { FItems.reserve(n); }

    T& Items(std::ptrdiff_t Index) const
    {
        if (Index < 0 || size_t(Index) >= FItems.size())
            RaiseListIndexError(Index);
        return *FItems[size_t(Index)];
    }

    // Appends and returns the new item's index.
    int Add(std::unique_ptr<T> Item)
    {
        FItems.push_back(std::move(Item));
        return Count() - 1;
    }

    void Delete(std::ptrdiff_t Index)
    {
        if (Index < 0 || size_t(Index) >= FItems.size())
            RaiseListIndexError(Index);
        FItems.erase(FItems.begin() + Index);
    }

    void Clear()
    {
        while (!FItems.empty())
            FItems.pop_back();
        FItems.shrink_to_fit();
    }

private:
    std::vector<std::unique_ptr<T>> FItems;
};

} // namespace rtl
