/*
 * Follows a lesson's intro video from its remote address to playback, and checks how the slides,
 * the loading panel and the sound keep step with it. A kept local clip plays directly; a missing
 * or unreadable one is requested, written to the file store and then opened. Tests prepare files,
 * decodable clips and settings on the rig, wake it, answer the web request by hand and run the
 * clock. The slides wait for the video, so their position also shows whether playback began.
 */
#include "src/experience/experience_video_controller.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/ui/screen.h"
#include "src/experience/lesson_rig.h"

namespace lumora {
namespace {

TEST(ExperienceVideoController, AddressesJoinTheServerTheFolderAndTheClip) {
  struct Case {
    const char* base;
    const char* folder;
    const char* expected;
  };
  // Base and folder may come with or without slashes at their ends, and the parts are still joined
  // by single ones. An empty folder adds no segment, so no double slash appears before the clip's
  // name.
  for (const Case c :
       {Case{"https://cdn.example/remote/", "videos",
             "https://cdn.example/remote/videos/nigeria-intro.mp4"},
        Case{"https://cdn.example/remote", "/videos/",
             "https://cdn.example/remote/videos/nigeria-intro.mp4"},
        Case{"https://cdn.example/remote", "", "https://cdn.example/remote/nigeria-intro.mp4"}}) {
    testing::LessonRig rig;
    rig.endPoint->addressablesResolvedEndPoint = c.base;
    rig.endPoint->videosRemoteFolderPath->Value = c.folder;
    EXPECT_EQ(rig.controller->RemoteAddress(), c.expected) << c.base << " + " << c.folder;
  }
  testing::LessonRig rig;  // no catalog base: the remote data location
  auto& location = rig.world.assets().Create<StringData>("location");
  location.Value = "file:///srv/remote/";
  rig.endPoint->addressablesResolvedEndPoint.clear();
  // All three locations point to the same value, so the result does not depend on which
  // environment is selected.
  rig.endPoint->cloudFrontEndPointDev = &location;
  rig.endPoint->cloudFrontEndPointQA = &location;
  rig.endPoint->cloudFrontEndPointProd = &location;
  EXPECT_EQ(rig.controller->RemoteAddress(), "file:///srv/remote/videos/nigeria-intro.mp4");
}

TEST(ExperienceVideoController, AKeptClipPlaysWithoutADownloadAndStartsTheSlides) {
  testing::LessonRig rig;
  // The clip has to be in place before waking, because that is when the controller decides between
  // playing and fetching.
  rig.HaveLocalClip();
  rig.Wake();
  EXPECT_TRUE(rig.web->open.empty());
  EXPECT_EQ(rig.player->url, rig.LocalClip());
  EXPECT_TRUE(rig.player->isPlaying());
  EXPECT_FALSE(rig.controller->loadingPanel->activeSelf());
  EXPECT_EQ(rig.screen->texture.Get(), rig.player->texture());
  EXPECT_TRUE(rig.track->isPlaying());  // the video's own sound track
  rig.runner.RunFor(6.0);
  EXPECT_EQ(rig.show->current, 2);  // the slides run from the video's start
}

TEST(ExperienceVideoController, AMissingClipIsFetchedKeptAndPlayed) {
  testing::LessonRig rig;
  // Tells the video fake that this path can be decoded, without putting a file there. The
  // controller therefore still finds no kept clip and has to fetch it.
  rig.videos->Add(rig.LocalClip(), 4, 4, 24, 96);
  rig.Wake();
  EXPECT_TRUE(rig.controller->loadingPanel->activeSelf());
  ASSERT_EQ(rig.web->open.size(), 1u);
  EXPECT_EQ(rig.web->open[0]->url(), "https://cdn.example/remote/videos/nigeria-intro.mp4");
  rig.runner.RunFrames(10);  // the slides wait for the video
  EXPECT_FLOAT_EQ(rig.bar->targetProgress, 0.0f);
  // The request stays open until it is answered here, which lets the waiting state be checked
  // first.
  rig.web->Answer(200, "mp4 bytes");
  rig.runner.RunFrames(2);
  EXPECT_EQ(rig.files->files.at(rig.LocalClip()), "mp4 bytes");
  EXPECT_TRUE(rig.player->isPlaying());
  EXPECT_FALSE(rig.controller->loadingPanel->activeSelf());
}

TEST(ExperienceVideoController, AFailedFetchIsLoggedKeepsTheLoadingPanelAndKeepsNothing) {
  struct Case {
    const char* name;
    std::function<void(testing::LessonRig&)> answer;
    const char* logged;
  };
  // Three ways to fail at different stages: a reply with an error status, a transfer that breaks
  // off, and a good reply that cannot be written. The 404 carries a body on purpose, since that
  // text must not be kept as a clip.
  const Case cases[] = {
      {"not found", [](testing::LessonRig& r) { r.web->Answer(404, "<html>not here</html>"); },
       "HTTP 404 for https://cdn.example/remote/videos/nigeria-intro.mp4"},
      {"cut short",
       [](testing::LessonRig& r) {
         r.web->FailNetwork("transfer closed with 40000 bytes remaining to read");
       },
       "transfer closed with 40000 bytes remaining to read"},
      {"disk full",
       [](testing::LessonRig& r) {
         // Set before the answer, because the write follows from it.
         r.files->failWrites = true;
         r.web->Answer(200, "mp4 bytes");
       },
       "disk full"},
  };
  for (const Case& c : cases) {
    testing::LessonRig rig;
    engine::LogCapture log(rig.world.log());
    rig.videos->Add(rig.LocalClip(), 4, 4, 24, 96);
    rig.Wake();
    c.answer(rig);
    // Longer than the 6 s after which a playing lesson is on slide 2, so staying on slide 1 shows
    // that the slides did not start.
    rig.runner.RunFor(8.0);
    EXPECT_TRUE(log.ContainsText(c.logged)) << c.name;
    EXPECT_TRUE(rig.files->files.empty()) << c.name;
    EXPECT_FALSE(rig.player->isPlaying()) << c.name;
    EXPECT_TRUE(rig.controller->loadingPanel->activeSelf()) << c.name;
    EXPECT_EQ(rig.show->current, 1) << c.name;
    EXPECT_FLOAT_EQ(rig.bar->targetProgress, 0.0f) << c.name;
  }
}

TEST(ExperienceVideoController, ADamagedKeptClipIsFetchedAgainOnce) {
  // The second download either opens or fails as well. Both runs make one new request; the failing
  // one must end on the loading panel instead of fetching in a loop.
  for (const bool freshCopyOpens : {true, false}) {
    testing::LessonRig rig;
    rig.files->files[rig.LocalClip()] = "mp4 by";  // kept, but the decoder cannot open it
    engine::LogCapture log(rig.world.log());
    rig.Wake();
    // The damaged copy is removed as soon as it fails to open, before the new one arrives.
    EXPECT_FALSE(rig.files->files.count(rig.LocalClip())) << freshCopyOpens;
    EXPECT_TRUE(log.ContainsText("does not open; fetching it again")) << freshCopyOpens;
    ASSERT_EQ(rig.web->open.size(), 1u) << freshCopyOpens;
    // Registered after waking; any earlier and the damaged copy would have opened.
    if (freshCopyOpens) rig.videos->Add(rig.LocalClip(), 4, 4, 24, 96);
    rig.web->Answer(200, "mp4 bytes");
    rig.runner.RunFrames(2);
    EXPECT_EQ(rig.files->files.at(rig.LocalClip()), "mp4 bytes") << freshCopyOpens;
    EXPECT_EQ(rig.player->isPlaying(), freshCopyOpens);
    EXPECT_EQ(rig.controller->loadingPanel->activeSelf(), !freshCopyOpens);
    EXPECT_TRUE(rig.web->open.empty()) << "fetched only once";
  }
}

TEST(ExperienceVideoController, ASeparateSoundTrackRestartsWithEveryLoop) {
  testing::LessonRig rig;
  rig.HaveLocalClip();  // 4 s
  engine::SceneObject& music = rig.world.CreateObject("music");
  auto& source = music.AddComponent<engine::AudioSource>();
  source.playOnAwake = false;
  source.loop = true;
  rig.controller->audioSource = &source;
  rig.Wake();
  // The track borrows the clip of the video's own sound, and is started by hand because it does
  // not play on waking.
  source.clip = rig.player->audioSource->clip;
  rig.controller->PlayAudio();
  rig.runner.RunFor(3.5);
  EXPECT_GT(source.time(), 3.0);
  rig.runner.RunFor(0.6);  // past the loop point at 4 s
  // By now 3.5 + 0.6 = 4.1 s have passed, so a track restarted at the 4 s loop is about 0.1 s in.
  EXPECT_LT(source.time(), 0.2);
  EXPECT_TRUE(source.isPlaying());
}

TEST(ExperienceVideoController, ALessonWokenBeforeItsSlidesStillShowsThemInPlace) {
  testing::LessonRig rig;
  rig.HaveLocalClip();
  rig.controller->sceneObject().SetAsFirstSibling();  // wakes before the slides and the bar
  // A layout position other than zero, so that a bar moved or reset by the early wake would be
  // noticed.
  rig.bar->rectTransform->SetAnchoredPosition({0, 120});
  rig.bar->rectTransform->SetSizeDelta({560, 14});
  rig.Wake();
  rig.runner.RunFor(1.0);
  EXPECT_FLOAT_EQ(rig.bar->rectTransform->anchoredPosition().y, 120.0f);
  EXPECT_FLOAT_EQ(rig.SlideX(rig.show->slide1), 0.0f);
}

TEST(ExperienceVideoController, LeavingTheIntroStopsTheVideoAndPutsTheSlidesBack) {
  testing::LessonRig rig;
  rig.HaveLocalClip();
  rig.Wake();
  // Far enough for slide 2 to have come on, so that putting it back is a real change.
  rig.runner.RunFor(6.5);
  rig.root->SetActive(false);
  EXPECT_FALSE(rig.player->isPlaying());
  // Slides wait off screen to the right, one and a half screen widths from the middle: 1620 for a
  // width of 1080.
  const float right = 1.5f * rig.world.Global<engine::Screen>().width;
  EXPECT_FLOAT_EQ(rig.show->slide2->transform().localPosition().x, right);
  rig.Wake();  // back again: the video plays from the start, the slides too
  EXPECT_TRUE(rig.player->isPlaying());
  EXPECT_EQ(rig.player->frame(), 0);
  EXPECT_EQ(rig.show->current, 1);
}

}  // namespace
}  // namespace lumora
