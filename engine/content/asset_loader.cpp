/*
 * Loads a batch of JSON asset and template files in steps, so that a file can refer to an asset
 * from a later file. LoadAssets first reads each header, which creates the still empty object and
 * claims its keys in the pending map. It then resolves the bodies against the database and that
 * map, repeating as long as files fail, and last applies the fields and moves the surviving
 * objects into the database. A non-empty error in a Pending entry keeps that file out of the steps
 * that follow.
 */
#include "engine/content/asset_loader.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/content/content_loading.h"
#include "engine/content/field_codec.h"
#include "engine/content/scene_template.h"
#include "engine/core/asset_database.h"

namespace lumora::engine {

namespace {

// The state of one file as it moves through the steps of LoadAssets. It owns the asset until the
// last step hands it to the database.
struct Pending {
  const ContentFile* file = nullptr;
  nlohmann::json doc;
  std::unique_ptr<Object> asset;   // a DataAsset
  const TypeInfo* type = nullptr;  // null for a template
  std::string guid;
  std::string address;
  std::vector<FieldSetter> fields;
  std::shared_ptr<ScenePlan> plan;
  std::string error;

  // The cast relies on ReadHeader, which stores only a SceneTemplate or an object made by a type
  // of kind Asset.
  DataAsset* data() const { return static_cast<DataAsset*>(asset.get()); }
};

bool ReadHeader(Pending& p, const TypeRegistry& registry, ResolveContext& cx) {
  const auto& doc = p.doc;
  if (!doc.is_object()) return cx.Fail("expected an object");
  // The presence of "objects" alone makes a file a template, and "type" or "fields" then count as
  // unknown members.
  const bool isTemplate = doc.contains("objects");
  for (const auto& [key, value] : doc.items()) {
    const bool known = key == "guid" || key == "address" || key == "name" ||
                       (isTemplate ? key == "objects" : key == "type" || key == "fields");
    if (!known) {
      PathScope scope(cx, key);
      return cx.Fail("unknown member '" + key + "' of " + (isTemplate ? "a template" : "an asset"));
    }
  }
  // The kinds are checked first because doc.value() below throws when a member is present with
  // another type.
  for (const char* key : {"guid", "address", "name"}) {
    if (!doc.contains(key)) continue;
    PathScope scope(cx, key);
    if (!doc[key].is_string()) return cx.Fail("expected a string");
  }
  p.guid = doc.value("guid", "");
  p.address = doc.value("address", "");
  if (p.guid.empty() && p.address.empty()) return cx.Fail("an asset needs a guid or an address");
  if (isTemplate) {
    p.asset = std::make_unique<SceneTemplate>();
  } else {
    PathScope scope(cx, "type");
    if (!doc.contains("type") || !doc["type"].is_string()) {
      return cx.Fail("an asset needs a \"type\"");
    }
    p.type = registry.Find(doc["type"].get<std::string>());
    if (!p.type || p.type->kind != TypeKind::Asset) {
      return cx.Fail("unknown asset type '" + doc["type"].get<std::string>() + "'");
    }
    if (!p.type->factory) return cx.Fail("type '" + p.type->name + "' cannot be created");
    p.asset = p.type->factory();
  }
  // Without a "name" the address serves as the name, and without an address the guid does.
  p.asset->SetName(doc.value("name", p.address.empty() ? p.guid : p.address));
  return true;
}

bool ResolveBody(Pending& p, ResolveContext& cx) {
  if (!p.type) {
    p.plan = ScenePlan::Resolve(p.doc, cx, true);
    if (!p.plan) return false;
    if (p.plan->roots().size() != 1) return cx.Fail("a template has exactly one root object");
    return true;
  }
  // LoadAssets may resolve the same file several times, so setters from an earlier pass must go or
  // they would pile up.
  p.fields.clear();
  if (!p.doc.contains("fields")) return CheckRequiredFields(*p.type, cx);
  PathScope scope(cx, "fields");
  return ResolveFields(*p.type, p.doc["fields"], p.fields, cx);
}

// The batch with every template after the templates of the batch that it instantiates (a
// depth-first order; templates that instantiate each other fail when resolved).
std::vector<Pending*> ResolveOrder(std::vector<Pending>& batch,
                                   const std::unordered_map<std::string, DataAsset*>& pending) {
  // Files that failed so far have no entry here, so they are neither placed nor followed as
  // dependencies.
  std::unordered_map<const DataAsset*, Pending*> byAsset;
  for (auto& p : batch) {
    if (p.error.empty()) byAsset[p.data()] = &p;
  }
  std::vector<Pending*> order;
  std::unordered_map<const Pending*, bool> placed;  // false while its dependencies are placed
  // Depth-first walk with its own stack: an entry is appended to the order once its list of
  // template keys is used up. If A instantiates B, A is entered first, B is entered and placed,
  // and then A is placed.
  const auto place = [&](Pending* first) {
    std::vector<std::pair<Pending*, std::vector<std::string>>> stack;
    const auto enter = [&](Pending* p) {
      placed[p] = false;
      std::vector<std::string> keys;
      if (!p->type) CollectTemplateKeys(p->doc, keys);
      stack.emplace_back(p, std::move(keys));
    };
    enter(first);
    while (!stack.empty()) {
      auto& [p, keys] = stack.back();
      if (keys.empty()) {
        placed[p] = true;
        order.push_back(p);
        stack.pop_back();
        continue;
      }
      // The key is taken out before enter() runs, because that call may reallocate the stack and
      // invalidate p and keys.
      const std::string key = std::move(keys.back());
      keys.pop_back();
      auto it = pending.find(key);
      if (it == pending.end()) continue;
      auto dependency = byAsset.find(it->second);
      // A template still being placed already has an entry in placed, so a cycle is not entered
      // again and the walk ends.
      if (dependency != byAsset.end() && !placed.count(dependency->second)) {
        enter(dependency->second);
      }
    }
  };
  for (auto& p : batch) {
    if (p.error.empty() && !placed.count(&p)) place(&p);
  }
  return order;
}

}  // namespace

std::vector<std::string> LoadAssets(const std::vector<ContentFile>& files,
                                    const TypeRegistry& registry, AssetDatabase& assets,
                                    std::vector<DataAsset*>* loaded) {
  // Sized once and not resized afterwards: ResolveOrder and the resolve loop keep pointers to its
  // elements.
  std::vector<Pending> batch(files.size());
  std::unordered_map<std::string, DataAsset*> pending;
  for (std::size_t i = 0; i < files.size(); ++i) {
    Pending& p = batch[i];
    p.file = &files[i];
    ResolveContext cx(registry, &assets, nullptr);
    // With exceptions turned off, bad JSON comes back as a discarded value and fails only this
    // file.
    p.doc = nlohmann::json::parse(files[i].text, nullptr, false);
    if (p.doc.is_discarded()) {
      p.error = "$: not valid JSON";
      continue;
    }
    if (!ReadHeader(p, registry, cx)) {
      p.error = cx.error();
      continue;
    }
    for (const auto* key : {&p.guid, &p.address}) {
      if (key->empty()) continue;
      // A key must be new to both the database and the batch. The first file to claim it keeps it,
      // and a file whose guid equals its address collides with itself.
      if (assets.Find(*key) || !pending.emplace(*key, p.data()).second) {
        p.error = std::string("$.") + (key == &p.guid ? "guid" : "address") + ": '" + *key +
                  "' is already in use";
        break;
      }
    }
  }
  // A failed file's assets leave the pending set, which may fail files that refer to them.
  auto drop = [&](Pending& p) {
    // Entries are matched by asset, not by key, so dropping a file that lost a contested key
    // leaves the winner's entry in place.
    for (auto it = pending.begin(); it != pending.end();) {
      it = it->second == p.data() ? pending.erase(it) : std::next(it);
    }
  };
  for (auto& p : batch) {
    if (!p.error.empty() && p.asset) drop(p);
  }
  // A template that instantiates another of the batch is resolved after it.
  const std::vector<Pending*> order = ResolveOrder(batch, pending);
  // Repeats until a pass brings no new failure. If A refers to B and resolves before B fails, the
  // next pass finds B's keys gone and A fails as well. Each further pass needs a new failure, so
  // the loop ends.
  for (bool changed = true; changed;) {
    changed = false;
    for (Pending* p : order) {
      if (!p->error.empty()) continue;
      ResolveContext cx(registry, &assets, nullptr);
      cx.SetPendingAssets(&pending);
      const bool ok = ResolveBody(*p, cx);
      // Stored at once, before the next file in the order is resolved. A failure also clears a
      // plan left by an earlier pass.
      if (!p->type) static_cast<SceneTemplate*>(p->data())->SetPlan(ok ? p->plan : nullptr);
      if (!ok) {
        p->error = cx.error();
        drop(*p);
        changed = true;
      }
    }
  }
  std::vector<std::string> problems;
  const BuildContext none;
  for (auto& p : batch) {
    if (!p.error.empty()) {
      problems.push_back(p.file->name + ": " + p.error);
      continue;
    }
    if (p.type) {
      // The setters are given the pointer that the type's self() returns, not the Object pointer
      // itself.
      void* self = p.type->self(p.asset.get());
      for (const auto& set : p.fields) set(self, none);
    }
  }
  for (auto& p : batch) {
    if (!p.error.empty()) continue;
    // Ownership moves from the batch to the database here, under the keys read from the header.
    auto* asset = static_cast<DataAsset*>(p.asset.release());
    DataAsset* added = assets.Add(std::unique_ptr<DataAsset>(asset), p.guid, p.address);
    if (loaded && added) loaded->push_back(added);
  }
  return problems;
}

}  // namespace lumora::engine
