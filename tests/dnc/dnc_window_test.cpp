// The DNC side of the real main window: machine submenus, the panel armed by
// a Send or Receive item, the send preparation's questions and failures,
// Start and Stop against a peer on a pseudo-terminal, -x, and a received
// program opening as a document: never mixed with what came before Start or
// after its end mark, never saved under a window that has the file open.
#include <Qsci/qsciscintilla.h>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "../shell/on_next_modal.h"
#include "appcore/editor_bytes.h"
#include "appcore/file_dialogs.h"
#include "byte_difference.h"
#include "control_peer.h"
#include "dnc/machine_table.h"
#include "dnc/received_file.h"
#include "dnc/send_preparation.h"
#include "dnc/ui/dnc_panel.h"
#include "large_allocation_failure.h"
#include "platform/registry_store.h"
#include "pseudo_terminal.h"
#include "receive_texts.h"
#include "shell/command_line.h"
#include "shell/file_commands.h"
#include "shell/main_form.h"
#include "shell/main_form_dnc.h"
#include "shell/mdi_child.h"
#include "tests/support/main_form_access.h"
#include "tests/support/recording_message_service.h"

using namespace corvelle;
using namespace corvelle::dnc::testing;
using platform::RecordingMessageService;
using platform::ScopedMessageService;

namespace {

constexpr int kMillPort = 7;     // mapped to the test's pseudo-terminal
constexpr int kMissingPort = 9;  // mapped to a device that does not exist
const QString kMill = "Mill";
const QString kLathe = "Lathe";
const QString kCheck = "Checker";  // waits for the machine's "OK" after the program
const QString kDrip = "Drip";      // Xon/Xoff with a line delay: blocks can be followed
const QString kStream = "Stream";  // Xon/Xoff without delays: the port's queue kept full
const QString kPlain = "Plain";    // receives, with no trigger at all (as a new machine)
const QString kTape = "Tape";  // receives with Xon/Xoff up to its "%", storing every byte as sent
const QString kClickStop = "Click Stop to cancel transfer";
const QString kReady = "Ready";
const QString kPortMissing = "Port does not exist";
const QString kSendComplete = "Send complete";
const QString kSendCancelled = "Send cancelled";
const QString kNoEndMarkWarning =
    "No end-of-data mark came from the machine: check that the received program is complete";
const QString kNoEndMarkCaption = " (no end-of-data mark)";
const QString kMarkQuestion = "Start sending at mark? (Select No to send entire file)";
const QString kStopReceiveQuestion = "A receive is running: stop it and exit?";
const QString kClosingFiles = "End-of-data received from machine tool - Closing Files";
const QString kNotSaved = "The received program was not saved: it is in a new window.";
const QString kNullsMessage = "characters were changed to nulls";
// How long a write to the control's side takes to reach the port's input.
constexpr int kArrivalMs = 300;
// Three blocks: CR LF ends each on the line, 7 + 7 + 5 bytes.
const QByteArray kProgram = "G0 X1\r\nG1 Y2\r\nM30\r\n";
constexpr int kProgramBytes = 19;
constexpr int kFromSecondLineBytes = 12;
constexpr double kTimeScale = 0.01;
constexpr int kQuickSendCommand = 257;  // the editor's user command on F2
// A receive that runs through whole programs at a control's pace.
constexpr int kLongWaitMs = 60000;

dnc::MEntry Machine(const std::string& name, int funct, int port) {
  dnc::MEntry m;
  m.Name = name;
  m.Funct = funct;
  m.Port = port;
  m.Baud = 9600;
  m.DataBits = 8;
  m.StopBits = 2;
  m.Parity = 0;
  return m;
}

// Receives with Xon/Xoff up to `end`, storing every byte as sent.
dnc::MEntry TapeMachine(const std::string& end) {
  dnc::MEntry tape = Machine("Tape", dnc::kFunctReceive, kMillPort);
  tape.Handshake = 1;
  tape.SetTrigger(dnc::kTrigReceiveStop, end);
  return tape;
}

constexpr int kTapeIndex = 5;
constexpr int kMillIndex = 0;
constexpr int kStreamIndex = 6;

// The user reads the Start question for a while before answering: the port
// goes on meanwhile, as under the real modal box. Answers are the default
// button (Enter) unless scripted.
class SlowAnswers : public platform::RecordingMessageService {
 public:
  // Runs once, while the question about bytes from before Start stands.
  std::function<void()> whileAsked;
  // Runs once, while the box saying a received program was not saved stands.
  std::function<void()> whileToldUnsaved;
  // Runs while any box stands, with its text.
  std::function<void(const QString&)> whileShown;
  platform::MessageButton Show(const platform::MessageRequest& request) override {
    if (whileShown) whileShown(request.text);
    if (request.text.contains(" before Start") && whileAsked) std::exchange(whileAsked, {})();
    if (request.text.contains(kNotSaved) && whileToldUnsaved) std::exchange(whileToldUnsaved, {})();
    return RecordingMessageService::Show(request);
  }
};

// The save dialog answers with the name the test chose.
class ChosenName : public FileDialogService {
 public:
  explicit ChosenName(QString name) : name_(std::move(name)) {}
  bool RunOpen(QWidget*, FileDialogRequest&) override { return false; }
  bool RunSave(QWidget*, FileDialogRequest& request) override {
    title = request.title;
    request.files = {name_};
    return true;
  }
  void Choose(QString name) { name_ = std::move(name); }
  QString title;

 private:
  QString name_;
};

}  // namespace

class DncWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void menusListTheMachinesByFunction();
  void dncOffHasNoDncMenu();
  void receiveItemOpensThePortWithTheMachinesFraming();
  void missingPortIsReported();
  void markQuestionChoosesTheStartLine();
  void unwritableTemporaryFolderKeepsStartDisabled();
  void startSendsTheProgramAndTheMenuWaitsForTheFinish();
  void stopEndsTheWaitForTheMachine();
  void closeAfterSendClosesOnlyAfterSuccess();
  void quickSendArmsTheMachineOfTheExtension();
  void trackedSendHighlightsTheBlocks();
  void receivedProgramOpensAsAFilteredDocument();
  void autoSaveStoresTheProgramOrKeepsItUntitled();
  void autoSaveNeverSavesAReceiveWithoutItsEnd();
  void autoSaveDialogReturnsToTheDefaultFolder();
  void autoSaveWithoutAnEndSequenceSavesEachProgramWithAWarning();
  void aNewStartKeepsTheWaitingProgramFirst();
  void stopDuringAReceiveOpensWhatArrivedMarkedIncomplete();
  void closingTheProgramKeepsWaitingReceivedData();
  void exitDuringAReceiveAsksBeforeStoppingIt();
  void bytesFromBeforeStartAreShownAndAsked();
  void stopWhileTheFilesCloseKeepsTheWholeProgram();
  void everyByteValueIsStoredAsReceived();
  void rxLightShowsArrivingBytes();
  void aProgramThatComesWhileTheStartQuestionStandsIsKept();
  void aStaleTailLongerThanTheInputIsAskedAboutWhole();
  void autoSaveNeverWritesUnderAWindowOnTheFile();
  void dataAfterTheEndMarkIsANewProgram();
  void anUnsavedProgramIsNotReportedSavedWhenTheNextCame();
  void stopWhileStartReadsWhatCameBeforeKeepsIt();
  void anEndMarkInACommentOrAWordEndsNothing();
  void aSendStopsOnlyAtAnEndMarkTheControlReads();
  void aStartSequenceThatFindsNoProgramIsAskedAbout();
  void whatComesBeforeAProgramIsNotSavedUnderItsName();
  void memoryRunningOutNeverLosesAReceivedProgram();
  void aProgramKeptForLackOfMemoryIsToldBesideStop();
  void theNextProgramIsKeptWhenItsFileCannotBeMade();
  void theCountsStandAfterASendEndsOrStops();
  void aLargeSendIsPreparedWhileTheWindowAnswers();
  void aLargeSendsPreparationShowsHowFarItHasComeAndStopsAtStop();
  void aLineThatNeverGoesQuietIsAskedAboutInTime();
  void aWholeProgramFollowedByAnotherIsAskedAboutAtOnce();

 private:
  std::unique_ptr<TMainForm> Start(QStringList args);
  // Rewrites machine `index` of the stored table before the window starts.
  void StoreMachine(int index, const dnc::MEntry& m);
  // Receives from the tape machine, its end of data `end`, with Auto Save to
  // `file`: the control sends `data` and goes quiet. Returns the form, the
  // receive ended.
  std::unique_ptr<TMainForm> ReceiveWithAutoSave(const QString& file, const QByteArray& data);
  // Arms a receive from the tape machine with Auto Save to `file`, and starts it.
  std::unique_ptr<TMainForm> ArmAutoSaveReceive(const QString& file);
  std::unique_ptr<TMainForm> StartAutoSaveReceive(const QString& file);
  QAction* Item(TMainForm& form, QMenu* menu, const QString& caption);
  // Opens the DNC menu as a user does, so its items follow the panel.
  QMenu* OpenDncMenu(TMainForm& form);
  // The panel's controls, found by their names as a user finds them by sight.
  dnc::DncPanel* Panel(TMainForm& form) { return form.Dnc()->Panel(); }
  QPushButton* Button(TMainForm& form, const char* name) {
    return Panel(form)->findChild<QPushButton*>(name);
  }
  QLabel* Label(TMainForm& form, const char* name) { return Panel(form)->findChild<QLabel*>(name); }
  QToolButton* TrackButton(TMainForm& form) {
    return Panel(form)->findChild<QToolButton*>("optBtnTrack");
  }
  QString Status(TMainForm& form) { return Label(form, "lblDNCStatus")->text(); }
  void ArmSend(TMainForm& form, const QString& machine);
  // After "Send complete": the bar is full and the count says the whole
  // program went.
  void ExpectWholeProgramShownSent(TMainForm& form) {
    QCOMPARE(Panel(form)->findChild<QProgressBar*>("DNCProgress")->value(), 100);
    QCOMPARE(Label(form, "lblDNCSentChars")->text(), QString::number(kProgramBytes));
  }
  // Arms a receive from the mill, starts it and sends `data` with no end mark:
  // the receive then waits for Stop with the data pending.
  void ReceiveUntilProbableEnd(TMainForm& form, const QByteArray& data);
  // The mill's filtered program is the active document, one more than
  // `before`, untitled and modified so that closing asks about it.
  void ExpectReceivedDocument(TMainForm& form, int before);
  QByteArray ReadPeer(int bytes, int timeoutMs = 3000);
  void ArmReceive(TMainForm& form, const QString& machine) {
    OpenDncMenu(form);
    Item(form, form.Action("mnuDNCUp")->menu(), machine)->trigger();
  }
  // File > Exit, as the user chooses it.
  void Exit(TMainForm& form) {
    QAction* exit = form.Action("mnuFExit");
    QVERIFY(exit && exit->isEnabled());
    exit->trigger();
  }
  // Arms a receive from `machine` and lets `before` reach the port first.
  void ArmReceiveAfter(TMainForm& form, const QString& machine, const QByteArray& before);
  void WriteControl(const QByteArray& data) {
    QCOMPARE(::write(pty_->master(), data.constData(), data.size()), ssize_t(data.size()));
  }
  // Receives that wait for Stop rather than end in this test's pauses.
  void KeepReceivesOpen(TMainForm& form) { EndReceivesAfterQuiet(form, 60000); }
  // A receive ends after `ms` of silence: longer than a loaded machine's
  // pauses in a control's stream.
  // `earlyMs`: the silence after which Start asks about what came before it.
  void EndReceivesAfterQuiet(TMainForm& form, int ms, int earlyMs = 1000) {
    dnc::DncTimeouts timeouts = dnc::DncTimeouts{}.Scaled(kTimeScale);
    timeouts.asciiEofMs = ms;
    timeouts.earlyQuietMs = earlyMs;
    form.Dnc()->Controller().SetTimeouts(timeouts);
  }
  // The Mill's item on the open DNC > Send menu, `text` in the document in
  // front.
  QAction* SendItemWith(TMainForm& form, const QByteArray& text) {
    form.ActiveChild()->Editor()->setText(QString::fromLatin1(text));
    OpenDncMenu(form);
    return Item(form, form.Action("mnuDNCDown")->menu(), kMill);
  }
  static QByteArray LargeProgram(int lines) {
    QByteArray big;
    for (int n = 1; n <= lines; ++n)
      big += "N" + QByteArray::number(n) + " G1 X" + QByteArray::number(n % 97) + " Y1.5\r\n";
    return big;
  }
  QByteArray DocumentBytes(TMDIChild* doc) {
    return QByteArray::fromStdString(std::string(doc->Document().Bytes()));
  }
  int64_t Received(TMainForm& form) {
    return form.Dnc()->Controller().Protocol().GetBytesTransferred();
  }
  QStringList Shown() const {
    QStringList texts;
    for (const auto& m : recorder_.Shown()) texts << m.text;
    return texts;
  }
  static QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
  }

  RecordingMessageService recorder_;
  std::unique_ptr<ScopedMessageService> scope_;
  std::unique_ptr<QTemporaryDir> config_;
  std::unique_ptr<testing::PseudoTerminal> pty_;
  QTemporaryDir work_;
};

