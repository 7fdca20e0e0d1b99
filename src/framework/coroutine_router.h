#pragma once

#include "src/framework/singleton.h"

namespace lumora {

// Runs routines for code that is not itself a component (selection assets, card buttons).
class CoroutineRouter : public Singleton<CoroutineRouter> {};

}  // namespace lumora
