#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/WallClock.h"
#include "engine/render/Material.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Input.h"
#include "engine/ui/Screen.h"
#include "game/RegisterComponents.h"
#include "tests/support/TestSupport.h"

namespace testing_support {

// The game, headless, on the project's real assets and a fresh data
// directory, in an engine context of its own (time, input, tweens, the
// shared materials and the rest start fresh and go with the test). Speaks in
// the game's verbs: load the main scene, advance frames or seconds, touch and
// drag, read the log.
class GameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    static bool registered = false;
    if (!registered) {
      game::RegisterComponents();
      registered = true;
    }
    const char* assets = std::getenv("LEAFGAME_ASSETS");
    if (!assets || !*assets) assets = LEAFGAME_TEST_ASSETS;
    ASSERT_TRUE(engine::Assets::Get().SetRoot(assets));
    engine::Application::SetPersistentDataPath(data.Path());
    engine::Random::InitState(1234);
    engine = std::make_unique<engine::Engine>();
    game::InstallSystems(*engine);
  }

  void TearDown() override { engine.reset(); }

  // Loads the main scene and reports the start-up resume, as the app does.
  void StartGame() {
    ASSERT_TRUE(engine->LoadScene("MainScene"));
    engine->SetApplicationPaused(false);
  }
  engine::Scene& scene() { return engine->ActiveScene(); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Tick(1.0f / 60.0f);
  }
  void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

  // A finger on the screen (pixels, origin bottom-left).
  void TouchDown(glm::vec2 p, int id = 1) { engine::ui::Input::QueuePointer({id, engine::ui::PointerPhase::Down, p}); }
  void TouchMove(glm::vec2 p, int id = 1) { engine::ui::Input::QueuePointer({id, engine::ui::PointerPhase::Move, p}); }
  void TouchUp(glm::vec2 p, int id = 1) { engine::ui::Input::QueuePointer({id, engine::ui::PointerPhase::Up, p}); }
  void Tap(glm::vec2 p, int id = 2) {
    TouchDown(p, id);
    TouchUp(p, id);
    Frames(1);
  }

  engine::ScopedEngineContext context;  // first: everything below lives in it
  TempDir data;
  engine::LogRecorder log;
  std::unique_ptr<engine::Engine> engine;
};

}  // namespace testing_support