void DncWindowTest::init() {
  config_ = std::make_unique<QTemporaryDir>();
  qputenv("CORVELLE_CONFIG_DIR", config_->path().toLocal8Bit());
  qputenv(("CORVELLE_COM" + QByteArray::number(kMissingPort)).constData(),
          "/dev/corvelle-no-such-port");
  recorder_.Clear();
  scope_ = std::make_unique<ScopedMessageService>(&recorder_);
  pty_ = std::make_unique<testing::PseudoTerminal>(kMillPort);
  QVERIFY(pty_->ok());

  platform::RegistryStore store(config_->path() + "/registry.reg");
  store.Load();
  store.WriteDword("\\Software\\Corvelle9", "Release", 900);
  dnc::MEntry mill = Machine("Mill", dnc::kFunctSend | dnc::kFunctReceive, kMillPort);
  mill.NoRecvComments = true;
  mill.SetTrigger(dnc::kTrigReceiveStop, "%");
  dnc::MEntry lathe = Machine("Lathe", dnc::kFunctSend, kMissingPort);
  dnc::MEntry check = Machine("Checker", dnc::kFunctSend, kMillPort);
  check.SetTrigger(dnc::kTrigSendDone, "OK");
  const std::string key = dnc::kDncKey;
  dnc::WriteMachineKey(store, key + "\\M0", mill);
  dnc::WriteMachineKey(store, key + "\\M1", lathe);
  dnc::WriteMachineKey(store, key + "\\M2", check);
  dnc::MEntry drip = Machine("Drip", dnc::kFunctSend, kMillPort);
  drip.Handshake = 1;
  drip.Delay = 20;
  dnc::WriteMachineKey(store, key + "\\M3", drip);
  dnc::WriteMachineKey(store, key + "\\M4", Machine("Plain", dnc::kFunctReceive, kMillPort));
  dnc::WriteMachineKey(store, key + "\\M5", TapeMachine("%"));
  QVERIFY(store.Save());
  QFile program(work_.filePath("prog.nc"));
  QVERIFY(program.open(QIODevice::WriteOnly));
  program.write(kProgram);
}

void DncWindowTest::cleanup() {
  pty_.reset();
  scope_.reset();
}

std::unique_ptr<TMainForm> DncWindowTest::Start(QStringList args) {
  args << work_.filePath("prog.nc");
  SetProgramArguments(args);
  auto form = std::make_unique<TMainForm>();
  form->FormCreate();
  form->show();
  if (!QTest::qWaitForWindowExposed(form.get())) return form;
  if (!QTest::qWaitFor([&form] { return testing::FirstPaintDone(*form); }, 5000))
    qWarning("the main window was never painted");
  if (form->Dnc()) form->Dnc()->Controller().SetTimeouts(dnc::DncTimeouts{}.Scaled(kTimeScale));
  return form;
}

void DncWindowTest::StoreMachine(int index, const dnc::MEntry& m) {
  platform::RegistryStore store(config_->path() + "/registry.reg");
  store.Load();
  dnc::WriteMachineKey(store, std::string(dnc::kDncKey) + "\\M" + std::to_string(index), m);
  QVERIFY(store.Save());
}

std::unique_ptr<TMainForm> DncWindowTest::ArmAutoSaveReceive(const QString& file) {
  QFile::remove(file);
  ChosenName dialog(file);
  SetFileDialogService(&dialog);
  auto form = Start({"-dnc"});
  EndReceivesAfterQuiet(*form, 1000);
  ArmReceive(*form, kTape);
  Button(*form, "cmdDNCSaveAs")->click();
  SetFileDialogService(nullptr);
  return form;
}

std::unique_ptr<TMainForm> DncWindowTest::StartAutoSaveReceive(const QString& file) {
  auto form = ArmAutoSaveReceive(file);
  Button(*form, "cmdStart")->click();
  return form;
}

std::unique_ptr<TMainForm> DncWindowTest::ReceiveWithAutoSave(const QString& file,
                                                              const QByteArray& data) {
  auto form = StartAutoSaveReceive(file);
  dnc::testing::WriteBurst(pty_->master(), data);
  if (!testing::WaitFor([&] { return Panel(*form)->isHidden() || Status(*form) == kStoredAtEnd; },
                        kLongWaitMs))
    qWarning("the receive did not end: %s", qPrintable(Status(*form)));
  return form;
}

QAction* DncWindowTest::Item(TMainForm&, QMenu* menu, const QString& caption) {
  for (QAction* a : menu->actions())
    if (a->text() == caption) return a;
  return nullptr;
}

QMenu* DncWindowTest::OpenDncMenu(TMainForm& form) {
  auto* menu = form.findChild<QMenu*>("mnuDNC");
  menu->popup(QPoint(0, 0));
  if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000)) qWarning("no DNC menu");
  menu->hide();
  return menu;
}

void DncWindowTest::ArmSend(TMainForm& form, const QString& machine) {
  OpenDncMenu(form);
  QAction* item = Item(form, form.Action("mnuDNCDown")->menu(), machine);
  QVERIFY(item);
  item->trigger();
}

void DncWindowTest::ReceiveUntilProbableEnd(TMainForm& form, const QByteArray& data) {
  OpenDncMenu(form);
  Item(form, form.Action("mnuDNCUp")->menu(), kMill)->trigger();
  Button(form, "cmdStart")->click();
  QCOMPARE(::write(pty_->master(), data.constData(), data.size()), ssize_t(data.size()));
  QVERIFY(testing::WaitFor([&] { return Status(form) == kProbableEnd; }));
}

void DncWindowTest::ExpectReceivedDocument(TMainForm& form, int before) {
  QCOMPARE(form.Children().size(), before + 1);
  TMDIChild* doc = form.ActiveChild();
  QVERIFY(doc->IsUntitled());
  // Named as File > New names a document, saying that its end never came,
  // and marked as changed.
  QCOMPARE(doc->windowTitle(),
           "Untitled:" + QString::number(before + 1) + kNoEndMarkCaption + " *");
  QVERIFY(form.StatusPanel(0)->text().isEmpty());
  QVERIFY(doc->IsModified());
  QCOMPARE(QByteArray::fromStdString(std::string(doc->Document().Bytes())),
           QByteArray("N10 G0 X1\r\nN20  Y2\r\n"));
}

QByteArray DncWindowTest::ReadPeer(int bytes, int timeoutMs) {
  QByteArray got;
  testing::WaitFor(
      [&] {
        got += pty_->ReadAll();
        return got.size() >= bytes;
      },
      timeoutMs);
  return got;
}

void DncWindowTest::menusListTheMachinesByFunction() {
  auto form = Start({"-dnc"});
  QMenu* dncMenu = OpenDncMenu(*form);
  QVERIFY(dncMenu->menuAction()->isVisible());
  const auto captions = [](QMenu* menu) {
    QStringList names;
    for (QAction* a : menu->actions()) names << a->text();
    return names;
  };
  QCOMPARE(captions(form->Action("mnuDNCDown")->menu()),
           QStringList({kMill, kLathe, kCheck, kDrip}));
  QCOMPARE(captions(form->Action("mnuDNCUp")->menu()), QStringList({kMill, kPlain, kTape}));
  QCOMPARE(captions(form->Action("mnuODNCMCfg")->menu()),
           QStringList({kMill, kLathe, kCheck, kDrip, kPlain, kTape}));
  QVERIFY(form->Action("mnuDNCDown")->isEnabled());
  QVERIFY(form->Action("mnuDNCUp")->isEnabled());
  QVERIFY(form->Action("mnuODNCMCfg")->isEnabled());
  // Items carry the machine's index, not its place on the submenu.
  QCOMPARE(Item(*form, form->Action("mnuDNCDown")->menu(), kLathe)->data().toInt(), 1);
  QVERIFY(Panel(*form)->isHidden());
  form->close();
}

void DncWindowTest::dncOffHasNoDncMenu() {
  auto form = Start({});
  QVERIFY(!form->Dnc());
  QVERIFY(!form->findChild<QMenu*>("mnuDNC")->menuAction()->isVisible());
  QVERIFY(!form->Action("mnuDNCDown")->isEnabled());
  QVERIFY(!form->Action("mnuDNCDown")->menu());
  form->close();
}

void DncWindowTest::receiveItemOpensThePortWithTheMachinesFraming() {
  auto form = Start({"-dnc"});
  OpenDncMenu(*form);
  Item(*form, form->Action("mnuDNCUp")->menu(), kMill)->trigger();
  QVERIFY(!Panel(*form)->isHidden());
  QCOMPARE(Label(*form, "lblDNCOper")->text(), QString("Receive 'Untitled' from Mill"));
  QCOMPARE(Status(*form), kReady);
  QVERIFY(Button(*form, "cmdStart")->isEnabled());
  QVERIFY(!Button(*form, "cmdStop")->isEnabled());
  QVERIFY(Button(*form, "cmdDNCSaveAs")->isVisible());

  const int fd = ::open(pty_->path().constData(), O_RDWR | O_NOCTTY);
  QVERIFY(fd >= 0);
  termios tio{};
  QCOMPARE(tcgetattr(fd, &tio), 0);
  ::close(fd);
  QCOMPARE(cfgetospeed(&tio), speed_t(B9600));
  QCOMPARE(tio.c_cflag & CSIZE, tcflag_t(CS8));
  QVERIFY(tio.c_cflag & CSTOPB);

  // While the panel shows, no second transfer can be armed.
  OpenDncMenu(*form);
  for (const char* name : {"mnuDNCDown", "mnuDNCUp"})
    QVERIFY2(!form->Action(name)->isEnabled(), name);
  QVERIFY(!form->findChild<QMenu*>("mnuODNCCfg")->menuAction()->isEnabled());
  Button(*form, "cmdCloseDNC")->click();
  QVERIFY(Panel(*form)->isHidden());
  OpenDncMenu(*form);
  for (const char* name : {"mnuDNCDown", "mnuDNCUp"})
    QVERIFY2(form->Action(name)->isEnabled(), name);
  QVERIFY(form->findChild<QMenu*>("mnuODNCCfg")->menuAction()->isEnabled());
  form->close();
}

void DncWindowTest::missingPortIsReported() {
  auto form = Start({"-dnc"});
  ArmSend(*form, kLathe);
  QCOMPARE(Status(*form), kPortMissing);
  QVERIFY(!Button(*form, "cmdStart")->isEnabled());
  form->close();
}

void DncWindowTest::markQuestionChoosesTheStartLine() {
  auto form = Start({"-dnc"});
  TMDIChild* child = form->ActiveChild();
  QVERIFY(child);
  child->Editor()->setCursorPosition(1, 0);
  child->mnuESetMarkClick(0);
  const struct {
    platform::MessageButton answer;
    int bytes;
  } cases[] = {{platform::kYes, kFromSecondLineBytes}, {platform::kNo, kProgramBytes}};
  for (const auto& c : cases) {
    recorder_.Clear();
    recorder_.ScriptAnswer(c.answer);
    ArmSend(*form, kMill);
    QCOMPARE(recorder_.Shown().size(), size_t(1));
    QCOMPARE(recorder_.Shown()[0].text, kMarkQuestion);
    QCOMPARE(Label(*form, "lblDNCTotChars")->text(), QString::number(c.bytes));
    QCOMPARE(Status(*form), kReady);
    QVERIFY(Button(*form, "cmdStart")->isEnabled());
    QCOMPARE(Label(*form, "lblDNCOper")->text(), QString("Send 'prog.nc' to Mill "));
    // Repaints and scrolling leave the prepared file current: Start would not ask again.
    child->Editor()->setFirstVisibleLine(1);
    child->Editor()->viewport()->repaint();  // the editor's update notice comes with its paint
    QVERIFY(!child->DncChanged());
    Button(*form, "cmdCloseDNC")->click();
  }
  form->close();
}

void DncWindowTest::unwritableTemporaryFolderKeepsStartDisabled() {
  auto form = Start({"-dnc"});
  // A temporary "folder" that is a plain file cannot hold the send file,
  // whoever runs the test.
  const QString blocker = work_.filePath("not-a-folder");
  QFile(blocker).open(QIODevice::WriteOnly);
  const QByteArray previous = qgetenv("TMPDIR");
  qputenv("TMPDIR", blocker.toLocal8Bit());
  ArmSend(*form, kMill);
  qputenv("TMPDIR", previous);
  QVERIFY2(Status(*form).startsWith("The send file ") && Status(*form).contains(blocker),
           qPrintable(Status(*form)));
  QVERIFY(!Button(*form, "cmdStart")->isEnabled());
  QVERIFY(form->Dnc()->Transfer().DncTempFile.empty());
  form->close();
}

