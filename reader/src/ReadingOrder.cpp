// XY cut over the boxes of regions or pieces of them.
#include "ReadingOrder.h"

#include <algorithm>
#include <numeric>

namespace jex::reader {

namespace {

// Splits Items where no box spans a coordinate along one axis: the groups
// in order along it, or one group when there is no gap.
std::vector<std::vector<size_t>> CutAlong(const std::vector<rtl::TRect>& Boxes, std::vector<size_t> Items,
                                          bool Vertical)
{
    auto Low = [&](size_t I) { return Vertical ? Boxes[I].Top : Boxes[I].Left; };
    auto High = [&](size_t I) { return Vertical ? Boxes[I].Bottom : Boxes[I].Right; };
    std::sort(Items.begin(), Items.end(), [&](size_t A, size_t B) { return Low(A) < Low(B); });
    std::vector<std::vector<size_t>> Groups;
    int32_t Reach = 0;
    for (const size_t I : Items) {
        if (Groups.empty() || Low(I) > Reach) {
            Groups.emplace_back();
            Reach = High(I);
        }
        Groups.back().push_back(I);
        Reach = std::max(Reach, High(I));
    }
    return Groups;
}

void Order(const std::vector<rtl::TRect>& Boxes, const std::vector<size_t>& Items, std::vector<size_t>& Out)
{
    if (Items.size() <= 1) {
        Out.insert(Out.end(), Items.begin(), Items.end());
        return;
    }
    for (const bool Vertical : {true, false}) {
        const auto Groups = CutAlong(Boxes, Items, Vertical);
        if (Groups.size() > 1) {
            for (const auto& G : Groups)
                Order(Boxes, G, Out);
            return;
        }
    }
    // Boxes that overlap both ways (one inside another): by their tops.
    std::vector<size_t> Sorted = Items;
    std::sort(Sorted.begin(), Sorted.end(), [&](size_t A, size_t B) {
        return Boxes[A].Top != Boxes[B].Top ? Boxes[A].Top < Boxes[B].Top : Boxes[A].Left < Boxes[B].Left;
    });
    Out.insert(Out.end(), Sorted.begin(), Sorted.end());
}

} // namespace

std::vector<size_t> ReadingOrder(const std::vector<rtl::TRect>& Boxes)
{
    std::vector<size_t> Items(Boxes.size()), Out;
    std::iota(Items.begin(), Items.end(), size_t(0));
    Order(Boxes, Items, Out);
    return Out;
}

} // namespace jex::reader
