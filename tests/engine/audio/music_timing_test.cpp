#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/audio_test_support.h"
#include "engine/audio/music_timing_source.h"
#include "engine/audio/tempo_map.h"
#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"

namespace lumora::engine {
namespace {

TEST(TempoMap, BeatsFollowTheTempoOfEachSection) {
  // 120 BPM at 1 kHz (500 samples a beat), then twice as fast from sample 1000.
  TempoMap map({{0, 500.0, 4}, {1000, 250.0, 3}});
  struct Case {
    std::int64_t sample;
    int subdivisions;
    double beats;
  };
  const Case cases[] = {{0, 1, 0.0},    {250, 1, 0.5},  {250, 2, 1.0},   {999, 1, 1.998},
                        {1000, 1, 2.0}, {1500, 1, 4.0}, {1500, 4, 16.0}, {-50, 1, 0.0}};
  for (const auto& c : cases) {
    EXPECT_NEAR(map.BeatTime(c.sample, c.subdivisions), c.beats, 1e-9) << c.sample;
  }
  EXPECT_EQ(map.SampleOfBeat(1.0), 500);
  EXPECT_EQ(map.SampleOfBeat(3.0), 1250);
  EXPECT_EQ(map.SectionAt(1200).beatsPerMeasure, 3);
  EXPECT_NEAR(TempoMap::FromBpm(90, 48000).BeatTime(32000), 1.0, 1e-9);
}

TEST(TempoMap, MalformedMapsAreRefused) {
  const std::vector<std::vector<TempoSection>> bad = {
      {}, {{10, 500.0, 4}}, {{0, 0.0, 4}}, {{0, 500.0, 0}}, {{0, 500.0, 4}, {0, 250.0, 4}},
  };
  for (const auto& sections : bad) EXPECT_THROW(TempoMap{sections}, std::invalid_argument);
}

TEST(MusicEvent, PayloadsReadAsTheirKindOrAsNothing) {
  MusicEvent text{10, 10, std::string("pulse")};
  MusicEvent number{10, 10, 3};
  MusicEvent curve{100, 200, AnimationCurve::Linear(0, 0, 1, 1)};
  EXPECT_EQ(text.GetTextValue(), "pulse");
  EXPECT_EQ(text.GetIntValue(), 0);
  EXPECT_EQ(number.GetIntValue(), 3);
  EXPECT_EQ(number.GetTextValue(), "");
  EXPECT_EQ(text.GetValueOfCurveAtTime(10), 0.0f);
  EXPECT_NEAR(curve.GetValueOfCurveAtTime(150), 0.5f, 1e-6f);
  EXPECT_NEAR(curve.GetValueOfCurveAtTime(400), 1.0f, 1e-6f);
  EXPECT_TRUE(text.IsOneOff());
  EXPECT_FALSE(curve.IsOneOff());
}

// A 1 s clip at 1 kHz with moments every 250 samples, one at the very end, and a span.
struct MusicFixture : ::testing::Test {
  FrameRunner runner;
  World& world = runner.world();
  AudioClip& clip =
      static_cast<AudioClip&>(*world.assets().Add(test::MakeConstant("song", 1.0, 0.0f, 1000)));
  MusicTiming& timing = world.assets().Create<MusicTiming>("song timing");
  SceneObject& object = world.CreateObject("Music");
  AudioSource& source = object.AddComponent<AudioSource>();
  MusicTimingSource& music = object.AddComponent<MusicTimingSource>();
  std::vector<std::string> fired;

