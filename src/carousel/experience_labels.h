#pragma once

#include <cstdint>

#include "engine/core/ref.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "src/data/app_data.h"
#include "src/data/experience_selected_data.h"
#include "src/framework/data_assets.h"
#include "src/loading/addressable_sprite_loader.h"
#include "src/loading/loader_progress_subscription.h"
#include "src/ui/group_fader.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

class ExperienceButtonDownload;

// A text about the selected experience that fades in when it applies and out when the
// carousel moves.
class ExperienceLabelBase : public GroupFader {
 public:
  static void Describe(engine::TypeBuilder<ExperienceLabelBase>& t);

  engine::Ref<ExperienceSelectedData> experienceSelectedData;
  engine::Ref<AppData> appData;
  engine::Ref<engine::Text> label;

  void Awake() override;
  void OnDestroy() override { subscription_.Clear(); }

  virtual void OnLoadStarted() {}
  virtual void OnLoadCompleted() { subscription_.Clear(); }
  virtual void OnExperienceDeselected() { Hide(); }
  virtual void OnExperienceChanged(engine::Ref<ExperienceItemData> item);

  engine::Ref<LoaderProgress> loaderProgress() const { return subscription_.target(); }

 protected:
  // Hides the label and answers false unless the selection is available.
  bool CheckAvailable();
  engine::Ref<ExperienceItemData> Selected() const {
    return experienceSelectedData ? experienceSelectedData->Selected() : nullptr;
  }
  std::string Localised(const std::string& key) const;
  // A label whose text is authored keeps it; the others start empty.
  bool keepsAuthoredText_ = false;

 private:
  LoaderProgressSubscription subscription_;
};

class ExperienceLabelTitle : public ExperienceLabelBase {
 public:
  static void Describe(engine::TypeBuilder<ExperienceLabelTitle>& t);
  void OnExperienceChanged(engine::Ref<ExperienceItemData> item) override;
};

class ExperienceLabelDescription : public ExperienceLabelBase {
 public:
  static void Describe(engine::TypeBuilder<ExperienceLabelDescription>& t);
  void OnExperienceChanged(engine::Ref<ExperienceItemData> item) override;
};

// Shown for a locked experience; its text is authored.
class ExperienceLabelLocked : public ExperienceLabelBase {
 public:
  static void Describe(engine::TypeBuilder<ExperienceLabelLocked>& t);
  ExperienceLabelLocked() { keepsAuthoredText_ = true; }
  void OnExperienceChanged(engine::Ref<ExperienceItemData> item) override;
};

// The download size of the selected experience, while a download is offered.
class ExperienceLabelSize : public ExperienceLabelBase {
 public:
  static void Describe(engine::TypeBuilder<ExperienceLabelSize>& t);

  engine::Ref<ExperienceButtonDownload> experienceButtonDownload;

  void Awake() override;
  void OnLoadStarted() override { Hide(); }
  void OnExperienceChanged(engine::Ref<ExperienceItemData> item) override;
  void OnSizeLoaded(std::int64_t size, engine::Ref<ExperienceItemData> item);
};

// The flag of the selected experience, loaded from the catalog.
class ExperienceFlag : public GroupFader {
 public:
  static void Describe(engine::TypeBuilder<ExperienceFlag>& t);

  engine::Ref<ExperienceSelectedData> experienceSelectedData;
  engine::Ref<AppData> appData;
  engine::Ref<AddressableSpriteLoader> addressableSpriteLoader;
  engine::Ref<engine::Image> image;

  void Awake() override;
  void UpdateIcon();
};

// The heading over the cards: visible while an experience is selected.
class ExperienceHeader : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<ExperienceHeader>& t);

  engine::Ref<ExperienceSelectedData> experienceSelectedData;
  engine::Ref<FloatData> tweenTime;
  engine::Ref<EaseData> tweenEase;
  engine::Ref<engine::CanvasGroup> canvasGroup;

  void Awake() override;

 private:
  void FadeTo(float alpha);
};

}  // namespace lumora
