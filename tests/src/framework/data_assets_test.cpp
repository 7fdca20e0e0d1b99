/*
 * Pins down how value assets store, reset and announce their values, and how a singleton asset is
 * looked up. Each asset has a Value, a DefaultValue it starts from when loaded, and an
 * OnValueChanged event that SetValue raises.
 */
#include <gtest/gtest.h>

#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "src/framework/data_assets.h"
#include "src/framework/singleton_data_asset.h"

namespace lumora {
namespace {

using engine::FrameRunner;

TEST(DataAssetsTest, InitialValues) {
  FrameRunner runner;
  auto& db = runner.world().assets();
  EXPECT_EQ(db.Create<EaseData>().Value, engine::Ease::InOutQuad);
  // Pins the number behind the default ease, not just its name.
  EXPECT_EQ(static_cast<int>(db.Create<EaseData>().DefaultValue), 7);
  // The default curve returns its input, so 0.25 gives 0.25.
  EXPECT_FLOAT_EQ(db.Create<AnimationCurveData>().Value.Evaluate(0.25f), 0.25f);
  EXPECT_EQ(db.Create<QuaternionData>().Value, engine::Quaternion::Identity());
  EXPECT_FALSE(db.Create<SceneObjectData>().Value);
  EXPECT_EQ(db.Create<IntData>().Value, 0);
}

TEST(DataAssetsTest, SetValueAlwaysAnnouncesAndResetNever) {
  FrameRunner runner;
  auto& flag = runner.world().assets().Create<BoolData>();
  int raised = 0;
  flag.OnValueChanged.Add([&] {
    ++raised;
    EXPECT_TRUE(flag.Value) << "raised after the value is stored";
  });
  flag.SetValue(true);
  // Sets the same value again on purpose: the event is raised without comparing old and new, so
  // listeners must expect repeats.
  flag.SetValue(true);
  EXPECT_EQ(raised, 2);
  flag.DefaultValue = false;
  flag.Reset();
  EXPECT_FALSE(flag.Value);
  EXPECT_EQ(raised, 2);
}

TEST(DataAssetsTest, CopyingFromAnotherAssetAndIncrement) {
  FrameRunner runner;
  auto& db = runner.world().assets();
  auto& score = db.Create<IntData>();
  auto& other = db.Create<IntData>();
  int raised = 0;
  score.OnValueChanged.Add([&] { ++raised; });
  other.Value = 5;
  // Copies the 5 held by the other asset; the increment then makes 8. Each call raises the event
  // once.
  score.SetValue(other);
  score.Increment(3);
  EXPECT_EQ(score.Value, 8);
  EXPECT_EQ(raised, 2);
  // Through the base type too.
  ValueData<int>& base = score;
  base.SetValue(1);
  EXPECT_EQ(raised, 3);
}

// Adding the asset replaces whatever Value held with DefaultValue, so -1 becomes 2.5.
TEST(DataAssetsTest, LoadingStartsAtTheDefault) {
  FrameRunner runner;
  auto asset = std::make_unique<FloatData>();
  asset->DefaultValue = 2.5f;
  asset->Value = -1.0f;
  auto* loaded = static_cast<FloatData*>(runner.world().assets().Add(std::move(asset)));
  EXPECT_FLOAT_EQ(loaded->Value, 2.5f);
}

class Selection : public SingletonDataAsset<Selection> {};

// The first lookup finds nothing, and that miss must not stick once an asset appears. After the
// unload the remembered asset must be dropped as well, or the last lookup would not reach the
// second one.
TEST(DataAssetsTest, SingletonDataAssetFindsTheLoadedAssetAndForgetsAnUnloadedOne) {
  FrameRunner runner;
  auto& world = runner.world();
  EXPECT_FALSE(SingletonDataAsset<Selection>::Instance(world));
  auto& first = world.assets().Create<Selection>("first");
  EXPECT_EQ(SingletonDataAsset<Selection>::Instance(world).Get(), &first);
  world.assets().Unload(first);
  auto& second = world.assets().Create<Selection>("second");
  EXPECT_EQ(SingletonDataAsset<Selection>::Instance(world).Get(), &second);
}

}  // namespace
}  // namespace lumora
