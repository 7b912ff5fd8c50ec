// Index errors of the list types.
#include "rtl/List.h"
#include "rtl/StringList.h"

namespace rtl {

// Keeps the error for a bad list index in one place, where TStringList::Strings sends an index
// below zero or past the end before it touches the vector.
void RaiseListIndexError(std::ptrdiff_t Index)
{
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

const std::u16string& TStringList::Strings(int Index) const
{
    if (Index < 0 || size_t(Index) >= FStrings.size())
        RaiseListIndexError(Index);
    return FStrings[size_t(Index)];
}

int TStringList::Add(std::u16string S)
{
    FStrings.push_back(std::move(S));
    return Count() - 1;
}

void TStringList::Clear()
{
    FStrings.clear();
    // clear alone keeps the capacity; this asks for the memory back.
    FStrings.shrink_to_fit();
}

} // namespace rtl
