#include "platform/window_stacking.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#ifdef CORVELLE_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace corvelle::platform {

namespace {

#ifdef CORVELLE_HAVE_XCB
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}

// Puts the window manager's "above" state on a window that is not mapped
// yet, or takes it off, through its _NET_WM_STATE property: the window
// manager reads it as it maps the window. The toolkit adds its own states to
// the property as it maps the window, keeping this one. (Changing the
// toolkit's own flag instead would make it build a new native window.)
void SetAboveBeforeMapping(const QWindow* window, bool above) {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return;
  const xcb_window_t id = static_cast<xcb_window_t>(window->winId());
  const xcb_atom_t state = Atom(connection, "_NET_WM_STATE");
  const xcb_atom_t aboveState = Atom(connection, "_NET_WM_STATE_ABOVE");
  if (state == XCB_ATOM_NONE || aboveState == XCB_ATOM_NONE) return;
  std::vector<xcb_atom_t> states;
  const xcb_get_property_cookie_t cookie =
      xcb_get_property(connection, 0, id, state, XCB_ATOM_ATOM, 0, 1024);
  if (xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr)) {
    if (reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
      const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
      states.assign(atoms, atoms + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
  }
  std::erase(states, aboveState);
  if (above) states.push_back(aboveState);
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                      static_cast<std::uint32_t>(states.size()), states.data());
}
#else
// Without the X client library there is no window manager state to set.
void SetAboveBeforeMapping(const QWindow*, bool) {}
#endif

}  // namespace

bool StayOnTopWindowShown(const QWidget* except) {
  for (const QWidget* window : QApplication::topLevelWidgets()) {
    if (window == except || !window->isVisible()) continue;
    if (window->windowFlags() & Qt::WindowStaysOnTopHint) return true;
  }
  return false;
}

void KeepAboveToolWindows(QWidget* window) {
  // A window that stays on top by itself is in that layer already.
  if (window->windowFlags() & Qt::WindowStaysOnTopHint) return;
  const bool above = StayOnTopWindowShown(window);
  const QWindow* handle = window->windowHandle();
  if (!handle) {
    // Not yet made: the window takes the hint as its own, for its life (a
    // box lives for one question).
    if (above) window->setWindowFlag(Qt::WindowStaysOnTopHint);
    return;
  }
  // Made, and about to be mapped again: each showing decides anew.
  if (!handle->isExposed()) SetAboveBeforeMapping(handle, above);
}

bool ModalAboveToolWindows::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && watched->isWidgetType()) {
    auto* window = static_cast<QWidget*>(watched);
    if (window->isWindow() && window->isModal()) KeepAboveToolWindows(window);
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace corvelle::platform
