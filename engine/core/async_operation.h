#pragma once

#include <functional>
#include <string>
#include <vector>

namespace lumora::engine {

// Progress and outcome of work that finishes in a later frame (scene loads and unloads).
// Completion handlers run on the main thread in the frame's poll step; one added to a
// finished operation runs at once.
class AsyncOperation {
 public:
  using Handler = std::function<void(AsyncOperation&)>;

  bool isDone() const { return done_; }
  bool succeeded() const { return done_ && error_.empty(); }
  float progress() const { return progress_; }
  const std::string& error() const { return error_; }

  void OnCompleted(Handler handler) {
    if (done_) {
      handler(*this);
    } else {
      handlers_.push_back(std::move(handler));
    }
  }

  // For the producer.
  void SetProgress(float progress) { progress_ = progress; }
  void Complete() { Finish({}); }
  void Fail(std::string error) { Finish(error.empty() ? "failed" : std::move(error)); }

 private:
  void Finish(std::string error) {
    if (done_) return;
    error_ = std::move(error);
    progress_ = 1.0f;
    done_ = true;
    auto handlers = std::move(handlers_);
    handlers_.clear();
    for (auto& h : handlers) h(*this);
  }

  bool done_ = false;
  float progress_ = 0.0f;
  std::string error_;
  std::vector<Handler> handlers_;
};

}  // namespace lumora::engine
