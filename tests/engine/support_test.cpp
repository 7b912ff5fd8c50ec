// The test fixtures themselves draw what they promise.
#include "Inspector.h"

#include <gtest/gtest.h>

using namespace jex;

TEST(Fixtures, DrawPutsInkWhereTheArtSays)
{
    auto img = test::BlankImage(4, 2);
    test::Draw(*img, 1, 0, {"#.#", ".#."});
    EXPECT_EQ(img->GetScanLine(0)[1], 0);
    EXPECT_EQ(img->GetScanLine(0)[2], 255);
    EXPECT_EQ(img->GetScanLine(1)[2], 0);
}
