// The analytics and social clients against the local collector, over real
// HTTPS on 127.0.0.1: what arrives, once, in order, and what stays queued.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/Analytics.h"
#include "engine/services/AnalyticsClient.h"
#include "engine/services/FacebookClient.h"
#include "engine/services/SqliteDatabase.h"
#include "tests/support/CollectorProcess.h"
#include "tests/support/TestSupport.h"

namespace engine::services {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing_support::CollectorOptions;
using testing_support::CollectorProcess;

// Polls every 20 ms and returns as soon as done() holds, or false once the limit has passed. The
// condition is tested before the time, so one that is already true succeeds at once. The steady
// clock keeps the limit independent of changes to the wall clock.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 15s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

// Short times so that several retries fit into a test: flushes every 100 ms, backoff between 50
// and 400 ms, and 1.5 s at most for a request, which bounds how long a stalled answer can hold up
// the retry. caFile names the certificate the client is to trust.
SenderOptions FastSender(const std::string& caFile) {
  SenderOptions sender;
  sender.flushInterval = 100ms;
  sender.backoffStart = 50ms;
  sender.backoffCap = 400ms;
  sender.http.connectTimeout = 1s;
  sender.http.totalTimeout = 1500ms;
  sender.http.caFile = caFile;
  return sender;
}

// An event without a score becomes -1 instead of being skipped, so it shows up as a mismatch in
// the compared list.
std::vector<int> Scores(const std::vector<json>& events) {
  std::vector<int> scores;
  for (const json& e : events) scores.push_back(e.value("score", -1));
  return scores;
}

// Keeps the client's database and the collector's files in separate temporary folders. The clock
// is not pinned here: sending, retries and session lengths run in real time.
class AnalyticsSenderTest : public ::testing::Test {
 protected:
  // The secret can be replaced to provoke a refusal; the game key stays the test key. The database
  // path is fixed, so a test can also open the same file directly.
  std::unique_ptr<AnalyticsClient> OpenClient(const std::string& baseUrl, const std::string& caFile,
                                              const std::string& secret = testing_support::kTestSecretKey) {
    AnalyticsClientOptions options;
    options.databasePath = dir_.Path() / "analytics.db";
    options.build = "0.1.0";
    options.service = {.gameKey = testing_support::kTestGameKey, .secretKey = secret, .baseUrl = baseUrl};
    options.sender = FastSender(caFile);
    auto client = AnalyticsClient::Open(options);
    EXPECT_NE(client, nullptr);
    return client;
  }

  // Sets only the list of failures to play; everything else, the transport included, stays at the
  // defaults of CollectorOptions.
  CollectorOptions Https(std::string fail = {}) {
    CollectorOptions o;
    o.fail = std::move(fail);
    return o;
  }

  // Uses the level as the score, so Scores can later show order, loss and duplicates. If no
  // session is open, the first call also queues a user event, which is why the pending counts
  // below are one higher than the levels added. A failed ASSERT leaves only this helper, not the
  // calling test.
  static void AddLevels(AnalyticsClient& client, int from, int to) {
    for (int level = from; level <= to; ++level)
      ASSERT_TRUE(client.AddProgressionEvent(ProgressionStatus::Start, "0.1.0", std::nullopt, std::nullopt, level));
  }

  // An empty queue alone does not prove arrival, since a row the service rejects leaves it too.
  // The tests therefore look at what the collector stored as well.
  static bool Drained(const AnalyticsClient& client) { return client.PendingCount() == 0; }

