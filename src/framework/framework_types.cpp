/*
 * Registers the framework's components, data assets and locale enum, each under the string passed
 * with it. One call to RegisterFrameworkTypes does all of it, handing over to
 * RegisterAudioFrameworkTypes partway through. The function keeps nothing itself; the registry
 * passed in receives everything.
 */
#include "src/framework/framework_types.h"

#include "engine/content/type_builder.h"
#include "src/framework/audio_types.h"
#include "src/framework/data_assets.h"
#include "src/framework/locale_manager.h"
#include "src/framework/localised_label.h"
#include "src/framework/localised_text.h"
#include "src/framework/managers.h"
#include "src/framework/state_handler.h"
#include "src/framework/view_manager.h"

namespace lumora {

void RegisterFrameworkTypes(engine::TypeRegistry& registry) {
  registry.Register<BoolData>("BoolData");
  registry.Register<IntData>("IntData");
  registry.Register<FloatData>("FloatData");
  registry.Register<StringData>("StringData");
  registry.Register<EaseData>("EaseData");
  registry.Register<Vector3Data>("Vector3Data");
  registry.Register<QuaternionData>("QuaternionData");
  registry.Register<AnimationCurveData>("AnimationCurveData");
  registry.Register<SceneObjectData>("SceneObjectData");
  registry.Register<State>("State");
  registry.Register<StateMachine>("StateMachine");
  registry.Register<StateListener>("StateListener");
  registry.Register<StateHandlerBase>("StateHandlerBase");
  registry.Register<StateHandler>("StateHandler");
  registry.Register<Managers>("Managers");
  registry.Register<TrevikManager>("TrevikManager");
  // Brings in the audio button enum as well as the audio types, so callers of this function get
  // them without a call of their own.
  RegisterAudioFrameworkTypes(registry);
  registry.Register<ViewManager>("ViewManager");
  using Locales = LocaleManager::Locales;
  // The name carries the class because the enum is nested in it. These are enumerator names and
  // not the copy file's language codes: Japanese is "JP" here, but GetLocaleNameString gives "ja".
  registry.Enum<Locales>("LocaleManager.Locales", {{"EN", Locales::EN},
                                                   {"JP", Locales::JP},
                                                   {"FR", Locales::FR},
                                                   {"ES", Locales::ES},
                                                   {"KO", Locales::KO},
                                                   {"ZH", Locales::ZH},
                                                   {"HI", Locales::HI}});
  registry.Register<LocaleManager>("LocaleManager");
  registry.Register<LocalisedText>("LocalisedText");
  registry.Register<LocalisedLabel>("LocalisedLabel");
}

}  // namespace lumora
