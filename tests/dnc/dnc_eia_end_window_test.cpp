// An EIA machine's end of data through the real main window, from a control
// on a pseudo-terminal that punches its tapes at its own pace and stops at
// an XOFF: given as EIA codes, typed "M30" or typed "%", the end of each
// tape is seen, each program is stored as the control sent it, and what
// goes back to the control never holds its line, so that its next program
// comes.
#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <memory>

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
constexpr int kQuietMs = 1500;
// A tape of some hundred characters takes well under this, unless the
// line is held.
constexpr int kTapeMs = 10000;
constexpr int kLongWaitMs = 60000;
constexpr int kChunk = 64;

// The machines, as the Receive menu lists them: EIA, Xon/Xoff.
const QString kCodes = "EiaCodes";       // its end of data the EIA codes of M30
const QString kTypedM30 = "EiaM30";      // typed as "M30"
const QString kTypedPercent = "EiaEor";  // typed as "%"
const QString kClosingFiles = "End-of-data received from machine tool - Closing Files";
const QString kNotSentBack = "the end of data was not sent back";
const char kEndOfRecord = 0x0B;  // EIA's "%"

dnc::MEntry EiaMachine(const std::string& name, const QByteArray& end) {
  dnc::MEntry m = ReceiveMachine(name, end.toStdString(), kPort);
  m.CharCode = 1;
  return m;
}

}  // namespace

class DncEiaEndWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void eiaTapesBackToBackAreEachStoredAndTheLineIsNeverHeld();

 private:
  platform::RecordingMessageService recorder_;
  ReceiveWindowSetup setup_;
};

void DncEiaEndWindowTest::init() {
  QVERIFY(setup_.Begin(kPort,
                       {EiaMachine("EiaCodes", ToEia("M30")), EiaMachine("EiaM30", "M30"),
                        EiaMachine("EiaEor", "%")},
                       recorder_));
}

void DncEiaEndWindowTest::cleanup() { setup_.End(); }

void DncEiaEndWindowTest::eiaTapesBackToBackAreEachStoredAndTheLineIsNeverHeld() {
  const QByteArray blocks = NumberedProgram({}, 400, {});
  // Punched back to back, "%" at the ends only; with "%" as the end of
  // data, each tape closed.
  const QByteArray m30First = "%\r\nO1111\r\n" + blocks + "M30\r\n";
  const QByteArray m30Second = "O2222\r\n" + blocks + "M30\r\n%\r\n";
  const QByteArray eorFirst = m30First + "%\r\n";
  const QByteArray eorSecond = "%\r\n" + m30Second;
  const struct {
    const char* name;
    QString machine;
    QByteArray first, second;
    QByteArray answer;  // what goes back at each end
  } cases[] = {
      {"the end of data as EIA codes", kCodes, m30First, m30Second, {}},
      {"the end of data typed M30", kTypedM30, m30First, m30Second, {}},
      {"the end of data typed %", kTypedPercent, eorFirst, eorSecond, QByteArray(1, kEndOfRecord)},
  };
  for (const auto& c : cases) {
    dnc::DncTimeouts timeouts = dnc::DncTimeouts{}.Scaled(0.01);
    timeouts.asciiEofMs = kQuietMs;
    auto form = ArmedReceiveWindow(c.machine, QString(), timeouts);
    PanelButton(*form, "cmdStart")->click();
    const int before = form->Children().size();
    QByteArray heard;
    {
      PacedControl control(setup_.Pty().master(), ToEia(c.first), kChunk);
      QVERIFY2(testing::WaitFor([&] { return PanelStatus(*form).startsWith(kClosingFiles); },
                                kLongWaitMs),
               qPrintable(QString(c.name) + ": " + PanelStatus(*form)));
      // The answer is on its way to the control before its next tape.
      QTest::qWait(100);
      heard += control.Heard();
    }
    {
      // The next tape, after the end: the control first reads what we said.
      PacedControl control(setup_.Pty().master(), ToEia(c.second), kChunk);
      const qsizetype total = ToEia(c.first).size() + ToEia(c.second).size();
      const bool came = testing::WaitFor(
          [&] { return PanelLabel(*form, "lblDNCSentChars").toInt() == total; }, kTapeMs);
      heard += control.Heard();
      QVERIFY2(came, qPrintable(QString(c.name) + ": the control was held: " + heard.toHex(' ') +
                                ", " + PanelStatus(*form)));
    }
    QVERIFY2(
        testing::WaitFor([&] { return PanelStatus(*form).startsWith(kStoredAtEnd); }, kLongWaitMs),
        qPrintable(QString(c.name) + ": " + PanelStatus(*form)));
    QCOMPARE(form->Children().size(), before + 2);
    QCOMPARE(ByteDifference(c.first, DocumentBytes(form->Children()[before])), QString());
    QCOMPARE(ByteDifference(c.second, DocumentBytes(form->Children()[before + 1])), QString());
    heard += setup_.Pty().ReadAll();
    QVERIFY2(heard == c.answer.repeated(2), qPrintable(QString(c.name) + ": " + heard.toHex(' ')));
    // An end that cannot go back is said to have stayed here.
    QCOMPARE(PanelStatus(*form).contains(kNotSentBack), c.answer.isEmpty());
    for (TMDIChild* doc : form->Children()) doc->SetModified(false);
    recorder_.Clear();
    form->close();
  }
}

QTEST_MAIN(DncEiaEndWindowTest)
#include "dnc_eia_end_window_test.moc"
