/*
 * Rewrites remote bundle URLs at the moment the catalog resolves them. The installed transform
 * passes bundle ids that start with "http" to GetFinalEndPoint, which joins the chosen base to the
 * tail of the original path. The component feeds the settings that this reads, through the world's
 * shared Settings object, so a change of fields affects later lookups without installing the
 * transform again.
 */
#include "src/loading/addressables_end_points.h"

#include "engine/content/type_builder.h"

#include <vector>

#include "engine/core/log.h"
#include "engine/core/services.h"

namespace lumora {

void AddressablesEndPointsHelper::SetInternalIdTransform(engine::World& world) {
  if (auto* catalog = engine::GetService<engine::Catalog>(world)) {
    // The lambda keeps a reference to the world, so the world must outlive the installed
    // transform.
    catalog->SetInternalIdTransform([&world](const engine::ResourceLocation& location) {
      return MyCustomTransform(world, location);
    });
  }
}

std::string AddressablesEndPointsHelper::MyCustomTransform(
    engine::World& world, const engine::ResourceLocation& location) {
  // rfind with position 0 can match only at the start, which makes it a prefix test that "https"
  // passes too. Other ids are returned unchanged.
  if (location.kind == engine::ResourceLocation::Kind::Bundle &&
      location.internalId.rfind("http", 0) == 0) {
    return GetFinalEndPoint(world, location.internalId);
  }
  return location.internalId;
}

std::string AddressablesEndPointsHelper::GetFinalEndPoint(engine::World& world,
                                                          const std::string& path) {
  const Settings& s = settings(world);
  if (!s.enableBypass) return path;
  world.log().Info("original " + path);

  std::vector<std::string> segments;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = path.find('/', start);
    segments.push_back(
        path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  // The last two folders and the file name; a shorter id keeps what it has.
  const std::size_t first = segments.size() > 3 ? segments.size() - 3 : 0;
  std::string tail;
  for (std::size_t i = first; i < segments.size(); ++i) {
    if (i > first) tail += "/";
    tail += segments[i];
  }

  // Any type other than Prod or QA selects the Dev base. If the selected one is unset, the
  // original path is returned.
  const engine::Ref<StringData>& base = s.endPointType == EndPointType::Prod ? s.endPointProd
                                        : s.endPointType == EndPointType::QA ? s.endPointQA
                                                                             : s.endPointDev;
  if (!base) return path;
  // No separator is inserted, so the base value has to end with its own slash.
  const std::string result = base->Value + tail;
  world.log().Info("final " + result);
  return result;
}

void AddressablesEndPoints::Update() {
  // A reference, not a copy: the assignments below write straight into the world's settings.
  auto& s = AddressablesEndPointsHelper::settings(world());
  s.endPointDev = endPointDev;
  s.endPointQA = endPointQA;
  s.endPointProd = endPointProd;
  s.endPointType = endPointType;
  s.enableBypass = enableBypass;
}

void AddressablesEndPoints::Describe(engine::TypeBuilder<AddressablesEndPoints>& t) {
  t.field("endPointDev", &AddressablesEndPoints::endPointDev)
      .field("endPointQA", &AddressablesEndPoints::endPointQA)
      .field("endPointProd", &AddressablesEndPoints::endPointProd)
      .field("endPointType", &AddressablesEndPoints::endPointType)
      .field("enableBypass", &AddressablesEndPoints::enableBypass);
}

}  // namespace lumora
