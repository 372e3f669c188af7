// A received program that memory cannot open in the editor, through the
// real main window, from a control on a pseudo-terminal: it is kept as the
// control sent it in a file of its own, in the temporary folder or, where
// that is full or takes no files, beside the Auto Save name or in the home
// folder; where no folder takes all of it, the box says how much is kept
// and how much is missing.
#include <sys/mount.h>

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "armed_receive_window.h"
#include "control_peer.h"
#include "dnc/machine_table.h"
#include "dnc/ui/dnc_panel.h"
#include "file_size_limit.h"
#include "large_allocation_failure.h"
#include "platform/registry_store.h"
#include "pseudo_terminal.h"
#include "shell/main_form.h"
#include "shell/main_form_dnc.h"
#include "shell/mdi_child.h"
#include "tests/support/recording_message_service.h"

using namespace corvelle;

namespace {

constexpr int kPort = 7;
constexpr int kQuietMs = 1000;  // a receive ends after this much quiet
constexpr int kLongWaitMs = 60000;
// Large enough that making its text asks for large blocks of memory.
constexpr int kProgramBytes = 600000;
constexpr std::size_t kLarge = 256 * 1024;  // blocks at least this large fail
// What a receive file or a folder takes before it is full.
constexpr rlim_t kRoom = 64 * 1024;
const char kFileSystemSize[] = "size=256k";
const QString kMachine = "Tape";
const QString kNoMemory = "Not enough memory to open the received program in the editor";
const QString kKeptWholeIn = " characters are kept as received in ";
const QString kFileTooLarge = "File too large";
const QString kRecoveryPrefix = "received-";

// Sets an environment variable for as long as it stands.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const QString& value) : name_(name), old_(qgetenv(name)) {
    qputenv(name, QFile::encodeName(value));
  }
  ~ScopedEnv() { qputenv(name_, old_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  QByteArray old_;
};

}  // namespace

class DncRecoveryWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void aProgramIsKeptWholeWhereAFolderTakesIt();
  void aProgramOnAFullFileSystemIsKeptBesideItsAutoSaveName();
  void noFolderTakingAllOfItSaysHowMuchIsMissing();

 private:
  // A fresh main window with a receive from the tape machine started, Auto
  // Save to `autoSave` when it is not empty.
  std::unique_ptr<TMainForm> StartReceive(const QString& autoSave);
  // The control sends `data`; once the running program holds `last` bytes,
  // memory runs short until the box about the program is shown. Returns it.
  QString ReceiveShortOfMemory(TMainForm& form, const QByteArray& data, qsizetype last);
  QString Status(TMainForm& form) {
    return form.Dnc()->Panel()->findChild<QLabel*>("lblDNCStatus")->text();
  }
  static QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
  }
  // The files kept for recovery in the folders a test gave the program.
  QStringList RecoveryFiles() const {
    QStringList found;
    for (const QString& folder : {tmp_, auto_, home_})
      for (const QString& name : QDir(folder).entryList({kRecoveryPrefix + "*"}, QDir::Files))
        found << QDir(folder).filePath(name);
    return found;
  }

  platform::RecordingMessageService recorder_;
  std::unique_ptr<platform::ScopedMessageService> scope_;
  std::unique_ptr<QTemporaryDir> config_;
  std::unique_ptr<testing::PseudoTerminal> pty_;
  std::unique_ptr<QTemporaryDir> work_;
  QString tmp_, auto_, home_;
  std::unique_ptr<ScopedEnv> tmpEnv_, homeEnv_;
};

