#pragma once

#include <memory>
#include <string>

#include "platform/catalog/fetcher.h"
#include "platform/web/curl_web_requests.h"

namespace lumora::platform {

// The catalog's downloads over the app's web requests, with their size limits and body files.
class WebFetcher final : public Fetcher {
 public:
  explicit WebFetcher(std::shared_ptr<CurlWebRequests> web) : web_(std::move(web)) {}
  std::shared_ptr<Fetch> Get(const std::string& url, const FetchOptions& options) override;

 private:
  std::shared_ptr<CurlWebRequests> web_;
};

}  // namespace lumora::platform
