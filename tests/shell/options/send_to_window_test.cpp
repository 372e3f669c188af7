// File > Send To through the real main window: the items the entries give,
// what a click starts (argument lists, never a shell), the questions before
// a modified or untitled document goes, and the copy into a folder.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "appcore/file_dialogs.h"
#include "menu_action.h"
#include "platform/registry_store.h"
#include "shell/main_form.h"
#include "shell/main_form_parts.h"
#include "shell/mdi_child.h"
#include "shell/options/send_to_entries.h"
#include "shell_test_files.h"
#include "start_main_form.h"
#include "tests/support/main_form_access.h"
#include "tests/support/recording_message_service.h"

using namespace corvelle;
using corvelle::testing::PartsOf;
using platform::RecordingMessageService;
using platform::ScopedMessageService;

namespace {

// The settings key SeedEntries writes under; it is the shared test key, so the form reads these
// values when it starts.
const std::string& kKey = corvelle::testing::kSettingsKey;
// Caption, quoted command, tooltip and a fourth field: the quotes keep the command whole, and a
// click later splits it into the program notepad.exe and one argument, the path put in place of
// &fn.
constexpr char kNotepadEntry[] = "Run Notepad,\"notepad.exe &fn\",Send to notepad,T";

// One call the program starter hook received, kept in call order in started_.
struct Started {
  QString program;
  QStringList arguments;
};

// Save As picks the scripted name; none scripted: cancelled.
class SaveAsPicks : public FileDialogService {
 public:
  bool RunOpen(QWidget*, FileDialogRequest&) override { return false; }
  // Each scripted name answers a single dialog, since it is cleared once used; the next Save As
  // then reports a cancel again.
  bool RunSave(QWidget*, FileDialogRequest& request) override {
    if (next.isEmpty()) return false;
    request.files = {next};
    next.clear();
    return true;
  }
  QString next;
};

}  // namespace

class SendToWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void entriesDecideTheItems();
  void rebuildLeavesNoOldItemBehind();
  void thePathReachesTheProgramAsOneArgument();
  void aNameWithQuotesDollarAndNewlineReachesARealProgramUnchanged();
  void modifiedAndUntitledDocumentsAskFirst();
  void folderEntryCopiesAndAsksBeforeReplacing();
  void emptyCommandIsIgnoredAndAFailedStartIsShown();

 private:
  void SeedEntries(bool on, const std::vector<std::string>& entries);
  TMainForm* Start(const QStringList& args = {});
  QString Path(const QString& name) const { return work_.path() + "/" + name; }

  RecordingMessageService messages_;
  std::unique_ptr<ScopedMessageService> scope_;
  // Held by pointer so init can make a new, empty configuration folder, which matters when a test
  // calls cleanup and init between its parts.
  std::unique_ptr<QTemporaryDir> config_;
  // Made once for the test object, so documents written by one test are still there in the next.
  QTemporaryDir work_;
  std::unique_ptr<TMainForm> form_;
  std::vector<Started> started_;
  SaveAsPicks dialogs_;
};

void SendToWindowTest::init() {
  config_ = std::make_unique<QTemporaryDir>();
  qputenv("CORVELLE_CONFIG_DIR", config_->path().toLocal8Bit());
  corvelle::testing::SeedCurrentRelease(config_->path());
  messages_.Clear();
  scope_ = std::make_unique<ScopedMessageService>(&messages_);
  started_.clear();
  // Replaces the real start: nothing runs, each call is recorded and reported as started, and the
  // QString* argument is left untouched. Tests that need a real process reset it to nullptr.
  options::SetProgramStarter([this](const QString& program, const QStringList& args, QString*) {
    started_.push_back({program, args});
    return true;
  });
  SetFileDialogService(&dialogs_);
}

void SendToWindowTest::cleanup() {
  // Guarded because a test may already have run cleanup itself before QtTest runs it again.
  if (form_) {
    // Clearing the modified flags first means closing finds no modified document.
    for (TMDIChild* child : form_->Children()) child->SetModified(false);
    form_->close();
    form_.reset();
  }
  // Restores the defaults so the hooks set in init do not reach the next test; the message scope
  // is dropped last, after the form is gone.
  options::SetProgramStarter(nullptr);
  SetFileDialogService(nullptr);
  scope_.reset();
}

void SendToWindowTest::SeedEntries(bool on, const std::vector<std::string>& entries) {
  // Loads the existing registry file so values already seeded in the configuration folder are
  // kept, then adds these.
  platform::RegistryStore store(config_->path() + "/registry.reg");
  store.Load();
  store.WriteDword(kKey, "LocalMenu", on ? 1 : 0);
  // Entries are numbered from 0 in the order given: {"A,a", "B,b"} gives SendTo0 = A,a and SendTo1
  // = B,b. An empty string is written too, as a gap.
  for (size_t i = 0; i < entries.size(); ++i)
    store.WriteString(kKey, "SendTo" + std::to_string(i), entries[i]);
  // Must happen before Start, since the form reads the settings when created; a failed save ends
  // only this helper, not the test.
  QVERIFY(store.Save());
}

