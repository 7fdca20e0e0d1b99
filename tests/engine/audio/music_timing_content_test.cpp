/*
 * Loads a beat map and a scene template from JSON text, instantiates the template and checks that
 * the music's events reach their listeners as the clip plays. The loader resolves the clip and
 * timing by address, and the timing source then follows the audio source on the frame clock. It
 * covers the whole path from authored content to callbacks.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_test_support.h"
#include "engine/audio/music_timing_source.h"
#include "engine/content/asset_loader.h"
#include "engine/content/engine_types.h"
#include "engine/content/scene_template.h"
#include "engine/content/type_registry.h"
#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "engine/core/log.h"

namespace lumora::engine {
namespace {

// A beat map at 120 BPM (500 samples a beat at 1 kHz) with a beat-number track and a curve
// span, and a template whose speaker plays the music and follows it.
const std::vector<ContentFile> kContent = {
    {"song.asset.json", R"({"type": "MusicTiming", "address": "music/song-timing", "fields": {
      "clip": {"asset": "clips/song"},
      "tempo": [{"startSample": 0, "samplesPerBeat": 500, "beatsPerMeasure": 4}],
      "tracks": [
        {"eventId": "BPMEvent", "events": [
          {"startSample": 0, "payload": "Int", "int": 0},
          {"startSample": 500, "payload": "Int", "int": 1},
          {"startSample": 1000, "payload": "Int", "int": 2}]},
        {"eventId": "Glow", "events": [
          {"startSample": 100, "endSample": 300, "payload": "Curve", "curve": [[0, 0, 1, 1], [1, 1, 1, 1]]}]}]}})"},
    {"speaker.template.json", R"({"address": "templates/speaker", "objects": [
      {"id": 1, "name": "Speaker", "components": [
        {"type": "AudioSource", "fields": {"clip": {"asset": "clips/song"}, "loop": true}},
        {"type": "MusicTimingSource", "fields": {
          "audioSource": {"component": [1, "AudioSource"]},
          "timing": {"asset": "music/song-timing"}}}]}]})"},
    {"bad.asset.json", R"({"type": "MusicTiming", "address": "music/bad", "name": "bad",
      "fields": {"tempo": [{"startSample": 5, "samplesPerBeat": 500}]}})"},
};

TEST(MusicTimingContent, AnAuthoredBeatMapDrivesItsListeners) {
  FrameRunner runner;
  World& world = runner.world();
  TypeRegistry registry;
  RegisterEngineTypes(registry);
  // Both the beat map and the speaker refer to the clip by this address. It is a silent clip of
  // 2000 samples, since only its timing matters here.
  world.assets().Add(test::MakeConstant("song", 2.0, 0.0f, 1000), "", "clips/song");
  LogCapture logs(world.log());
  const auto errors = LoadAssets(kContent, registry, world.assets());
  // The malformed map is not a load error: it is reported through the log, and the other assets
  // still load. The message reads errors.front() only when the assertion fails, which is when
  // there is an error to show.
  ASSERT_TRUE(errors.empty()) << errors.front();
  EXPECT_TRUE(logs.Contains(
      LogLevel::Error, "MusicTiming 'bad': tempo map: the first section must start at sample 0"));

  auto* speakerTemplate = dynamic_cast<SceneTemplate*>(world.assets().Find("templates/speaker"));
  ASSERT_NE(speakerTemplate, nullptr);
  auto* music = Instantiate(*speakerTemplate, nullptr).GetComponent<MusicTimingSource>();
  ASSERT_NE(music, nullptr);
  // Checks that the references written in JSON were resolved before they are used below.
  ASSERT_TRUE(music->audioSource && music->timing);

  std::vector<int> beats;
  std::vector<float> glow;
  // Listeners are added before the first frame, so the event at sample 0 is heard as well.
  music->OnMusicEvent("BPMEvent").Add([&](const MusicEvent& e) {
    beats.push_back(e.GetIntValue());
  });
  music->OnMusicEvent("Glow").Add([&](const MusicEvent& e) {
    // The curve is read at the playhead's position during the callback, so each frame inside the
    // span adds one value.
    glow.push_back(e.GetValueOfCurveAtTime(music->GetMusicSampleTime()));
  });
  runner.RunFrames(63);  // 1.05 s
  // 63 frames move the playhead 1050 samples, past the events at 0, 500 and 1000 and well short of
  // the loop point.
  EXPECT_EQ(beats, (std::vector<int>{0, 1, 2}));
  ASSERT_FALSE(glow.empty());
  // Seven frames are 116.67 samples, cut to 116, and (116 - 100) / 200 = 0.08 on a curve that
  // rises evenly from 0 to 1.
  EXPECT_NEAR(glow.front(), 0.08f, 1e-6f);  // sample 116 of the span 100..300
  // 1050 samples at 500 a beat.
  EXPECT_NEAR(music->GetMusicBeatTime(), 2.1, 1e-6);
}

}  // namespace
}  // namespace lumora::engine
