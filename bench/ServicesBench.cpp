// What queueing an analytics event costs the frame that reports it: one
// local SQLite transaction (WAL), the network never in the way.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/services/AnalyticsClient.h"

namespace {

using engine::services::AnalyticsClient;
using engine::services::AnalyticsClientOptions;
using engine::services::ProgressionStatus;

std::filesystem::path FreshDatabase() {
  const auto dir = std::filesystem::temp_directory_path() / ("leafgame-bench-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir / "analytics.db";
}

void BM_QueueProgressionEvent(benchmark::State& state) {
  engine::Log::SetEchoToStderr(false, false);
  AnalyticsClientOptions options;
  options.databasePath = FreshDatabase();
  options.build = "0.1.0";
  // Keep the queue near its usual size so eviction runs as in play.
  options.maxPendingEvents = 1'000;
  auto client = AnalyticsClient::Open(options);
  client->StartSession();
  int32_t level = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(
        client->AddProgressionEvent(ProgressionStatus::Start, "0.1.0", std::nullopt, std::nullopt, ++level));
  client.reset();
  std::filesystem::remove_all(options.databasePath.parent_path());
}
BENCHMARK(BM_QueueProgressionEvent)->Unit(benchmark::kMicrosecond);

}  // namespace