TMainForm* SendToWindowTest::Start(const QStringList& args) {
  // Passes args as the command line; returns nullptr if the window is never exposed, and the
  // start's own messages are already cleared.
  return corvelle::testing::StartMainForm(form_, args, messages_);
}

// Item texts in menu order, for comparing whole menus at once.
static QStringList Captions(const QMenu* menu) {
  QStringList texts;
  for (const QAction* a : menu->actions()) texts << a->text();
  return texts;
}

void SendToWindowTest::entriesDecideTheItems() {
  // Off with three entries: nothing anywhere.
  SeedEntries(false, {"A,a", "B,b", "C,c"});
  TMainForm* form = Start();
  // The File menu's submenu for several entries; its menuAction carries its visibility and
  // caption.
  QMenu* fileMenu = form->findChild<QMenu*>("mnuFLocalMult");
  for (const char* name : {"mnuFLocal", "ButtonSingleSendTo", "ButtonSendToMult"})
    QVERIFY2(!form->Action(name)->isVisible(), name);
  QVERIFY(!fileMenu->menuAction()->isVisible());
  // Restarts with a fresh configuration folder, so the next SeedEntries does not inherit this
  // part's entries.
  cleanup();
  init();

  // One entry: one File item and one button, both running it.
  SeedEntries(true, {kNotepadEntry});
  corvelle::testing::WriteFile(Path("a.nc"), "G0 X1\r\n");
  form = Start({Path("a.nc")});
  QAction* single = corvelle::testing::ReachAction(*form, "mnuFLocal");
  QVERIFY(single->isVisible() && single->isEnabled());
  QCOMPARE(single->text(), QString("Run Notepad"));
  QCOMPARE(single->toolTip(), QString("Send to notepad"));
  QVERIFY(form->Action("ButtonSingleSendTo")->isVisible());
  QVERIFY(!form->findChild<QMenu*>("mnuFLocalMult")->menuAction()->isVisible());
  QVERIFY(!form->Action("ButtonSendToMult")->isVisible());
  form->Action("ButtonSingleSendTo")->trigger();
  QCOMPARE(started_.size(), size_t(1));
  QCOMPARE(started_[0].program, QString("notepad.exe"));
  // The quoted command splits into the program and the path put in place of &fn.
  QCOMPARE(started_[0].arguments, QStringList({Path("a.nc")}));
  cleanup();
  init();

  // Three entries, the fourth after an empty one never offered.
  SeedEntries(true, {"First,one,tip1,", "\"Second entry\",two,,", "Third,three,,", "", "Late,l"});
  form = Start();
  fileMenu = form->findChild<QMenu*>("mnuFLocalMult");
  QVERIFY(fileMenu->menuAction()->isVisible());
  QCOMPARE(fileMenu->menuAction()->text(), QString("Send To"));
  QVERIFY(!form->Action("mnuFLocal")->isVisible());
  QVERIFY(form->Action("ButtonSendToMult")->isVisible());
  // The quotes around Second entry are gone from the caption, and an empty tooltip field is
  // accepted.
  const QStringList expected = {"First", "Second entry", "Third"};
  QCOMPARE(Captions(fileMenu), expected);
  QCOMPARE(Captions(PartsOf(*form).sendTo->SendToBarMenu()), expected);
  // Neither command holds &fn, so they start with no document open; the index picks the same entry
  // in both menus, 2 giving three and 1 giving two.
  fileMenu->actions()[2]->trigger();
  PartsOf(*form).sendTo->SendToBarMenu()->actions()[1]->trigger();
  QCOMPARE(started_.size(), size_t(2));
  QCOMPARE(started_[0].program, QString("three"));
  QCOMPARE(started_[1].program, QString("two"));
}

void SendToWindowTest::rebuildLeavesNoOldItemBehind() {
  SeedEntries(true, {"A,a", "B,b", "C,c"});
  TMainForm* form = Start();
  QMenu* fileMenu = form->findChild<QMenu*>("mnuFLocalMult");
  // Three entries: all in the submenu, none as the single item.
  QCOMPARE(fileMenu->actions().size(), 3);
  // The settings change as Editor Options' OK changes them, then the menus are rebuilt.
  form->DocumentSettings()->ClearLocalMenuEntries();
  form->DocumentSettings()->SetLocalMenuEntry(0, "Only,x");
  form->DocumentSettings()->SetLocalMenuEntry(1, "Two,y");
  // Rebuilding must first drop the three old items; leftovers would show up as extra captions
  // below.
  PartsOf(*form).sendTo->RebuildSendTo();
  QCOMPARE(Captions(fileMenu), QStringList({"Only", "Two"}));
  QCOMPARE(Captions(PartsOf(*form).sendTo->SendToBarMenu()), QStringList({"Only", "Two"}));
  // Emptying entry 1 leaves one entry, which switches the form back to the single File item.
  form->DocumentSettings()->SetLocalMenuEntry(1, "");
  PartsOf(*form).sendTo->RebuildSendTo();
  QVERIFY(fileMenu->actions().isEmpty());
  QVERIFY(!fileMenu->menuAction()->isVisible());
  QVERIFY(form->Action("mnuFLocal")->isVisible());
}

