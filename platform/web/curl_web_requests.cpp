#include "platform/web/curl_web_requests.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string_view>
#include <system_error>
#include <vector>

namespace lumora::platform {

using TransferClock = std::chrono::steady_clock;

struct CurlWebRequests::Transfer {
  std::shared_ptr<engine::WebRequest> request;
  CURL* easy = nullptr;
  char errorText[CURL_ERROR_SIZE] = {};
  std::uint64_t maxBody = 0;
  std::uint64_t bodyBytes = 0;
  bool overLimit = false;
  std::string openError;   // why it failed before it began
  std::string writeError;  // the body file could not be written
  int fd = -1;             // the body file, when there is one
  std::filesystem::path bodyFile;
  // Bytes (headers and body) so far, and where the current low-speed window began. The
  // window opens when the request is sent: a transfer queued for a connection is not slow.
  bool sent = false;
  std::uint64_t received = 0;
  TransferClock::time_point windowStart;
  std::uint64_t windowBytes = 0;
};

namespace {

constexpr const char* kOffline = "the network is offline";

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Returning less than it was given makes curl end the transfer with a write error.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<CurlWebRequests::Transfer*>(user);
  const std::size_t n = size * count;
  t->received += n;
  if (t->bodyBytes + n > t->maxBody) {
    t->overLimit = true;
    return 0;
  }
  t->bodyBytes += n;
  if (t->fd < 0) {
    t->request->AppendBody(std::string_view(data, n));
    return n;
  }
  for (std::size_t done = 0; done < n;) {
    const ssize_t w = ::write(t->fd, data + done, n - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      t->writeError = "cannot write " + t->bodyFile.string() + ": " + std::strerror(errno);
      return 0;
    }
    done += static_cast<std::size_t>(w);
  }
  return n;
}

std::size_t OnHeader(char*, std::size_t size, std::size_t count, void* user) {
  static_cast<CurlWebRequests::Transfer*>(user)->received += size * count;
  return size * count;
}

int OnRequestReady(void* user, char*, char*, int, int) {
  auto* t = static_cast<CurlWebRequests::Transfer*>(user);
  t->sent = true;
  t->windowStart = TransferClock::now();
  t->windowBytes = t->received;
  return CURL_PREREQFUNC_OK;
}

int OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  auto* t = static_cast<CurlWebRequests::Transfer*>(user);
  // The request makes room in memory for an announced body; one going to a file needs none,
  // so its size stays unannounced (its bytes still count).
  t->request->ReportProgress(static_cast<std::uint64_t>(now),
                             t->fd < 0 ? static_cast<std::uint64_t>(total) : 0);
  return 0;
}

}  // namespace

CurlWebRequests::CurlWebRequests() : CurlWebRequests(Options{}) {}

CurlWebRequests::CurlWebRequests(Options options) : options_(std::move(options)) {
  GlobalInit();
  multi_ = curl_multi_init();
  // At most six connections to one host, as browsers do; further transfers queue. Opening
  // dozens at once overflows small listen queues (the dev server's is five), and a dropped
  // connection attempt costs a one-second retransmit.
  curl_multi_setopt(static_cast<CURLM*>(multi_), CURLMOPT_MAX_HOST_CONNECTIONS, 6L);
}

CurlWebRequests::~CurlWebRequests() {
  auto* multi = static_cast<CURLM*>(multi_);
  for (auto& [easy, transfer] : transfers_) {
    curl_multi_remove_handle(multi, transfer->easy);
    curl_easy_cleanup(transfer->easy);
    if (transfer->fd >= 0) ::close(transfer->fd);
  }
  curl_multi_cleanup(multi);
}

std::shared_ptr<engine::WebRequest> CurlWebRequests::Get(std::string url) {
  return Get(std::move(url), RequestOptions{});
}

std::shared_ptr<engine::WebRequest> CurlWebRequests::Get(std::string url, RequestOptions options) {
  auto request = std::make_shared<engine::WebRequest>(std::move(url));
  auto transfer = std::make_unique<Transfer>();
  transfer->request = request;
  const Limits& limits = options_.limits;
  transfer->maxBody = options.maxBodyBytes ? options.maxBodyBytes : limits.maxBodyBytes;
  transfer->windowStart = TransferClock::now();
  if (offline_) {
    // Reported like any other failure to fetch: in the next poll.
    transfer->openError = kOffline;
    opening_.push_back(std::move(transfer));
    return request;
  }
  if (!options.bodyFile.empty()) {
    transfer->bodyFile = std::move(options.bodyFile);
    transfer->fd =
        ::open(transfer->bodyFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (transfer->fd < 0) {
      transfer->openError =
          "cannot create " + transfer->bodyFile.string() + ": " + std::strerror(errno);
      transfer->bodyFile.clear();
      opening_.push_back(std::move(transfer));
      return request;
    }
  }
  CURL* easy = curl_easy_init();
  transfer->easy = easy;
  curl_easy_setopt(easy, CURLOPT_URL, request->url().c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options_.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, options_.caFile.c_str());
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "lumora");
  // Name lookups run on curl's resolver thread; no signals, no alarm.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, OnRequestReady);
  curl_easy_setopt(easy, CURLOPT_PREREQDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, transfer.get());
  // An announced length past the limit fails before any body arrives; OnBody enforces the
  // limit on what really comes (no length, chunked, decompressed).
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer->maxBody));
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(limits.connectTimeout.count()));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.totalTimeout.count()));
  curl_multi_add_handle(static_cast<CURLM*>(multi_), easy);
  transfers_.emplace(easy, std::move(transfer));
  return request;
}

