// The DNC configuration dialogs and the port terminal in the real main
// window: Machine List, a Machine Configurations item and Port Explorer,
// reached through their menus; the terminal talks to a socat peer on a
// pseudo-terminal.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "../shell/menu_action.h"
#include "../shell/on_next_modal.h"
#include "appcore/editor_bytes.h"
#include "dnc/machine_parameters.h"
#include "dnc/machine_table.h"
#include "dnc/port_terminal.h"
#include "dnc/ui/character_picker.h"
#include "dnc/ui/machine_list_dialog.h"
#include "dnc/ui/machine_parameters_dialog.h"
#include "dnc/ui/port_terminal_window.h"
#include "dnc_dialog_controls.h"
#include "platform/registry_store.h"
#include "pseudo_terminal.h"
#include "shell/command_line.h"
#include "shell/main_form.h"
#include "shell/main_form_dnc.h"
#include "shell/mdi_child.h"
#include "tests/support/main_form_access.h"
#include "tests/support/recording_message_service.h"

using namespace corvelle;
using platform::RecordingMessageService;
using platform::ScopedMessageService;

namespace {

constexpr int kPeerPort = 12;  // Port Explorer's line, on socat's pseudo-terminal
constexpr int kDc1 = 17;
constexpr int kLetterARow = 64;  // the picker's line of code 65
constexpr int kStreamBytes = 1 << 20;
constexpr int kLineWatchMs = 50;  // how often the Port Explorer looks at its modem lines
const QString kNextToolButton = "ButtonFindTchg";
// Read as G-code by the type guess.
const QByteArray kGCodeProgram = "%\nO1000\nG0 X10. Y5.\nG1 Z-1. F200.\nX20.\nM30\n%\n";
const QString kEmptyText = "Machine list is empty. Click Add Entry to enter a machine name.";
const QString kPortOpen = "Port open";
const std::string kKey = dnc::kDncKey;
std::string MKey(int n) { return kKey + "\\M" + std::to_string(n); }

dnc::MEntry Machine(const std::string& name, int funct, int port) {
  dnc::MEntry m;
  m.Name = name;
  m.Funct = funct;
  m.Port = port;
  m.Baud = 9600;
  m.DataBits = 8;
  m.StopBits = 1;
  return m;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

QStringList Captions(QMenu* menu) {
  QStringList names;
  for (QAction* a : menu->actions()) names << a->text();
  return names;
}

// The far end of a serial line: socat makes the pseudo-terminal, the test
// writes to and reads from socat's standard streams.
class SocatPeer {
 public:
  SocatPeer(int port, const QString& folder) : port_(port) {
    const QString link = folder + "/tty" + QString::number(port);
    // A killed socat leaves its link behind, naming a pseudo-terminal that
    // another test may have by now: the new one's link is waited for.
    QFile::remove(link);
    socat_.start("socat", {"PTY,link=" + link + ",raw,echo=0", "STDIO"});
    ok_ =
        socat_.waitForStarted(3000) && testing::WaitFor([&] { return QFile::exists(link); }, 3000);
    qputenv(Variable().constData(), QFile::symLinkTarget(link).toLocal8Bit());
  }
  ~SocatPeer() {
    qunsetenv(Variable().constData());
    socat_.kill();
    socat_.waitForFinished(3000);
  }
  bool ok() const { return ok_; }
  // The device the port's variable names.
  QString Device() const { return qEnvironmentVariable(Variable().constData()); }
  // The far end goes away.
  void Hangup() {
    socat_.kill();
    socat_.waitForFinished(3000);
  }
  void Send(const QByteArray& bytes) { socat_.write(bytes); }
  // What the line brought to the peer, once `n` bytes came (or the time-out).
  QByteArray Received(int n) {
    testing::WaitFor([&] {
      got_ += socat_.readAllStandardOutput();
      return got_.size() >= n;
    });
    const QByteArray out = got_;
    got_.clear();
    return out;
  }

 private:
  QByteArray Variable() const { return "CORVELLE_COM" + QByteArray::number(port_); }
  int port_;
  QProcess socat_;
  QByteArray got_;
  bool ok_ = false;
};

// A dialog that a failed check left open is closed, so the test ends.
struct CloseWhenLeft {
  QDialog* dialog;
  ~CloseWhenLeft() {
    if (dialog->isVisible()) dialog->reject();
  }
};

QByteArray Shown(const testing::PortTerminalControls& term) {
  return QByteArray::fromStdString(std::string(EditorBytes(term.txtTerm)));
}

}  // namespace

class DncDialogsWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void machineListKeepsSettingsWithTheirMachines();
  void machineListCancelChangesNothing();
  void emptyMachineListShowsTheMessageAndTakesAFirstMachine();
  void parametersShowTriggersAndSaveOneMachineKey();
  void terminalShowsBothDirectionsAndLogsToADocument();
  void terminalFollowsAFastPeer();
  void plainTextOpenLeavesTheRunsModeAlone_data();
  void plainTextOpenLeavesTheRunsModeAlone();

