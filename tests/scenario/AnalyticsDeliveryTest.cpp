// The real executable reporting to the local collector over HTTPS: what the
// log says was reported is what arrives, once each, in order, even across
// runs that were killed before they could send.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/CollectorProcess.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing_support::CollectorOptions;
using testing_support::CollectorProcess;

const std::string kVersion = LEAFGAME_VERSION;

// One progression event in a form that both the log and the collector can be turned into, so the
// two lists compare with ==. The score is the number the log gives after the equals sign.
struct Reported {
  std::string eventId;
  int score = 0;
  bool operator==(const Reported&) const = default;
};

// GoogleTest finds this operator and uses it to print the events when two lists differ.
std::ostream& operator<<(std::ostream& out, const Reported& r) { return out << r.eventId << "/" << r.score; }

// A file that does not exist yet gives an empty list, which WaitForLine relies on while the game
// is still starting. A last line without a newline is returned too.
std::vector<std::string> ReadLines(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The progression events a run's log says it reported.
std::vector<Reported> ReportedIn(const std::filesystem::path& log) {
  const std::pair<std::string, std::string> kinds[] = {{"EventLogger.level_start=", "Start:"},
                                                       {"EventLogger.level_complete=", "Complete:"},
                                                       {"EventLogger.level_fail=", "Fail:"}};
  std::vector<Reported> reported;
  // Searching backwards from position 0 matches only at the start of a line. The outer loop runs
  // over the lines, so the result keeps the log's order across the three kinds:
  // "EventLogger.level_start=3" becomes "Start:" plus the version, with score 3.
  for (const std::string& line : ReadLines(log))
    for (const auto& [prefix, status] : kinds)
      if (line.rfind(prefix, 0) == 0) reported.push_back({status + kVersion, std::stoi(line.substr(prefix.size()))});
  return reported;
}

// Nothing is sorted or merged here, so an event that arrives twice or out of order makes the
// comparison with the log fail.
std::vector<Reported> Arrived(const CollectorProcess& collector) {
  std::vector<Reported> arrived;
  for (const json& e : collector.Events("gameanalytics", "progression")) arrived.push_back({e["event_id"], e["score"]});
  return arrived;
}

// One run of the game with the services pointed at baseUrl.
class GameRun {
 public:
  // Forks: the parent returns at once with the child's pid, and the child goes on to become the
  // game. The environment is set after the fork, so the test process and later runs do not inherit
  // it.
  GameRun(const std::filesystem::path& data, const std::filesystem::path& log, const std::string& baseUrl,
          const std::filesystem::path& caFile, const std::string& extra) {
    pid_ = fork();
    if (pid_ != 0) return;
    setenv("LEAFGAME_GA_GAME_KEY", testing_support::kTestGameKey, 1);
    setenv("LEAFGAME_GA_SECRET_KEY", testing_support::kTestSecretKey, 1);
    setenv("LEAFGAME_GA_BASE_URL", baseUrl.c_str(), 1);
    setenv("LEAFGAME_GA_CA_FILE", caFile.c_str(), 1);
    setenv("LEAFGAME_FB_APP_ID", testing_support::kTestFbAppId, 1);
    setenv("LEAFGAME_FB_CLIENT_TOKEN", testing_support::kTestFbClientToken, 1);
    setenv("LEAFGAME_FB_BASE_URL", baseUrl.c_str(), 1);
    setenv("LEAFGAME_FB_CA_FILE", caFile.c_str(), 1);
    const std::string command = std::string(LEAFGAME_EXE) + " --headless --autoplay --assets " + LEAFGAME_TEST_ASSETS +
                                " --data-dir " + data.string() + " --log-file " + log.string() + " " + extra +
                                " > /dev/null 2>&1";
    // The inner exec makes the shell replace itself with the game, so pid_ is the game's own pid
    // and SIGKILL hits the game instead of a shell around it.
    execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char*>(nullptr));
    // Reached only if execl fails. _exit skips the exit handlers and buffered output that the
    // child copied from the test process.
    _exit(127);
  }
  // Ends a run that was not waited for, for example when an ASSERT leaves the test early. After
  // Wait, pid_ is -1 and nothing is signalled.
  ~GameRun() {
    if (pid_ > 0) Kill();
  }

  void Kill() {
    // SIGKILL cannot be caught, so the game gets no chance to send its queue or close its session.
    // The Wait that follows reaps the process.
    kill(pid_, SIGKILL);
    Wait();
  }
  int Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    // Once reaped, the pid may be given to another process, so it must not be signalled again.
    pid_ = -1;
    // Death by a signal gives -1, which no exit status can equal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
};

