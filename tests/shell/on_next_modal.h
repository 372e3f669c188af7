#pragma once
// Tests that drive a modal dialog of the main window: act on it once its
// modal loop runs.
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>

namespace corvelle::testing {

// Acts on the next modal dialog of that type once it runs; `seen` tells
// whether one came.
template <typename Dialog>
void OnNextModal(std::function<void(Dialog*)> act, std::shared_ptr<bool> seen = nullptr) {
  auto* timer = new QTimer;
  auto tries = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, tries, act, seen] {
    QWidget* modal = QApplication::activeModalWidget();
    auto* dialog = qobject_cast<Dialog*>(modal);
    if (!dialog && ++*tries < 300) return;
    timer->stop();
    timer->deleteLater();
    if (dialog) {
      if (seen) *seen = true;
      act(dialog);
    } else if (auto* other = qobject_cast<QDialog*>(modal)) {
      other->reject();  // a dialog of another command: the row fails on its check
    }
  });
  timer->start(10);
}

}  // namespace corvelle::testing
