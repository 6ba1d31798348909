#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace engine::services {

struct HttpOptions {
  std::chrono::milliseconds connectTimeout{5'000};
  // The whole exchange, connection included.
  std::chrono::milliseconds totalTimeout{20'000};
  // A PEM file of certificates trusted besides the system's own store, for a
  // developer's local collector. Peers are always verified; there is no way
  // to switch that off.
  std::string caFile;
};

struct HttpRequest {
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

struct HttpResponse {
  // 0 when no answer came: no connection, a timeout, a refused certificate,
  // a cancel. error then says which.
  long status = 0;
  std::string body;
  std::string error;

  bool Answered() const { return status != 0; }
};

// A blocking HTTP(S) client over libcurl, one per thread.
class HttpClient {
 public:
  explicit HttpClient(HttpOptions options);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // POSTs the body as it stands. When cancel is given and becomes true the
  // exchange ends early with no answer.
  HttpResponse Post(const HttpRequest& request, const std::atomic<bool>* cancel = nullptr);

 private:
  HttpOptions options_;
  void* curl_ = nullptr;
};

}  // namespace engine::services
