// The running editor in single-instance mode, with real message boxes, while a
// real second start hands it a file that opens and one that is missing.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "appcore/checkpoint.h"
#include "shell/command_line.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"
#include "shell_test_files.h"

using namespace corvelle;
using corvelle::testing::SeedCurrentRelease;
using corvelle::testing::WriteFile;

namespace {

const QString kProgram = QStringLiteral(CORVELLE_BIN_DIR "/dravon");
// A second start waits this long for its answer before it gives up.
constexpr int kSenderGivesUpMs = 10000;
// The answer comes at once, not after the user closed a box.
constexpr int kPromptAnswerMs = 3000;

}  // namespace

class HandOverWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void messageBoxAfterAHandOverKeepsTheEditorAlive();
};

void HandOverWindowTest::messageBoxAfterAHandOverKeepsTheEditorAlive() {
  QTemporaryDir config, work;
  qputenv("CORVELLE_CONFIG_DIR", config.path().toLocal8Bit());
  qunsetenv("CORVELLE_MESSAGES");
  SeedCurrentRelease(config.path());
  const QString a = work.path() + "/a.nc", b = work.path() + "/b.nc";
  const QString missing = work.path() + "/nothere.nc";
  WriteFile(a, "G0 X1\n");
  WriteFile(b, "G1 Y2\n");

  SetProgramArguments({"-sx", a});
  TMainForm form;
  form.FormCreate();
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  TMDIChild* typedInto = form.ActiveChild();
  QVERIFY(typedInto);
  QCOMPARE(typedInto->Document().Path(), a);
  typedInto->SetModified(true);  // the work that must not be lost

  QProcess second;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("CORVELLE_CONFIG_DIR", config.path());
  env.insert("QT_QPA_PLATFORM", "offscreen");
  second.setProcessEnvironment(env);

  // The box is closed the way the user did: after the second start ended
  // (at the latest halfway to its giving up), press OK. A sender still waiting
  // for its answer would end only after that mark: its end before the mark
  // shows it was answered at once, not once the box was closed.
  QString boxText;
  QTimer halfway;
  halfway.setSingleShot(true);
  bool secondEndedBeforeHalfway = false;
  QTimer poll;
  connect(&poll, &QTimer::timeout, this, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    if (boxText.isEmpty()) {
      boxText = box->text();
      halfway.start(kSenderGivesUpMs / 2);
    }
    if (second.state() == QProcess::NotRunning && halfway.isActive())
      secondEndedBeforeHalfway = true;
    if (secondEndedBeforeHalfway || !halfway.isActive()) box->button(QMessageBox::Ok)->click();
  });
  poll.start(20);

  second.start(kProgram, {b, missing});
  QVERIFY(second.waitForStarted(5000));
  QTRY_VERIFY_WITH_TIMEOUT(!boxText.isEmpty() && !QApplication::activeModalWidget(),
                           kSenderGivesUpMs + 5000);
  if (second.state() != QProcess::NotRunning) QVERIFY(second.waitForFinished(kPromptAnswerMs));
  QCOMPARE(second.exitCode(), 0);
  QCOMPARE(boxText, "File not found: " + missing);
  QVERIFY(secondEndedBeforeHalfway);

  // The editor lives on: the typed-into document is still there, b.nc opened,
  // and a later hand-over still works.
  QTRY_COMPARE(form.Children().size(), 2);
  QList<TMDIChild*> children = form.Children();
  QCOMPARE(children.size(), 2);
  QCOMPARE(children[0]->Document().Path(), a);
  QVERIFY(children[0]->IsModified());
  QCOMPARE(children[1]->Document().Path(), b);

  QProcess third;
  third.setProcessEnvironment(env);
  third.start(kProgram, {b});
  // This test is the running editor: it answers only while events run.
  QTRY_COMPARE_WITH_TIMEOUT(third.state(), QProcess::NotRunning, kPromptAnswerMs);
  QTRY_COMPARE_WITH_TIMEOUT(form.Children().size(), 3, 3000);
  poll.stop();
}

QTEST_MAIN(HandOverWindowTest)
#include "hand_over_window_test.moc"
