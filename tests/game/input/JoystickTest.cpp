/*
 * Drives the on-screen joysticks with queued pointer events in a small scene parsed from JSON and
 * checks the value, the ring and the knob that result. Load patches the scene text, builds its
 * objects, runs one frame and keeps pointers to the stick, ring and knob. Touch, DragTo and
 * Release then queue one pointer event and tick one frame, so a check placed after them sees the
 * event already handled. Load has to come first in tests that use those pointers. Input, screen
 * size, time and the IsDragging event are reached without an instance, so the fixture resets or
 * unsubscribes them around a test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Input.h"
#include "engine/ui/RegisterUi.h"
#include "engine/ui/Screen.h"
#include "game/input/FixedJoystick.h"
#include "game/input/FloatingJoystick.h"
#include "game/input/RegisterInput.h"

namespace game {
namespace {

using engine::ui::Input;
using engine::ui::PointerPhase;
using engine::ui::RectTransform;

// A 540 x 960 screen under a 1080 x 1920 canvas: scale 0.5. The touch area
// covers the canvas; the ring is 200 canvas units wide, so its radius is 50
// pixels on screen.
const char* kStickScene = R"([{
  "name": "Canvas",
  "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
  "children": [{
    "name": "Joystick",
    "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image", "color": [1, 1, 1, 0]},
      {"type": "FloatingJoystick", "background": "ring", "handle": "knob"}],
    "children": [{
      "name": "Background", "id": "ring",
      "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [540, 400],
         "sizeDelta": [200, 200]},
        {"type": "Image"}],
      "children": [{
        "name": "Handle", "id": "knob",
        "components": [{"type": "RectTransform", "sizeDelta": [100, 100]}, {"type": "Image"}]}]
    }]
  }]
}])";

constexpr float kRadius = 50;  // pixels
// Lies 100 pixels above the place where the scene puts the ring, (540, 400) canvas units or (270,
// 200) pixels, so a ring that failed to move to the finger would be noticed.
const glm::vec2 kTouch(270, 300);

// The angle starts at the up axis and grows to the right, hence sine for x and cosine for y. For
// example, 30 degrees with length 40 gives about (20, 34.6).
glm::vec2 AtDegreesFromUp(double degrees, float length) {
  double r = degrees * 3.14159265358979323846 / 180.0;
  return {static_cast<float>(std::sin(r)) * length, static_cast<float>(std::cos(r)) * length};
}

class JoystickTest : public ::testing::Test {
 protected:
  // The component types are registered here because Load creates them from the type names in the
  // JSON text.
  void SetUp() override {
    engine::Time::ResetForNewRun();
    Input::Reset();
    engine::ui::Screen::SetSize(540, 960);
    engine::ui::RegisterUiComponents();
    RegisterInputComponents();
    engine::ui::InstallUi(engine);
    engine.ResetScene("stick");
  }
  // IsDragging belongs to the class and not to a joystick, so a handler left in it would outlive
  // the test whose locals it captured.
  void TearDown() override {
    for (int id : subscriptions) FloatingJoystick::IsDragging.Remove(id);
    Input::Reset();
  }

  // Loads the stick scene with the joystick's type and extra fields, and
  // runs its first frame.
  Joystick& Load(const engine::Json& fields = engine::Json::object(), const char* type = "FloatingJoystick") {
    engine::Json doc = engine::Json::parse(kStickScene);
    // Index 2 is the joystick entry in the component list of kStickScene; adding or moving a
    // component there means changing this index.
    engine::Json& component = doc[0]["children"][0]["components"][2];
    component["type"] = type;
    // A plain {} passed for the fields becomes a null JSON value, which update() rejects, so null
    // is treated as having no extra fields.
    if (!fields.is_null()) component.update(fields);
    engine::LoadContext ctx("stick scene", engine::Assets::Get());
    std::vector<engine::GameObject*> roots = engine::ReadObjects(doc, scene(), ctx);
    ctx.RunDeferred();
    EXPECT_FALSE(ctx.Failed()) << (ctx.Errors().empty() ? "" : ctx.Errors()[0]);
    scene().Attach(*roots.at(0));
    Frame();
    // Looked up by the base type, so the same line finds a floating and a fixed joystick.
    stick = roots[0]->transform().Find("Joystick")->gameObject().GetComponent<Joystick>();
    ring = roots[0]->transform().Find("Joystick/Background")->gameObject().GetComponent<RectTransform>();
    knob = roots[0]->transform().Find("Joystick/Background/Handle")->gameObject().GetComponent<RectTransform>();
    return *stick;
  }

  engine::Scene& scene() { return engine.ActiveScene(); }
  void Frame() { engine.Tick(1.0f / 60); }
  // Gives the event a frame of its own, so a press, a move and a release are not merged into one
  // tick.
  void Send(PointerPhase phase, glm::vec2 p, int finger = 0) {
    Input::QueuePointer({finger, phase, p});
    Frame();
  }
  void Touch(glm::vec2 p, int finger = 0) { Send(PointerPhase::Down, p, finger); }
  void DragTo(glm::vec2 p, int finger = 0) { Send(PointerPhase::Move, p, finger); }
  void Release(glm::vec2 p, int finger = 0) { Send(PointerPhase::Up, p, finger); }

  glm::vec2 RingOnScreen() const { return glm::vec2(ring->WorldPosition()); }
  glm::vec2 KnobOnScreen() const { return glm::vec2(knob->WorldPosition()); }

  engine::Engine engine;
  // These three point into the scene of the latest Load and must not be used after ResetScene
  // until Load has run again.
  Joystick* stick = nullptr;
  RectTransform* ring = nullptr;
  RectTransform* knob = nullptr;
  std::vector<int> subscriptions;
};

TEST_F(JoystickTest, TheValueFollowsTheFingerFromWhereItWentDown) {
  struct Case {
    const char* name;
    engine::Json fields;
    glm::vec2 offset;  // pixels from the touch point
    float horizontal, vertical;
  };
  // Expected values are offsets divided by the radius. An offset of (30, 40) is 50 pixels long, so
  // its horizontal part is 30 / 50 = 0.6. The snap rows have length 40 / 50 = 0.8 and lie on both
  // sides of the switching angle: snapX gives 1 at 30 degrees from up but 0 at 20, while the other
  // axis keeps its unsnapped part, 0.8 * cos(30 degrees) or about 0.69.
  const Case cases[] = {
      {"one radius right", {}, {kRadius, 0}, 1, 0},
      {"two radii right are clamped to one", {}, {2 * kRadius, 0}, 1, 0},
      {"length 0.2 is inside a 0.2 dead zone", {{"deadZone", 0.2}}, {0.2f * kRadius, 0}, 0, 0},
      {"length 0.21 is outside it", {{"deadZone", 0.2}}, {0.21f * kRadius, 0}, 0.21f, 0},
      {"a negative dead zone counts as positive", {{"deadZone", -0.2}}, {0, 0.2f * kRadius}, 0, 0},
      {"horizontal only keeps the horizontal part", {{"axisOptions", "Horizontal"}}, {30, 40}, 0.6f, 0},
      {"horizontal only ignores vertical movement", {{"axisOptions", "Horizontal"}}, {0, 40}, 0, 0},
      {"snapX at 30 degrees from up", {{"snapX", true}}, AtDegreesFromUp(30, 40), 1, 0.8f * std::cos(0.5235988f)},
      {"snapX at 20 degrees from up", {{"snapX", true}}, AtDegreesFromUp(20, 40), 0, 0.8f * std::cos(0.3490659f)},
      {"snapY at 80 degrees from up", {{"snapY", true}}, AtDegreesFromUp(80, 40), 0.8f * std::sin(1.3962634f), 0},
      {"snapY at 60 degrees from up", {{"snapY", true}}, AtDegreesFromUp(60, 40), 0.8f * std::sin(1.0471976f), 1},
      {"snapping a single axis gives its sign", {{"axisOptions", "Vertical"}, {"snapY", true}}, {-40, -10}, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new scene for each case keeps the previous case's joystick from answering the same
    // touches.
    engine.ResetScene(c.name);
    Joystick& j = Load(c.fields);
    Touch(kTouch);
    EXPECT_EQ(j.Direction(), glm::vec2(0)) << "the ring appears centred under the finger";
    DragTo(kTouch + c.offset);
    EXPECT_NEAR(j.Horizontal(), c.horizontal, 1e-5f);
    EXPECT_NEAR(j.Vertical(), c.vertical, 1e-5f);
    Release(kTouch + c.offset);
    EXPECT_EQ(j.Direction(), glm::vec2(0));
  }
}

TEST_F(JoystickTest, TheRingShowsUnderTheFingerAndTheKnobStopsAtItsEdge) {
  Load();
  EXPECT_FALSE(ring->gameObject().ActiveSelf()) << "hidden until touched";
  Touch(kTouch);
  EXPECT_TRUE(ring->gameObject().ActiveSelf());
  EXPECT_NEAR(RingOnScreen().x, kTouch.x, 1e-3f);
  EXPECT_NEAR(RingOnScreen().y, kTouch.y, 1e-3f);

  DragTo(kTouch + glm::vec2(2 * kRadius, 0));
  // The finger is 100 pixels away but the knob stops at 50, and 50 pixels at scale 0.5 are 100
  // canvas units.
  EXPECT_EQ(knob->AnchoredPosition(), glm::vec2(100, 0)) << "one radius, in canvas units";
  EXPECT_NEAR(KnobOnScreen().x, kTouch.x + kRadius, 1e-3f);

  Release(kTouch + glm::vec2(2 * kRadius, 0));
  EXPECT_FALSE(ring->gameObject().ActiveSelf());
  EXPECT_EQ(knob->AnchoredPosition(), glm::vec2(0));
}

TEST_F(JoystickTest, IsDraggingIsRaisedBeforeTheValueMovesAndBeforeItResets) {
  Load();
  std::vector<std::string> seen;
  // Records the state at the moment of the call, which shows the order of events: the value and
  // the ring still have what they had before the press or release took effect.
  subscriptions.push_back(FloatingJoystick::IsDragging.Add([&](bool dragging) {
    glm::vec2 at = RingOnScreen();
    seen.push_back(std::string(dragging ? "down" : "up") + " value " + std::to_string(stick->Horizontal()) + "," +
                   std::to_string(stick->Vertical()) + (ring->gameObject().ActiveSelf() ? " shown" : " hidden") +
                   " at " + std::to_string(static_cast<int>(at.x)) + "," + std::to_string(static_cast<int>(at.y)));
  }));
  Touch(kTouch, 0);
  DragTo(kTouch + glm::vec2(kRadius, 0), 0);
  // A second finger on the touch area takes the ring over.
  Touch({100, 600}, 1);
  // The drag of finger 0 left the value at (1, 0); the press of finger 1 centres the ring on
  // itself and so brings it back to zero.
  EXPECT_EQ(stick->Direction(), glm::vec2(0));
  DragTo({100, 600 + kRadius}, 1);
  Release({100, 600 + kRadius}, 1);
  EXPECT_EQ(stick->Direction(), glm::vec2(0));
  // The first press still sees the ring hidden at its scene position, the second sees the full
  // deflection of finger 0, and the release sees that of finger 1. Finger 0 is never lifted, and
  // the takeover raises no "up" of its own.
  EXPECT_EQ(seen, (std::vector<std::string>{"down value 0.000000,0.000000 hidden at 270,200",
                                            "down value 1.000000,0.000000 shown at 270,300",
                                            "up value 0.000000,1.000000 shown at 100,600"}));
}

TEST_F(JoystickTest, AFixedJoystickMeasuresFromWhereItsRingIsPlaced) {
  Joystick& j = Load({}, "FixedJoystick");
  ASSERT_NE(dynamic_cast<FixedJoystick*>(&j), nullptr);
  EXPECT_TRUE(ring->gameObject().ActiveSelf());
  glm::vec2 centre = RingOnScreen();
  EXPECT_EQ(centre, glm::vec2(270, 200));
  // The press is 25 pixels left of the centre, and -25 / 50 gives -0.5 without a drag, because
  // this ring does not move to the finger.
  Touch(centre + glm::vec2(-kRadius / 2, 0));
  EXPECT_NEAR(j.Horizontal(), -0.5f, 1e-6f) << "a press alone already reads";
  EXPECT_EQ(RingOnScreen(), centre);
}

TEST_F(JoystickTest, AJoystickOutsideACanvasSaysSo) {
  engine::GameObject& o = scene().CreateObject("Stick");
  o.AddComponent<RectTransform>();
  // Starts recording before the component is added, so the message is caught whether it is logged
  // on adding or in the first frame.
  engine::LogRecorder log;
  auto* j = o.AddComponent<FloatingJoystick>();
  Frame();
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"The Joystick is not placed inside a canvas"});
  engine::ui::PointerEventData press{0, {10, 10}, {0, 0}, {10, 10}};
  j->OnPointerDown(press);  // even when called directly it stays at rest
  EXPECT_EQ(j->Direction(), glm::vec2(0));
}

}  // namespace
}  // namespace game
