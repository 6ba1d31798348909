/*
 * Opens a real window on SDL's offscreen driver, pushes events into SDL's queue and checks what
 * reaches the rest of the engine. PumpEvents is the step that carries queued events on: size
 * changes to ui::Screen, fingers to ui::Input, and pauses and resumes to the handler that the
 * fixture sets. A pushed event has no effect to check before that call. Where no GLES window can
 * be opened the tests are skipped.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include "engine/platform/Window.h"
#include "engine/ui/Input.h"
#include "engine/ui/Screen.h"

namespace engine::platform {
namespace {

// Mesa's drivers keep what they allocate until the process ends, after the
// leak checker has looked; what the window allocates is not ours to check.
void IgnoreDriverAllocations(bool ignore) {
#ifdef __SANITIZE_ADDRESS__
  // The two calls must come in pairs, or the leak checker stays off or stops on a mismatch; SetUp
  // makes the first and TearDown the second.
  ignore ? __lsan_disable() : __lsan_enable();
#else
  (void)ignore;
#endif
}

// A real SDL window with a GLES context on SDL's offscreen driver (EGL,
// no display needed); events are pushed into SDL's queue as the OS would.
class WindowEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    IgnoreDriverAllocations(true);
    // SDL picks its video driver when video starts, so this must be set before the window opens.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    window = Window::Open({}, error);
    if (!window) GTEST_SKIP() << "no offscreen GLES window here: " << error;
    window->SetPauseHandler([this](bool paused) { pauses.push_back(paused); });
    ui::Input::Reset();
  }
  // Runs after a skipped SetUp too, when window is null and its reset does nothing. The window has
  // to go before the fixture's members do: pauses is declared after it and so destroyed first,
  // while the handler still points at it.
  void TearDown() override {
    window.reset();
    ui::Input::Reset();
    unsetenv("SDL_VIDEODRIVER");
    IgnoreDriverAllocations(false);
  }

  void PushWindowEvent(Uint8 kind) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = kind;
    SDL_PushEvent(&e);
  }
  void PushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
  }

  std::unique_ptr<Window> window;
  std::vector<bool> pauses;
};

TEST_F(WindowEventsTest, OpensPortraitAndSetsTheScreenToItsDrawable) {
  glm::ivec2 size = window->DrawableSize();
  EXPECT_EQ(size, glm::ivec2(540, 960));
  EXPECT_EQ(ui::Screen::Size(), glm::vec2(540, 960));
  EXPECT_NE(window->GlVersion().find("OpenGL ES"), std::string::npos) << window->GlVersion();
}

TEST_F(WindowEventsTest, AResizedWindowResizesTheScreenTheUiLaysOutOn) {
  SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 720, 1280);
  window->PumpEvents();
  EXPECT_EQ(window->DrawableSize(), glm::ivec2(720, 1280));
  EXPECT_EQ(ui::Screen::Size(), glm::vec2(720, 1280));
}

TEST_F(WindowEventsTest, MinimiseAndRestorePauseAndResumeButFocusChangesDoNot) {
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  window->PumpEvents();
  EXPECT_TRUE(pauses.empty()) << "clicking another window is no new session";

  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  window->PumpEvents();
  EXPECT_TRUE(window->Paused());
  PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
  window->PumpEvents();
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
  EXPECT_FALSE(window->Paused());
}

TEST_F(WindowEventsTest, AppLifecycleEventsPauseOnceAndResumeOnce) {
  for (Uint32 type : {SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERBACKGROUND, SDL_APP_WILLENTERFOREGROUND,
                      SDL_APP_DIDENTERFOREGROUND}) {
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
    // Pumping after each event makes the window carry its state from one pump to the next; the
    // four signals still give one change each way.
    window->PumpEvents();
  }
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
}

TEST_F(WindowEventsTest, FingersReachTheInputAsPointersFromTheBottomLeft) {
  PushFinger(SDL_FINGERDOWN, 42, 0.25f, 0.75f);
  window->PumpEvents();
  auto events = ui::Input::BeginFrame();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].id, 0);
  EXPECT_EQ(events[0].phase, ui::PointerPhase::Down);
  // 0.25 * 540 = 135, and y from the bottom is (1 - 0.75) * 960 = 240.
  EXPECT_FLOAT_EQ(events[0].screenPosition.x, 135);
  EXPECT_FLOAT_EQ(events[0].screenPosition.y, 240);

  // Going to the background lets go of the finger.
  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  window->PumpEvents();
  events = ui::Input::BeginFrame();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].phase, ui::PointerPhase::Cancel);
}

}  // namespace
}  // namespace engine::platform
