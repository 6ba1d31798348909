/*
 * Turns a batch of queued events into one form-encoded POST and translates the answer into a
 * SendResult. Send builds the request with RequestFor, which joins the stored payloads into a JSON
 * array as text and passes each field value through FormEncode. The whole batch shares one
 * outcome.
 */
#include "engine/services/FacebookUploader.h"

#include <nlohmann/json.hpp>
#include <utility>

namespace engine::services {

std::string FormEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    // The shift and mask below need an unsigned value, since a negative char would index outside
    // kHex. '|' is 0x7C, so its halves 7 and 12 give "%7C"; a space becomes "%20", not '+'.
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || c == '-' ||
        c == '_' || c == '.' || c == '~') {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

FacebookUploader::FacebookUploader(FacebookSettings settings, DeviceInfo device, std::string anonId,
                                   std::string appVersion)
    : settings_(std::move(settings)),
      device_(std::move(device)),
      anonId_(std::move(anonId)),
      appVersion_(std::move(appVersion)) {
  while (!settings_.baseUrl.empty() && settings_.baseUrl.back() == '/') settings_.baseUrl.pop_back();
}

HttpRequest FacebookUploader::RequestFor(const std::vector<PendingEvent>& rows) const {
  std::string events = "[";
  for (const PendingEvent& row : rows) {
    // A size above 1 means something already follows the bracket. Two rows give "[{..},{..}]" and
    // none give "[]". Payloads are not parsed here, so each must already be a complete JSON
    // object.
    if (events.size() > 1) events += ',';
    events += row.payload;
  }
  events += ']';
  // Version, package, short and long version, OS version, device model.
  const nlohmann::json extinfo = {"a2",        "com.leafstudio.leafgame", appVersion_,
                                  appVersion_, device_.osVersion,         device_.device};
  // The replace handler matters for extinfo: the default one throws on text that is not valid
  // UTF-8, and the device strings come from the system.
  const std::pair<const char*, std::string> fields[] = {
      {"event", "CUSTOM_APP_EVENTS"},
      {"advertiser_tracking_enabled", "0"},
      {"application_tracking_enabled", "0"},
      {"anon_id", anonId_},
      {"extinfo", extinfo.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)},
      {"custom_events", events},
      {"access_token", settings_.appId + "|" + settings_.clientToken},
  };
  HttpRequest request;
  // The constructor stripped trailing slashes from baseUrl, so this join does not double them.
  request.url = settings_.baseUrl + "/" + settings_.apiVersion + "/" + settings_.appId + "/activities";
  for (const auto& [name, value] : fields) {
    if (!request.body.empty()) request.body += '&';
    request.body += std::string(name) + "=" + FormEncode(value);
  }
  request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
  return request;
}

SendResult FacebookUploader::Send(HttpClient& http, const std::vector<PendingEvent>& rows,
                                  const std::atomic<bool>* cancel) {
  const HttpResponse response = http.Post(RequestFor(rows), cancel);
  // Without an answer there is no status to judge, so the batch is reported for another try.
  if (!response.Answered()) return {SendOutcome::Retry, response.error};
  SendOutcome outcome = OutcomeOfStatus(response.status);
  std::string detail = "HTTP " + std::to_string(response.status);
  if (outcome != SendOutcome::Rejected) return {outcome, detail};
  // The service answers a bad token with 400 and error code 190: that is a
  // key problem, not a bad event, and the activations must stay.
  const nlohmann::json answer = nlohmann::json::parse(response.body, nullptr, /*allow_exceptions=*/false);
  // A body that is not JSON parses to a discarded value, fails is_object and leaves the outcome as
  // Rejected.
  if (answer.is_object() && answer.contains("error") && answer["error"].is_object() &&
      answer["error"].value("code", 0) == 190)
    return {SendOutcome::Unauthorized, detail};
  return {outcome, detail + ": " + response.body.substr(0, 300)};
}

}  // namespace engine::services
