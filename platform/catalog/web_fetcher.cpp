/*
 * Adapts one web request to the Fetch interface: WebFetcher::Get starts the request and wraps it,
 * and the polling calls are passed on to it.
 */
#include "platform/catalog/web_fetcher.h"

namespace lumora::platform {

namespace {

class WebFetch final : public Fetch {
 public:
  WebFetch(std::shared_ptr<engine::WebRequest> request, bool inFile)
      : request_(std::move(request)), inFile_(inFile) {}
  bool done() const override { return request_->isDone(); }
  bool ok() const override { return request_->succeeded(); }
  // An HTTP error reads as its status, such as "HTTP 404"; other failures give the request's own
  // text.
  std::string error() const override {
    if (request_->isHttpError()) return "HTTP " + std::to_string(request_->responseCode());
    return request_->error();
  }
  std::int64_t bytesReceived() const override {
    return static_cast<std::int64_t>(request_->downloadedBytes());
  }
  std::string TakeBody() override { return request_->TakeBody(); }
  bool bodyInFile() const override { return inFile_; }

 private:
  std::shared_ptr<engine::WebRequest> request_;
  bool inFile_;
};

}  // namespace

std::shared_ptr<Fetch> WebFetcher::Get(const std::string& url, const FetchOptions& options) {
  // Fixed from the options at the start, so bodyInFile() tells where the body goes even before it
  // arrives.
  const bool inFile = !options.bodyFile.empty();
  return std::make_shared<WebFetch>(web_->Get(url, {options.maxBytes, options.bodyFile}), inFile);
}

}  // namespace lumora::platform