void DncWindowTest::startSendsTheProgramAndTheMenuWaitsForTheFinish() {
  auto form = Start({"-dnc"});
  ArmSend(*form, kMill);
  QCOMPARE(Status(*form), kReady);
  // The armed Start has the keyboard: Enter presses it.
  QPushButton* start = Button(*form, "cmdStart");
  form->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(form.get()));
  QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(start));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QCOMPARE(ReadPeer(kProgramBytes), kProgram);
  QVERIFY(testing::WaitFor([&] { return Status(*form) == kSendComplete; }));
  ExpectWholeProgramShownSent(*form);
  QVERIFY(Button(*form, "cmdStart")->isEnabled());
  QVERIFY(!Button(*form, "cmdStop")->isEnabled());
  QCOMPARE(Label(*form, "lblDNCTotChars")->text(), QString::number(kProgramBytes));
  OpenDncMenu(*form);
  QVERIFY(!form->Action("mnuDNCDown")->isEnabled());
  QVERIFY(form->isVisible());

  // Start again sends the same file; once the text changed, the new text.
  Button(*form, "cmdStart")->click();
  QCOMPARE(ReadPeer(kProgramBytes), kProgram);
  QVERIFY(testing::WaitFor([&] { return Status(*form) == kSendComplete; }));
  const QByteArray added = "G1 X9\r\n";
  TMDIChild* child = form->ActiveChild();
  child->Editor()->insertAt(QString::fromLatin1(added), 0, 0);
  QTRY_VERIFY(child->DncChanged());  // the editor reports the change when it next updates
  Button(*form, "cmdStart")->click();
  QCOMPARE(ReadPeer(kProgramBytes + added.size()), added + kProgram);
  QVERIFY(testing::WaitFor([&] { return Status(*form) == kSendComplete; }));
  QCOMPARE(Label(*form, "lblDNCTotChars")->text(), QString::number(kProgramBytes + added.size()));
  // A receive armed next counts nothing before a byte came: the send's count is gone.
  Button(*form, "cmdCloseDNC")->click();
  ArmReceive(*form, kMill);
  QCOMPARE(Label(*form, "lblDNCSentChars")->text(), QString());
  child->SetModified(false);
  form->close();
}

void DncWindowTest::stopEndsTheWaitForTheMachine() {
  auto form = Start({"-dnc", "-x"});
  ArmSend(*form, kCheck);
  Button(*form, "cmdStart")->click();
  QCOMPARE(ReadPeer(kProgramBytes), kProgram);
  QVERIFY(testing::WaitFor([&] { return Button(*form, "cmdStop")->isEnabled(); }));
  QVERIFY(!Button(*form, "cmdStart")->isEnabled());
  QCOMPARE(form->StatusPanel(0)->text(), kClickStop);
  Button(*form, "cmdStop")->click();
  QCOMPARE(Status(*form), kSendCancelled);
  QVERIFY(Button(*form, "cmdStart")->isEnabled());
  QVERIFY(!Button(*form, "cmdStop")->isEnabled());
  // -x closes only after a successful send: a timer started now, as long as
  // the close delay, fires after a close timer started at the cancel would have.
  bool delayPassed = false;
  QTimer::singleShot(2 * dnc::DncTimeouts{}.closeAfterSendMs, form.get(),
                     [&delayPassed] { delayPassed = true; });
  QTRY_VERIFY(delayPassed);
  QVERIFY(form->isVisible());
  form->close();
}

void DncWindowTest::closeAfterSendClosesOnlyAfterSuccess() {
  auto form = Start({"-dnc", "-x"});
  QSignalSpy closed(form.get(), &TMainForm::Closed);
  ArmSend(*form, kMill);
  // Looks at the window from a zero timer started when the send ended: timers
  // fire in the order they expire, so a close timer started at the end fires
  // after it, however late the event loop comes round.
  bool ended = false, looked = false, visibleAfterEnd = false;
  QTimer look;
  look.setSingleShot(true);
  connect(&look, &QTimer::timeout, form.get(), [&] {
    looked = true;
    visibleAfterEnd = form->isVisible();
  });
  connect(&form->Dnc()->Controller(), &dnc::DncTransferController::PanelChanged, form.get(), [&] {
    if (ended || Status(*form) != kSendComplete) return;
    ended = true;
    look.start(0);
  });
  Button(*form, "cmdStart")->click();
  QCOMPARE(ReadPeer(kProgramBytes), kProgram);
  QVERIFY(testing::WaitFor([&] { return Status(*form) == kSendComplete; }));
  QVERIFY(testing::WaitFor([&] { return looked; }));
  QVERIFY2(visibleAfterEnd, "the window waits half a second");
  QVERIFY(testing::WaitFor([&] { return !form->isVisible(); }, 2000));
  QCOMPARE(closed.count(), 1);
}

void DncWindowTest::quickSendArmsTheMachineOfTheExtension() {
  // Two machines name the extension and allow immediate send: the last wins.
  platform::RegistryStore store(config_->path() + "/registry.reg");
  store.Load();
  dnc::MEntry mill = Machine("Mill", dnc::kFunctSend | dnc::kFunctImmediateSend, kMillPort);
  mill.Extdn = "nc";
  dnc::MEntry lathe = Machine("Lathe", dnc::kFunctSend, kMissingPort);
  lathe.Extdn = "nc";  // no immediate send: never chosen
  dnc::MEntry check = Machine("Checker", dnc::kFunctSend | dnc::kFunctImmediateSend, kMillPort);
  check.Extdn = ".NC";
  const std::string key = dnc::kDncKey;
  dnc::WriteMachineKey(store, key + "\\M0", mill);
  dnc::WriteMachineKey(store, key + "\\M1", lathe);
  dnc::WriteMachineKey(store, key + "\\M2", check);
  QVERIFY(store.Save());

  auto form = Start({"-dnc", "-d"});
  QVERIFY(!Panel(*form)->isHidden());
  QCOMPARE(Label(*form, "lblDNCOper")->text(), QString("Send 'prog.nc' to Checker "));
  QCOMPARE(Status(*form), kReady);
  QVERIFY(Button(*form, "cmdStart")->isEnabled());
  // F2 while the panel shows does nothing; after Close it arms again.
  Button(*form, "cmdCloseDNC")->click();
  form->ActiveChild()->text1UserCommand(kQuickSendCommand);
  QVERIFY(!Panel(*form)->isHidden());
  QCOMPARE(Status(*form), kReady);
  form->close();
}

void DncWindowTest::trackedSendHighlightsTheBlocks() {
  auto form = Start({"-dnc"});
  ArmSend(*form, kMill);
  QVERIFY2(TrackButton(*form)->isHidden(), "no line delay: nothing to follow");
  Button(*form, "cmdCloseDNC")->click();
  ArmSend(*form, kDrip);
  QVERIFY(TrackButton(*form)->isVisible());
  TrackButton(*form)->click();
  TMDIChild* child = form->ActiveChild();
  QSet<QString> highlighted;
  QTimer watch;
  connect(&watch, &QTimer::timeout,
          [&] { highlighted << child->Editor()->selectedText().trimmed(); });
  watch.start(2);
  Button(*form, "cmdStart")->click();
  QCOMPARE(ReadPeer(kProgramBytes), kProgram);
  QVERIFY(testing::WaitFor([&] { return Status(*form) == kSendComplete; }));
  watch.stop();
  ExpectWholeProgramShownSent(*form);
  QVERIFY2(highlighted.contains("M30"), qPrintable(QStringList(highlighted.values()).join("|")));
  QVERIFY(highlighted.contains("G1 Y2"));
  form->close();
}

void DncWindowTest::receivedProgramOpensAsAFilteredDocument() {
  const struct {
    const char* how;
    bool close;
  } cases[] = {{"Stop", false}, {"Close", true}};
  for (const auto& c : cases) {
    auto form = Start({"-dnc"});
    const int before = form->Children().size();
    OpenDncMenu(*form);
    Item(*form, form->Action("mnuDNCUp")->menu(), kMill)->trigger();
    Button(*form, "cmdStart")->click();
    const QByteArray data = "N10 G0 X1\r\n(NOTE)\r\nN20 (X) Y2\r\n";
    QCOMPARE(::write(pty_->master(), data.constData(), data.size()), ssize_t(data.size()));
    QVERIFY2(testing::WaitFor([&] { return Status(*form) == kProbableEnd; }), c.how);
    QVERIFY(Button(*form, "cmdStart")->isEnabled());
    QVERIFY(Button(*form, "cmdStop")->isEnabled());
    if (c.close)
      Button(*form, "cmdCloseDNC")->click();
    else
      Button(*form, "cmdStop")->click();
    ExpectReceivedDocument(*form, before);
    if (QTest::currentTestFailed()) return;
    if (!c.close) QCOMPARE(Status(*form), QString("File copied to editor"));
    form->close();
  }
}

void DncWindowTest::autoSaveStoresTheProgramOrKeepsItUntitled() {
  const QByteArray data = "N10 G0 X1\r\n(NOTE)\r\nN20 (X) Y2\r\n%";
  const QByteArray stored = "N10 G0 X1\r\nN20  Y2\r\n%\r\n";
  const struct {
    QString chosen;  // in the dialog
    QString file;    // the name the program is stored under; empty: none
  } cases[] = {
      {work_.filePath("prog."), work_.filePath("prog")},
      {work_.filePath("no-such-folder/prog.nc"), QString()},
  };
  for (const auto& c : cases) {
    recorder_.Clear();
    ChosenName dialog(c.chosen);
    SetFileDialogService(&dialog);
    auto form = Start({"-dnc"});
    const int before = form->Children().size();
    OpenDncMenu(*form);
    Item(*form, form->Action("mnuDNCUp")->menu(), kMill)->trigger();
    Button(*form, "cmdDNCSaveAs")->click();
    QCOMPARE(dialog.title, QString("Specify file name for uploaded file"));
    const QString shownName = QFileInfo(c.chosen).fileName().remove(QRegularExpression("\\.$"));
    QCOMPARE(Label(*form, "lblDNCOper")->text(), "Receive '" + shownName + "' from Mill");
    Button(*form, "cmdStart")->click();
    QCOMPARE(::write(pty_->master(), data.constData(), data.size()), ssize_t(data.size()));
    QVERIFY2(testing::WaitFor([&] { return Panel(*form)->isHidden(); }), qPrintable(c.chosen));
    SetFileDialogService(nullptr);
    QCOMPARE(form->Children().size(), before + 1);
    TMDIChild* doc = form->ActiveChild();
    QStringList texts;
    for (const auto& m : recorder_.Shown()) texts << m.text;
    if (!c.file.isEmpty()) {
      QFile file(c.file);
      QVERIFY(file.open(QIODevice::ReadOnly));
      QCOMPARE(file.readAll(), stored);
      QCOMPARE(doc->Document().Path(), c.file);
      QVERIFY(!doc->IsModified());
      QVERIFY2(texts.contains(kSavedAs + "prog"), qPrintable(texts.join(" | ")));
    } else {
      QVERIFY(doc->IsUntitled());
      QVERIFY(doc->IsModified());
      QCOMPARE(QByteArray::fromStdString(std::string(doc->Document().Bytes())), stored);
      for (const QString& text : texts) QVERIFY2(!text.startsWith(kSavedAs), qPrintable(text));
      QVERIFY2(!texts.isEmpty(), "the failed save is reported");
    }
    QVERIFY(form->StatusPanel(0)->text().isEmpty());
    recorder_.Clear();
    doc->SetModified(false);
    form->close();
  }
}

void DncWindowTest::autoSaveNeverSavesAReceiveWithoutItsEnd() {
  const QString name = work_.filePath("cut.nc");
  ChosenName dialog(name);
  SetFileDialogService(&dialog);
  auto form = Start({"-dnc"});
  const int before = form->Children().size();
  OpenDncMenu(*form);
  Item(*form, form->Action("mnuDNCUp")->menu(), kMill)->trigger();
  Button(*form, "cmdDNCSaveAs")->click();
  SetFileDialogService(nullptr);
  // The control stops in the middle of a block and never sends its "%".
  Button(*form, "cmdStart")->click();
  const QByteArray data = "N10 G0 X1\r\n(NOTE)\r\nN20 (X) Y2\r\nN30 G1 X31.500 Z-";
  QCOMPARE(::write(pty_->master(), data.constData(), data.size()), ssize_t(data.size()));
  QVERIFY(testing::WaitFor([&] { return Status(*form) == kProbableEnd; }));
  QVERIFY(!Panel(*form)->isHidden());
  QCOMPARE(form->Children().size(), before);
  QVERIFY(!QFile::exists(name));
  Button(*form, "cmdStop")->click();
  QCOMPARE(form->Children().size(), before + 1);
  TMDIChild* doc = form->ActiveChild();
  QVERIFY(doc->IsUntitled());
  QVERIFY(doc->IsModified());
  QCOMPARE(QByteArray::fromStdString(std::string(doc->Document().Bytes())),
           QByteArray("N10 G0 X1\r\nN20  Y2\r\nN30 G1 X31.500 Z-\r\n"));
  QVERIFY(!QFile::exists(name));
  doc->SetModified(false);
  form->close();
}

