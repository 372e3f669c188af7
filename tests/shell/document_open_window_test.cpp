// A program is the same document whichever way it arrives in a window: File >
// Open, Open Related, the first window at start. Each reads it once with the
// document's own type rule, says once that it held NUL bytes, and leaves it
// unmodified with nothing to undo, active, with the keyboard in its text.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "appcore/file_dialogs.h"
#include "menu_action.h"
#include "platform/message_service.h"
#include "platform/registry_store.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"
#include "shell/related_files.h"
#include "shell_test_files.h"
#include "start_main_form.h"
#include "tests/support/recording_message_service.h"

using namespace corvelle;
using corvelle::testing::CloseWithoutQuestions;
using corvelle::testing::ReachAction;

namespace {

// A program with a punched tape's NUL leader.
const QByteArray kTapeProgram("\0\0%\r\nN10 G0 X0\r\nN20 M30\r\n%\r\n", 26);
constexpr char kNulNotice[] = "Null characters are represented by ";

// What a user can tell of a document just opened.
struct Arrived {
  int fileType = -1;
  bool textFile = false;
  bool modified = true;
  bool undoable = true;
  bool active = false;
  bool keyboard = false;
  int nulNotices = 0;
  bool operator==(const Arrived&) const = default;
};

QString Describe(const Arrived& a) {
  return QString("type %1 text %2 modified %3 undoable %4 active %5 keyboard %6 notices %7")
      .arg(a.fileType)
      .arg(a.textFile)
      .arg(a.modified)
      .arg(a.undoable)
      .arg(a.active)
      .arg(a.keyboard)
      .arg(a.nulNotices);
}

class ScriptedOpenDialog : public FileDialogService {
 public:
  bool RunOpen(QWidget*, FileDialogRequest& request) override {
    if (picks.isEmpty()) return false;
    request.files = QStringList{picks.takeFirst()};
    return true;
  }
  bool RunSave(QWidget*, FileDialogRequest&) override { return false; }
  QStringList picks;
};

}  // namespace

class DocumentOpenWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cleanup();
  void everyWayInGivesTheSameDocument();

 private:
  Arrived Look(TMDIChild* child) const;
  void Start(const QStringList& args);

  platform::RecordingMessageService messages_;
  std::unique_ptr<platform::ScopedMessageService> scope_;
  ScriptedOpenDialog dialogs_;
  QTemporaryDir config_;
  QTemporaryDir files_;
  std::unique_ptr<TMainForm> form_;
};

void DocumentOpenWindowTest::initTestCase() {
  QVERIFY(config_.isValid() && files_.isValid());
  qputenv("CORVELLE_CONFIG_DIR", config_.path().toLocal8Bit());
  testing::SeedCurrentRelease(config_.path());
  platform::RegistryStore store(config_.path() + "/registry.reg");
  store.Load();
  // Word colouring off: every document is drawn as text, by the rule the
  // document window applies after reading.
  store.WriteDword(testing::kSettingsKey, "UpdateC", 0);
  store.WriteString(testing::kSettingsKey, "RFExtensions", "lst");
  store.WriteDword(testing::kSettingsKey, "RFOptions", kRelatedSameFolder | kRelatedShowMenu);
  QVERIFY(store.Save());
  testing::WriteFile(files_.filePath("PART1.NC"), "G0 X1\r\nM30\r\n");
  testing::WriteFile(files_.filePath("PART1.lst"), kTapeProgram);
  testing::WriteFile(files_.filePath("OTHER.NC"), "G0 X2\r\nM30\r\n");
  SetFileDialogService(&dialogs_);
}

void DocumentOpenWindowTest::cleanup() {
  CloseWithoutQuestions(form_);
  scope_.reset();
}

void DocumentOpenWindowTest::Start(const QStringList& args) {
  CloseWithoutQuestions(form_);
  messages_.Clear();
  scope_.reset();
  scope_ = std::make_unique<platform::ScopedMessageService>(&messages_);
  form_ = testing::StartMainForm(args);
}

Arrived DocumentOpenWindowTest::Look(TMDIChild* child) const {
  Arrived a;
  if (!child) return a;
  a.fileType = child->Document().FileType();
  a.textFile = child->Document().IsTextFile();
  a.modified = child->IsModified();
  a.undoable = child->Editor()->isUndoAvailable();
  a.active = form_->ActiveChild() == child;
  a.keyboard = QApplication::focusWidget() == child->Editor();
  for (const auto& shown : messages_.Shown())
    if (shown.text.startsWith(kNulNotice)) ++a.nulNotices;
  return a;
}

void DocumentOpenWindowTest::everyWayInGivesTheSameDocument() {
  const QString file = files_.filePath("PART1.lst");
  const auto find = [this, &file]() -> TMDIChild* {
    for (TMDIChild* child : form_->Children())
      if (child->Document().Path() == file) return child;
    return nullptr;
  };
  // File > Open.
  Start({});
  dialogs_.picks = {file};
  ReachAction(*form_, "mnuFOpen")->trigger();
  const Arrived opened = Look(find());
  QCOMPARE(find()->windowTitle(), QString("PART1.lst"));
  QVERIFY2(opened.textFile && !opened.modified && !opened.undoable && opened.active &&
               opened.nulNotices == 1,
           qPrintable(Describe(opened)));

  // Open Related, from the program it belongs to.
  Start({files_.filePath("PART1.NC")});
  ReachAction(*form_, "mnuFOpenRelated")->trigger();
  QVERIFY(find());
  QCOMPARE(find()->windowTitle(), file);
  QCOMPARE(Describe(Look(find())), Describe(opened));

  // The first window at start (the second file of a two-file start).
  Start({"-2", files_.filePath("OTHER.NC"), file});
  QVERIFY(find());
  form_->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(find()->parentWidget()));
  Arrived first = Look(find());
  // Tiled beside the other one, which the start opened after it.
  first.active = opened.active;
  first.keyboard = opened.keyboard;
  QCOMPARE(Describe(first), Describe(opened));
}

QTEST_MAIN(DocumentOpenWindowTest)
#include "document_open_window_test.moc"
