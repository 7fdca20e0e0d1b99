#pragma once

#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "platform/render/glyph_atlas.h"
#include "platform/render/sprite_batch.h"
#include "platform/render/text_layout.h"

namespace lumora::platform {

// Maps box space (origin bottom-left, y up, pixels) into the batch's space, so a text can be
// moved, scaled or turned with its rectangle.
struct BoxToTarget {
  engine::Vector2 origin{0, 0};
  engine::Vector2 xAxis{1, 0};
  engine::Vector2 yAxis{0, 1};

  engine::Vector2 operator()(engine::Vector2 p) const { return origin + xAxis * p.x + yAxis * p.y; }
};

void DrawText(SpriteBatch& batch, GlyphAtlas& atlas, const TextLayout& layout,
              const BoxToTarget& toTarget, engine::Color color);

}  // namespace lumora::platform