void DncWindowTest::autoSaveDialogReturnsToTheDefaultFolder() {
  QTemporaryDir elsewhere;
  const struct {
    QString defaultFolder;
    bool enabled;
  } cases[] = {{work_.path(), true}, {QString(), false}};
  for (const auto& c : cases) {
    SetFileDialogService(nullptr);  // the real dialog
    {
      platform::RegistryStore store(config_->path() + "/registry.reg");
      store.Load();
      store.WriteString("\\Software\\Corvelle9", "DefaultSaveDir", c.defaultFolder.toStdString());
      store.WriteString("\\Software\\Corvelle9", "StartDir", "");
      QVERIFY(store.Save());
    }
    auto form = Start({"-dnc"});
    OpenDncMenu(*form);
    Item(*form, form->Action("mnuDNCUp")->menu(), kMill)->trigger();
    bool found = false, enabled = false;
    QString folderAfterClick;
    testing::OnNextModal<QFileDialog>([&](QFileDialog* dialog) {
      auto* button = dialog->findChild<QPushButton*>("cmdSaveDefault");
      found = button && button->text() == "Default Directory";
      if (found) {
        enabled = button->isEnabled();
        dialog->setDirectory(elsewhere.path());
        button->click();
        folderAfterClick = QFileInfo(dialog->directory().absolutePath()).canonicalFilePath();
      }
      dialog->reject();
    });
    Button(*form, "cmdDNCSaveAs")->click();
    QVERIFY(found);
    QCOMPARE(enabled, c.enabled);
    // Only an enabled button can move the dialog.
    const QString expected = c.enabled ? QFileInfo(c.defaultFolder).canonicalFilePath()
                                       : QFileInfo(elsewhere.path()).canonicalFilePath();
    QCOMPARE(folderAfterClick, expected);
    // A cancelled dialog chooses no name.
    QCOMPARE(Label(*form, "lblDNCOper")->text(), QString("Receive 'Untitled' from Mill"));
    form->close();
  }
}

void DncWindowTest::autoSaveWithoutAnEndSequenceSavesEachProgramWithAWarning() {
  // One program after another from a machine that marks no end: each is
  // saved under the name chosen for it, and says that no end mark came.
  const struct {
    QString file;
    QByteArray data;
  } programs[] = {{work_.filePath("first.nc"), "O1001\r\nN10 G0 X1\r\nM30\r\n"},
                  {work_.filePath("second.nc"), "O1002\r\nN10 G0 X2\r\nM30\r\n"}};
  ChosenName dialog(QString{});
  SetFileDialogService(&dialog);
  auto form = Start({"-dnc"});
  const int before = form->Children().size();
  for (const auto& p : programs) {
    recorder_.Clear();
    OpenDncMenu(*form);
    Item(*form, form->Action("mnuDNCUp")->menu(), kPlain)->trigger();
    dialog.Choose(p.file);
    Button(*form, "cmdDNCSaveAs")->click();
    Button(*form, "cmdStart")->click();
    QCOMPARE(::write(pty_->master(), p.data.constData(), p.data.size()), ssize_t(p.data.size()));
    QVERIFY2(testing::WaitFor([&] { return Panel(*form)->isHidden(); }), qPrintable(p.file));
    QFile saved(p.file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), p.data);
    TMDIChild* doc = form->ActiveChild();
    QCOMPARE(doc->Document().Path(), p.file);
    QVERIFY(!doc->IsModified());
    QCOMPARE(doc->windowTitle(), QFileInfo(p.file).fileName() + kNoEndMarkCaption);
    QCOMPARE(form->StatusPanel(0)->text(), kNoEndMarkWarning);
    QStringList texts;
    for (const auto& m : recorder_.Shown()) texts << m.text;
    QVERIFY2(texts.size() == 1 && texts[0].startsWith(kSavedAs + QFileInfo(p.file).fileName()) &&
                 texts[0].contains(kNoEndMarkWarning),
             qPrintable(texts.join(" | ")));
  }
  QCOMPARE(form->Children().size(), before + 2);
  SetFileDialogService(nullptr);
  form->close();
}

void DncWindowTest::aNewStartKeepsTheWaitingProgramFirst() {
  auto form = Start({"-dnc"});
  const int before = form->Children().size();
  // The first program stops without its "%": it waits for the user.
  ReceiveUntilProbableEnd(*form, "N10 G0 X1\r\n");
  if (QTest::currentTestFailed()) return;
  QCOMPARE(form->Children().size(), before);
  // Start again for the next program: the waiting one becomes a document
  // first, its caption saying that its end never came.
  Button(*form, "cmdStart")->click();
  QCOMPARE(form->Children().size(), before + 1);
  TMDIChild* first = form->ActiveChild();
  QCOMPARE(QByteArray::fromStdString(std::string(first->Document().Bytes())),
           QByteArray("N10 G0 X1\r\n"));
  QVERIFY(first->IsUntitled());
  QVERIFY(first->IsModified());
  QVERIFY2(first->windowTitle().contains(kNoEndMarkCaption), qPrintable(first->windowTitle()));
  const QByteArray second = "N20 G1 Y2\r\n%";
  QCOMPARE(::write(pty_->master(), second.constData(), second.size()), ssize_t(second.size()));
  QVERIFY(testing::WaitFor([&] { return form->Children().size() == before + 2; }));
  TMDIChild* next = form->ActiveChild();
  QCOMPARE(QByteArray::fromStdString(std::string(next->Document().Bytes())),
           QByteArray("N20 G1 Y2\r\n%\r\n"));
  QVERIFY2(!next->windowTitle().contains("("), qPrintable(next->windowTitle()));
  for (TMDIChild* doc : form->Children()) doc->SetModified(false);
  form->close();
}

void DncWindowTest::stopDuringAReceiveOpensWhatArrivedMarkedIncomplete() {
  auto form = Start({"-dnc"});
  // The receive would otherwise end by itself in the pauses of this test.
  dnc::DncTimeouts timeouts = dnc::DncTimeouts{}.Scaled(kTimeScale);
  timeouts.asciiEofMs = 60000;
  form->Dnc()->Controller().SetTimeouts(timeouts);
  const int before = form->Children().size();
  OpenDncMenu(*form);
  Item(*form, form->Action("mnuDNCUp")->menu(), kMill)->trigger();
  Button(*form, "cmdStart")->click();
  const QByteArray data = "N10 G0 X1\r\nN20 G1 X2\r\nN30 G1 Y";
  QCOMPARE(::write(pty_->master(), data.constData(), data.size()), ssize_t(data.size()));
  QVERIFY(testing::WaitFor(
      [&] { return form->Dnc()->Controller().Protocol().GetBytesTransferred() == data.size(); }));
  Button(*form, "cmdStop")->click();
  QCOMPARE(Status(*form), kCancelledPartKept);
  QCOMPARE(form->Children().size(), before + 1);
  TMDIChild* doc = form->ActiveChild();
  QVERIFY(doc->IsUntitled());
  QVERIFY(doc->IsModified());
  QCOMPARE(doc->windowTitle(),
           "Untitled:" + QString::number(before + 1) + kIncompleteCaption + " *");
  QCOMPARE(QByteArray::fromStdString(std::string(doc->Document().Bytes())),
           QByteArray("N10 G0 X1\r\nN20 G1 X2\r\nN30 G1 Y\r\n"));
  doc->SetModified(false);
  form->close();
}

void DncWindowTest::closingTheProgramKeepsWaitingReceivedData() {
  auto form = Start({"-dnc"});
  const int before = form->Children().size();
  ReceiveUntilProbableEnd(*form, "N10 G0 X1\r\n(NOTE)\r\nN20 (X) Y2\r\n");
  if (QTest::currentTestFailed()) return;
  // Closing the program first makes the data a document, whose save question
  // the user cancels: the program stays and the data is there.
  recorder_.Clear();
  recorder_.ScriptAnswer(platform::kCancel);
  QVERIFY(!form->close());
  QVERIFY(form->isVisible());
  QVERIFY2(!recorder_.Shown().empty(), "the user is asked about the received program");
  ExpectReceivedDocument(*form, before);
  if (QTest::currentTestFailed()) return;
  form->ActiveChild()->SetModified(false);
  recorder_.Clear();
  QVERIFY(form->close());
}

void DncWindowTest::exitDuringAReceiveAsksBeforeStoppingIt() {
  auto form = Start({"-dnc"});
  KeepReceivesOpen(*form);
  const int before = form->Children().size();
  TMDIChild* prog = form->ActiveChild();
  ArmReceive(*form, kMill);
  Button(*form, "cmdStart")->click();
  const QByteArray first = "N10 G0 X1\r\nN20 G1";
  WriteControl(first);
  QVERIFY(testing::WaitFor([&] { return Received(*form) == first.size(); }));
  const auto receiving = [&] {
    return form->Dnc()->Controller().CurrentPhase() ==
               dnc::DncTransferController::Phase::Protocol &&
           Button(*form, "cmdStop")->isEnabled();
  };

  // A document's question cancelled: nothing else is asked, the receive goes on.
  prog->SetModified(true);
  recorder_.ScriptAnswer(platform::kCancel);
  Exit(*form);
  QVERIFY(form->isVisible());
  QCOMPARE(Shown().size(), 1);
  QVERIFY2(!Shown().contains(kStopReceiveQuestion), qPrintable(Shown().join(" | ")));
  QVERIFY(receiving());
  prog->SetModified(false);

  // "No" to the receive's question: it goes on and what the control sends
  // still arrives.
  recorder_.Clear();
  recorder_.ScriptAnswer(platform::kNo);
  Exit(*form);
  QVERIFY(form->isVisible());
  QCOMPARE(Shown(), QStringList{kStopReceiveQuestion});
  QCOMPARE(recorder_.Shown()[0].defaultButton, platform::kNo);
  QVERIFY(form->isVisible());
  QVERIFY(receiving());
  QCOMPARE(form->Children().size(), before);
  const QByteArray more = "\r\nN30 X3\r\n";
  WriteControl(more);
  QVERIFY(testing::WaitFor([&] { return Received(*form) == first.size() + more.size(); }));

  // "Yes": the receive stops and what arrived is asked about as a document;
  // cancelling that keeps the program open with all of it.
  recorder_.Clear();
  recorder_.ScriptAnswer(platform::kYes);
  recorder_.ScriptAnswer(platform::kCancel);
  Exit(*form);
  QVERIFY(form->isVisible());
  QCOMPARE(Shown().size(), 2);
  QVERIFY(!receiving());
  QCOMPARE(form->Children().size(), before + 1);
  TMDIChild* doc = form->ActiveChild();
  QVERIFY(doc->windowTitle().contains(kIncompleteCaption));
  QCOMPARE(QByteArray::fromStdString(std::string(doc->Document().Bytes())),
           QByteArray("N10 G0 X1\r\nN20 G1\r\nN30 X3\r\n"));
  doc->SetModified(false);
  recorder_.Clear();
  Exit(*form);
  QVERIFY(!form->isVisible());
}

void DncWindowTest::ArmReceiveAfter(TMainForm& form, const QString& machine,
                                    const QByteArray& before) {
  ArmReceive(form, machine);
  WriteControl(before);
  QTest::qWait(kArrivalMs);
}

