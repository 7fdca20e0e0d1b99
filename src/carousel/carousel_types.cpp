/*
 * Fills the type registry with the carousel's components, the experience buttons and labels and
 * the loading components, each under a fixed string name. It is one function with no state of its
 * own, so its whole effect lies in the registry passed in.
 */
#include "src/carousel/carousel_types.h"

#include "engine/content/type_builder.h"
#include "engine/content/type_registry.h"
#include "src/carousel/carousel.h"
#include "src/carousel/carousel_highlight.h"
#include "src/carousel/carousel_scene_controller.h"
#include "src/carousel/experience_buttons.h"
#include "src/carousel/experience_carousel.h"
#include "src/carousel/experience_carousel_item.h"
#include "src/carousel/experience_labels.h"
#include "src/loading/addressable_sprite_loader.h"
#include "src/loading/bundle_cache_action.h"
#include "src/loading/download_prompt_view.h"
#include "src/loading/experience_download_error.h"
#include "src/loading/experience_download_progress.h"
#include "src/loading/experience_loader.h"

namespace lumora {

// A new component of this group needs a line here as well as its Describe. The strings are
// separate from the C++ names: renaming a class leaves its string as it is, and changing a string
// breaks content that still uses the old one.
void RegisterCarouselTypes(engine::TypeRegistry& registry) {
  // The text of each value is paired by hand, so a new PreviewShape value needs its own pair here.
  registry.Enum<PreviewShape>("PreviewShape",
                              {{"Square", PreviewShape::Square}, {"Circle", PreviewShape::Circle}});
  registry.Register<CarouselItem>("CarouselItem");
  registry.Register<CarouselPath>("CarouselPath");
  registry.Register<CarouselScale>("CarouselScale");
  registry.Register<CarouselInput>("CarouselInput");
  registry.Register<Carousel>("Carousel");
  registry.Register<CarouselHighlight>("CarouselHighlight");
  registry.Register<CarouselHighlightMask>("CarouselHighlightMask");
  registry.Register<CarouselSceneController>("CarouselSceneController");
  registry.Register<ExperienceCarousel>("ExperienceCarousel");
  registry.Register<ExperienceCarouselItem>("ExperienceCarouselItem");
  // The base is listed ahead of the buttons that name it with t.base, as Carousel is ahead of
  // ExperienceCarousel above.
  registry.Register<ExperienceButtonBase>("ExperienceButtonBase");
  registry.Register<ExperienceButtonDownload>("ExperienceButtonDownload");
  registry.Register<ExperienceButtonStart>("ExperienceButtonStart");
  registry.Register<ExperienceButtonTryAgain>("ExperienceButtonTryAgain");
  registry.Register<ExperienceLabelBase>("ExperienceLabelBase");
  registry.Register<ExperienceLabelTitle>("ExperienceLabelTitle");
  registry.Register<ExperienceLabelDescription>("ExperienceLabelDescription");
  registry.Register<ExperienceLabelLocked>("ExperienceLabelLocked");
  registry.Register<ExperienceLabelSize>("ExperienceLabelSize");
  registry.Register<ExperienceFlag>("ExperienceFlag");
  registry.Register<ExperienceHeader>("ExperienceHeader");

  registry.Register<AddressableSpriteLoader>("AddressableSpriteLoader");
  registry.Register<AddressableImage>("AddressableImage");
  registry.Register<BundleCacheAction>("BundleCacheAction");
  registry.Register<DownloadPromptView>("DownloadPromptView");
  registry.Register<ExperienceLoader>("ExperienceLoader");
  registry.Register<ExperienceDownloadProgress>("ExperienceDownloadProgress");
  registry.Register<ExperienceDownloadError>("ExperienceDownloadError");
}

}  // namespace lumora
