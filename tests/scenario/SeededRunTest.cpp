// A seeded run of level 1 must play out the same on every build: the same
// seed and the same touches give the same machine path, the same leaves
// swallowed in the same frames and the same box growth. Each frame folds the
// machine's pose, its box, its counts and the pool's free copies into one
// hash, pinned below.
//
// The positions are hashed in steps of 1/4096 unit, so that a last-bit
// difference in how a compiler orders a final sum does not count, while any
// change to what the game does shows within a frame or two. On x86-64,
// debug, release and sanitizer builds with GCC 12 and a debug build with
// Clang 14 agree on the pinned values.
//
// When a change to the game moves the machine, the leaves or the pool on
// purpose, take the new values from the failure message.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "game/flow/GameController.h"
#include "game/leaves/ObjectPooler.h"
#include "game/leaves/PlayerController.h"
#include "tests/support/GameFixture.h"

namespace game {
namespace {

// FNV-1a over 64-bit words.
class RunHash {
 public:
  void Add(int64_t v) {
    for (int i = 0; i < 8; ++i) h_ = (h_ ^ ((static_cast<uint64_t>(v) >> (8 * i)) & 0xff)) * 1099511628211ull;
  }
  void Add(float v) { Add(static_cast<int64_t>(std::llround(static_cast<double>(v) * 4096.0))); }
  void Add(const glm::vec3& v) {
    Add(v.x);
    Add(v.y);
    Add(v.z);
  }
  void Add(const glm::quat& q) {
    // q and -q are the same turn; hash the one with w >= 0.
    glm::quat c = q.w < 0 ? -q : q;
    Add(c.w);
    Add(glm::vec3(c.x, c.y, c.z));
  }
  uint64_t Value() const { return h_; }

 private:
  uint64_t h_ = 14695981039346656037ull;
};

class SeededRunTest : public testing_support::GameFixture {
 protected:
  // The frame hash after each checkpoint of a run: touch the stick, drive
  // forward, sweep right, sweep left, let go.
  std::vector<uint64_t> Play(uint64_t seed) {
    engine::Random::InitState(seed);
    StartGame();
    Frames(2);  // the pool fills and the level is laid out
    RunHash hash;
    std::vector<uint64_t> checkpoints;
    const glm::vec2 stick{270, 300};
    auto run = [&](int frames) {
      for (int i = 0; i < frames; ++i) {
        Frames(1);
        Fold(hash);
      }
      checkpoints.push_back(hash.Value());
    };
    struct Leg {
      glm::vec2 offset;  // of the finger from where it went down
      int frames;
    };
    const Leg legs[] = {{{0, 0}, 30}, {{0, 160}, 240}, {{120, 120}, 150}, {{-140, 80}, 180}};
    TouchDown(stick);
    Frames(1);
    for (const Leg& leg : legs) {
      TouchMove(stick + leg.offset);
      run(leg.frames);
    }
    TouchUp(stick);
    run(60);
    return checkpoints;
  }

  static void Fold(RunHash& hash) {
    const PlayerController& machine = *PlayerController::Instance;
    hash.Add(machine.transform().Position());
    hash.Add(machine.transform().Rotation());
    hash.Add(static_cast<int64_t>(machine.leavesCollected));
    hash.Add(static_cast<int64_t>(machine.leafBunchesCollectedTotal));
    if (const engine::GameObject* box = machine.boxStorage.Get()) hash.Add(box->transform().LocalScale());
    int64_t free = 0;
    for (const auto& h : ObjectPooler::SharedInstance->pooledObjects)
      if (const engine::GameObject* o = h.Get(); o && !o->ActiveSelf()) ++free;
    hash.Add(free);
    hash.Add(static_cast<int64_t>(GameController::PlayerData ? GameController::PlayerData->currentLevel : -1));
  }

  static std::string Hex(const std::vector<uint64_t>& values) {
    std::string out;
    for (uint64_t v : values) {
      char buf[24];
      std::snprintf(buf, sizeof buf, "0x%016llx", static_cast<unsigned long long>(v));
      out += std::string(out.empty() ? "" : ", ") + buf + "ull";
    }
    return out;
  }
};

TEST_F(SeededRunTest, LevelOneWithSeed1234PlaysOutAsRecorded) {
  const std::vector<uint64_t> recorded = {0x3b6716dad766f2f5ull, 0x68a873f798d91e3full, 0x268f764024e3deaaull,
                                          0x70a679e6d2bff9faull, 0xb180c688e3a996faull};
  const std::vector<uint64_t> played = Play(1234);
  EXPECT_GT(PlayerController::Instance->leavesCollected, 100)
      << "the drive should swallow leaves; the machine is at " << PlayerController::Instance->transform().Position().z;
  EXPECT_EQ(played, recorded) << "this run's checkpoints: {" << Hex(played) << "}";
}

}  // namespace
}  // namespace game