void DncWindowTest::bytesFromBeforeStartAreShownAndAsked() {
  const QByteArray whole = dnc::testing::Tape(1071, 5678);
  const QByteArray program = dnc::testing::Tape(1000, 1234);
  const QByteArray leader = QByteArray(20, '\0') + "\r\n  \r\n";
  const struct {
    const char* name;
    QString machine;
    QByteArray before;                // what the control sent before Start
    QByteArray next;                  // and at once after it, also before Start
    platform::MessageButton offered;  // kNoButton: nothing is asked
    QString shown;                    // what the question says of them
    platform::MessageButton answer;
    QByteArray after;
    QByteArray saved;
  } cases[] = {
      {"the tail of an earlier program",
       kMill,
       "N3980 G1 X398. Y398.\r\nM30\r\n%\r\n",
       {},
       platform::kNo,
       "from \"N3980 G1 X398. Y398.\" to \"%\"",
       platform::kNo,
       "%\r\nO1234\r\nN10 G0 X1\r\nM30\r\n%",
       "%\r\nO1234\r\nN10 G0 X1\r\nM30\r\n%\r\n"},
      {"a control that began early",
       kMill,
       "%\r\nO1234\r\nN10 G0 X1\r\n",
       {},
       platform::kYes,
       "from \"%\" to \"N10 G0 X1\"",
       platform::kYes,
       "N20 G1 Y2\r\nM30\r\n%",
       "%\r\nO1234\r\nN10 G0 X1\r\nN20 G1 Y2\r\nM30\r\n%\r\n"},
      {"a whole program sent early",
       kTape,
       whole,
       {},
       platform::kYes,
       ": a whole program, \"O5678\".",
       platform::kYes,
       QByteArray(),
       whole},
      {"a stale tail with an unclosed \"(\"",
       kTape,
       "N3970 G1 X397. (TOOL CHANGE\r\nM30\r\n%\r\n",
       {},
       platform::kNo,
       "hold the end of a program",
       platform::kNo,
       program,
       program},
      // The question is about the tail only: the program after its end is the receive's.
      {"a tail and the next program at once", kTape, "N3980 G1 X398.\r\nM30\r\n%\r\n", program,
       platform::kNo, "hold the end of a program", platform::kNo, QByteArray(), program},
      // A ";" comment runs to the end of its line: the "%" in it ends nothing.
      {"a control that began early, a % in a ; comment",
       kTape,
       "%\r\nO1234\r\nN10 G0 X1 ; COOLANT 100%\r\n",
       {},
       platform::kYes,
       "from \"%\" to \"N10 G0 X1 ; COOLANT 100%\"",
       platform::kYes,
       "N20 G1 Y2\r\nM30\r\n%",
       "%\r\nO1234\r\nN10 G0 X1 ; COOLANT 100%\r\nN20 G1 Y2\r\nM30\r\n%\r\n"},
      // Punch codes are framing wherever they stand, on lines of their own too.
      {"a whole program punched between DC2 and DC4",
       kTape,
       "\x12" + whole + "\x14",
       {},
       platform::kYes,
       ": a whole program, \"O5678\".",
       platform::kYes,
       QByteArray(),
       "\x12" + whole + "\x14\r\n"},
      // Kept at its start, and so is what the control says after Start
      // before its tape: nothing of them is a window apart.
      {"status lines kept",
       kTape,
       "STATUS OK\r\nALARM 1001\r\n",
       {},
       platform::kYes,
       "from \"STATUS OK\" to \"ALARM 1001\"",
       platform::kYes,
       "READY\r\n" + program,
       "STATUS OK\r\nALARM 1001\r\nREADY\r\n" + program},
      {"a leader of blanks",
       kTape,
       leader,
       {},
       platform::kNoButton,
       QString(),
       platform::kNoButton,
       program,
       leader + program},
  };
  for (const auto& c : cases) {
    const QString file = work_.filePath("early.nc");
    QFile::remove(file);
    ChosenName dialog(file);
    SetFileDialogService(&dialog);
    auto form = Start({"-dnc"});
    ArmReceiveAfter(*form, c.machine, c.before + c.next);
    Button(*form, "cmdDNCSaveAs")->click();
    SetFileDialogService(nullptr);
    recorder_.Clear();
    if (c.answer != platform::kNoButton) recorder_.ScriptAnswer(c.answer);
    Button(*form, "cmdStart")->click();
    if (c.offered == platform::kNoButton) {
      // A leader holds nothing that could mix into a program: the receive
      // takes it without a question.
      QVERIFY2(testing::WaitFor([&] {
                 return form->Dnc()->Controller().CurrentPhase() ==
                        dnc::DncTransferController::Phase::Protocol;
               }),
               c.name);
      QVERIFY2(Shown().isEmpty(), qPrintable(Shown().join(" | ")));
    } else {
      // Never taken unseen: Start shows what waits and asks, once the line is quiet.
      QVERIFY2(testing::WaitFor([&] { return !recorder_.Shown().empty(); }, kLongWaitMs), c.name);
      const auto& question = recorder_.Shown()[0];
      QVERIFY2(question.text.startsWith(QString::number(c.before.size()) +
                                        " characters came from " + c.machine + " before Start") &&
                   question.text.contains(c.shown),
               qPrintable(question.text));
      QVERIFY2(question.defaultButton == c.offered, c.name);
    }
    WriteControl(c.after);
    QVERIFY2(testing::WaitFor([&] { return Panel(*form)->isHidden(); }), c.name);
    QVERIFY2(FileBytes(file) == c.saved, c.name);
    recorder_.Clear();
    form->close();
  }
}

void DncWindowTest::stopWhileTheFilesCloseKeepsTheWholeProgram() {
  const QString file = work_.filePath("whole.nc");
  ChosenName dialog(file);
  SetFileDialogService(&dialog);
  auto form = Start({"-dnc"});
  KeepReceivesOpen(*form);
  const int before = form->Children().size();
  ArmReceive(*form, kMill);
  Button(*form, "cmdDNCSaveAs")->click();
  SetFileDialogService(nullptr);
  Button(*form, "cmdStart")->click();
  const QByteArray data = "%\r\nN10 G0 X1\r\nN20 G1 Y2\r\nM30\r\n%";
  WriteControl(data);
  QVERIFY(testing::WaitFor([&] { return Status(*form) == kClosingFiles; }));
  recorder_.Clear();
  Button(*form, "cmdStop")->click();
  // Its end mark came: stored whole under the Auto Save name.
  QVERIFY(testing::WaitFor([&] { return Panel(*form)->isHidden(); }));
  QCOMPARE(FileBytes(file), QByteArray("%\r\nN10 G0 X1\r\nN20 G1 Y2\r\nM30\r\n%\r\n"));
  QCOMPARE(form->Children().size(), before + 1);
  TMDIChild* doc = form->ActiveChild();
  QCOMPARE(doc->windowTitle(), QString("whole.nc"));
  QVERIFY(!doc->IsModified());
  QVERIFY2(Shown().contains(kSavedAs + "whole.nc"), qPrintable(Shown().join(" | ")));
  form->close();
}

void DncWindowTest::everyByteValueIsStoredAsReceived() {
  // Every byte value once, each in a block of its own; CR and LF end lines
  // wherever they come, so those two blocks are cut in two.
  QByteArray data, stored;
  for (int v = 0; v < 256; ++v) {
    const QByteArray head = "N" + QByteArray::number(v) + " (";
    data += head + char(v) + ")\r\n";
    stored += (v == '\r' || v == '\n') ? head + "\r\n)\r\n" : head + char(v) + ")\r\n";
  }
  const struct {
    const char* name;
    bool autoSave;
  } cases[] = {{"saved by Auto Save", true}, {"saved afterwards with Save As", false}};
  for (const auto& c : cases) {
    const QString file = work_.filePath("bytes.nc");
    QFile::remove(file);
    ChosenName dialog(file);
    SetFileDialogService(&dialog);
    auto form = Start({"-dnc"});
    ArmReceive(*form, kPlain);
    if (c.autoSave) Button(*form, "cmdDNCSaveAs")->click();
    recorder_.Clear();
    Button(*form, "cmdStart")->click();
    WriteControl(data);
    if (c.autoSave) {
      QVERIFY2(testing::WaitFor([&] { return Panel(*form)->isHidden(); }), c.name);
    } else {
      QVERIFY2(testing::WaitFor([&] { return Status(*form) == kProbableEnd; }), c.name);
      Button(*form, "cmdStop")->click();
      QVERIFY(form->Files().SaveFileAs(form->ActiveChild()));
    }
    SetFileDialogService(nullptr);
    QVERIFY2(FileBytes(file) == stored, c.name);
    for (const QString& text : Shown()) QVERIFY2(!text.contains(kNullsMessage), qPrintable(text));
    recorder_.Clear();
    form->close();
  }
}

void DncWindowTest::rxLightShowsArrivingBytes() {
  const auto lit = [](QLabel* light) { return light->property("lit").toBool(); };
  auto form = Start({"-dnc"});
  OpenDncMenu(*form);
  Item(*form, form->Action("mnuDNCUp")->menu(), kMill)->trigger();
  QLabel* rx = Label(*form, "lgtRX");
  Button(*form, "cmdStart")->click();
  QVERIFY(!lit(rx));
  // A steady stream: one line every 50 ms.
  bool seenLit = false;
  for (int i = 0; i < 20 && !seenLit; ++i) {
    const QByteArray line = "N" + QByteArray::number(i) + " X1\r\n";
    QCOMPARE(::write(pty_->master(), line.constData(), line.size()), ssize_t(line.size()));
    seenLit = testing::WaitFor([&] { return lit(rx); }, 50);
  }
  QVERIFY2(seenLit, "RX lights while bytes arrive");
  QVERIFY(lit(Label(*form, "lgtRX")) && !lit(Label(*form, "lgtTX")));
  // Silence: the light goes out.
  QVERIFY(testing::WaitFor([&] { return !lit(rx); }, 3000));
  Button(*form, "cmdStop")->click();
  for (TMDIChild* doc : form->Children()) doc->SetModified(false);
  form->close();
}

void DncWindowTest::aProgramThatComesWhileTheStartQuestionStandsIsKept() {
  // The tail of an earlier program waits; while the user reads the question
  // about it, the control starts the wanted program. No drops the tail only.
  const QByteArray tail = "N3970 G1 X397. Y397. F200\r\nN3980 G1 X398. Y398.\r\nM30\r\n%\r\n";
  const QByteArray program = dnc::testing::Tape(12000, 5678);
  const struct {
    const char* name;
    int chunk;  // bytes the control writes every 2 ms
  } rates[] = {{"about 2,000 characters a second", 4}, {"fast enough to be held by our XOFF", 64}};
  for (const auto& rate : rates) {
    const QString file = work_.filePath("wanted.nc");
    QFile::remove(file);
    ChosenName dialog(file);
    SetFileDialogService(&dialog);
    auto form = Start({"-dnc"});
    EndReceivesAfterQuiet(*form, 2000);
    ArmReceiveAfter(*form, kTape, tail);
    Button(*form, "cmdDNCSaveAs")->click();
    SetFileDialogService(nullptr);
    SlowAnswers user;
    ScopedMessageService scope(&user);
    std::unique_ptr<dnc::testing::PacedControl> control;
    QString question;
    user.whileAsked = [&] {
      control = std::make_unique<dnc::testing::PacedControl>(pty_->master(), program, rate.chunk);
      QTest::qWait(1500);
    };
    Button(*form, "cmdStart")->click();
    QVERIFY2(testing::WaitFor([&] { return Panel(*form)->isHidden(); }, kLongWaitMs),
             qPrintable(Status(*form)));
    QVERIFY(control);
    QCOMPARE(control->Written(), program.size());
    QVERIFY2(!user.Shown().empty(), rate.name);
    QVERIFY2(user.Shown()[0].text.startsWith(QString::number(tail.size()) + " characters"),
             qPrintable(user.Shown()[0].text));
    QCOMPARE(user.Shown()[0].defaultButton, platform::kNo);
    QVERIFY2(FileBytes(file) == program, rate.name);
    form->close();
  }
}

void DncWindowTest::aStaleTailLongerThanTheInputIsAskedAboutWhole() {
  // The control holds the last 100,000 bytes of an earlier program behind
  // our XOFF: far more than the port takes before it holds the line.
  const QByteArray old = dnc::testing::Tape(100500, 1111);
  const QByteArray tail = old.right(100000);
  const QByteArray program = dnc::testing::Tape(3000, 5678);
  const QString file = work_.filePath("wanted.nc");
  QFile::remove(file);
  ChosenName dialog(file);
  SetFileDialogService(&dialog);
  auto form = Start({"-dnc"});
  EndReceivesAfterQuiet(*form, 2000);
  ArmReceive(*form, kTape);
  Button(*form, "cmdDNCSaveAs")->click();
  SetFileDialogService(nullptr);
  dnc::testing::PacedControl stale(pty_->master(), tail, 512);
  QVERIFY(testing::WaitFor([&] { return stale.WasHeld(); }, kLongWaitMs));
  SlowAnswers user;  // presses Enter
  ScopedMessageService scope(&user);
  Button(*form, "cmdStart")->click();
  QVERIFY(testing::WaitFor([&] { return !user.Shown().empty(); }, kLongWaitMs));
  QVERIFY(testing::WaitFor([&] { return stale.Written() == tail.size(); }, kLongWaitMs));
  // Then the control sends the wanted program: it alone is stored.
  dnc::testing::WriteBurst(pty_->master(), program);
  QVERIFY2(
      testing::WaitFor([&] { return Panel(*form)->isHidden() || Status(*form) == kStoredAtEnd; },
                       kLongWaitMs),
      qPrintable(Status(*form)));
  QCOMPARE(FileBytes(file).size(), program.size());
  QVERIFY(FileBytes(file) == program);
  // The question was about all of the tail, its end included.
  QVERIFY2(user.Shown()[0].text.startsWith(QString::number(tail.size()) + " characters"),
           qPrintable(user.Shown()[0].text));
  QCOMPARE(user.Shown()[0].defaultButton, platform::kNo);
  form->close();
}

