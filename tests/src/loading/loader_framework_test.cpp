/*
 * Tests the routines that turn a running operation into LoaderProgress events, then the choice of
 * content endpoint and the rewriting of bundle URLs. The loader tests change an operation by hand,
 * step a frame and compare the recorded event list, so both order and repeats count. The endpoint
 * tests set fields and read the resulting string, with a frame in between where a component has to
 * pass its settings on.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "src/loading/addressables_end_points.h"
#include "src/loading/end_point_data.h"
#include "src/loading/loader_base.h"

namespace lumora {
namespace {

using engine::CatalogOperation;
using engine::FrameRunner;
using engine::LogCapture;
using engine::LogLevel;
using ::testing::ElementsAre;

// Adds nothing of its own, so the tests run the routines of LoaderBase unchanged.
class Loader : public LoaderBase {};

class LoaderFrameworkTest : public ::testing::Test {
 protected:
  LoaderFrameworkTest() {
    // The four handlers write into one list, which lets a test compare the order across different
    // events.
    progress = &world.assets().Create<LoaderProgress>("progress");
    progress->OnLoadStarted.Add([this] { events.push_back("started"); });
    progress->OnLoadProgress.Add(
        [this](float p) { events.push_back("progress " + std::to_string(p).substr(0, 4)); });
    progress->OnLoadCompleted.Add([this] { events.push_back("completed"); });
    progress->OnLoadFailed.Add([this] { events.push_back("failed"); });
    loader = &world.CreateObject("loader").AddComponent<Loader>();
  }

  FrameRunner runner;
  engine::World& world = runner.world();
  LoaderProgress* progress;
  Loader* loader;
  std::vector<std::string> events;
};

TEST_F(LoaderFrameworkTest, AnOperationThatIsAlreadyCompleteFinishesInTheSameFrame) {
  auto op = std::make_shared<CatalogOperation>();
  // Finished before the routine starts, and no frame is run below: StartRoutine alone must carry
  // it through to the callback. The value 1.00 is expected twice, the second time just before
  // "completed".
  op->Succeed();
  int callbacks = 0;
  loader->StartRoutine(
      loader->RoutineLoadProgressWithOnCompleted(op, progress, [&](CatalogOperation& done) {
        ++callbacks;
        EXPECT_EQ(&done, op.get());
      }));
  EXPECT_THAT(events, ElementsAre("started", "progress 1.00", "progress 1.00", "completed"));
  EXPECT_EQ(callbacks, 1);
  EXPECT_FALSE(progress->loading);
  EXPECT_FLOAT_EQ(progress->progress, 1.0f);
}

TEST_F(LoaderFrameworkTest, ARunningDownloadReportsItsFractionEveryFrame) {
  auto op = std::make_shared<CatalogOperation>();
  // 0 of 100 bytes gives the 0.00 that is reported as soon as the routine starts. Each later value
  // appears only after a frame has run.
  op->ReportDownload(0, 100);
  loader->StartRoutine(loader->RoutineLoadProgress(op, progress));
  EXPECT_TRUE(progress->loading);
  op->ReportDownload(50, 100);
  runner.RunFrame();
  // Success is what brings the value to 1: the last reported fraction was 50 / 100, yet the list
  // ends with 1.00 twice.
  op->Succeed();
  runner.RunFrame();
  EXPECT_THAT(events, ElementsAre("started", "progress 0.00", "progress 0.50", "progress 1.00",
                                  "progress 1.00", "completed"));
}

TEST_F(LoaderFrameworkTest, AFailedLoadKeepsItsProgressAndStillCallsBack) {
  LogCapture capture(world.log());
  auto op = std::make_shared<CatalogOperation>();
  // 30 / 100 is reported once at the start. The failure adds no further progress event and doesn't
  // reset the value, so 0.3 remains readable afterwards.
  op->ReportDownload(30, 100);
  bool called = false;
  loader->StartRoutine(
      loader->RoutineLoadProgressWithOnCompleted(op, progress, [&](CatalogOperation& o) {
        called = true;
        EXPECT_FALSE(o.succeeded());
      }));
  op->Fail("offline");
  runner.RunFrame();
  EXPECT_THAT(events, ElementsAre("started", "progress 0.30", "failed"));
  EXPECT_TRUE(called);
  EXPECT_FALSE(progress->loading);
  EXPECT_FLOAT_EQ(progress->progress, 0.3f);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "LoadingFailed"));
}

TEST_F(LoaderFrameworkTest, EngineOperationsEndWithTheirLastReportedValue) {
  auto op = std::make_shared<engine::AsyncOperation>();
  // 0.9 is read when the routine starts. Complete() comes before the next frame, so no poll falls
  // between 0.9 and the end.
  op->SetProgress(0.9f);
  bool called = false;
  loader->StartRoutine(loader->RoutineLoadProgressWithOnCompleted(
      op, progress, [&](engine::AsyncOperation&) { called = true; }));
  op->Complete();  // progress becomes 1 when done
  runner.RunFrame();
  // No forced 1: the end re-raises the last value the operation reported.
  EXPECT_THAT(events, ElementsAre("started", "progress 0.90", "progress 0.90", "completed"));
  EXPECT_TRUE(called);
}

TEST_F(LoaderFrameworkTest, AMissingProgressObjectIsSkipped) {
  auto op = std::make_shared<CatalogOperation>();
  bool called = false;
  // A null progress object turns off the reporting only. The operation is still awaited and the
  // callback still runs.
  loader->StartRoutine(loader->RoutineLoadProgressWithOnCompleted(
      op, nullptr, [&](CatalogOperation&) { called = true; }));
  op->Succeed();
  runner.RunFrame();
  EXPECT_TRUE(called);
  EXPECT_TRUE(events.empty());
}

TEST(EndPointDataTest, ValueFollowsTheProfileAndStorageChoice) {
  FrameRunner runner;
  auto& db = runner.world().assets();
  // Names each asset after its own text, so a failed case shows which endpoint was picked.
  auto make = [&](const char* v) {
    auto& s = db.Create<StringData>(v);
    s.Value = v;
    return engine::Ref<StringData>(&s);
  };
  EndPointData& data = db.Create<EndPointData>();
  data.cloudFrontEndPointDev = make("cf-dev/");
  data.cloudFrontEndPointQA = make("cf-qa/");
  data.cloudFrontEndPointProd = make("cf-prod/");
  data.s3EndPointDev = make("s3-dev/");
  data.s3EndPointQA = make("s3-qa/");
  data.s3EndPointProd = make("s3-prod/");
  struct Case {
    const char* profile;
    bool useS3;
    const char* expected;
  };
  // Only the exact names "QA" and "Prod" are recognised. Lower-case "qa", an empty name and
  // "DevLocal" fall back to the Dev pair, and Prod gives the same endpoint whatever useS3 says.
  for (const Case& c :
       {Case{"QA", false, "cf-qa/"}, Case{"QA", true, "s3-qa/"}, Case{"Prod", false, "cf-prod/"},
        Case{"Prod", true, "cf-prod/"}, Case{"", false, "cf-dev/"},
        Case{"DevLocal", true, "s3-dev/"}, Case{"qa", false, "cf-dev/"}}) {
    // Writes the cached profile directly, so the result doesn't depend on a profile from anywhere
    // else.
    data.profileCached = c.profile;
    data.useS3 = c.useS3;
    EXPECT_EQ(data.Value(), c.expected) << c.profile << " s3=" << c.useS3;
  }
}

TEST(AddressablesEndPointsTest, RetargetsBundleUrlsWhenBypassIsOn) {
  FrameRunner runner;
  auto& world = runner.world();
  auto& qa = world.assets().Create<StringData>("qa");
  qa.Value = "https://qa.example/content/";
  auto& component = world.CreateObject("endpoints").AddComponent<AddressablesEndPoints>();
  component.endPointQA = &qa;
  component.endPointType = EndPointType::QA;
  const std::string url = "https://cdn.example/remote/android/nigeria/nigeria.bundle";
  const engine::ResourceLocation bundle{engine::ResourceLocation::Kind::Bundle, url};

  // The helper works from settings that the component copies during a frame. A changed field
  // therefore has no effect on the result until RunFrame has been called, which is why each change
  // below is followed by one.
  runner.RunFrame();
  EXPECT_EQ(AddressablesEndPointsHelper::MyCustomTransform(world, bundle), url) << "bypass off";

  component.enableBypass = true;
  runner.RunFrame();
  LogCapture capture(world.log());
  // The path from "android/" onwards is kept and what stands before it, including "remote/", gives
  // way to the QA base.
  EXPECT_EQ(AddressablesEndPointsHelper::MyCustomTransform(world, bundle),
            "https://qa.example/content/android/nigeria/nigeria.bundle");
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "original " + url));
  EXPECT_TRUE(capture.Contains(LogLevel::Info,
                               "final https://qa.example/content/android/nigeria/nigeria.bundle"));

  // With the bypass still on, two cases must pass through unchanged: a location that isn't a
  // bundle, even with the same remote address, and a bundle that is a local file.
  const engine::ResourceLocation catalogFile{engine::ResourceLocation::Kind::Catalog, url};
  const engine::ResourceLocation localBundle{engine::ResourceLocation::Kind::Bundle,
                                             "file:///data/x/y/z.bundle"};
  EXPECT_EQ(AddressablesEndPointsHelper::MyCustomTransform(world, catalogFile), url);
  EXPECT_EQ(AddressablesEndPointsHelper::MyCustomTransform(world, localBundle),
            localBundle.internalId);

  // An endpoint type without a base falls back to the original address, not to an address with an
  // empty front part.
  component.endPointType = EndPointType::Prod;  // no Prod base authored
  runner.RunFrame();
  EXPECT_EQ(AddressablesEndPointsHelper::MyCustomTransform(world, bundle), url);

  // The last copied settings stay after the component is gone.
  component.endPointType = EndPointType::QA;
  // Copies the QA choice back before the component is destroyed; without this frame the helper
  // would still hold Prod, which has no base.
  runner.RunFrame();
  world.Destroy(component.sceneObject());
  // Gives the destruction a frame to take effect, so the next check really runs without the
  // component.
  runner.RunFrame();
  EXPECT_EQ(AddressablesEndPointsHelper::GetFinalEndPoint(world, url),
            "https://qa.example/content/android/nigeria/nigeria.bundle");
}

}  // namespace
}  // namespace lumora
