#pragma once
// What the window tests read from the X server and how they type: the
// stacking order, the window the window manager made active, and keys sent
// to the widget that has the keyboard (QApplication::focusWidget), as the
// user's keyboard does.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QtTest>

namespace corvelle::testing {

// x11_stacking.cpp and x11_window_manager.cpp.
int X11StackingIndex(void* display, unsigned long window);
bool X11FrameRect(void* display, unsigned long window, int* rect);
bool X11TopmostAt(void* display, int x, int y, unsigned long window);
void X11ActivateAsTheUser(void* display, unsigned long window);
unsigned long X11ActiveWindow(void* display);

// How long a window manager on a loaded machine may take to answer (what
// passes takes a fraction of it).
inline constexpr int kWindowManagerMs = 15000;

inline void* XDisplay() {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->display() : nullptr;
}

// Index of `window` in the X stacking order (higher is above), or -1.
inline int StackingIndex(const QWidget* window) {
  return XDisplay() ? X11StackingIndex(XDisplay(), window->winId()) : -1;
}

// Where keys typed now go: the widget with the focus, or the active window
// itself when nothing in it takes the focus.
inline QWidget* KeyboardWidget() {
  QWidget* focus = QApplication::focusWidget();
  return focus ? focus : QApplication::activeWindow();
}

// The window that has the keyboard.
inline QWidget* KeyboardWindow() {
  QWidget* keys = KeyboardWidget();
  return keys ? keys->window() : nullptr;
}

inline void TypeKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* keys = KeyboardWidget();
  QVERIFY2(keys, "no window has the keyboard");
  QTest::keyClick(keys, key, modifiers);
}

// Closes every message box that comes while it lives with its default
// button, and keeps their texts.
class BoxCloser {
 public:
  BoxCloser() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible() || box->property("closing").toBool()) return;
      box->setProperty("closing", true);
      texts << box->text();
      QTimer::singleShot(0, box, [box] {
        if (QAbstractButton* button = box->defaultButton())
          button->click();
        else
          box->reject();
      });
    });
    timer_.start(20);
  }
  QStringList texts;

 private:
  QTimer timer_;
};

}  // namespace corvelle::testing
