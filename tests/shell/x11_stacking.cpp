// The stacking order and frames of the X server's top-level windows, kept apart from the
// Qt sources: Xlib's macros (None, Bool, Status) clash with their names.
#include <X11/Xlib.h>

namespace corvelle::testing {

namespace {

// The child of the root window that holds `window`: the window itself on a
// bare server, the frame a window manager put it into otherwise.
Window TopLevelOf(Display* x, Window window) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  while (XQueryTree(x, window, &root, &parent, &children, &count)) {
    if (children) XFree(children);
    if (parent == 0 || parent == root) return window;
    window = parent;
  }
  return 0;
}

}  // namespace

bool X11FrameRect(void* display, unsigned long window, int* rect) {
  auto* x = static_cast<Display*>(display);
  const Window top = TopLevelOf(x, window);
  Window root = 0;
  int left = 0, top_y = 0;
  unsigned int width = 0, height = 0, border = 0, depth = 0;
  if (top == 0 || !XGetGeometry(x, top, &root, &left, &top_y, &width, &height, &border, &depth))
    return false;
  rect[0] = left;
  rect[1] = top_y;
  rect[2] = static_cast<int>(width + 2 * border);
  rect[3] = static_cast<int>(height + 2 * border);
  return true;
}

int X11StackingIndex(void* display, unsigned long window) {
  auto* x = static_cast<Display*>(display);
  const Window top = TopLevelOf(x, window);
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  if (top == 0 || !XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count))
    return -1;
  int index = -1;
  for (unsigned int i = 0; i < count; ++i)
    if (children[i] == top) index = static_cast<int>(i);
  XFree(children);
  return index;
}

void X11ActivateAsTheUser(void* display, unsigned long window) {
  auto* d = static_cast<Display*>(display);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = 2;  // from a pager or task bar: the user's own choice
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &event);
  XFlush(d);
}

bool X11TopmostAt(void* display, int x, int y, unsigned long window) {
  auto* d = static_cast<Display*>(display);
  const Window top = TopLevelOf(d, window);
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  if (top == 0 || !XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count))
    return false;
  // The root's children lie bottom to top: the first shown one from the top
  // that holds the point gets the click there.
  Window hit = 0;
  for (unsigned int i = count; i-- > 0 && hit == 0;) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable) continue;
    if (x >= a.x && y >= a.y && x < a.x + a.width + 2 * a.border_width &&
        y < a.y + a.height + 2 * a.border_width)
      hit = children[i];
  }
  XFree(children);
  return hit == top;
}

}  // namespace corvelle::testing
