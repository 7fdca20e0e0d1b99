#include "platform/devserver/dev_server.h"

#include <httplib.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>

#include "platform/catalog/catalog_file.h"

namespace lumora::platform {

namespace fs = std::filesystem;

bool MatchesPattern(const std::string& pattern, const std::string& text) {
  // Iterative glob with '*' only: backtrack to the last star on a mismatch.
  std::size_t p = 0, t = 0, star = std::string::npos, mark = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string::npos) {
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool ParseFaultRule(const std::string& text, FaultRule& rule, std::string& error) {
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) {
    error = "a fault is PATTERN:key=value[,key=value]";
    return false;
  }
  rule = FaultRule{};
  rule.pattern = text.substr(0, colon);
  std::string rest = text.substr(colon + 1);
  std::size_t start = 0;
  while (start <= rest.size()) {
    const std::size_t comma = rest.find(',', start);
    const std::string item =
        rest.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    const std::size_t eq = item.find('=');
    const std::string key = item.substr(0, eq);
    const std::string value = eq == std::string::npos ? "" : item.substr(eq + 1);
    try {
      if (key == "status") {
        rule.status = std::stoi(value);
      } else if (key == "truncate") {
        rule.truncateAt = std::stoll(value);
      } else if (key == "delay") {
        rule.delayMs = std::stoi(value);
      } else if (key == "times") {
        rule.times = std::stoi(value);
      } else if (key == "drop") {
        rule.drop = true;
      } else {
        error = "unknown fault key '" + key + "'";
        return false;
      }
    } catch (const std::exception&) {
      error = "fault key '" + key + "' needs a number";
      return false;
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return true;
}

namespace {

// The counter table: one row, updated in one statement so concurrent increments never lose
// a count.
class Counter {
 public:
  explicit Counter(const fs::path& file) {
    const std::string name = file.empty() ? ":memory:" : file.string();
    if (sqlite3_open(name.c_str(), &db_) != SQLITE_OK) return;
    sqlite3_busy_timeout(db_, 2000);
    sqlite3_exec(db_,
                 "CREATE TABLE IF NOT EXISTS counter (id INTEGER PRIMARY KEY CHECK (id = 1), "
                 "value INTEGER NOT NULL);"
                 "INSERT OR IGNORE INTO counter (id, value) VALUES (1, 0);",
                 nullptr, nullptr, nullptr);
  }
  ~Counter() { sqlite3_close(db_); }

  std::int64_t Read() { return Query("SELECT value FROM counter WHERE id = 1;"); }
  std::int64_t Increment() {
    std::lock_guard<std::mutex> guard(mutex_);
    sqlite3_exec(db_, "UPDATE counter SET value = value + 1 WHERE id = 1;", nullptr, nullptr,
                 nullptr);
    return QueryLocked("SELECT value FROM counter WHERE id = 1;");
  }

 private:
  std::int64_t Query(const char* sql) {
    std::lock_guard<std::mutex> guard(mutex_);
    return QueryLocked(sql);
  }
  std::int64_t QueryLocked(const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    std::int64_t value = -1;
    if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
      value = sqlite3_column_int64(stmt, 0);
    }
    sqlite3_finalize(stmt);
    return value;
  }

  sqlite3* db_ = nullptr;
  std::mutex mutex_;
};

std::string ContentType(const std::string& path) {
  auto ends = [&](const char* ext) {
    const std::string e(ext);
    return path.size() >= e.size() && path.compare(path.size() - e.size(), e.size(), e) == 0;
  };
  if (ends(".json")) return "application/json";
  if (ends(".png")) return "image/png";
  if (ends(".mp4")) return "video/mp4";
  return "application/octet-stream";
}

}  // namespace

struct DevServer::Impl {
  httplib::Server server;
  std::unique_ptr<Counter> counter;
  mutable std::mutex mutex;
  std::vector<FaultRule> faults;
  std::vector<std::string> requests;

  std::optional<FaultRule> FaultFor(const std::string& path) {
    std::lock_guard<std::mutex> guard(mutex);
    requests.push_back(path);
    for (auto& f : faults) {
      if (!MatchesPattern(f.pattern, path) || f.times == 0) continue;
      if (f.times > 0) --f.times;
      return f;
    }
    return std::nullopt;
  }
};

DevServer::DevServer(Options options)
    : impl_(std::make_unique<Impl>()), options_(std::move(options)) {}

DevServer::~DevServer() { Stop(); }

bool DevServer::Start(std::string& error) {
  if (running()) return true;
  impl_->counter = std::make_unique<Counter>(options_.counterDatabase);
  Impl* impl = impl_.get();
  const fs::path root = options_.root;

  auto send = [impl](const httplib::Request& req, httplib::Response& res, std::string body,
                     const std::string& type) {
    const std::optional<FaultRule> fault = impl->FaultFor(req.path);
    if (fault && fault->delayMs > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(fault->delayMs));
    if (fault && fault->drop) {
      res.set_content_provider(body.size(), type,
                               [](size_t, size_t, httplib::DataSink&) { return false; });
      return;
    }
    if (fault && fault->status > 0) {
      res.status = fault->status;
      res.set_content("injected failure", "text/plain");
      return;
    }
    if (fault && fault->truncateAt >= 0) {
      const auto keep =
          std::min<std::size_t>(static_cast<std::size_t>(fault->truncateAt), body.size());
      auto shared = std::make_shared<std::string>(std::move(body));
      res.set_content_provider(shared->size(), type,
                               [shared, keep](size_t offset, size_t, httplib::DataSink& sink) {
                                 if (offset >= keep) return false;  // hang up mid-body
                                 sink.write(shared->data() + offset, keep - offset);
                                 return true;
                               });
      return;
    }
    res.set_content(std::move(body), type);
  };

  impl->server.Get("/counter", [impl, send](const httplib::Request& req, httplib::Response& res) {
    send(req, res, "{\"counter\":" + std::to_string(impl->counter->Read()) + "}",
         "application/json");
  });
  impl->server.Get(
      "/counter/increment", [impl, send](const httplib::Request& req, httplib::Response& res) {
        send(req, res, "{\"counter\":" + std::to_string(impl->counter->Increment()) + "}",
             "application/json");
      });
  impl->server.Get(R"(/(.+))", [root, send](const httplib::Request& req, httplib::Response& res) {
    const std::string relative = req.matches[1];
    if (!IsSafeRelativePath(relative)) {
      res.status = 404;
      return;
    }
    std::ifstream in(root / relative, std::ios::binary);
    if (!in || fs::is_directory(root / relative)) {
      send(req, res, "", "text/plain");  // records the request and applies faults
      if (res.status == -1 || res.status == 200) {
        res.status = 404;
        res.set_content("not found", "text/plain");
      }
      return;
    }
    // Whole-file read in one go; a character-by-character read costs more than the transfer.
    in.seekg(0, std::ios::end);
    std::string body(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
    in.seekg(0, std::ios::beg);
    in.read(body.data(), static_cast<std::streamsize>(body.size()));
    send(req, res, std::move(body), ContentType(relative));
  });

  // A thread per connection: an idle keep-alive connection holds its thread, so a small pool
  // makes parallel downloads queue behind connections that are only waiting.
  impl->server.new_task_queue = [] { return new httplib::ThreadPool(64); };
  impl->server.set_keep_alive_timeout(2);

  if (options_.port == 0) {
    port_ = impl->server.bind_to_any_port(options_.bind.c_str());
  } else {
    port_ = impl->server.bind_to_port(options_.bind.c_str(), options_.port) ? options_.port : -1;
  }
  if (port_ <= 0) {
    error = "cannot listen on " + options_.bind + ":" + std::to_string(options_.port);
    return false;
  }
  // The socket already listens, so requests queue until the accept loop runs.
  thread_ = std::thread([impl] { impl->server.listen_after_bind(); });
  return true;
}

void DevServer::Stop() {
  if (!thread_.joinable()) return;
  // stop() only ends a running accept loop; wait for it to have begun.
  while (!impl_->server.is_running()) std::this_thread::yield();
  impl_->server.stop();
  thread_.join();
}

void DevServer::Wait() {
  if (thread_.joinable()) thread_.join();
}

std::string DevServer::baseUrl() const {
  return "http://" + options_.bind + ":" + std::to_string(port_) + "/";
}

void DevServer::SetFaults(std::vector<FaultRule> faults) {
  std::lock_guard<std::mutex> guard(impl_->mutex);
  impl_->faults = std::move(faults);
}

std::vector<std::string> DevServer::requests() const {
  std::lock_guard<std::mutex> guard(impl_->mutex);
  return impl_->requests;
}

std::size_t DevServer::RequestCount(const std::string& pattern) const {
  std::lock_guard<std::mutex> guard(impl_->mutex);
  return static_cast<std::size_t>(
      std::count_if(impl_->requests.begin(), impl_->requests.end(),
                    [&](const std::string& r) { return MatchesPattern(pattern, r); }));
}

void DevServer::ClearRequests() {
  std::lock_guard<std::mutex> guard(impl_->mutex);
  impl_->requests.clear();
}

}  // namespace lumora::platform