void SendToWindowTest::thePathReachesTheProgramAsOneArgument() {
  QDir().mkpath(Path("nc"));
  // The space in the name is what is tested: the path must stay one argument, not two.
  corvelle::testing::WriteFile(Path("nc/part one.nc"), "G0 X1\r\n");
  SeedEntries(true, {"Edit,\"editor &fn\",,"});
  TMainForm* form = Start({Path("nc/part one.nc")});
  QCOMPARE(form->Children().size(), 1);
  corvelle::testing::ReachAction(*form, "mnuFLocal")->trigger();
  QCOMPARE(started_.size(), size_t(1));
  QCOMPARE(started_[0].program, QString("editor"));
  QCOMPARE(started_[0].arguments, QStringList({Path("nc/part one.nc")}));
  // The document is unchanged, so no question comes before the start.
  QVERIFY(messages_.Shown().empty());
}

void SendToWindowTest::aNameWithQuotesDollarAndNewlineReachesARealProgramUnchanged() {
  // Here a real process runs, so the name reaches /bin/cp exactly as an argument list gives it; a
  // shell would expand $HOME and split at the semicolon and newline.
  options::SetProgramStarter(nullptr);  // the real start
  const QString name = Path("it's \"x\" $HOME;echo hi\nnext.nc");
  const QByteArray text = "G0 X1\r\nM30\r\n";
  corvelle::testing::WriteFile(name, text);
  const QString copy = Path("copy.nc");
  const std::string command = "/bin/cp &fn " + copy.toStdString();
  SeedEntries(true, {options::JoinSendToEntry({"Copy", command, "", ""})});
  TMainForm* form = Start({name});
  QCOMPARE(form->Children().size(), 1);
  QCOMPARE(form->Children()[0]->Document().Path(), name);
  // Runs entry 0 directly, as its File item would.
  PartsOf(*form).sendTo->mnuFLocalAllClick(0);
  // The process runs on its own, so the test waits up to 5 s for the copy to appear and again for
  // it to reach full size, to avoid reading a half-written file.
  QVERIFY(QTest::qWaitFor([&] { return QFile::exists(copy); }, 5000));
  QVERIFY(QTest::qWaitFor([&] { return QFileInfo(copy).size() >= text.size(); }, 5000));
  QFile f(copy);
  QVERIFY(f.open(QIODevice::ReadOnly));
  // Identical bytes prove cp got the one right name.
  QCOMPARE(f.readAll(), text);
  QVERIFY(messages_.Shown().empty());
}

void SendToWindowTest::modifiedAndUntitledDocumentsAskFirst() {
  corvelle::testing::WriteFile(Path("a.nc"), "G0 X1\r\n");
  SeedEntries(true, {"View,\"viewer &fn\",,", "Plain,plain,,"});
  TMainForm* form = Start({Path("a.nc")});
  TMDIChild* child = form->Children().first();
  child->Editor()->append("G1 Y2");
  // The document must be modified for the question to come first.
  QVERIFY(child->IsModified());
  // Cancel: nothing starts.
  messages_.ScriptAnswer(platform::kCancel);
  PartsOf(*form).sendTo->mnuFLocalAllClick(0);
  QVERIFY(started_.empty());
  QCOMPARE(messages_.Shown().size(), size_t(1));
  // The question names the document first, then a blank line, before its text.
  QVERIFY(messages_.Shown()[0].text.startsWith(Path("a.nc") + "\n\n"));
  // No: the file on disk goes, unsaved.
  messages_.ScriptAnswer(platform::kNo);
  PartsOf(*form).sendTo->mnuFLocalAllClick(0);
  QCOMPARE(started_.size(), size_t(1));
  QCOMPARE(started_[0].arguments, QStringList({Path("a.nc")}));
  // No sends without saving: the file on disk goes and the document stays modified.
  QVERIFY(child->IsModified());
  // A command without "&fn" asks nothing.
  messages_.Clear();
  PartsOf(*form).sendTo->mnuFLocalAllClick(1);
  QCOMPARE(started_.size(), size_t(2));
  QVERIFY(messages_.Shown().empty());
  child->SetModified(false);

  // Untitled: no, or a cancelled Save As, sends nothing; a saved name goes.
  form->mnuFNewClick();
  TMDIChild* fresh = form->ActiveChild();
  QVERIFY(fresh != child && fresh->IsUntitled());
  messages_.Clear();
  // Saying no to saving sends nothing and asks once, with the text below.
  messages_.ScriptAnswer(platform::kNo);
  PartsOf(*form).sendTo->mnuFLocalAllClick(0);
  QCOMPARE(started_.size(), size_t(2));
  QCOMPARE(messages_.Shown().size(), size_t(1));
  QCOMPARE(messages_.Shown()[0].text,
           QString("New file - must be saved before it can be sent. Do you want to save it?"));
  // Yes, but dialogs_.next is empty, so Save As is cancelled and nothing starts.
  messages_.ScriptAnswer(platform::kYes);
  PartsOf(*form).sendTo->mnuFLocalAllClick(0);
  QCOMPARE(started_.size(), size_t(2));
  messages_.ScriptAnswer(platform::kYes);
  // Now Save As gets a name: the document is written there and that path is sent.
  dialogs_.next = Path("saved.nc");
  PartsOf(*form).sendTo->mnuFLocalAllClick(0);
  QCOMPARE(started_.size(), size_t(3));
  QCOMPARE(started_[2].arguments, QStringList({Path("saved.nc")}));
  QVERIFY(QFile::exists(Path("saved.nc")));
}

