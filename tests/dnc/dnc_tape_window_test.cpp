// Several programs in one receive, through the real main window, from a
// control on a pseudo-terminal: the framing a tape carries between its
// programs stays with the program it belongs to, a receive file that fills
// up loses nothing, and a program saved while the receive runs on is told
// without a box standing over Stop.
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "armed_receive_window.h"
#include "byte_difference.h"
#include "control_peer.h"
#include "dnc/eia_table.h"
#include "dnc/machine_table.h"
#include "dnc/ui/dnc_panel.h"
#include "file_size_limit.h"
#include "platform/registry_store.h"
#include "pseudo_terminal.h"
#include "receive_machines.h"
#include "receive_texts.h"
#include "receive_window_setup.h"
#include "shell/command_line.h"
#include "shell/file_commands.h"
#include "shell/main_form.h"
#include "shell/main_form_dnc.h"
#include "shell/mdi_child.h"
#include "tests/support/main_form_access.h"
#include "tests/support/recording_message_service.h"

using namespace corvelle;
using namespace corvelle::dnc::testing;

namespace {

constexpr int kPort = 7;
// A receive ends after this much quiet; one kept open waits for Stop.
constexpr int kQuietMs = 1000;
constexpr int kOpenMs = 60000;
constexpr int kLongWaitMs = 60000;
// Long enough for anything queued in the event loop to have run.
constexpr int kSettleMs = 300;
const QString kKeptInMemory = "kept in memory";
// What a full disk says when a write cannot go on.
const QString kFileTooLarge = "File too large";

// The machines, as the Receive menu lists them.
const QString kPercent = "Percent";        // its end of data "%"
const QString kEndWord = "EndWord";        // its end of data "M30"
const QString kEia = "Eia";                // EIA codes, its end of data the code of "%"
const QString kEiaEndWord = "EiaEndWord";  // EIA codes, its end of data the codes of "M30"

const char kPunchOn = '\x12';
const char kPunchOff = '\x14';
const char kDel = '\x7F';

QByteArray Program(const QByteArray& head, int bytes, const QByteArray& tail) {
  return dnc::testing::NumberedProgram(head, bytes, tail);
}

dnc::MEntry Receiver(const std::string& name, const std::string& end) {
  return dnc::testing::ReceiveMachine(name, end, kPort);
}

}  // namespace

class DncTapeWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void tapeFramingStaysWithItsProgram();
  void aReceiveFileThatFillsUpKeepsWhatCame();
  void aProgramSavedWhileTheReceiveRunsOnLeavesStopUsable();
  void stopWhileStartReadsKeepsWhatTheFileCannotTake();
  void theEditorsOwnCommentStartersAreRead();
  void aColonNumberBeginsTheNextProgramWhereColonStartsNoComment();

 private:
  // A fresh main window with a receive from `machine` started, Auto Save
  // to `file`, ending after `quietMs` of silence; `before` came first, and
  // Start reads it until that much silence too.
  // `fresh`: no file stands under the Auto Save name.
  std::unique_ptr<TMainForm> StartReceive(const QString& machine, const QString& file, int quietMs,
                                          const QByteArray& before = {}, bool fresh = true);
  dnc::DncPanel* Panel(TMainForm& form) { return form.Dnc()->Panel(); }
  QPushButton* Button(TMainForm& form, const char* name) {
    return Panel(form)->findChild<QPushButton*>(name);
  }
  QString Label(TMainForm& form, const char* name) {
    return Panel(form)->findChild<QLabel*>(name)->text();
  }
  QString Status(TMainForm& form) { return Label(form, "lblDNCStatus"); }
  static QByteArray Bytes(TMDIChild* doc) {
    return QByteArray::fromStdString(std::string(doc->Document().Bytes()));
  }
  static QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
  }
  bool ShownSaved(const QString& name) const {
    for (const auto& m : recorder_.Shown())
      if (m.text.contains(kSavedAs + name)) return true;
    return false;
  }

  int Control() { return setup_.Pty().master(); }

  platform::RecordingMessageService recorder_;
  dnc::testing::ReceiveWindowSetup setup_;
  QTemporaryDir work_;
};