  testing_support::TempDir dir_;
  testing_support::TempDir collectorDir_;
  LogRecorder log_;
};

// The collector checks every signature and gunzips every body; an event
// stored there went through both.
TEST_F(AnalyticsSenderTest, AGzippedSignedBatchArrivesOverHttpsAsQueued) {
  CollectorProcess collector(collectorDir_.Path(), Https());
  ASSERT_TRUE(collector.Running());
  auto client = OpenClient(collector.Url(), collector.CertFile().string());
  client->StartSession();
  ASSERT_TRUE(client->AddProgressionEvent(ProgressionStatus::Complete, "0.1.0", std::nullopt, std::nullopt, 3));
  // Copied before sending starts, because delivered rows leave the queue.
  const json queued = json::parse(client->PendingEvents(10).back().payload);

  client->StartSending();
  ASSERT_TRUE(WaitUntil([&] { return Drained(*client); }));
  client->StopSending(false);

  const std::vector<json> arrived = collector.Events("gameanalytics", "");
  ASSERT_EQ(arrived.size(), 2u);
  EXPECT_EQ(arrived[0]["category"], "user");
  json progression = arrived[1];
  // The collector adds _service to what it stores. Without it the event must equal the queued
  // payload field for field.
  progression.erase("_service");
  EXPECT_EQ(progression, queued);
}

TEST_F(AnalyticsSenderTest, TheCollectorDownForAWhileThenUpGetsEveryEventOnce) {
  // Chosen up front because the client's address and both collectors must share one port.
  const int port = CollectorProcess::FreePort();
  // The certificate is made before anything listens: the client trusts it
  // from the start, and finds nobody there.
  {
    CollectorOptions o = Https();
    o.port = port;
    CollectorProcess first(collectorDir_.Path(), o);
    ASSERT_TRUE(first.Running());
  }
  auto client =
      OpenClient("https://127.0.0.1:" + std::to_string(port), (collectorDir_.Path() / "certs" / "cert.pem").string());
  AddLevels(*client, 1, 5);
  client->StartSending();
  // Long enough for several failed attempts, with the backoff capped at 400 ms.
  std::this_thread::sleep_for(600ms);
  // Five levels and the user event of the session they started.
  EXPECT_EQ(client->PendingCount(), 6u);

  CollectorOptions o = Https();
  o.port = port;
  // The same folder as the first collector, so it serves the certificate the client was told to
  // trust.
  CollectorProcess collector(collectorDir_.Path(), o);
  ASSERT_TRUE(collector.Running());
  ASSERT_TRUE(WaitUntil([&] { return Drained(*client); }));
  client->StopSending(false);

  EXPECT_EQ(Scores(collector.Events("gameanalytics", "progression")), (std::vector<int>{1, 2, 3, 4, 5}));
  // Repeated failures to reach the service give one warning, not one per attempt.
  EXPECT_EQ(log_.StartingWith("Analytics: cannot start a session with the service").size(), 1u);
}

// Each failure leaves the batch queued; the retry delivers it exactly once.
TEST_F(AnalyticsSenderTest, ServerErrorsDroppedConnectionsAndStallsAreRetriedWithoutLossOrDuplicates) {
  // Each script lists failures to play before the collector answers normally; the queue could not
  // drain otherwise. The last one mixes all three kinds, and its stall ends with the 1.5 s request
  // timeout.
  for (const std::string script : {"500,500,500", "drop,drop", "500,drop,stall"}) {
    SCOPED_TRACE(script);
    // Fresh folders for each script, so events stored under the previous one cannot be counted
    // again.
    testing_support::TempDir here, data;
    CollectorProcess collector(here.Path(), Https(script));
    ASSERT_TRUE(collector.Running());
    AnalyticsClientOptions options;
    options.databasePath = data.Path() / "analytics.db";
    options.service = {.gameKey = testing_support::kTestGameKey,
                       .secretKey = testing_support::kTestSecretKey,
                       .baseUrl = collector.Url()};
    options.sender = FastSender(collector.CertFile().string());
    auto client = AnalyticsClient::Open(options);
    ASSERT_NE(client, nullptr);
    AddLevels(*client, 1, 4);
    client->StartSending();
    ASSERT_TRUE(WaitUntil([&] { return Drained(*client); }));
    client->StopSending(false);
    EXPECT_EQ(Scores(collector.Events("gameanalytics", "progression")), (std::vector<int>{1, 2, 3, 4}));
    // The user event travels through the same retries, so a second copy would reveal a batch
    // stored twice.
    EXPECT_EQ(collector.Events("gameanalytics", "user").size(), 1u);
  }
}

TEST_F(AnalyticsSenderTest, OneRejectedEventDoesNotHoldBackTheOthers) {
  CollectorProcess collector(collectorDir_.Path(), Https());
  auto client = OpenClient(collector.Url(), collector.CertFile().string());
  AddLevels(*client, 1, 1);
  {
    // A row the service cannot accept: a session_end without its length.
    std::string problem;
    // A second connection to the file the client has open, used to put in a row that
    // AddProgressionEvent could not produce.
    auto db = SqliteDatabase::Open(dir_.Path() / "analytics.db", &problem);
    ASSERT_NE(db, nullptr);
    // Level 1's payload serves as the template, so the common fields are valid and the missing
    // length is what the service objects to.
    json bad = json::parse(client->PendingEvents(10).back().payload);
    bad.erase("score");
    bad["category"] = "session_end";
    ASSERT_TRUE(db->Prepare("INSERT INTO pending_events (service, session_id, created_at, payload) "
                            "VALUES ('gameanalytics', 's', 0, ?)")
                    .Bind(1, bad.dump())
                    .Run());
  }
  // Queued after the bad row, so there are good events on both sides of it: user, 1, bad, 2, 3.
  AddLevels(*client, 2, 3);
  client->StartSending();
  ASSERT_TRUE(WaitUntil([&] { return Drained(*client); }));
  client->StopSending(false);

  EXPECT_EQ(Scores(collector.Events("gameanalytics", "progression")), (std::vector<int>{1, 2, 3}));
  const auto refused = log_.StartingWith("Analytics: the service refused a batch of");
  // One refusal is logged, with the service's own reason in it. The bad row must have left the
  // queue as well, or the wait above would have timed out.
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_NE(refused[0].find("length is missing"), std::string::npos) << refused[0];
}

TEST_F(AnalyticsSenderTest, AWrongSecretIsRefusedOnceAndTheQueueIsKept) {
  CollectorProcess collector(collectorDir_.Path(), Https());
  auto client = OpenClient(collector.Url(), collector.CertFile().string(), "0000000000000000000000000000000000000000");
  AddLevels(*client, 1, 3);
  client->StartSending();
  ASSERT_TRUE(WaitUntil([&] { return client->Sender()->Unauthorized(); }));
  // The count is taken after the refusal. The 500 ms pause spans five flush intervals and Flush
  // asks once more, yet the number must not move: after a 401 the sender stays quiet.
  const std::size_t requests = client->Sender()->Requests();
  std::this_thread::sleep_for(500ms);
  client->Flush();
  std::this_thread::sleep_for(200ms);

  EXPECT_EQ(client->Sender()->Requests(), requests);
  // Even a stop that asks for a last flush must not discard the events: the user event and three
  // levels remain.
  client->StopSending(true);
  EXPECT_EQ(client->PendingCount(), 4u);
  EXPECT_TRUE(collector.Events().empty());
  EXPECT_EQ(log_.StartingWith("Analytics: the service refused our keys or signature (401)").size(), 1u);
  // The refusal is logged without the game key, and no other line may contain it either.
  for (const std::string& line : log_.Lines()) EXPECT_EQ(line.find(testing_support::kTestGameKey), std::string::npos);
}

TEST_F(AnalyticsSenderTest, ABatchOverTheSizeLimitIsSplitUntilItFits) {
  CollectorOptions o = Https();
  o.maxBody = 280;  // gzipped bytes: 24 events compress to about 350
  CollectorProcess collector(collectorDir_.Path(), o);
  auto client = OpenClient(collector.Url(), collector.CertFile().string());
  AddLevels(*client, 1, 24);
  client->StartSending();
  ASSERT_TRUE(WaitUntil([&] { return Drained(*client); }));
  const std::size_t requests = client->Sender()->Requests();
  client->StopSending(false);

  std::vector<int> expected;
  for (int level = 1; level <= 24; ++level) expected.push_back(level);
  // Comparing the full list shows that splitting keeps the order and neither loses nor repeats an
  // event.
  EXPECT_EQ(Scores(collector.Events("gameanalytics", "progression")), expected);
  // The init call, the refused whole, and at least the halves that fit.
  EXPECT_GT(requests, 3u);
}

TEST_F(AnalyticsSenderTest, ACollectorWhoseCertificateIsNotTrustedGetsNothing) {
  CollectorProcess collector(collectorDir_.Path(), Https());
  auto client = OpenClient(collector.Url(), /*caFile=*/"");
  AddLevels(*client, 1, 2);
  client->StartSending();
  // There is nothing to wait for when nothing should arrive, so a fixed pause leaves room for
  // several attempts.
  std::this_thread::sleep_for(800ms);
  client->StopSending(true);

  EXPECT_TRUE(collector.Events().empty());
  EXPECT_EQ(client->PendingCount(), 3u);
  const auto failed = log_.StartingWith("Analytics: cannot start a session with the service");
  ASSERT_EQ(failed.size(), 1u);
  // The reason must mention the certificate, which tells this case apart from a collector that is
  // simply unreachable.
  EXPECT_NE(failed[0].find("certificate"), std::string::npos) << failed[0];
}

TEST_F(AnalyticsSenderTest, AnInitAnswerOfEnabledFalseKeepsEverythingQueued) {
  CollectorOptions o = Https();
  o.disabled = true;
  CollectorProcess collector(collectorDir_.Path(), o);
  auto client = OpenClient(collector.Url(), collector.CertFile().string());
  AddLevels(*client, 1, 2);
  client->StartSending();
  // Five flush intervals, so a sender that ignored the answer would have had time to send.
  std::this_thread::sleep_for(500ms);
  client->StopSending(true);

  // Two levels and their user event. The last flush of StopSending(true) must respect the answer
  // as well.
  EXPECT_EQ(client->PendingCount(), 3u);
  EXPECT_TRUE(collector.Events().empty());
  EXPECT_EQ(log_.Count("Analytics: the service asks for no events this session; they stay queued"), 1);
}

TEST_F(AnalyticsSenderTest, EventsAfterInitCarryTheServersClock) {
  CollectorOptions o = Https();
  // In seconds: the collector's clock runs one hour ahead of the local one.
  o.serverOffset = 3600;
  CollectorProcess collector(collectorDir_.Path(), o);
  auto client = OpenClient(collector.Url(), collector.CertFile().string());
  // Puts a user event in the queue. With an empty queue the wait below would succeed before the
  // init call was answered.
  client->StartSession();
  client->StartSending();
  // The session's start went out, so the init call has answered.
  ASSERT_TRUE(WaitUntil([&] { return Drained(*client); }));
  AddLevels(*client, 1, 1);
  // client_ts carries the server's offset while createdAt stays on the local clock, so the
  // difference is the offset itself: with a local time of 1000, 4600 - 1000 = 3600.
  const int64_t local = json::parse(client->PendingEvents(10).back().payload)["client_ts"].get<int64_t>() -
                        client->PendingEvents(10).back().createdAt;
  ASSERT_TRUE(WaitUntil([&] { return Drained(*client); }));
  client->StopSending(false);
  // Two seconds of tolerance, since both times are whole seconds and the offset is measured over a
  // real request.
  EXPECT_NEAR(static_cast<double>(local), 3600.0, 2.0);
}

TEST_F(AnalyticsSenderTest, TheSessionEndsWithItsLengthAndTheLastFlushSendsIt) {
  CollectorProcess collector(collectorDir_.Path(), Https());
  auto client = OpenClient(collector.Url(), collector.CertFile().string());
  client->StartSession();
  client->StartSending();
  client->EndSession();
  // Nothing waits for the queue to drain here, so the last flush has to deliver whatever is still
  // pending before the call returns.
  client->StopSending(true);

  EXPECT_EQ(client->PendingCount(), 0u);
  const auto ends = collector.Events("gameanalytics", "session_end");
  ASSERT_EQ(ends.size(), 1u);
  // Zero is a valid length: on the real clock the session can start and end within the same
  // second.
  EXPECT_GE(ends[0]["length"].get<int>(), 0);
}

// The interval is a minute here: only going to the background sends.
TEST_F(AnalyticsSenderTest, GoingToTheBackgroundEndsTheSessionAndSendsAtOnce) {
  CollectorProcess collector(collectorDir_.Path(), Https());
  AnalyticsClientOptions options;
  options.databasePath = dir_.Path() / "analytics.db";
  options.service = {.gameKey = testing_support::kTestGameKey,
                     .secretKey = testing_support::kTestSecretKey,
                     .baseUrl = collector.Url()};
  options.sender = FastSender(collector.CertFile().string());
  options.sender.flushInterval = 60s;
  // Options come before Initialize, which opens the client and starts a session and the sender
  // from them.
  Analytics::Configure(options);
  Analytics::Initialize();
  ASSERT_TRUE(Analytics::IsInitialized());
  // The first flush (init and the session start) goes at once.
  ASSERT_TRUE(WaitUntil([&] { return Drained(*Analytics::Instance()); }));
  // Added only after the queue has drained, so the first flush cannot have carried it.
  Analytics::AddProgressionEvent(ProgressionStatus::Start, "0.1.0", std::nullopt, std::nullopt, 1);

  Analytics::OnApplicationPause(true);
  // The 5 s limit is far below the 60 s interval, so a timed flush cannot make this pass.
  ASSERT_TRUE(WaitUntil([&] { return Drained(*Analytics::Instance()); }, 5s));
  // Coming back starts a new session, which queues the second user event; Shutdown then ends that
  // session and sends what is left.
  Analytics::OnApplicationPause(false);
  Analytics::Shutdown();
  // The options are static state, so they are cleared to keep them from later tests.
  Analytics::Configure(std::nullopt);

  std::vector<std::string> categories;
  for (const json& e : collector.Events()) categories.push_back(e["category"]);
  // First session: user, progression, and session_end from the pause. Second session: user from
  // the return and session_end from Shutdown.
  EXPECT_EQ(categories, (std::vector<std::string>{"user", "progression", "session_end", "user", "session_end"}));
}

// The Facebook client against the same kind of collector, with the same fast sender settings. The
// token is a parameter of Client so that a test can have it refused.
class FacebookSenderTest : public ::testing::Test {
 protected:
  std::unique_ptr<FacebookClient> Client(const CollectorProcess& collector, std::string token) {
    FacebookClientOptions options;
    options.databasePath = dir_.Path() / "analytics.db";
    options.appVersion = "0.1.0";
    options.settings = {
        .appId = testing_support::kTestFbAppId, .clientToken = std::move(token), .baseUrl = collector.Url()};
    options.sender = FastSender(collector.CertFile().string());
    return std::make_unique<FacebookClient>(options);
  }

