#pragma once

#include <nlohmann/json.hpp>

#include "engine/content/load_context.h"
#include "engine/core/data_asset.h"
#include "engine/core/ref.h"

namespace lumora::engine {

// A checked reference from authored content: {"object": id}, {"component": [id, "Type"]},
// {"path": "Panel/Button"} (optionally with "component": "Type"), {"asset": "guid or address"}
// or null. Objects and components are indices into the document
// (so a template's clone points into itself); assets are already loaded or loading.
struct ReferencePlan {
  enum class Kind { None, Object, Component, Asset };
  Kind kind = Kind::None;
  int object = -1;
  int component = -1;
  Ref<DataAsset> asset;

  Object* Build(const BuildContext& bx) const;
};

struct ReferenceTarget {
  bool objects = false;     // a scene object is acceptable
  bool components = false;  // a component is acceptable (checked with accepts)
  bool assets = false;      // a data asset is acceptable (checked with accepts)
  bool (*accepts)(const Object&) = nullptr;
  const char* expected = "";  // the expected type, for messages
};

// Writes null or an asset reference; false for anything else.
bool WriteReference(const Object* object, nlohmann::json& out);

bool ResolveReference(const nlohmann::json& j, const ReferenceTarget& target, ReferencePlan& out,
                      ResolveContext& cx);

}  // namespace lumora::engine
