#pragma once
// Presses Esc on the first progress window that comes up, as a user stops a
// long piece of work, and keeps the text that window showed.
#include <QApplication>
#include <QProgressDialog>
#include <QString>
#include <QTimer>
#include <QtTest>

namespace corvelle::testing {

class ProgressEscaper {
 public:
  ProgressEscaper() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
      if (progress == nullptr || !text_.isEmpty()) return;
      text_ = progress->labelText();
      QTest::keyClick(progress, Qt::Key_Escape);
    });
    timer_.start(kLookEveryMs);
  }
  void Stop() { timer_.stop(); }
  // The text of the progress window Esc was pressed on; empty when none came.
  const QString& ProgressText() const { return text_; }

 private:
  static constexpr int kLookEveryMs = 20;
  QTimer timer_;
  QString text_;
};

}  // namespace corvelle::testing
