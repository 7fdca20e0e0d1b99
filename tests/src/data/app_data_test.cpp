/*
 * Checks that AppData looks experiences up in the data manager's current slots rather than in what
 * InitData was given. The slot is unlocked after that call, and no second InitData follows.
 */
#include <gtest/gtest.h>

#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "engine/services/memory_preferences.h"
#include "src/data/app_data.h"
#include "src/data/data_manager.h"

namespace lumora {
namespace {

TEST(AppDataTest, AnswersFromTheLiveSlotsSoAnUnlockShowsAtOnce) {
  engine::FrameRunner runner;
  auto& appData = runner.world().assets().Create<AppData>("app");
  auto& data = runner.world().CreateObject("data").AddComponent<DataManager>();
  engine::MemoryPreferences store;
  data.userData = UserData::InitialiseData(store, runner.world().log());
  data.userData->experienceDataList.experiences[0] = {.address = "JapanData"};
  appData.InitData(data.userData->experienceDataList);
  appData.SetDataManager(&data);
  EXPECT_FALSE(appData.GetExperienceDataForAddress("JapanData").available);
  data.userData->experienceDataList.experiences[0].available = true;  // unlocked meanwhile
  EXPECT_TRUE(appData.GetExperienceDataForAddress("JapanData").available);
  // An unknown address yields an entry with an empty address, so callers can tell a miss by that
  // field.
  EXPECT_EQ(appData.GetExperienceDataForAddress("Nowhere").address, "");
}

}  // namespace
}  // namespace lumora
