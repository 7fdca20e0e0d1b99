/*
 * Gives the UI tests a small world to act in and a way to see which pointer events arrive. The
 * fixture builds the screen and a root canvas, tests add images and queue input, and the frame
 * runner carries that input to the event system. A PointerRecorder on an object turns what it
 * receives into lines of a log that tests compare as a whole, order included.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/frame_runner.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"

namespace lumora::engine::testing {

// Records every pointer event it gets as "<object>.<event>".
class PointerRecorder : public Component,
                        public IPointerDownHandler,
                        public IPointerUpHandler,
                        public IPointerClickHandler,
                        public IBeginDragHandler,
                        public IDragHandler,
                        public IEndDragHandler {
 public:
  // Keeps only the address, so the log must outlive every event the recorder can receive.
  explicit PointerRecorder(std::vector<std::string>& log) : log_(&log) {}
  void OnPointerDown(PointerEventData&) override { Note("down"); }
  void OnPointerUp(PointerEventData&) override { Note("up"); }
  void OnPointerClick(PointerEventData&) override { Note("click"); }
  void OnBeginDrag(PointerEventData&) override { Note("begin"); }
  void OnDrag(PointerEventData& e) override {
    // Only the horizontal part is logged, cut to a whole number: a purely vertical drag reads
    // "drag 0".
    Note("drag " + std::to_string(static_cast<int>(e.delta.x)));
  }
  void OnEndDrag(PointerEventData&) override { Note("end"); }

 private:
  void Note(const std::string& what) { log_->push_back(sceneObject().name() + "." + what); }
  std::vector<std::string>* log_;
};

// A 1000 x 1000 screen with one overlay canvas at scale 1.
class UiTest : public ::testing::Test {
 protected:
  UiTest() {
    world.Global<Screen>() = Screen{1000, 1000, 160};
    canvasObject = &world.CreateObject("Canvas");
    canvas = &canvasObject->AddComponent<Canvas>();
  }

  // An image of `size` centred at `center` (screen pixels) under `parent`.
  Image& AddImage(const std::string& name, Vector2 center, Vector2 size,
                  SceneObject* parent = nullptr) {
    // Without a parent the image goes on the fixture's canvas.
    SceneObject& o = world.CreateObject(name, parent ? parent : canvasObject);
    RectTransform& rt = o.AddComponent<RectTransform>();
    rt.SetSizeDelta(size);
    Image& image = o.AddComponent<Image>();
    // This is a world position, so it is set once the object has its parent: the image lands on
    // `center` wherever the parent is. At canvas scale 1, world units and screen pixels match.
    o.transform().SetPosition(Vector3{center.x, center.y, 0});
    return image;
  }

  // Press and release are both queued before a frame runs, as in a very quick tap; two frames then
  // pass so that the events are out when the caller checks.
  void Tap(Vector2 at) {
    input.TouchDown(1, at);
    input.TouchUp(1);
    runner.RunFrames(2);
  }

  // Must stay the first member: the references below are taken from its world, and members are
  // initialised in the order of their declaration.
  FrameRunner runner;
  World& world = runner.world();
  Input& input = world.Global<Input>();
  EventSystem& events = world.Global<EventSystem>();
  SceneObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;
  // Shared by all recorders of a test, so it also shows the order of events between objects. It is
  // destroyed before the runner, so a recorder must not write to it while the world is torn down.
  std::vector<std::string> log;
};

}  // namespace lumora::engine::testing
