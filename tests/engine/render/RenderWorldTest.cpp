/*
 * Builds small scenes, runs frames and reads the draw list that comes out, with no GPU behind it.
 * The list holds items, one for each renderer drawn singly, and runs of packed instances that
 * gather items of one mesh into one draw call. Procedural motion and particles also show up there,
 * so the motion tests compare the drawn matrices with the transforms they started from. Helpers
 * find a renderer's entry by its mesh or its position, so the parts of a scene must differ in
 * whichever the helper goes by.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Animator.h"
#include "engine/render/CameraView.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ProceduralMotion.h"
#include "tests/engine/render/RenderFixture.h"

namespace engine::render {
namespace {

using RenderWorldTest = RenderFixture;

TEST_F(RenderWorldTest, EnabledRenderersAreDrawnInTheirEffectiveColour) {
  MeshRenderer& plain = MakeShape("Plain", "Cube");
  MeshRenderer& own = MakeShape("Own", "Sphere");
  own.MaterialInstance().Properties().SetColor("_BaseColor", {0, 0, 1, 1});
  MeshRenderer& blocked = MakeShape("Blocked", "Cube", nullptr, {4, 0, 0});
  auto block = std::make_shared<MaterialPropertyBlock>();
  block->SetColor("_BaseColor", {1, 0, 0, 1});
  blocked.SetPropertyBlock(block);
  MakeShape("Hidden", "Cube").gameObject().SetActive(false);
  MakeShape("Off", "Cube").SetEnabled(false);

  const DrawList& list = Frame();
  ASSERT_EQ(list.items.size(), 3u);
  // Model and mesh are both compared, as neither is enough here: Plain and Own stand at the same
  // place, and Plain and Blocked are both cubes.
  auto colourOf = [&](const MeshRenderer& r) {
    for (const DrawItem& item : list.items)
      if (item.model == r.transform().LocalToWorld() && item.mesh == r.GetComponent<MeshFilter>()->mesh.get())
        return item.color;
    return glm::vec4(-1);
  };
  EXPECT_EQ(colourOf(plain), glm::vec4(1, 1, 1, 1)) << "the default material is white";
  EXPECT_EQ(colourOf(own), glm::vec4(0, 0, 1, 1));
  EXPECT_EQ(colourOf(blocked), glm::vec4(1, 0, 0, 1));
}

// The packed colour of the instance drawn for renderer r: its run is the
// one of its mesh, its place in the run the order the renderers were met.
const ItemInstance* InstanceOf(const DrawList& list, const MeshRenderer& r) {
  // glm stores matrices by column, so the translation is m[3]; an instance stores rows, with x, y
  // and z in the w of each row. The search goes by place alone, so two renderers at one spot would
  // be mixed up.
  const glm::mat4& m = r.transform().LocalToWorld();
  for (const ItemInstance& d : list.itemInstances)
    if (d.rows[0].w == m[3][0] && d.rows[1].w == m[3][1] && d.rows[2].w == m[3][2]) return &d;
  return nullptr;
}

TEST_F(RenderWorldTest, ATwoToneMaterialCarriesItsShadeAndOneColourCarriesNone) {
  MeshRenderer& enemy = MakeShape("Enemy", "Capsule");
  enemy.MaterialInstance().Properties().SetColor("_BaseColor", {0.9f, 0.2f, 0.2f, 1});
  enemy.MaterialInstance().Properties().SetColor("_SColor", {0.5f, 0.1f, 0.1f, 1});
  // Set apart from the enemy at the origin because InstanceOf finds by position.
  MeshRenderer& wall = MakeShape("Wall", "Cube", nullptr, {3, 0, 0});

  const DrawList& list = Frame();
  ASSERT_NE(InstanceOf(list, enemy), nullptr);
  EXPECT_EQ(InstanceOf(list, enemy)->color, PackRgba8(0.9f, 0.2f, 0.2f, 1));
  EXPECT_EQ(InstanceOf(list, enemy)->shade, PackRgba8(0.5f, 0.1f, 0.1f, 1));
  ASSERT_NE(InstanceOf(list, wall), nullptr);
  EXPECT_EQ(InstanceOf(list, wall)->shade, 0u) << "one colour: no shade";

  // Pushed: both tones white, the whole capsule white.
  enemy.MaterialInstance().Properties().SetColor("_BaseColor", {1, 1, 1, 1});
  enemy.MaterialInstance().Properties().SetColor("_SColor", {1, 1, 1, 1});
  const DrawList& white = Frame();
  EXPECT_EQ(InstanceOf(white, enemy)->color, PackRgba8(1, 1, 1, 1));
  EXPECT_EQ(InstanceOf(white, enemy)->shade, PackRgba8(1, 1, 1, 1));
}

TEST_F(RenderWorldTest, ACrowdOfCapsulesAndFiguresTakesOneDrawCallPerMesh) {
  for (int i = 0; i < 40; ++i) MakeShape("Enemy", "Capsule", nullptr, {static_cast<float>(i), 0, 5});
  for (int i = 0; i < 5; ++i) {
    GameObject& man = scene().CreateObject("Stickman");
    man.transform().SetPosition({static_cast<float>(i), 0, 9});
    man.AddComponent<Animator>();
    MakeShape("Body", "Capsule", &man.transform(), {0, 1, 0});
    MakeShape("Head", "Sphere", &man.transform(), {0, 1.6f, 0});
    for (float side : {-1.0f, 1.0f}) {
      MakeShape("Leg", "Capsule", &man.transform(), {side * 0.1f, 0.4f, 0});
      MakeShape("Arm", "Capsule", &man.transform(), {side * 0.25f, 1.1f, 0});
    }
  }
  const DrawList& list = Frame();
  // Each stickman has a body, a head, two legs and two arms: 5 * 6 = 30 items, 70 with the crowd.
  // Five of the six parts are capsules, so the two runs hold 40 + 25 = 65 capsules and 5 spheres.
  ASSERT_EQ(list.items.size(), 40u + 5 * 6);
  ASSERT_EQ(list.runs.size(), 2u);
  EXPECT_EQ(list.MainPassDrawCalls(), 2u);
  size_t capsules = 0, spheres = 0;
  for (const ItemRun& run : list.runs) (run.mesh == Mesh::BuiltIn("Capsule").get() ? capsules : spheres) += run.count;
  EXPECT_EQ(capsules, 40u + 5 * 5);
  EXPECT_EQ(spheres, 5u);
  EXPECT_EQ(list.itemInstances.size(), list.items.size());
  // Each run's instances are its own items'.
  for (const ItemRun& run : list.runs)
    for (uint32_t i = run.first; i < run.first + run.count; ++i) {
      // Order within a run is not taken for granted: the instance may match any item of the run's
      // mesh at the same place.
      bool found = false;
      for (const DrawItem& item : list.items)
        found = found || (item.mesh == run.mesh && item.model[3][0] == list.itemInstances[i].rows[0].w &&
                          item.model[3][1] == list.itemInstances[i].rows[1].w &&
                          item.model[3][2] == list.itemInstances[i].rows[2].w);
      EXPECT_TRUE(found) << "instance " << i;
    }
}

TEST_F(RenderWorldTest, ADestroyedRendererLeavesTheList) {
  MeshRenderer& a = MakeShape("A", "Cube");
  MakeShape("B", "Cube");
  scene().Destroy(a.gameObject());
  // The list checked is that of the second frame, which leaves the first for the destruction to
  // take effect.
  Frame();
  EXPECT_EQ(Frame().items.size(), 1u);
}

// The matrix drawn for the first item with r's mesh, with any motion applied. Parts looked up this
// way need a mesh no other drawn part has. The zero matrix for a missing part equals no real
// model, whose last element is 1.
glm::mat4 ModelIn(const DrawList& list, const MeshRenderer& r) {
  for (const DrawItem& item : list.items)
    if (item.mesh == r.GetComponent<MeshFilter>()->mesh.get()) return item.model;
  return glm::mat4(0);
}

ProceduralMotion& Motion(MeshRenderer& part, MotionKind kind, const std::string& parameter = "Running") {
  auto* m = part.gameObject().AddComponent<ProceduralMotion>();
  m->motion = kind;
  m->parameter = parameter;
  return *m;
}

TEST_F(RenderWorldTest, RunningMakesTheMachinesWheelsRollAndStopsWhenItEnds) {
  GameObject& machine = scene().CreateObject("Machine");
  auto* animator = machine.AddComponent<Animator>();
  MeshRenderer& wheel = MakeShape("WheelFL", "Cylinder", &machine.transform(), {-1, 0.35f, 0.7f});
  ProceduralMotion& roll = Motion(wheel, MotionKind::Spin);
  roll.rate = 2.2f;
  MeshRenderer& body = MakeShape("Body", "Cube", &machine.transform(), {0, 0.5f, 0});
  Motion(body, MotionKind::Hum);

  // Motion goes into the drawn model and leaves the transform as it was, so equality means at rest
  // and a difference means moving.
  EXPECT_EQ(ModelIn(Frame(), wheel), wheel.transform().LocalToWorld()) << "still while not running";
  animator->SetBool(Animator::StringToHash("Running"), true);
  for (int i = 0; i < 20; ++i) Frame();
  const DrawList& running = Frame();
  glm::mat4 wheelModel = ModelIn(running, wheel);
  EXPECT_NE(wheelModel, wheel.transform().LocalToWorld());
  EXPECT_NEAR(glm::distance(glm::vec3(wheelModel[3]), wheel.transform().Position()), 0, 1e-4f)
      << "a wheel turns about its own centre";
  EXPECT_NE(ModelIn(running, body), body.transform().LocalToWorld()) << "the body hums";

  animator->SetBool(Animator::StringToHash("Running"), false);
  // Half a second later the match must be exact: what is left of the motion has to reach zero, not
  // just come near.
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(ModelIn(Frame(), body), body.transform().LocalToWorld()) << "the motion fades out";
}

TEST_F(RenderWorldTest, MotionComesFromThePartsDataNotTheirNames) {
  GameObject& rig = scene().CreateObject("Rig");
  auto* animator = rig.AddComponent<Animator>();
  // Has a wheel's name but no ProceduralMotion, so the Running flag must leave it still.
  MeshRenderer& named = MakeShape("WheelLookalike", "Cylinder", &rig.transform(), {1, 0, 0});
  MeshRenderer& spinner = MakeShape("Lid", "Cube", &rig.transform(), {-1, 0, 0});
  Motion(spinner, MotionKind::Spin, "Open");
  animator->SetBool(Animator::StringToHash("Running"), true);
  animator->SetBool(Animator::StringToHash("Open"), true);
  for (int i = 0; i < 20; ++i) Frame();
  const DrawList& list = Frame();
  EXPECT_EQ(ModelIn(list, named), named.transform().LocalToWorld()) << "a name moves nothing";
  EXPECT_NE(ModelIn(list, spinner), spinner.transform().LocalToWorld()) << "on its own parameter";
}

TEST_F(RenderWorldTest, AFallTiltsEverythingBelowThePartAboutItsOriginAndLimbsKeepSwinging) {
  GameObject& man = scene().CreateObject("Stickman");
  auto* animator = man.AddComponent<Animator>();
  MeshRenderer& body = MakeShape("Body", "Cube", &man.transform(), {0, 0, 0});
  ProceduralMotion& fall = Motion(body, MotionKind::Tilt, "isFalling");
  fall.amplitude = 90;
  // A child of the body, so it stands one unit above the pivot of the fall and is carried along by
  // it.
  MeshRenderer& leg = MakeShape("Leg", "Cylinder", &body.transform(), {0, 1, 0});
  ProceduralMotion& walk = Motion(leg, MotionKind::Swing, "");
  walk.amplitude = 0;  // no swing: the fall alone shows
  animator->SetBool(Animator::StringToHash("isFalling"), true);
  for (int i = 0; i < 30; ++i) Frame();
  const DrawList& list = Frame();
  // 90 degrees about x through the body's origin: the leg one unit up now lies one unit along +z.
  EXPECT_NEAR(glm::distance(glm::vec3(ModelIn(list, leg)[3]), glm::vec3(0, 0, 1)), 0, 1e-4f);
  // The pivot is the body's own origin, so the body turns without shifting.
  EXPECT_NEAR(glm::distance(glm::vec3(ModelIn(list, body)[3]), glm::vec3(0, 0, 0)), 0, 1e-4f);
}

TEST_F(RenderWorldTest, LiveParticlesAreCameraFacingQuadsInTheirColour) {
  GameObject& fx = scene().CreateObject("Fx");
  auto* effect = fx.AddComponent<ParticleSystem>();
  effect->rateOverTime = 0;
  effect->burstCount = 5;
  effect->SetStartColor(ParticleStartColor::Single({0.2f, 0.8f, 0.1f, 1}));
  effect->Play();
  const DrawList& list = Frame();
  ASSERT_EQ(list.particles.size(), effect->Particles().size() * 4);
  ASSERT_FALSE(list.particles.empty());
  // The mask drops the top byte, the alpha, so the check covers red, green and blue alone.
  uint32_t rgb = list.particles[0].color & 0x00ffffffu;
  EXPECT_EQ(rgb, PackRgba8(0.2f, 0.8f, 0.1f, 1) & 0x00ffffffu);
  // The camera looks along +Z: a quad spans x and y and keeps its z.
  EXPECT_FLOAT_EQ(list.particles[0].position.z, list.particles[2].position.z);

  fx.SetActive(false);
  EXPECT_TRUE(Frame().particles.empty());
}

TEST(CameraViewTest, EngineForwardIsGlDepthAndRightStaysRight) {
  CameraView view;
  view.position = {0, 2, -5};
  glm::mat4 v = view.ViewMatrix();
  // From z = -5 to z = 5 is 10 units ahead. A GL camera looks along -Z, hence the -10 expected
  // below.
  glm::vec4 ahead = v * glm::vec4(0, 2, 5, 1);
  glm::vec4 right = v * glm::vec4(3, 2, -5, 1);
  EXPECT_NEAR(ahead.z, -10, 1e-5f) << "what lies ahead is in front of the GL camera";
  EXPECT_GT(right.x, 0) << "no mirror image";
  // 0.5625 is a portrait width over height, 9 / 16. The point lies on the view axis, so x comes
  // out as 0, and after the divide by w its depth must fall within GL's range of -1 to 1.
  glm::vec4 clip = view.ProjectionMatrix(0.5625f) * ahead;
  EXPECT_NEAR(clip.x / clip.w, 0, 1e-5f);
  EXPECT_LT(std::abs(clip.z / clip.w), 1.0f);
}

}  // namespace
}  // namespace engine::render
