#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lumora::engine {

enum class OperationStatus { None, Succeeded, Failed };

// Handle of one catalog request (size query, download, scene or asset load, unload). It
// finishes in a later frame's poll step; completion handlers run then, on the main thread,
// and a handler added to a finished handle runs at once.
class CatalogOperation {
 public:
  using Handler = std::function<void(CatalogOperation&)>;
  virtual ~CatalogOperation() = default;

  bool isDone() const { return status_ != OperationStatus::None; }
  OperationStatus status() const { return status_; }
  bool succeeded() const { return status_ == OperationStatus::Succeeded; }
  const std::string& error() const { return error_; }

  // Bytes downloaded over bytes to download, 0..1; 1 once done, and when nothing needs
  // downloading.
  float downloadFraction() const {
    if (isDone() || totalBytes_ <= 0) return isDone() || totalBytes_ == 0 ? 1.0f : 0.0f;
    return static_cast<float>(static_cast<double>(downloadedBytes_) /
                              static_cast<double>(totalBytes_));
  }
  std::int64_t downloadedBytes() const { return downloadedBytes_; }
  std::int64_t totalBytes() const { return totalBytes_; }

  void OnCompleted(Handler handler) {
    if (isDone()) {
      handler(*this);
    } else {
      handlers_.push_back(std::move(handler));
    }
  }

  // For the catalog.
  void ReportDownload(std::int64_t downloaded, std::int64_t total) {
    downloadedBytes_ = downloaded;
    totalBytes_ = total;
  }
  void Succeed() { Finish(OperationStatus::Succeeded, {}); }
  void Fail(std::string error) { Finish(OperationStatus::Failed, std::move(error)); }

 private:
  void Finish(OperationStatus status, std::string error) {
    if (isDone()) return;
    status_ = status;
    error_ = std::move(error);
    auto handlers = std::move(handlers_);
    handlers_.clear();
    for (auto& h : handlers) h(*this);
  }

  OperationStatus status_ = OperationStatus::None;
  std::string error_;
  std::int64_t downloadedBytes_ = 0;
  std::int64_t totalBytes_ = -1;  // unknown until the catalog knows what is needed
  std::vector<Handler> handlers_;
};

// An operation with a result (a size, a scene, an asset).
template <class T>
class CatalogResult : public CatalogOperation {
 public:
  T result{};
};

}  // namespace lumora::engine
