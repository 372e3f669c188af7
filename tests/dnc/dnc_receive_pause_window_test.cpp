// A receive that went quiet without its end of data, through the real main
// window, from a control on a pseudo-terminal: while the panel says
// "Probable end of data - Press Stop to store file", what the control sends
// is received: the next program in a window of its own, or the rest of the
// one that paused. What comes after Stop waits for the next Start's
// question. Each program is stored byte for byte as the control sent it.
#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <memory>
#include <vector>

#include "armed_receive_window.h"
#include "byte_difference.h"
#include "control_peer.h"
#include "dnc/machine_table.h"
#include "receive_machines.h"
#include "receive_texts.h"
#include "receive_window_setup.h"
#include "shell/main_form.h"
#include "shell/main_form_dnc.h"
#include "shell/mdi_child.h"
#include "tests/support/recording_message_service.h"

using namespace corvelle;
using namespace corvelle::dnc::testing;

namespace {

constexpr int kPort = 7;
// The receive's quiet: the control's pause is longer (the quiet stands in
// for the ten seconds a machine waits; the pause for the operator's).
constexpr int kQuietMs = 600;
constexpr int kLongWaitMs = 60000;

// The machines, as the Receive menu lists them.
const QString kPercent = "Percent";  // its end of data "%"
const QString kNoEnd = "NoEnd";      // no end of data at all, as a new machine
const QString kFileCopied = "File copied to editor";
const QString kClosingFiles = "End-of-data received from machine tool - Closing Files";
const QString kNoEndMarkCaption = " (no end-of-data mark)";
const QString kAskedBeforeStart = "characters came from";

}  // namespace

class DncReceivePauseWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void theNextProgramAfterTheProbableEndIsReceivedInItsOwnWindow();
  void theRestOfAProgramThatPausedJoinsIt();
  void stopOrCloseAsTheNextProgramComesKeepsWhatCame();

 private:
  std::unique_ptr<TMainForm> StartReceive(const QString& machine);
  int Received(TMainForm& form) { return PanelLabel(form, "lblDNCSentChars").toInt(); }
  // Every window the receive opened holds one of `programs`, in order.
  void ExpectWindows(TMainForm& form, int before, const std::vector<QByteArray>& programs,
                     const char* name);

  platform::RecordingMessageService recorder_;
  ReceiveWindowSetup setup_;
};

void DncReceivePauseWindowTest::init() {
  dnc::MEntry noEnd = ReceiveMachine("NoEnd", "", kPort);
  QVERIFY(setup_.Begin(kPort, {ReceiveMachine("Percent", "%", kPort), noEnd}, recorder_));
}

void DncReceivePauseWindowTest::cleanup() { setup_.End(); }

std::unique_ptr<TMainForm> DncReceivePauseWindowTest::StartReceive(const QString& machine) {
  dnc::DncTimeouts timeouts = dnc::DncTimeouts{}.Scaled(0.01);
  timeouts.asciiEofMs = kQuietMs;
  auto form = ArmedReceiveWindow(machine, QString(), timeouts);
  PanelButton(*form, "cmdStart")->click();
  return form;
}

void DncReceivePauseWindowTest::ExpectWindows(TMainForm& form, int before,
                                              const std::vector<QByteArray>& programs,
                                              const char* name) {
  QCOMPARE(form.Children().size(), before + static_cast<int>(programs.size()));
  for (size_t k = 0; k < programs.size(); ++k) {
    TMDIChild* doc = form.Children()[before + static_cast<int>(k)];
    const QString diff = ByteDifference(StoredProgram(programs[k]), DocumentBytes(doc));
    QVERIFY2(diff.isEmpty(),
             qPrintable(QString("%1, window %2: %3").arg(name).arg(k + 1).arg(diff)));
  }
}

