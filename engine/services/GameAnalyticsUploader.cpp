/*
 * Talks to the analytics service in two steps: Prepare posts an init request, which also teaches
 * the shared ClockOffset the service's time, and Send posts a batch of queued events. Both go
 * through SignedRequest for compression and signing, and through ResultOf to turn the HTTP answer
 * into an outcome. The uploader shares offset_ with whoever passed it in, so what Prepare learns
 * is visible there.
 */
#include "engine/services/GameAnalyticsUploader.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/services/Gzip.h"
#include "engine/services/Hmac.h"

namespace engine::services {
namespace {

constexpr std::size_t kMaxDetail = 400;

int64_t NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string Trimmed(std::string text) {
  // Keeps at most 400 bytes of the body plus "...", and the loop below turns line breaks into
  // spaces so that the detail stays on one line.
  if (text.size() > kMaxDetail) text = text.substr(0, kMaxDetail) + "...";
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

SendResult ResultOf(const HttpResponse& response) {
  if (!response.Answered()) return {SendOutcome::Retry, response.error};
  const SendOutcome outcome = OutcomeOfStatus(response.status);
  std::string detail = "HTTP " + std::to_string(response.status);
  // The body is quoted only for a rejection; other outcomes carry just the status.
  if (outcome == SendOutcome::Rejected && !response.body.empty()) detail += ": " + Trimmed(response.body);
  return {outcome, detail};
}

}  // namespace

GameAnalyticsUploader::GameAnalyticsUploader(AnalyticsSettings settings, DeviceInfo device,
                                             std::shared_ptr<ClockOffset> offset)
    : settings_(std::move(settings)), device_(std::move(device)), offset_(std::move(offset)) {
  while (!settings_.baseUrl.empty() && settings_.baseUrl.back() == '/') settings_.baseUrl.pop_back();
}

HttpRequest GameAnalyticsUploader::SignedRequest(const std::string& route, const std::string& json) const {
  HttpRequest request;
  request.url = settings_.baseUrl + "/v2/" + settings_.gameKey + "/" + route;
  // Compression has to come before the headers: the signature is computed over request.body, the
  // very bytes that are sent, not over the JSON text.
  request.body = Gzip(json).value_or(std::string());
  request.headers = {
      {"Authorization", AuthorizationFor(settings_.secretKey, request.body)},
      {"Content-Type", "application/json"},
      {"Content-Encoding", "gzip"},
  };
  return request;
}

SendResult GameAnalyticsUploader::Prepare(HttpClient& http, const std::atomic<bool>* cancel) {
  const nlohmann::json init = {
      {"platform", device_.platform}, {"os_version", device_.osVersion}, {"sdk_version", "rest api v2"}};
  const HttpResponse response =
      http.Post(SignedRequest("init", init.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)), cancel);
  SendResult result = ResultOf(response);
  if (result.outcome != SendOutcome::Accepted) return result;
  const nlohmann::json answer = nlohmann::json::parse(response.body, nullptr, /*allow_exceptions=*/false);
  // A success status with some other body, such as an HTML page, does not count as a completed
  // init.
  if (!answer.is_object()) return {SendOutcome::Retry, "the init answer is not a JSON object"};
  // A missing or non-integer server_ts leaves the earlier offset in place. A server time of 1000
  // against a local 940 gives 60, while 1000 against 995 counts as 0. This runs before the enabled
  // check, so a disabled answer still sets the clock.
  if (const auto ts = answer.find("server_ts"); ts != answer.end() && ts->is_number_integer())
    offset_->Learn(ts->get<int64_t>(), NowSeconds());
  // Only an explicit false disables sending; a missing or non-boolean field counts as enabled.
  if (const auto enabled = answer.find("enabled"); enabled != answer.end() && enabled->is_boolean() && !*enabled)
    return {SendOutcome::Disabled, "enabled is false"};
  return result;
}

SendResult GameAnalyticsUploader::Send(HttpClient& http, const std::vector<PendingEvent>& rows,
                                       const std::atomic<bool>* cancel) {
  // The rows hold finished event objects; the array is built around them as text.
  std::string body = "[";
  for (const PendingEvent& row : rows) {
    // The opening bracket alone has size 1, so the first row gets no comma before it.
    if (body.size() > 1) body += ',';
    body += row.payload;
  }
  body += ']';
  return ResultOf(http.Post(SignedRequest("events", body), cancel));
}

}  // namespace engine::services
