#include "engine/platform/Audio.h"

#include "engine/platform/Haptics.h"

namespace engine::platform {
namespace {
std::unique_ptr<AudioOutput>& AudioSlot() {
  static std::unique_ptr<AudioOutput> slot;
  return slot;
}
std::unique_ptr<HapticsOutput>& HapticsSlot() {
  static std::unique_ptr<HapticsOutput> slot;
  return slot;
}
}  // namespace

AudioOutput* Audio::Output() { return AudioSlot().get(); }
void Audio::Install(std::unique_ptr<AudioOutput> output) { AudioSlot() = std::move(output); }
std::unique_ptr<AudioOutput> Audio::Uninstall() { return std::move(AudioSlot()); }

HapticsOutput* Haptics::Output() { return HapticsSlot().get(); }
void Haptics::Install(std::unique_ptr<HapticsOutput> output) { HapticsSlot() = std::move(output); }
std::unique_ptr<HapticsOutput> Haptics::Uninstall() { return std::move(HapticsSlot()); }

}  // namespace engine::platform
