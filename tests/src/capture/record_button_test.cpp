/*
 * Drives the record button and its capture through simulated presses and checks the photos,
 * recordings, events and preview state that result. A press goes in through OnButtonDown and
 * OnButtonUp, time passes by running frames, and results are read from the fake services, the
 * button's flags and the event list. A finished capture opens a preview that blocks further
 * presses until it is closed, and a new video must also wait out a one-second guard, so the
 * press-length test closes and waits between its rounds.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "capture_fixture.h"
#include "src/capture/media_preview_panel.h"
#include "src/data/experience_item_data.h"
#include "src/data/experience_selected_data.h"
#include "src/ui/top_navigation.h"

namespace lumora::testing {
namespace {

class RecordButtonTest : public CaptureFixture, public ::testing::Test {
 protected:
  // The base fixture has already started the shell and run a frame, so the button gets its
  // selected experience only after its start.
  RecordButtonTest() {
    auto& item = world.assets().Create<ExperienceItemData>("item");
    item.address = "JapanData";
    item.cameraEffectName = "manga";
    auto& selection = world.assets().Create<ExperienceSelectedData>("selection");
    selection.selected = &item;
    button->experienceSelectedData = &selection;
  }
  // The list grows through the whole test, so a loop has to compare with a count taken before its
  // round.
  int Count(const std::string& event) const {
    return static_cast<int>(std::count(events.begin(), events.end(), event));
  }
  bool StampShown() const { return view->shareStampCanvas->sceneObject().activeSelf(); }
};

TEST_F(RecordButtonTest, PressLengthDecidesBetweenPhotoAndOneVideo) {
  // A hold of 0.1 s gives a photo and one of 0.2 s already a video. The wait before recording
  // starts is not part of the video: 1.5 - 0.2 leaves 1.3 s. Of the 12 s hold, 10 s are kept
  // because of the limit.
  struct Case {
    double hold;
    int photos, videos;
    double recordedSeconds;  // of the video's frames, about
  } cases[] = {
      {0.1, 1, 0, 0},
      {0.2, 0, 1, 0.0},
      {1.5, 0, 1, 1.3},
      {12.0, 0, 1, 10.0},  // the limit stops it; the rest of the hold records nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hold);
    // The fakes keep everything from earlier rounds, so each round is judged by the difference
    // from these counts.
    const std::size_t photosBefore = photos->written.size();
    const std::size_t startedBefore = recorder->started.size();
    const int videoEventsBefore = Count("Video Taken");
    std::shared_ptr<FakeRecorder::Stats> made;
    button->OnButtonDown();
    runner.RunFor(c.hold);
    // Read while the button is still down. The stats are shared with the fake, so they outlive the
    // recording itself.
    if (recorder->started.size() > startedBefore) made = recorder->started.back();
    // The 0.2 s hold is left out here, since its recording has only just begun and may have no
    // frames or sound yet.
    if (made && c.recordedSeconds > 0) {
      EXPECT_NEAR(made->lastFrameTime, c.recordedSeconds, 0.1);
      EXPECT_EQ(made->settings.width, 1080);
      EXPECT_EQ(made->settings.height, 2340);
      EXPECT_GT(made->samples, 0u);
    }
    button->OnButtonUp();
    // Gives the photo time to be written, or the recorder a poll to hand over its file, and then
    // the preview time to open.
    runner.RunFor(0.5);
    EXPECT_EQ(photos->written.size() - photosBefore, static_cast<std::size_t>(c.photos));
    EXPECT_EQ(recorder->started.size() - startedBefore, static_cast<std::size_t>(c.videos));
    EXPECT_EQ(Count("Video Taken") - videoEventsBefore, c.videos);
    EXPECT_TRUE(button->showingPreview);
    EXPECT_EQ(PanelCount(), 1u);
    button->HandleCloseCapture();
    runner.RunFor(1.5);  // past the restart guard
    EXPECT_EQ(PanelCount(), 0u);
  }
  EXPECT_EQ(Count("Photo Taken"), 1);
}

TEST_F(RecordButtonTest, RingFillsWithTheRecordingAndEmptiesAtTheStop) {
  auto* graphic = button->GetComponent<engine::Image>();
  engine::Material* drawn = button->ringMaterial();
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(graphic->material.Get(), drawn) << "the ring is drawn through the button's own copy";
  button->OnButtonDown();
  // The first 0.2 s only decide that this is a video. Then 5 of at most 10 seconds fill the ring
  // to 0.5.
  runner.RunFor(0.2 + 5.0);
  EXPECT_NEAR(button->RecordValue(), 0.5f, 0.02f);
  EXPECT_NEAR(drawn->GetFloat("_RecordValue"), 0.5f, 0.02f);
  EXPECT_EQ(ringMaterial->GetFloat("_RecordValue"), 0.0f) << "the shared asset keeps its value";
  // 5 + 6 seconds go past the 10 second limit, so the recording ends by itself while the button is
  // still down.
  runner.RunFor(6.0);
  EXPECT_FALSE(button->isRecording());
  EXPECT_EQ(drawn->GetFloat("_RecordValue"), 1.0f);  // full until the next recording
  button->OnButtonUp();
  // The late release belongs to a recording that is already over and must not begin another.
  EXPECT_EQ(recorder->started.size(), 1u);
  // The next recording starts it from empty, and a release empties it.
  runner.RunFor(0.5);
  button->HandleCloseCapture();
  runner.RunFor(1.5);
  button->OnButtonDown();
  // One second of ten fills the ring to 0.1.
  runner.RunFor(0.2 + 1.0);
  EXPECT_NEAR(drawn->GetFloat("_RecordValue"), 0.1f, 0.02f);
  button->OnButtonUp();
  // No frame runs in between, so the release itself has to empty the ring.
  EXPECT_EQ(drawn->GetFloat("_RecordValue"), 0.0f);
  EXPECT_EQ(recorder->started.size(), 2u);

  world.Destroy(*button);
  runner.RunFrame();
  EXPECT_EQ(graphic->material.Get(), ringMaterial) << "the authored material comes back";
}

TEST_F(RecordButtonTest, PressesDuringACaptureOrOverAPreviewStartNothing) {
  // Two quick taps: the second lands while the first photo is still being taken.
  button->OnButtonDown();
  // The release asks for the photo, and a single frame is too short for it to finish before the
  // second tap.
  button->OnButtonUp();
  runner.RunFrame();
  button->OnButtonDown();
  button->OnButtonUp();
  runner.RunFor(0.5);
  EXPECT_EQ(photos->written.size(), 1u);
  EXPECT_EQ(PanelCount(), 1u);
  EXPECT_EQ(opened, 1);
  // A hold over the open preview records nothing behind it.
  Hold(2.0);
  EXPECT_TRUE(recorder->started.empty());
  EXPECT_EQ(PanelCount(), 1u);
}

TEST_F(RecordButtonTest, TheRestartGuardRefusesAVideoWithinASecondOfTheLast) {
  // Called on the capture itself, so the refusals below come from it and not from the button's own
  // checks.
  ASSERT_TRUE(capture->StartRecordingVideo());
  EXPECT_FALSE(capture->StartRecordingVideo());  // already recording
  capture->StopRecordingVideo();
  // Once the file is handed over nothing is being recorded, so the next refusal can only come from
  // the guard.
  runner.RunFrame();  // written
  EXPECT_FALSE(capture->StartRecordingVideo());
  runner.RunFor(1.0);
  EXPECT_TRUE(capture->StartRecordingVideo());
  // Refused starts must not reach the recorder, so only the two accepted ones are counted.
  EXPECT_EQ(recorder->started.size(), 2u);
}

TEST_F(RecordButtonTest, StoppingTwiceRaisesTheVideoOnce) {
  std::vector<std::string> done;
  capture->captureComplete.Add([&](std::string path, CaptureType) { done.push_back(path); });
  ASSERT_TRUE(capture->StartRecordingVideo());
  runner.RunFor(0.5);
  // The three stops hit three states: recording, waiting for the file, and finished. Only the
  // first may lead to a completed capture.
  capture->StopRecordingVideo();
  capture->StopRecordingVideo();
  runner.RunFor(0.5);
  capture->StopRecordingVideo();
  EXPECT_EQ(done, (std::vector<std::string>{"/videos/recording_1.mp4"}));
}

TEST_F(RecordButtonTest, TwoPhotosInOneSecondKeepBothFiles) {
  // Nothing here moves the manual wall clock, so both photos get the same timestamp and only the
  // added number keeps their names apart.
  capture->TakeScreenshot({});
  runner.RunFor(0.3);
  capture->TakeScreenshot({});
  runner.RunFor(0.3);
  ASSERT_EQ(photos->written.size(), 2u);
  EXPECT_NE(photos->written[0], photos->written[1]);
  for (const auto& path : photos->written) EXPECT_TRUE(std::filesystem::exists(path)) << path;
}

TEST_F(RecordButtonTest, AFailedCaptureResumesTheToastHidesTheStampAndReportsNothingTaken) {
  struct Case {
    const char* name;
    std::function<void(RecordButtonTest&)> breakIt;
    double hold;
  } cases[] = {
      {"photo", [](RecordButtonTest& t) { t.photos->failWith = "No space left on device"; }, 0.05},
      {"video start", [](RecordButtonTest& t) { t.recorder->startError = "no encoder"; }, 1.0},
      {"video file", [](RecordButtonTest& t) { t.recorder->finishError = "disk full"; }, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fakes stay broken until told otherwise, so the last round's failure is cleared before
    // the next one is set.
    photos->failWith.clear();
    recorder->startError.clear();
    recorder->finishError.clear();
    c.breakIt(*this);
    int failures = 0;
    const engine::EventToken token =
        capture->captureFailed.Add([&](CaptureType, std::string) { ++failures; });
    // Running 1.5 s after the release also goes past the restart guard, so the next round's video
    // is not refused for that reason.
    Hold(c.hold, 1.5);
    // The handler refers to this round's counter, so it has to be removed before the counter goes
    // out of scope.
    capture->captureFailed.Remove(token);
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(toast->isPaused);
    EXPECT_FALSE(StampShown());
    EXPECT_FALSE(button->showingPreview);
    EXPECT_FALSE(button->isTakingPicture);
    EXPECT_EQ(opened, 0);
  }
  EXPECT_EQ(Count("Photo Taken") + Count("Video Taken"), 0);
}

TEST_F(RecordButtonTest, ToastsStayPausedFromTheCaptureUntilThePreviewCloses) {
  button->OnButtonDown();
  button->OnButtonUp();
  // Checked before any frame runs: toasts are held back from the release on, not from the moment
  // the photo is ready.
  EXPECT_TRUE(toast->isPaused);
  runner.RunFor(0.5);
  EXPECT_TRUE(toast->isPaused);
  // Raising the event closes the preview at once, so the toast resumes without another frame.
  TopNavigation::StaticEvents(world).CloseCapturePreview.Raise();
  EXPECT_FALSE(toast->isPaused);
  EXPECT_EQ(closed, 1);
}

TEST_F(RecordButtonTest, StampVariantFollowsTheExperience) {
  struct Case {
    const char* name;
    bool greece, brazil, japan;
    bool shown, japanStamp;
  } cases[] = {
      {"standard", false, false, false, true, false},
      {"japan", false, false, true, true, true},
      {"greece", true, false, false, false, false},
      {"brazil", false, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    button->isGreece = c.greece;
    button->isBrazil = c.brazil;
    button->isJapan = c.japan;
    button->TakeScreenshot();
    // The stamp has to be up as soon as the photo is asked for, since the picture is taken in a
    // later frame, and down again once it is done.
    EXPECT_EQ(StampShown(), c.shown);
    if (c.shown) {
      EXPECT_EQ(view->japanStamp->activeSelf(), c.japanStamp);
      EXPECT_EQ(view->standardStamp->activeSelf(), !c.japanStamp);
    }
    runner.RunFor(0.5);
    EXPECT_FALSE(StampShown());
    // An open preview would block the next round's capture.
    button->ClosePreview();
  }
}

TEST_F(RecordButtonTest, SavesOncePerSecondIntoTheAlbumWithATimestampedName) {
  button->OnButtonDown();
  button->OnButtonUp();
  runner.RunFor(0.5);
  ASSERT_TRUE(button->showingPreview);
  auto& save = TopNavigation::StaticEvents(world).SaveCaptureToGallery;
  save.Raise();
  save.Raise();
  runner.RunFor(1.0);
  save.Raise();
  // The two saves in the same moment count as one, and the third, a second later, is accepted.
  ASSERT_EQ(sharing->saved.size(), 2u);
  const std::string& first = sharing->saved[0];
  // A search backwards from position 0 can match only at the start, so this tests the album and
  // the beginning of the name.
  EXPECT_EQ(first.rfind("lumora/lumora_photo_", 0), 0u) << first;
  EXPECT_NE(first.find("_.png <- " + button->currentCapturePath), std::string::npos) << first;
}

TEST_F(RecordButtonTest, EnteringTheExperienceStateClosesThePreviewOnce) {
  button->OnButtonDown();
  button->OnButtonUp();
  runner.RunFor(0.5);
  ASSERT_EQ(opened, 1);
  state->EnterExperience();
  runner.RunFrames(2);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(button->showingPreview);
  EXPECT_EQ(PanelCount(), 0u);
  // The second entry finds no preview open and must not report another close.
  state->EnterExperience();
  runner.RunFrames(2);
  EXPECT_EQ(closed, 1);
}

TEST_F(RecordButtonTest, ThePanelSharesTheCaptureAndTracksIt) {
  Hold(1.0);
  ASSERT_NE(button->previewPanel.Get(), nullptr);
  EXPECT_NE(button->previewPanel->shownTexture(), nullptr);  // the video's last frame
  EXPECT_EQ(button->previewPanel->ShareImage(), "");
  ASSERT_EQ(sharing->shared.size(), 1u);
  // The path is the one the fake recorder gave its first finished file, so the share uses the
  // capture itself and not a copy.
  EXPECT_EQ(sharing->shared[0],
            (engine::ShareRequest{"Norvane Lumora", "Norvane Lumora", "Norvane Lumora",
                                  "/videos/recording_1.mp4"}));
  EXPECT_EQ(Count("Video Shared"), 1);
}

}  // namespace
}  // namespace lumora::testing
