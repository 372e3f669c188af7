// Keys and clicks as the X server delivers a user's: to the window the
// window manager gave the keyboard, or under the pointer, with fresh event
// times the window manager reads. Kept apart from the Qt sources: Xlib's
// macros clash with their names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace corvelle::testing {

namespace {

void KeyEvent(Display* d, unsigned long keysym, bool down) {
  const KeyCode code = XKeysymToKeycode(d, keysym);
  if (code != 0) XTestFakeKeyEvent(d, code, down ? True : False, CurrentTime);
}

}  // namespace

bool X11RealInputAvailable(void* display) {
  int event = 0, error = 0, major = 0, minor = 0;
  return display != nullptr &&
         XTestQueryExtension(static_cast<Display*>(display), &event, &error, &major, &minor);
}

void X11PressKey(void* display, unsigned long keysym, bool shift) {
  auto* d = static_cast<Display*>(display);
  if (shift) KeyEvent(d, XK_Shift_L, true);
  KeyEvent(d, keysym, true);
  KeyEvent(d, keysym, false);
  if (shift) KeyEvent(d, XK_Shift_L, false);
  XFlush(d);
}

void X11Click(void* display, int x, int y) {
  auto* d = static_cast<Display*>(display);
  XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
  XTestFakeButtonEvent(d, 1, True, CurrentTime);
  XTestFakeButtonEvent(d, 1, False, CurrentTime);
  XFlush(d);
}

}  // namespace corvelle::testing