void DncTapeWindowTest::init() {
  dnc::MEntry eia = Receiver("Eia", ToEia("%").toStdString());
  eia.CharCode = 1;
  dnc::MEntry eiaEndWord = Receiver("EiaEndWord", ToEia("M30").toStdString());
  eiaEndWord.CharCode = 1;
  QVERIFY(setup_.Begin(
      kPort, {Receiver("Percent", "%"), Receiver("EndWord", "M30"), eia, eiaEndWord}, recorder_));
}

void DncTapeWindowTest::cleanup() { setup_.End(); }

std::unique_ptr<TMainForm> DncTapeWindowTest::StartReceive(const QString& machine,
                                                           const QString& file, int quietMs,
                                                           const QByteArray& before, bool fresh) {
  if (fresh) QFile::remove(file);
  dnc::DncTimeouts timeouts = dnc::DncTimeouts{}.Scaled(0.01);
  timeouts.asciiEofMs = timeouts.earlyQuietMs = timeouts.earlyLimitMs = quietMs;
  auto form = dnc::testing::ArmedReceiveWindow(machine, file, timeouts);
  dnc::testing::WriteBurst(Control(), before);
  QTest::qWait(kSettleMs);
  Button(*form, "cmdStart")->click();
  return form;
}

void DncTapeWindowTest::tapeFramingStaysWithItsProgram() {
  // Two programs back to back, each framed as its control punches it: each
  // is stored as it came, its framing with it and none of it in the other.
  const QByteArray percentTape1 = Program("%\r\nO1111\r\n", 3000, "%\r\n");
  const QByteArray percentTape2 = Program("%\r\nO2222\r\n", 4000, "%\r\n");
  const QByteArray closing1 = Program("%\r\nO1111\r\n", 3000, "M30\r\n%\r\n");
  const QByteArray closing2 = Program("%\r\nO2222\r\n", 4000, "M30\r\n%\r\n");
  const QByteArray eia1 = Program("%\r\nO1111\r\n", 3000, "%\r\n");
  const QByteArray eia2 = Program("%\r\nO2222\r\n", 4000, "%\r\n");
  const QByteArray delTrailer(10, kDel);
  // Comments read as the editor reads them, ";" too.
  const QByteArray semicolon1 = Program("%\r\nO1111 ; STEPOVER 40%\r\n", 3000, "%\r\n");
  // End of data M30: a comment line or a "%" in a comment after it, tapes
  // opened by "%" and not closed, a program made of the end word's letters.
  const QByteArray commentLine1 =
      Program("%\r\nO1111\r\n", 3000, "M30\r\n(END OF PART 1)\r\n%\r\n");
  const QByteArray doneComment1 = Program("%\r\nO1111\r\n", 3000, "N9990 M30 (100% DONE)\r\n%\r\n");
  const QByteArray opened1 = Program("%\r\nO1111\r\n", 3000, "M30\r\n");
  const QByteArray opened2 = Program("%\r\nO2222\r\n", 4000, "M30\r\n");
  const QByteArray endLetters = "M0 M30\r\n";
  const struct {
    const char* name;
    QString machine;
    QByteArray first, second;  // as the control sends them
    QByteArray firstStored;    // the first as the Auto Save file holds it
    QByteArray secondStored;   // the second as its document holds it
    bool secondEnds;           // the second's own end mark closes it
  } cases[] = {
      // A last line without its end gets one, as every stored program does.
      {"punch-on and punch-off", kPercent, kPunchOn + percentTape1 + kPunchOff,
       kPunchOn + percentTape2 + kPunchOff, kPunchOn + percentTape1 + kPunchOff + "\r\n",
       kPunchOn + percentTape2 + kPunchOff + "\r\n", true},
      {"a DEL leader", kPercent, QByteArray(8, kDel) + percentTape1,
       QByteArray(8, kDel) + percentTape2, QByteArray(8, kDel) + percentTape1,
       QByteArray(8, kDel) + percentTape2, true},
      {"a name header on the % line", kPercent,
       Program("%_N_A_MPF\r\n;$PATH=/_N_WKS_DIR\r\n", 3000, "M30\r\n"),
       Program("%_N_B_MPF\r\n;$PATH=/_N_WKS_DIR\r\n", 4000, "M30\r\n"),
       Program("%_N_A_MPF\r\n;$PATH=/_N_WKS_DIR\r\n", 3000, "M30\r\n"),
       Program("%_N_B_MPF\r\n;$PATH=/_N_WKS_DIR\r\n", 4000, "M30\r\n"), false},
      {"the closing % after M30", kEndWord, closing1, closing2, closing1, closing2, true},
      // EIA's DEL is no character of the receive table: it reads as "?",
      // on the last line of the program it trails.
      {"an EIA DEL trailer", kEia, ToEia(eia1) + delTrailer, ToEia(eia2) + delTrailer,
       eia1 + QByteArray(delTrailer.size(), '?') + "\r\n",
       eia2 + QByteArray(delTrailer.size(), '?') + "\r\n", true},
      {"a % in a ; comment", kPercent, semicolon1, percentTape2, semicolon1, percentTape2, true},
      {"a comment line before the closing %", kEndWord, commentLine1, closing2, commentLine1,
       closing2, true},
      {"a % in a comment on the M30 line", kEndWord, doneComment1, closing2, doneComment1, closing2,
       true},
      {"tapes opened by % and not closed", kEndWord, opened1, opened2, opened1, opened2, true},
      {"M0 M30 after the end", kEndWord, closing1, endLetters, closing1, endLetters, true},
      {"EIA ending M30", kEiaEndWord, ToEia(closing1), ToEia(closing2), closing1, closing2, true},
  };
  for (const auto& c : cases) {
    const QString file = work_.filePath("first.nc");
    auto form = StartReceive(c.machine, file, kQuietMs);
    const int before = form->Children().size();
    dnc::testing::WriteBurst(Control(), c.first + c.second);
    const QString end = c.secondEnds ? kStoredAtEnd : kProbableEnd;
    // (An EIA end of M30 is not answered on this Xon/Xoff line: the status
    // goes on to say so.)
    QVERIFY2(testing::WaitFor([&] { return Status(*form).startsWith(end); }, kLongWaitMs),
             qPrintable(QString(c.name) + ": " + Status(*form)));
    // Nothing after the second waits to be stored but what Stop is for.
    QCOMPARE(Button(*form, "cmdStop")->isEnabled(), !c.secondEnds);
    if (!c.secondEnds) Button(*form, "cmdStop")->click();
    QCOMPARE(form->Children().size(), before + 2);
    QVERIFY2(FileBytes(file) == c.firstStored,
             qPrintable(QString(c.name) + ": " + FileBytes(file).left(20).toHex() + " .. " +
                        FileBytes(file).right(20).toHex()));
    QVERIFY2(Bytes(form->Children()[before]) == c.firstStored, c.name);
    TMDIChild* second = form->Children()[before + 1];
    QVERIFY2(Bytes(second) == c.secondStored, qPrintable(QString(c.name) + ": " + Bytes(second)));
    QVERIFY2(second->IsUntitled(), c.name);
    QCOMPARE(Label(*form, "lblDNCSentChars"), QString::number(c.first.size() + c.second.size()));
    // Only the first was saved, under the name chosen: the second is
    // never offered that name (a window now has it open).
    QVERIFY(testing::WaitFor([&] { return ShownSaved("first.nc"); }));
    QCOMPARE(recorder_.Shown().size(), size_t(1));
    recorder_.Clear();
    second->SetModified(false);
    form->close();
  }
}

