/*
 * Drives a video player against fake decoding, files and web requests, frame by frame on a 60 Hz
 * clock, so that picture numbers, loops and events can be predicted exactly. The first tests cover
 * timing, preparing, looping, pausing and disabling with local clips; the later ones cover
 * failures and the path of a web address through download, cache file and decoder. A test
 * registers a clip with the fake decoder, sets the url, calls Play and then runs frames, because
 * playback advances only as the world's clock does. Results are read from the player, its image
 * and sound, and the counters that the rig's event handlers fill.
 */
#include "engine/services/video_player.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/frame_runner.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/services/files.h"
#include "engine/services/web_requests.h"
#include "engine/ui/graphic.h"
#include "src/data/fake_web_requests.h"
#include "support/fake_video.h"
#include "support/memory_file_system.h"

namespace lumora::engine {
namespace {

using ::lumora::testing::FakeVideoDecoding;
using ::lumora::testing::FakeWebRequests;
using ::lumora::testing::MemoryFileSystem;

// A player with a picture and a sound source, on a 60 Hz clock, with fake decoding, files and
// web requests.
struct PlayerRig {
  // The services go in before the object is built, so the components find them from the start. The
  // lambdas capture this, so a rig has to stay where it was constructed and must not be copied or
  // moved.
  PlayerRig() {
    ProvideService<VideoDecoding>(world, videos);
    ProvideService<FileSystem>(world, files);
    ProvideService<WebRequests>(world, web);
    // Web answers are delivered by polling, so without this hook a frame would never bring a
    // download to the player. Tests therefore run a frame after calling Answer.
    world.AddFrameHook(FrameStage::Poll, [this] { web->Poll(); });
    auto& object = world.CreateObject("Video");
    image = &object.AddComponent<RawImage>();
    sound = &object.AddComponent<AudioSource>();
    // Only the player may start the sound; otherwise the checks on sound->isPlaying() would prove
    // nothing about it.
    sound->playOnAwake = false;
    player = &object.AddComponent<VideoPlayer>();
    player->targetImage = image;
    player->audioSource = sound;
    player->started.Add([this] { ++starts; });
    player->loopPointReached.Add([this] { ++loops; });
    player->errorReceived.Add([this](const std::string& why) { errors.push_back(why); });
  }

  // Reads the red value of the top array element of the shown picture, which the tests compare
  // with the picture number to prove that the pixels changed and not just the counter. The player
  // must hold a texture, since the pointer is not checked.
  int ShownRed() const { return player->texture()->image().At(0, 0).r; }

