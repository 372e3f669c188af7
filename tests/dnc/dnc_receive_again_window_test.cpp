// Receive after receive in one run of the program, through the real main
// window, from a control on a pseudo-terminal: whatever receive came before
// (its panel closed and opened again, ended by itself, or stopped), what
// the control sent before Start is shown and asked about, and each program
// is stored byte for byte as the control sent it.
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

#include "armed_receive_window.h"
#include "byte_difference.h"
#include "control_peer.h"
#include "dnc/machine_table.h"
#include "dnc/ui/dnc_panel.h"
#include "receive_machines.h"
#include "receive_texts.h"
#include "receive_window_setup.h"
#include "shell/main_form.h"
#include "shell/main_form_dnc.h"
#include "shell/mdi_child.h"
#include "tests/support/main_form_access.h"
#include "tests/support/recording_message_service.h"

using namespace corvelle;
using namespace corvelle::dnc::testing;

namespace {

constexpr int kPort = 7;
constexpr int kQuietMs = 1000;  // a receive ends, and Start asks, after this much quiet
constexpr int kLongWaitMs = 60000;
const QString kMachine = "Tape";
const QString kBeforeStart = " characters came from Tape before Start";
const QString kHoldsAnEnd = "They hold the end of a program";

// The beginning of a program a control punched before Start: its "%", O
// number, comment lines, safety block and first tool change.
QByteArray Beginning(int number) {
  return "%\r\nO" + QByteArray::number(number) +
         "\r\n(ROUGH AND FINISH POCKET)\r\n(MATERIAL 6061-T6)\r\n"
         "N10 G17 G21 G40 G49 G80 G90\r\nN20 T1 M6 (D10 FLAT END MILL)\r\n" +
         NumberedProgram("N30 S8000 M3\r\n", 300, {});
}
// The rest of it, to its closing "%".
QByteArray Rest(int bytes) { return NumberedProgram("N500 G0 Z50.\r\n", bytes, "M30\r\n%\r\n"); }

// Answers as the user does, after the box has stood a while: the port goes
// on meanwhile, as under the real modal box.
class ReadingUser : public platform::RecordingMessageService {
 public:
  // Runs once, while the question about bytes from before Start stands.
  std::function<void()> whileAsked;
  platform::MessageButton Show(const platform::MessageRequest& request) override {
    if (request.text.contains(kBeforeStart) && whileAsked) std::exchange(whileAsked, {})();
    return RecordingMessageService::Show(request);
  }
};

}  // namespace

class DncReceiveAgainWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void everyStartAsksAboutWhatCameBeforeIt();

 private:
  dnc::DncPanel* Panel(TMainForm& form) { return form.Dnc()->Panel(); }
  // The Receive menu's item, as the user opens the menu and chooses it.
  void ArmReceive(TMainForm& form) {
    auto* menu = form.findChild<QMenu*>("mnuDNC");
    menu->popup(QPoint(0, 0));
    QVERIFY(testing::WaitFor([menu] { return menu->isVisible(); }));
    menu->hide();
    for (QAction* item : form.Action("mnuDNCUp")->menu()->actions())
      if (item->text() == kMachine) item->trigger();
    QVERIFY(!Panel(form)->isHidden());
  }
  // The control sends `bytes` while the port waits for Start; they reach it.
  void SendBeforeStart(TMainForm& form, const QByteArray& bytes, bool portOpen) {
    WriteBurst(setup_.Pty().master(), bytes);
    if (portOpen)
      QVERIFY(testing::WaitFor(
          [&] { return form.Dnc()->Controller().Link().CharReady() >= bytes.size(); }));
  }
  // Start, the question about what came before it answered `answer`; true
  // when it named `count` characters and offered `offered`.
  bool StartAndAnswer(TMainForm& form, qsizetype count, platform::MessageButton answer,
                      platform::MessageButton offered, bool holdsAnEnd);
  // The receive that Start began ends with the control's program: stored
  // byte for byte in a new window.
  void ExpectStored(TMainForm& form, int before, const QByteArray& program, const char* step);
  // A receive whose program `number` the control began before Start: asked
  // about, kept (Yes), and the rest sent: stored whole.
  void ReceiveBegunEarly(TMainForm& form, int number, const QByteArray& rest, const char* step);

  ReadingUser user_;
  ReceiveWindowSetup setup_;
  QTemporaryDir work_;
};

void DncReceiveAgainWindowTest::init() {
  QVERIFY(setup_.Begin(kPort, {ReceiveMachine(kMachine.toStdString(), "%", kPort)}, user_));
}

void DncReceiveAgainWindowTest::cleanup() { setup_.End(); }

