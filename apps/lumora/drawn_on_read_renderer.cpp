#include "apps/lumora/drawn_on_read_renderer.h"

namespace lumora::desktop {

bool DrawnOnReadRenderer::ReadScreen(engine::Bitmap& out) {
  // Clearing the pointer lets repeated reads between frames share one drawing.
  if (stale_) inner_->RenderFrame(*stale_);
  stale_ = nullptr;
  return inner_->ReadScreen(out);
}

}  // namespace lumora::desktop