void DncReceivePauseWindowTest::theNextProgramAfterTheProbableEndIsReceivedInItsOwnWindow() {
  // The first program comes without its end (punched without its closing
  // "%", or from a machine without an end of data); the panel says "Press
  // Stop"; the next comes long after, before or after the user's Stop.
  const QByteArray blocks = NumberedProgram({}, 700, {});
  const QByteArray unclosed = "%\r\nO1000\r\n" + blocks + "M30\r\n";
  const QByteArray closed1 = unclosed + "%\r\n";
  const QByteArray closed2 = "%\r\nO1001\r\n" + blocks + "M30\r\n%\r\n";
  const struct {
    const char* name;
    QString machine;
    QByteArray first, second;
    bool stopFirst;  // Stop before the second came: Start then asks about it
    QByteArray heard;
  } cases[] = {
      {"end %, the first unclosed, Stop after the second", kPercent, unclosed, closed2, false, "%"},
      {"end %, the first unclosed, Stop before the second", kPercent, unclosed, closed2, true, "%"},
      {"no end of data, Stop after the second", kNoEnd, closed1, closed2, false, {}},
      {"no end of data, Stop before the second", kNoEnd, closed1, closed2, true, {}},
  };
  for (const auto& c : cases) {
    auto form = StartReceive(c.machine);
    const int before = form->Children().size();
    WriteBurst(setup_.Pty().master(), c.first);
    QVERIFY2(testing::WaitFor([&] { return PanelStatus(*form) == kProbableEnd; }, kLongWaitMs),
             qPrintable(QString(c.name) + ": " + PanelStatus(*form)));
    if (c.stopFirst) {
      PanelButton(*form, "cmdStop")->click();
      QCOMPARE(PanelStatus(*form), kFileCopied);
      // The port stays open to hear the control: a serial port that closed
      // would lose what it sends (this pseudo-terminal would keep it for
      // the next open).
      QVERIFY2(form->Dnc()->Controller().Link().IsOpen(), c.name);
      ExpectWindows(*form, before, {c.first}, c.name);
      if (QTest::currentTestFailed()) return;
      QVERIFY2(form->Children().back()->windowTitle().contains(kNoEndMarkCaption), c.name);
      // It comes while the panel stands stopped: it waits at the port.
      WriteBurst(setup_.Pty().master(), c.second);
      QTest::qWait(2 * kQuietMs);
      QCOMPARE(form->Children().size(), before + 1);
      recorder_.ScriptAnswer(platform::kYes);
      PanelButton(*form, "cmdStart")->click();
      // Start asks about it, and keeps it as the answer says.
      QVERIFY2(
          testing::WaitFor([&] { return recorder_.Texts().join('\n').contains(kAskedBeforeStart); },
                           kLongWaitMs),
          qPrintable(QString(c.name) + ": " + PanelStatus(*form)));
      QVERIFY2(testing::WaitFor([&] { return Received(*form) == c.second.size(); }, kLongWaitMs),
               qPrintable(QString(c.name) + ": " + PanelLabel(*form, "lblDNCSentChars")));
    } else {
      // Long after the quiet, and before the user is back.
      QTest::qWait(kQuietMs);
      WriteBurst(setup_.Pty().master(), c.second);
      QVERIFY2(testing::WaitFor([&] { return Received(*form) == c.first.size() + c.second.size(); },
                                kLongWaitMs),
               qPrintable(QString(c.name) + ": " + PanelLabel(*form, "lblDNCSentChars")));
      // The first is in its window as soon as the second begins.
      QVERIFY2(testing::WaitFor([&] { return form->Children().size() == before + 1; }), c.name);
      QVERIFY2(form->Children().back()->windowTitle().contains(kNoEndMarkCaption), c.name);
      if (c.machine == kPercent) {
        QVERIFY2(testing::WaitFor([&] { return PanelStatus(*form) == kClosingFiles; }), c.name);
      }
      QVERIFY(recorder_.Texts().isEmpty());
    }
    // The user's Stop keeps the second, whatever it had come to.
    if (PanelButton(*form, "cmdStop")->isEnabled()) PanelButton(*form, "cmdStop")->click();
    QVERIFY2(testing::WaitFor([&] { return form->Children().size() == before + 2; }), c.name);
    ExpectWindows(*form, before, {c.first, c.second}, c.name);
    if (QTest::currentTestFailed()) return;
    // The control hears the end it sent, once, and nothing for the first.
    const QByteArray heard = WithoutFlowCharacters(setup_.Pty().ReadAll());
    QVERIFY2(heard == c.heard, qPrintable(QString(c.name) + ": " + heard.toHex()));
    for (TMDIChild* doc : form->Children()) doc->SetModified(false);
    recorder_.Clear();
    form->close();
  }
}