 private:
  std::unique_ptr<TMainForm> Start(const QStringList& switches = {});
  void WriteMachines(const std::vector<dnc::MEntry>& machines, int lastFormat = 0);
  platform::RegistryStore Store() const;
  QString StoreFile() const { return config_->path() + "/registry.reg"; }
  QByteArray StoreBytes() const;

  RecordingMessageService recorder_;
  std::unique_ptr<ScopedMessageService> scope_;
  std::unique_ptr<QTemporaryDir> config_;
  QTemporaryDir work_;
};

void DncDialogsWindowTest::init() {
  config_ = std::make_unique<QTemporaryDir>();
  qputenv("CORVELLE_CONFIG_DIR", config_->path().toLocal8Bit());
  recorder_.Clear();
  scope_ = std::make_unique<ScopedMessageService>(&recorder_);
}

void DncDialogsWindowTest::cleanup() { scope_.reset(); }

void DncDialogsWindowTest::WriteMachines(const std::vector<dnc::MEntry>& machines, int lastFormat) {
  platform::RegistryStore store(StoreFile());
  store.Load();
  store.WriteDword("\\Software\\Corvelle9", "Release", 900);
  store.CreateKey(kKey);
  store.WriteDword(kKey, "LastDFmt", static_cast<uint32_t>(lastFormat));
  for (size_t i = 0; i < machines.size(); ++i)
    dnc::WriteMachineKey(store, MKey(static_cast<int>(i)), machines[i]);
  QVERIFY(store.Save());
}

platform::RegistryStore DncDialogsWindowTest::Store() const {
  platform::RegistryStore store(StoreFile());
  store.Load();
  return store;
}