// Polls by rereading the whole log every 10 ms until a line starts with prefix, and returns false
// once the limit has passed. The steady clock keeps the limit unaffected by changes to the system
// time.
bool WaitForLine(const std::filesystem::path& log, const std::string& prefix, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    for (const std::string& line : ReadLines(log))
      if (line.rfind(prefix, 0) == 0) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

class AnalyticsDeliveryTest : public ::testing::Test {
 protected:
  // Shared by all runs within one test, so what a killed run left queued is there for the next
  // one.
  testing_support::TempDir data_;
  testing_support::TempDir collectorDir_;
  testing_support::TempDir logs_;
};

TEST_F(AnalyticsDeliveryTest, ThreeAutoplayedLevelsDeliverEveryProgressionEventOnceInOrder) {
  CollectorProcess collector(collectorDir_.Path());
  ASSERT_TRUE(collector.Running());
  const auto log = logs_.Path() / "run.log";
  GameRun run(data_.Path(), log, collector.Url(), collector.CertFile(), "--quit-after-levels 3");
  ASSERT_EQ(run.Wait(), 0);

  const std::vector<Reported> reported = ReportedIn(log);
  // Three levels with a start and an end each.
  ASSERT_EQ(reported.size(), 6u);
  EXPECT_EQ(reported.front(), (Reported{"Start:" + kVersion, 1}));
  // Comparing whole vectors checks content, count and order at once.
  EXPECT_EQ(Arrived(collector), reported);
  EXPECT_EQ(collector.Events("gameanalytics", "user").size(), 1u);
  EXPECT_EQ(collector.Events("gameanalytics", "session_end").size(), 1u);
  // Creation and the start-up resume each report an activation.
  EXPECT_EQ(collector.Events("facebook", "").size(), 2u);

  const std::string funnel = collector.Funnel();
  for (const char* row :
       {"    1       1          1      0", "    2       1          1      0", "    3       1          1      0"})
    EXPECT_NE(funnel.find(row), std::string::npos) << funnel;
}

// Ten runs killed with events queued and nobody listening; the eleventh,
// with the collector up, delivers everything the ten logged, exactly once.
TEST_F(AnalyticsDeliveryTest, EventsQueuedBeforeAKillArriveOnceWhenTheGameNextRuns) {
  // The port is fixed before anything runs, so the killed runs and the collector started after
  // them share one address.
  const int port = CollectorProcess::FreePort();
  const std::string url = "https://127.0.0.1:" + std::to_string(port);
  const auto caFile = collectorDir_.Path() / "certs" / "cert.pem";
  {
    // Makes the certificate; nobody listens while the game is killed.
    CollectorOptions o;
    o.port = port;
    CollectorProcess maker(collectorDir_.Path(), o);
    ASSERT_TRUE(maker.Running());
  }
  // A fixed seed gives the same ten delays in each test run. Each delay falls between 50 and 449
  // ms, so the kills land at different moments of play.
  std::mt19937 random(11);
  std::vector<Reported> reported;
  for (int kill = 0; kill < 10; ++kill) {
    const auto log = logs_.Path() / ("killed" + std::to_string(kill) + ".log");
    GameRun run(data_.Path(), log, url, caFile, "");
    // Waiting for the level start ensures that each killed run has logged at least one event that
    // must arrive later.
    ASSERT_TRUE(WaitForLine(log, "EventLogger.level_start=", 30s)) << "run " << kill;
    std::this_thread::sleep_for(std::chrono::milliseconds(50 + random() % 400));
    run.Kill();
    // Read only after Kill has reaped the process, when the log can no longer grow.
    const std::vector<Reported> more = ReportedIn(log);
    reported.insert(reported.end(), more.begin(), more.end());
  }

  CollectorOptions o;
  o.port = port;
  // Uses the same directory as the first collector, where caFile points, and the same port that
  // the killed runs were given.
  CollectorProcess collector(collectorDir_.Path(), o);
  ASSERT_TRUE(collector.Running());
  const auto last = logs_.Path() / "last.log";
  GameRun run(data_.Path(), last, url, caFile, "--quit-after-levels 1");
  ASSERT_EQ(run.Wait(), 0);
  const std::vector<Reported> more = ReportedIn(last);
  // The last run's own events go at the end: the expected order is oldest run first.
  reported.insert(reported.end(), more.begin(), more.end());

  EXPECT_EQ(Arrived(collector), reported);
  // Each killed session is closed on the next start; the last one closes itself.
  EXPECT_EQ(collector.Events("gameanalytics", "user").size(), 11u);
  EXPECT_EQ(collector.Events("gameanalytics", "session_end").size(), 11u);
  // Two activations for each of the eleven runs, the killed ones included.
  EXPECT_EQ(collector.Events("facebook", "").size(), 22u);
}

}  // namespace
