/*
 * Copies a target sprite's picture to its shadow and mask on every update, and does nothing unless
 * all three renderers are set.
 */
#include "src/nigeria/shaku_mask_util.h"

#include "engine/content/type_builder.h"
#include "engine/core/scene_object.h"

namespace lumora {

void ShakuMaskUtil::Update() {
  if (!spriteRendererTarget || !spriteRendererShadow || !spriteMask) return;
  engine::SpriteRenderer& target = *spriteRendererTarget;
  spriteRendererShadow->sprite = target.sprite;
  spriteRendererShadow->flipX = target.flipX;
  spriteMask->sprite = target.sprite;
  // The mask's own flipX is not written; the flip is applied to this object as an x scale of -1.
  transform().SetLocalScale({spriteRendererShadow->flipX ? -1.0f : 1.0f, 1.0f, 1.0f});
  const bool shown = target.sceneObject().activeSelf();
  // SetEnabled is called only when the visibility differs, not on every update.
  if (spriteMask->enabled() != shown) spriteMask->SetEnabled(shown);
}

void ShakuMaskUtil::Describe(engine::TypeBuilder<ShakuMaskUtil>& t) {
  t.field("spriteRendererTarget", &ShakuMaskUtil::spriteRendererTarget)
      .field("spriteRendererShadow", &ShakuMaskUtil::spriteRendererShadow)
      .field("spriteMask", &ShakuMaskUtil::spriteMask);
}

}  // namespace lumora
