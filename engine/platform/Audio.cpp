/*
 * Keeps the sound and vibration outputs together in one Outputs record of the current
 * EngineContext, which both Audio and Haptics read and replace through their slots.
 */
#include "engine/platform/Audio.h"

#include "engine/core/EngineContext.h"
#include "engine/platform/Haptics.h"

namespace engine::platform {
namespace {
struct Outputs {
  std::unique_ptr<AudioOutput> audio;
  std::unique_ptr<HapticsOutput> haptics;
};
Outputs& S() { return EngineContext::Current().Get<Outputs>(); }
std::unique_ptr<AudioOutput>& AudioSlot() { return S().audio; }
std::unique_ptr<HapticsOutput>& HapticsSlot() { return S().haptics; }
}  // namespace

AudioOutput* Audio::Output() { return AudioSlot().get(); }
void Audio::Install(std::unique_ptr<AudioOutput> output) { AudioSlot() = std::move(output); }
// Moving out of the slot leaves it null, so Output returns null until the next Install and the
// caller owns the device.
std::unique_ptr<AudioOutput> Audio::Uninstall() { return std::move(AudioSlot()); }

HapticsOutput* Haptics::Output() { return HapticsSlot().get(); }
void Haptics::Install(std::unique_ptr<HapticsOutput> output) { HapticsSlot() = std::move(output); }
std::unique_ptr<HapticsOutput> Haptics::Uninstall() { return std::move(HapticsSlot()); }

}  // namespace engine::platform
