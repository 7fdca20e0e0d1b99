#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/services/web_requests.h"

namespace lumora::testing {

// Web requests answered by the test: each Get is recorded and stays open until the test
// answers it; answers complete in the next Poll, as real transfers do.
class FakeWebRequests final : public engine::WebRequests {
 public:
  std::shared_ptr<engine::WebRequest> Get(std::string url) override {
    auto request = std::make_shared<engine::WebRequest>(std::move(url));
    open.push_back(request);
    return request;
  }
  void Poll() override {
    auto due = std::move(answered_);
    answered_.clear();
    for (auto& [request, networkError, error] : due) request->Finish(networkError, error);
  }
  std::size_t activeCount() const override { return open.size() + answered_.size(); }

  // Answers the oldest open request.
  void Answer(long status, std::string body) {
    auto request = Take();
    request->SetResponseCode(status);
    request->AppendBody(body);
    answered_.push_back({request, false, {}});
  }
  void FailNetwork(std::string error) { answered_.push_back({Take(), true, std::move(error)}); }

  std::vector<std::shared_ptr<engine::WebRequest>> open;

 private:
  struct Answered {
    std::shared_ptr<engine::WebRequest> request;
    bool networkError;
    std::string error;
  };
  std::shared_ptr<engine::WebRequest> Take() {
    auto request = open.front();
    open.erase(open.begin());
    return request;
  }
  std::vector<Answered> answered_;
};

}  // namespace lumora::testing
