/*
 * Passes each log line to stderr, if echo is on for its level, and then to the registered sinks,
 * all under one mutex kept in the engine context. LogRecorder is itself such a sink: it registers
 * on construction, stores a copy of each entry and unregisters on destruction. Its queries scan
 * those copies in the order they were logged.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>
#include <utility>

#include "engine/core/EngineContext.h"

namespace engine {
namespace {

struct LogState {
  // Other states' destructors may still log.
  static constexpr bool kOutlivesOtherStates = true;

  std::mutex mutex;
  std::vector<std::pair<int, Log::Sink>> sinks;
  int nextId = 1;
  bool echoInfo = false;
  bool echoProblems = true;
};

LogState& State(EngineContext& context) { return context.Get<LogState>(); }
LogState& State() { return State(EngineContext::Current()); }

int AddSinkTo(LogState& s, Log::Sink sink) {
  std::lock_guard lock(s.mutex);
  // Ids count up from 1 and are not reused after a removal, so an old id cannot remove a newer
  // sink.
  int id = s.nextId++;
  s.sinks.emplace_back(id, std::move(sink));
  return id;
}

void RemoveSinkFrom(LogState& s, int id) {
  std::lock_guard lock(s.mutex);
  // An id that is not in the list removes nothing.
  std::erase_if(s.sinks, [id](const auto& p) { return p.first == id; });
}

const char* LevelTag(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  // Held until every sink has returned, which keeps lines from different threads whole and in one
  // order. The mutex is not recursive, so a sink must not log, add or remove sinks in this same
  // context.
  std::lock_guard lock(s.mutex);
  LogEntry entry{level, std::string(text)};
  bool echo = level == LogLevel::Info ? s.echoInfo : s.echoProblems;
  if (echo) std::fprintf(stderr, "[%s] %s\n", LevelTag(level), entry.text.c_str());
  for (auto& [id, sink] : s.sinks) sink(entry);
}

int Log::AddSink(Sink sink) { return AddSinkTo(State(), std::move(sink)); }

void Log::RemoveSink(int id) { RemoveSinkFrom(State(), id); }

void Log::SetEchoToStderr(bool info, bool problems) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.echoInfo = info;
  s.echoProblems = problems;
}

// The recorder's sink runs under the log's mutex, so entries_ is only touched
// while that lock is held or after the sink is removed. It leaves the log of
// the context it joined, whichever is current when it goes.
LogRecorder::LogRecorder()
    : context_(&EngineContext::Current()),
      sinkId_(AddSinkTo(State(*context_), [this](const LogEntry& e) { entries_.push_back(e); })) {}

// Removal waits for the log's mutex, so no sink call can still be writing to entries_ when the
// members are destroyed.
LogRecorder::~LogRecorder() { RemoveSinkFrom(State(*context_), sinkId_); }

std::vector<std::string> LogRecorder::Lines() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& e : entries_) out.push_back(e.text);
  return out;
}

bool LogRecorder::Contains(std::string_view text) const { return Count(text) > 0; }

int LogRecorder::Count(std::string_view text) const {
  int n = 0;
  // Compares the whole line, not a part of it: "load" does not count "loaded". Contains follows
  // the same rule.
  for (const auto& e : entries_) n += e.text == text ? 1 : 0;
  return n;
}

std::vector<std::string> LogRecorder::StartingWith(std::string_view prefix) const {
  std::vector<std::string> out;
  for (const auto& e : entries_)
    if (std::string_view(e.text).starts_with(prefix)) out.push_back(e.text);
  return out;
}

void LogRecorder::Clear() { entries_.clear(); }

}  // namespace engine
