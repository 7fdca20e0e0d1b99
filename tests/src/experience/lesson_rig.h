/*
 * Builds a complete lesson intro in memory, video and slides included, with its services replaced
 * by fakes that a test can fill and inspect. The constructor registers the services, creates the
 * shared data and wires the objects under an inactive root, so nothing there runs yet. A test then
 * adjusts fields or fakes, calls StartManagers if it needs captions or tracking, and finally calls
 * Wake. From then on it advances time through the runner and reads the state through the public
 * pointers.
 */
#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/services.h"
#include "engine/services/video_player.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "src/app/shell_fixture.h"
#include "src/data/fake_web_requests.h"
#include "src/experience/experience_video_controller.h"
#include "src/experience/insight_slide_show.h"
#include "src/framework/locale_manager.h"
#include "support/fake_video.h"
#include "support/memory_file_system.h"

namespace lumora::testing {

// An intro as a lesson scene has it, built under one inactive root and woken by Wake():
//   intro ─ video (VideoPlayer, RawImage, AudioSource, ExperienceVideoController) ─ loading
//         ─ slides (InsightSlideShow) ─ slide1..3 (InsightSlide, Text) ─ bar (InsightProgressBar,
//           Image) ─ continue, close (InsightContinueButton, CanvasGroup, Button)
// on the shell's registry (not woken unless StartManagers()), with fake video decoding, web
// requests and files.
class LessonRig : public ShellFixture {
 public:
  // Services come first, then data, then objects, as each step uses what the one before it made.
  LessonRig() {
    engine::ProvideService<engine::VideoDecoding>(world, videos);
    engine::ProvideService<engine::WebRequests>(world, web);
    engine::ProvideService<engine::FileSystem>(world, files);
    // Web requests advance only when polled, so their results arrive during a frame and never
    // while a test is between frames.
    world.AddFrameHook(engine::FrameStage::Poll, [this] { web->Poll(); });
    auto& db = world.assets();
    pause = &db.Create<FloatData>("lesson/pause");
    // One value shared by the show, the slides, the bar and the buttons: changing it through pause
    // alters the timing of all of them, and the slide tests count on 0.5 s.
    pause->Value = 0.5f;
    auto& folder = db.Create<StringData>("lesson/videos-folder");
    folder.Value = "videos";
    endPoint = &db.Create<EndPointData>("lesson/endpoint");
    endPoint->addressablesResolvedEndPoint = "https://cdn.example/remote/";
    endPoint->videosRemoteFolderPath = &folder;

    root = &world.CreateObject("intro");
    // Switched off before any component is added, so that none wakes with its references still
    // unset and a test can still change fields such as videoClipName.
    root->SetActive(false);
    engine::SceneObject& slides = world.CreateObject("slides", root);
    show = &slides.AddComponent<InsightSlideShow>();
    show->tweenSpeed = pause;
    show->slide1Tag = "LESSON_NIGERIA_1";
    show->slide2Tag = "LESSON_NIGERIA_2";
    show->slide3Tag = "LESSON_NIGERIA_3";
    InsightSlide* made[3];
    for (int i = 0; i < 3; ++i) {
      // Names count from 1 to match the slide1 to slide3 fields, while made counts from 0: made[0]
      // becomes slide1.
      engine::SceneObject& o = world.CreateObject("slide" + std::to_string(i + 1), &slides);
      made[i] = &o.AddComponent<InsightSlide>();
      made[i]->rectTransform = &o.AddComponent<engine::RectTransform>();
      made[i]->tweenSpeed = pause;
      made[i]->label = &world.CreateObject("label", &o).AddComponent<engine::Text>();
    }
    show->slide1 = made[0];
    show->slide2 = made[1];
    show->slide3 = made[2];
    engine::SceneObject& barObject = world.CreateObject("bar", &slides);
    bar = &barObject.AddComponent<InsightProgressBar>();
    bar->rectTransform = &barObject.AddComponent<engine::RectTransform>();
    bar->tweenSpeed = pause;
    bar->bar = &world.CreateObject("fill", &barObject).AddComponent<engine::Image>();
    show->progressBar = bar;
    show->continueButton = Button(slides, "continue");
    show->closeButton = Button(slides, "close");

    engine::SceneObject& videoObject = world.CreateObject("video", root);
    screen = &videoObject.AddComponent<engine::RawImage>();
    track = &videoObject.AddComponent<engine::AudioSource>();
    // Keeps the sound from starting by itself when the root is activated.
    track->playOnAwake = false;
    player = &videoObject.AddComponent<engine::VideoPlayer>();
    player->targetImage = screen;
    player->audioSource = track;
    controller = &videoObject.AddComponent<ExperienceVideoController>();
    // Clearing this name before Wake gives a lesson without a video, whose slides start at once.
    controller->videoClipName = "nigeria-intro.mp4";
    controller->endPointData = endPoint;
    controller->videoPlayer = player;
    controller->slideShow = show;
    controller->loadingPanel = &world.CreateObject("loading", &videoObject);
  }

