#include "src/app/app_types.h"

#include "engine/content/type_builder.h"
#include "src/app/app_controller.h"
#include "src/app/auto_remove_when_not_standalone.h"
#include "src/app/download_error_view.h"
#include "src/app/experience_deep_linker.h"
#include "src/app/native_bridge_data.h"
#include "src/app/state_manager.h"
#include "src/data/app_data.h"
#include "src/data/data_manager.h"
#include "src/framework/framework_types.h"
#include "src/framework/main_camera_and_light.h"
#include "src/framework/trevik_button.h"
#include "src/framework/trevik_canvas.h"
#include "src/framework/view.h"
#include "src/framework/view_behavior_base.h"
#include "src/framework/view_manager.h"

namespace lumora {

void RegisterAppTypes(engine::TypeRegistry& registry) {
  RegisterFrameworkTypes(registry);
  // The canvas enums are the engine's; the canvas presets are their first authored users.
  registry.Enum<engine::RenderMode>("RenderMode",
                                    {{"ScreenSpaceOverlay", engine::RenderMode::ScreenSpaceOverlay},
                                     {"ScreenSpaceCamera", engine::RenderMode::ScreenSpaceCamera},
                                     {"WorldSpace", engine::RenderMode::WorldSpace}});
  registry.Enum<engine::ScaleMode>(
      "ScaleMode", {{"ConstantPixelSize", engine::ScaleMode::ConstantPixelSize},
                    {"ScaleWithScreenSize", engine::ScaleMode::ScaleWithScreenSize}});
  registry.Enum<ButtonType>("ButtonType",
                            {{"Plain", ButtonType::Plain}, {"AppState", ButtonType::AppState}});
  registry.Register<StateManager>("StateManager");
  registry.Register<MainCameraAndLight>("MainCameraAndLight");
  registry.Register<ViewBehaviorBase>("ViewBehaviorBase");
  registry.Register<View>("View");
  registry.Register<ViewManager>("ViewManager");
  registry.Register<TrevikButton>("TrevikButton");
  registry.Register<TrevikCanvasSettings>("TrevikCanvasSettings");
  registry.Register<TrevikCanvas>("TrevikCanvas");
  registry.Register<NativeBridgeData>("NativeBridgeData");
  registry.Register<AppData>("AppData");
  registry.Register<DataManager>("DataManager");
  registry.Register<DownloadErrorView>("DownloadErrorView");
  registry.Register<AppController>("AppController");
  registry.Register<ExperienceDeepLinker>("ExperienceDeepLinker");
  registry.Register<AutoRemoveWhenNotStandalone>("AutoRemoveWhenNotStandalone");
}

}  // namespace lumora
