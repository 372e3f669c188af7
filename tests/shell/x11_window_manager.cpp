// What the window manager says of the program's windows: which one it made
// active. Kept apart from the Qt sources: Xlib's macros clash with their names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace corvelle::testing {

unsigned long X11ActiveWindow(void* display) {
  auto* d = static_cast<Display*>(display);
  const Atom active = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  unsigned long window = 0;
  if (XGetWindowProperty(d, DefaultRootWindow(d), active, 0, 1, False, XA_WINDOW, &type, &format,
                         &count, &after, &data) == Success &&
      data && count == 1 && format == 32)
    window = *reinterpret_cast<unsigned long*>(data);
  if (data) XFree(data);
  return window;
}

}  // namespace corvelle::testing
