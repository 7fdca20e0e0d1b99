#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/data_asset.h"

namespace lumora::engine {

class World;

// The loaded data assets of a world, by guid and by address, shared by reference.
class AssetDatabase {
 public:
  explicit AssetDatabase(World& world) : world_(world) {}
  ~AssetDatabase();
  AssetDatabase(const AssetDatabase&) = delete;
  AssetDatabase& operator=(const AssetDatabase&) = delete;

  World& world() const { return world_; }

  // Takes the asset, loads it (OnEnable) and returns it. A guid or address already in use is
  // refused: the asset is not added and null is returned.
  DataAsset* Add(std::unique_ptr<DataAsset> asset, std::string guid = {}, std::string address = {});

  template <class T>
  T& Create(std::string name = {}, std::string guid = {}, std::string address = {}) {
    auto asset = std::make_unique<T>();
    asset->SetName(std::move(name));
    T& ref = *asset;
    if (!Add(std::move(asset), std::move(guid), std::move(address))) {
      throw std::invalid_argument("asset guid or address already in use");
    }
    return ref;
  }

  // Runs OnDisable, then destroys the asset; Refs to it read null afterwards.
  void Unload(DataAsset& asset);
  void UnloadAll();

  DataAsset* FindByGuid(std::string_view guid) const;
  DataAsset* FindByAddress(std::string_view address) const;
  // A guid or an address.
  DataAsset* Find(std::string_view key) const;

  template <class T>
  std::vector<T*> FindLoaded() const {
    std::vector<T*> out;
    for (const auto& a : assets_) {
      if (auto* t = dynamic_cast<T*>(a.get())) out.push_back(t);
    }
    return out;
  }
  template <class T>
  T* FindFirstLoaded() const {
    for (const auto& a : assets_) {
      if (auto* t = dynamic_cast<T*>(a.get())) return t;
    }
    return nullptr;
  }
  std::size_t size() const { return assets_.size(); }

 private:
  World& world_;
  std::vector<std::unique_ptr<DataAsset>> assets_;
  std::unordered_map<std::string, DataAsset*> byGuid_;
  std::unordered_map<std::string, DataAsset*> byAddress_;
};

}  // namespace lumora::engine
