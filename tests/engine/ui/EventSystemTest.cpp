/*
 * Follows pointer events from a queued touch to the component that answers it, and from a tapped
 * button to the method it is bound to by name. Probes on panels append what they hear to the
 * fixture's list, so a test compares the whole sequence, order included. The button tests bind to
 * a Counter and check its count or the log. Down, MoveTo and Up each run a frame, so their effects
 * can be checked as soon as the call returns.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine::ui {
namespace {

// Probes are made by AddComponent without arguments, so they find the current test's list through
// this pointer. While it is null they write nothing.
std::vector<std::string>* gHeard = nullptr;

// Writes down every pointer event it hears, with the pointer and position.
class Probe : public Component, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
 public:
  void OnPointerDown(PointerEventData& e) override { Note("down", e); }
  void OnDrag(PointerEventData& e) override { Note("drag", e); }
  void OnPointerUp(PointerEventData& e) override { Note("up", e); }

 private:
  void Note(const char* what, const PointerEventData& e) {
    // Positions are cut to whole pixels, which gives plain text to compare, such as "Left down #1
    // 240,960".
    if (gHeard)
      gHeard->push_back(gameObject().Name() + " " + what + " #" + std::to_string(e.pointerId) + " " +
                        std::to_string(static_cast<int>(e.position.x)) + "," +
                        std::to_string(static_cast<int>(e.position.y)));
  }
};

class Counter : public Component {
 public:
  int bumps = 0;
  void Bump() { ++bumps; }
};

class EventSystemTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    gHeard = &heard;
  }
  void TearDown() override {
    // The list belongs to this class and is destroyed before the engine in the base class, so a
    // probe still in the scene must not be left with a pointer to it.
    gHeard = nullptr;
    UiFixture::TearDown();
  }
  RectTransform& ProbePanel(const std::string& name, Component& parent, glm::vec2 position, glm::vec2 size) {
    RectTransform& rect = MakePanel(name, parent, position, size);
    // The Image from MakePanel lets a touch hit the rect; the probe makes it answer. With the
    // Image alone the press goes on to the parent.
    rect.gameObject().AddComponent<Probe>();
    return rect;
  }
  void Tap(glm::vec2 p) {
    Down(p);
    Up(p);
  }

  std::vector<std::string> heard;
};

// Screen centre is (540, 960); the canvas is at scale 1.
TEST_F(EventSystemTest, APressReachesTheTopmostActiveTargetUnderIt) {
  struct Case {
    const char* name;
    // Null when the case needs no change to the scene before the press.
    std::function<void(Canvas&, GameObject& back, GameObject& front)> prepare;
    glm::vec2 touch;
    std::string heard;  // empty: nothing
  };
  const Case cases[] = {
      {"a later sibling is drawn over an earlier one", nullptr, {540, 960}, "Front down #0 540,960"},
      {"a child without a handler passes the press to its parent", nullptr, {600, 1020}, "Front down #0 600,1020"},
      {"a label is not a raycast target", nullptr, {540, 1200}, "Back down #0 540,1200"},
      {"an inactive panel is skipped", [](Canvas&, GameObject&, GameObject& front) { front.SetActive(false); },
       {540, 960}, "Back down #0 540,960"},
      {"a disabled canvas is skipped", [](Canvas& canvas, GameObject&, GameObject&) { canvas.SetEnabled(false); },
       {540, 960}, ""},
      {"outside every target", nullptr, {100, 100}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new scene drops the panels of the case before, which would otherwise lie under the same
    // touches.
    engine.ResetScene(c.name);
    heard.clear();
    Canvas& canvas = MakeCanvas();
    // Back covers x 240 to 840 and y 660 to 1260, Front x 440 to 640 and y 860 to 1060. Front is
    // created later, so it is on top where they overlap.
    RectTransform& back = ProbePanel("Back", canvas, {0, 0}, {600, 600});
    RectTransform& front = ProbePanel("Front", canvas, {0, 0}, {200, 200});
    // Centred on (600, 1020), inside Front, with an Image but no probe.
    MakePanel("Badge", front, {60, 60}, {40, 40});
    // Centred on (540, 1200), over Back and clear of Front.
    MakeRect("Label", canvas, {0, 240}, {300, 60}).gameObject().AddComponent<Text>()->SetText("LEVEL 1");
    if (c.prepare) c.prepare(canvas, back.gameObject(), front.gameObject());
    Down(c.touch);
    EXPECT_EQ(heard, c.heard.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.heard});
    // Frees pointer 0 for the next case's press. The event this adds to the list is cleared there.
    Up(c.touch);
  }
}

TEST_F(EventSystemTest, EachPointerKeepsItsPressForDragsAndReleaseWhereverItGoes) {
  Canvas& canvas = MakeCanvas();
  ProbePanel("Left", canvas, {-300, 0}, {200, 200});
  ProbePanel("Right", canvas, {300, 0}, {200, 200});
  // The two pointers take turns, so a press remembered once for all pointers, not per pointer,
  // would send an event to the wrong panel.
  Down({240, 960}, 1);
  Down({840, 960}, 2);
  MoveTo({540, 960}, 1);  // off Left, over nothing
  MoveTo({540, 960}, 1);  // no movement, no drag
  MoveTo({860, 900}, 2);
  Up({840, 900}, 1);  // released over Right: still Left's
  MoveTo({900, 900}, 2);
  Up({900, 900}, 2);
  MoveTo({100, 100}, 2);  // released: heard by nobody
  EXPECT_EQ(heard, (std::vector<std::string>{"Left down #1 240,960", "Right down #2 840,960", "Left drag #1 540,960",
                                             "Right drag #2 860,900", "Left up #1 840,900", "Right drag #2 900,900",
                                             "Right up #2 900,900"}));
}

TEST_F(EventSystemTest, AButtonRunsTheOperationItIsBoundToByName) {
  // This name and the component's type name are the two strings that Bind looks up below.
  ButtonActions::Register<Counter>("Bump", &Counter::Bump);
  auto* counter = scene().CreateObject("Game").AddComponent<Counter>();
  Canvas& canvas = MakeCanvas();
  RectTransform& rect = MakePanel("Next", canvas, {0, 0}, {300, 100});
  auto* button = rect.gameObject().AddComponent<Button>();
  button->Bind(counter->gameObject(), "Counter", "Bump");

  Tap({540, 960});
  EXPECT_EQ(counter->bumps, 1);
  Down({540, 960});
  // The button spans y 910 to 1010, so the press lands on it and the release does not. A click
  // needs both.
  Up({540, 700});  // released off the button
  EXPECT_EQ(counter->bumps, 1);
  button->SetInteractable(false);
  Tap({540, 960});
  EXPECT_EQ(counter->bumps, 1);
}

TEST_F(EventSystemTest, ABrokenBindingIsReportedOnceWithTheButtonsPathAndDoesNothing) {
  // Registered here too, so that the test does not depend on another having run.
  ButtonActions::Register<Counter>("Bump", &Counter::Bump);
  struct Case {
    const char* component;
    const char* method;
    bool withTarget;
    const char* problem;
  };
  const Case cases[] = {
      {"Counter", "Jump", true, "is bound to Counter.Jump, which is not a registered operation"},
      {"Counter", "Bump", false, "has no target object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    engine.ResetScene(c.problem);
    GameObject& game = scene().CreateObject("Game");
    auto* counter = game.AddComponent<Counter>();
    Canvas& canvas = MakeCanvas();
    RectTransform& panel = MakeRect("EndLevelPanel", canvas, {0, 0}, {600, 600});
    auto* button = MakePanel("Next", panel, {0, 0}, {300, 100}).gameObject().AddComponent<Button>();
    // In the second case both names are right and only the handle is empty, so the missing target
    // is the one thing to report.
    button->Bind(c.withTarget ? Handle<GameObject>(game) : Handle<GameObject>(), c.component, c.method);
    // Created after Bind, so the lines it holds come from the taps.
    LogRecorder log;
    Tap({540, 960});
    Tap({540, 960});
    EXPECT_EQ(log.Lines(), std::vector<std::string>{std::string("Button 'Canvas/EndLevelPanel/Next' ") + c.problem});
    EXPECT_EQ(counter->bumps, 0);
  }

  // The target exists but lacks the component.
  engine.ResetScene("no component");
  // The object is there and the operation is registered, so what fails is finding the component on
  // the target.
  GameObject& elsewhere = scene().CreateObject("Elsewhere");
  Canvas& canvas = MakeCanvas();
  MakePanel("Next", canvas, {0, 0}, {300, 100}).gameObject().AddComponent<Button>()->Bind(elsewhere, "Counter", "Bump");
  LogRecorder log;
  Tap({540, 960});
  Tap({540, 960});
  EXPECT_EQ(log.Lines(), std::vector<std::string>{
                             "Button 'Canvas/Next' is bound to Counter.Bump, but its target 'Elsewhere' has no Counter"});
}

}  // namespace
}  // namespace engine::ui
