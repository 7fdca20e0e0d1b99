/*
 * Fills a TypeRegistry with the engine's enumerations, classes and records, each under a fixed
 * text name. RegisterEngineTypes is the entry point: it registers the easing and scene-load
 * enumerations and the named scene object methods itself, calls RegisterUiTypes for the UI, and
 * leaves AR, audio, rendering, animation, physics and effects to their own functions. Asset files
 * look up their "type" in a registry when they load, so it has to be filled before LoadAssets
 * runs; a name that is absent by then fails the file.
 */
#include "engine/content/engine_types.h"

#include "engine/animation/animation_types.h"
#include "engine/ar/ar_types.h"
#include "engine/audio/audio_types.h"
#include "engine/content/type_builder.h"
#include "engine/core/world.h"
#include "engine/effects/effect_types.h"
#include "engine/physics/physics_types_registry.h"
#include "engine/render/render_types.h"
#include "engine/services/video_player.h"
#include "engine/tween/ease.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/physics_raycaster.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace lumora::engine {

namespace {

// Registers the UI enumerations first, then the classes and the text style record.
void RegisterUiTypes(TypeRegistry& registry) {
  // Each name is spelled out next to its value, so renaming the C++ enumerator does not change the
  // registered name. The compiler checks the enumerator but not the spelling of the string, so a
  // typo in a name still compiles.
  registry.Enum<RenderMode>("RenderMode", {{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
                                           {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera},
                                           {"WorldSpace", RenderMode::WorldSpace}});
  registry.Enum<ScaleMode>("ScaleMode", {{"ConstantPixelSize", ScaleMode::ConstantPixelSize},
                                         {"ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize}});
  registry.Enum<ScreenMatchMode>("ScreenMatchMode",
                                 {{"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight},
                                  {"Expand", ScreenMatchMode::Expand},
                                  {"Shrink", ScreenMatchMode::Shrink}});
  // The names of nested enumerations carry their class as a prefix, which keeps a general word
  // such as Type apart from the same word in another class.
  registry.Enum<Image::Type>("Image.Type", {{"Simple", Image::Type::Simple},
                                            {"Sliced", Image::Type::Sliced},
                                            {"Tiled", Image::Type::Tiled},
                                            {"Filled", Image::Type::Filled}});
  registry.Enum<Image::FillMethod>("Image.FillMethod",
                                   {{"Horizontal", Image::FillMethod::Horizontal},
                                    {"Vertical", Image::FillMethod::Vertical},
                                    {"Radial90", Image::FillMethod::Radial90},
                                    {"Radial180", Image::FillMethod::Radial180},
                                    {"Radial360", Image::FillMethod::Radial360}});
  // The names put the row before the column, so the top right corner is UpperRight.
  registry.Enum<TextAnchor>("TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft},
                                           {"UpperCenter", TextAnchor::UpperCenter},
                                           {"UpperRight", TextAnchor::UpperRight},
                                           {"MiddleLeft", TextAnchor::MiddleLeft},
                                           {"MiddleCenter", TextAnchor::MiddleCenter},
                                           {"MiddleRight", TextAnchor::MiddleRight},
                                           {"LowerLeft", TextAnchor::LowerLeft},
                                           {"LowerCenter", TextAnchor::LowerCenter},
                                           {"LowerRight", TextAnchor::LowerRight}});
  registry.Enum<Slider::Direction>("Slider.Direction",
                                   {{"LeftToRight", Slider::Direction::LeftToRight},
                                    {"RightToLeft", Slider::Direction::RightToLeft},
                                    {"BottomToTop", Slider::Direction::BottomToTop},
                                    {"TopToBottom", Slider::Direction::TopToBottom}});
  // The string is the lookup name and need not follow the C++ class name. Changing one breaks
  // content that already uses it, while renaming the class alone does not.
  registry.Register<RectTransform>("RectTransform");
  registry.Register<Canvas>("Canvas");
  registry.Register<CanvasScaler>("CanvasScaler");
  registry.Register<CanvasGroup>("CanvasGroup");
  registry.Register<Graphic>("Graphic");
  registry.Register<Image>("Image");
  registry.Register<RawImage>("RawImage");
  registry.Register<Font>("Font");
  // TextStyle goes through Record, unlike the classes around it, which go through Register.
  registry.Record<TextStyle>("TextStyle");
  registry.Register<Text>("Text");
  registry.Register<WorldText>("WorldText");
  registry.Register<Button>("Button");
  registry.Register<Slider>("Slider");
  registry.Register<PhysicsRaycaster>("PhysicsRaycaster");
  // VideoPlayer comes from the services headers but is registered along with the UI classes.
  registry.Register<VideoPlayer>("VideoPlayer");
}

}  // namespace

void RegisterEngineTypes(TypeRegistry& registry) {
  RegisterARTypes(registry);
  // Names are tied to values pair by pair, not by position, so the enumeration can be reordered
  // freely. A new easing curve needs its own pair here before it has a registered name.
  registry.Enum<Ease>("Ease",
                      {{"Unset", Ease::Unset},           {"Linear", Ease::Linear},
                       {"InSine", Ease::InSine},         {"OutSine", Ease::OutSine},
                       {"InOutSine", Ease::InOutSine},   {"InQuad", Ease::InQuad},
                       {"OutQuad", Ease::OutQuad},       {"InOutQuad", Ease::InOutQuad},
                       {"InCubic", Ease::InCubic},       {"OutCubic", Ease::OutCubic},
                       {"InOutCubic", Ease::InOutCubic}, {"InQuart", Ease::InQuart},
                       {"OutQuart", Ease::OutQuart},     {"InOutQuart", Ease::InOutQuart},
                       {"InQuint", Ease::InQuint},       {"OutQuint", Ease::OutQuint},
                       {"InOutQuint", Ease::InOutQuint}, {"InExpo", Ease::InExpo},
                       {"OutExpo", Ease::OutExpo},       {"InOutExpo", Ease::InOutExpo},
                       {"InCirc", Ease::InCirc},         {"OutCirc", Ease::OutCirc},
                       {"InOutCirc", Ease::InOutCirc},   {"InElastic", Ease::InElastic},
                       {"OutElastic", Ease::OutElastic}, {"InOutElastic", Ease::InOutElastic},
                       {"InBack", Ease::InBack},         {"OutBack", Ease::OutBack},
                       {"InOutBack", Ease::InOutBack},   {"InBounce", Ease::InBounce},
                       {"OutBounce", Ease::OutBounce},   {"InOutBounce", Ease::InOutBounce},
                       {"Flash", Ease::Flash},           {"InFlash", Ease::InFlash},
                       {"OutFlash", Ease::OutFlash},     {"InOutFlash", Ease::InOutFlash}});
  // Both scene-load modes are registered here rather than in RegisterUiTypes, as they belong to
  // the core world code.
  registry.Enum<LoadSceneMode>(
      "LoadSceneMode", {{"Single", LoadSceneMode::Single}, {"Additive", LoadSceneMode::Additive}});
  RegisterUiTypes(registry);
  // These methods are bound to text names through member pointers. As with the enumerations, the
  // string stays the same if the C++ function is renamed, and a method without an entry here gets
  // no name from this chain.
  registry.SceneObjectMethods()
      .method("SetActive", &SceneObject::SetActive)
      .method("SetName", &SceneObject::SetName)
      .method("SetTag", &SceneObject::SetTag);
  // Each of these functions receives the same registry and adds to it. A new type of one of these
  // families can go into that family's function, which leaves this list unchanged.
  RegisterAudioTypes(registry);
  RegisterRenderTypes(registry);
  RegisterAnimationTypes(registry);
  RegisterPhysicsTypes(registry);
  RegisterEffectTypes(registry);
}

}  // namespace lumora::engine
