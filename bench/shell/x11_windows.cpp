// Kept apart from the other sources: Xlib's macros (None, Bool, Status)
// clash with their names.
#include "x11_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>

namespace corvelle::bench {

namespace {

long WindowPid(Display* display, Window window, Atom pidAtom) {
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  long pid = -1;
  if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                         &after, &data) == Success &&
      data != nullptr) {
    if (type == XA_CARDINAL && format == 32 && items == 1)
      pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    XFree(data);
  }
  return pid;
}

// The viewable window of `pid` among `window`'s children, `depth` levels
// down at most.
Window FindProcessWindow(Display* display, Window window, Atom pidAtom, long pid, int depth) {
  Window root = 0, parent = 0, found = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
  for (unsigned int i = 0; i < count && found == 0; ++i) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, children[i], &attributes) ||
        attributes.map_state != IsViewable)
      continue;
    if (WindowPid(display, children[i], pidAtom) == pid)
      found = children[i];
    else if (depth > 1)
      found = FindProcessWindow(display, children[i], pidAtom, pid, depth - 1);
  }
  if (children != nullptr) XFree(children);
  return found;
}

// Windows come and go while the tree is read (a window manager's frames, a
// starting editor's short-lived windows): a request about a window that is
// gone answers with an error, which is no reason to end the watcher. The
// default handler would end it, leaving the editors it started running.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// One connection for the whole run: the watch asks every few milliseconds.
Display* WatchDisplay() {
  static Display* const display = [] {
    XSetErrorHandler(IgnoreXError);
    return XOpenDisplay(nullptr);
  }();
  return display;
}

}  // namespace

unsigned long ProcessWindow(long pid) {
  Display* display = WatchDisplay();
  if (display == nullptr) return 0;
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
  // On a bare display the program's windows are the root's children; a
  // window manager puts each into a frame of its own (a level or two down).
  constexpr int kFrameLevels = 3;
  const Window found = pidAtom != 0 ? FindProcessWindow(display, DefaultRootWindow(display),
                                                        pidAtom, pid, kFrameLevels)
                                    : 0;
  return found;
}

bool ProcessWindowViewable(long pid) { return ProcessWindow(pid) != 0; }

}  // namespace corvelle::bench
