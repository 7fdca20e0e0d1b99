#pragma once

#include <memory>
#include <string>

#include "engine/services/web_requests.h"
#include "platform/catalog/fetcher.h"

namespace lumora::platform {

// The catalog's downloads over the app's web requests.
class WebFetcher final : public Fetcher {
 public:
  explicit WebFetcher(std::shared_ptr<engine::WebRequests> web) : web_(std::move(web)) {}
  std::shared_ptr<Fetch> Get(const std::string& url) override;

 private:
  std::shared_ptr<engine::WebRequests> web_;
};

}  // namespace lumora::platform
