#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lumora::engine {

// One GET request in flight or finished. Routines wait on it with `co_await request` (it is
// done when isDone()); completion handlers run on the main thread in the frame poll that
// finishes it, and one added to a finished request runs at once.
class WebRequest {
 public:
  using Handler = std::function<void(WebRequest&)>;

  explicit WebRequest(std::string url) : url_(std::move(url)) {}

  const std::string& url() const { return url_; }
  bool isDone() const { return done_; }
  // The HTTP status of the answer; 0 while none has come, and for file URLs.
  long responseCode() const { return responseCode_; }
  // No complete answer: bad or refused URL, name not found, connection refused or dropped,
  // TLS failure, body cut short, file missing.
  bool isNetworkError() const { return networkError_; }
  // An answer with an error status (400 or above).
  bool isHttpError() const { return responseCode_ >= 400; }
  bool succeeded() const { return done_ && !networkError_ && !isHttpError(); }
  // Empty on success; otherwise what went wrong, for the log.
  const std::string& error() const { return error_; }
  // The bytes received (for an error, whatever the server sent before it ended).
  const std::string& body() const { return body_; }
  // Hands the body over without copying it (large downloads); body() is empty afterwards.
  std::string TakeBody() { return std::move(body_); }
  // The body as text: the same bytes without a leading UTF-8 byte-order mark.
  std::string_view text() const;
  std::uint64_t downloadedBytes() const { return downloaded_; }
  // 0..1 of the announced size; 0 while the size is unknown, 1 once done.
  float downloadProgress() const;

  void OnCompleted(Handler handler);

  // ---- for the service that runs the request
  void ReportProgress(std::uint64_t downloaded, std::uint64_t total);
  void SetResponseCode(long code) { responseCode_ = code; }
  void AppendBody(std::string_view bytes) { body_.append(bytes); }
  // Ends the request; `networkError` with a non-empty `error`, or an answer (its status says
  // whether it is an HTTP error).
  void Finish(bool networkError, std::string error);

 private:
  std::string url_;
  bool done_ = false;
  long responseCode_ = 0;
  bool networkError_ = false;
  std::string error_;
  std::string body_;
  std::uint64_t downloaded_ = 0;
  std::uint64_t total_ = 0;
  std::vector<Handler> handlers_;
};

// Web GET requests (http, https with verification, file URLs), advanced by Poll() on the main
// thread, which the frame poll calls; nothing blocks while a transfer runs.
class WebRequests {
 public:
  virtual ~WebRequests() = default;
  // Starts a GET. A URL that cannot be fetched still gives a request, which finishes with a
  // network error in the next Poll.
  virtual std::shared_ptr<WebRequest> Get(std::string url) = 0;
  // Moves transfers on and finishes those that ended (their handlers run here).
  virtual void Poll() = 0;
  virtual std::size_t activeCount() const = 0;
};

}  // namespace lumora::engine
