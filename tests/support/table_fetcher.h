#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/catalog/fetcher.h"

namespace lumora::testing {

// A network stand-in for the catalog: answers every GET at once from a table of bodies;
// unknown URLs fail with 404. (For the platform-level test suites.)
class TableFetcher : public platform::Fetcher {
 public:
  class Done : public platform::Fetch {
   public:
    explicit Done(std::optional<std::string> body) : body_(std::move(body)) {}
    bool done() const override { return true; }
    bool ok() const override { return body_.has_value(); }
    std::string error() const override { return body_ ? "" : "HTTP 404"; }
    std::int64_t bytesReceived() const override {
      return body_ ? static_cast<std::int64_t>(body_->size()) : 0;
    }
    std::string TakeBody() override { return body_ ? std::move(*body_) : std::string(); }

   private:
    std::optional<std::string> body_;
  };

  std::shared_ptr<platform::Fetch> Get(const std::string& url,
                                       const platform::FetchOptions&) override {
    auto it = bodies.find(url);
    return std::make_shared<Done>(it == bodies.end() ? std::nullopt
                                                     : std::optional<std::string>(it->second));
  }

  std::map<std::string, std::string> bodies;
};

}  // namespace lumora::testing
