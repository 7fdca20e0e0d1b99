#pragma once

#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector.h"
#include "src/capture/web_gallery_data.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
class RectTransform;
class Text;
}  // namespace lumora::engine

namespace lumora {

class ExperienceSelectedData;
class SlideshowMedia;
class WebGallery;

enum class WebGalleryMode { Horizontal = 0, Vertical = 1 };

// The gallery's full-screen slideshow: three media holders (the one in view, the previous and
// the next parked a screen away) that follow a drag and snap to the next item, the previous one
// or back, with an info panel that slides away during the drag. Input waits while a snap runs.
class WebGallerySlideshow : public engine::Component {
 public:
  static constexpr float kMove = 0.3f;
  static constexpr float kPanelHiddenY = -260.0f;

  engine::Ref<WebGallery> gallery;
  WebGalleryMode direction = WebGalleryMode::Horizontal;
  std::vector<engine::Ref<SlideshowMedia>> imageHolders;  // three
  engine::Ref<engine::RectTransform> infoPanel;
  engine::Ref<engine::Text> titleText;
  engine::Ref<engine::Text> descText;
  engine::Ref<engine::SceneObject> lensButton;
  engine::Ref<engine::SceneObject> comingSoonText;
  engine::Ref<engine::SceneObject> loadingSpinner;
  engine::Ref<ExperienceSelectedData> experienceSelectedData;  // says whether AR runs here
  float screenWidth = 0, screenHeight = 0, scrollHeight = 0;
  float dragScale = 1.0f;
  float snapAmount = 0.5f;
  int curHolder = 1;
  bool mousedown = false;
  engine::Vector2 startTouchPos, dragDelta;
  bool transitioning = false;

  // [current, previous, next] holder indices.
  std::array<int, 3> GetHolderIds() const;
  void OpenSlideshow(const WebGalleryData& cur, const WebGalleryData& prev,
                     const WebGalleryData& next);
  void ShowPanel();
  void HidePanel();
  void SetGallery(WebGallery* g) { gallery = g; }
  // Where the holder in view and its neighbours sit, `offset` along the swipe axis.
  void PlaceHolders(float offset);

  void Start() override;
  void Update() override;
  static void Describe(engine::TypeBuilder<WebGallerySlideshow>& t);

 private:
  enum class Snap { Next, Previous, Same };
  float Length() const;
  engine::Vector2 Along(float distance) const;
  void Release();
  void SnapTo(Snap snap, float distance);
  void Become(Snap snap);
  void UpdatePanelInfo();
  void Focus();
  bool PressedOnLensButton(engine::Vector2 position) const;
  SlideshowMedia* Holder(int index) const;
};

}  // namespace lumora
