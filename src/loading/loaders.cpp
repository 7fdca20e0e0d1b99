/*
 * Registers the three loader references by field name on top of the base manager's description, so
 * authored content can supply them.
 */
#include "src/loading/loaders.h"

#include "engine/content/type_builder.h"

namespace lumora {

void Loaders::Describe(engine::TypeBuilder<Loaders>& t) {
  t.base<TrevikManager>()
      .field("experienceLoader", &Loaders::experienceLoader)
      .field("addressableSpriteLoader", &Loaders::addressableSpriteLoader)
      .field("experienceDeepLinker", &Loaders::experienceDeepLinker);
}

}  // namespace lumora