  // The registry with a locale holding the lesson captions, woken.
  void StartManagers() {
    // The locale has to exist under the registry and hold its data before Start wakes the
    // managers; captions are looked up when the intro wakes, so call this before Wake.
    locale = &world.CreateObject("locale", registry).AddComponent<LocaleManager>();
    locale->SetData(
        R"({"data":{"LESSON_NIGERIA_1":{"en":"Rhythm first","ja":"リズム"},
                    "LESSON_NIGERIA_2":{"en":"Then the moves"},
                    "LESSON_NIGERIA_3":{"en":"Now you"}}})");
    Start();
    // Each entry is the event name, a space and the JSON, so one string can be searched for both.
    // The handler captures this, so the rig must outlive the tracking host's use of it.
    tracking->host.OnTrackingEvent = [this](const std::string& event, const std::string& json) {
      tracked.push_back(event + " " + json);
    };
  }

  // Shows the intro and runs its first frame.
  void Wake() {
    // Activation wakes the components that were wired in the constructor, and the frame after it
    // lets them start.
    root->SetActive(true);
    runner.RunFrame();
  }

  // The local copy of the clip, as the controller keeps it.
  std::string LocalClip() const { return "/data/videos/nigeria-intro.mp4"; }
  // Both fakes get the same path: the file system so that the copy is found, the decoder so that
  // it can be opened. Call it before Wake if the clip should be there from the start.
  void HaveLocalClip() {
    files->files[LocalClip()] = "mp4 bytes";
    videos->Add(LocalClip(), 4, 4, 24, 96, true);
  }

  float Alpha(const engine::Ref<InsightContinueButton>& b) const { return b->canvasGroup->alpha; }
  float SlideX(const engine::Ref<InsightSlide>& s) const {
    return s->transform().localPosition().x;
  }

  // The fakes are created by these initialisers, before the constructor body hands them to the
  // world; the rig and the world then share them.
  std::shared_ptr<FakeVideoDecoding> videos = std::make_shared<FakeVideoDecoding>();
  std::shared_ptr<FakeWebRequests> web = std::make_shared<FakeWebRequests>();
  std::shared_ptr<MemoryFileSystem> files = std::make_shared<MemoryFileSystem>();
  // The raw pointers below only observe: the world and its assets own the objects, so a pointer is
  // no longer usable once a test destroys its object. locale stays null until StartManagers.
  FloatData* pause = nullptr;
  EndPointData* endPoint = nullptr;
  engine::SceneObject* root = nullptr;
  InsightSlideShow* show = nullptr;
  InsightProgressBar* bar = nullptr;
  engine::RawImage* screen = nullptr;
  engine::AudioSource* track = nullptr;
  engine::VideoPlayer* player = nullptr;
  ExperienceVideoController* controller = nullptr;
  LocaleManager* locale = nullptr;
  std::vector<std::string> tracked;

 private:
  // Puts the group, the button and the component on one object, so a fade and a press act on the
  // same thing. The result belongs to the world.
  InsightContinueButton* Button(engine::SceneObject& parent, const std::string& name) {
    engine::SceneObject& o = world.CreateObject(name, &parent);
    auto& b = o.AddComponent<InsightContinueButton>();
    b.canvasGroup = &o.AddComponent<engine::CanvasGroup>();
    b.button = &o.AddComponent<engine::Button>();
    b.tweenSpeed = pause;
    b.autoManageInteractable = true;
    return &b;
  }
};

}  // namespace lumora::testing