void DncReceivePauseWindowTest::theRestOfAProgramThatPausedJoinsIt() {
  // The control pauses inside a program longer than the receive's quiet:
  // between blocks, inside a line, between the CR and the LF of a line end.
  const QByteArray head = "%\r\nO1000\r\n" + NumberedProgram({}, 700, {});
  const QByteArray tail = NumberedProgram("N2000 G1 X5.\r\n", 500, "M30\r\n%\r\n");
  const QByteArray whole = head + tail;
  const struct {
    const char* name;
    QString machine;
    qsizetype pauseAt;
    bool ends;  // its end of data comes after the rest
  } cases[] = {
      {"between blocks", kPercent, head.size(), true},
      {"inside a line", kPercent, head.size() + 8, true},
      {"between CR and LF", kPercent, head.size() - 1, true},
      {"between blocks, no end of data", kNoEnd, head.size(), false},
  };
  for (const auto& c : cases) {
    auto form = StartReceive(c.machine);
    const int before = form->Children().size();
    WriteBurst(setup_.Pty().master(), whole.left(c.pauseAt));
    QVERIFY2(testing::WaitFor([&] { return PanelStatus(*form) == kProbableEnd; }, kLongWaitMs),
             qPrintable(QString(c.name) + ": " + PanelStatus(*form)));
    QTest::qWait(kQuietMs);
    WriteBurst(setup_.Pty().master(), whole.mid(c.pauseAt));
    const QString end = c.ends ? kStoredAtEnd : kProbableEnd;
    QVERIFY2(testing::WaitFor(
                 [&] { return Received(*form) == whole.size() && PanelStatus(*form) == end; },
                 kLongWaitMs),
             qPrintable(QString(c.name) + ": " + PanelStatus(*form)));
    if (!c.ends) PanelButton(*form, "cmdStop")->click();
    ExpectWindows(*form, before, {whole}, c.name);
    if (QTest::currentTestFailed()) return;
    // Whole once its end came: never passed off as cut.
    QCOMPARE(form->Children().back()->windowTitle().contains(kNoEndMarkCaption), !c.ends);
    const QByteArray heard = WithoutFlowCharacters(setup_.Pty().ReadAll());
    QVERIFY2(heard == (c.ends ? "%" : ""), qPrintable(QString(c.name) + ": " + heard.toHex()));
    for (TMDIChild* doc : form->Children()) doc->SetModified(false);
    recorder_.Clear();
    form->close();
  }
}

void DncReceivePauseWindowTest::stopOrCloseAsTheNextProgramComesKeepsWhatCame() {
  // The user presses Stop, as the panel asked, just as the next program has
  // begun to come: what came of it is kept, marked incomplete, the port
  // stays open, and the rest waits for the next Start's question. Close
  // keeps what came as well, and closes the port with the panel.
  const QByteArray first = "%\r\nO1000\r\n" + NumberedProgram({}, 700, {}) + "M30\r\n";
  const QByteArray second = "%\r\nO1001\r\n" + NumberedProgram({}, 3000, {}) + "M30\r\n%\r\n";
  // The control is in the middle of it when the button is pressed.
  const qsizetype cut = second.indexOf("\r\nN200 ") + 2;
  for (const char* button : {"cmdStop", "cmdCloseDNC"}) {
    const bool stop = QByteArray(button) == "cmdStop";
    auto form = StartReceive(kPercent);
    const int before = form->Children().size();
    WriteBurst(setup_.Pty().master(), first);
    QVERIFY2(testing::WaitFor([&] { return PanelStatus(*form) == kProbableEnd; }, kLongWaitMs),
             qPrintable(PanelStatus(*form)));
    WriteBurst(setup_.Pty().master(), second.left(cut));
    QVERIFY(testing::WaitFor([&] { return Received(*form) == first.size() + cut; }, kLongWaitMs));
    PanelButton(*form, button)->click();
    QCOMPARE(form->Dnc()->Controller().Link().IsOpen(), stop);
    QCOMPARE(form->Dnc()->Panel()->isHidden(), !stop);
    QCOMPARE(form->Children().size(), before + 2);
    QCOMPARE(ByteDifference(StoredProgram(first), DocumentBytes(form->Children()[before])),
             QString());
    TMDIChild* beginning = form->Children()[before + 1];
    QVERIFY(beginning->windowTitle().contains(kIncompleteCaption));
    QCOMPARE(ByteDifference(second.left(cut), DocumentBytes(beginning)), QString());
    if (stop) {
      QCOMPARE(PanelStatus(*form), kCancelledPartKept);
      // The rest comes while the panel stands stopped: Start asks about it.
      WriteBurst(setup_.Pty().master(), second.mid(cut));
      QTest::qWait(2 * kQuietMs);
      recorder_.ScriptAnswer(platform::kYes);
      PanelButton(*form, "cmdStart")->click();
      QVERIFY2(
          testing::WaitFor([&] { return recorder_.Texts().join('\n').contains(kAskedBeforeStart); },
                           kLongWaitMs),
          qPrintable(PanelStatus(*form)));
      // Kept, it is received: counted, and stored by Stop.
      QVERIFY2(
          testing::WaitFor([&] { return Received(*form) == second.size() - cut; }, kLongWaitMs),
          qPrintable(PanelStatus(*form) + ", " + PanelLabel(*form, "lblDNCSentChars")));
      PanelButton(*form, "cmdStop")->click();
      QCOMPARE(form->Children().size(), before + 3);
      QCOMPARE(ByteDifference(second.mid(cut), DocumentBytes(form->Children()[before + 2])),
               QString());
    }
    for (TMDIChild* doc : form->Children()) doc->SetModified(false);
    recorder_.Clear();
    form->close();
  }
}

QTEST_MAIN(DncReceivePauseWindowTest)
#include "dnc_receive_pause_window_test.moc"
