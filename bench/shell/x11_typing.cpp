/*
 * Types keys into one window of another process through the test extension, on a connection of its
 * own, and times the window's next drawing through its damage. The constructor creates the damage
 * object and drops the drawings already pending. Type gives the window the focus, then sends the
 * keys through TypeHere. MsToDrawing first waits out one drawing, such as a caret's blink, then
 * types and reports the milliseconds to the next drawing.
 */
#include "x11_typing.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <poll.h>

#include <chrono>

#include "editor_process.h"

namespace corvelle::bench {

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

struct WindowTyping::State {
  Display* display = nullptr;
  Window window = 0;
  Damage damage = 0;
  int damageEvent = 0;

  // Takes the events that came; true when one was a drawing of the window.
  bool TakeDrawings() {
    bool drawn = false;
    // Drains the whole queue, so several drawings count as one and none is left to end the next
    // wait early.
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == damageEvent + XDamageNotify) {
        drawn = true;
        XDamageSubtract(display, damage, None, None);
      }
    }
    return drawn;
  }

  // Waits up to `ms` for a drawing of the window.
  bool WaitForDrawing(double ms) {
    const Clock::time_point start = Clock::now();
    XFlush(display);
    for (;;) {
      if (TakeDrawings()) return true;
      const double left = ms - MsSince(start);
      if (left <= 0) return false;
      pollfd fd{ConnectionNumber(display), POLLIN, 0};
      // The +1 makes a fraction of a millisecond still wait at least 1 ms instead of polling with
      // 0.
      poll(&fd, 1, static_cast<int>(left) + 1);
    }
  }
};

WindowTyping::WindowTyping(unsigned long window) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.display = XOpenDisplay(nullptr);
  if (s.display == nullptr) return;
  int error = 0, major = 0, minor = 0;
  if (!XDamageQueryExtension(s.display, &s.damageEvent, &error) ||
      !XTestQueryExtension(s.display, &error, &error, &major, &minor))
    return;
  s.window = window;
  // Created only after both checks pass, so a nonzero damage, which is what Ok tests, means the
  // connection and both extensions are there.
  s.damage = XDamageCreate(s.display, s.window, XDamageReportNonEmpty);
  XSync(s.display, False);
  // Drops drawings already reported, so the first wait sees only later ones.
  s.TakeDrawings();
}

// Closing the connection frees the damage object; the window may be gone.
WindowTyping::~WindowTyping() {
  if (state_->display != nullptr) XCloseDisplay(state_->display);
}

bool WindowTyping::Ok() const { return state_->damage != 0; }

bool WindowTyping::Type(const std::string& key) {
  if (!Ok()) return false;
  XSetInputFocus(state_->display, state_->window, RevertToParent, CurrentTime);
  return TypeHere(key);
}

bool WindowTyping::TypeHere(const std::string& key) {
  State& s = *state_;
  if (!Ok()) return false;
  // After "ctrl+" the remaining name is looked up, and Control is held around that key.
  const bool chord = key.rfind("ctrl+", 0) == 0;
  const KeySym sym = XStringToKeysym((chord ? key.substr(5) : key).c_str());
  const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(s.display, sym);
  if (code == 0) return false;
  const KeyCode control = XKeysymToKeycode(s.display, XK_Control_L);
  // A capital letter is typed with Shift, as a keyboard types it.
  const bool shift = key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z';
  const KeyCode shiftKey = XKeysymToKeycode(s.display, XK_Shift_L);
  // Modifiers go down before the key and come up after it in reverse order: ctrl+End gives Control
  // down, End down, End up, Control up.
  if (chord) XTestFakeKeyEvent(s.display, control, True, CurrentTime);
  if (shift) XTestFakeKeyEvent(s.display, shiftKey, True, CurrentTime);
  XTestFakeKeyEvent(s.display, code, True, CurrentTime);
  XTestFakeKeyEvent(s.display, code, False, CurrentTime);
  if (shift) XTestFakeKeyEvent(s.display, shiftKey, False, CurrentTime);
  if (chord) XTestFakeKeyEvent(s.display, control, False, CurrentTime);
  XFlush(s.display);
  return true;
}

double WindowTyping::MsToDrawing(const std::string& key, int blinkMs, int timeoutMs) {
  State& s = *state_;
  if (!Ok()) return -1;
  // Its result is ignored: either a drawing was taken, or blinkMs passed without one.
  s.WaitForDrawing(blinkMs);
  const Clock::time_point start = Clock::now();
  if (!Type(key)) return -1;
  return s.WaitForDrawing(timeoutMs) ? MsSince(start) : -1;
}

}  // namespace corvelle::bench
