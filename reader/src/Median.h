// The median of a few measures of one line or page: the middle value, or the
// mean of the two middle ones. Values must not be empty.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace jex::reader {

template <class T>
double Median(std::vector<T> Values)
{
    const size_t N = Values.size();
    const auto Middle = Values.begin() + std::ptrdiff_t(N / 2);
    std::nth_element(Values.begin(), Middle, Values.end());
    const double Upper = double(*Middle);
    if (N % 2)
        return Upper;
    return (double(*std::max_element(Values.begin(), Middle)) + Upper) / 2.0;
}

} // namespace jex::reader
