#pragma once

#include <sys/types.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace testing_support {

// The published sandbox keys of the analytics service: public, and only
// ever sent to a local collector here.
inline constexpr const char* kTestGameKey = "5c6bcb5402204249437fb5a7a80a4959";
inline constexpr const char* kTestSecretKey = "16813a12f718bc5c620f56944e1abc3ea13ccbac";
inline constexpr const char* kTestFbAppId = "1234567890";
inline constexpr const char* kTestFbClientToken = "0123456789abcdef0123456789abcdef";

struct CollectorOptions {
  bool https = true;
  int port = 0;  // 0: a free one
  // Answers for the next requests: "500", "drop", "stall", comma-separated.
  std::string fail;
  double stallSeconds = 2;
  long maxBody = 0;  // 0: the service's 1 MB
  int serverOffset = 0;
  bool disabled = false;  // init answers enabled: false
};

// tools/collector run as a child process on 127.0.0.1, with its database and
// certificate in dir. Stopped (SIGTERM) on destruction.
class CollectorProcess {
 public:
  CollectorProcess(const std::filesystem::path& dir, CollectorOptions options = {});
  ~CollectorProcess();
  CollectorProcess(const CollectorProcess&) = delete;
  CollectorProcess& operator=(const CollectorProcess&) = delete;

  bool Running() const { return pid_ > 0 && !url_.empty(); }
  // "https://127.0.0.1:<port>"
  const std::string& Url() const { return url_; }
  // The certificate it made (HTTPS only), for the clients' caFile.
  std::filesystem::path CertFile() const { return dir_ / "certs" / "cert.pem"; }
  std::filesystem::path Database() const { return dir_ / "collector.db"; }
  void Stop();

  // Every event it accepted, in arrival order; "_service" says whose.
  std::vector<nlohmann::json> Events() const;
  std::vector<nlohmann::json> Events(const std::string& service, const std::string& category) const;
  // Its per-level funnel as printed.
  std::string Funnel() const;

  // A port nobody listens on right now, for a collector started later.
  static int FreePort();

 private:
  std::filesystem::path dir_;
  pid_t pid_ = -1;
  std::string url_;
};

}  // namespace testing_support
