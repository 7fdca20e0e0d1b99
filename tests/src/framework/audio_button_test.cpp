#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "src/framework/audio_button.h"
#include "src/framework/audio_manager_data.h"
#include "src/framework/background_music.h"

namespace lumora {
namespace {

using engine::AudioClip;

struct AudioSceneFixture : ::testing::Test {
  engine::FrameRunner runner;
  engine::World& world = runner.world();
  engine::AssetDatabase& assets = world.assets();
  AudioManagerData& managerData = assets.Create<AudioManagerData>("audio manager");
  int made = 0;

  void SetUp() override {
    managerData.managerTemplate = [this](engine::SceneObject& o) {
      ++made;
      o.AddComponent<AudioManager>().audioSourceCacheSize = 2;
    };
  }
  AudioData& Sound(const char* name, double seconds) {
    auto clip = std::make_unique<AudioClip>(
        name, 1, 1000, std::vector<float>(static_cast<size_t>(seconds * 1000)));
    auto& loaded = static_cast<AudioClip&>(*assets.Add(std::move(clip)));
    AudioData& data = assets.Create<AudioData>(name);
    data.DefaultValue = data.Value = &loaded;
    return data;
  }
};

TEST_F(AudioSceneFixture, TheManagerIsMadeOnceFromTheTemplateAndOutlivesScenes) {
  AudioManager* manager = managerData.AudioManager();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(managerData.AudioManager(), manager);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(&manager->sceneObject().scene(), &world.persistentScene());

  world.Destroy(manager->sceneObject());
  runner.RunFrame();
  AudioManager* again = managerData.AudioManager();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(made, 2);
}

TEST_F(AudioSceneFixture, ATemplateWithoutAManagerGivesNoneAndSaysSo) {
  engine::LogCapture logs(world.log());
  managerData.managerTemplate = [](engine::SceneObject&) {};
  EXPECT_EQ(managerData.AudioManager(), nullptr);
  managerData.managerTemplate = nullptr;
  EXPECT_EQ(managerData.AudioManager(), nullptr);
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error,
                            "AudioManagerData 'audio manager': the template has no AudioManager"));
  EXPECT_TRUE(logs.Contains(
      engine::LogLevel::Error,
      "AudioManagerData 'audio manager': no template to make the audio manager from"));
  runner.RunFrame();
  EXPECT_EQ(world.FindObject("AudioManager"), nullptr);
}

TEST_F(AudioSceneFixture, ButtonsPlayOrStopByTheirType) {
  AudioData& click = Sound("click", 0.25);
  AudioData& song = Sound("song", 10.0);
  struct Case {
    AudioButtonType type;
    AudioData* sound;
  };
  std::vector<AudioButton*> buttons;
  for (const Case& c :
       {Case{AudioButtonType::PlaySFXAndRelease, &click}, Case{AudioButtonType::PlaySFX, &click},
        Case{AudioButtonType::PlayMusic, &song}, Case{AudioButtonType::StopMusic, nullptr}}) {
    engine::SceneObject& o = world.CreateObject("Button");
    o.SetActive(false);
    o.AddComponent<engine::Button>();
    AudioButton& b = o.AddComponent<AudioButton>();
    b.audioManagerData = &managerData;
    b.audioData = c.sound;
    b.type = c.type;
    o.SetActive(true);
    buttons.push_back(&b);
  }
  ASSERT_TRUE(buttons[0]->button);

  buttons[0]->button->onClick.Invoke();
  AudioManager* manager = managerData.audioManager.Get();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->sourcePool.size(), 1u);  // one of two pooled players taken

  buttons[1]->button->onClick.Invoke();
  EXPECT_TRUE(manager->sfxSource->isPlaying());

  buttons[2]->button->onClick.Invoke();
  ASSERT_TRUE(manager->activeMusicSource);
  EXPECT_EQ(manager->activeMusicSource->clip, song.Value);

  buttons[3]->button->onClick.Invoke();
  EXPECT_FALSE(manager->activeMusicSource);
  EXPECT_EQ(manager->lastPlayTimes.count("song"), 1u);
}

TEST_F(AudioSceneFixture, ADestroyedButtonNoLongerPlays) {
  AudioData& click = Sound("click", 0.25);
  engine::SceneObject& o = world.CreateObject("Button");
  o.SetActive(false);
  auto& button = o.AddComponent<engine::Button>();
  auto& audio = o.AddComponent<AudioButton>();
  audio.audioManagerData = &managerData;
  audio.audioData = &click;
  o.SetActive(true);
  world.Destroy(audio);
  runner.RunFrame();
  button.onClick.Invoke();
  EXPECT_EQ(made, 0);
}

TEST_F(AudioSceneFixture, BackgroundMusicStopsWhenItGoes) {
  AudioData& song = Sound("song", 10.0);
  engine::SceneObject& o = world.CreateObject("Music");
  auto& music = o.AddComponent<BackgroundMusic>();
  music.audioManagerData = &managerData;
  music.audioData = &song;
  music.PlayMusic();
  AudioManager* manager = managerData.audioManager.Get();
  ASSERT_TRUE(manager && manager->activeMusicSource);
  runner.RunFrames(30);
  world.Destroy(o);
  runner.RunFrame();
  EXPECT_FALSE(manager->activeMusicSource);
  EXPECT_NEAR(manager->lastPlayTimes["song"], 31.0 / 60.0, 1e-6);
}

TEST_F(AudioSceneFixture, BackgroundMusicWithoutAManagerMakesNoneWhenItGoes) {
  engine::SceneObject& o = world.CreateObject("Music");
  o.AddComponent<BackgroundMusic>().audioManagerData = &managerData;
  world.Destroy(o);
  runner.RunFrame();
  EXPECT_EQ(made, 0);
}

}  // namespace
}  // namespace lumora
