/*
 * Turns each placed glyph into a tinted quad for the batch, fetching it from the atlas at the
 * layout's pixel size and mapping its corners through toTarget.
 */
#include "platform/render/text_draw.h"

namespace lumora::platform {

void DrawText(SpriteBatch& batch, GlyphAtlas& atlas, const TextLayout& layout,
              const BoxToTarget& toTarget, engine::Color color) {
  for (const PlacedGlyph& placed : layout.glyphs) {
    const AtlasGlyph& glyph = atlas.Get(placed.glyph, layout.pixelSize);
    if (!glyph.page) continue;
    const float x0 = placed.x + static_cast<float>(glyph.left);
    // The top is measured up from the baseline: baseline 100, top 12 and height 15 span 97 to 112.
    const float y1 = placed.y + static_cast<float>(glyph.top);
    const float x1 = x0 + static_cast<float>(glyph.width);
    const float y0 = y1 - static_cast<float>(glyph.height);
    SpriteQuad quad;
    quad.corners = {
        {toTarget({x0, y0}), toTarget({x0, y1}), toTarget({x1, y1}), toTarget({x1, y0})}};
    quad.uvMin = glyph.uvMin;
    quad.uvMax = glyph.uvMax;
    quad.color = color;
    batch.Draw(quad, glyph.page);
  }
}

}  // namespace lumora::platform