void DncRecoveryWindowTest::init() {
  config_ = std::make_unique<QTemporaryDir>();
  work_ = std::make_unique<QTemporaryDir>();
  qputenv("CORVELLE_CONFIG_DIR", config_->path().toLocal8Bit());
  recorder_.Clear();
  scope_ = std::make_unique<platform::ScopedMessageService>(&recorder_);
  pty_ = std::make_unique<testing::PseudoTerminal>(kPort);
  QVERIFY(pty_->ok());
  // The program's temporary folder and the user's home, where the test sees them.
  tmp_ = work_->filePath("tmp");
  auto_ = work_->filePath("auto");
  home_ = work_->filePath("home");
  for (const QString& folder : {tmp_, auto_, home_}) QVERIFY(QDir().mkpath(folder));
  tmpEnv_ = std::make_unique<ScopedEnv>("TMPDIR", tmp_);
  homeEnv_ = std::make_unique<ScopedEnv>("HOME", home_);
  platform::RegistryStore store(config_->path() + "/registry.reg");
  store.Load();
  store.WriteDword("\\Software\\Corvelle9", "Release", 900);
  dnc::MEntry m;
  m.Name = kMachine.toStdString();
  m.Funct = dnc::kFunctReceive;
  m.Port = kPort;
  m.Baud = 9600;
  m.DataBits = 8;
  m.StopBits = 2;
  m.Handshake = 1;
  m.SetTrigger(dnc::kTrigReceiveStop, "%");
  dnc::WriteMachineKey(store, std::string(dnc::kDncKey) + "\\M0", m);
  QVERIFY(store.Save());
}

void DncRecoveryWindowTest::cleanup() {
  tmpEnv_.reset();
  homeEnv_.reset();
  pty_.reset();
  scope_.reset();
  work_.reset();
}

std::unique_ptr<TMainForm> DncRecoveryWindowTest::StartReceive(const QString& autoSave) {
  dnc::DncTimeouts timeouts = dnc::DncTimeouts{}.Scaled(0.01);
  timeouts.asciiEofMs = kQuietMs;
  auto form = dnc::testing::ArmedReceiveWindow(kMachine, autoSave, timeouts);
  form->Dnc()->Panel()->findChild<QPushButton*>("cmdStart")->click();
  return form;
}

QString DncRecoveryWindowTest::ReceiveShortOfMemory(TMainForm& form, const QByteArray& data,
                                                    qsizetype last) {
  dnc::testing::WriteBurst(pty_->master(), data);
  if (!testing::WaitFor(
          [&] { return form.Dnc()->Controller().Protocol().GetBytesTransferred() == last; },
          kLongWaitMs))
    qWarning("the program never came whole: %s", qPrintable(Status(form)));
  dnc::testing::LargeAllocationsFail shortage(kLarge, 0);
  QString told;
  testing::WaitFor(
      [&] {
        for (const auto& m : recorder_.Shown())
          if (m.text.startsWith(kNoMemory)) told = m.text;
        return !told.isEmpty();
      },
      kLongWaitMs);
  return told;
}

void DncRecoveryWindowTest::aProgramIsKeptWholeWhereAFolderTakesIt() {
  // Part of the program is held in memory only when memory runs short: it
  // is written after what its receive file holds, all of it, where a folder
  // takes it.
  const QByteArray first = dnc::testing::Tape(3000, 1111);
  const QByteArray program = dnc::testing::Tape(kProgramBytes, 2468);
  const QString blocker = work_->filePath("not-a-folder");
  QVERIFY(QFile(blocker).open(QIODevice::WriteOnly));
  enum class Full { WhileReceiving, NoFileForIt };
  const struct {
    const char* name;
    Full full;
    QString folder;  // where the program is kept
  } cases[] = {
      // The disk filled while it came and has room again: moved, not copied.
      {"the receive file filled up", Full::WhileReceiving, tmp_},
      // The temporary folder takes no file: nothing but memory held it.
      {"no receive file could be made", Full::NoFileForIt, home_},
  };
  for (const auto& c : cases) {
    recorder_.Clear();
    auto form = StartReceive(QString());
    QString told;
    if (c.full == Full::WhileReceiving) {
      auto limit = std::make_unique<FileSizeLimit>(kRoom);
      dnc::testing::WriteBurst(pty_->master(), program);
      QVERIFY(testing::WaitFor(
          [&] {
            return form->Dnc()->Controller().Protocol().GetBytesTransferred() == program.size();
          },
          kLongWaitMs));
      limit.reset();
      told = ReceiveShortOfMemory(*form, {}, program.size());
    } else {
      // The first program's file was made at Start; the second gets none.
      ScopedEnv blocked("TMPDIR", blocker);
      told = ReceiveShortOfMemory(*form, first + program, program.size());
    }
    QVERIFY2(told.contains(QString::number(program.size()) + kKeptWholeIn + c.folder),
             qPrintable(QString(c.name) + ": " + told + " | " + Status(*form)));
    const QString path = told.mid(told.indexOf(kKeptWholeIn) + kKeptWholeIn.size());
    QVERIFY2(FileBytes(path) == program, qPrintable(QString(c.name) + ": " + path));
    // The panel's line says where the program is, and nothing of what it
    // said while the receive file could not take it.
    QCOMPARE(Status(*form), told);
    QCOMPARE(RecoveryFiles(), QStringList{path});
    QFile::remove(path);
    for (TMDIChild* doc : form->Children()) doc->SetModified(false);
    form->close();
  }
}