void DncWindowTest::autoSaveNeverWritesUnderAWindowOnTheFile() {
  // A file open with edits, and Auto Save asked to write there: when the
  // name is chosen, or opened after that, before the program came.
  const QByteArray later = "N10 G0 X5\r\n";
  const struct {
    const char* name;
    QString file;
    bool openAfterChoosing;
    QString said;
  } cases[] = {
      {"open when chosen", "prog.nc", false, "prog.nc" + kOpenInWindow},
      {"opened after", "later.nc", true,
       "later.nc" + kOpenInWindow + "\nThe received program was not saved: it is in a new window."},
  };
  for (const auto& c : cases) {
    const QString file = work_.filePath(c.file);
    QFile text(work_.filePath("later.nc"));
    QVERIFY(text.open(QIODevice::WriteOnly) && text.write(later) == later.size());
    text.close();
    const QByteArray onDisk = FileBytes(file);
    ChosenName dialog(file);
    SetFileDialogService(&dialog);
    auto form = Start({"-dnc"});
    EndReceivesAfterQuiet(*form, 500);
    ArmReceive(*form, kTape);
    recorder_.Clear();
    recorder_.ScriptAnswer(platform::kYes);  // "exists, overwrite?", should it come
    Button(*form, "cmdDNCSaveAs")->click();
    SetFileDialogService(nullptr);
    if (c.openAfterChoosing) form->Files().OpenFileInChild(file, false);
    TMDIChild* old = form->ActiveChild();
    QCOMPARE(old->Document().Path(), file);
    const QByteArray edit = "(EDITED)\r\n";
    old->Editor()->insertAt(QString::fromLatin1(edit), 0, 0);
    QVERIFY(old->IsModified());
    const int before = form->Children().size();
    const QByteArray program = dnc::testing::Tape(2000, 4321);
    Button(*form, "cmdStart")->click();
    WriteControl(program);
    QVERIFY(testing::WaitFor([&] { return form->Children().size() == before + 1; }));
    TMDIChild* received = form->ActiveChild();
    QVERIFY(received != old);
    // The old window's Ctrl+S writes its own text; the received program is
    // still in its window, which asks before it closes.
    form->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(old->parentWidget()));
    QCOMPARE(form->ActiveChild(), old);
    QAction* save = form->Action("mnuFSave");
    QCOMPARE(save->shortcut(), QKeySequence("Ctrl+S"));
    save->trigger();
    QVERIFY2(FileBytes(file) == edit + onDisk, c.name);
    QVERIFY2(DocumentBytes(received) == program, c.name);
    QVERIFY2(received->IsModified(), c.name);
    QVERIFY2(received->IsUntitled(), c.name);
    // And the user was told why.
    QVERIFY2(testing::WaitFor([&] { return Shown().contains(c.said); }),
             qPrintable(Shown().join(" | ")));
    received->SetModified(false);
    form->close();
  }
}

void DncWindowTest::dataAfterTheEndMarkIsANewProgram() {
  // A control that sends its program twice, half a second apart.
  const QByteArray program = dnc::testing::Tape(6000, 5678);
  // Cut after a block: the document holds exactly what came.
  const QByteArray half = program.left(program.indexOf("\r\n", program.size() / 2) + 2);
  const struct {
    const char* name;
    QByteArray second;
    bool stop;  // Stop inside the second copy
    QString secondCaption;
  } cases[] = {{"two whole copies", program, false, QString()},
               {"Stop inside the second copy", half, true, kIncompleteCaption}};
  for (const auto& c : cases) {
    const QString file = work_.filePath("twice.nc");
    QFile::remove(file);
    ChosenName dialog(file);
    SetFileDialogService(&dialog);
    auto form = Start({"-dnc"});
    EndReceivesAfterQuiet(*form, c.stop ? 60000 : 1000);
    const int before = form->Children().size();
    ArmReceive(*form, kTape);
    Button(*form, "cmdDNCSaveAs")->click();
    SetFileDialogService(nullptr);
    recorder_.Clear();
    Button(*form, "cmdStart")->click();
    dnc::testing::WriteBurst(pty_->master(), program);
    QTest::qWait(500);
    dnc::testing::WriteBurst(pty_->master(), c.second);
    if (c.stop) {
      QVERIFY(testing::WaitFor([&] { return Received(*form) == half.size(); }));
      Button(*form, "cmdStop")->click();
    } else {
      QVERIFY2(testing::WaitFor([&] { return Status(*form) == kStoredAtEnd; }, kLongWaitMs),
               qPrintable(Status(*form)));
    }
    // The first ended at its "%": saved whole under the Auto Save name.
    QVERIFY2(FileBytes(file) == program, c.name);
    // The count is of both programs.
    QCOMPARE(Label(*form, "lblDNCSentChars")->text(),
             QString::number(program.size() + c.second.size()));
    QVERIFY2(testing::WaitFor([&] { return Shown().contains(kSavedAs + "twice.nc"); }),
             qPrintable(QString(c.name) + ": " + Shown().join(" | ")));
    // What came after it is a document of its own.
    QCOMPARE(form->Children().size(), before + 2);
    TMDIChild* first = form->Children()[before];
    QCOMPARE(first->windowTitle(), QString("twice.nc"));
    TMDIChild* second = form->Children()[before + 1];
    QVERIFY2(DocumentBytes(second) == c.second, c.name);
    QVERIFY(second->IsUntitled());
    QCOMPARE(second->windowTitle(),
             "Untitled:" + QString::number(before + 2) + c.secondCaption + " *");
    second->SetModified(false);
    form->close();
  }
}

void DncWindowTest::anUnsavedProgramIsNotReportedSavedWhenTheNextCame() {
  // The Auto Save file is opened in a window after its name was chosen, and
  // the control sends its program twice: while the user reads why the first
  // was not saved, the second comes in.
  const QString file = work_.filePath("later.nc");
  const QByteArray onDisk = "N10 G0 X5\r\n";
  QFile text(file);
  QVERIFY(text.open(QIODevice::WriteOnly) && text.write(onDisk) == onDisk.size());
  text.close();
  ChosenName dialog(file);
  SetFileDialogService(&dialog);
  auto form = Start({"-dnc"});
  EndReceivesAfterQuiet(*form, 1000);
  ArmReceive(*form, kTape);
  recorder_.ScriptAnswer(platform::kYes);  // "exists, overwrite?"
  Button(*form, "cmdDNCSaveAs")->click();
  SetFileDialogService(nullptr);
  form->Files().OpenFileInChild(file, false);
  const int before = form->Children().size();
  SlowAnswers user;
  ScopedMessageService scope(&user);
  bool secondCame = false;
  user.whileToldUnsaved = [&] {
    secondCame = testing::WaitFor(
        [&] { return form->Children().size() == before + 2 && Status(*form) == kStoredAtEnd; },
        kLongWaitMs);
  };
  const QByteArray program = dnc::testing::Tape(6000, 5678);
  Button(*form, "cmdStart")->click();
  dnc::testing::WriteBurst(pty_->master(), program);
  QTest::qWait(500);
  dnc::testing::WriteBurst(pty_->master(), program);
  const QString unsaved = "later.nc" + kOpenInWindow + "\n" + kNotSaved;
  const auto shown = [&] {
    QStringList texts;
    for (const auto& m : user.Shown()) texts << m.text;
    return texts;
  };
  QVERIFY2(testing::WaitFor([&] { return shown().contains(unsaved); }, kLongWaitMs),
           qPrintable(shown().join(" | ")));
  QVERIFY(secondCame);
  // Whatever the box let happen has been shown by now.
  bool settled = false;
  QTimer::singleShot(0, [&] { settled = true; });
  QVERIFY(testing::WaitFor([&] { return settled; }));
  // Neither program was written over the file, and none is said to be.
  QVERIFY(FileBytes(file) == onDisk);
  QVERIFY2(!shown().contains(kSavedAs + "later.nc"), qPrintable(shown().join(" | ")));
  for (int n = before; n < before + 2; ++n) {
    TMDIChild* received = form->Children()[n];
    QVERIFY(received->IsUntitled());
    QVERIFY(DocumentBytes(received) == program);
    received->SetModified(false);
  }
  form->close();
}

void DncWindowTest::stopWhileStartReadsWhatCameBeforeKeepsIt() {
  // A control that began early goes on sending; the user stops before the
  // line went quiet: what came is in the editor, marked incomplete.
  auto form = Start({"-dnc"});
  EndReceivesAfterQuiet(*form, 60000, 60000);
  const int before = form->Children().size();
  const QByteArray early = "%\r\nO1234\r\nN10 G0 X1\r\n";
  ArmReceiveAfter(*form, kTape, early);
  Button(*form, "cmdStart")->click();
  QVERIFY(testing::WaitFor([&] { return Status(*form).startsWith("Reading what came"); }));
  const QByteArray more = "N20 G1 Y2\r\n";
  WriteControl(more);
  QVERIFY(testing::WaitFor([&] {
    return Label(*form, "lblDNCSentChars")->text() == QString::number(early.size() + more.size());
  }));
  Button(*form, "cmdStop")->click();
  QCOMPARE(Status(*form), kCancelledPartKept);
  QCOMPARE(form->Children().size(), before + 1);
  TMDIChild* doc = form->ActiveChild();
  QCOMPARE(DocumentBytes(doc), early + more);
  QVERIFY(doc->windowTitle().contains(kIncompleteCaption));
  QVERIFY(doc->IsModified());
  doc->SetModified(false);
  form->close();
}

void DncWindowTest::anEndMarkInACommentOrAWordEndsNothing() {
  // A control reads its end of data outside comments and as a whole word:
  // so does the receive. Each program is saved whole, alone, and the stop
  // command goes back once, after its end.
  const QByteArray finish =
      "%\r\nO1111 (STEPOVER 40%)\r\nN10 G0 X1 Y1\r\nN20 G1 Z-2. F200\r\n"
      "(FINISH PASS - FEED 100%)\r\nN100 G1 X40. F100\r\nN110 G0 Z5.\r\n"
      "M30\r\n%\r\n";
  const struct {
    const char* name;
    std::string end;
    QByteArray program;
  } cases[] = {
      {"a % in comments", "%", finish},
      {"M30 in a comment and in M300", "M30",
       "%\r\nO1000 (ENDS WITH M30)\r\nN10 M300\r\nN20 G0 X1\r\nM30\r\n%\r\n"},
      {"a subprogram after M30", "M30",
       "%\r\nO1000\r\nN10 M98 P2000\r\nM30\r\nO2000\r\nN10 G1 X1\r\nM99\r\n%\r\n"},
      // The editor's comment starters: ";" runs to the end of its line.
      {"a % in ; comments", "%",
       "%\r\nO1111 ; STEPOVER 40%\r\nN10 G0 X1\r\n; FINISH PASS 100%\r\nN20 G1 X2\r\n%\r\n"},
      {"M30 in a ; comment", "M30", "%\r\nO1000 ; ENDS WITH M30\r\nN10 G0 X1\r\nM30\r\n%\r\n"},
      // An end word before any program data ends nothing.
      {"a stale M30 before the program", "M30", "M30\r\n%\r\nO1000\r\nN10 G0 X1\r\nM30\r\n%\r\n"},
  };
  for (const auto& c : cases) {
    StoreMachine(kTapeIndex, TapeMachine(c.end));
    pty_->ReadAll();
    const QString file = work_.filePath("ended.nc");
    recorder_.Clear();
    auto form = ReceiveWithAutoSave(file, c.program);
    const int documents = form->Children().size();
    QVERIFY2(FileBytes(file) == c.program, c.name);
    QVERIFY2(testing::WaitFor([&] { return Shown().contains(kSavedAs + "ended.nc"); }),
             qPrintable(QString(c.name) + ": " + Shown().join(" | ")));
    // One document: nothing of the program opened apart.
    QCOMPARE(form->Children().size(), documents);
    QCOMPARE(form->ActiveChild()->windowTitle(), QString("ended.nc"));
    const QByteArray heard = pty_->ReadAll();
    QVERIFY2(heard.count(QByteArray::fromStdString(c.end)) == 1, c.name);
    form->close();
  }
}

void DncWindowTest::aSendStopsOnlyAtAnEndMarkTheControlReads() {
  // Start and end "%": the "%" of a comment, "(...)" or ";", neither
  // begins nor ends what is sent, and the control gets the whole program.
  dnc::MEntry mill = Machine("Mill", dnc::kFunctSend | dnc::kFunctReceive, kMillPort);
  mill.SetTrigger(dnc::kTrigStartSequence, "%");
  mill.SetTrigger(dnc::kTrigEndSequence, "%");
  StoreMachine(kMillIndex, mill);
  const QByteArray program =
      "(STOCK 10% OVERSIZE)\r\n%\r\nO1111 ; STEPOVER 40%\r\nN10 G0 X1\r\n"
      "(FINISH PASS - FEED 100%)\r\nN100 G1 X40. F100\r\nM30\r\n%\r\n";
  const QByteArray sent =
      "\r\nO1111 ; STEPOVER 40%\r\nN10 G0 X1\r\n(FINISH PASS - FEED 100%)\r\n"
      "N100 G1 X40. F100\r\nM30\r\n";
  QFile doc(work_.filePath("prog.nc"));
  QVERIFY(doc.open(QIODevice::WriteOnly | QIODevice::Truncate));
  doc.write(program);
  doc.close();
  auto form = Start({"-dnc"});
  ArmSend(*form, kMill);
  Button(*form, "cmdStart")->click();
  QVERIFY(testing::WaitFor([&] { return Status(*form) == kSendComplete; }));
  QTest::qWait(kArrivalMs);
  QCOMPARE(ReadPeer(sent.size()), sent);
  QCOMPARE(Label(*form, "lblDNCSentChars")->text(), QString::number(sent.size()));
  form->close();
}

