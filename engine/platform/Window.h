#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/platform/Lifecycle.h"
#include "engine/platform/PointerMapper.h"

struct SDL_Window;
union SDL_Event;

namespace engine::platform {

struct WindowSettings {
  std::string title = "LeafGame";
  // Portrait, in window units (pixels on a desktop without scaling).
  int width = 540;
  int height = 960;
};

// The SDL2 application window with its OpenGL ES 3.0 context. One per
// process, made and used on the main thread. It feeds fingers and the mouse
// (as a finger) into ui::Input, keeps ui::Screen at the drawable size, and
// reports pause and resume of the app.
class Window {
 public:
  // Opens the window and makes its GL context current. None, with the
  // reason in error, when there is no display or no GLES 3.0.
  static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Called with true when the app goes to the background (minimised on a
  // desktop) and false when it comes back; on the main thread.
  void SetPauseHandler(std::function<void(bool)> handler) { onPause_ = std::move(handler); }

  // Handles the events that are waiting. While the app is paused it blocks
  // for a short while instead of spinning.
  void PumpEvents();
  bool QuitRequested() const { return quit_; }
  bool Paused() const { return lifecycle_.Paused(); }
  void SwapBuffers();
  glm::ivec2 DrawableSize() const;
  // The GL version string of the context, for the log.
  std::string GlVersion() const;

  // The app's writable directory from SDL (created if needed), with a
  // trailing separator; empty when SDL cannot give one.
  static std::string PrefPath(const std::string& organization, const std::string& application);

 private:
  Window() = default;
  static int EventFilter(void* self, SDL_Event* event);
  void Signal(LifecycleSignal signal);
  void DeliverSignals();
  void Handle(const SDL_Event& event);
  void UpdateScreenSize();

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  PointerMapper pointers_;
  Lifecycle lifecycle_;
  std::function<void(bool)> onPause_;
  // Lifecycle signals the filter saw on another thread (a phone's UI
  // thread), delivered on the main thread at the next pump.
  std::mutex signalsMutex_;
  std::vector<LifecycleSignal> signals_;
  bool quit_ = false;
};

}  // namespace engine::platform
