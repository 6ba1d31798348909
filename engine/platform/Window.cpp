/*
 * Opens the SDL window with its GLES context and turns SDL events into calls on the rest of the
 * engine. PumpEvents is the heart of it: it empties SDL's queue through Handle, which passes
 * fingers to ui::Input and size changes to ui::Screen, then delivers the lifecycle signals. Those
 * take another road: EventFilter catches them on whichever thread raised them and parks them in
 * signals_ under a mutex, so that the pause handler runs on the pumping thread.
 */
#include "engine/platform/Window.h"

#include <SDL2/SDL.h>

#include "engine/core/Log.h"
#include "engine/render/Gl.h"
#include "engine/ui/Input.h"
#include "engine/ui/Screen.h"

namespace engine::platform {
namespace {

// SDL gives finger positions as fractions of the window, 0 to 1, so Handle passes the drawable
// size along with them.
FingerSample SampleOf(const SDL_TouchFingerEvent& e) { return {e.touchId, e.fingerId, {e.x, e.y}}; }

std::optional<LifecycleSignal> SignalOf(const SDL_Event& e) {
  switch (e.type) {
    // The phone's four app events map one to one; the desktop's minimise and restore are subtypes
    // of a window event and are told apart below.
    case SDL_APP_WILLENTERBACKGROUND: return LifecycleSignal::WillEnterBackground;
    case SDL_APP_DIDENTERBACKGROUND: return LifecycleSignal::DidEnterBackground;
    case SDL_APP_WILLENTERFOREGROUND: return LifecycleSignal::WillEnterForeground;
    case SDL_APP_DIDENTERFOREGROUND: return LifecycleSignal::DidEnterForeground;
    default: break;
  }
  if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_MINIMIZED) return LifecycleSignal::Minimized;
  if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_RESTORED) return LifecycleSignal::Restored;
  return std::nullopt;
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string& error) {
  // One input path: the mouse drives a finger, and fingers make no mouse.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_BLOCK_ON_PAUSE, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("SDL video: ") + SDL_GetError();
    return nullptr;
  }
  // SDL reads these attributes when the window and context are created, so they must be set before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  std::unique_ptr<Window> w(new Window());
  const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  // No multisampled window: the renderer picks its own multisampling, which
  // a software rasteriser cannot afford.
  w->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                                settings.height, flags);
  if (w->window_) w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->window_) {
    error = std::string("SDL window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  // A driver may hand back another context than the one asked for, so what was really made is read
  // back; major version 2 or a desktop profile is refused. On return the destructor of w cleans
  // up.
  int major = 0, profile = 0;
  SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
  SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
  if (!w->context_ || major < 3 || profile != SDL_GL_CONTEXT_PROFILE_ES) {
    error = std::string("no OpenGL ES 3.0 context: ") + SDL_GetError();
    return nullptr;
  }
  // Vsync where the driver has it; the frame loop copes with either.
  SDL_GL_SetSwapInterval(1);
  // SDL keeps this raw pointer to the window until the destructor clears the filter.
  SDL_SetEventFilter(&Window::EventFilter, w.get());
  w->UpdateScreenSize();
  return w;
}

Window::~Window() {
  // The filter goes first, since it writes to members of this object; then the context, before the
  // window it belongs to.
  SDL_SetEventFilter(nullptr, nullptr);
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

int Window::EventFilter(void* self, SDL_Event* event) {
  // A phone sends its lifecycle events from its UI thread, straight into
  // this filter, and may never hand them to the poll loop. They are kept
  // here and acted on by the main thread at its next pump, the only thread
  // that may touch the game.
  auto signal = SignalOf(*event);
  // 1 lets the event through to the queue. The 0 at the end drops it, so a lifecycle event never
  // reaches Handle.
  if (!signal) return 1;
  auto* w = static_cast<Window*>(self);
  std::lock_guard lock(w->signalsMutex_);
  w->signals_.push_back(*signal);
  return 0;
}

void Window::Signal(LifecycleSignal signal) {
  // Apply answers nothing when the signal does not change the paused state; otherwise true means
  // paused.
  auto change = lifecycle_.Apply(signal);
  if (!change) return;
  // Fingers still down are cancelled before the handler hears of the pause, as their release may
  // never arrive.
  if (*change)
    for (const ui::PointerEvent& e : pointers_.CancelAll()) ui::Input::QueuePointer(e);
  if (onPause_) onPause_(*change);
}

void Window::DeliverSignals() {
  std::vector<LifecycleSignal> pending;
  {
    // The list is swapped out under the lock and worked through without it, so a slow pause
    // handler does not hold up the thread in EventFilter, nor deadlock if it raises a signal
    // itself.
    std::lock_guard lock(signalsMutex_);
    pending.swap(signals_);
  }
  for (LifecycleSignal s : pending) Signal(s);
}

void Window::PumpEvents() {
  SDL_Event e;
  // While paused, wait for events rather than drawing frames nobody sees.
  if (lifecycle_.Paused() && SDL_WaitEventTimeout(&e, 100)) Handle(e);
  while (SDL_PollEvent(&e)) Handle(e);
  // Comes last because polling is what runs the filter for desktop window events: a minimise seen
  // above is acted on in this same pump.
  DeliverSignals();
}

void Window::Handle(const SDL_Event& e) {
  glm::ivec2 drawable = DrawableSize();
  switch (e.type) {
    case SDL_QUIT: quit_ = true; break;
    case SDL_KEYDOWN:
      if (e.key.keysym.sym == SDLK_AC_BACK || e.key.keysym.sym == SDLK_ESCAPE) quit_ = true;
      break;
    case SDL_FINGERDOWN:
      if (auto p = pointers_.Down(SampleOf(e.tfinger), drawable)) ui::Input::QueuePointer(*p);
      break;
    case SDL_FINGERMOTION:
      if (auto p = pointers_.Move(SampleOf(e.tfinger), drawable)) ui::Input::QueuePointer(*p);
      break;
    case SDL_FINGERUP:
      if (auto p = pointers_.Up(SampleOf(e.tfinger), drawable)) ui::Input::QueuePointer(*p);
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateScreenSize();
      break;
    default: break;
  }
}

void Window::UpdateScreenSize() {
  glm::ivec2 size = DrawableSize();
  // A size of zero is not passed on, and an unchanged size does not set the screen again.
  if (size.x > 0 && size.y > 0 && (size.x != ui::Screen::Width() || size.y != ui::Screen::Height()))
    ui::Screen::SetSize(size.x, size.y);
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(window_); }

glm::ivec2 Window::DrawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

std::string Window::GlVersion() const {
  // GL returns null when no context is current, and a std::string must not be built from null.
  const auto* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return text ? text : "";
}

std::string Window::PrefPath(const std::string& organization, const std::string& application) {
  char* path = SDL_GetPrefPath(organization.c_str(), application.c_str());
  if (!path) return {};
  std::string out = path;
  // SDL allocated the string, so it is copied first and then freed with SDL's own function.
  SDL_free(path);
  return out;
}

}  // namespace engine::platform