void DncTapeWindowTest::aReceiveFileThatFillsUpKeepsWhatCame() {
  // The disk fills while the second program comes (the file-size limit
  // stands in for it): the rest of it is kept in memory, the panel says
  // what failed, and it opens whole.
  constexpr rlim_t kRoom = 4096;
  const QByteArray first = dnc::testing::Tape(3000, 1111);
  const QByteArray second = dnc::testing::Tape(9000, 2222);
  const QString file = work_.filePath("first.nc");
  auto form = StartReceive(kPercent, file, kQuietMs);
  const int before = form->Children().size();
  {
    FileSizeLimit limit(kRoom);
    dnc::testing::WriteBurst(Control(), first + second);
    QVERIFY2(testing::WaitFor([&] { return Status(*form).startsWith(kStoredAtEnd); }, kLongWaitMs),
             qPrintable(Status(*form)));
  }
  QVERIFY2(Status(*form).contains(kFileTooLarge) && Status(*form).contains(kKeptInMemory),
           qPrintable(Status(*form)));
  QCOMPARE(form->Children().size(), before + 2);
  QVERIFY(FileBytes(file) == first);
  TMDIChild* next = form->Children().back();
  QVERIFY(Bytes(next) == second);
  QVERIFY2(!next->windowTitle().contains(kIncompleteCaption), qPrintable(next->windowTitle()));
  QCOMPARE(Label(*form, "lblDNCSentChars"), QString::number(first.size() + second.size()));
  next->SetModified(false);
  form->close();
}

