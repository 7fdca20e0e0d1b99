/*
 * Drives a carousel and its input handler and checks where the row comes to rest, how items are
 * laid out and wrapped, and which selections are reported. Scrolling left is negative, so with a
 * gap of 100 item i is centred at a scroll of -100 * i. Tests either call the input handlers as a
 * pointer would or move the carousel directly; where a move takes time, Rest runs frames until
 * both are idle.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "tests/src/carousel/carousel_fixture.h"

namespace lumora {
namespace {

using testing::CarouselRig;
using ::testing::ElementsAre;

class CarouselTest : public ::testing::Test {
 protected:
  // Lets a move that was just asked for start, run and end.
  void Rest() {
    // A move may start only on the next frame; without this one the wait below could end before it
    // began.
    runner.RunFrame();
    ASSERT_TRUE(
        runner.RunUntil([&] { return !rig->carousel->IsAnimating() && !rig->input->isDragging; }));
    runner.RunFrames(2);
  }
  // Replaces the rig but not the old carousel, which stays in the world unless the test destroys
  // it.
  void Build(int count, float gap, float width, bool infinite = false) {
    rig = std::make_unique<CarouselRig<>>(world, count, gap, width, infinite);
    rig->carousel->InitCarousel();
  }

  engine::FrameRunner runner;
  engine::World& world = runner.world();
  std::unique_ptr<CarouselRig<>> rig;
};

struct SnapCase {
  const char* name;
  float width;  // 1000 fits four items 100 apart, 200 does not
  float scroll;
  float direction;
  float target;
};

TEST_F(CarouselTest, SnapsToTheNearestItemNeverAgainstTheLastDragAndClampsOnlyWhenItFits) {
  // The scroll is rounded to a whole number of gaps: -30 is 0.3 gaps and gives 0, but that lies
  // against a left drag, so the snap goes on to -100. Halves go to the even count, so 1.5 and 2.5
  // gaps both give 2. At -320 a left drag can't return to 3 and goes to 4, which is clamped to
  // -300 only when the row fits.
  const SnapCase cases[] = {
      {"left drag goes on to the next item", 1000, -30, -1, -100},
      {"right drag goes back to the first", 1000, -30, +1, 0},
      {"half a gap rounds to the even index", 1000, -150, -1, -200},
      {"half a gap rounds to the even index from the other side", 1000, -250, +1, -200},
      {"past the last item is clamped when the items fit", 1000, -320, -1, -300},
      {"past the last item is kept when they do not", 200, -320, -1, -400},
      {"before the first item is clamped when the items fit", 1000, 30, +1, 0},
      {"before the first item is kept when they do not", 200, 30, +1, 100},
  };
  for (const SnapCase& c : cases) {
    SCOPED_TRACE(c.name);
    Build(4, 100, c.width);
    rig->carousel->MoveItems({c.scroll, 0});
    rig->input->direction = c.direction;
    rig->input->SnapToNearestItem();
    Rest();
    EXPECT_NEAR(rig->carousel->scrollPositon.x, c.target, 1e-3);
    world.Destroy(rig->carousel->sceneObject());
    runner.RunFrame();
  }
}

TEST_F(CarouselTest, AnAnimatedMoveOfACarouselThatFitsLastsAtMostAQuarterSecond) {
  Build(4, 100, 1000);
  rig->focusSpeed->Value = 1.0f;  // 300 units would take 300 s
  rig->carousel->MoveItemsAnimated({-300, 0});
  int frames = 0;
  runner.RunFrame();
  // The cap ends the loop should the move never finish. The limit checked below is the 15 frames
  // of 0.25 s and one spare.
  while (rig->carousel->IsAnimating() && frames < 100) {
    runner.RunFrame();
    ++frames;
  }
  EXPECT_LE(frames, 16);  // 0.25 s at 60 frames a second
  EXPECT_NEAR(rig->carousel->scrollPositon.x, -300, 1e-3);
}

TEST_F(CarouselTest, TheFirstHiddenExperienceEndsTheItems) {
  rig = std::make_unique<CarouselRig<>>(world, 5, 100, 1000);
  // Set before InitCarousel makes the items. The two entries after it aren't hidden, yet get no
  // item either.
  rig->appData->experienceDataList->experiences[2].hidden = true;
  rig->carousel->InitCarousel();
  EXPECT_EQ(rig->carousel->items.size(), 2u);
  EXPECT_THAT(rig->Xs(), ElementsAre(0, 100));
}

TEST_F(CarouselTest, TheCentreItemIsTheOneWhoseOffsetLiesInTheHalfOpenGap) {
  Build(3, 100, 1000);
  rig->carousel->MoveItems({-50, 0});  // items at -50, 50, 150
  // Both -50 and 50 are half a gap away; only the upper end counts as inside, so Item1 wins over
  // Item0.
  ASSERT_NE(rig->carousel->GetSelectedItem(), nullptr);
  EXPECT_EQ(rig->carousel->GetSelectedItem()->data->address, "Item1");
  rig->carousel->MoveItems({-20, 0});  // -70, 30, 130
  EXPECT_EQ(rig->carousel->GetSelectedItem()->data->address, "Item1");
  // Items now lie at -470, -370 and -270, all more than half a gap out.
  rig->carousel->MoveItems({-400, 0});
  EXPECT_EQ(rig->carousel->GetSelectedItem(), nullptr);
}

TEST_F(CarouselTest, ItemsFollowThePathAndShrinkOutwardByTheScaleCurve) {
  rig = std::make_unique<CarouselRig<>>(world, 3, 100, 400);
  auto& path = rig->carousel->sceneObject().AddComponent<CarouselPath>();
  path.curve = engine::AnimationCurve::Linear(0, 0, 1, 0.5f);
  auto& scale = rig->carousel->sceneObject().AddComponent<CarouselScale>();
  scale.curve = engine::AnimationCurve::Linear(0, 1, 1, 0.5f);
  rig->carousel->carouselPath = &path;
  rig->carousel->carouselScale = &scale;
  rig->carousel->InitCarousel();
  CarouselItem& right = *rig->carousel->items[1];  // x 100: nx 0.75
  // An x of 100 lies (100 + 200) / 400 = 0.75 across the area. The path curve gives 0.375 there,
  // so y is 150, and the scale curve has fallen from 1 to 0.625.
  EXPECT_NEAR(right.transform().localPosition().y, 0.375f * 400, 1e-3);
  EXPECT_NEAR(right.transform().localScale().x, 0.625f, 1e-4);
  // Pushed outward by what it lost of its 80-unit width, and lifted along the curve there.
  const float shift = (1 - 0.625f) * 80;
  // The lost width is 0.375 * 80 = 30 units outward; the path rises 0.5 * 400 over the 400-wide
  // area, so the content goes up by 15.
  EXPECT_NEAR(right.content->transform().localPosition().x, shift, 1e-3);
  EXPECT_NEAR(right.content->transform().localPosition().y, 400 * 0.5f * shift / 400, 1e-3);
}

TEST_F(CarouselTest, WrappedItemsStayOneGapApartAroundTheCentreUnderRandomDrags) {
  Build(8, 100, 400, true);
  // The fixed seed repeats the same drags on each run. At up to 2.6 gaps a step, several items can
  // wrap at once.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> drag(-260, 260);
  for (int step = 0; step < 400; ++step) {
    rig->carousel->MoveItems({drag(random), 0});
    std::vector<float> xs = rig->Xs();
    // Wrapping takes items from one end to the other, so their index no longer tells their place.
    std::sort(xs.begin(), xs.end());
    for (std::size_t i = 1; i < xs.size(); ++i) ASSERT_NEAR(xs[i] - xs[i - 1], 100, 1e-2) << step;
    // Every position near the centre is covered: the row reaches past both edges.
    ASSERT_LE(xs.front(), -200 + 1e-2) << step;
    ASSERT_GE(xs.back(), 200 - 1e-2) << step;
    ASSERT_NE(rig->carousel->GetSelectedItem(), nullptr) << step;
  }
}

TEST_F(CarouselTest, ADragWithInertiaComesToRestOnceAndRunsTheSelectionHandlerOnce) {
  Build(8, 100, 400, true);
  engine::PointerEventData e;
  rig->input->OnPointerDown(e);
  rig->input->OnBeginDrag(e);
  // Five steps of 40 at sensitivity 1 put the scroll at -200, the mark that the last check
  // compares with.
  for (int i = 0; i < 5; ++i) {
    e.delta = {-40, 0};
    rig->input->OnDrag(e);
    runner.RunFrame();
  }
  rig->input->OnPointerUp(e);
  EXPECT_TRUE(rig->input->shouldSnap);
  Rest();
  // Leaves time for a second selection to show up, if coming to rest could report one twice.
  runner.RunFrames(30);
  ASSERT_EQ(rig->carousel->selections.size(), 1u);
  CarouselItem* centre = rig->carousel->GetSelectedItem();
  ASSERT_NE(centre, nullptr);
  EXPECT_EQ(rig->carousel->selections[0], centre->data->address);
  EXPECT_NEAR(centre->transform().localPosition().x, 0, 1e-3);
  // It coasted past where the finger left it, and went on leftwards.
  EXPECT_LT(rig->carousel->scrollPositon.x, -200);
}

TEST_F(CarouselTest, ATapBringsTheTappedItemToTheCentreAndInputIsDroppedMeanwhile) {
  Build(4, 100, 1000);
  int pressed = 0;
  rig->carousel->items[2]->OnCarouselItemPressed.Add(
      [&](engine::Ref<ExperienceItemData>) { ++pressed; });
  rig->input->GoToItem(*rig->carousel->items[2]);
  runner.RunFrame();
  ASSERT_TRUE(rig->carousel->IsAnimating());
  EXPECT_TRUE(rig->input->IsLocked());
  engine::PointerEventData e;
  rig->input->OnBeginDrag(e);
  EXPECT_FALSE(rig->input->isDragging);
  Rest();
  EXPECT_EQ(pressed, 1);
  EXPECT_NEAR(rig->carousel->scrollPositon.x, -200, 1e-3);
  EXPECT_THAT(rig->carousel->selections, ElementsAre("Item2"));
}

TEST_F(CarouselTest, ComingToRestBetweenItemsRunsNoSelection) {
  Build(3, 100, 1000);
  // With true the move is done when the call returns, so no frame is run before the check.
  rig->carousel->MoveItemsAnimated({-60, 0}, true);   // items at -60, 40, 140: 40 is centre
  rig->carousel->MoveItemsAnimated({-500, 0}, true);  // nothing near the centre
  EXPECT_THAT(rig->carousel->selections, ElementsAre("Item1"));
  // With no items at all a move must still end, and select nothing.
  Build(0, 100, 1000);
  rig->carousel->MoveItemsAnimated({-50, 0});
  Rest();
  EXPECT_TRUE(rig->carousel->selections.empty());
}

TEST_F(CarouselTest, InputBeforeTheItemsExistIsDropped) {
  rig = std::make_unique<CarouselRig<>>(world, 3, 100, 1000);
  engine::PointerEventData e;
  rig->input->OnPointerDown(e);
  rig->input->OnBeginDrag(e);
  e.delta = {-50, 0};
  // InitCarousel hasn't run, so the full sequence of pointer calls must leave the scroll
  // untouched.
  rig->input->OnDrag(e);
  EXPECT_FALSE(rig->input->isDragging);
  EXPECT_EQ(rig->carousel->scrollPositon.x, 0);
}

}  // namespace
}  // namespace lumora
