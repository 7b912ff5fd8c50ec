// The memory budget's ledger on its own: a share waits while others hold
// what it needs, shares are served in input order, and when only waiting
// shares hold memory the last of them is refused so that the rest go on.
#include "MemoryBudget.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>

using jex::tools::MemoryBudget;
using namespace std::chrono_literals;

namespace {

// Grow on a thread of its own, so that the test can watch it wait.
struct Asking {
    MemoryBudget::Share& Share;
    std::future<bool> Granted;
    Asking(MemoryBudget::Share& S, uint64_t Bytes) : Share(S), Granted(std::async(std::launch::async, [&S, Bytes] {
                                                                    return S.Grow(Bytes);
                                                                })) {}
    bool Waits() { return Granted.wait_for(100ms) == std::future_status::timeout; }
    std::optional<bool> Result()
    {
        if (Granted.wait_for(5s) != std::future_status::ready)
            return std::nullopt;
        return Granted.get();
    }
};

TEST(MemoryBudget, AShareWaitsUntilAnotherGivesBack)
{
    MemoryBudget Budget(100);
    auto First = std::make_optional<MemoryBudget::Share>(Budget, 0);
    MemoryBudget::Share Second(Budget, 1);
    ASSERT_TRUE(First->Grow(60));
    Asking Ask(Second, 50);
    EXPECT_TRUE(Ask.Waits());
    First.reset();
    EXPECT_EQ(Ask.Result(), true);
    EXPECT_EQ(Second.Held(), 50u);
    // More than the whole budget never fits, and is said at once.
    MemoryBudget::Share Third(Budget, 2);
    EXPECT_FALSE(Third.Grow(101));
}

TEST(MemoryBudget, SharesAreServedInInputOrder)
{
    MemoryBudget Budget(100);
    MemoryBudget::Share Running(Budget, 5), Early(Budget, 1), Late(Budget, 9);
    ASSERT_TRUE(Running.Grow(70));
    Asking Big(Early, 80);
    ASSERT_TRUE(Big.Waits());
    // Would fit now, but a share before it waits.
    Asking Small(Late, 10);
    EXPECT_TRUE(Small.Waits());
    Running.Shrink(70);
    EXPECT_EQ(Big.Result(), true);
    EXPECT_EQ(Small.Result(), true);
}

// Two shares that each hold 40 and each want 40 more could wait for each
// other for ever: the later one is refused, and once it lets go the earlier
// one goes on.
TEST(MemoryBudget, WaitingHoldersDoNotWaitForEachOther)
{
    MemoryBudget Budget(100);
    MemoryBudget::Share A(Budget, 0);
    auto B = std::make_optional<MemoryBudget::Share>(Budget, 1);
    ASSERT_TRUE(A.Grow(40));
    ASSERT_TRUE(B->Grow(40));
    Asking AskA(A, 40);
    ASSERT_TRUE(AskA.Waits());
    Asking AskB(*B, 40);
    EXPECT_EQ(AskB.Result(), false);
    EXPECT_TRUE(AskA.Waits());
    B.reset();
    EXPECT_EQ(AskA.Result(), true);
    EXPECT_EQ(A.Held(), 80u);
}

// The first in line holds nothing; the only holder then starts to wait too.
// Nothing would be given back, so the holder is refused and the first goes on.
TEST(MemoryBudget, AHolderThatStartsToWaitIsRefusedWhenNothingElseRuns)
{
    MemoryBudget Budget(100);
    MemoryBudget::Share First(Budget, 0);
    auto Holder = std::make_optional<MemoryBudget::Share>(Budget, 1);
    ASSERT_TRUE(Holder->Grow(40));
    Asking AskFirst(First, 80);
    ASSERT_TRUE(AskFirst.Waits());
    Asking AskHolder(*Holder, 30);
    EXPECT_EQ(AskHolder.Result(), false);
    Holder.reset();
    EXPECT_EQ(AskFirst.Result(), true);
}

} // namespace
