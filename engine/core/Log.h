#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class EngineContext;

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string text;
};

// The engine log. Lines are kept exactly as given; sinks (a file, stderr, a
// test recorder) receive every line synchronously on the calling thread.
// Sinks and echo settings belong to the current engine context.
// Thread-safe: the analytics sender and the scene loader may log from their
// worker threads.
class Log {
 public:
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  using Sink = std::function<void(const LogEntry&)>;
  // Returns an id for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);

  // Lines also go to stderr (warnings and errors always; info only when verbose).
  static void SetEchoToStderr(bool info, bool problems);
};

// Collects every line logged to the current engine context's log while it
// lives. For tests and tools.
class LogRecorder {
 public:
  LogRecorder();
  ~LogRecorder();
  LogRecorder(const LogRecorder&) = delete;
  LogRecorder& operator=(const LogRecorder&) = delete;

  std::vector<std::string> Lines() const;
  bool Contains(std::string_view text) const;
  int Count(std::string_view text) const;
  // Lines that start with prefix, in order.
  std::vector<std::string> StartingWith(std::string_view prefix) const;
  void Clear();

 private:
  EngineContext* context_;
  int sinkId_;
  std::vector<LogEntry> entries_;
};

}  // namespace engine
