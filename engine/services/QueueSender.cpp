/*
 * Runs the loop that empties one service's queue over HTTP. Each pass of RunUntilStopped calls
 * FlushAll, which prepares the uploader if needed, then claims, sends and settles batches until
 * the queue is empty or something stops it; the Cycle it returns decides how long to wait. Other
 * threads steer the loop by setting flags under mutex_ and notifying wake_, while cancel_ reaches
 * into a running request. The queue connection and the backoff are used by the sender thread
 * alone.
 */
#include "engine/services/QueueSender.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "engine/services/QueueDatabase.h"

namespace engine::services {

SendOutcome OutcomeOfStatus(long status) {
  if (status >= 200 && status < 300) return SendOutcome::Accepted;
  if (status == 400) return SendOutcome::Rejected;
  if (status == 401 || status == 403) return SendOutcome::Unauthorized;
  if (status == 413) return SendOutcome::TooLarge;
  // Anything else (no answer, throttling, server trouble, a 404 from a
  // mistyped address) keeps the rows: only a 400 says they can never pass.
  return SendOutcome::Retry;
}

// thread_ is declared last in the class, so the other members are ready before Run starts using
// them.
QueueSender::QueueSender(std::filesystem::path database, std::string service, std::unique_ptr<Uploader> uploader,
                         SenderOptions options)
    : database_(std::move(database)),
      service_(std::move(service)),
      uploader_(std::move(uploader)),
      options_(std::move(options)),
      thread_([this] { Run(); }) {}

QueueSender::~QueueSender() { Stop(false); }

void QueueSender::FlushSoon() {
  std::lock_guard lock(mutex_);
  flushRequested_ = true;
  wake_.notify_one();
}

void QueueSender::NewSession() {
  std::lock_guard lock(mutex_);
  newSession_ = true;
  wake_.notify_one();
}

void QueueSender::Stop(bool lastFlush) {
  {
    std::unique_lock lock(mutex_);
    if (!thread_.joinable()) return;
    stopRequested_ = true;
    lastFlush_ = lastFlush;
    wake_.notify_one();
    // A request in flight may finish within the last flush's time: cutting
    // it short after the service took it would send its rows twice.
    if (!lastFlush || !finishedCv_.wait_for(lock, options_.lastFlushTimeout, [&] { return finished_; }))
      cancel_ = true;
  }
  // Joined outside the lock, because Run needs mutex_ to set finished_.
  thread_.join();
}

void QueueSender::Run() {
  RunUntilStopped();
  std::lock_guard lock(mutex_);
  finished_ = true;
  finishedCv_.notify_all();
}

void QueueSender::RunUntilStopped() {
  std::string problem;
  std::unique_ptr<SenderQueue> queue = SenderQueue::Open(database_, service_, problem);
  if (!queue) {
    Log::Error(std::string(uploader_->Name()) + ": cannot open the queue for sending (" + problem +
               "); nothing is sent this run");
    return;
  }
  queue->ReleaseAll();
  HttpClient http(options_.http);
  std::unique_lock lock(mutex_);
  while (!stopRequested_) {
    // Cleared before the flush, not after, so a FlushSoon that arrives while rows are being sent
    // still triggers another pass.
    flushRequested_ = false;
    lock.unlock();
    // NewSession only sets a flag, so a flush already running ends under the old session before
    // the state is reset here.
    if (newSession_.exchange(false)) {
      prepared_ = disabled_ = false;
      unauthorized_ = false;
    }
    const Cycle cycle = FlushAll(*queue, http);
    std::chrono::milliseconds wait = options_.flushInterval;
    if (cycle == Cycle::Failed)
      wait = NextBackoff();
    else
      backoff_ = std::chrono::milliseconds{0};
    lock.lock();
    wake_.wait_for(lock, wait, [&] { return stopRequested_ || flushRequested_ || newSession_; });
  }
  const bool last = lastFlush_;
  lock.unlock();
  if (!last || unauthorized_ || cancel_) return;
  HttpOptions shortened = options_.http;
  shortened.connectTimeout = std::min(shortened.connectTimeout, options_.lastFlushTimeout);
  shortened.totalTimeout = std::min(shortened.totalTimeout, options_.lastFlushTimeout);
  HttpClient lastHttp(shortened);
  // Stop has been counting since it was called, while this deadline starts only now, so cancel_
  // can come first. With 2 s allowed and 1.5 s spent on the request in flight, about 0.5 s remains
  // for the last flush.
  deadline_ = std::chrono::steady_clock::now() + options_.lastFlushTimeout;
  FlushAll(*queue, lastHttp);
}

QueueSender::Cycle QueueSender::FlushAll(SenderQueue& queue, HttpClient& http) {
  // While halted, the loop still wakes at the flush interval but makes no request until a new
  // session clears the flag.
  if (unauthorized_) return Cycle::Halted;
  Cycle cycle = Cycle::Idle;
  if (!EnsurePrepared(http, cycle)) return cycle;
  // deadline_ is set only for the last flush. It is checked between batches; a request already
  // begun is bounded by its own timeout and cancel_.
  while (!cancel_ && (!deadline_ || std::chrono::steady_clock::now() < *deadline_)) {
    const std::vector<PendingEvent> rows = queue.Claim(options_.maxBatchRows, options_.maxBatchBytes);
    if (rows.empty()) return Cycle::Idle;
    const SendOutcome outcome = SendRows(queue, http, rows);
    if (outcome == SendOutcome::Retry) return Cycle::Failed;
    if (outcome == SendOutcome::Unauthorized) return Cycle::Halted;
  }
  return Cycle::Idle;
}

bool QueueSender::EnsurePrepared(HttpClient& http, Cycle& cycle) {
  if (prepared_) {
    cycle = Cycle::Idle;
    return !disabled_;
  }
  const SendResult result = uploader_->Prepare(http, &cancel_);
  ++requests_;
  switch (result.outcome) {
    case SendOutcome::Accepted:
      prepared_ = true;
      return true;
    case SendOutcome::Disabled:
      prepared_ = disabled_ = true;
      Log::Info(std::string(uploader_->Name()) + ": the service asks for no events this session; they stay queued");
      cycle = Cycle::Idle;
      return false;
    case SendOutcome::Unauthorized:
      HaltUnauthorized();
      cycle = Cycle::Halted;
      return false;
    default:
      // backoff_ is still 0 only at the first failure in a row, as NextBackoff runs after the
      // pass, so repeated failures are not logged again.
      if (backoff_.count() == 0)
        Log::Warning(std::string(uploader_->Name()) + ": cannot start a session with the service (" + result.detail +
                     "); retrying with backoff");
      cycle = Cycle::Failed;
      return false;
  }
}

SendOutcome QueueSender::SendRows(SenderQueue& queue, HttpClient& http, const std::vector<PendingEvent>& rows) {
  const SendResult result = uploader_->Send(http, rows, &cancel_);
  ++requests_;
  // Each half is sent again on its own: 5 rows become 2 and 3, and splitting can go on down to a
  // single row, which Settle drops if it is still too large.
  if (result.outcome == SendOutcome::TooLarge && rows.size() > 1) {
    const auto middle = rows.begin() + static_cast<std::ptrdiff_t>(rows.size() / 2);
    const std::vector<PendingEvent> first(rows.begin(), middle), second(middle, rows.end());
    const SendOutcome outcome = SendRows(queue, http, first);
    // The second half is claimed but was not sent on its own, so it is handed back here, or its
    // marks would keep it from later claims. The inner call has already settled the first half.
    if (outcome == SendOutcome::Retry || outcome == SendOutcome::Unauthorized) {
      queue.Release(second);
      return outcome;
    }
    return SendRows(queue, http, second);
  }
  Settle(queue, rows, result);
  return result.outcome;
}

void QueueSender::Settle(SenderQueue& queue, const std::vector<PendingEvent>& rows, const SendResult& result) {
  const std::string name(uploader_->Name());
  const std::string count = std::to_string(rows.size());
  switch (result.outcome) {
    case SendOutcome::Accepted:
      // Counted only once the delete went through. Rows that could not be deleted keep their batch
      // id, so Claim passes them over until ReleaseAll runs at the next start.
      if (queue.Delete(rows)) delivered_ += rows.size();
      return;
    case SendOutcome::Rejected:
      // Sending them again cannot succeed; the valid ones of the batch were kept.
      if (queue.Delete(rows)) dropped_ += rows.size();
      Log::Warning(name + ": the service refused a batch of " + count + " events (" + result.detail +
                   "); they are dropped");
      return;
    case SendOutcome::TooLarge:
      if (queue.Delete(rows)) dropped_ += rows.size();
      Log::Warning(name + ": an event too large for the service is dropped");
      return;
    case SendOutcome::Unauthorized:
      queue.Release(rows);
      HaltUnauthorized();
      return;
    case SendOutcome::Disabled:
    case SendOutcome::Retry:
      queue.Release(rows);
      if (backoff_.count() == 0 && !cancel_)
        Log::Warning(name + ": cannot deliver events (" + result.detail + "); they stay queued, retrying with backoff");
      return;
  }
}

void QueueSender::HaltUnauthorized() {
  unauthorized_ = true;
  // A new session clears unauthorized_ but not toldUnauthorized_, so the error is logged once in
  // this object's life.
  if (toldUnauthorized_) return;
  toldUnauthorized_ = true;
  Log::Error(std::string(uploader_->Name()) +
             ": the service refused our keys or signature (401); sending stops for this session and the events "
             "stay queued");
}

// With the defaults the waits run 1 s, 2 s, 4 s and so on to 256 s at the ninth failure in a row;
// the tenth would be 512 s and is held at 300 s. RunUntilStopped returns backoff_ to 0 after a
// pass that did not fail.
std::chrono::milliseconds QueueSender::NextBackoff() {
  backoff_ = backoff_.count() == 0 ? options_.backoffStart : std::min(backoff_ * 2, options_.backoffCap);
  return backoff_;
}

}  // namespace engine::services
