/*
 * Tests a countdown at two levels: single sections that roll their number towards a target frame
 * by frame, and the whole widget that sets those targets from the time left until a selected
 * experience unlocks. The widget is driven by selection events, a manual wall clock and the frame
 * runner. Frames move the fade and the rolling numbers, whereas the time left changes only when a
 * test moves the clock. For this reason the widget tests mostly compare targets, which are exact
 * at once, and not the labels, which lag behind.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "engine/core/services.h"
#include "engine/services/wall_clock.h"
#include "src/data/data_manager.h"
#include "src/ui/countdown.h"

namespace lumora {
namespace {

using ::testing::ElementsAreArray;

// The numbers a section shows on the frames after its target is set.
std::vector<int> Roll(int from, int to, int frames) {
  // The number is read after each frame, so the result starts with the first step and not with the
  // starting value: Roll(0, 5, 7) begins with 1.
  engine::FrameRunner runner;
  engine::SceneObject& o = runner.world().CreateObject("section");
  auto& section = o.AddComponent<CountdownSection>();
  section.valueLabel = &runner.world().CreateObject("value", &o).AddComponent<engine::Text>();
  section.SetValue(from);
  section.SetTargetValue(to);
  std::vector<int> shown;
  for (int i = 0; i < frames; ++i) {
    runner.RunFrame();
    shown.push_back(std::stoi(section.valueLabel->text));
    EXPECT_EQ(section.valueLabel->text, std::to_string(section.value));
  }
  return shown;
}

TEST(CountdownSectionTest, NumbersRollTowardsTheirTargets) {
  EXPECT_THAT(Roll(0, 5, 7), ElementsAreArray({1, 2, 3, 4, 5, 5, 5})) << "up one a frame";
  // From 59 the steps of ten run 49, 39, 29, 19, 9: at 19 the gap is still more than ten, at 9 it
  // no longer is, so the rest goes down by one.
  EXPECT_THAT(Roll(59, 0, 14), ElementsAreArray({49, 39, 29, 19, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}))
      << "down ten a frame while more than ten above, then one";
  EXPECT_THAT(Roll(0, 30, 3), ElementsAreArray({1, 2, 3})) << "up is always one a frame";
  EXPECT_THAT(Roll(12, 2, 3), ElementsAreArray({11, 10, 9}))
      << "ten above is not more than ten above";
}

class CountdownTest : public ::testing::Test {
 protected:
  // The clock starts here, and the unlock date is given relative to it, so the results don't
  // depend on the real time.
  static constexpr double kNow = 1'790'000'000.0;

  CountdownTest() {
    engine::ProvideService<engine::WallClock>(world, clock);
    auto& db = world.assets();
    selection = &db.Create<ExperienceSelectedData>("selected");
    appData = &db.Create<AppData>("app-data");
    item = &db.Create<ExperienceItemData>("item");
    item->address = "Nigeria";
    open = &db.Create<ExperienceItemData>("open");
    open->address = "Japan";
    ExperienceDataList list;
    ExperienceData locked;
    locked.address = "Nigeria";
    // 2 d 3 h are 51 h, with 4 min that makes 3064 min, and with 5 s it is 183845 s after kNow.
    locked.unlockDate = engine::DateTime::FromUnixSecondsLocal(kNow + ((2 * 24 + 3) * 60 + 4) * 60 +
                                                               5);  // 2 d 3 h 4 min 5 s from now
    ExperienceData available;
    available.address = "Japan";
    available.available = true;
    list.experiences = {locked, available};
    appData->InitData(list);
    // Shorter than the 0.3 s the tests run after a selection change, so the fade has finished when
    // they read the alpha.
    speed = &db.Create<FloatData>("");
    speed->Value = 0.2f;

    engine::SceneObject& o = world.CreateObject("countdown");
    // Kept inactive until the data and all four sections are assigned, so the widget does not wake
    // up with null references.
    o.SetActive(false);
    o.AddComponent<engine::CanvasGroup>();
    countdown = &o.AddComponent<Countdown>();
    countdown->tweenTime = speed;
    countdown->experienceSelectedData = selection;
    countdown->appData = appData;
    // Walks over the addresses of the widget's four section pointers, so that one loop body can
    // build each section and store it in its field.
    for (auto* s : {&countdown->daysSection, &countdown->hoursSection, &countdown->minutesSection,
                    &countdown->secondsSection}) {
      engine::SceneObject& so = world.CreateObject("section", &o);
      auto& section = so.AddComponent<CountdownSection>();
      section.valueLabel = &world.CreateObject("value", &so).AddComponent<engine::Text>();
      section.nameLabel = &world.CreateObject("name", &so).AddComponent<engine::Text>();
      *s = &section;
    }
    o.SetActive(true);
  }

  // Days, hours, minutes, seconds, in that order; these are the values being rolled to, which the
  // labels may not show yet.
  std::vector<int> Targets() const {
    return {countdown->daysSection->target, countdown->hoursSection->target,
            countdown->minutesSection->target, countdown->secondsSection->target};
  }
  float Alpha() const { return countdown->canvasGroup->alpha; }

  engine::FrameRunner runner;
  engine::World& world = runner.world();
  std::shared_ptr<engine::ManualWallClock> clock = std::make_shared<engine::ManualWallClock>(kNow);
  engine::Ref<ExperienceSelectedData> selection;
  engine::Ref<AppData> appData;
  engine::Ref<ExperienceItemData> item, open;
  engine::Ref<FloatData> speed;
  Countdown* countdown = nullptr;
};

TEST_F(CountdownTest, StartsHiddenWithZeroedSections) {
  EXPECT_EQ(Alpha(), 0.0f);
  EXPECT_THAT(Targets(), ElementsAreArray({0, 0, 0, 0}));
}

TEST_F(CountdownTest, ALockedSelectionShowsTheTimeLeftAndAnOpenOneHidesIt) {
  selection->SetSelected(item);
  runner.RunFor(0.3);
  EXPECT_EQ(Alpha(), 1.0f);
  EXPECT_THAT(Targets(), ElementsAreArray({2, 3, 4, 5}));
  // The seconds roll up one a frame, so the label needs a few frames more than the target to get
  // to 5.
  runner.RunFrames(10);
  EXPECT_EQ(countdown->secondsSection->valueLabel->text, "5");
  // Six seconds off 4 min 5 s leave 3 min 59 s, which makes the minutes borrow as well.
  clock->Advance(6);
  runner.RunFrames(70);
  EXPECT_THAT(Targets(), ElementsAreArray({2, 3, 3, 59}));

  selection->SetSelected(open);
  runner.RunFor(0.3);
  EXPECT_EQ(Alpha(), 0.0f);
  // A visible countdown would now go to 2 minutes 59; the hidden one keeps its old targets.
  clock->Advance(60);
  runner.RunFrames(3);
  EXPECT_THAT(Targets(), ElementsAreArray({2, 3, 3, 59})) << "hidden: the targets freeze";

  // Brings the countdown back first, so that the zero alpha below is the work of Deselect and not
  // left over from the open selection.
  selection->SetSelected(item);
  runner.RunFor(0.3);
  selection->Deselect();
  runner.RunFor(0.3);
  EXPECT_EQ(Alpha(), 0.0f);
}

TEST_F(CountdownTest, APastUnlockDateRollsEverythingToZero) {
  // Three days are 259200 s, well past the unlock at 183845 s. The negative remainder has to come
  // out as zeros, and the widget stays visible because it goes by the availability flag and not by
  // the date.
  clock->Set(kNow + 3 * 86400);
  selection->SetSelected(item);
  runner.RunFrames(120);
  EXPECT_EQ(Alpha(), 1.0f) << "still unavailable: shown";
  EXPECT_THAT(Targets(), ElementsAreArray({0, 0, 0, 0}));
  EXPECT_EQ(countdown->daysSection->valueLabel->text, "0");
}

TEST_F(CountdownTest, ADestroyedWidgetStopsListening) {
  world.Destroy(countdown->sceneObject());
  // The check waits a frame for the destruction to be carried out; a subscription left behind
  // would call into a destroyed widget on the next selection.
  runner.RunFrame();
  EXPECT_FALSE(selection->OnExperienceChanged().HasListeners());
  EXPECT_FALSE(selection->OnExperienceDeselected().HasListeners());
}

}  // namespace
}  // namespace lumora
