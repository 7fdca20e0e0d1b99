#include "engine/services/web_requests.h"

namespace lumora::engine {

std::string_view WebRequest::text() const {
  std::string_view t = body_;
  if (t.starts_with("\xEF\xBB\xBF")) t.remove_prefix(3);
  return t;
}

float WebRequest::downloadProgress() const {
  if (done_) return 1.0f;
  if (total_ == 0) return 0.0f;
  const double f = static_cast<double>(downloaded_) / static_cast<double>(total_);
  return static_cast<float>(f > 1.0 ? 1.0 : f);
}

void WebRequest::OnCompleted(Handler handler) {
  if (done_) {
    handler(*this);
  } else {
    handlers_.push_back(std::move(handler));
  }
}

void WebRequest::ReportProgress(std::uint64_t downloaded, std::uint64_t total) {
  downloaded_ = downloaded;
  total_ = total;
  // Room for the announced body at once, so a large download is not copied as it grows; an
  // announcement beyond any real bundle or video is not believed up front.
  constexpr std::uint64_t kMaxReserve = 64u << 20;
  if (total > body_.capacity() && total <= kMaxReserve)
    body_.reserve(static_cast<std::size_t>(total));
}

void WebRequest::Finish(bool networkError, std::string error) {
  if (done_) return;
  networkError_ = networkError;
  error_ = std::move(error);
  if (error_.empty() && isHttpError()) error_ = "HTTP error " + std::to_string(responseCode_);
  downloaded_ = body_.size();
  done_ = true;
  auto handlers = std::move(handlers_);
  handlers_.clear();
  for (auto& h : handlers) h(*this);
}

}  // namespace lumora::engine
