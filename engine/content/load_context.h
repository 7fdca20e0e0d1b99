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
  // Index of the object a '/'-separated path of names leads to from the object `from` (see
  // docs/content-format.md), or -1 with the reason in `why`.
  virtual int ObjectAtPath(int from, std::string_view path, std::string& why) const {
    (void)from, (void)path;
    why = "this document has no object paths";
    return -1;
  }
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
  // The document object whose values are being resolved: where relative paths start.
  int referrer() const { return referrer_; }
  void SetReferrer(int objectIndex) { referrer_ = objectIndex; }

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
  // A scene object in a list, named by its id and name where it has them (the index alone
  // means little in a large file); `name` must outlive the step.
  void PushObject(std::size_t index, std::string_view name, const long long* id) {
    path_.push_back({name, index, id ? *id : 0, id ? Step::kObjectWithId : Step::kObject});
  }
  void Pop() { path_.pop_back(); }

 private:
  const TypeRegistry& registry_;
  const AssetDatabase* assets_;
  const DocumentIndex* document_;
  const std::unordered_map<std::string, DataAsset*>* pending_ = nullptr;
  int referrer_ = -1;
  struct Step {
    enum Kind : unsigned char { kPlain, kObject, kObjectWithId };
    std::string_view key;  // a plain step with empty data: an index
    std::size_t index;
    long long id = 0;
    Kind kind = kPlain;
  };
  std::vector<Step> path_;
  std::string error_;
};

// Keeps the path of the value being resolved for the lifetime of the scope.
class PathScope {
 public:
  PathScope(ResolveContext& cx, std::string_view key) : cx_(cx) { cx_.PushKey(key); }
  PathScope(ResolveContext& cx, std::size_t index) : cx_(cx) { cx_.PushIndex(index); }
  PathScope(ResolveContext& cx, std::size_t index, std::string_view name, const long long* id)
      : cx_(cx) {
    cx_.PushObject(index, name, id);
  }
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
  // Values resolved in a template count its objects; once the template is part of a larger
  // document, this maps them to that document's indices (null: the same).
  const std::vector<int>* remap = nullptr;

  std::size_t Index(int object) const {
    return static_cast<std::size_t>(remap ? (*remap)[static_cast<std::size_t>(object)] : object);
  }
};

}  // namespace lumora::engine
