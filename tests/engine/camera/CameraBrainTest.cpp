#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine::camera {
namespace {

// Frames of 1/8 s: blend fractions come out exact in floats.
constexpr float kDt = 0.125f;

// A scene with a camera brain on its main camera and frames of kDt.
class CameraScene {
 public:
  CameraScene() {
    Time::ResetForNewRun();
    RegisterCameraComponents();
    engine.ResetScene("cameras");
    brain = scene().CreateObject("Main Camera").AddComponent<CameraBrain>();
  }
  Scene& scene() { return engine.ActiveScene(); }
  void Frames(int n, float dt = kDt) {
    for (int i = 0; i < n; ++i) engine.Tick(dt);
  }
  VirtualCamera& Camera(const char* name, int priority, glm::vec3 at, float fov = 60) {
    GameObject& o = scene().CreateObject(name);
    o.transform().SetPosition(at);
    auto* cam = o.AddComponent<VirtualCamera>();
    cam->SetPriority(priority);
    cam->fieldOfView = fov;
    return *cam;
  }
  glm::vec3 View() const { return brain->transform().Position(); }

  // The largest offset of the view from cam's own position over `frames`
  // short frames, per axis.
  glm::vec3 LargestShake(int frames, const VirtualCamera& cam) {
    glm::vec3 largest(0);
    for (int i = 0; i < frames; ++i) {
      Frames(1, kDt / 4);
      largest = glm::max(largest, glm::abs(View() - cam.transform().Position()));
    }
    return largest;
  }

  Engine engine;
  CameraBrain* brain = nullptr;
};

class CameraBrainTest : public ::testing::Test, public CameraScene {};

TEST_F(CameraBrainTest, HighestPriorityWinsAndOnATieTheLaterEnabled) {
  VirtualCamera& a = Camera("A", 10, {0, 0, 0});
  VirtualCamera& b = Camera("B", 10, {5, 0, 0});
  Frames(1);
  EXPECT_EQ(brain->ActiveCamera(), &b);

  // Enabled again, A is now the later of the two.
  a.gameObject().SetActive(false);
  a.gameObject().SetActive(true);
  Frames(1);
  EXPECT_EQ(brain->ActiveCamera(), &a);

  // A higher priority beats a later camera.
  VirtualCamera& c = Camera("C", 9, {9, 0, 0});
  b.SetPriority(11);
  Frames(1);
  EXPECT_EQ(brain->ActiveCamera(), &b);
  c.SetPriority(12);
  Frames(1);
  EXPECT_EQ(brain->ActiveCamera(), &c);
}

TEST_F(CameraBrainTest, TheFirstCameraIsTakenAtOnceWithoutABlend) {
  Camera("A", 10, {1, 2, 3}, 40);
  Frames(1);
  EXPECT_FALSE(brain->IsBlending());
  EXPECT_EQ(View(), glm::vec3(1, 2, 3));
  EXPECT_EQ(brain->FieldOfView(), 40);
}

// A change of camera eases in and out over defaultBlend seconds: at a quarter
// of the time the view has covered 5/32 of the way, at half of it half.
TEST_F(CameraBrainTest, AChangeOfCameraBlendsAlongASmoothCurve) {
  brain->defaultBlend = 2;
  Camera("A", 10, {0, 0, 0}, 40);
  Frames(1);
  Camera("B", 20, {32, 0, 0}, 72);

  struct Sample {
    int frames;  // since the switch (each 1/8 s)
    float x;
    float fov;
    bool blending;
  };
  const Sample samples[] = {
      {4, 5, 45, true},     // 0.5 s: smoothstep(0.25) = 0.15625
      {8, 16, 56, true},    // 1 s: half way
      {12, 27, 67, true},   // 1.5 s: 0.84375
      {16, 32, 72, false},  // 2 s: arrived
  };
  int done = 0;
  for (const Sample& s : samples) {
    SCOPED_TRACE(s.frames);
    Frames(s.frames - done);
    done = s.frames;
    EXPECT_NEAR(View().x, s.x, 1e-4f);
    EXPECT_NEAR(brain->FieldOfView(), s.fov, 1e-4f);
    EXPECT_EQ(brain->IsBlending(), s.blending);
  }
}

TEST_F(CameraBrainTest, NoiseShakesTheViewInProportionToTheAmplitudeGain) {
  VirtualCamera& cam = Camera("A", 10, {0, 5, 0});

  cam.amplitudeGain = 0;
  EXPECT_EQ(LargestShake(120, cam), glm::vec3(0));

  // A gain of 1 moves the view by up to a tenth of a unit on each axis, and
  // visibly so.
  cam.amplitudeGain = 1;
  glm::vec3 one = LargestShake(240, cam);
  for (int axis = 0; axis < 3; ++axis) {
    SCOPED_TRACE(axis);
    EXPECT_LE(one[axis], 0.1f + 1e-5f);
    EXPECT_GT(one[axis], 0.03f);
  }
}

TEST_F(CameraBrainTest, TwiceTheAmplitudeGainIsTwiceTheShakeAtTheSameNoiseTime) {
  // Two runs of the same frames, one at each gain: the noise time advances
  // the same, so every offset doubles.
  auto offsets = [](float gain) {
    CameraScene run;
    VirtualCamera& cam = run.Camera("A", 10, {0, 0, 0});
    cam.amplitudeGain = gain;
    cam.frequencyGain = 0.5f;
    std::vector<glm::vec3> out;
    for (int i = 0; i < 30; ++i) {
      run.Frames(1);
      out.push_back(run.View());
    }
    return out;
  };
  std::vector<glm::vec3> single = offsets(1), twice = offsets(2);
  float largest = 0;
  for (size_t i = 0; i < single.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(twice[i].x, 2 * single[i].x, 1e-5f);
    EXPECT_NEAR(twice[i].y, 2 * single[i].y, 1e-5f);
    EXPECT_NEAR(twice[i].z, 2 * single[i].z, 1e-5f);
    largest = std::max(largest, glm::length(single[i]));
  }
  EXPECT_GT(largest, 0.01f);
}

TEST_F(CameraBrainTest, AFrequencyGainOfZeroHoldsTheViewStill) {
  VirtualCamera& cam = Camera("A", 10, {0, 5, 0});
  cam.amplitudeGain = 3;
  cam.frequencyGain = 0;
  EXPECT_EQ(LargestShake(60, cam), glm::vec3(0));
}

}  // namespace
}  // namespace engine::camera