QByteArray DncDialogsWindowTest::StoreBytes() const {
  QFile file(StoreFile());
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::unique_ptr<TMainForm> DncDialogsWindowTest::Start(const QStringList& switches) {
  SetProgramArguments(QStringList{"-dnc"} + switches);
  auto form = std::make_unique<TMainForm>();
  form->FormCreate();
  form->show();
  if (!QTest::qWaitForWindowExposed(form.get())) return form;
  if (!QTest::qWaitFor([&form] { return testing::FirstPaintDone(*form); }, 5000)) return form;
  return form;
}

// Down, rename, delete: every machine keeps its own port; OK saves the table
// in grid order and the menus show the new names.
void DncDialogsWindowTest::machineListKeepsSettingsWithTheirMachines() {
  WriteMachines({Machine("Lathe", dnc::kFunctSend, 9), Machine("Mill", dnc::kFunctSend, 7),
                 Machine("Drill", dnc::kFunctReceive, 5)});
  auto form = Start();
  auto seen = std::make_shared<bool>(false);
  testing::OnNextModal<dnc::TMNameForm>(
      [](dnc::TMNameForm* form) {
        const testing::MachineListControls d(form);
        CloseWhenLeft guard{d.dialog};
        QCOMPARE(d.grid->rowCount(), 3);
        QVERIFY(d.cmdOk->isEnabled() && d.cmdDelete->isEnabled());
        d.grid->setCurrentCell(0, 0);
        d.butDown->click();  // Mill, Lathe, Drill
        QCOMPARE(d.grid->currentRow(), 1);
        d.grid->item(2, 0)->setText("  Drill 2 ");
        d.grid->setCurrentCell(1, 0);
        d.cmdDelete->click();  // Mill, Drill 2
        QCOMPARE(d.grid->rowCount(), 2);
        QCOMPARE(d.grid->item(1, 0)->text(), QString("  Drill 2 "));
        d.cmdOk->click();
      },
      seen);
  testing::ReachAction(*form, "mnuODNCMlist")->trigger();
  QVERIFY(*seen);

  const platform::RegistryStore store = Store();
  QCOMPARE(store.ReadString(MKey(0), "Name"), std::optional<std::string>("Mill"));
  QCOMPARE(store.ReadString(MKey(0), "Comm"), std::optional<std::string>("7,9600"));
  QCOMPARE(store.ReadString(MKey(1), "Name"), std::optional<std::string>("  Drill 2 "));
  QCOMPARE(store.ReadString(MKey(1), "Comm"), std::optional<std::string>("5,9600"));
  QVERIFY(!store.KeyExists(MKey(2)));
  QCOMPARE(form->Dnc()->Machines().MachineCount, 2);
  QCOMPARE(Captions(form->Dnc()->ConfigurationsMenu()), QStringList({"Mill", "  Drill 2 "}));
  QCOMPARE(Captions(form->Dnc()->SendMenu()), QStringList({"Mill"}));
  QCOMPARE(Captions(form->Dnc()->ReceiveMenu()), QStringList({"  Drill 2 "}));
  QVERIFY(form->Action("mnuDNCUp")->isEnabled());
  form->close();
}

void DncDialogsWindowTest::machineListCancelChangesNothing() {
  WriteMachines({Machine("Lathe", dnc::kFunctSend, 9), Machine("Mill", dnc::kFunctSend, 7)});
  auto form = Start();
  const QByteArray before = StoreBytes();
  auto seen = std::make_shared<bool>(false);
  testing::OnNextModal<dnc::TMNameForm>(
      [](dnc::TMNameForm* form) {
        const testing::MachineListControls d(form);
        CloseWhenLeft guard{d.dialog};
        d.grid->setCurrentCell(0, 0);
        d.cmdDelete->click();
        d.grid->item(0, 0)->setText("Other");
        d.cmdCancel->click();
      },
      seen);
  testing::ReachAction(*form, "mnuODNCMlist")->trigger();
  QVERIFY(*seen);
  QCOMPARE(StoreBytes(), before);
  QCOMPARE(form->Dnc()->Machines().MachineCount, 2);
  QCOMPARE(Captions(form->Dnc()->ConfigurationsMenu()), QStringList({"Lathe", "Mill"}));
  form->close();
}

void DncDialogsWindowTest::emptyMachineListShowsTheMessageAndTakesAFirstMachine() {
  WriteMachines({});
  // Here only COM3 stands for a device: the new machine starts on it, not on
  // a COM2 that would not open.
  const QString device = StoreFile();
  for (int port = 1; port <= 4; ++port)
    qputenv("CORVELLE_COM" + QByteArray::number(port),
            port == 3 ? device.toLocal8Bit() : QByteArray("/dev/corvelle-no-device"));
  const auto unmap = qScopeGuard([] {
    for (int port = 1; port <= 4; ++port)
      qunsetenv(("CORVELLE_COM" + QByteArray::number(port)).constData());
  });
  auto form = Start();
  QVERIFY(!form->Action("mnuODNCMCfg")->isEnabled());
  auto seen = std::make_shared<bool>(false);
  testing::OnNextModal<dnc::TMNameForm>(
      [](dnc::TMNameForm* form) {
        const testing::MachineListControls d(form);
        CloseWhenLeft guard{d.dialog};
        QCOMPARE(d.grid->rowCount(), 1);
        QCOMPARE(d.grid->item(0, 0)->text(), kEmptyText);
        QVERIFY(d.grid->rowHeight(0) > 24);  // one tall row
        // No machine to choose: the message is not drawn as the chosen row.
        QVERIFY(d.grid->selectedItems().isEmpty());
        QVERIFY(!(d.grid->item(0, 0)->flags() & Qt::ItemIsEditable));
        for (QWidget* w : std::initializer_list<QWidget*>{d.cmdOk, d.butUp, d.butDown, d.cmdDelete})
          QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        QVERIFY(d.cmdAdd->isEnabled());
        d.cmdAdd->click();
        QCOMPARE(d.grid->rowCount(), 1);
        QCOMPARE(d.grid->item(0, 0)->text(), QString());
        QCOMPARE(d.grid->selectedItems(), QList<QTableWidgetItem*>{d.grid->item(0, 0)});
        QVERIFY(d.grid->item(0, 0)->flags() & Qt::ItemIsEditable);
        QVERIFY(!d.cmdOk->isEnabled());
        d.grid->item(0, 0)->setText("Mill");
        QVERIFY(d.cmdOk->isEnabled());
        d.cmdOk->click();
      },
      seen);
  testing::ReachAction(*form, "mnuODNCMlist")->trigger();
  QVERIFY(*seen);
  const platform::RegistryStore store = Store();
  QCOMPARE(store.ReadString(MKey(0), "Name"), std::optional<std::string>("Mill"));
  QCOMPARE(store.ReadString(MKey(0), "Comm"), std::optional<std::string>("3,4800"));
  QCOMPARE(store.ReadString(MKey(0), "Extdn"), std::optional<std::string>(".ncc"));
  QVERIFY(form->Action("mnuODNCMCfg")->isEnabled());
  QCOMPARE(Captions(form->Dnc()->ConfigurationsMenu()), QStringList({"Mill"}));
  form->close();
}

void DncDialogsWindowTest::parametersShowTriggersAndSaveOneMachineKey() {
  dnc::MEntry mill = Machine("Mill", dnc::kFunctSend | dnc::kFunctReceive, 0);
  mill.Baud = 4000;   // not on the speed list
  mill.DataBits = 5;  // not on the data bits list
  mill.Protocol = 2;  // Xmodem CRC
  mill.SetTrigger(dnc::kTrigSendReady, std::string(1, char(kDc1)));
  WriteMachines({mill}, dnc::kFormatHex);
  auto form = Start();
  // The stored name differs from the one in memory: OK must leave it alone.
  {
    platform::RegistryStore store = Store();
    store.WriteString(MKey(0), "Name", "Stored name");
    QVERIFY(store.Save());
  }
  QAction* item = form->Dnc()->ConfigurationsMenu()->actions().value(0);
  QVERIFY(item && item->isEnabled());

  auto seen = std::make_shared<bool>(false);
  testing::OnNextModal<dnc::TDNCParmsForm>(
      [](dnc::TDNCParmsForm* form) {
        const testing::MachineParametersControls d(form);
        CloseWhenLeft guard{d.dialog};
        QCOMPARE(d->windowTitle(), QString("Mill"));
        QLineEdit* ready1 = d->TrigBox(dnc::kTrigSendReady * dnc::kTriggerLength);
        QLineEdit* start1 = d->TrigBox(dnc::kTrigSendStart * dnc::kTriggerLength);
        QCOMPARE(ready1->objectName(), QString("txtRespStartDown1"));
        QCOMPARE(ready1->text(), QString("11"));
        QCOMPARE(d.comboSpeed->currentIndex(), -1);
        QCOMPARE(d->Combo("comboPort")->currentIndex(), -1);
        QCOMPARE(d->Combo("comboDataBits")->currentIndex(), -1);
        QCOMPARE(d->Combo("comboProtocol")->currentText(), QString("Xmodem CRC"));
        d.pages->setCurrentIndex(1);
        const struct {
          QRadioButton* format;
          const char* shown;
        } formats[] = {{d.optCtrlDn, "Ctrl-Q"}, {d.optSOHDn, "DC1"}, {d.optDecDn, "17"}};
        for (const auto& f : formats) {
          f.format->click();
          QCOMPARE(ready1->text(), QString(f.shown));
        }
        // Pick "A" for the start command; OK without a line clears the ready response.
        testing::OnNextModal<dnc::TFrmInsertChar>([](dnc::TFrmInsertChar* picker) {
          const testing::CharacterPickerControls p(picker);
          QCOMPARE(p.srchlistChar->count(), dnc::kPickerLines);
          QCOMPARE(p.srchlistChar->item(0)->text(), QString("01 001 SOH Ctrl-A"));
          QTest::keyClicks(p.srchlistChar, "41");  // type-ahead
          QCOMPARE(p.srchlistChar->currentRow(), kLetterARow);
          p.cmdOk->click();
        });
        QTest::mouseClick(start1, Qt::LeftButton);
        QCOMPARE(start1->text(), QString("65"));
        d.optCtrlDn->click();
        QCOMPARE(start1->text(), QString("A"));
        testing::OnNextModal<dnc::TFrmInsertChar>([](dnc::TFrmInsertChar* picker) {
          const testing::CharacterPickerControls p(picker);
          p.cmdOk->click();
        });
        QTest::mouseClick(ready1, Qt::LeftButton);
        QCOMPARE(ready1->text(), QString());
        // Lists take only the arrow keys; delay boxes only digits.
        QComboBox* parity = d->Combo("comboParity");
        QTest::keyClick(parity, Qt::Key_E);
        QCOMPARE(parity->currentIndex(), 0);
        QTest::keyClick(parity, Qt::Key_Down);
        QCOMPARE(parity->currentText(), QString("Odd"));
        d.txtDelay->clear();
        QTest::keyClicks(d.txtDelay, "1a2");
        QCOMPARE(d.txtDelay->text(), QString("12"));
        d->CheckBox("cbUpload")->setChecked(false);
        d.txtCharsFilterOut->setText("^m^j");
        d.optDecDn->click();
        d.pages->setCurrentIndex(0);  // OK on the General page stores format 0
        d.cmdOk->click();
      },
      seen);
  item->trigger();
  QVERIFY(*seen);

  const platform::RegistryStore store = Store();
  QCOMPARE(store.ReadString(MKey(0), "Name"), std::optional<std::string>("Stored name"));
  QCOMPARE(store.ReadDword(kKey, "LastDFmt"), std::optional<uint32_t>(dnc::kFormatCtrl));
  QCOMPARE(store.ReadString(MKey(0), "FilterDN"), std::optional<std::string>("\r\n"));
  QCOMPARE(store.ReadString(MKey(0), "Comm"), std::optional<std::string>("0,4800"));
  const std::vector<uint8_t> dataInfo = store.ReadBinary(MKey(0), "DataInfo").value();
  QCOMPARE(int(dataInfo.at(0)), 2);  // protocol as it was
  QCOMPARE(int(dataInfo.at(2)), 5);  // no data bits chosen: kept
  QCOMPARE(int(dataInfo.at(4)), 1);  // Odd
  QCOMPARE(store.ReadDword(MKey(0), "Delay"), std::optional<uint32_t>(12));
  QCOMPARE(store.ReadBinary(MKey(0), "Trig0"), std::optional(std::vector<uint8_t>{65, 0, 0, 0}));
  QCOMPARE(store.ReadBinary(MKey(0), "Trig1"), std::optional(std::vector<uint8_t>{0, 0, 0, 0}));
  QCOMPARE(Captions(form->Dnc()->SendMenu()), QStringList({"Mill"}));
  QVERIFY(Captions(form->Dnc()->ReceiveMenu()).isEmpty());

  // Reopened: the filter in caret form, the trigger in the stored format.
  seen = std::make_shared<bool>(false);
  testing::OnNextModal<dnc::TDNCParmsForm>(
      [](dnc::TDNCParmsForm* form) {
        const testing::MachineParametersControls d(form);
        CloseWhenLeft guard{d.dialog};
        QCOMPARE(d.txtCharsFilterOut->text(), QString("^M^J"));
        QCOMPARE(d->TrigBox(0)->text(), QString("A"));
        QVERIFY(d.optCtrlUp->isChecked());
        d.txtCharsFilterOut->setText("%");
        d.cmdCancel->click();
      },
      seen);
  item->trigger();
  QVERIFY(*seen);
  QCOMPARE(form->Dnc()->Machines().MachineTable[0].FilterDN, std::string("\r\n"));
  form->close();
}

void DncDialogsWindowTest::terminalShowsBothDirectionsAndLogsToADocument() {
  if (QStandardPaths::findExecutable("socat").isEmpty()) QSKIP("socat is missing");
  WriteMachines({Machine("Mill", dnc::kFunctSend, 7)});
  auto peer = std::make_unique<SocatPeer>(kPeerPort, work_.path());
  QVERIFY(peer->ok());
  auto form = Start();
  const int documents = form->Children().size();
  QString logFile;
  auto seen = std::make_shared<bool>(false);
  testing::OnNextModal<dnc::TDNCTerm>(
      [&peer, &logFile](dnc::TDNCTerm* term) {
        const testing::PortTerminalControls t(term);
        CloseWhenLeft guard{t.dialog};
        QVERIFY(!t.txtTerm->isEnabled());
        const int item = t.comboPort->findData(kPeerPort);
        QVERIFY(item >= 0);
        // The port is named with the device it stands for.
        QCOMPARE(t.comboPort->itemText(item),
                 QString("COM%1 (%2)").arg(kPeerPort).arg(peer->Device()));
        t.comboPort->setCurrentIndex(item);
        t.comboSpeed->setCurrentIndex(t.comboSpeed->findText("9600"));
        t.cboxLog->setChecked(true);
        t.cmdOpenPort->click();
        QCOMPARE(t.lblStatus->text(), kPortOpen);
        QVERIFY(t.txtTerm->isEnabled());
        QVERIFY(!t.cmdOpenPort->isEnabled() && !t.comboPort->isEnabled());
        QVERIFY(!t.cboxLog->isEnabled());
        logFile = t->LogFileName();
        QVERIFY(QFileInfo(logFile).fileName().startsWith("Log"));
        QCOMPARE(QFile::permissions(logFile) & (QFile::ReadOther | QFile::ReadGroup),
                 QFile::Permissions());
        // A pseudo-terminal cannot tell its modem lines: they stay unlit. A
        // timer started now, twice the terminal's line-watch interval, fires
        // after the line watch has looked at least once.
        bool watched = false;
        QTimer::singleShot(2 * kLineWatchMs, t.dialog, [&watched] { watched = true; });
        QTRY_VERIFY(watched);
        QVERIFY(!dnc::TDNCTerm::Lit(t.statLgtCTS) && !dnc::TDNCTerm::Lit(t.statLgtDSR));

        QByteArray expected = "In-->";
        const struct {
          QRadioButton* mode;
          QByteArray shown;
        } modes[] = {{t.optNone, "AB  C"}, {t.optSOH, "AB[CR][LF]C"}, {t.optCtrl, "AB^M^JC"}};
        for (const auto& m : modes) {
          m.mode->click();
          peer->Send("AB\r\nC");
          expected += m.shown;
          QVERIFY2(testing::WaitFor([&] { return Shown(t) == expected; }), Shown(t));
        }
        QVERIFY(dnc::TDNCTerm::Lit(t.statLgtRec));
        peer->Send("\xC8");
        expected += "_";
        QVERIFY2(testing::WaitFor([&] { return Shown(t) == expected; }), Shown(t));
        t.optSOH->click();
        peer->Send("\xC8");
        expected += "[0xC8]";
        QVERIFY2(testing::WaitFor([&] { return Shown(t) == expected; }), Shown(t));

        QTest::keyClick(t.txtTerm, Qt::Key_X);
        QCOMPARE(peer->Received(1), QByteArray("x"));
        expected += "\r\nOut->x";
        QCOMPARE(Shown(t), expected);
        t.cboxCRLF->setChecked(true);
        QTest::keyClick(t.txtTerm, Qt::Key_Return);
        QCOMPARE(peer->Received(2), QByteArray("\r\n"));
        expected += "[CR][LF]";
        QCOMPARE(Shown(t), expected);
        t.cboxEcho->setChecked(false);
        QTest::keyClick(t.txtTerm, Qt::Key_Y);
        QCOMPARE(peer->Received(1), QByteArray("y"));
        QCOMPARE(Shown(t), expected);  // sent and logged, not shown
        peer->Send("Z");
        expected += "\r\nIn-->Z";
        QVERIFY2(testing::WaitFor([&] { return Shown(t) == expected; }), Shown(t));

        // The line cannot be opened again after a speed change: the window
        // shows the port closed rather than take keys for nothing.
        qputenv("CORVELLE_COM" + QByteArray::number(kPeerPort), "/dev/corvelle-no-such-port");
        t.comboSpeed->setCurrentIndex(t.comboSpeed->findText("4800"));
        QVERIFY(t.cmdOpenPort->isEnabled());
        QVERIFY(!t.cmdClosePort->isEnabled());
        QVERIFY(!t.txtTerm->isEnabled());
        QCOMPARE(t.lblStatus->text(), QString("Port does not exist"));
        t.comboSpeed->setCurrentIndex(t.comboSpeed->findText("9600"));
        t.cmdClose->click();
      },
      seen);
  testing::ReachAction(*form, "mnuDNCTerm")->trigger();
  QVERIFY(*seen);
  QVERIFY(!form->Dnc()->DNCTerm());

  // The log is a read-only document now, and its file is gone.
  // (The empty document of the start takes the log, as it takes a first file.)
  QCOMPARE(form->Children().size(), std::max<qsizetype>(documents, 1));
  TMDIChild* log = form->ActiveChild();
  QVERIFY(log->windowTitle().endsWith("(Read Only)"));
  QVERIFY(!QFile::exists(logFile));
  const QByteArray text = QByteArray::fromStdString(std::string(EditorBytes(log->Editor())));
  const QRegularExpression head(
      "^\r\n\\d\\d\\D\\d\\d\\D\\d\\d Port opened-{40}\r\n"
      "Port: 12 Speed: 9600 Data: 8 Stop: 1 Parity: None "
      "Handshaking: None\r\n\r\nIn-->AB  CAB\\[CR\\]\\[LF\\]C");
  QVERIFY2(head.match(QString::fromLatin1(text)).hasMatch(), text.constData());
  QVERIFY2(text.contains("\r\nOut->x[CR][LF]y\r\nIn-->Z"), text.constData());
  QVERIFY2(text.contains(" Port: 12 Speed: 4800 Data: 8"), text.constData());
  // The log is text, shown as such; the run stays in its own mode, so the
  // next program opened is read as G-code again.
  QCOMPARE(log->Document().FileType(), int(FileTypeText));
  QVERIFY(!form->Action(kNextToolButton)->isEnabled());
  QVERIFY(!form->Startup().TextMode);
  const QString program = work_.filePath("after-log.nc");
  WriteFile(program, kGCodeProgram);
  form->OpenFileInChild(program, false);
  QCOMPARE(form->ActiveChild()->Document().FileType(), int(FileTypeGCode));
  QVERIFY(form->Action(kNextToolButton)->isEnabled());
  form->ActiveChild()->parentWidget()->close();

  // The settings are kept and the next opening selects the same port.
  const platform::RegistryStore store = Store();
  QCOMPARE(store.ReadString(dnc::kTerminalKey, "Comm"), std::optional<std::string>("12,9600"));
  QCOMPARE(store.ReadBinary(dnc::kTerminalKey, "DataInfo"),
           std::optional(std::vector<uint8_t>{0, 0, 8, 1, 0, 0, 0, 0}));
  peer.reset();  // its line mapping goes with it
  peer = std::make_unique<SocatPeer>(kPeerPort, work_.path());
  QVERIFY(peer->ok());
  seen = std::make_shared<bool>(false);
  testing::OnNextModal<dnc::TDNCTerm>(
      [](dnc::TDNCTerm* term) {
        const testing::PortTerminalControls t(term);
        CloseWhenLeft guard{t.dialog};
        QCOMPARE(t.comboPort->currentData().toInt(), kPeerPort);
        QCOMPARE(t.comboSpeed->currentText(), QString("9600"));
        t.cmdClose->click();
      },
      seen);
  testing::ReachAction(*form, "mnuDNCTerm")->trigger();
  QVERIFY(*seen);
  QCOMPARE(form->Children().size(), std::max<qsizetype>(documents, 1));  // no log this time
  QCOMPARE(form->ActiveChild(), log);
  form->close();
}

// A document opened as plain text (the Port Explorer's log) is text even when
// it reads as G-code, and leaves the run's mode as it was: the next program
// opened is G-code again, or text in a run started with -t.
void DncDialogsWindowTest::plainTextOpenLeavesTheRunsModeAlone_data() {
  QTest::addColumn<bool>("textRun");
  QTest::newRow("normal run") << false;
  QTest::newRow("-t run") << true;
}

void DncDialogsWindowTest::plainTextOpenLeavesTheRunsModeAlone() {
  QFETCH(bool, textRun);
  WriteMachines({});
  auto form = Start(textRun ? QStringList{"-t"} : QStringList{});
  const QString log = work_.filePath("log.nc");
  const QString program = work_.filePath("program.nc");
  WriteFile(log, kGCodeProgram);
  WriteFile(program, kGCodeProgram);

  form->OpenFileInChild(log, true, TMainForm::DocumentReading::PlainText);
  TMDIChild* text = form->ActiveChild();
  QCOMPARE(text->Document().FileType(), int(FileTypeText));
  QVERIFY(text->Document().IsTextFile());
  QVERIFY(!form->Action(kNextToolButton)->isEnabled());
  QCOMPARE(form->Startup().TextMode, textRun);

  form->OpenFileInChild(program, false);
  TMDIChild* next = form->ActiveChild();
  QVERIFY(next != text);
  QCOMPARE(next->Document().FileType(), int(textRun ? FileTypeText : FileTypeGCode));
  QCOMPARE(next->Document().IsTextFile(), textRun);
  QCOMPARE(form->Action(kNextToolButton)->isEnabled(), !textRun);
  // The text document stays text when it is active again.
  form->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(text->parentWidget()));
  QCOMPARE(form->ActiveChild(), text);
  QCOMPARE(text->Document().FileType(), int(FileTypeText));
  QVERIFY(!form->Action(kNextToolButton)->isEnabled());
  form->close();
}

