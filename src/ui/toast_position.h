#pragma once

namespace lumora {

// Where the toast sits: the bottom, the top, the middle, a speech bubble, or beside an audio
// icon (at the bottom, with the text moved right to make room for the icon).
enum class ToastPosition { Bottom = 0, Top = 1, Middle = 2, Speech = 3, Audio = 4 };

}  // namespace lumora