void SendToWindowTest::folderEntryCopiesAndAsksBeforeReplacing() {
  QDir().mkpath(Path("archive"));
  corvelle::testing::WriteFile(Path("p.nc"), "G0 X1\r\n");
  SeedEntries(true,
              {options::JoinSendToEntry({"Archive", Path("archive").toStdString() + "/", "", ""})});
  TMainForm* form = Start({Path("p.nc")});
  TMDIChild* child = form->Children().first();
  child->Editor()->append("G1 Y2");
  PartsOf(*form).sendTo->mnuFLocalAllClick(0);
  const QString target = Path("archive/p.nc");
  QFile f(target);
  QVERIFY(f.open(QIODevice::ReadOnly));
  // The copy holds the unsaved change.
  const QByteArray firstCopy = f.readAll();
  QVERIFY(firstCopy.contains("G1 Y2"));
  f.close();
  QVERIFY(messages_.Shown().empty());
  QVERIFY(child->IsModified());
  // The copy leaves the document modified and under its own path.
  QCOMPARE(child->Document().Path(), Path("p.nc"));
  // The second copy asks; No keeps the file there.
  child->Editor()->append("\r\nM30");
  // The target now exists, so the click asks first; No leaves the first copy's bytes as they were.
  messages_.ScriptAnswer(platform::kNo);
  PartsOf(*form).sendTo->mnuFLocalAllClick(0);
  QCOMPARE(messages_.Shown().size(), size_t(1));
  QVERIFY(messages_.Shown()[0].text.contains("already exists"));
  QVERIFY(f.open(QIODevice::ReadOnly));
  QCOMPARE(f.readAll(), firstCopy);
  f.close();
  // Yes replaces the copy with the current text, M30 included.
  messages_.ScriptAnswer(platform::kYes);
  PartsOf(*form).sendTo->mnuFLocalAllClick(0);
  QVERIFY(f.open(QIODevice::ReadOnly));
  QVERIFY(f.readAll().contains("M30"));
  QVERIFY(started_.empty());
}

void SendToWindowTest::emptyCommandIsIgnoredAndAFailedStartIsShown() {
  corvelle::testing::WriteFile(Path("a.nc"), "G0 X1\r\n");
  // Entry 0 has an empty command; entry 1 names a program that does not exist.
  SeedEntries(true, {"Nothing,,,", "Missing,\"/no/such/program &fn\",,"});
  // The real start, reset before the form starts, so the failure is a real one.
  options::SetProgramStarter(nullptr);
  TMainForm* form = Start({Path("a.nc")});
  PartsOf(*form).sendTo->mnuFLocalAllClick(0);
  // An empty command is ignored without a message.
  QVERIFY(messages_.Shown().empty());
  PartsOf(*form).sendTo->mnuFLocalAllClick(1);
  // A failed start shows exactly one error, with this caption and icon.
  QCOMPARE(messages_.Shown().size(), size_t(1));
  QCOMPARE(messages_.Shown()[0].caption, QString("Windows error message:"));
  QCOMPARE(messages_.Shown()[0].icon, platform::MessageIcon::Error);
  QVERIFY(!messages_.Shown()[0].text.isEmpty());
}

QTEST_MAIN(SendToWindowTest)
#include "send_to_window_test.moc"