void DncRecoveryWindowTest::aProgramOnAFullFileSystemIsKeptBesideItsAutoSaveName() {
  // The temporary folder is on a small file system that fills while the
  // program comes: the folder of the Auto Save name takes all of it, and
  // nothing is left behind in the full one.
  const QString small = work_->filePath("small");
  QVERIFY(QDir().mkpath(small));
  if (::mount("tmpfs", QFile::encodeName(small).constData(), "tmpfs", 0, kFileSystemSize) != 0)
    QSKIP("a file system of its own cannot be mounted here");
  struct Unmount {
    QString folder;
    ~Unmount() { ::umount(QFile::encodeName(folder).constData()); }
  } unmount{small};
  ScopedEnv onSmall("TMPDIR", small);
  const QByteArray program = dnc::testing::Tape(kProgramBytes, 1357);
  const QString autoSave = QDir(auto_).filePath("large.nc");
  auto form = StartReceive(autoSave);
  const QString told = ReceiveShortOfMemory(*form, program, program.size());
  QVERIFY2(told.contains(QString::number(program.size()) + kKeptWholeIn + auto_),
           qPrintable(told + " | " + Status(*form)));
  const QString path = told.mid(told.indexOf(kKeptWholeIn) + kKeptWholeIn.size());
  QVERIFY(FileBytes(path) == program);
  QCOMPARE(RecoveryFiles(), QStringList{path});
  QVERIFY(QDir(small).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
  QVERIFY(!QFile::exists(autoSave));
  for (TMDIChild* doc : form->Children()) doc->SetModified(false);
  form->close();
}

void DncRecoveryWindowTest::noFolderTakingAllOfItSaysHowMuchIsMissing() {
  // Every file stops at the same size (a full disk everywhere): what the
  // receive file took is kept as it came, and the box says how much of the
  // program that is and how much could not be written.
  const QByteArray program = dnc::testing::Tape(kProgramBytes, 8642);
  auto form = StartReceive(QDir(auto_).filePath("large.nc"));
  QString told;
  {
    FileSizeLimit limit(kRoom);
    told = ReceiveShortOfMemory(*form, program, program.size());
  }
  const QRegularExpression said(
      "the first (\\d+) of its (\\d+) characters are kept as received in (.+); the last (\\d+) "
      "could not be written \\((.+)\\)$");
  const QRegularExpressionMatch match = said.match(told);
  QVERIFY2(match.hasMatch(), qPrintable(told));
  QCOMPARE(match.captured(1).toLongLong(), qint64(kRoom));
  QCOMPARE(match.captured(2).toLongLong(), qint64(program.size()));
  QCOMPARE(match.captured(4).toLongLong(), qint64(program.size() - kRoom));
  QVERIFY2(match.captured(5).contains(kFileTooLarge), qPrintable(told));
  const QString path = match.captured(3);
  QVERIFY(FileBytes(path) == program.left(kRoom));
  // The other folders' tries took no more: none is left behind.
  QCOMPARE(RecoveryFiles(), QStringList{path});
  for (TMDIChild* doc : form->Children()) doc->SetModified(false);
  form->close();
}

QTEST_MAIN(DncRecoveryWindowTest)
#include "dnc_recovery_window_test.moc"
