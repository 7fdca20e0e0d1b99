/*
 * Hands each entry to the sinks or, when there are none, prints it to stderr if that is enabled
 * and the level reaches the threshold. LogCapture is itself a sink, registered for as long as it
 * lives, and its queries scan what it has recorded.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>

namespace lumora::engine {

std::string_view LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
    case LogLevel::Exception:
      return "exception";
  }
  return "info";
}

void Log::Write(LogLevel level, std::string text) {
  const LogEntry entry{level, std::move(text)};
  if (sinks_.empty()) {
    if (stderrEnabled_ && level >= stderrLevel_) {
      // A string_view need not end in a null character, so its length is passed as the precision.
      std::fprintf(stderr, "[%.*s] %s\n", static_cast<int>(LogLevelName(level).size()),
                   LogLevelName(level).data(), entry.text.c_str());
    }
    return;
  }
  // A sink may add or remove sinks; deliver to the ones present when the entry was written.
  const auto snapshot = sinks_;
  // The snapshot holds copies, so a sink removed by an earlier one still gets this entry.
  for (const auto& s : snapshot) s.sink(entry);
}

Log::SinkId Log::AddSink(Sink sink) {
  const SinkId id = nextId_++;
  sinks_.push_back({id, std::move(sink)});
  return id;
}

void Log::RemoveSink(SinkId id) {
  std::erase_if(sinks_, [id](const Entry& e) { return e.id == id; });
}

// The sink holds a pointer to this capture, and the destructor uses the log again, so the log must
// outlive the capture.
LogCapture::LogCapture(Log& log)
    : log_(log), id_(log.AddSink([this](const LogEntry& e) { entries_.push_back(e); })) {}

LogCapture::~LogCapture() { log_.RemoveSink(id_); }

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const LogEntry& e) { return e.level == level && e.text == text; });
}

bool LogCapture::ContainsText(std::string_view fragment) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const LogEntry& e) { return e.text.find(fragment) != std::string::npos; });
}

std::size_t LogCapture::Count(LogLevel level) const {
  return static_cast<std::size_t>(std::count_if(
      entries_.begin(), entries_.end(), [&](const LogEntry& e) { return e.level == level; }));
}

}  // namespace lumora::engine
