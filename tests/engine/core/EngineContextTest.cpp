#include "engine/core/EngineContext.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/WallClock.h"
#include "tests/support/TestSupport.h"

namespace engine {
namespace {

using testing_support::TempDir;

// An assets folder that holds nothing but its project settings.
void WriteProject(const TempDir& dir) {
  std::filesystem::create_directories(dir.Path() / "settings");
  std::ofstream(dir.Path() / "settings" / "project.json") << R"({"tags": ["Untagged"], "layers": {"0": "Default"}})";
}

std::vector<float> Draws(int n) {
  std::vector<float> out;
  for (int i = 0; i < n; ++i) out.push_back(Random::Value());
  return out;
}

// What one context's services remember, written in one context and read in
// another. Each row changes a service away from how a fresh context has it.
struct Service {
  const char* name;
  void (*change)(const TempDir& dir);
  bool (*changed)(const TempDir& dir);
};

const Service kServices[] = {
    {"time scale", [](const TempDir&) { Time::SetTimeScale(0.25f); },
     [](const TempDir&) { return Time::TimeScale() == 0.25f; }},
    {"assets root",
     [](const TempDir& dir) {
       WriteProject(dir);
       ASSERT_TRUE(Assets::Get().SetRoot(dir.Path()));
     },
     [](const TempDir& dir) { return Assets::Get().Root() == dir.Path(); }},
    {"data path", [](const TempDir& dir) { Application::SetPersistentDataPath(dir.Path()); },
     [](const TempDir& dir) { return Application::PersistentDataPath() == dir.Path(); }},
    {"tags",
     [](const TempDir&) {
       ProjectSettings::Set({"Untagged", "Enemy"}, {});
     },
     [](const TempDir&) { return ProjectSettings::TagIndex("Enemy") == 1; }},
    {"pinned wall clock", [](const TempDir&) { WallClock::SetForTesting(WallClock::FromFileTime(0)); },
     [](const TempDir&) { return WallClock::UtcNow() == WallClock::FromFileTime(0); }},
};

TEST(EngineContextTest, ContextsMadeOneAfterTheOtherStartFresh) {
  TempDir dir;
  {
    ScopedEngineContext first;
    for (const Service& s : kServices) {
      s.change(dir);
      EXPECT_TRUE(s.changed(dir)) << s.name;
    }
  }
  ScopedEngineContext second;
  for (const Service& s : kServices) EXPECT_FALSE(s.changed(dir)) << s.name << " leaked into the next context";
}

TEST(EngineContextTest, TwoLiveContextsKeepTheirOwnServices) {
  TempDir dir;
  EngineContext a, b;
  EngineContext::SetCurrent(&a);
  for (const Service& s : kServices) s.change(dir);
  EngineContext::SetCurrent(&b);
  for (const Service& s : kServices) EXPECT_FALSE(s.changed(dir)) << s.name << " seen from the other context";
  EngineContext::SetCurrent(&a);
  for (const Service& s : kServices) EXPECT_TRUE(s.changed(dir)) << s.name << " lost by switching";
  EngineContext::SetCurrent(nullptr);
}

TEST(EngineContextTest, EachContextDrawsItsOwnRandomStream) {
  std::vector<float> seeded, unseeded;
  {
    ScopedEngineContext reference;
    Random::InitState(42);
    seeded = Draws(4);
  }
  {
    ScopedEngineContext reference;
    unseeded = Draws(2);
  }
  ASSERT_NE(seeded, unseeded);

  EngineContext a, b;
  EngineContext::SetCurrent(&a);
  Random::InitState(42);
  std::vector<float> fromA = Draws(2);
  EngineContext::SetCurrent(&b);
  EXPECT_EQ(Draws(2), unseeded) << "b's stream is a fresh one, untouched by a's seed";
  EngineContext::SetCurrent(&a);
  std::vector<float> more = Draws(2);
  fromA.insert(fromA.end(), more.begin(), more.end());
  EXPECT_EQ(fromA, seeded) << "a's stream goes on where it was, whatever b drew";
  EngineContext::SetCurrent(nullptr);
}

TEST(EngineContextTest, FramesAdvanceOnlyTheirOwnContextsTime) {
  EngineContext a, b;
  EngineContext::SetCurrent(&a);
  {
    Engine engine;
    engine.ResetScene("a");
    engine.Tick(0.5f);
    EngineContext::SetCurrent(&b);
    EXPECT_EQ(Time::GameTime(), 0);
    EXPECT_EQ(Time::FrameCount(), 0);
    EXPECT_EQ(Engine::Current(), nullptr) << "b has no engine";
    EngineContext::SetCurrent(&a);
    EXPECT_DOUBLE_EQ(Time::GameTime(), 0.5);
    EXPECT_EQ(Time::FrameCount(), 1);
    EXPECT_EQ(Engine::Current(), &engine);
  }
  EngineContext::SetCurrent(nullptr);
}

// A handle id is a slot in its context's table: the same id in another
// context names another object or none.
TEST(EngineContextTest, HandlesResolveOnlyInTheirOwnContext) {
  EngineContext a, b;
  EngineContext::SetCurrent(&a);
  auto inA = std::make_unique<Object>();
  const HandleId id = inA->Id();
  EngineContext::SetCurrent(&b);
  EXPECT_EQ(Object::Resolve(id), nullptr);
  auto inB = std::make_unique<Object>();
  EXPECT_EQ(Object::Resolve(inB->Id()), inB.get());
  EXPECT_NE(Object::Resolve(id), inA.get()) << "b's table knows nothing of a's objects";
  inB.reset();
  EngineContext::SetCurrent(&a);
  EXPECT_EQ(Object::Resolve(id), inA.get());
  inA.reset();
  EXPECT_EQ(Object::Resolve(id), nullptr);
  EngineContext::SetCurrent(nullptr);
}

// A subscriber to a static notification keeps a handle past its context.
// In a fresh context the same slot fills with another object, and the old
// handle must still read as none, not as that object.
TEST(EngineContextTest, AHandleFromAnEndedContextNeverResolvesToANewObject) {
  HandleId stale;
  {
    ScopedEngineContext first;
    Object gone;
    stale = gone.Id();
  }
  ScopedEngineContext second;
  Object fresh;
  ASSERT_EQ(fresh.Id().index, stale.index) << "the fresh context's first object takes the same slot";
  EXPECT_EQ(Object::Resolve(stale), nullptr);
  EXPECT_EQ(Object::Resolve(fresh.Id()), &fresh);
}

// A recorder hears the context it joined, and leaves that context's log
// even when it goes while another is current (else a's next line would call
// into a recorder that is gone).
TEST(EngineContextTest, LogLinesReachOnlyTheirOwnContextsSinks) {
  EngineContext a, b;
  EngineContext::SetCurrent(&a);
  Log::SetEchoToStderr(false, false);
  auto recorder = std::make_unique<LogRecorder>();
  EngineContext::SetCurrent(&b);
  Log::SetEchoToStderr(false, false);
  Log::Warning("said in b");
  EngineContext::SetCurrent(&a);
  Log::Warning("said in a");
  EXPECT_EQ(recorder->Lines(), std::vector<std::string>{"said in a"});
  EngineContext::SetCurrent(&b);
  recorder.reset();
  EngineContext::SetCurrent(&a);
  Log::Warning("said in a again");
  EngineContext::SetCurrent(nullptr);
}

// --- Lifetime of the states ------------------------------------------------

struct Journal {
  std::vector<std::string> lines;
};
Journal gJournal;  // outlives every context of these tests

// A state that notes its end and which context was current then.
template <int N>
struct Noted {
  EngineContext* owner = &EngineContext::Current();
  ~Noted() { gJournal.lines.push_back(std::to_string(N) + (owner->IsCurrent() ? " current" : " elsewhere")); }
};

struct NotedLast {
  static constexpr bool kOutlivesOtherStates = true;
  ~NotedLast() { gJournal.lines.push_back("last"); }
};

// A state whose end asks for a state gone before it.
struct AsksOnTheWayOut {
  ~AsksOnTheWayOut() {
    EngineContext::Current().Get<Noted<1>>();
    gJournal.lines.push_back("asked");
  }
};

TEST(EngineContextTest, StatesAreMadeOnFirstUseAndGoWithTheirContext) {
  gJournal.lines.clear();
  EngineContext other;
  {
    ScopedEngineContext scoped;
    EngineContext& context = scoped.Context();
    const std::size_t before = context.StateCount();
    Noted<1>& one = context.Get<Noted<1>>();
    EXPECT_EQ(&context.Get<Noted<1>>(), &one) << "made once";
    EXPECT_EQ(context.StateCount(), before + 1);
    EXPECT_NE(&other.Get<Noted<1>>(), &one) << "each context has its own";
    context.Get<NotedLast>();
    context.Get<Noted<2>>();
    EXPECT_TRUE(gJournal.lines.empty());
  }
  // Newest first, each with its own context current, the marked one last.
  EXPECT_EQ(gJournal.lines, (std::vector<std::string>{"2 current", "1 current", "last"}));
}

TEST(EngineContextTest, AStateMadeAgainDuringTeardownIsDestroyedToo) {
  gJournal.lines.clear();
  {
    ScopedEngineContext scoped;
    scoped.Context().Get<AsksOnTheWayOut>();
    scoped.Context().Get<Noted<1>>();
  }
  EXPECT_EQ(gJournal.lines, (std::vector<std::string>{"1 current", "asked", "1 current"}));
}

TEST(EngineContextTest, ADestroyedContextHandsBackToTheOneBefore) {
  EngineContext& before = EngineContext::Current();
  {
    ScopedEngineContext outer;
    {
      ScopedEngineContext inner;
      EXPECT_TRUE(inner.Context().IsCurrent());
    }
    EXPECT_TRUE(outer.Context().IsCurrent());
  }
  EXPECT_EQ(&EngineContext::Current(), &before);
}

// An engine's objects leave the handle table they joined, even when the
// engine goes while another context is current.
TEST(EngineContextTest, AnEngineIsTornDownInItsOwnContext) {
  EngineContext a, b;
  EngineContext::SetCurrent(&a);
  auto engine = std::make_unique<Engine>();
  HandleId id = engine->ResetScene("a").CreateObject("Thing").Id();
  EngineContext::SetCurrent(&b);
  engine.reset();
  EXPECT_TRUE(b.IsCurrent());
  EngineContext::SetCurrent(&a);
  EXPECT_EQ(Object::Resolve(id), nullptr);
  EXPECT_EQ(Engine::Current(), nullptr);
  EngineContext::SetCurrent(nullptr);
}

}  // namespace
}  // namespace engine