void DncTapeWindowTest::aProgramSavedWhileTheReceiveRunsOnLeavesStopUsable() {
  // The first program is stored while the second comes, saved under the
  // Auto Save name or, with that file open in a window, not: the panel says
  // which and Stop stays at hand; the box comes once the receive is over.
  const QByteArray first = dnc::testing::Tape(3000, 1111);
  const QByteArray whole = dnc::testing::Tape(6000, 2222);
  const QByteArray part = whole.left(whole.indexOf("\r\n", whole.size() / 2) + 2);
  const QByteArray onDisk = "N10 G0 X5\r\n";
  const struct {
    const char* name;
    bool openInWindow;
    QString told;  // on the panel, then in the box
    QByteArray file;
  } cases[] = {{"saved", false, kSavedAs + "first.nc", first},
               {"not saved", true, "first.nc" + kOpenInWindow, onDisk}};
  for (const auto& c : cases) {
    const QString file = work_.filePath("first.nc");
    QFile::remove(file);
    if (c.openInWindow) {
      QFile text(file);
      QVERIFY(text.open(QIODevice::WriteOnly) && text.write(onDisk) == onDisk.size());
      recorder_.ScriptAnswer(platform::kYes);  // "exists, overwrite?"
    }
    auto form = StartReceive(kPercent, file, kOpenMs, {}, !c.openInWindow);
    if (c.openInWindow) form->Files().OpenFileInChild(file, false);
    recorder_.Clear();
    const int before = form->Children().size();
    dnc::testing::WriteBurst(Control(), first + part);
    QVERIFY2(testing::WaitFor([&] { return Status(*form).startsWith(c.told); }),
             qPrintable(Status(*form)));
    QVERIFY(testing::WaitFor(
        [&] { return form->Dnc()->Controller().Protocol().GetBytesTransferred() == part.size(); }));
    QVERIFY2(FileBytes(file) == c.file, c.name);
    // Whatever the store let happen has happened by now.
    QTest::qWait(kSettleMs);
    QVERIFY2(recorder_.Shown().empty(), c.name);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(Button(*form, "cmdStop")->isEnabled());
    Button(*form, "cmdStop")->click();
    QCOMPARE(Status(*form), kCancelledPartKept);
    // Every program of the receive is counted.
    QCOMPARE(Label(*form, "lblDNCSentChars"), QString::number(first.size() + part.size()));
    QCOMPARE(form->Children().size(), before + 2);
    TMDIChild* second = form->Children().back();
    QVERIFY(Bytes(second) == part);
    QVERIFY(second->windowTitle().contains(kIncompleteCaption));
    QVERIFY2(testing::WaitFor([&] {
               return recorder_.Shown().size() == 1 && recorder_.Shown()[0].text.startsWith(c.told);
             }),
             c.name);
    for (TMDIChild* doc : form->Children()) doc->SetModified(false);
    form->close();
  }
}

