/*
 * Checks the audio components against content authored as JSON, from the asset files through to
 * playing sounds. The fixture registers the types, adds the clips and then loads the content. The
 * tests work through one AudioManagerData, whose AudioManager() clones the manager from a template
 * when first asked and afterwards hands back the same one. Buttons and background music hold that
 * data asset, so no manager exists until something plays. Destroyed objects need a frame to go,
 * which is why a frame is run before the world is counted.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/content/asset_loader.h"
#include "engine/content/engine_types.h"
#include "engine/content/type_registry.h"
#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "src/framework/audio_button.h"
#include "src/framework/audio_manager_data.h"
#include "src/framework/background_music.h"
#include "src/framework/framework_types.h"

namespace lumora {
namespace {

using engine::AudioClip;

// The audio set-up as content authors it: a mixer with two groups, the fade time, the
// manager's template (with a speaker that plays on its own) and the asset scenes reach it by.
const std::vector<engine::ContentFile> kButtonContent = {
    {"master.asset.json", R"({"type": "AudioMixerGroup", "address": "audio/master",
      "name": "Master"})"},
    {"sfx.asset.json", R"({"type": "AudioMixerGroup", "address": "audio/sfx", "name": "SFX",
      "fields": {"parent": {"asset": "audio/master"}, "volume": -6}})"},
    {"music.asset.json", R"({"type": "AudioMixerGroup", "address": "audio/music",
      "name": "Music", "fields": {"parent": {"asset": "audio/master"}}})"},
    {"mixer.asset.json", R"({"type": "AudioMixer", "address": "audio/mixer", "fields": {
      "master": {"asset": "audio/master"}, "exposedParameters": [
        {"name": "Master", "group": {"asset": "audio/master"}},
        {"name": "SFXVolume", "group": {"asset": "audio/sfx"}},
        {"name": "MusicVolume", "group": {"asset": "audio/music"}}]}})"},
    {"fade.asset.json", R"({"type": "FloatData", "address": "audio/fade",
      "fields": {"DefaultValue": 0.5}})"},
    {"click.asset.json", R"({"type": "AudioData", "address": "sounds/click",
      "fields": {"DefaultValue": {"asset": "clips/click"}, "Volume": 0.8}})"},
    {"song.asset.json", R"({"type": "AudioData", "address": "sounds/song",
      "fields": {"DefaultValue": {"asset": "clips/song"}, "Delay": 0.25}})"},
    {"manager.template.json", R"({"address": "templates/audio-manager", "objects": [
      {"id": 1, "name": "AudioManager", "components": [{"type": "AudioManager", "fields": {
        "audioMixer": {"asset": "audio/mixer"}, "sfxGroup": {"asset": "audio/sfx"},
        "musicGroup": {"asset": "audio/music"}, "fadeSpeed": {"asset": "audio/fade"},
        "audioSourceCacheSize": 2}}]},
      {"id": 2, "name": "Hum", "parent": 1, "components": [{"type": "AudioSource", "fields": {
        "clip": {"asset": "clips/song"}, "output": {"asset": "audio/music"}, "loop": true,
        "volume": 0.3}}]}]})"},
    {"empty.template.json", R"({"address": "templates/empty", "objects": [{"id": 1}]})"},
    {"data.asset.json", R"({"type": "AudioManagerData", "address": "audio/manager",
      "fields": {"managerTemplate": {"asset": "templates/audio-manager"}}})"},
    {"bad.asset.json", R"({"type": "AudioManagerData", "address": "audio/bad",
      "fields": {"managerTemplate": {"asset": "templates/empty"}}})"},
    {"none.asset.json", R"({"type": "AudioManagerData", "address": "audio/none", "name": "none"})"},
};

// The runner is declared first because world and assets are references taken from it while the
// members initialise, and the registry has to be filled before any content is read.
struct AuthoredAudioFixture : ::testing::Test {
  engine::FrameRunner runner;
  engine::World& world = runner.world();
  engine::AssetDatabase& assets = world.assets();
  engine::TypeRegistry registry;
  AudioManagerData* managerData = nullptr;

  void SetUp() override {
    engine::RegisterEngineTypes(registry);
    RegisterFrameworkTypes(registry);
    // Clips are media: decoded elsewhere, present here as loaded assets.
    for (auto [address, seconds] :
         {std::pair{"clips/click", 0.25}, std::pair{"clips/song", 10.0}}) {
      // At 1000 samples a second the click's 0.25 s becomes 250 zero samples and the song's 10 s
      // becomes 10000.
      auto clip = std::make_unique<AudioClip>(
          address, 1, 1000, std::vector<float>(static_cast<size_t>(seconds * 1000)));
      // Added before the content loads, so that the clip references in the authored sounds and in
      // the template have something to resolve to.
      assets.Add(std::move(clip), "", address);
    }
    // The message is evaluated only when the assertion fails, so front() is not called on an empty
    // list.
    const auto errors = engine::LoadAssets(kButtonContent, registry, assets);
    ASSERT_TRUE(errors.empty()) << errors.front();
    // The cast gives null both for a missing address and for an asset of another type, so the one
    // assertion covers both.
    managerData = dynamic_cast<AudioManagerData*>(assets.Find("audio/manager"));
    ASSERT_NE(managerData, nullptr);
  }

  // Gives null when the address is unknown or names something other than a sound.
  AudioData* Sound(const char* address) { return dynamic_cast<AudioData*>(assets.Find(address)); }
  // Counts across the whole world, the persistent scene included, so a second clone would show up
  // as 2.
  std::size_t Managers() const { return world.FindObjectsOfType<AudioManager>(true).size(); }
};

// Asks twice for the manager and expects the same pointer, then destroys it and expects a fresh
// one.
TEST_F(AuthoredAudioFixture, TheManagerIsMadeOnceFromItsTemplateAndOutlivesScenes) {
  AudioManager* manager = managerData->AudioManager();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(managerData->AudioManager(), manager);
  EXPECT_EQ(Managers(), 1u);
  EXPECT_EQ(&manager->sceneObject().scene(), &world.persistentScene());
  ASSERT_TRUE(manager->AudioMixer());
  EXPECT_EQ(manager->SFXGroup()->path(), "Master/SFX");
  // Decibels become a linear level as 10^(dB/20), so -6 gives 10^-0.3, about 0.5012.
  EXPECT_NEAR(manager->SFXVolume(), 0.5012f, 1e-4f);  // -6 dB authored

  // The template's own speaker plays on its own, through the music group.
  auto* hum = manager->sceneObject().Find("Hum")->GetComponent<engine::AudioSource>();
  ASSERT_NE(hum, nullptr);
  EXPECT_TRUE(hum->isPlaying());
  EXPECT_EQ(hum->output, manager->MusicGroup());

  // The frame completes the destruction. The data asset must then notice that its manager has gone
  // and clone the template again, and a count of 1 shows the old one did not linger.
  world.Destroy(manager->sceneObject());
  runner.RunFrame();
  ASSERT_NE(managerData->AudioManager(), nullptr);
  EXPECT_EQ(Managers(), 1u);
}

// Covers two different failures: a template whose object has no AudioManager, and a data asset
// with no template set. Each returns null and logs its own message.
TEST_F(AuthoredAudioFixture, ATemplateWithoutAManagerGivesNoneAndSaysSo) {
  // Opened before the calls, as the messages are logged while they run.
  engine::LogCapture logs(world.log());
  EXPECT_EQ(dynamic_cast<AudioManagerData*>(assets.Find("audio/bad"))->AudioManager(), nullptr);
  EXPECT_EQ(dynamic_cast<AudioManagerData*>(assets.Find("audio/none"))->AudioManager(), nullptr);
  EXPECT_TRUE(logs.ContainsText("the template has no AudioManager"));
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error,
                            "AudioManagerData 'none': no template to make the audio manager from"));
  runner.RunFrame();
  int objects = 0;
  // The comma expression bumps the count and then yields true. The total of zero also shows that
  // loaded templates do not count as objects of the world.
  world.VisitAllObjects(true, [&](const engine::SceneObject&) { return ++objects, true; });
  EXPECT_EQ(objects, 0);  // the clone without a manager was removed
}

// The four clicks share one manager and their order matters: the stop button needs the music that
// the third button started.
TEST_F(AuthoredAudioFixture, ButtonsPlayOrStopByTheirType) {
  AudioData* click = Sound("sounds/click");
  AudioData* song = Sound("sounds/song");
  struct Case {
    AudioButtonType type;
    AudioData* sound;
  };
  std::vector<AudioButton*> buttons;
  for (const Case& c :
       {Case{AudioButtonType::PlaySFXAndRelease, click}, Case{AudioButtonType::PlaySFX, click},
        Case{AudioButtonType::PlayMusic, song}, Case{AudioButtonType::StopMusic, nullptr}}) {
    engine::SceneObject& o = world.CreateObject("Button");
    // Kept inactive until the components and fields are in place, so the AudioButton wakes with
    // its data, sound and type already set.
    o.SetActive(false);
    o.AddComponent<engine::Button>();
    AudioButton& b = o.AddComponent<AudioButton>();
    b.audioManagerData = managerData;
    b.audioData = c.sound;
    b.type = c.type;
    o.SetActive(true);
    buttons.push_back(&b);
  }
  // The test never assigns this field; the AudioButton found the Button on its own object.
  ASSERT_TRUE(buttons[0]->button);

  // The first click is also what creates the manager, since nothing has asked for one before.
  buttons[0]->button->onClick.Invoke();
  AudioManager* manager = managerData->audioManager.Get();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->sourcePool.size(), 1u);  // one of two pooled players taken

  buttons[1]->button->onClick.Invoke();
  EXPECT_TRUE(manager->sfxSource->isPlaying());

  // The song has a Delay of 0.25, yet the active source and its clip are set within the click
  // itself.
  buttons[2]->button->onClick.Invoke();
  ASSERT_TRUE(manager->activeMusicSource);
  EXPECT_EQ(manager->activeMusicSource->clip, song->Value);

  // Stopping clears the active source at once, without a frame, and files the play position under
  // the clip's name.
  buttons[3]->button->onClick.Invoke();
  EXPECT_FALSE(manager->activeMusicSource);
  EXPECT_EQ(manager->lastPlayTimes.count("clips/song"), 1u);
}

TEST_F(AuthoredAudioFixture, ADestroyedButtonNoLongerPlays) {
  engine::SceneObject& o = world.CreateObject("Button");
  o.SetActive(false);
  auto& button = o.AddComponent<engine::Button>();
  auto& audio = o.AddComponent<AudioButton>();
  audio.audioManagerData = managerData;
  audio.audioData = Sound("sounds/click");
  o.SetActive(true);
  // Only the AudioButton goes and the Button stays. Had its listener survived, the click below
  // would have made a manager, so a count of zero proves that it was removed.
  world.Destroy(audio);
  runner.RunFrame();
  button.onClick.Invoke();
  EXPECT_EQ(Managers(), 0u);
}

TEST_F(AuthoredAudioFixture, BackgroundMusicStopsWhenItGoes) {
  engine::SceneObject& o = world.CreateObject("Music");
  auto& music = o.AddComponent<BackgroundMusic>();
  music.audioManagerData = managerData;
  music.audioData = Sound("sounds/song");
  music.PlayMusic();
  // This pointer outlives the Music object, because the manager lives in the persistent scene.
  AudioManager* manager = managerData->audioManager.Get();
  ASSERT_TRUE(manager && manager->activeMusicSource);
  runner.RunFrames(30);
  world.Destroy(o);
  runner.RunFrame();
  EXPECT_FALSE(manager->activeMusicSource);
  // The frame that carries out the destruction still advances the clip, so 30 + 1 frames at 60 a
  // second give 31/60, about 0.517 s. The song's delay of 0.25 s is not subtracted: it holds back
  // the fade, not the clip.
  EXPECT_NEAR(manager->lastPlayTimes["clips/song"], 31.0 / 60.0, 1e-6);
}

// The music never played, so its clean-up has nothing to stop and must not create a manager just
// to tell it so.
TEST_F(AuthoredAudioFixture, BackgroundMusicWithoutAManagerMakesNoneWhenItGoes) {
  engine::SceneObject& o = world.CreateObject("Music");
  o.AddComponent<BackgroundMusic>().audioManagerData = managerData;
  world.Destroy(o);
  runner.RunFrame();
  EXPECT_EQ(Managers(), 0u);
}

}  // namespace
}  // namespace lumora
