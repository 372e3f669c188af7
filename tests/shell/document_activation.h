#pragma once
// Window tests that put a document in front as the user does: its frame made
// the active one, the main window active by the window manager's word, and
// the keyboard in the document's editor; and that ask which window is active.
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

#include "shell/main_form.h"
#include "shell/mdi_child.h"
#include "window_test_support.h"

namespace corvelle::testing {

// `window` is the active window: the window manager's word where one runs,
// the program's own on a bare server.
inline bool IsActiveWindow(const QWidget* window) {
  const unsigned long managed = XDisplay() ? X11ActiveWindow(XDisplay()) : 0;
  if (managed != 0) return managed == window->winId();
  return QApplication::activeWindow() == window;
}

inline void ActivateDocument(TMainForm& form, TMDIChild* child) {
  auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget());
  QVERIFY(sub && sub->mdiArea());
  sub->mdiArea()->setActiveSubWindow(sub);
  form.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&form, kWindowManagerMs));
  // On a loaded machine the window manager may hand the activation on
  // late, after the first request for the keyboard: ask again, as a user
  // clicks again, until the editor has it.
  const auto editorHasTheKeyboard = [&] {
    if (QApplication::focusWidget() == child->Editor()) return true;
    if (!form.isActiveWindow()) form.activateWindow();
    child->Editor()->setFocus();
    return false;
  };
  QTRY_VERIFY_WITH_TIMEOUT(editorHasTheKeyboard(), kWindowManagerMs);
}

}  // namespace corvelle::testing
