/*
 * Fills a type registry with the app's enums, records and classes, each under a name given as a
 * string. RegisterAppTypes is the single entry: it calls the framework's registration first, then
 * the local RegisterEnums, then mixes its own entries with calls to the Register functions of the
 * separate feature areas. It keeps no state, and its only output is the registry passed in. The
 * long include list is needed because each class named as a template argument has to be declared
 * here.
 */
#include "src/app/app_types.h"

#include "engine/content/type_builder.h"
#include "src/app/app_controller.h"
#include "src/app/app_flow_requests.h"
#include "src/app/auto_remove_when_not_standalone.h"
#include "src/app/download_error_view.h"
#include "src/app/experience_deep_linker.h"
#include "src/app/native_bridge.h"
#include "src/app/native_bridge_data.h"
#include "src/app/state_manager.h"
#include "src/capture/capture_types.h"
#include "src/carousel/carousel_types.h"
#include "src/carousel/globe_types.h"
#include "src/data/app_data.h"
#include "src/data/athlete_hack.h"
#include "src/data/data_manager.h"
#include "src/data/experience_data_manager.h"
#include "src/data/experience_item_data.h"
#include "src/data/experience_item_data_loader.h"
#include "src/data/experience_selected_data.h"
#include "src/data/json_data_manager.h"
#include "src/data/user_counter.h"
#include "src/experience/experience_types.h"
#include "src/experience/face_types.h"
#include "src/experience/lesson_types.h"
#include "src/framework/framework_types.h"
#include "src/framework/main_camera_and_light.h"
#include "src/framework/trevik_button.h"
#include "src/framework/trevik_canvas.h"
#include "src/framework/view.h"
#include "src/framework/view_behavior_base.h"
#include "src/framework/view_manager.h"
#include "src/loading/addressables_end_points.h"
#include "src/loading/end_point_data.h"
#include "src/loading/generic_addressable_scene_loader.h"
#include "src/loading/loader_icon.h"
#include "src/loading/loader_progress.h"
#include "src/loading/loaders.h"
#include "src/loading/network_status_view.h"
#include "src/loading/scene_data.h"
#include "src/loading/scenes_manager.h"
#include "src/loading/transition_screen.h"
#include "src/nigeria/nigeria_types.h"
#include "src/tracking/app_tracking.h"
#include "src/tracking/click_tracker.h"
#include "src/ui/fade_transition_base.h"
#include "src/ui/group_fader.h"
#include "src/ui/rect_transition_base.h"
#include "src/ui/screen_types.h"