void DncTapeWindowTest::stopWhileStartReadsKeepsWhatTheFileCannotTake() {
  // A control began before Start and goes on; the disk is full when the
  // user stops: what came is in the editor all the same, and the panel says
  // what failed.
  constexpr rlim_t kRoom = 1024;
  const QByteArray early = dnc::testing::Tape(3000, 1234).chopped(3);  // not its end yet
  const QByteArray more = "N9990 G1 Y2\r\n";
  auto form = StartReceive(kPercent, work_.filePath("early.nc"), kOpenMs, early);
  const int before = form->Children().size();
  QVERIFY(testing::WaitFor([&] { return Status(*form).startsWith("Reading what came"); }));
  dnc::testing::WriteBurst(Control(), more);
  QVERIFY(testing::WaitFor([&] {
    return Label(*form, "lblDNCSentChars") == QString::number(early.size() + more.size());
  }));
  {
    FileSizeLimit limit(kRoom);
    Button(*form, "cmdStop")->click();
  }
  QVERIFY2(Status(*form).startsWith(kCancelledPartKept) && Status(*form).contains(kFileTooLarge),
           qPrintable(Status(*form)));
  QCOMPARE(form->Children().size(), before + 1);
  TMDIChild* doc = form->Children().back();
  QVERIFY(Bytes(doc) == early + more);
  QVERIFY(doc->windowTitle().contains(kIncompleteCaption));
  doc->SetModified(false);
  form->close();
}

void DncTapeWindowTest::theEditorsOwnCommentStartersAreRead() {
  // This user's G-code comments also begin with "'": a "%" in one ends
  // nothing, as the editor shows it inside a comment.
  platform::RegistryStore store(setup_.RegistryFile());
  store.Load();
  store.WriteString("\\Software\\Corvelle9", "Comments", "(;'");
  QVERIFY(store.Save());
  const QByteArray program = Program("%\r\nO1111 ' STEPOVER 40%\r\n", 3000, "%\r\n");
  const QString file = work_.filePath("first.nc");
  auto form = StartReceive(kPercent, file, kQuietMs);
  dnc::testing::WriteBurst(Control(), program);
  QVERIFY2(testing::WaitFor([&] { return ShownSaved("first.nc"); }, kLongWaitMs),
           qPrintable(Status(*form)));
  QVERIFY(FileBytes(file) == program);
  form->close();
}

void DncTapeWindowTest::aColonNumberBeginsTheNextProgramWhereColonStartsNoComment() {
  // Programs punched back to back, the second numbered ":1001", for a user
  // whose comments do not begin with ":": the number is the second's.
  platform::RegistryStore store(setup_.RegistryFile());
  store.Load();
  store.WriteString("\\Software\\Corvelle9", "Comments", "(%;@[");
  QVERIFY(store.Save());
  const QByteArray first = Program("%\r\nO1000\r\n", 3000, "M30\r\n");
  const QByteArray second = Program(":1001\r\n", 2000, "G1 X2\r\nM30\r\n%\r\n");
  const QString file = work_.filePath("first.nc");
  auto form = StartReceive(kEndWord, file, kQuietMs);
  const int before = form->Children().size();
  dnc::testing::WriteBurst(Control(), first + second);
  QVERIFY2(testing::WaitFor([&] { return Status(*form) == kStoredAtEnd; }, kLongWaitMs),
           qPrintable(Status(*form)));
  QCOMPARE(form->Children().size(), before + 2);
  QCOMPARE(dnc::testing::ByteDifference(first, FileBytes(file)), QString());
  QCOMPARE(dnc::testing::ByteDifference(second, Bytes(form->Children()[before + 1])), QString());
  form->Children()[before + 1]->SetModified(false);
  form->close();
}

QTEST_MAIN(DncTapeWindowTest)
#include "dnc_tape_window_test.moc"
