// Where one received program ends and the next begins, through the real
// main window, from a control on a pseudo-terminal: programs punched back to
// back after M30, a tape's tail of subprograms, a closing "%" that lost its
// line end before a pause, EIA end words, a "%" after a block, a comment
// line between tapes. Every program is stored byte for byte as the control
// sent it, in a window of its own, and the control hears each end once.
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <vector>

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
// A receive ends after this much quiet, unless a case pauses longer.
constexpr int kQuietMs = 1000;
constexpr int kLongWaitMs = 60000;

// The machines, as the Receive menu lists them.
const QString kPercent = "Percent";        // its end of data "%"
const QString kEndWord = "EndWord";        // its end of data "M30"
const QString kEiaEndWord = "EiaEndWord";  // EIA codes, its end of data the codes of "M30"
const QString kEiaTyped = "EiaTyped";      // EIA codes, its end of data typed as "M30"
const QByteArray kM30 = "M30";

const char kPunchOn = '\x12';
const char kPunchOff = '\x14';
const QString kNoEndMarkCaption = " (no end-of-data mark)";

// One program (or piece) as the control sends it, in ASCII.
struct Sent {
  QByteArray text;
  bool endMark = true;  // its end of data comes (the control is told)
};

}  // namespace

class DncProgramSplitWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void eachProgramIsStoredAsTheControlSentIt();
  void aBlockAfterTheEndThatTheLineLeavesUndecidedIsAProgramOfItsOwn();

 private:
  platform::RecordingMessageService recorder_;
  ReceiveWindowSetup setup_;
  QTemporaryDir work_;
};

void DncProgramSplitWindowTest::init() {
  dnc::MEntry eiaEndWord = ReceiveMachine("EiaEndWord", ToEia(kM30).toStdString(), kPort);
  eiaEndWord.CharCode = 1;
  dnc::MEntry eiaTyped = ReceiveMachine("EiaTyped", "M30", kPort);
  eiaTyped.CharCode = 1;
  QVERIFY(setup_.Begin(kPort,
                       {ReceiveMachine("Percent", "%", kPort),
                        ReceiveMachine("EndWord", "M30", kPort), eiaEndWord, eiaTyped},
                       recorder_));
}

void DncProgramSplitWindowTest::cleanup() { setup_.End(); }