namespace lumora {

namespace {

// Pairs each name with its enumerator explicitly, so the order in the C++ enum does not matter:
// with SlideUp moved to the front, "SlideUp" still gives TransitionType::SlideUp. A new enumerator
// gets no name until a pair is added here. The compiler checks the enumerator but not the string,
// so a misspelt name still builds.
void RegisterEnums(engine::TypeRegistry& registry) {
  // AppController uses FadeWithLogo from this set for both showing and hiding its transition
  // screen.
  registry.Enum<TransitionType>("TransitionType", {{"Fade", TransitionType::Fade},
                                                   {"FadeWithLogo", TransitionType::FadeWithLogo},
                                                   {"SlideLeft", TransitionType::SlideLeft},
                                                   {"SlideRight", TransitionType::SlideRight},
                                                   {"SlideUp", TransitionType::SlideUp},
                                                   {"SlideDown", TransitionType::SlideDown},
                                                   {"Custom", TransitionType::Custom}});
  registry.Enum<LoadSceneSource>(
      "LoadSceneSource",
      {{"InBuild", LoadSceneSource::InBuild}, {"Addressable", LoadSceneSource::Addressable}});
  registry.Enum<EndPointType>(
      "EndPointType",
      {{"Dev", EndPointType::Dev}, {"QA", EndPointType::QA}, {"Prod", EndPointType::Prod}});
  // None is registered like the other values, so "None" is a name that can be looked up and not a
  // missing entry.
  registry.Enum<ExperienceType>("ExperienceType",
                                {{"None", ExperienceType::None},
                                 {"FaceTracker", ExperienceType::FaceTracker},
                                 {"PlaneTracker", ExperienceType::PlaneTracker},
                                 {"MarsFaceTracker", ExperienceType::MarsFaceTracker}});
  // The general screens and the country screens share this one enum, so adding a country means
  // adding a pair here as well as the enumerator.
  registry.Enum<AppScreen>("AppScreen", {{"Landing", AppScreen::Landing},
                                         {"Onboarding", AppScreen::Onboarding},
                                         {"Carousel", AppScreen::Carousel},
                                         {"Gallery", AppScreen::Gallery},
                                         {"Japan", AppScreen::Japan},
                                         {"Sweden", AppScreen::Sweden},
                                         {"Greece", AppScreen::Greece},
                                         {"SKorea", AppScreen::SKorea},
                                         {"USA", AppScreen::USA},
                                         {"Germany", AppScreen::Germany},
                                         {"Brazil", AppScreen::Brazil},
                                         {"Nigeria", AppScreen::Nigeria}});
}

}  // namespace

// Takes the registry by reference and adds to it. The type in angle brackets and the string beside
// it are the same word throughout this function; keep them so when adding an entry, because
// nothing ties the two together at build time.
void RegisterAppTypes(engine::TypeRegistry& registry) {
  RegisterFrameworkTypes(registry);
  RegisterEnums(registry);
  RegisterFaceTypes(registry);

  // The transition classes are listed singly, and each variant has its own entry: registering
  // SlideTransitionBase does not stand in for the up, down and right versions after it.
  registry.Register<TransitionBase>("TransitionBase");
  registry.Register<FadeTransitionBase>("FadeTransitionBase");
  registry.Register<RectTransitionBase>("RectTransitionBase");
  registry.Register<ScaleTransitionBase>("ScaleTransitionBase");
  registry.Register<SlideTransitionBase>("SlideTransitionBase");
  registry.Register<SlideUpTransitionBase>("SlideUpTransitionBase");
  registry.Register<SlideDownTransitionBase>("SlideDownTransitionBase");
  registry.Register<SlideRightTransitionBase>("SlideRightTransitionBase");
  registry.Register<GroupFader>("GroupFader");
  // These four calls leave the listing to the areas themselves, so a type that belongs to one of
  // them is added in its function and not here. Listing it in both places would register it twice.
  RegisterScreenTypes(registry);
  RegisterExperienceTypes(registry);
  RegisterLessonTypes(registry);
  RegisterCaptureTypes(registry);

  // Loading types: progress, end points, scene data and the loaders. The enums LoadSceneSource and
  // EndPointType have already been registered by RegisterEnums at this point.
  registry.Register<LoaderProgress>("LoaderProgress");
  registry.Register<EndPointData>("EndPointData");
  registry.Register<AddressablesEndPoints>("AddressablesEndPoints");
  registry.Register<SceneData>("SceneData");
  registry.Register<TransitionScreen>("TransitionScreen");
  registry.Register<LoaderIcon>("LoaderIcon");
  registry.Register<GenericSceneLoader>("GenericSceneLoader");
  registry.Register<ScenesManager>("ScenesManager");
  // The loader base has an entry of its own beside the two addressable scene loaders, so all three
  // names are known to the registry.
  registry.Register<AddressableLoaderBase>("AddressableLoaderBase");
  registry.Register<AddressableSceneLoader>("AddressableSceneLoader");
  registry.Register<GenericAddressableSceneLoader>("GenericAddressableSceneLoader");
  registry.Register<NetworkStatusView>("NetworkStatusView");

  // The one entry in this function made with Record instead of Register. It stands ahead of the
  // experience data classes; keep the call as Record when moving it.
  registry.Record<GPSLocation>("GPSLocation");
  registry.Register<ExperienceItemData>("ExperienceItemData");
  registry.Register<ExperienceItemDataList>("ExperienceItemDataList");
  registry.Register<ExperienceSelectedData>("ExperienceSelectedData");
  registry.Register<ExperienceDataManager>("ExperienceDataManager");
  registry.Register<JSONDataManager>("JSONDataManager");

  registry.Register<AppTracking>("AppTracking");
  registry.Register<ClickTracker>("ClickTracker");
  // This enum is registered here among the classes and not in RegisterEnums, so a search for enum
  // names has to cover both functions.
  registry.Enum<ButtonType>("ButtonType",
                            {{"Plain", ButtonType::Plain}, {"AppState", ButtonType::AppState}});
  registry.Register<StateManager>("StateManager");
  registry.Register<MainCameraAndLight>("MainCameraAndLight");
  registry.Register<ViewBehaviorBase>("ViewBehaviorBase");
  registry.Register<View>("View");
  registry.Register<TrevikButton>("TrevikButton");
  registry.Register<TrevikCanvasSettings>("TrevikCanvasSettings");
  registry.Register<TrevikCanvas>("TrevikCanvas");
  registry.Register<NativeBridgeData>("NativeBridgeData");
  registry.Register<AppData>("AppData");
  registry.Register<DataManager>("DataManager");
  registry.Register<DownloadErrorView>("DownloadErrorView");
  // AppController lists its own fields and methods in its static Describe; a new authored field is
  // added there, while this line changes only if the class itself is renamed.
  registry.Register<AppController>("AppController");
  registry.Register<NativeBridge>("NativeBridge");
  registry.Register<AthleteHack>("AthleteHack");
  registry.Register<UserCounter>("UserCounter");
  registry.Register<ExperienceDeepLinker>("ExperienceDeepLinker");
  registry.Register<AutoRemoveWhenNotStandalone>("AutoRemoveWhenNotStandalone");
  // The component that screen buttons call to reach the StateManager registered above. Its entry
  // carries no reference to that class, as the link is made by a lookup at run time.
  registry.Register<AppFlowRequests>("AppFlowRequests");
  registry.Register<ExperienceItemDataLoader>("ExperienceItemDataLoader");
  registry.Register<Loaders>("Loaders");
  // The last three areas register their own types, like the calls further up. They run after every
  // entry listed singly in this function.
  RegisterCarouselTypes(registry);
  RegisterGlobeTypes(registry);
  RegisterNigeriaTypes(registry);
}

}  // namespace lumora