void DncWindowTest::aStartSequenceThatFindsNoProgramIsAskedAbout() {
  // A file that lost its leading "%" (start and end sequence "%"): the "%"
  // found is its closing one, and nothing but a line end follows it. The
  // user is asked as for a start sequence not found: No sends the program,
  // Yes sends nothing and says so. A "%" whose line opens a comment hides
  // the end sequence on that line from the send too.
  dnc::MEntry mill = Machine("Mill", dnc::kFunctSend | dnc::kFunctReceive, kMillPort);
  mill.SetTrigger(dnc::kTrigStartSequence, "%");
  mill.SetTrigger(dnc::kTrigEndSequence, "%");
  StoreMachine(kMillIndex, mill);
  dnc::MEntry endWord = Machine("EndWord", dnc::kFunctSend, kMillPort);
  endWord.SetTrigger(dnc::kTrigStartSequence, "%");
  endWord.SetTrigger(dnc::kTrigEndSequence, "M30");
  StoreMachine(kStreamIndex, endWord);
  const QString question = QString::fromLatin1(dnc::kStartSequenceMissingQuestion);
  const struct {
    const char* name;
    QString machine;
    QByteArray program;
    platform::MessageButton answer;  // kNoButton: nothing is asked
    QByteArray sent;
  } cases[] = {
      {"a lost leading %, sent whole", kMill, "O1111\r\nN10 G0 X1\r\nM30\r\n%\r\n", platform::kNo,
       "O1111\r\nN10 G0 X1\r\nM30\r\n"},
      {"a lost leading %, cancelled",
       kMill,
       "O1111\r\nN10 G0 X1\r\nM30\r\n%\r\n",
       platform::kYes,
       {}},
      {"the start line's comment", "EndWord", "%M30 PROGRAM\r\nO1000\r\nN10 G0 X1\r\nM30\r\n%\r\n",
       platform::kNoButton, "M30 PROGRAM\r\nO1000\r\nN10 G0 X1\r\n"},
  };
  for (const auto& c : cases) {
    QFile doc(work_.filePath("prog.nc"));
    QVERIFY(doc.open(QIODevice::WriteOnly | QIODevice::Truncate));
    doc.write(c.program);
    doc.close();
    auto form = Start({"-dnc"});
    recorder_.Clear();
    if (c.answer != platform::kNoButton) recorder_.ScriptAnswer(c.answer);
    ArmSend(*form, c.machine);
    QCOMPARE(Shown(), c.answer == platform::kNoButton ? QStringList() : QStringList{question});
    if (c.answer == platform::kYes) {
      // Nothing to start: nothing reaches the control.
      QCOMPARE(Status(*form), QString::fromLatin1(dnc::kCancelledByUser));
      QVERIFY2(!Button(*form, "cmdStart")->isEnabled(), c.name);
      QTest::qWait(kArrivalMs);
      QCOMPARE(pty_->ReadAll(), QByteArray());
      form->close();
      continue;
    }
    Button(*form, "cmdStart")->click();
    QVERIFY2(testing::WaitFor([&] { return Status(*form) == kSendComplete; }), c.name);
    QCOMPARE(ReadPeer(c.sent.size()), c.sent);
    QCOMPARE(Label(*form, "lblDNCSentChars")->text(), QString::number(c.sent.size()));
    form->close();
  }
}

void DncWindowTest::whatComesBeforeAProgramIsNotSavedUnderItsName() {
  // A line the control says before its tape is no program: the program
  // alone is saved under the Auto Save name, with its leading "%"; what
  // came before it waits in a window of its own.
  const QByteArray program = dnc::testing::Tape(2000, 4321);
  const struct {
    const char* name;
    QByteArray before;
  } cases[] = {{"a READY line", "READY\r\n"},
               {"status lines", "STATUS OK\r\nALARM 1001\r\n"},
               {"one noise byte", "\xFF"}};
  for (const auto& c : cases) {
    const QString file = work_.filePath("wanted.nc");
    recorder_.Clear();
    auto form = ReceiveWithAutoSave(file, c.before + program);
    QVERIFY2(FileBytes(file) == program, c.name);
    QVERIFY2(testing::WaitFor([&] { return Shown().contains(kSavedAs + "wanted.nc"); }),
             qPrintable(QString(c.name) + ": " + Shown().join(" | ")));
    const auto children = form->Children();
    QVERIFY2(children.size() >= 2, c.name);
    TMDIChild* noise = children[children.size() - 2];
    QVERIFY2(noise->IsUntitled(), c.name);
    QVERIFY2(DocumentBytes(noise) == QByteArray::fromStdString(dnc::StoreReceivedText(
                                         c.before.toStdString(), dnc::MEntry{}, false)),
             c.name);
    noise->SetModified(false);
    form->close();
  }
}

void DncWindowTest::memoryRunningOutNeverLosesAReceivedProgram() {
  // Memory for large blocks runs out as the program is to become a
  // document, at each of its first large allocations in turn: reading the
  // receive file, making the text, the document. Every time the program is
  // saved whole under the Auto Save name, or kept as it came in a file the
  // user is told of; it is never said saved when it was not.
  const QByteArray program = dnc::testing::Tape(600000, 2468);
  constexpr std::size_t kLarge = 256 * 1024;
  const QString keptIn = " kept as received in ";
  const QString outOfMemory = "Insufficient memory";
  int kept = 0;
  int saved = 0;
  // While the editor's box about memory stands, the panel does not say the
  // program is in the editor.
  int outOfMemoryBoxes = 0;
  QStringList saidMeanwhile;
  SlowAnswers user;
  ScopedMessageService scope(&user);
  for (int skip = 0; skip < 6; ++skip) {
    const QString file = work_.filePath("large.nc");
    user.Clear();
    auto form = StartAutoSaveReceive(file);
    user.whileShown = [&](const QString& text) {
      if (!text.startsWith(outOfMemory)) return;
      ++outOfMemoryBoxes;
      QCoreApplication::processEvents();
      saidMeanwhile << form->Dnc()->Controller().Panel().status << Status(*form);
    };
    dnc::testing::WriteBurst(pty_->master(), program);
    QVERIFY(testing::WaitFor([&] { return Received(*form) == program.size(); }, kLongWaitMs));
    auto shortage = std::make_unique<dnc::testing::LargeAllocationsFail>(kLarge, skip);
    QVERIFY2(
        testing::WaitFor([&] { return Panel(*form)->isHidden() || Status(*form).contains(keptIn); },
                         kLongWaitMs),
        qPrintable(Status(*form)));
    shortage.reset();
    if (!Panel(*form)->isHidden()) {
      const QString status = Status(*form);
      const QString path = status.mid(status.lastIndexOf(" in ") + 4);
      QVERIFY2(FileBytes(path) == program, qPrintable(status));
      const auto told = [&](const QString& text) {
        for (const auto& m : user.Shown())
          if (m.text == text) return true;
        return false;
      };
      QVERIFY2(testing::WaitFor([&] { return told(status); }), qPrintable(status));
      QVERIFY(!told(kSavedAs + "large.nc"));
      QVERIFY(!QFile::exists(file) || FileBytes(file) == program);
      QFile::remove(path);
      ++kept;
    } else {
      QVERIFY2(FileBytes(file) == program, qPrintable(QString::number(skip)));
      ++saved;
    }
    user.whileShown = nullptr;
    for (TMDIChild* doc : form->Children()) doc->SetModified(false);
    form->close();
  }
  // Both the receive and the window ran out of memory in turn.
  QVERIFY2(kept >= 2, qPrintable(QString::number(kept)));
  QVERIFY(outOfMemoryBoxes > 0);
  QVERIFY2(!saidMeanwhile.contains(kStoredAtEnd), qPrintable(saidMeanwhile.join(" | ")));
}

void DncWindowTest::aProgramKeptForLackOfMemoryIsToldBesideStop() {
  // Memory runs out as the first program is to become a document while the
  // next one comes: the panel says where it is kept and Stop stays free (no
  // box stands over it); the box comes once the receive is over, and the
  // file holds the program as the control sent it.
  const QByteArray first = dnc::testing::Tape(600000, 1357);
  // The next program, still coming: its end mark has not come.
  const QByteArray second = dnc::testing::Tape(3000, 2468).chopped(3);
  constexpr std::size_t kLarge = 256 * 1024;
  const QString keptIn = " kept as received in ";
  const QString file = work_.filePath("first.nc");
  recorder_.Clear();
  auto form = StartAutoSaveReceive(file);
  KeepReceivesOpen(*form);
  dnc::testing::WriteBurst(pty_->master(), first);
  QVERIFY(testing::WaitFor([&] { return Received(*form) == first.size(); }, kLongWaitMs));
  auto shortage = std::make_unique<dnc::testing::LargeAllocationsFail>(kLarge, 0);
  dnc::testing::WriteBurst(pty_->master(), second);
  QVERIFY2(testing::WaitFor([&] { return Status(*form).contains(keptIn); }, kLongWaitMs),
           qPrintable(Status(*form)));
  shortage.reset();
  QVERIFY2(!Shown().join(" | ").contains(keptIn), qPrintable(Shown().join(" | ")));
  QVERIFY(Button(*form, "cmdStop")->isEnabled());
  QVERIFY(testing::WaitFor([&] { return Received(*form) == second.size(); }, kLongWaitMs));
  Button(*form, "cmdStop")->click();
  QString told;
  QVERIFY2(testing::WaitFor([&] {
             for (const QString& text : Shown())
               if (text.contains(keptIn)) told = text;
             return !told.isEmpty();
           }),
           qPrintable(Shown().join(" | ")));
  const QString path = told.mid(told.lastIndexOf(keptIn) + keptIn.size());
  QCOMPARE(FileBytes(path), first);
  QFile::remove(path);
  QVERIFY(!QFile::exists(file));
  for (TMDIChild* doc : form->Children()) doc->SetModified(false);
  form->close();
}

void DncWindowTest::theNextProgramIsKeptWhenItsFileCannotBeMade() {
  // Between two programs the temporary folder stops taking files: the
  // second is received into memory, the panel says why, and it opens whole.
  const QByteArray first = dnc::testing::Tape(3000, 1111);
  const QByteArray second = dnc::testing::Tape(5000, 2222);
  const QString file = work_.filePath("first.nc");
  recorder_.Clear();
  auto form = StartAutoSaveReceive(file);
  const int before = form->Children().size();
  const QString blocker = work_.filePath("not-a-folder");
  QFile(blocker).open(QIODevice::WriteOnly);
  const QByteArray previous = qgetenv("TMPDIR");
  qputenv("TMPDIR", blocker.toLocal8Bit());
  dnc::testing::WriteBurst(pty_->master(), first + second);
  QVERIFY2(testing::WaitFor([&] { return form->Children().size() == before + 2; }, kLongWaitMs),
           qPrintable(Status(*form)));
  QVERIFY2(testing::WaitFor([&] { return Status(*form).startsWith(kStoredAtEnd); }, kLongWaitMs),
           qPrintable(Status(*form)));
  QVERIFY2(Status(*form).contains(blocker) && Status(*form).contains("kept in memory"),
           qPrintable(Status(*form)));
  qputenv("TMPDIR", previous);
  QVERIFY(FileBytes(file) == first);
  TMDIChild* next = form->Children().back();
  QVERIFY(DocumentBytes(next) == second);
  QVERIFY(next->IsUntitled());
  QVERIFY2(!next->windowTitle().contains(kIncompleteCaption), qPrintable(next->windowTitle()));
  next->SetModified(false);
  form->close();
}

