/*
 * Runs scene loading against a small project written to a temporary directory. LoadSceneAsync
 * reads on a worker thread and builds objects during engine frames, so the tests tick the engine
 * until the operation reports done or failed. They compare its result with a direct load, hold the
 * switch to the new scene back and release it, delete the files once they have been read, and feed
 * it broken documents. Text fingerprints of a scene and a count of awakened Crate components show
 * what was built and whether it came alive.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Image.h"
#include "engine/core/Log.h"
#include "engine/core/SceneLoadOperation.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "tests/support/TestSupport.h"

namespace engine {
namespace {

// Counts Awake calls across all scenes, so a scene that is built but not activated must leave it
// at 0. SetUp resets it for each test.
int gCratesAwake = 0;

// A component with every kind of field a document can set: a plain value, a
// template, an image and a reference to another object of the document.
class Crate : public Component {
 public:
  std::string label;
  std::shared_ptr<const Template> prefab;
  std::shared_ptr<const Image> picture;
  Handle<GameObject> partner;
  // These names are the keys the JSON documents below use for a Crate.
  static void Reflect(FieldBuilder<Crate>& f) {
    f.Field("label", &Crate::label).Field("prefab", &Crate::prefab).Field("picture", &Crate::picture);
    f.Field("partner", &Crate::partner);
  }
  void Awake() override { ++gCratesAwake; }
};

// Writes one object and then, between braces, its children by recursion, so two hierarchies give
// the same text only if their nesting and order agree as well. A Crate reference that is not set
// is written as "-".
void Describe(const GameObject& o, std::ostringstream& out) {
  const Transform& t = o.transform();
  glm::vec3 p = t.LocalPosition();
  out << o.Name() << " tag=" << o.Tag() << " layer=" << o.Layer() << " active=" << o.ActiveSelf() << " at " << p.x
      << "," << p.y << "," << p.z;
  if (const Crate* c = o.GetComponent<Crate>()) {
    out << " Crate(" << c->label << ", " << (c->prefab ? c->prefab->Name() : "-") << ", "
        << (c->picture ? c->picture->Name() + ":" + std::to_string(c->picture->Width()) : "-") << ", "
        << (c->partner ? c->partner->Name() : "-") << ")";
  }
  out << " {";
  for (size_t i = 0; i < t.ChildCount(); ++i) Describe(t.Child(i)->gameObject(), out);
  out << "}\n";
}

// Everything a document sets, object by object in hierarchy order.
std::string Fingerprint(Scene& scene) {
  std::ostringstream out;
  // The list of roots may hold null entries while it is meant for iteration, hence the check.
  for (GameObject* root : scene.RootsForIteration())
    if (root) Describe(*root, out);
  // The total also shows up objects that the walk from the roots would not reach.
  out << scene.ObjectCount() << " objects";
  return out.str();
}

class SceneLoadTest : public ::testing::Test {
 protected:
  // Lays out the project on disk, points the asset store at it, and only then creates the Boot
  // scene that is active when a load begins.
  void SetUp() override {
    Time::ResetForNewRun();
    ComponentRegistry::Register<Crate>();
    gCratesAwake = 0;
    for (const char* sub : {"settings", "scenes", "templates", "images"})
      std::filesystem::create_directories(dir.Path() / sub);
    // Layer names map to numbers here, which is why the layer "Yard" shows up as layer=9 in a
    // fingerprint.
    Write("settings/project.json", R"({"tags": ["Untagged", "Crate"], "layers": {"0": "Default", "9": "Yard"}})");
    Write("templates/Box.json", R"({"name": "Box", "components": [{"type": "Crate", "label": "box", "picture": "pic"}],
                                   "children": [{"name": "Lid", "position": [0, 1, 0]}]})");
    std::filesystem::copy_file(std::filesystem::path(LEAFGAME_TEST_ASSETS) / "images" / "level1_area1.png",
                               dir.Path() / "images" / "pic.png");
    WriteYard();
    ASSERT_TRUE(Assets::Get().SetRoot(dir.Path()));
    bootObject = &engine.ResetScene("Boot").CreateObject("Splash");
  }

  // Two objects that use a template, an image and a reference, then enough
  // plain rows that building takes several frames.
  void WriteYard() {
    // The shed's Crate names "door" as its partner before that child appears in the text, so the
    // reference can be resolved only once the child exists. Stack gets its Crate from the Box
    // template, which makes two Crates in the scene; the prefab field merely refers to Box.
    std::string objects = R"({"name": "Shed", "id": "shed", "tag": "Crate", "layer": "Yard", "position": [1, 2, 3],
         "components": [{"type": "Crate", "label": "shed", "prefab": "Box", "picture": "pic", "partner": "door"}],
         "children": [{"name": "Door", "id": "door", "active": false}]},
        {"name": "Stack", "template": "Box", "position": [0, 0, 5]})";
    // Each row brings a Post, so this adds 300 objects to the four that Shed, Door, Stack and Lid
    // make.
    for (int i = 0; i < 150; ++i)
      objects += R"(, {"name": "Row)" + std::to_string(i) + R"(", "children": [{"name": "Post"}]})";
    Write("scenes/Yard.json", R"({"objects": [)" + objects + "]}");
  }

  void Write(const std::string& rel, const std::string& text) { std::ofstream(dir.Path() / rel) << text; }
  void Frame() { engine.Tick(1.0f / 60); }
  // Runs frames until done() holds; false if that takes more than ten
  // seconds of real time (the worker is a real thread).
  bool FramesUntil(const std::function<bool()>& done) {
    // The steady clock cannot be set back or forward, so the limit holds whatever happens to the
    // system time.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Frame();
      // Gives the worker a chance to run between frames, which otherwise follow each other without
      // a pause.
      std::this_thread::yield();
    }
    return true;
  }

  // Declared before the engine and so destroyed after it: the project directory is still there
  // while the engine shuts down.
  testing_support::TempDir dir;
  Engine engine;
  GameObject* bootObject = nullptr;
};

TEST_F(SceneLoadTest, BuildsTheSameObjectsAsALoadInOneGo) {
  auto direct = engine.MakeScene("Yard");
  ASSERT_TRUE(Assets::Get().LoadScene("Yard", *direct));
  const std::string expected = Fingerprint(*direct);
  // The text is all that is needed from the direct load, so its scene goes before the second load
  // starts.
  direct.reset();
  ASSERT_TRUE(Assets::Get().SetRoot(dir.Path()));  // nothing cached from the first load

  auto load = engine.LoadSceneAsync("Yard");
  ASSERT_TRUE(FramesUntil([&] { return load->IsDone(); }));
  EXPECT_FALSE(load->Failed());
  EXPECT_EQ(load->Progress(), 1.0f);
  EXPECT_EQ(engine.ActiveScene().Name(), "Yard");
  EXPECT_EQ(Fingerprint(engine.ActiveScene()), expected);
  // The picture's width follows the colon and is left out here; the comparison above already
  // covers it.
  EXPECT_NE(expected.find("Shed tag=Crate layer=9 active=1 at 1,2,3 Crate(shed, Box, pic:"), std::string::npos);
  EXPECT_NE(expected.find(", Door)"), std::string::npos);
}

TEST_F(SceneLoadTest, HoldsAtNinetyPercentUntilAllowedThenSwitchesAtTheEndOfThatFrame) {
  auto load = engine.LoadSceneAsync("Yard");
  // Must come before the first frame, or the load could finish and switch scenes before the hold
  // is in place.
  load->SetAllowSceneActivation(false);
  std::vector<float> seen{load->Progress()};
  ASSERT_TRUE(FramesUntil([&] {
    seen.push_back(load->Progress());
    return load->Progress() >= 0.9f;
  }));
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);
  // Values strictly between 0.5 and 0.9 belong to the building of objects. Two or more samples
  // there mean it was spread over frames, not done in one.
  int building = 0;
  for (float p : seen) building += p > 0.5f && p < 0.9f;
  EXPECT_GE(building, 2) << "the objects are built over several frames";

  // The hold must last: after thirty more frames nothing may have moved on or woken up.
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(load->Progress(), 0.9f);
  EXPECT_FALSE(load->IsDone());
  EXPECT_EQ(engine.ActiveScene().Name(), "Boot");
  EXPECT_EQ(gCratesAwake, 0) << "a held scene stays asleep";

  // The raw pointer must not be used once the Boot scene is gone; a handle can still be asked and
  // then reads as none.
  Handle<GameObject> splash(bootObject);
  load->SetAllowSceneActivation(true);
  Frame();
  EXPECT_TRUE(load->IsDone());
  EXPECT_EQ(load->Progress(), 1.0f);
  EXPECT_EQ(engine.ActiveScene().Name(), "Yard");
  // One Crate on Shed and one on Stack.
  EXPECT_EQ(gCratesAwake, 2);
  EXPECT_FALSE(splash) << "the loading scene goes with the switch";
}

TEST_F(SceneLoadTest, TemplatesAndImagesAreReadAheadBeforeTheMainThreadBuilds) {
  auto load = engine.LoadSceneAsync("Yard");
  // No frame runs meanwhile, so all of this is the worker's doing.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (load->Progress() < 0.5f && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  // Reaching 0.5 without a frame shows that reading makes up the first half of the progress.
  ASSERT_GE(load->Progress(), 0.5f);
  // From here on, a read of either file from disk would fail, so the build can succeed only with
  // what is already in memory.
  std::filesystem::remove(dir.Path() / "templates" / "Box.json");
  std::filesystem::remove(dir.Path() / "images" / "pic.png");

  LogRecorder log;
  ASSERT_TRUE(FramesUntil([&] { return load->IsDone() || load->Failed(); }));
  EXPECT_TRUE(load->IsDone()) << testing::PrintToString(log.Lines());
  // Shed is the only object tagged Crate; Stack has the component but not the tag.
  const Crate* shed = engine.ActiveScene().FindWithTag("Crate")->GetComponent<Crate>();
  ASSERT_TRUE(shed->prefab && shed->picture);
  EXPECT_EQ(shed->picture->Width(), Assets::Get().LoadImage("pic")->Width());
}

// Each case must fail with exactly one log line that names its cause, and must leave Boot active.
// The cases share one engine, so a failed load must not get in the way of the next.
TEST_F(SceneLoadTest, MissingOrBrokenScenesFailOnceAndTheActiveSceneStays) {
  struct Case {
    const char* name;
    const char* text;  // nullptr: no file
    const char* expected;
  };
  // Torn expects only the file path, since the rest is the parser's wording. The last name would
  // lead out of the scenes directory and is refused as a name, before any question of whether the
  // file exists.
  const Case cases[] = {
      {"Nowhere", nullptr, "scenes/Nowhere.json: file not found"},
      {"Torn", R"({"objects": [)", "scenes/Torn.json: "},
      {"Shapeless", R"({"things": []})", "a scene is {\"objects\": [...]}"},
      {"Odd", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", "unknown component type"},
      {"Lost", R"({"objects": [{"name": "A", "components": [{"type": "Crate", "partner": "ghost"}]}]})",
       "no object with id 'ghost'"},
      {"../settings/project", nullptr, "not a scene name"},
  };
  for (const Case& c : cases) {
    if (c.text) Write("scenes/" + std::string(c.name) + ".json", c.text);
    // A new recorder for each case, so the count below covers this load alone.
    LogRecorder log;
    auto load = engine.LoadSceneAsync(c.name);
    ASSERT_TRUE(FramesUntil([&] { return load->Failed(); })) << c.name;
    // Further frames would bring out a second report or a late switch of scenes.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_FALSE(load->IsDone()) << c.name;
    EXPECT_EQ(engine.ActiveScene().Name(), "Boot") << c.name;
    EXPECT_EQ(gCratesAwake, 0) << c.name;
    auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u) << c.name << ": " << testing::PrintToString(lines);
    EXPECT_NE(lines[0].find(c.expected), std::string::npos) << lines[0];
  }
}

}  // namespace
}  // namespace engine
