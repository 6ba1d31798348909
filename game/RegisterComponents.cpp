/*
 * Makes the game's component types, its leaf mesh and its menu actions known to the engine, and
 * installs the systems that run them. RegisterComponents fills registries through static calls and
 * needs no engine, so a tool that only reads documents can use it alone. It has to run before
 * scenes or templates that name these types are read. InstallSystems works on one engine object
 * instead.
 */
#include "game/RegisterComponents.h"

#include "engine/camera/VirtualCamera.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Mesh.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/RegisterRender.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/ButtonActions.h"
#include "engine/ui/RegisterUi.h"
#include "game/analytics/AmplitudeManager.h"
#include "game/analytics/FacebookManager.h"
#include "game/analytics/GAManager.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelManager.h"
#include "game/flow/RegisterFeedback.h"
#include "game/flow/SceneLoader.h"
#include "game/flow/UIManager.h"
#include "game/input/RegisterInput.h"
#include "game/leaves/DoorController.h"
#include "game/leaves/LeafCollector.h"
#include "game/leaves/LeafMesh.h"
#include "game/leaves/LeavesSpawner.h"
#include "game/leaves/LevelCelebration.h"
#include "game/leaves/LevelController.h"
#include "game/leaves/LevelCues.h"
#include "game/leaves/LevelProgressBar.h"
#include "game/leaves/ObjectPooler.h"
#include "game/leaves/PlayerController.h"
#include "game/leaves/PlayerLeavesTransmitter.h"
#include "game/leaves/RandomRipples.h"
#include "game/leaves/ReadImage.h"
#include "game/leaves/SpawnAreaBoundaries.h"
#include "game/rescue/BombLauncher.h"
#include "game/rescue/RegisterRescue.h"
#include "game/rescue/RescueLevelController.h"
#include "game/steering/RegisterSteering.h"

namespace game {

void RegisterComponents() {
  using engine::ComponentRegistry;
  // These modules each register their own types behind one call; the component types listed one by
  // one further down are the game's remaining ones.
  engine::RegisterPhysicsComponents();
  engine::render::RegisterRenderComponents();
  engine::camera::RegisterCameraComponents();
  engine::ui::RegisterUiComponents();
  RegisterInputComponents();
  RegisterSteeringComponents();
  RegisterRescueComponents();
  RegisterSceneLoader();
  RegisterFeedbackComponents();
  // This mesh comes from a function and not from an asset file, so it has to be handed over here.
  engine::Mesh::Register(LeafMesh());

  // The pool fills before anyone's first frame asks it for copies.
  ComponentRegistry::Register<ObjectPooler>(-100);
  ComponentRegistry::Register<GameController>();
  // Lower numbers go first, so -10 places this after the pool at -100. Types without a number take
  // Register's default order.
  ComponentRegistry::Register<LevelManager>(-10);
  ComponentRegistry::Register<UIManager>();
  ComponentRegistry::Register<PlayerController>();
  ComponentRegistry::Register<LeafCollector>();
  ComponentRegistry::Register<SpawnAreaBoundaries>();
  ComponentRegistry::Register<LeavesSpawner>();
  ComponentRegistry::Register<ReadImage>();
  ComponentRegistry::Register<LevelController>();
  ComponentRegistry::Register<RandomRipples>();
  ComponentRegistry::Register<DoorController>();
  ComponentRegistry::Register<PlayerLeavesTransmitter>();
  ComponentRegistry::Register<LevelCues>();
  ComponentRegistry::Register<LevelCelebration>();
  ComponentRegistry::Register<LevelProgressBar>();
  ComponentRegistry::Register<GAManager>();
  ComponentRegistry::Register<FacebookManager>();
  ComponentRegistry::Register<AmplitudeManager>();
  ComponentRegistry::Register<RescueLevelController>();
  ComponentRegistry::Register<BombLauncher>();

  using engine::ui::ButtonActions;
  // The string is the key an action is looked up by, separate from the method pointer. Renaming a
  // method therefore need not change its key, but changing a key breaks whatever refers to it.
  ButtonActions::Register<GameController>("RestartButtonMenu", &GameController::RestartButtonMenu);
  ButtonActions::Register<GameController>("SettingButtonMenu", &GameController::SettingButtonMenu);
  ButtonActions::Register<GameController>("PlayButtonMenu", &GameController::PlayButtonMenu);
  ButtonActions::Register<GameController>("LoadNextLevelMenuButton", &GameController::LoadNextLevelMenuButton);
}

// Acts only on the engine passed in, so each new engine needs its own call, whereas the
// registrations above are shared.
void InstallSystems(engine::Engine& engine) {
  engine::ui::InstallUi(engine);
  engine::InstallPhysics(engine);
  engine::tween::InstallTweens(engine);
}

}  // namespace game