// A megabyte as fast as the line takes it: every byte shows, and timers keep
// running meanwhile. Then the peer hangs up.
void DncDialogsWindowTest::terminalFollowsAFastPeer() {
  if (QStandardPaths::findExecutable("socat").isEmpty()) QSKIP("socat is missing");
  WriteMachines({});
  SocatPeer peer(kPeerPort, work_.path());
  QVERIFY(peer.ok());
  auto form = Start();
  auto seen = std::make_shared<bool>(false);
  testing::OnNextModal<dnc::TDNCTerm>(
      [&peer](dnc::TDNCTerm* term) {
        const testing::PortTerminalControls t(term);
        CloseWhenLeft guard{t.dialog};
        t.comboPort->setCurrentIndex(t.comboPort->findData(kPeerPort));
        t.comboSpeed->setCurrentIndex(t.comboSpeed->findText("115200"));
        t.cmdOpenPort->click();
        QCOMPARE(t.lblStatus->text(), kPortOpen);
        QByteArray data(kStreamBytes, 'A');
        for (int i = 0; i < kStreamBytes; ++i) data[i] = char('A' + i % 26);
        int ticks = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
        tick.start(20);
        peer.Send(data);
        const auto letters = [t] {
          const std::string_view shown = EditorBytes(t.txtTerm);
          return std::count_if(shown.begin(), shown.end(),
                               [](char c) { return c >= 'A' && c <= 'Z'; });
        };
        // "In-->" brings one I.
        QVERIFY2(testing::WaitFor([&] { return letters() == kStreamBytes + 1; }, 60000),
                 qPrintable(QString::number(letters())));
        QVERIFY(ticks > 0);
        // A peer that goes away leaves the port closed, and the window says so.
        peer.Hangup();
        QVERIFY(testing::WaitFor([t] { return t.cmdOpenPort->isEnabled(); }));
        QVERIFY(!t.txtTerm->isEnabled());
        QCOMPARE(t.lblStatus->text(), QString("Port closed"));
        t.cmdClose->click();
      },
      seen);
  testing::ReachAction(*form, "mnuDNCTerm")->trigger();
  QVERIFY(*seen);
  form->close();
}

QTEST_MAIN(DncDialogsWindowTest)
#include "dnc_dialogs_window_test.moc"
