#pragma once
// Where a window opens: a saved place is the corner of the window manager's
// frame, the window is placed by its client area (which every window system
// reports the same way) and the frame is added by hand, so that a place read
// back and restored never creeps by the frame from one use to the next.
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace corvelle::platform {

// The frame the window manager drew around the last window shown at a place
// (nothing known until one was shown and closed).
struct WindowFrame {
  QMargins margins;
  bool known = false;
};

// `at` moved so that a window of `size` placed there lies on `screen` (as
// much of it as fits, its top-left corner always).
QPoint PlaceOnScreen(QPoint at, QSize size, const QRect& screen);

// Puts the window's frame corner at `corner`, brought onto the screen's free
// area with its title bar; before the window shows, at the size its layout
// asks for unless it was given one.
void PlaceFrameAt(QWidget* window, QPoint corner, const WindowFrame& frame);

// The window's frame corner, to be restored by PlaceFrameAt; notes the frame
// in `frame` once the window manager has drawn it.
QPoint FrameCorner(const QWidget* window, WindowFrame* frame);
// Notes the window's frame while it is shown, for a place stored after it hid.
void NoteFrame(const QWidget* window, WindowFrame* frame);

}  // namespace corvelle::platform
