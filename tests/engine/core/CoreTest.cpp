/*
 * Checks that scenes, components, handles, transforms, routines and template documents behave as
 * gameplay code relies on. The component tests watch the engine through Recorder, whose callbacks
 * append "label.Callback" strings to the running fixture's list by way of a global pointer, so the
 * tests can compare whole call sequences. CoreTest gives each test a new engine and scene, and
 * frames move on only when a test asks for one. DocumentTest adds a temporary assets folder; its
 * tests write their files first and then set the assets root, which must come before any load.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "tests/support/TestSupport.h"

namespace engine {
namespace {

// Points at the running test's list, and is null outside SetUp to TearDown, when Note drops what
// it is given.
std::vector<std::string>* gCalls = nullptr;

// The label is read at the moment of each call. On an active object Awake and OnEnable run inside
// AddComponent, so they are noted as "r" whatever label the test sets on the returned component.
class Recorder : public Component {
 public:
  std::string label = "r";
  Handle<GameObject> other;
  // These names are the keys that template documents use for the fields, so renaming one breaks
  // the JSON in the document tests below.
  static void Reflect(FieldBuilder<Recorder>& f) {
    f.Field("label", &Recorder::label);
    f.Field("other", &Recorder::other);
  }
  static void Note(const std::string& s) {
    if (gCalls) gCalls->push_back(s);
  }
  void Awake() override { Note(label + ".Awake"); }
  void OnEnable() override { Note(label + ".OnEnable"); }
  void Start() override { Note(label + ".Start"); }
  void Update() override { Note(label + ".Update"); }
  void OnDisable() override { Note(label + ".OnDisable"); }
  void OnDestroy() override { Note(label + ".OnDestroy"); }
};

// Adds no override of its own, so whatever it notes comes through callbacks inherited from
// Recorder.
class Early : public Recorder {};

class Quiet : public Component {};

class CoreTest : public ::testing::Test {
 protected:
  // The types are registered before a test can name them in a document. Early's order of -100 puts
  // its frame calls ahead of Recorder's.
  void SetUp() override {
    gCalls = &calls;
    Time::ResetForNewRun();
    ComponentRegistry::Register<Recorder>();
    ComponentRegistry::Register<Early>(-100);
    ComponentRegistry::Register<Quiet>();
    engine.ResetScene("test");
  }
  // The fixture is destroyed after TearDown, so the pointer is cleared before the list it points
  // at goes away.
  void TearDown() override { gCalls = nullptr; }
  Scene& scene() { return engine.ActiveScene(); }
  // Sixty of these make one second of game time at time scale 1.
  void Frame() { engine.Tick(1.0f / 60); }

  std::vector<std::string> calls;
  Engine engine;
};

// Lookups read the first components' types beside the list; those past them,
// base types and a copy's components must be found all the same.
TEST_F(CoreTest, LookupsFindEveryComponentByItsTypeOrABase) {
  GameObject& o = scene().CreateObject("many");
  // Four Quiets put Early and Recorder in fifth and sixth place on the object.
  o.AddComponent<Quiet>();
  o.AddComponent<Quiet>();
  o.AddComponent<Quiet>();
  o.AddComponent<Quiet>();
  Early* early = o.AddComponent<Early>();
  early->label = "e";
  Recorder* plain = o.AddComponent<Recorder>();
  EXPECT_EQ(o.GetComponent<Early>(), early);
  EXPECT_EQ(o.GetComponent<Recorder>(), early);  // an Early is a Recorder, and comes first
  std::vector<Recorder*> recorders;
  o.GetComponents(recorders);
  EXPECT_EQ(recorders, (std::vector<Recorder*>{early, plain}));
  std::vector<Quiet*> quiet;
  o.GetComponents(quiet);
  EXPECT_EQ(quiet.size(), 4u);

  GameObject* copy = scene().Instantiate(o);
  Early* copied = copy->GetComponent<Early>();
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, early);
  EXPECT_EQ(copied->label, "e");
  EXPECT_EQ(copy->GetComponent<Recorder>(), copied);
}

TEST_F(CoreTest, LifecycleRunsInOrderAndStartPrecedesFirstUpdate) {
  GameObject& o = scene().CreateObject("a");
  o.AddComponent<Recorder>();
  EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  Frame();
  Frame();
  // Deactivating first gives OnDisable at once, while OnDestroy waits for the end of the next
  // frame. That third frame must add no Update.
  o.SetActive(false);
  scene().Destroy(o);
  Frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.Update",
                                             "r.OnDisable", "r.OnDestroy"}));
}

TEST_F(CoreTest, ComponentsWithoutFrameWorkAreNeverVisited) {
  EXPECT_EQ(ComponentType::Of<Quiet>().calls, kCallNone);
  EXPECT_EQ(ComponentType::Of<Recorder>().calls, kCallUpdate | kCallStart);
}

// Awake and OnEnable are skipped for types without them, so an override a
// type inherits from a base component must still count as its own.
TEST_F(CoreTest, WakeUpCallsReachOverridesInheritedFromABaseComponent) {
  EXPECT_EQ(ComponentType::Of<Quiet>().wakes, kWakeNone);
  EXPECT_EQ(ComponentType::Of<Early>().wakes, kWakeAwake | kWakeOnEnable);
  GameObject& o = scene().CreateObject("o");
  // Asleep from the start, so AddComponent wakes nothing and the label is set in time for Awake to
  // be noted as "early.Awake".
  o.SetActive(false);
  o.AddComponent<Quiet>();
  o.AddComponent<Early>()->label = "early";
  calls.clear();
  o.SetActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"early.Awake", "early.OnEnable"}));
}

TEST_F(CoreTest, FirstFrameCallsFollowExecutionOrderThenCreation) {
  scene().CreateObject("late").AddComponent<Recorder>()->label = "late";
  auto* e = scene().CreateObject("early").AddComponent<Early>();
  e->label = "early";
  // Drops the Awake and OnEnable notes made while the objects were built, so index 0 is the first
  // call of the frame.
  calls.clear();
  Frame();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0], "early.Start");
  // The late object was created first, yet starts second. Its Start also comes before early's
  // first Update, so both Starts precede the Updates.
  EXPECT_EQ(calls[1], "late.Start");
}

TEST_F(CoreTest, InactiveParentKeepsChildAsleepUntilActivated) {
  GameObject& parent = scene().CreateObject("p");
  parent.SetActive(false);
  GameObject& child = scene().CreateObject("c", &parent.transform());
  child.AddComponent<Recorder>();
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(child.ActiveSelf());
  EXPECT_FALSE(child.ActiveInHierarchy());
  parent.SetActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
}

TEST_F(CoreTest, HandlesReadAsNoneAfterDestroy) {
  GameObject& o = scene().CreateObject("a");
  Handle<GameObject> h(o);
  Handle<Recorder> hc(o.AddComponent<Recorder>());
  EXPECT_TRUE(h && hc);
  scene().Destroy(o);
  EXPECT_TRUE(h);  // deferred to the end of the frame
  Frame();
  EXPECT_FALSE(h);
  EXPECT_FALSE(hc);
}

TEST_F(CoreTest, ReparentKeepsWorldPose) {
  GameObject& a = scene().CreateObject("a");
  // b will stand (1, 1, 0) away from a, so its local position under a must be that offset turned
  // back and halved, with y at 0.5.
  a.transform().SetLocalPose({10, 0, 0}, math::EulerDegrees(0, 90, 0), glm::vec3(2));
  GameObject& b = scene().CreateObject("b");
  b.transform().SetPosition({11, 1, 0});
  b.transform().SetParent(&a.transform(), true);
  glm::vec3 p = b.transform().Position();
  EXPECT_NEAR(p.x, 11, 1e-5);
  EXPECT_NEAR(p.y, 1, 1e-5);
  EXPECT_NEAR(p.z, 0, 1e-5);
  // The call without a second argument must keep the world pose too: had the local pose been kept,
  // x would read about 0 instead of 11.
  b.transform().SetParent(nullptr);
  EXPECT_NEAR(b.transform().LocalPosition().x, 11, 1e-5);
}

TEST_F(CoreTest, RoutinesWaitGameSecondsAndStopWithTheirObject) {
  struct Waiter : Component {
    int* ticks = nullptr;
    Routine Run() {
      for (;;) {
        ++*ticks;
        co_await WaitForSeconds(0.1f);
      }
    }
  };
  int ticks = 0;
  GameObject& o = scene().CreateObject("w");
  auto* w = o.AddComponent<Waiter>();
  // Must be set before StartRoutine, which runs the body up to its first wait at once and so
  // already writes through the pointer.
  w->ticks = &ticks;
  w->StartRoutine(w->Run());
  EXPECT_EQ(ticks, 1);
  for (int i = 0; i < 60; ++i) Frame();  // one second
  // One tick at the start plus ten waits of 0.1 s make 11; the range lets the last one fall just
  // after the sixtieth frame.
  EXPECT_GE(ticks, 10);
  EXPECT_LE(ticks, 11);
  Time::SetTimeScale(0);
  int frozen = ticks;
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(ticks, frozen);
  // Restored before the object is deactivated, so that the next standstill comes from the object
  // and not from stopped time.
  Time::SetTimeScale(1);
  o.SetActive(false);
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(ticks, frozen);
}

TEST_F(CoreTest, ARoutineThatDeactivatesItsOwnObjectEndsThereAndIsFreedOnce) {
  struct SelfStopper : Component {
    int* steps = nullptr;
    Routine Run() {
      ++*steps;
      co_await WaitForSeconds(0.1f);
      gameObject().SetActive(false);  // stops this very routine
      ++*steps;  // the rest of this resume still runs
      co_await NextFrame{};
      ++*steps;  // never reached
    }
  };
  int steps = 0;
  GameObject& o = scene().CreateObject("s");
  auto* s = o.AddComponent<SelfStopper>();
  s->steps = &steps;
  s->StartRoutine(s->Run());
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(steps, 2);
  // Activating the object again must not revive the stopped routine, or steps would reach 3.
  o.SetActive(true);
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(steps, 2);
}

class DocumentTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    std::filesystem::create_directories(dir.Path() / "settings");
    std::filesystem::create_directories(dir.Path() / "templates");
    Write("settings/project.json", R"({"tags": ["Leaf"], "layers": {"9": "Leaf"}})");
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before a load
  // follows. The folder must exist already, since a failed open is not reported, and an existing
  // file is replaced.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(dir.Path() / rel) << text; }
  testing_support::TempDir dir;
};

TEST_F(DocumentTest, TemplateCopiesRemapInternalReferences) {
  Write("templates/Pair.json", R"({"name": "Pair", "components": [{"type": "Recorder", "label": "root", "other": "kid"}],
      "children": [{"name": "Kid", "id": "kid", "tag": "Leaf", "layer": "Leaf", "position": [1, 2, 3]}]})");
  ASSERT_TRUE(Assets::Get().SetRoot(dir.Path()));
  auto t = Assets::Get().LoadTemplate("Pair");
  ASSERT_TRUE(t);
  GameObject* copy = scene().Instantiate(*t);
  auto* r = copy->GetComponent<Recorder>();
  ASSERT_TRUE(r && r->other);
  // The reference must lead to the copy's own child, not to the Kid inside the template.
  EXPECT_EQ(&r->other->transform(), copy->transform().Child(0));
  EXPECT_TRUE(r->other->CompareTag("Leaf"));
  EXPECT_EQ(r->other->Layer(), 9);
  EXPECT_EQ(r->label, "root");
}

TEST_F(DocumentTest, BrokenDocumentsNameFileObjectComponentAndFieldOnce) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // Each level adds an object and an array, so 70 objects nest 140 deep as JSON: below the
  // 256-level limit on the text, but above the 64-level limit on objects.
  auto nested = [](int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += R"({"name": "N", "children": [)";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text;
  };
  // Both strings are named because the cases keep only their c_str() pointers, which must stay
  // valid through the loop.
  const std::string deepObjects = nested(70);
  const std::string deepJson = std::string(100000, '[') + std::string(100000, ']');
  const Case cases[] = {
      {R"({"name": "A", "components": [{"type": "Nope"}]})", "object 'A', component 'Nope': unknown component type"},
      {R"({"name": "A", "position": [1e400, 0, 0]})", "templates/T.json: [json.exception.out_of_range.406]"},
      {deepJson.c_str(), "templates/T.json: nested deeper than 256 levels at byte 256"},
      {deepObjects.c_str(), "objects nest deeper than 64 levels"},
      {R"({"name": "A", "components": [{"type": "Recorder", "labl": "x"}]})",
       "object 'A', component 'Recorder', field 'labl': unknown field"},
      {R"({"name": "A", "components": [{"type": "Recorder", "label": 3}]})",
       "component 'Recorder', field 'label': expected a string, found an integer"},
      {R"({"name": "A", "components": [{"type": "Recorder", "other": "ghost"}]})",
       "field 'other': no object with id 'ghost' in this document"},
      {R"({"name": "A", "tag": "Nope"})", "field 'tag': tag 'Nope' is not in the project's tag table"},
      {R"({"name": "A", "position": [1, 2]})", "field 'position': expected an array of 3 numbers"},
      {R"({"name": "A",)", "templates/T.json: "},
  };
  for (const Case& c : cases) {
    Write("templates/T.json", c.text);
    // Setting the root again makes each case load its own T.json; a failure still remembered from
    // the case before would log no line.
    ASSERT_TRUE(Assets::Get().SetRoot(dir.Path()));
    LogRecorder log;
    EXPECT_EQ(Assets::Get().LoadTemplate("T"), nullptr) << c.text;
    // The second load fails quietly, which is why exactly one line is expected for the two calls.
    EXPECT_EQ(Assets::Get().LoadTemplate("T"), nullptr);
    auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u) << c.text;
    EXPECT_NE(lines[0].find(c.expected), std::string::npos) << lines[0];
  }
}

TEST_F(DocumentTest, AssetNamesCannotLeaveTheAssetsFolder) {
  ASSERT_TRUE(Assets::Get().SetRoot(dir.Path()));
  // SetUp did write settings/project.json, so the path leads to a real file and the name itself
  // has to be refused.
  EXPECT_FALSE(Assets::Get().TemplateExists("../settings/project"));
  EXPECT_EQ(Assets::Get().LoadImage("../../etc/passwd"), nullptr);
}

}  // namespace
}  // namespace engine
