#include "platform/web/curl_web_requests.h"

#include <curl/curl.h>

#include <mutex>
#include <string_view>
#include <vector>

namespace lumora::platform {

struct CurlWebRequests::Transfer {
  std::shared_ptr<engine::WebRequest> request;
  CURL* easy = nullptr;
  char errorText[CURL_ERROR_SIZE] = {};
};

namespace {

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* request = static_cast<engine::WebRequest*>(user);
  request->AppendBody(std::string_view(data, size * count));
  return size * count;
}

int OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  auto* request = static_cast<engine::WebRequest*>(user);
  request->ReportProgress(static_cast<std::uint64_t>(now), static_cast<std::uint64_t>(total));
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
  }
  curl_multi_cleanup(multi);
}

std::shared_ptr<engine::WebRequest> CurlWebRequests::Get(std::string url) {
  auto request = std::make_shared<engine::WebRequest>(std::move(url));
  auto transfer = std::make_unique<Transfer>();
  transfer->request = request;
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
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, request.get());
  curl_multi_add_handle(static_cast<CURLM*>(multi_), easy);
  transfers_.emplace(easy, std::move(transfer));
  return request;
}

void CurlWebRequests::Poll() {
  auto* multi = static_cast<CURLM*>(multi_);
  if (transfers_.empty()) return;
  int running = 0;
  curl_multi_perform(multi, &running);

  // Finish after the bookkeeping: a completion handler may start new requests.
  std::vector<std::unique_ptr<Transfer>> finished;
  std::vector<CURLcode> results;
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    const auto it = transfers_.find(message->easy_handle);
    if (it == transfers_.end()) continue;
    results.push_back(message->data.result);
    finished.push_back(std::move(it->second));
    transfers_.erase(it);
  }
  for (std::size_t i = 0; i < finished.size(); ++i) {
    Transfer& t = *finished[i];
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    const char* scheme = nullptr;
    curl_easy_getinfo(t.easy, CURLINFO_SCHEME, &scheme);
    // Only HTTP answers have a status; what curl reports for other schemes is not one.
    if (!scheme || (std::string_view(scheme) != "HTTP" && std::string_view(scheme) != "HTTPS")) {
      status = 0;
    }
    t.request->SetResponseCode(status);
    curl_multi_remove_handle(multi, t.easy);
    curl_easy_cleanup(t.easy);
    if (results[i] == CURLE_OK) {
      t.request->Finish(false, {});
    } else {
      std::string error = t.errorText[0] ? t.errorText : curl_easy_strerror(results[i]);
      t.request->Finish(true, std::move(error));
    }
  }
}

void CurlWebRequests::WaitForActivity(std::chrono::milliseconds maxWait) {
  if (transfers_.empty()) return;
  curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, static_cast<int>(maxWait.count()),
                  nullptr);
}

}  // namespace lumora::platform
