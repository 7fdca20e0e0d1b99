/*
 * Keeps the texts, flag and heading about the selected experience in step with the shared
 * selection record. The Awake methods find that record, in their own field or the registry, and
 * listen for changes and deselection; from then on events drive the fades. Labels pass a change
 * through ExperienceLabelBase first, which follows the selection's loader or hides when nothing is
 * selected, and availability in the app data decides what may show. The size label also waits for
 * a size event.
 */
#include "src/carousel/experience_labels.h"

#include "engine/content/type_builder.h"

#include "engine/core/world.h"
#include "engine/tween/ui_tweens.h"
#include "src/carousel/experience_buttons.h"
#include "src/data/data_manager.h"
#include "src/framework/managers.h"
#include "src/loading/file_size_formatter.h"

namespace lumora {

namespace {

// The selection record and app data from the registry, where one is running.
template <class T>
void TakeRegistryData(engine::World& world, T& self) {
  // Leaves the members as they are when the registry is not up or holds no such data, so
  // references set in the content survive.
  if (!Managers::HasInitialised(world)) return;
  if (DataManager* dm = Managers::Data(world)) {
    if (dm->esData) self.experienceSelectedData = dm->esData;
    if (dm->appData) self.appData = dm->appData;
  }
}

bool IsAvailable(const engine::Ref<AppData>& appData, const engine::Ref<ExperienceItemData>& item) {
  return item && appData && appData->GetExperienceDataForAddress(item->address).available;
}

}  // namespace

void ExperienceLabelBase::Awake() {
  GroupFader::Awake();
  label = GetComponent<engine::Text>();
  // Must come before the listeners, which attach to the record this may replace.
  TakeRegistryData(world(), *this);
  if (experienceSelectedData) {
    Listen(experienceSelectedData->OnExperienceChanged(),
           [this](engine::Ref<ExperienceItemData> item) { OnExperienceChanged(item); });
    Listen(experienceSelectedData->OnExperienceDeselected(), [this] { OnExperienceDeselected(); });
  }
  if (label && !keepsAuthoredText_) label->text.clear();
}

// Goes by the record's current selection, not the item passed in. With none, it stops following
// the old loader and hides; otherwise the end of the load drops the subscription through
// OnLoadCompleted.
void ExperienceLabelBase::OnExperienceChanged(engine::Ref<ExperienceItemData>) {
  engine::Ref<ExperienceItemData> selected = Selected();
  if (!selected) {
    subscription_.Clear();
    Hide();
    return;
  }
  subscription_.Bind(selected->loaderProgress, {.started = [this] { OnLoadStarted(); },
                                                .completed = [this] { OnLoadCompleted(); }});
}

bool ExperienceLabelBase::CheckAvailable() {
  if (IsAvailable(appData, Selected())) return true;
  Hide();
  return false;
}

// The key itself is the fallback text while the registry or its locale manager is absent.
std::string ExperienceLabelBase::Localised(const std::string& key) const {
  if (!Managers::HasInitialised(world())) return key;
  DataManager* dm = Managers::Data(world());
  return dm && dm->localeManager ? dm->localeManager->GetLocalisedString(key) : key;
}

void ExperienceLabelTitle::OnExperienceChanged(engine::Ref<ExperienceItemData> item) {
  // The base call comes first and has already hidden the label when nothing is selected, so the
  // next line can just return; CheckAvailable hides it for a locked experience.
  ExperienceLabelBase::OnExperienceChanged(item);
  if (!Selected() || !CheckAvailable() || !label) return;
  HideAndShowLabel(*label, Localised(Selected()->titleTag));
}

void ExperienceLabelDescription::OnExperienceChanged(engine::Ref<ExperienceItemData> item) {
  ExperienceLabelBase::OnExperienceChanged(item);
  if (!Selected() || !CheckAvailable() || !label) return;
  HideAndShowLabel(*label, Localised(Selected()->descriptionTag));
}

void ExperienceLabelLocked::OnExperienceChanged(engine::Ref<ExperienceItemData> item) {
  ExperienceLabelBase::OnExperienceChanged(item);
  if (!Selected()) return;
  // The reverse of the other labels: a locked selection shows the text. Missing app data counts as
  // locked, so the text shows then too.
  if (IsAvailable(appData, Selected()))
    Hide();
  else
    Show();
}

void ExperienceLabelSize::Awake() {
  ExperienceLabelBase::Awake();
  if (experienceSelectedData) {
    Listen(experienceSelectedData->OnExperienceSizeLoaded(),
           [this](std::int64_t size, engine::Ref<ExperienceItemData> item) {
             OnSizeLoaded(size, item);
           });
  }
  if (experienceButtonDownload)
    Listen(experienceButtonDownload->OnShrinkStarted, [this] { Hide(); });
}

void ExperienceLabelSize::OnExperienceChanged(engine::Ref<ExperienceItemData> item) {
  ExperienceLabelBase::OnExperienceChanged(item);
  // The size for the new selection comes later, so the label stays hidden until OnSizeLoaded
  // brings it.
  Hide();
}

void ExperienceLabelSize::OnSizeLoaded(std::int64_t size, engine::Ref<ExperienceItemData>) {
  engine::Ref<ExperienceItemData> selected = Selected();
  if (!IsAvailable(appData, selected) || !label) return;
  const bool loading = selected->loaderProgress && selected->loaderProgress->loading;
  // Three outcomes: a running load hides the label but keeps its text, a positive size is
  // formatted in the unit chosen for it, and 0 or less clears the text as well, since nothing is
  // left to download.
  if (loading) {
    Hide();
  } else if (size > 0) {
    HideAndShowLabel(*label, FileSizeFormatter::StringToSize(
                                 world(), size, FileSizeFormatter::UnitFor(size), true));
  } else {
    label->text.clear();
    Hide();
  }
}

void ExperienceFlag::Awake() {
  GroupFader::Awake();
  if (!addressableSpriteLoader) addressableSpriteLoader = GetComponent<AddressableSpriteLoader>();
  if (!image) image = GetComponent<engine::Image>();
  if (!experienceSelectedData) TakeRegistryData(world(), *this);
  if (experienceSelectedData) {
    Listen(experienceSelectedData->OnExperienceChanged(),
           [this](engine::Ref<ExperienceItemData>) { UpdateIcon(); });
    Listen(experienceSelectedData->OnExperienceDeselected(), [this] { Hide(); });
  }
  // Covers a selection made before this object woke, for which no event will come.
  UpdateIcon();
}

void ExperienceFlag::UpdateIcon() {
  // The old flag goes at once and the image stays disabled until the new sprite has arrived, so a
  // failed load or a locked experience shows no flag.
  Hide();
  if (image) image->SetEnabled(false);
  engine::Ref<ExperienceItemData> selected =
      experienceSelectedData ? experienceSelectedData->Selected() : nullptr;
  if (!IsAvailable(appData, selected) || !addressableSpriteLoader) return;
  engine::Ref<ExperienceFlag> self(this);
  addressableSpriteLoader->LoadSpriteWithOnCompleted(
      selected->pinIconAddress, [self](engine::CatalogOperation& handle) {
        auto* op = dynamic_cast<engine::AssetOperation*>(&handle);
        if (!self || !op || !handle.succeeded()) return;
        auto* sprite = dynamic_cast<engine::Sprite*>(op->result.Get());
        if (!sprite || !self->image) return;
        self->image->sprite = sprite;
        self->image->SetEnabled(true);
        self->HideAndShow();
      });
}

void ExperienceHeader::Awake() {
  canvasGroup = GetComponent<engine::CanvasGroup>();
  // Starts transparent, so the heading appears only through the fade on a selection.
  if (canvasGroup) canvasGroup->alpha = 0.0f;
  if (!experienceSelectedData && Managers::HasInitialised(world())) {
    if (DataManager* dm = Managers::Data(world())) experienceSelectedData = dm->esData;
  }
  if (!experienceSelectedData) return;
  Listen(experienceSelectedData->OnExperienceChanged(),
         [this](engine::Ref<ExperienceItemData>) { FadeTo(1.0f); });
  Listen(experienceSelectedData->OnExperienceDeselected(), [this] { FadeTo(0.0f); });
}

void ExperienceHeader::FadeTo(float alpha) {
  if (!canvasGroup) return;
  // Stops the fade under way; otherwise a quick select and deselect would leave two tweens writing
  // alpha.
  world().Global<engine::TweenEngine>().Kill(canvasGroup.Get());
  engine::DoFade(*canvasGroup, alpha, tweenTime ? tweenTime->Value : 0.0f)
      .SetEase(tweenEase ? tweenEase->Value : engine::Ease::OutQuad);
}

void ExperienceLabelBase::Describe(engine::TypeBuilder<ExperienceLabelBase>& t) {
  // The label member is left out: Awake fetches it from this object, replacing any value it had.
  t.base<GroupFader>()
      .field("experienceSelectedData", &ExperienceLabelBase::experienceSelectedData)
      .field("appData", &ExperienceLabelBase::appData);
}

void ExperienceLabelTitle::Describe(engine::TypeBuilder<ExperienceLabelTitle>& t) {
  t.base<ExperienceLabelBase>();
}

void ExperienceLabelDescription::Describe(engine::TypeBuilder<ExperienceLabelDescription>& t) {
  t.base<ExperienceLabelBase>();
}

void ExperienceLabelLocked::Describe(engine::TypeBuilder<ExperienceLabelLocked>& t) {
  t.base<ExperienceLabelBase>();
}

void ExperienceLabelSize::Describe(engine::TypeBuilder<ExperienceLabelSize>& t) {
  t.base<ExperienceLabelBase>().field("experienceButtonDownload",
                                      &ExperienceLabelSize::experienceButtonDownload);
}

void ExperienceFlag::Describe(engine::TypeBuilder<ExperienceFlag>& t) {
  t.base<GroupFader>()
      .field("experienceSelectedData", &ExperienceFlag::experienceSelectedData)
      .field("appData", &ExperienceFlag::appData)
      .field("image", &ExperienceFlag::image);
}

void ExperienceHeader::Describe(engine::TypeBuilder<ExperienceHeader>& t) {
  t.field("experienceSelectedData", &ExperienceHeader::experienceSelectedData)
      .field("tweenTime", &ExperienceHeader::tweenTime)
      .field("tweenEase", &ExperienceHeader::tweenEase);
}

}  // namespace lumora