  void SetUp() override {
    timing.clip = &clip;
    timing.tempo = TempoMap::FromBpm(120, 1000);
    MusicTrack beats{"Beats", {}};
    for (int s : {750, 0, 250, 500})
      beats.events.push_back({s, s, std::string("b") + std::to_string(s)});
    beats.events.push_back({1000, 1000, std::string("end")});
    beats.events.push_back({100, 140, std::string("span")});
    timing.SetTrack(beats);
    timing.SetTrack({"Other", {{0, 0, std::string("other")}}});
    source.playOnAwake = false;
    source.clip = &clip;
    music.audioSource = &source;
    music.timing = &timing;
    music.OnMusicEvent("Beats").Add([this](const MusicEvent& e) {
      fired.push_back(e.GetTextValue() + "@" + std::to_string(music.GetMusicSampleTime()));
    });
  }
};

TEST_F(MusicFixture, MomentsAndSpansFireAsThePlayheadPassesAndWrap) {
  source.loop = true;
  source.Play();
  runner.RunFrames(9);  // 150 samples
  EXPECT_EQ(fired, (std::vector<std::string>{"b0@16", "span@116", "span@133", "span@150"}));
  fired.clear();
  runner.RunFrames(52);  // to 1016: through the end and round again
  EXPECT_EQ(fired,
            (std::vector<std::string>{"b250@266", "b500@516", "b750@766", "end@0", "b0@16"}));
  EXPECT_NEAR(music.GetMusicBeatTime(), 16.0 / 500.0, 1e-6);
  EXPECT_NEAR(music.GetMusicBeatTime(4), 4 * 16.0 / 500.0, 1e-6);
}

TEST_F(MusicFixture, AClipThatEndsReachesItsLastMoment) {
  source.SetTime(0.9);
  source.Play();
  runner.RunFrames(7);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(fired, (std::vector<std::string>{"end@0"}));
}

TEST_F(MusicFixture, SeekingPausingAndStoppingFireNothing) {
  source.loop = true;
  source.Play();
  runner.RunFrame();
  fired.clear();
  source.SetTime(0.6);  // jumps over b250 and b500
  runner.RunFrame();
  EXPECT_TRUE(fired.empty());
  source.Pause();
  runner.RunFrames(30);
  source.Stop();
  runner.RunFrames(30);
  EXPECT_TRUE(fired.empty());
  music.SetEnabled(false);
  source.Play();
  runner.RunFrames(2);
  EXPECT_TRUE(fired.empty());
}

TEST_F(MusicFixture, PitchMovesTheBeatClockFaster) {
  source.loop = true;
  source.pitch = 2.0f;
  source.Play();
  runner.RunFrames(14);  // 7/30 s of clock, 466.7 samples of music
  EXPECT_EQ(music.GetMusicSampleTime(), 466);
  EXPECT_NEAR(music.GetMusicBeatTime(), 466.0 / 500.0, 1e-9);
  EXPECT_EQ(fired.back(), "b250@266");
}

// Over many passes of the loop, at any pitch, the moments come in their order and each once a
// pass: the one at the clip's length ends a pass and the one at 0 starts the next, also when a
// frame spans the seam. The beat clock runs at the pitch.
TEST_F(MusicFixture, EveryMomentFiresOncePerPassAtAnyPitch) {
  const std::vector<std::string> pass = {"b0", "b250", "b500", "b750", "end"};
  struct Case {
    float pitch;
    int frames;
  };
  // At 1 kHz and 60 frames a second a frame moves 16.7 samples times the pitch; 3.0 makes
  // frames of 50 samples, which land exactly on the loop point every 20 frames.
  const Case cases[] = {{1.0f, 130}, {1.25f, 200}, {2.0f, 97}, {2.5f, 151}, {3.0f, 200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pitch);
    source.Stop();
    fired.clear();
    source.loop = true;
    source.pitch = c.pitch;
    source.Play();
    runner.RunFrames(c.frames);

    std::vector<std::string> names;
    for (const std::string& f : fired) {
      const std::string name = f.substr(0, f.find('@'));
      if (name != "span") names.push_back(name);
    }
    // The playhead has travelled pitch x clock time; every moment it passed fired once.
    const double travelled = c.pitch * c.frames * 1000.0 / 60.0;
    const auto passes = static_cast<std::size_t>(travelled / 1000.0);
    const double into = travelled - 1000.0 * static_cast<double>(passes);
    std::size_t expected = passes * pass.size();
    for (int s : {0, 250, 500, 750}) expected += s < into ? 1 : 0;
    ASSERT_EQ(names.size(), expected);
    for (std::size_t i = 0; i < names.size(); ++i) ASSERT_EQ(names[i], pass[i % pass.size()]) << i;
    EXPECT_NEAR(music.GetMusicBeatTime(), into / 500.0, 2.0 / 500.0);
  }
}

TEST_F(MusicFixture, ListenersOfAComponentGoWithIt) {
  struct Follower : Component {
    MusicTimingSource* music = nullptr;
    int heard = 0;
    void Start() override {
      Listen(music->OnMusicEvent("Other"), [this](const MusicEvent&) { ++heard; });
    }
  };
  SceneObject& other = world.CreateObject("Follower");
  auto& follower = other.AddComponent<Follower>();
  follower.music = &music;
  source.loop = true;
  source.Play();
  runner.RunFrames(61);  // Start, then the moment at 0 after the wrap
  EXPECT_EQ(follower.heard, 1);
  world.Destroy(other);
  runner.RunFrame();
  EXPECT_FALSE(music.OnMusicEvent("Other").HasListeners());
}

}  // namespace
}  // namespace lumora::engine