  testing_support::TempDir dir_;
  testing_support::TempDir collectorDir_;
  LogRecorder log_;
};

TEST_F(FacebookSenderTest, AnActivationReachesTheActivitiesEndpoint) {
  CollectorProcess collector(collectorDir_.Path());
  auto client = Client(collector, testing_support::kTestFbClientToken);
  bool completed = false;
  client->Init([&] { completed = true; });
  // Checked without waiting: Init must run the callback before it returns.
  ASSERT_TRUE(completed);
  client->ActivateApp();
  // A second activation is an event of its own with a new session id, not a repeat to be merged
  // with the first.
  client->ActivateApp();
  ASSERT_TRUE(WaitUntil([&] { return client->PendingCount() == 0; }));
  client->Shutdown();

  const auto events = collector.Events("facebook", "");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["_eventName"], "fb_mobile_activate_app");
  EXPECT_EQ(events[0]["_eventName_md5"], "cb7f3b6cd294afce05ece615d43ea7b9");
  EXPECT_NE(events[0]["_session_id"], events[1]["_session_id"]);
}

TEST_F(FacebookSenderTest, AWrongTokenStopsSendingAndKeepsTheActivations) {
  CollectorProcess collector(collectorDir_.Path());
  auto client = Client(collector, "ffffffffffffffffffffffffffffffff");
  // An empty callback is allowed; Init must not try to call it.
  client->Init({});
  client->ActivateApp();
  ASSERT_TRUE(WaitUntil([&] { return client->Sender()->Unauthorized(); }));
  client->Shutdown();

  // The refused activation stays queued after Shutdown.
  EXPECT_EQ(client->PendingCount(), 1u);
  EXPECT_TRUE(collector.Events().empty());
  // Looks for the first eight characters of the token only, so a shortened form in the log would
  // be caught as well.
  for (const std::string& line : log_.Lines()) EXPECT_EQ(line.find("ffffffff"), std::string::npos) << line;
}

TEST_F(FacebookSenderTest, WithoutAnAppIdTheClientStaysUninitialisedAndSaysSoOnce) {
  FacebookClientOptions options;
  options.databasePath = dir_.Path() / "analytics.db";
  FacebookClient client(options);
  int completions = 0;
  client.Init([&] { ++completions; });
  // The second Init must neither run its callback nor repeat the warning.
  client.Init([&] { ++completions; });
  // Must be harmless on a client that never initialised.
  client.ActivateApp();

  EXPECT_FALSE(client.IsInitialized());
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(log_.StartingWith("Facebook: no app id or client token set").size(), 1u);
}

}  // namespace
}  // namespace engine::services