  FrameRunner runner;
  // A reference into runner, so runner has to be declared before it. The services below are shared
  // with the world, while the component pointers are plain views of objects the world owns.
  World& world = runner.world();
  std::shared_ptr<FakeVideoDecoding> videos = std::make_shared<FakeVideoDecoding>();
  std::shared_ptr<MemoryFileSystem> files = std::make_shared<MemoryFileSystem>();
  std::shared_ptr<FakeWebRequests> web = std::make_shared<FakeWebRequests>();
  RawImage* image = nullptr;
  AudioSource* sound = nullptr;
  VideoPlayer* player = nullptr;
  int starts = 0;
  int loops = 0;
  std::vector<std::string> errors;
};

// The expected picture is the elapsed time multiplied by the clip's rate, rounded down: 59 frames
// at 30 fps is 29.5, so picture 29, and 119 frames at 12 fps is 23.8, so picture 23. Five frames
// at 24 fps land exactly on 2, which catches a clock whose rounding error falls just short of a
// boundary.
TEST(VideoPlayer, PicturesFollowTheClock) {
  struct Case {
    double fps;
    int frames;  // of the 60 Hz world
    int picture;
  };
  for (const Case c : {Case{24, 0, 0}, Case{24, 1, 0}, Case{24, 5, 2}, Case{24, 60, 24},
                       Case{30, 2, 1}, Case{30, 59, 29}, Case{60, 7, 7}, Case{12, 119, 23}}) {
    PlayerRig rig;
    // The arguments after the name are width, height, rate and number of pictures. A thousand
    // pictures outlast every case here, so no loop disturbs the numbers.
    rig.videos->Add("clip.mp4", 4, 2, c.fps, 1000);
    rig.player->url = "clip.mp4";
    rig.player->Play();
    ASSERT_TRUE(rig.player->isPlaying());
    rig.runner.RunFrames(c.frames);
    EXPECT_EQ(rig.player->frame(), c.picture) << c.fps << " fps after " << c.frames;
    EXPECT_EQ(rig.ShownRed(), c.picture) << c.fps << " fps after " << c.frames;
  }
}

TEST(VideoPlayer, EveryPictureNoLongerShownGoesBackToTheStream) {
  for (const double fps : {30.0, 150.0}) {  // one picture a frame or less, and several
    PlayerRig rig;
    rig.videos->Add("clip.mp4", 4, 2, fps, 1000);
    rig.player->url = "clip.mp4";
    rig.player->Play();
    // Twenty frames last a third of a second: at 30 fps that reaches picture 10, the eleventh
    // decoded, and at 150 fps several pictures fall due within one frame. Those skipped without
    // being shown have to be given back as well.
    rig.runner.RunFrames(20);
    EXPECT_GT(rig.videos->decoded, 10) << fps;
    EXPECT_EQ(rig.videos->recycled, rig.videos->decoded - 1) << fps << ": all but the shown one";
  }
}

TEST(VideoPlayer, PreparingSizesTheTextureAndHandsOutPictureAndSound) {
  PlayerRig rig;
  rig.videos->Add("clip.mp4", 8, 6, 10, 20, true);
  int prepared = 0;
  rig.player->prepareCompleted.Add([&] { ++prepared; });
  rig.player->url = "clip.mp4";
  // No frame runs before the checks, so a local file has to be prepared within the call itself.
  rig.player->Prepare();
  EXPECT_EQ(prepared, 1);
  EXPECT_FALSE(rig.player->isPlaying());
  ASSERT_NE(rig.player->texture(), nullptr);
  EXPECT_EQ(rig.player->texture()->width(), 8);
  EXPECT_EQ(rig.player->texture()->height(), 6);
  EXPECT_EQ(rig.image->texture.Get(), rig.player->texture());
  EXPECT_TRUE(rig.sound->clip);
  rig.player->Play();
  EXPECT_EQ(rig.starts, 1);
  EXPECT_TRUE(rig.sound->isPlaying());
  // Play reuses the stream that Prepare opened; a second open here would mean the file was decoded
  // from scratch.
  EXPECT_EQ(rig.videos->opened, 1);
}

TEST(VideoPlayer, LoopsAtTheEndOfTheFileAndRestartsTheSound) {
  PlayerRig rig;
  rig.videos->Add("clip.mp4", 2, 2, 10, 20, true);  // 2 s
  rig.player->url = "clip.mp4";
  rig.player->Play();
  // 119 frames are 1.983 s, still within the last picture's slot from 1.9 s to 2.0 s. The loop
  // must come when that slot ends, not when the last picture first appears.
  rig.runner.RunFrames(119);
  EXPECT_EQ(rig.loops, 0);
  EXPECT_EQ(rig.player->frame(), 19);
  EXPECT_GT(rig.sound->time(), 1.9);
  rig.runner.RunFrame();  // 2.0 s: the last picture's time is over
  EXPECT_EQ(rig.loops, 1);
  EXPECT_EQ(rig.player->frame(), 0);
  EXPECT_NEAR(rig.player->time(), 0.0, 1e-6);
  EXPECT_LT(rig.sound->time(), 0.05);
  EXPECT_TRUE(rig.sound->isPlaying());
  rig.runner.RunFrames(120);
  EXPECT_EQ(rig.loops, 2);
  // Going round again raises loopPointReached but not started, which belongs to a fresh Play.
  EXPECT_EQ(rig.starts, 1);
}

TEST(VideoPlayer, WithoutLoopingStopsOnTheLastPicture) {
  PlayerRig rig;
  rig.videos->Add("clip.mp4", 2, 2, 10, 20);
  rig.player->isLooping = false;
  rig.player->url = "clip.mp4";
  rig.player->Play();
  // 2.5 s is half a second beyond the end, enough to show that the end is reported once and the
  // last picture stays up.
  rig.runner.RunFrames(150);
  EXPECT_EQ(rig.loops, 1);
  EXPECT_FALSE(rig.player->isPlaying());
  EXPECT_EQ(rig.ShownRed(), 19);
  rig.player->Play();  // from the start again
  EXPECT_EQ(rig.starts, 2);
  EXPECT_EQ(rig.ShownRed(), 0);
}

TEST(VideoPlayer, PauseHoldsAndStopRewinds) {
  PlayerRig rig;
  rig.videos->Add("clip.mp4", 2, 2, 10, 100, true);
  rig.player->url = "clip.mp4";
  rig.player->Play();
  // Half a second at 10 fps reaches picture 5. The 30 paused frames must not count, so six more
  // frames after resuming make 0.6 s and picture 6, where counting the pause would give 11.
  rig.runner.RunFrames(30);
  rig.player->Pause();
  rig.runner.RunFrames(30);
  EXPECT_EQ(rig.player->frame(), 5);
  EXPECT_FALSE(rig.sound->isPlaying());
  rig.player->Play();
  rig.runner.RunFrames(6);
  EXPECT_EQ(rig.player->frame(), 6);
  // Resuming from a pause is no new start, whereas Play after Stop is, as the count of 2 below
  // shows.
  EXPECT_EQ(rig.starts, 1);
  rig.player->Stop();
  // After Stop the frame number is -1, meaning no picture is current, which differs from picture
  // 0.
  EXPECT_EQ(rig.player->frame(), -1);
  EXPECT_FALSE(rig.sound->isPlaying());
  rig.player->Play();
  EXPECT_EQ(rig.starts, 2);
  EXPECT_EQ(rig.ShownRed(), 0);
  EXPECT_EQ(rig.videos->opened, 1);  // the stream stays open across a stop
}

// A disabled player lets go of its stream and picture, and opens the file again to play.
TEST(VideoPlayer, DisablingStopsAndReleasesAndEnablingWithAPendingPlayStarts) {
  PlayerRig rig;
  rig.videos->Add("clip.mp4", 2, 2, 10, 100);
  rig.player->url = "clip.mp4";
  rig.player->Play();
  rig.runner.RunFrames(12);
  rig.player->SetEnabled(false);
  rig.runner.RunFrames(12);
  EXPECT_FALSE(rig.player->isPlaying());
  EXPECT_EQ(rig.player->texture(), nullptr);
  EXPECT_EQ(rig.image->texture.Get(), nullptr);
  // Play on a disabled player is remembered and takes effect on enabling, at picture 0 and not at
  // the place reached before.
  rig.player->Play();
  rig.player->SetEnabled(true);
  EXPECT_TRUE(rig.player->isPlaying());
  EXPECT_EQ(rig.player->frame(), 0);
  EXPECT_EQ(rig.image->texture.Get(), rig.player->texture());
  EXPECT_EQ(rig.videos->opened, 2);
}

TEST(VideoPlayer, FailuresAreEventsAndLogLines) {
  struct Case {
    const char* name;
    std::function<void(PlayerRig&)> arrange;
    const char* fragment;
  };
  const Case cases[] = {
      {"empty url", [](PlayerRig& r) { r.player->url = ""; }, "URL is empty"},
      {"missing file", [](PlayerRig& r) { r.player->url = "gone.mp4"; }, "no such file"},
      {"no decoder",
       [](PlayerRig& r) {
         // Replaces the decoder with an empty pointer after the rig's player already exists, so
         // the player cannot depend on one it found at creation.
         ProvideService<VideoDecoding>(r.world, std::shared_ptr<VideoDecoding>());
         r.videos->Add("clip.mp4", 2, 2, 10, 10);
         r.player->url = "clip.mp4";
       },
       "no video decoder"},
      {"first picture broken",
       [](PlayerRig& r) {
         r.videos->Add("clip.mp4", 2, 2, 10, 10);
         r.videos->files["clip.mp4"].failAtFrame = 0;
         r.player->url = "clip.mp4";
       },
       "picture 0 does not decode"},
  };
  for (const Case& c : cases) {
    PlayerRig rig;
    LogCapture log(rig.world.log());
    c.arrange(rig);
    rig.player->Play();
    // The extra frames would expose a player that retries and reports the same failure again each
    // frame.
    rig.runner.RunFrames(3);
    ASSERT_EQ(rig.errors.size(), 1u) << c.name;
    EXPECT_NE(rig.errors[0].find(c.fragment), std::string::npos) << c.name << ": " << rig.errors[0];
    EXPECT_TRUE(log.ContainsText(c.fragment)) << c.name;
    EXPECT_FALSE(rig.player->isPlaying()) << c.name;
    EXPECT_EQ(rig.starts, 0) << c.name;
  }
}

TEST(VideoPlayer, APictureThatFailsMidwayStopsPlaybackOnce) {
  PlayerRig rig;
  rig.videos->Add("clip.mp4", 2, 2, 10, 50);
  // Picture 7 falls due at 0.7 s, about frame 42. The remaining frames of the two seconds must
  // neither report it again nor restart playback.
  rig.videos->files["clip.mp4"].failAtFrame = 7;
  rig.player->url = "clip.mp4";
  rig.player->Play();
  rig.runner.RunFrames(120);
  ASSERT_EQ(rig.errors.size(), 1u);
  EXPECT_FALSE(rig.player->isPlaying());
  EXPECT_FALSE(rig.player->isPrepared());
  EXPECT_FALSE(rig.image->texture);  // the picture went with the stream
}

constexpr const char* kAddress = "https://cdn.example/videos/intro.mp4";

TEST(VideoPlayer, AWebAddressIsDownloadedOnceIntoTheCache) {
  PlayerRig rig;
  const std::string cached = rig.player->CachePathFor(kAddress).string();
  // rfind with start position 0 can match only at the beginning, so this is a prefix check. The
  // file ending of the address is kept in the cache name.
  EXPECT_EQ(cached.rfind("/data/video-cache/", 0), 0u) << cached;
  EXPECT_EQ(cached.substr(cached.size() - 4), ".mp4");
  // Registered under the cache path and not the address, because the decoder opens the downloaded
  // file.
  rig.videos->Add(cached, 2, 2, 10, 10);
  rig.player->url = kAddress;
  rig.player->Play();
  ASSERT_EQ(rig.web->open.size(), 1u);
  EXPECT_EQ(rig.web->open[0]->url(), kAddress);
  rig.web->Answer(200, "the bytes");
  rig.runner.RunFrame();
  EXPECT_EQ(rig.files->files.at(cached), "the bytes");
  EXPECT_TRUE(rig.player->isPlaying());
  EXPECT_EQ(rig.starts, 1);

  PlayerRig again;  // a later run finds it in the cache
  // Copying the stored files imitates a second run on the same disk; with the copy present, Play
  // starts at once and sends no request.
  again.files->files = rig.files->files;
  again.videos->Add(cached, 2, 2, 10, 10);
  again.player->url = kAddress;
  again.player->Play();
  EXPECT_TRUE(again.web->open.empty());
  EXPECT_TRUE(again.player->isPlaying());
}

// A cached copy that no longer opens is dropped and fetched again, once: a fresh copy that
// opens plays, one that fails too is reported without another fetch.
TEST(VideoPlayer, ADamagedCachedCopyIsFetchedAgainOnce) {
  for (const bool freshCopyOpens : {true, false}) {
    PlayerRig rig;
    const std::string cached = rig.player->CachePathFor(kAddress).string();
    rig.files->files[cached] = "cut sho";  // on disk, but the decoder cannot open it
    LogCapture capture(rig.world.log());
    rig.player->url = kAddress;
    rig.player->Play();
    // No frame has run yet: Play itself removes the bad copy and sends the new request.
    EXPECT_FALSE(rig.files->files.count(cached)) << freshCopyOpens;
    ASSERT_EQ(rig.web->open.size(), 1u) << freshCopyOpens;
    EXPECT_TRUE(capture.ContainsText("does not open")) << freshCopyOpens;
    if (freshCopyOpens) rig.videos->Add(cached, 2, 2, 10, 10);
    rig.web->Answer(200, "the whole file");
    rig.runner.RunFrames(2);
    // The fresh copy stays on disk in both cases, even when it does not open. Only the first
    // failure leads to a delete and another fetch, otherwise a broken file on the server would be
    // downloaded endlessly.
    EXPECT_EQ(rig.files->files.at(cached), "the whole file") << freshCopyOpens;
    EXPECT_EQ(rig.player->isPlaying(), freshCopyOpens);
    EXPECT_EQ(rig.errors.size(), freshCopyOpens ? 0u : 1u);
    EXPECT_TRUE(rig.web->open.empty()) << "fetched only once";
  }
}

TEST(VideoPlayer, AFailedDownloadIsReportedAndNothingIsCached) {
  struct Case {
    const char* name;
    std::function<void(FakeWebRequests&)> answer;
    const char* fragment;
  };
  // An error status can still carry a body. Storing the 404 page would leave a cache file that is
  // no video, so the files must stay empty.
  const Case cases[] = {
      {"not found", [](FakeWebRequests& w) { w.Answer(404, "<html>"); }, "HTTP 404"},
      {"cut short",
       [](FakeWebRequests& w) { w.FailNetwork("transfer closed with 100 bytes remaining"); },
       "100 bytes remaining"},
  };
  for (const Case& c : cases) {
    PlayerRig rig;
    rig.player->url = kAddress;
    rig.player->Play();
    c.answer(*rig.web);
    rig.runner.RunFrame();
    EXPECT_TRUE(rig.files->files.empty()) << c.name;
    ASSERT_EQ(rig.errors.size(), 1u) << c.name;
    EXPECT_NE(rig.errors[0].find(c.fragment), std::string::npos) << c.name << ": " << rig.errors[0];
    EXPECT_FALSE(rig.player->isPlaying()) << c.name;
  }
}

TEST(VideoPlayer, ADownloadOutlivedByItsPlayerIsDropped) {
  PlayerRig rig;
  rig.player->url = kAddress;
  rig.player->Play();
  rig.world.Destroy(rig.player->sceneObject());
  // Lets the destruction take effect before the answer arrives. The late answer must then neither
  // reach the destroyed player nor write a cache file.
  rig.runner.RunFrame();
  rig.web->Answer(200, "late");
  rig.runner.RunFrame();
  EXPECT_TRUE(rig.files->files.empty());
}

}  // namespace
}  // namespace lumora::engine