void CurlWebRequests::Poll() {
  auto* multi = static_cast<CURLM*>(multi_);
  if (transfers_.empty() && opening_.empty()) return;

  // Finish after the bookkeeping: a completion handler may start new requests.
  struct Ended {
    std::unique_ptr<Transfer> transfer;
    bool networkError;
    std::string error;
  };
  std::vector<Ended> ended;
  for (auto& t : opening_) {
    std::string error = std::move(t->openError);
    ended.push_back({std::move(t), true, std::move(error)});
  }
  opening_.clear();
  if (offline_) {
    for (auto& [easy, t] : transfers_) ended.push_back({std::move(t), true, kOffline});
    transfers_.clear();
  }
  int running = 0;
  if (!transfers_.empty()) curl_multi_perform(multi, &running);
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    const auto it = transfers_.find(message->easy_handle);
    if (it == transfers_.end()) continue;
    Transfer& t = *it->second;
    const CURLcode result = message->data.result;
    std::string error;
    if (t.overLimit || result == CURLE_FILESIZE_EXCEEDED) {
      error = "the answer is larger than its limit of " + std::to_string(t.maxBody) + " bytes";
    } else if (!t.writeError.empty()) {
      error = t.writeError;
    } else if (result == CURLE_OPERATION_TIMEDOUT) {
      error = std::string("timed out: ") + (t.errorText[0] ? t.errorText : "no answer in time");
    } else if (result != CURLE_OK) {
      error = t.errorText[0] ? t.errorText : curl_easy_strerror(result);
    }
    ended.push_back({std::move(it->second), result != CURLE_OK, std::move(error)});
    transfers_.erase(it);
  }

  // The low-speed limit in milliseconds (curl's own counts whole seconds).
  const Limits& limits = options_.limits;
  const auto now = TransferClock::now();
  for (auto it = transfers_.begin(); it != transfers_.end();) {
    Transfer& t = *it->second;
    if (!t.sent || now - t.windowStart < limits.lowSpeedTime) {
      ++it;
      continue;
    }
    const std::uint64_t needed = std::max<std::uint64_t>(
        1, limits.lowSpeedBytesPerSecond * static_cast<std::uint64_t>(limits.lowSpeedTime.count()) /
               1000);
    if (t.received - t.windowBytes >= needed) {
      t.windowStart = now;
      t.windowBytes = t.received;
      ++it;
      continue;
    }
    std::string error = "stalled: fewer than " + std::to_string(needed) + " bytes in " +
                        std::to_string(limits.lowSpeedTime.count()) + " ms";
    ended.push_back({std::move(it->second), true, std::move(error)});
    it = transfers_.erase(it);
  }

  for (Ended& e : ended) Finish(*e.transfer, e.networkError, std::move(e.error));
}

void CurlWebRequests::Finish(Transfer& t, bool networkError, std::string error) {
  long status = 0;
  if (t.easy) {
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    const char* scheme = nullptr;
    curl_easy_getinfo(t.easy, CURLINFO_SCHEME, &scheme);
    // Only HTTP answers have a status; what curl reports for other schemes is not one.
    if (!scheme || (std::string_view(scheme) != "HTTP" && std::string_view(scheme) != "HTTPS")) {
      status = 0;
    }
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), t.easy);
    curl_easy_cleanup(t.easy);
    t.easy = nullptr;
  }
  t.request->SetResponseCode(status);
  if (t.fd >= 0) {
    ::close(t.fd);
    t.fd = -1;
    // Half a body is never left behind for someone to take for a whole one.
    if (networkError || status >= 400) {
      std::error_code ec;
      std::filesystem::remove(t.bodyFile, ec);
    }
  }
  t.request->Finish(networkError, std::move(error));
}

void CurlWebRequests::WaitForActivity(std::chrono::milliseconds maxWait) {
  if (transfers_.empty()) return;
  curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, static_cast<int>(maxWait.count()),
                  nullptr);
}

}  // namespace lumora::platform