void DncWindowTest::theCountsStandAfterASendEndsOrStops() {
  // A short send that went whole shows its rate; a send stopped halfway
  // shows how many characters the control got, not what still waited in
  // the port's queue (a restart point taken from it would skip blocks).
  dnc::MEntry stream = Machine("Stream", dnc::kFunctSend, kMillPort);
  stream.Handshake = 1;
  StoreMachine(kStreamIndex, stream);
  auto form = Start({"-dnc"});
  ArmSend(*form, kMill);
  Button(*form, "cmdStart")->click();
  QCOMPARE(ReadPeer(kProgramBytes), kProgram);
  QVERIFY(testing::WaitFor([&] { return Status(*form) == kSendComplete; }));
  bool number = false;
  const int rate = Label(*form, "lblDNCcps")->text().toInt(&number);
  QVERIFY2(number && rate > 0, qPrintable(Label(*form, "lblDNCcps")->text()));
  Button(*form, "cmdCloseDNC")->click();

  // Longer than the line carries in the test's time at 9600 baud.
  QByteArray longer;
  for (int n = 10; longer.size() < 20000; n += 10)
    longer += "N" + QByteArray::number(n) + " G1 X" + QByteArray::number(n % 97) + "\r\n";
  TMDIChild* doc = form->ActiveChild();
  doc->Editor()->setText(QString::fromLatin1(longer));
  constexpr int kReadBeforeStop = 400;
  for (const QString& machine : {kDrip /* a line every 20 ms */, kStream}) {
    pty_->ReadAll();
    ArmSend(*form, machine);
    Button(*form, "cmdStart")->click();
    const QByteArray got = ReadPeer(kReadBeforeStop);
    QVERIFY(got.size() >= kReadBeforeStop);
    Button(*form, "cmdStop")->click();
    QCOMPARE(Status(*form), kSendCancelled);
    QTest::qWait(kArrivalMs);
    const QByteArray all = got + pty_->ReadAll();
    QVERIFY(all.size() < longer.size());
    QVERIFY2(longer.startsWith(all), qPrintable(machine));
    QCOMPARE(Label(*form, "lblDNCSentChars")->text(), QString::number(all.size()));
    Button(*form, "cmdCloseDNC")->click();
  }
  doc->SetModified(false);
  form->close();
}

// A large program's send file is made while the window answers: its events
// run on under the wait cursor from the command on (a timer ticks through
// the preparation), the cursor goes once the panel is ready, and the file
// made holds the program whole.
void DncWindowTest::aLargeSendIsPreparedWhileTheWindowAnswers() {
  constexpr int kLines = 200000;  // some 4 MB
  // Ticks of a 1 ms timer under the wait cursor: more than the events the
  // command runs before and after the work give (some five), fewer than the
  // preparation of some 4 MB takes milliseconds.
  constexpr int kLeastTicks = 20;
  const QByteArray big = LargeProgram(kLines);
  auto form = Start({"-dnc"});
  TMDIChild* doc = form->ActiveChild();
  QAction* item = SendItemWith(*form, big);
  QVERIFY(item);
  int waitingTicks = 0;
  QTimer tick;
  connect(&tick, &QTimer::timeout, [&waitingTicks] {
    const QCursor* cursor = QApplication::overrideCursor();
    if (cursor != nullptr && cursor->shape() == Qt::WaitCursor) ++waitingTicks;
  });
  tick.start(1);
  item->trigger();
  tick.stop();
  QVERIFY2(waitingTicks >= kLeastTicks, qPrintable(QString::number(waitingTicks)));
  QCOMPARE(QApplication::overrideCursor(), nullptr);
  QCOMPARE(Label(*form, "lblDNCTotChars")->text(), QString::number(big.size()));
  doc->SetModified(false);
  form->close();
}

void DncWindowTest::aLargeSendsPreparationShowsHowFarItHasComeAndStopsAtStop() {
  // The preparation tells how far it has come as it goes: asked about a
  // start sequence it did not find (its first pass over the program done),
  // the progress stands above 0 and short of its end. Stop on the progress
  // ends the preparation there: no send file is left, and the panel says
  // it was cancelled.
  constexpr int kLines = 200000;  // some 4 MB
  constexpr int kShownWithinMs = 5000;
  const QString cancelled = QString::fromLatin1(dnc::kCancelledByUser);
  dnc::MEntry mill = Machine("Mill", dnc::kFunctSend | dnc::kFunctReceive, kMillPort);
  mill.SetTrigger(dnc::kTrigStartSequence, "O9999");  // not in the program
  StoreMachine(kMillIndex, mill);
  const QByteArray big = LargeProgram(kLines);
  const QString sendFolder = work_.filePath("send-files");
  QVERIFY(QDir().mkpath(sendFolder));
  const QByteArray previous = qgetenv("TMPDIR");
  qputenv("TMPDIR", sendFolder.toLocal8Bit());
  const auto sendFiles = [&] {
    return QDir(sendFolder).entryList({QString(dnc::kSendFilePrefix) + "*"}, QDir::Files);
  };
  for (const bool stop : {false, true}) {
    auto form = Start({"-dnc"});
    TMDIChild* doc = form->ActiveChild();
    QAction* item = SendItemWith(*form, big);
    QVERIFY(item);
    SlowAnswers user;
    user.ScriptAnswer(platform::kNo);  // send it all
    ScopedMessageService scope(&user);
    int shownPercent = -1;
    user.whileShown = [&](const QString& text) {
      if (text != QString::fromLatin1(dnc::kStartSequenceMissingQuestion)) return;
      QProgressDialog* progress = nullptr;
      testing::WaitFor(
          [&] {
            progress = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
              if (top->objectName() == "workProgress" && top->isVisible())
                progress = qobject_cast<QProgressDialog*>(top);
            return progress != nullptr && progress->value() > 0;
          },
          kShownWithinMs);
      if (progress == nullptr) return;
      shownPercent = progress->value();
      if (!stop) return;
      for (QPushButton* button : progress->findChildren<QPushButton*>())
        if (button->text() == "Stop") button->click();
    };
    item->trigger();
    QVERIFY2(shownPercent > 0 && shownPercent < 100, qPrintable(QString::number(shownPercent)));
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    if (stop) {
      QCOMPARE(Status(*form), cancelled);
      QVERIFY2(sendFiles().isEmpty(), qPrintable(sendFiles().join(' ')));
    } else {
      QCOMPARE(Label(*form, "lblDNCTotChars")->text(), QString::number(big.size()));
      QCOMPARE(sendFiles().size(), 1);
    }
    doc->SetModified(false);
    form->close();
  }
  qputenv("TMPDIR", previous);
  QVERIFY(sendFiles().isEmpty());
}

void DncWindowTest::aLineThatNeverGoesQuietIsAskedAboutInTime() {
  // A control drip-feeds its program from before Start: Start asks about
  // what came within its limit while the program goes on arriving. Yes
  // keeps all of it; after No the rest is in the editor, marked and said to
  // lack its beginning, and never saved under the Auto Save name. A control
  // that pauses between the CR and the LF of its line ends is asked about
  // whole lines: the rest opens with the line the CR ended, not with a
  // blank one made of its LF.
  constexpr int kLimitMs = 1500;
  constexpr int kChunk = 4;
  constexpr int kLineChunk = 64;  // longer than a line: each chunk ends at its CR
  const QString lacks =
      "The received program lacks its beginning: the %1 characters of it that "
      "came before Start were discarded";
  const struct {
    const char* name;
    platform::MessageButton answer;
    int bytes;
    int chunk;
    char cutAfter;
  } cases[] = {{"Yes", platform::kYes, 24000, kChunk, 0},
               {"No", platform::kNo, 8000, kChunk, 0},
               {"Yes, paused after CR", platform::kYes, 40000, kLineChunk, '\r'},
               {"No, paused after CR", platform::kNo, 40000, kLineChunk, '\r'}};
  for (const auto& c : cases) {
    const QByteArray program = dnc::testing::Tape(c.bytes, 7777);
    const QString file = work_.filePath("drip.nc");
    auto form = ArmAutoSaveReceive(file);
    const int before = form->Children().size();
    dnc::DncTimeouts timeouts = dnc::DncTimeouts{}.Scaled(kTimeScale);
    timeouts.asciiEofMs = 2000;
    timeouts.earlyLimitMs = kLimitMs;
    form->Dnc()->Controller().SetTimeouts(timeouts);
    dnc::testing::PacedControl control(pty_->master(), program, c.chunk, c.cutAfter);
    QTest::qWait(kArrivalMs);
    SlowAnswers user;  // presses Enter (Yes) unless told otherwise
    if (c.answer == platform::kNo) user.ScriptAnswer(platform::kNo);
    ScopedMessageService scope(&user);
    qsizetype writtenWhenAsked = 0;
    user.whileAsked = [&] { writtenWhenAsked = control.Written(); };
    Button(*form, "cmdStart")->click();
    QVERIFY2(testing::WaitFor([&] { return !user.Shown().empty(); }, 4 * kLimitMs),
             qPrintable(Status(*form)));
    QVERIFY2(writtenWhenAsked < program.size(), c.name);
    QCOMPARE(user.Shown()[0].defaultButton, platform::kYes);
    if (c.answer == platform::kYes) {
      QVERIFY2(testing::WaitFor([&] { return Panel(*form)->isHidden(); }, kLongWaitMs),
               qPrintable(Status(*form)));
      const QString differs = dnc::testing::ByteDifference(program, FileBytes(file));
      QVERIFY2(differs.isEmpty(), qPrintable(QString(c.name) + ": " + differs));
      form->close();
      continue;
    }
    const qsizetype discarded = user.Shown()[0].text.section(' ', 0, 0).toLongLong();
    QVERIFY2(discarded > 0 && discarded < program.size(), c.name);
    if (c.cutAfter == '\r') QVERIFY2(program.left(discarded).endsWith("\r\n"), c.name);
    // Stored once the control has sent all of it and the line went quiet.
    QVERIFY2(testing::WaitFor([&] { return Status(*form).startsWith(kStoredAtEnd); }, kLongWaitMs),
             qPrintable(Status(*form)));
    QCOMPARE(control.Written(), program.size());
    QVERIFY2(Status(*form).contains(lacks.arg(discarded)), qPrintable(Status(*form)));
    QVERIFY(!QFile::exists(file));
    QCOMPARE(form->Children().size(), before + 1);
    TMDIChild* rest = form->Children().back();
    const QString differs =
        dnc::testing::ByteDifference(program.mid(discarded), DocumentBytes(rest));
    QVERIFY2(differs.isEmpty(), qPrintable(QString("%1: %2 discarded, %3 sent when asked; %4")
                                               .arg(c.name)
                                               .arg(discarded)
                                               .arg(writtenWhenAsked)
                                               .arg(differs)));
    QVERIFY(rest->IsUntitled());
    QVERIFY2(rest->windowTitle().contains(kIncompleteCaption), qPrintable(rest->windowTitle()));
    QVERIFY(testing::WaitFor([&] {
      return user.Shown().size() == 2 && user.Shown()[1].text == lacks.arg(discarded) &&
             user.Shown()[1].icon == platform::MessageIcon::Warning;
    }));
    rest->SetModified(false);
    form->close();
  }
}

void DncWindowTest::aWholeProgramFollowedByAnotherIsAskedAboutAtOnce() {
  // A control sent a whole program before Start and goes straight on with
  // the next, never pausing: Start asks about the first as soon as the next
  // begins, long before the line would go quiet or the limit would come.
  constexpr int kNeverMs = 60000;  // the quiet and the limit Start would wait for
  constexpr int kAskedWithinMs = 10000;
  const QByteArray whole = dnc::testing::Tape(1071, 5678);
  const QByteArray next = dnc::testing::Tape(20000, 1234);
  const QString file = work_.filePath("first.nc");
  auto form = ArmAutoSaveReceive(file);
  dnc::DncTimeouts timeouts = dnc::DncTimeouts{}.Scaled(kTimeScale);
  timeouts.asciiEofMs = 2000;
  timeouts.earlyQuietMs = timeouts.earlyLimitMs = kNeverMs;
  form->Dnc()->Controller().SetTimeouts(timeouts);
  dnc::testing::PacedControl control(pty_->master(), whole + next, 8);
  QTest::qWait(kArrivalMs);
  SlowAnswers user;  // presses Enter: Yes, it is the program
  ScopedMessageService scope(&user);
  qsizetype writtenWhenAsked = 0;
  user.whileAsked = [&] { writtenWhenAsked = control.Written(); };
  Button(*form, "cmdStart")->click();
  QVERIFY2(testing::WaitFor([&] { return !user.Shown().empty(); }, kAskedWithinMs),
           qPrintable(Status(*form)));
  QVERIFY(writtenWhenAsked < whole.size() + next.size());
  QVERIFY2(user.Shown()[0].text.startsWith(QString::number(whole.size()) + " characters") &&
               user.Shown()[0].text.contains(": a whole program, \"O5678\"."),
           qPrintable(user.Shown()[0].text));
  QCOMPARE(user.Shown()[0].defaultButton, platform::kYes);
  // The first is saved under the name, the next opens in a window of its own.
  QVERIFY2(testing::WaitFor([&] { return Status(*form) == kStoredAtEnd; }, kLongWaitMs),
           qPrintable(Status(*form)));
  QVERIFY(FileBytes(file) == whole);
  TMDIChild* second = form->Children().back();
  QVERIFY(second->IsUntitled());
  QVERIFY(DocumentBytes(second) == next);
  second->SetModified(false);
  form->close();
}

QTEST_MAIN(DncWindowTest)
#include "dnc_window_test.moc"
