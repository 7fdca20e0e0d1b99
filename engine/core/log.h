#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lumora::engine {

enum class LogLevel { Info, Warning, Error, Exception };

std::string_view LogLevelName(LogLevel level);

struct LogEntry {
  LogLevel level;
  std::string text;
};

// The engine's log. Messages go to every sink in the order the sinks were added; with no
// sink added, messages at or above the threshold go to stderr. Tests add a sink (see
// LogCapture) to assert the exact texts the app writes.
class Log {
 public:
  using Sink = std::function<void(const LogEntry&)>;
  using SinkId = std::uint64_t;

  void Write(LogLevel level, std::string text);
  void Info(std::string text) { Write(LogLevel::Info, std::move(text)); }
  void Warning(std::string text) { Write(LogLevel::Warning, std::move(text)); }
  void Error(std::string text) { Write(LogLevel::Error, std::move(text)); }
  void Exception(std::string text) { Write(LogLevel::Exception, std::move(text)); }

  SinkId AddSink(Sink sink);
  void RemoveSink(SinkId id);

  // Threshold of the default stderr output (sinks always receive everything).
  void SetStderrLevel(LogLevel level) { stderrLevel_ = level; }
  void SetStderrEnabled(bool enabled) { stderrEnabled_ = enabled; }

 private:
  struct Entry {
    SinkId id;
    Sink sink;
  };
  std::vector<Entry> sinks_;
  SinkId nextId_ = 1;
  LogLevel stderrLevel_ = LogLevel::Info;
  bool stderrEnabled_ = true;
};

// Records every entry written to a log while it lives.
class LogCapture {
 public:
  explicit LogCapture(Log& log);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogEntry>& entries() const { return entries_; }
  bool Contains(LogLevel level, std::string_view text) const;
  bool ContainsText(std::string_view fragment) const;
  std::size_t Count(LogLevel level) const;
  void Clear() { entries_.clear(); }

 private:
  Log& log_;
  Log::SinkId id_;
  std::vector<LogEntry> entries_;
};

}  // namespace lumora::engine
