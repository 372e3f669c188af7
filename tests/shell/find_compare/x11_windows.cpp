#include "x11_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdlib>

namespace corvelle::testing {
namespace {

// Other test programs share the display, so a window listed by XQueryTree may
// be gone by the time its properties are read. Xlib's default handler ends
// the process on that BadWindow; here such errors only make the single
// request fail.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// An X server resets itself whenever its last client leaves, and drops the
// connections that arrive meanwhile. A fresh connection for every look at
// the windows left the server without clients between two looks, and the
// program a test had just started met such a reset now and then and could
// not open its windows. So this process keeps one connection for its life.
// A server that is resetting as the first connection is tried gets a few
// seconds more before the display counts as missing.
Display* SharedDisplay() {
  static Display* const display = [] {
    constexpr int kTries = 50;
    constexpr useconds_t kPauseUs = 100'000;
    Display* opened = nullptr;
    if (std::getenv("DISPLAY") == nullptr) return opened;
    for (int i = 0; i < kTries && opened == nullptr; ++i) {
      opened = XOpenDisplay(nullptr);
      if (opened == nullptr) ::usleep(kPauseUs);
    }
    if (opened != nullptr) XSetErrorHandler(IgnoreXError);
    return opened;
  }();
  return display;
}

long long PidOf(Display* display, Window window) {
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
  if (pidAtom == 0) return -1;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  long long pid = -1;
  if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                         &after, &data) == Success &&
      data && count == 1 && format == 32) {
    pid = static_cast<long long>(*reinterpret_cast<unsigned long*>(data));
  }
  if (data) XFree(data);
  return pid;
}

}  // namespace

bool HaveDisplay() { return SharedDisplay() != nullptr; }

std::vector<TopWindow> TopWindowsOf(long long pid) {
  std::vector<TopWindow> result;
  Display* const display = SharedDisplay();
  if (display == nullptr) return result;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
    return result;
  }
  for (unsigned int i = 0; i < count; ++i) {
    if (PidOf(display, children[i]) != pid) continue;
    TopWindow top;
    top.id = children[i];
    char* name = nullptr;
    if (XFetchName(display, children[i], &name) && name) {
      top.title = name;
      XFree(name);
    }
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, children[i], &attributes)) {
      top.viewable = attributes.map_state == IsViewable;
    }
    result.push_back(top);
  }
  if (children) XFree(children);
  return result;
}

bool RequestClose(unsigned long window) {
  Display* const display = SharedDisplay();
  if (display == nullptr) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
  return true;
}

}  // namespace corvelle::testing
