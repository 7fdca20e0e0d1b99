/*
 * Answers catalog requests from two in-memory maps, with results that arrive as frames run. A
 * request notes itself in `requests`, makes its operation and queues a step through Later; the
 * Poll hook set in the constructor runs the queued steps and keeps those that return false. The
 * steps hold the operation, so it stays alive until it is settled even if the caller drops it.
 */
#include "support/fake_catalog.h"

#include <algorithm>

namespace lumora::testing {

FakeCatalog::FakeCatalog(engine::World& world) : world_(world) {
  hook_ = world_.AddFrameHook(engine::FrameStage::Poll, [this] {
    // The queue is moved out first: a step that leads to a new request would otherwise grow
    // pending_ during the loop. Such a request waits for the next poll.
    auto steps = std::move(pending_);
    pending_.clear();
    for (auto& step : steps) {
      if (!step()) pending_.push_back(std::move(step));
    }
  });
}

// The hook captures `this`, so it must not outlive the catalog.
FakeCatalog::~FakeCatalog() { world_.RemoveFrameHook(hook_); }

void FakeCatalog::AddScene(const std::string& key, const std::string& scenePath,
                           std::int64_t size) {
  entries_[key] = {scenePath, size};
}

// A key fails when FailKey listed it or when neither map knows it.
bool FakeCatalog::Fails(const std::string& key) const {
  return std::find(failing_.begin(), failing_.end(), key) != failing_.end() ||
         (!entries_.count(key) && !assets_.count(key));
}

void FakeCatalog::Later(std::function<bool()> step) { pending_.push_back(std::move(step)); }

std::shared_ptr<engine::SizeOperation> FakeCatalog::GetDownloadSize(const std::string& key) {
  requests.push_back("size:" + key);
  auto op = std::make_shared<engine::SizeOperation>();
  op->result = -1;
  Later([this, op, key] {
    // Checked in the poll, so a FailKey call made after the request still takes effect.
    if (Fails(key)) {
      op->Fail("unknown key");
    } else {
      op->result = entries_[key].size;
      op->Succeed();
    }
    return true;
  });
  return op;
}

std::shared_ptr<engine::CatalogOperation> FakeCatalog::DownloadDependencies(
    const std::string& key) {
  requests.push_back("download:" + key);
  auto op = std::make_shared<engine::CatalogOperation>();
  Later([this, op, key] {
    if (Fails(key)) {
      op->Fail("unknown key");
    } else {
      // From here on the key counts as cached, and a later GetDownloadSize gives 0.
      entries_[key].size = 0;
      op->Succeed();
    }
    return true;
  });
  return op;
}

std::shared_ptr<engine::SceneOperation> FakeCatalog::LoadScene(const std::string& key,
                                                               engine::LoadSceneMode mode) {
  requests.push_back("load:" + key);
  auto op = std::make_shared<engine::SceneOperation>();
  // Here the key is checked at the call, before the world starts loading; the failure itself still
  // waits for the poll.
  if (Fails(key)) {
    Later([op] {
      op->Fail("unknown key");
      return true;
    });
    return op;
  }
  entries_[key].size = 0;
  const std::string path = entries_[key].scenePath;
  auto load = world_.LoadSceneAsync(path, mode);
  Later([this, op, load, path] {
    // False keeps the step queued for the next poll.
    if (!load->isDone()) return false;
    if (load->succeeded()) {
      op->result = world_.GetSceneByPath(path);
      op->Succeed();
    } else {
      op->Fail(load->error());
    }
    return true;
  });
  return op;
}

std::shared_ptr<engine::AssetOperation> FakeCatalog::LoadAsset(const std::string& key) {
  requests.push_back("asset:" + key);
  auto op = std::make_shared<engine::AssetOperation>();
  Later([this, op, key] {
    auto it = assets_.find(key);
    if (it == assets_.end() || !it->second || Fails(key)) {
      op->Fail("no asset '" + key + "'");
    } else {
      op->result = it->second;
      op->Succeed();
    }
    return true;
  });
  return op;
}

std::shared_ptr<engine::CatalogOperation> FakeCatalog::UnloadScene(engine::Scene& scene) {
  requests.push_back("unload:" + scene.path());
  auto op = std::make_shared<engine::CatalogOperation>();
  auto unload = world_.UnloadSceneAsync(scene);
  Later([op, unload] {
    if (!unload->isDone()) return false;
    if (unload->succeeded()) {
      op->Succeed();
    } else {
      op->Fail(unload->error());
    }
    return true;
  });
  return op;
}

}  // namespace lumora::testing
