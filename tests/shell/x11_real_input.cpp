// Keys and clicks as the X server delivers a user's: to the window the
// window manager gave the keyboard, or under the pointer, with fresh event
// times the window manager reads. Kept apart from the Qt sources: Xlib's
// macros clash with their names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstddef>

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

bool X11TypeChord(void* display, const char* chord) {
  auto* d = static_cast<Display*>(display);
  // "ctrl+shift+alt+Name": the modifiers held down around the key, named as
  // the X server names it ("BackSpace", "Tab", "z"); a capital letter alone
  // is typed with Shift, as a keyboard types it.
  struct Modifier {
    const char* prefix;
    unsigned long keysym;
  };
  constexpr Modifier kModifiers[] = {
      {"ctrl+", XK_Control_L}, {"shift+", XK_Shift_L}, {"alt+", XK_Alt_L}};
  const char* name = chord;
  unsigned long held[3] = {};
  int count = 0;
  for (bool found = true; found;) {
    found = false;
    for (const Modifier& m : kModifiers) {
      std::size_t n = 0;
      while (m.prefix[n] != '\0' && name[n] == m.prefix[n]) ++n;
      if (m.prefix[n] != '\0') continue;
      held[count++] = m.keysym;
      name += n;
      found = true;
    }
  }
  const KeySym key = XStringToKeysym(name);
  if (key == NoSymbol || XKeysymToKeycode(d, key) == 0) return false;
  if (name[0] >= 'A' && name[0] <= 'Z' && name[1] == '\0' && count < 3) held[count++] = XK_Shift_L;
  for (int i = 0; i < count; ++i) KeyEvent(d, held[i], true);
  KeyEvent(d, key, true);
  KeyEvent(d, key, false);
  for (int i = count; i-- > 0;) KeyEvent(d, held[i], false);
  XFlush(d);
  return true;
}

void X11Focus(void* display, unsigned long window) {
  auto* d = static_cast<Display*>(display);
  XSetInputFocus(d, window, RevertToParent, CurrentTime);
  XSync(d, False);
}

void X11MiddleClick(void* display, int x, int y) {
  auto* d = static_cast<Display*>(display);
  XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
  XTestFakeButtonEvent(d, 2, True, CurrentTime);
  XTestFakeButtonEvent(d, 2, False, CurrentTime);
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
