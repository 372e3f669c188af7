// The launcher's message box, read and closed as a user would.
#include "launcher/launch_message.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace corvelle::launcher;

namespace {

// Holds what the timer saw of the box. seen stays false when no modal message box was active, and
// each test checks that first.
struct SeenBox {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  bool seen = false;
};

// Shows the outcome's box, reads it once it is up and presses OK.
SeenBox ShowAndClose(const LaunchOutcome& outcome) {
  SeenBox seen;
  // The zero-delay timer runs once an event loop processes it, here while the box is up. The box
  // is then the active modal widget, and it can be read and then closed with OK.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    seen = {box->windowTitle(), box->text(), box->icon(), true};
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  });
  ShowMessageBox(outcome);
  return seen;
}

}  // namespace

class LaunchMessageBox : public QObject {
  Q_OBJECT

 private slots:
  void noParametersShowsTheFixedText() {
    // An empty folder and no parameters, so nothing is started.
    const LaunchOutcome outcome = RunLauncher(dir_.path().toStdString(), {});
    QCOMPARE(outcome.exitCode, kExitNothingStarted);
    const SeenBox box = ShowAndClose(outcome);
    QVERIFY(box.seen);
    QCOMPARE(box.title, QString("Corvelle Caller"));
    QCOMPARE(box.text, QString("Command line parameters are required to run this program.\n"
                               "Parameter 1 (Input file name) not found or invalid\n"
                               "Program terminated"));
    QCOMPARE(box.icon, QMessageBox::NoIcon);
  }

  void failedStartShowsTheErrorAndTheCommandLine() {
    // No relay file and no editor in the folder.
    const LaunchOutcome outcome = RunLauncher(dir_.path().toStdString(), {"part.nc", "-r"});
    QCOMPARE(outcome.exitCode, kExitNothingStarted);
    const SeenBox box = ShowAndClose(outcome);
    QVERIFY(box.seen);
    // The title is expected as this fixed text on every platform the test runs on.
    QCOMPARE(box.title, QString("Windows error message:"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QVERIFY2(box.text.contains("Cmd line:" + dir_.path() + "/dravon part.nc -r"),
             qPrintable(box.text));
  }

 private:
  // An empty folder, removed with the test object; no relay file or editor is ever put in it.
  QTemporaryDir dir_;
};

QTEST_MAIN(LaunchMessageBox)
#include "launch_message_test.moc"
