#pragma once

#include "engine/core/data_asset.h"

namespace lumora {

// A state of a StateMachine: an identity and nothing more. States compare by identity.
class State : public engine::DataAsset {};

}  // namespace lumora