void DncProgramSplitWindowTest::eachProgramIsStoredAsTheControlSentIt() {
  const QByteArray blocks = NumberedProgram({}, 600, {});
  const QByteArray closed2 = "O2222\r\n" + blocks + "M30\r\n%\r\n";
  const QByteArray tape1001 = "%\r\nO1001\r\n" + blocks + "M30\r\n%\r\n";
  const struct {
    const char* name;
    QString machine;
    bool eia;
    std::vector<Sent> sent;  // in order; the first is saved under the Auto Save name
    int pauseMs;             // between the pieces (0: one burst)
    // Of the bytes before the pause, those that wait unplaced after an end
    // mark (the receive has all the others).
    int unplacedAtPause = 0;
  } cases[] = {
      // "%" only at the ends of the punch: the second is a program of its own.
      {"programs back to back",
       kEndWord,
       false,
       {{"%\r\nO1111\r\n" + blocks + "M30\r\n"}, {closed2}},
       0},
      {"a subprogram after M30, then the next program",
       kEndWord,
       false,
       {{"%\r\nO1111\r\nN5 M98 P2000\r\n" + blocks + "M30\r\nO2000\r\nN10 G1 X1.\r\nM99\r\n"},
        {closed2}},
       0},
      // A tape's tail of subprograms ends at its closing "%".
      {"a labelled subprogram and the tape's closing %",
       kEndWord,
       false,
       {{"%\r\nO1000\r\nN5 M97 P100\r\n" + blocks +
         "M30\r\nN100 G1 X5.\r\nN101 G1 Y5.\r\nM99\r\n%\r\n"},
        {tape1001}},
       0},
      {"an O-numbered subprogram and the tape's closing %",
       kEndWord,
       false,
       {{"%\r\nO1000\r\nN5 M98 P2000\r\n" + blocks + "M30\r\nO2000\r\nN10 G1 X5.\r\nM99\r\n%\r\n"},
        {tape1001}},
       0},
      {"a subprogram after the closing %",
       kEndWord,
       false,
       {{"%\r\nO1000\r\nN5 M98 P2000\r\n" + blocks +
         "M30\r\n%\r\nO2000\r\nN10 G1 X5.\r\nM99\r\n%\r\n"},
        {closed2}},
       0},
      // "M30 %" on one line, as some posts write it, closes the tape.
      {"M30 % on one line",
       kEndWord,
       false,
       {{"%\r\nO1111\r\n" + blocks + "M30 %\r\n"}, {"O2222\r\n" + blocks + "M30 %\r\n"}},
       0},
      // The closing "%" without its line end, then a pause, then the next tape.
      {"%% after M30, 50 ms apart",
       kEndWord,
       false,
       {{"%\r\nO1111\r\n" + blocks + "M30\r\n%"}, {"%\r\n" + closed2}},
       50,
       3},
      {"%% after M30, 150 ms apart",
       kEndWord,
       false,
       {{"%\r\nO1111\r\n" + blocks + "M30\r\n%"}, {"%\r\n" + closed2}},
       150,
       3},
      {"%% after M30, 2 s apart",
       kEndWord,
       false,
       {{"%\r\nO1111\r\n" + blocks + "M30\r\n%"}, {"%\r\n" + closed2}},
       2000,
       3},
      {"%% as the end of data, 150 ms apart",
       kPercent,
       false,
       {{"%\r\nO1111\r\n" + blocks + "%"}, {"%\r\nO2222\r\n" + blocks + "%\r\n"}},
       150,
       1},
      {"%% as the end of data, 2 s apart",
       kPercent,
       false,
       {{"%\r\nO1111\r\n" + blocks + "%"}, {"%\r\nO2222\r\n" + blocks + "%\r\n"}},
       2000,
       1},
      // EIA: M30 given as its EIA codes, or typed as ASCII text.
      {"EIA, M30 as EIA codes",
       kEiaEndWord,
       true,
       {{"%\r\nO1111\r\n" + blocks + "M30\r\n"}, {closed2}},
       0},
      {"EIA, M30 typed as ASCII",
       kEiaTyped,
       true,
       {{"%\r\nO1111\r\n" + blocks + "M30\r\n"}, {closed2}},
       0},
      // "%" after a block is the comment the editor shows.
      {"a % after a block",
       kPercent,
       false,
       {{"%\r\nO1111\r\nN100 G1 X10. F200\r\nN110 G1 X11.077 Y11. F200 %FEED 100\r\n" + blocks +
         "%\r\n"},
        {"%\r\nO2222\r\n" + blocks + "%\r\n"}},
       0},
      // A comment line between punched tapes is a piece of its own; the
      // punch-on after it opens the next tape.
      {"a comment line between tapes",
       kPercent,
       false,
       {{kPunchOn + QByteArray("%\r\nO1111\r\n") + blocks + "%\r\n" + kPunchOff},
        {"(NEXT PART - 100% CHECKED)\r\n", false},
        {kPunchOn + QByteArray("%\r\nO2222\r\n") + blocks + "%\r\n" + kPunchOff}},
       0},
  };
  for (const auto& c : cases) {
    const QString file = work_.filePath("first.nc");
    QFile::remove(file);
    dnc::DncTimeouts timeouts = dnc::DncTimeouts{}.Scaled(0.01);
    timeouts.asciiEofMs = kQuietMs + c.pauseMs;
    auto form = ArmedReceiveWindow(c.machine, file, timeouts);
    PanelButton(*form, "cmdStart")->click();
    const int before = form->Children().size();
    QByteArray all;
    int ends = 0;
    for (const Sent& s : c.sent) {
      if (!all.isEmpty() && c.pauseMs > 0) {
        // All that came so far has reached the receive (the bytes after an
        // end mark wait unplaced); then the line stays quiet a while.
        QVERIFY2(testing::WaitFor(
                     [&] {
                       return form->Dnc()->Controller().Protocol().ReceivedInAll() >=
                              all.size() - c.unplacedAtPause;
                     },
                     kLongWaitMs),
                 c.name);
        QTest::qWait(c.pauseMs);
      }
      const QByteArray bytes = c.eia ? ToEia(s.text) : s.text;
      WriteBurst(setup_.Pty().master(), bytes);
      all += bytes;
      ends += s.endMark ? 1 : 0;
    }
    QVERIFY2(
        testing::WaitFor([&] { return PanelStatus(*form).startsWith(kStoredAtEnd); }, kLongWaitMs),
        qPrintable(QString(c.name) + ": " + PanelStatus(*form)));
    QCOMPARE(form->Children().size(), before + static_cast<int>(c.sent.size()));
    for (size_t k = 0; k < c.sent.size(); ++k) {
      TMDIChild* doc = form->Children()[before + static_cast<int>(k)];
      const QByteArray want = StoredProgram(c.sent[k].text);
      const QString diff = ByteDifference(want, DocumentBytes(doc));
      QVERIFY2(diff.isEmpty(),
               qPrintable(QString("%1, program %2: %3").arg(c.name).arg(k + 1).arg(diff)));
      // A piece without its end of data never looks whole.
      QVERIFY2(doc->windowTitle().contains(kNoEndMarkCaption) == !c.sent[k].endMark,
               qPrintable(QString(c.name) + ": " + doc->windowTitle()));
    }
    const QString saved = ByteDifference(StoredProgram(c.sent[0].text), FileBytes(file));
    QVERIFY2(saved.isEmpty(), qPrintable(QString(c.name) + ", saved: " + saved));
    QCOMPARE(PanelLabel(*form, "lblDNCSentChars"), QString::number(all.size()));
    // The control hears each end once, as the user sees it; an EIA M30, whose
    // codes hold the XOFF of this Xon/Xoff line, never.
    const QByteArray end = c.machine == kPercent ? "%" : (c.eia ? QByteArray() : kM30);
    const QByteArray heard =
        c.eia ? setup_.Pty().ReadAll() : WithoutFlowCharacters(setup_.Pty().ReadAll());
    QVERIFY2(heard == end.repeated(ends), qPrintable(QString(c.name) + ": " + heard.toHex()));
    for (TMDIChild* doc : form->Children()) doc->SetModified(false);
    recorder_.Clear();
    form->close();
  }
}

