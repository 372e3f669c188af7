#pragma once
// Tests that drive a dialog of the main window: act on it once it shows,
// modal or beside the documents.
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>

namespace corvelle::testing {

// Acts on the next dialog of that type once it shows (its modal loop runs,
// or it stands beside the documents); `seen` tells whether one came. A modal
// dialog of another command is rejected, so the caller's check fails.
template <typename Dialog>
void OnNextModal(std::function<void(Dialog*)> act, std::shared_ptr<bool> seen = nullptr) {
  auto* timer = new QTimer;
  auto tries = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, tries, act, seen] {
    QWidget* modal = QApplication::activeModalWidget();
    auto* dialog = qobject_cast<Dialog*>(modal);
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* shown = qobject_cast<Dialog*>(w); !dialog && shown && shown->isVisible())
        dialog = shown;
    }
    if (!dialog && ++*tries < 500) return;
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
