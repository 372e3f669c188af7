#include "x11_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace corvelle::testing {
namespace {

// Other test programs share the display, so a window listed by XQueryTree may
// be gone by the time its properties are read. Xlib's default handler ends
// the process on that BadWindow; while a display is open here such errors
// only make the single request fail.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

class DisplayRef {
 public:
  DisplayRef() : display_(XOpenDisplay(nullptr)) {
    if (display_) previous_ = XSetErrorHandler(IgnoreXError);
  }
  ~DisplayRef() {
    if (!display_) return;
    XSync(display_, False);
    XCloseDisplay(display_);
    XSetErrorHandler(previous_);
  }
  DisplayRef(const DisplayRef&) = delete;
  DisplayRef& operator=(const DisplayRef&) = delete;
  Display* get() const { return display_; }

 private:
  Display* display_;
  XErrorHandler previous_ = nullptr;
};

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

bool HaveDisplay() { return DisplayRef().get() != nullptr; }

std::vector<TopWindow> TopWindowsOf(long long pid) {
  std::vector<TopWindow> result;
  DisplayRef display;
  if (!display.get()) return result;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display.get(), DefaultRootWindow(display.get()), &root, &parent, &children,
                  &count)) {
    return result;
  }
  for (unsigned int i = 0; i < count; ++i) {
    if (PidOf(display.get(), children[i]) != pid) continue;
    TopWindow top;
    top.id = children[i];
    char* name = nullptr;
    if (XFetchName(display.get(), children[i], &name) && name) {
      top.title = name;
      XFree(name);
    }
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display.get(), children[i], &attributes)) {
      top.viewable = attributes.map_state == IsViewable;
    }
    result.push_back(top);
  }
  if (children) XFree(children);
  return result;
}

bool RequestClose(unsigned long window) {
  DisplayRef display;
  if (!display.get()) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] =
      static_cast<long>(XInternAtom(display.get(), "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display.get(), window, False, NoEventMask, &event);
  XFlush(display.get());
  return true;
}

}  // namespace corvelle::testing
