#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/services/HttpClient.h"
#include "engine/services/Uploader.h"

namespace engine::services {

class SenderQueue;

struct SenderOptions {
  std::chrono::milliseconds flushInterval{8'000};
  // Network errors, timeouts and 5xx wait this long, doubled per failure up
  // to the cap; a batch that goes through resets it.
  std::chrono::milliseconds backoffStart{1'000};
  std::chrono::milliseconds backoffCap{300'000};
  std::size_t maxBatchRows = 200;
  // Uncompressed payload bytes per request, well under the service's 1 MB.
  std::size_t maxBatchBytes = 512 * 1024;
  HttpOptions http;
  // The last flush when the app ends gives up after this long.
  std::chrono::milliseconds lastFlushTimeout{2'000};
};

// A thread of its own that sends one service's queued rows through an
// Uploader. The game never waits for it: the queue database is the only
// hand-over, and the game's side calls only FlushSoon, NewSession and Stop.
//
// Rows leave the queue only once the service accepted them (200) or refused
// them for good (400, or 413 for a single row); network errors, timeouts and
// 5xx keep them and back off; 401 keeps them and stops sending until the
// next session, saying so once.
class QueueSender {
 public:
  QueueSender(std::filesystem::path database, std::string service, std::unique_ptr<Uploader> uploader,
              SenderOptions options);
  ~QueueSender();  // Stop(false)
  QueueSender(const QueueSender&) = delete;
  QueueSender& operator=(const QueueSender&) = delete;

  // Sends now rather than at the next interval (the app goes to the background).
  void FlushSoon();
  // A new session: the uploader prepares again, and a 401 stop is lifted.
  void NewSession();
  // Ends the thread. With lastFlush, a request in flight may finish and one
  // more try to send follows, all within lastFlushTimeout; without, a
  // request in flight is cut short. Idempotent.
  void Stop(bool lastFlush);

  // Counters for tests and diagnostics.
  std::size_t Delivered() const { return delivered_; }
  std::size_t Dropped() const { return dropped_; }
  std::size_t Requests() const { return requests_; }
  bool Unauthorized() const { return unauthorized_; }

 private:
  enum class Cycle { Idle, Failed, Halted };

  void Run();
  void RunUntilStopped();
  Cycle FlushAll(SenderQueue& queue, HttpClient& http);
  bool EnsurePrepared(HttpClient& http, Cycle& cycle);
  SendOutcome SendRows(SenderQueue& queue, HttpClient& http, const std::vector<PendingEvent>& rows);
  void Settle(SenderQueue& queue, const std::vector<PendingEvent>& rows, const SendResult& result);
  void HaltUnauthorized();
  std::chrono::milliseconds NextBackoff();

  std::filesystem::path database_;
  std::string service_;
  std::unique_ptr<Uploader> uploader_;
  SenderOptions options_;

  std::mutex mutex_;
  std::condition_variable wake_;
  bool flushRequested_ = false;
  bool stopRequested_ = false;
  bool lastFlush_ = false;
  bool finished_ = false;
  std::condition_variable finishedCv_;
  std::atomic<bool> cancel_{false};
  std::atomic<bool> newSession_{true};

  // Sender thread only, apart from the counters.
  bool prepared_ = false;
  bool disabled_ = false;
  bool toldUnauthorized_ = false;
  std::atomic<bool> unauthorized_{false};
  std::chrono::milliseconds backoff_{0};
  std::optional<std::chrono::steady_clock::time_point> deadline_;
  std::atomic<std::size_t> delivered_{0}, dropped_{0}, requests_{0};
  std::thread thread_;
};

}  // namespace engine::services