bool DncReceiveAgainWindowTest::StartAndAnswer(TMainForm& form, qsizetype count,
                                               platform::MessageButton answer,
                                               platform::MessageButton offered, bool holdsAnEnd) {
  user_.Clear();
  user_.ScriptAnswer(answer);
  PanelButton(form, "cmdStart")->click();
  if (!testing::WaitFor([&] { return !user_.Shown().empty(); }, kLongWaitMs)) return false;
  const auto& asked = user_.Shown()[0];
  const bool right = asked.text.startsWith(QString::number(count) + kBeforeStart) &&
                     asked.text.contains(kHoldsAnEnd) == holdsAnEnd &&
                     asked.defaultButton == offered;
  if (!right) qWarning("asked: %s", qPrintable(asked.text));
  return right;
}

void DncReceiveAgainWindowTest::ExpectStored(TMainForm& form, int before, const QByteArray& program,
                                             const char* step) {
  QVERIFY2(testing::WaitFor([&] { return PanelStatus(form) == kStoredAtEnd; }, kLongWaitMs),
           qPrintable(QString(step) + ": " + PanelStatus(form)));
  QVERIFY2(form.Children().size() == before + 1, step);
  TMDIChild* doc = form.Children().back();
  const QString diff = ByteDifference(program, DocumentBytes(doc));
  QVERIFY2(diff.isEmpty(), qPrintable(QString(step) + ": " + diff));
  doc->SetModified(false);
}

void DncReceiveAgainWindowTest::ReceiveBegunEarly(TMainForm& form, int number,
                                                  const QByteArray& rest, const char* step) {
  const int before = form.Children().size();
  const QByteArray beginning = Beginning(number);
  SendBeforeStart(form, beginning, true);
  QVERIFY2(StartAndAnswer(form, beginning.size(), platform::kYes, platform::kYes, false), step);
  WriteBurst(setup_.Pty().master(), rest);
  ExpectStored(form, before, beginning + rest, step);
}

void DncReceiveAgainWindowTest::everyStartAsksAboutWhatCameBeforeIt() {
  dnc::DncTimeouts timeouts = dnc::DncTimeouts{}.Scaled(0.01);
  timeouts.asciiEofMs = timeouts.earlyQuietMs = kQuietMs;
  // The first receive: saved under its Auto Save name, and the panel closes.
  const QString file = work_.filePath("first.nc");
  auto form = ArmedReceiveWindow(kMachine, file, timeouts);
  const QByteArray first = Tape(2000, 1111);
  PanelButton(*form, "cmdStart")->click();
  WriteBurst(setup_.Pty().master(), first);
  QVERIFY(testing::WaitFor([&] { return Panel(*form)->isHidden(); }, kLongWaitMs));
  QCOMPARE(ByteDifference(first, FileBytes(file)), QString());

  // The second, the panel opened again: the control began before Start and
  // goes on while the question stands. Yes keeps all of it, in order.
  ArmReceive(*form);
  int before = form->Children().size();
  const QByteArray second = Beginning(2222);
  const QByteArray duringQuestion = Rest(900);
  const QByteArray after = Rest(700).mid(Rest(700).indexOf("N510"));
  SendBeforeStart(*form, second, true);
  user_.whileAsked = [&] {
    WriteBurst(setup_.Pty().master(), duringQuestion.left(200));
    testing::WaitFor([&] { return form->Dnc()->Controller().Link().CharReady() >= 200; });
  };
  QVERIFY(StartAndAnswer(*form, second.size(), platform::kYes, platform::kYes, false));
  WriteBurst(setup_.Pty().master(), duringQuestion.mid(200));
  ExpectStored(*form, before, second + duringQuestion, "the panel opened again");

  // The third, on the same panel after that receive ended by itself.
  ReceiveBegunEarly(*form, 3333, after, "the same panel");

  // The fourth: Start, then Stop; a stale tail comes while the port is
  // closed. Start asks about it (it ends a program: No is offered) and No
  // leaves the program that follows without it.
  PanelButton(*form, "cmdStart")->click();
  QVERIFY(testing::WaitFor([&] { return PanelButton(*form, "cmdStop")->isEnabled(); }));
  PanelButton(*form, "cmdStop")->click();
  QVERIFY(!form->Dnc()->Controller().Link().IsOpen());
  before = form->Children().size();
  const QByteArray stale = "N3980 G1 X398. Y398.\r\nM30\r\n%\r\n";
  SendBeforeStart(*form, stale, false);
  QVERIFY(StartAndAnswer(*form, stale.size(), platform::kNo, platform::kNo, true));
  const QByteArray fourth = Tape(1500, 4444);
  WriteBurst(setup_.Pty().master(), fourth);
  ExpectStored(*form, before, fourth, "after Stop");

  // The fifth, the panel closed by the user and opened again.
  PanelButton(*form, "cmdCloseDNC")->click();
  ArmReceive(*form);
  ReceiveBegunEarly(*form, 5555, after, "the panel closed and opened again");
  form->close();
}

QTEST_MAIN(DncReceiveAgainWindowTest)
#include "dnc_receive_again_window_test.moc"
