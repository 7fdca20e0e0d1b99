#pragma once

namespace lumora {

// The event id of the dance music's beat map that every part of the game and the lens
// listens to.
inline constexpr const char* SHAKU_TRACK_EVENT_ID = "ShakuKoreographyTrack";

// The dancers' default animation state, replayed from its start to realign a dance with the
// music.
inline constexpr const char* SHAKU_DANCER_DEFAULT_STATE = "ShakuDancerAnimations";
// The beat map's text payload at which the dancers realign.
inline constexpr const char* SHAKU_SYNC_TEXT = "sync";

}  // namespace lumora
