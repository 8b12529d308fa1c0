// Planning a partial redraw: boxes grow to hold every item they touch whole, merge
// when they overlap, and give way to a full redraw when they would cover most of
// the screen or too many pieces.
#include <gtest/gtest.h>

#include "platform/render/dirty_regions.h"

namespace tf {
namespace {

const Box kScreen{0, 0, 540, 960};

TEST(DirtyRegions, BoxAroundRoundsOutwardsAddsTheMarginAndClips) {
    struct Case {
        float x, y, w, h;
        Box want;
    } cases[] = {
        {10.2f, 20.7f, 5.0f, 5.0f, {8, 18, 18, 28}},
        {-30, -30, 40, 40, {0, 0, 12, 12}},          // partly off screen
        {20, 20, -10, -10, {8, 8, 22, 22}},          // mirrored sprite
        {600, 10, 10, 10, {}},                      // wholly off screen
    };
    for (const Case& c : cases) EXPECT_EQ(BoxAround(c.x, c.y, c.w, c.h, 2, kScreen), c.want) << c.x << "," << c.y;
}

TEST(DirtyRegions, ADirtyBoxGrowsToHoldTheItemsItTouchesWhole) {
    // A changed score digit over a score box: the box is redrawn whole, and a block
    // far away is left alone.
    std::vector<ItemBox> items = {{{100, 100, 300, 200}, {99, 99, 301, 201}}, {{400, 600, 460, 660}, {399, 599, 461, 661}}};
    DirtyPlan plan = PlanRedraw({{150, 140, 170, 160}}, items, kScreen);
    ASSERT_FALSE(plan.full);
    ASSERT_EQ(plan.boxes.size(), 1u);
    EXPECT_EQ(plan.boxes[0], (Box{99, 99, 301, 201}));
}

TEST(DirtyRegions, GrowingRepeatsUntilNoItemIsCut) {
    // Three items in a chain, each overlapping the next: touching the first pulls in all.
    std::vector<ItemBox> items;
    for (Box b : {Box{0, 0, 50, 50}, Box{40, 40, 90, 90}, Box{80, 80, 130, 130}, Box{300, 300, 310, 310}})
        items.push_back({b, b});
    DirtyPlan plan = PlanRedraw({{10, 10, 20, 20}}, items, kScreen);
    ASSERT_FALSE(plan.full);
    ASSERT_EQ(plan.boxes.size(), 1u);
    EXPECT_EQ(plan.boxes[0], (Box{0, 0, 130, 130}));
}

TEST(DirtyRegions, NeighboursWhoseMarginsTouchDoNotPullEachOtherIn) {
    // A row of blocks 2 pixels apart, each with a 1-pixel margin: changing one
    // redraws that one, not the row.
    std::vector<ItemBox> row;
    for (int i = 0; i < 10; ++i) row.push_back({{i * 52, 400, i * 52 + 50, 450}, {i * 52 - 1, 399, i * 52 + 51, 451}});
    DirtyPlan plan = PlanRedraw({row[4].whole}, row, kScreen);
    ASSERT_FALSE(plan.full);
    ASSERT_EQ(plan.boxes.size(), 1u);
    EXPECT_EQ(plan.boxes[0], row[4].whole);
}

TEST(DirtyRegions, OverlappingBoxesMergeAndSeparateOnesStaySeparate) {
    DirtyPlan plan = PlanRedraw({{10, 10, 30, 30}, {20, 20, 40, 40}, {200, 200, 210, 210}}, {}, kScreen);
    ASSERT_FALSE(plan.full);
    ASSERT_EQ(plan.boxes.size(), 2u);
    EXPECT_EQ(plan.boxes[0], (Box{10, 10, 40, 40}));
    EXPECT_EQ(plan.boxes[1], (Box{200, 200, 210, 210}));
}

TEST(DirtyRegions, TooManyBoxesMergeTheCheapestPairs) {
    std::vector<Box> dirty;
    for (int i = 0; i < 20; ++i) dirty.push_back({i * 25, 0, i * 25 + 10, 10});
    DirtyPlan plan = PlanRedraw(dirty, {}, kScreen, 12);
    ASSERT_FALSE(plan.full);
    EXPECT_LE(plan.boxes.size(), 12u);
    for (const Box& d : dirty) {
        bool covered = false;
        for (const Box& b : plan.boxes) covered = covered || b.Contains(d);
        EXPECT_TRUE(covered) << d.x0;
    }
}

TEST(DirtyRegions, MostOfTheScreenMeansAFullRedraw) {
    EXPECT_TRUE(PlanRedraw({{0, 0, 540, 900}}, {}, kScreen).full);
    // An item that covers the screen (a dimming layer) pulls any change into a full redraw.
    EXPECT_TRUE(PlanRedraw({{10, 10, 20, 20}}, {{{0, 0, 540, 960}, {0, 0, 540, 960}}}, kScreen).full);
}

TEST(DirtyRegions, NothingChangedMeansNothingToRedraw) {
    DirtyPlan plan = PlanRedraw({{5, 5, 5, 9}, {}}, {{{0, 0, 10, 10}, {0, 0, 11, 11}}}, kScreen);
    EXPECT_FALSE(plan.full);
    EXPECT_TRUE(plan.boxes.empty());
}

}  // namespace
}  // namespace tf
