// The stacking order of the X server's top-level windows, kept apart from the
// Qt sources: Xlib's macros (None, Bool, Status) clash with their names.
#include <X11/Xlib.h>

namespace corvelle::testing {

int X11StackingIndex(void* display, unsigned long window) {
  auto* x = static_cast<Display*>(display);
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) return -1;
  int index = -1;
  for (unsigned int i = 0; i < count; ++i)
    if (children[i] == window) index = static_cast<int>(i);
  XFree(children);
  return index;
}

}  // namespace corvelle::testing