void DncProgramSplitWindowTest::aBlockAfterTheEndThatTheLineLeavesUndecidedIsAProgramOfItsOwn() {
  // Blocks after M30 that neither end with M99 nor with M30 when the line
  // goes quiet, or when the user stops: never the ended program's tail. It
  // is saved whole under its name; they open in a window of their own,
  // never passed off as whole.
  const QByteArray first = "%\r\nO1111\r\n" + NumberedProgram({}, 600, {}) + "M30\r\n";
  const QByteArray rest = "O2222\r\nN10 G1 X1.\r\nN20 G1 Y2.\r\n";
  const QString kFileCopied = "File copied to editor";
  const struct {
    const char* name;
    bool stop;  // the user stops before the line goes quiet
    QString status;
    QString caption;
  } cases[] = {{"quiet", false, kFileCopied, kNoEndMarkCaption},
               {"Stop", true, kCancelledPartKept, kIncompleteCaption}};
  for (const auto& c : cases) {
    const QString file = work_.filePath("first.nc");
    QFile::remove(file);
    dnc::DncTimeouts timeouts = dnc::DncTimeouts{}.Scaled(0.01);
    timeouts.asciiEofMs = c.stop ? kLongWaitMs : kQuietMs;
    auto form = ArmedReceiveWindow(kEndWord, file, timeouts);
    PanelButton(*form, "cmdStart")->click();
    const int before = form->Children().size();
    WriteBurst(setup_.Pty().master(), first + rest);
    if (c.stop) {
      QVERIFY(testing::WaitFor(
          [&] {
            return form->Dnc()->Controller().Protocol().ReceivedInAll() ==
                   first.size() + rest.size();
          },
          kLongWaitMs));
    } else {
      QVERIFY2(testing::WaitFor([&] { return PanelStatus(*form) == kProbableEnd; }, kLongWaitMs),
               qPrintable(PanelStatus(*form)));
    }
    PanelButton(*form, "cmdStop")->click();
    QCOMPARE(PanelStatus(*form), c.status);
    QCOMPARE(form->Children().size(), before + 2);
    QCOMPARE(ByteDifference(first, FileBytes(file)), QString());
    TMDIChild* second = form->Children()[before + 1];
    QCOMPARE(ByteDifference(rest, DocumentBytes(second)), QString());
    QVERIFY2(second->windowTitle().contains(c.caption), qPrintable(second->windowTitle()));
    QCOMPARE(PanelLabel(*form, "lblDNCSentChars"), QString::number(first.size() + rest.size()));
    for (TMDIChild* doc : form->Children()) doc->SetModified(false);
    recorder_.Clear();
    form->close();
  }
}

QTEST_MAIN(DncProgramSplitWindowTest)
#include "dnc_program_split_window_test.moc"
