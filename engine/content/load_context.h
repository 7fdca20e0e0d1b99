#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lumora::engine {

class AssetDatabase;
class Component;
class DataAsset;
class SceneObject;
class TypeRegistry;
struct TypeInfo;

// The objects of the document being loaded, by authored id, so that references can be checked
// before anything is created.
class DocumentIndex {
 public:
  virtual ~DocumentIndex() = default;
  // Index of the object with this authored id, or -1.
  virtual int ObjectIndex(long long id) const = 0;
  virtual const std::vector<const TypeInfo*>& ComponentTypes(int objectIndex) const = 0;
};

// What resolving a field value needs: the registry, where references may point, and the JSON
// path of the value for the one error message a failed load gives.
class ResolveContext {
 public:
  ResolveContext(const TypeRegistry& registry, const AssetDatabase* assets,
                 const DocumentIndex* document)
      : registry_(registry), assets_(assets), document_(document) {}

  const TypeRegistry& registry() const { return registry_; }
  const DocumentIndex* document() const { return document_; }
  void SetDocument(const DocumentIndex* document) { document_ = document; }

  // Assets being loaded in the same batch are visible to references before they are added.
  void SetPendingAssets(const std::unordered_map<std::string, DataAsset*>* pending) {
    pending_ = pending;
  }
  DataAsset* FindAsset(std::string_view key) const;

  // Records the first failure (with the current path) and returns false.
  bool Fail(const std::string& reason);
  const std::string& error() const { return error_; }
  bool failed() const { return !error_.empty(); }
  // Takes the failure of another context (one that checked part of the same document) as its
  // own; false if there was one.
  bool Adopt(const ResolveContext& other) {
    if (error_.empty()) error_ = other.error_;
    return other.error_.empty();
  }
  std::string path() const;

  // The path is kept as views (the key must outlive its step) and spelled out only for an
  // error: resolving a large document pushes and pops for every value.
  void PushKey(std::string_view key) { path_.push_back({key, 0}); }
  void PushIndex(std::size_t index) { path_.push_back({{}, index}); }
  void Pop() { path_.pop_back(); }

 private:
  const TypeRegistry& registry_;
  const AssetDatabase* assets_;
  const DocumentIndex* document_;
  const std::unordered_map<std::string, DataAsset*>* pending_ = nullptr;
  struct Step {
    std::string_view key;  // empty data: an index
    std::size_t index;
  };
  std::vector<Step> path_;
  std::string error_;
};

// Keeps the path of the value being resolved for the lifetime of the scope.
class PathScope {
 public:
  PathScope(ResolveContext& cx, std::string_view key) : cx_(cx) { cx_.PushKey(key); }
  PathScope(ResolveContext& cx, std::size_t index) : cx_(cx) { cx_.PushIndex(index); }
  ~PathScope() { cx_.Pop(); }
  PathScope(const PathScope&) = delete;
  PathScope& operator=(const PathScope&) = delete;

 private:
  ResolveContext& cx_;
};

// The objects created from a resolved document, by document index.
struct BuildContext {
  std::vector<SceneObject*> objects;
  std::vector<std::vector<Component*>> components;
};

}  // namespace lumora::engine
