/*
 * Owns a world's data assets and keeps two indexes of plain pointers into them. Add indexes an
 * asset before enabling it, and Unload disables it before removing it from the indexes, so both
 * hooks run while the asset can be found.
 */
#include "engine/core/asset_database.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/world.h"

namespace lumora::engine {

Log& DataAsset::log() const { return world_->log(); }

AssetDatabase::~AssetDatabase() { UnloadAll(); }

DataAsset* AssetDatabase::Add(std::unique_ptr<DataAsset> asset, std::string guid,
                              std::string address) {
  // Empty keys are not compared, so many assets may lack a guid or address. On refusal the asset
  // is destroyed with the parameter.
  if ((!guid.empty() && byGuid_.count(guid)) || (!address.empty() && byAddress_.count(address))) {
    return nullptr;
  }
  DataAsset* raw = asset.get();
  raw->world_ = &world_;
  raw->guid_ = std::move(guid);
  raw->address_ = std::move(address);
  if (!raw->guid_.empty()) byGuid_[raw->guid_] = raw;
  if (!raw->address_.empty()) byAddress_[raw->address_] = raw;
  assets_.push_back(std::move(asset));
  // Set before OnEnable so the hook already sees the asset as loaded.
  raw->loaded_ = true;
  raw->OnEnable();
  return raw;
}

void AssetDatabase::Unload(DataAsset& asset) {
  auto it = std::find_if(assets_.begin(), assets_.end(),
                         [&](const auto& a) { return a.get() == &asset; });
  if (it == assets_.end()) return;
  asset.OnDisable();
  asset.loaded_ = false;
  if (!asset.guid_.empty()) byGuid_.erase(asset.guid_);
  if (!asset.address_.empty()) byAddress_.erase(asset.address_);
  // OnDisable may have unloaded other assets; look the entry up again before erasing it.
  it = std::find_if(assets_.begin(), assets_.end(),
                    [&](const auto& a) { return a.get() == &asset; });
  if (it != assets_.end()) {
    // Held until the entry is erased, so the destructor runs when the list no longer contains the
    // asset.
    std::unique_ptr<DataAsset> dying = std::move(*it);
    assets_.erase(it);
  }
}

// Rereads the list each round because OnDisable may change it; starts with the newest asset.
void AssetDatabase::UnloadAll() {
  while (!assets_.empty()) Unload(*assets_.back());
}

DataAsset* AssetDatabase::FindByGuid(std::string_view guid) const {
  auto it = byGuid_.find(std::string(guid));
  return it == byGuid_.end() ? nullptr : it->second;
}

DataAsset* AssetDatabase::FindByAddress(std::string_view address) const {
  auto it = byAddress_.find(std::string(address));
  return it == byAddress_.end() ? nullptr : it->second;
}

// A guid may equal another asset's address, in which case the guid wins.
DataAsset* AssetDatabase::Find(std::string_view key) const {
  if (DataAsset* a = FindByGuid(key)) return a;
  return FindByAddress(key);
}

}  // namespace lumora::engine
