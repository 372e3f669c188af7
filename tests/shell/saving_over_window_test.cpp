// A file is never written over without a word: a save asks before writing
// over a file that changed on disk since its window read or saved it, Save
// As refuses a name another window has open, a second start hands its file
// over while a modal dialog stands, and Save As of an untitled document
// offers a name only for a conversion's output, never its source. The
// question boxes are read as the user meets them: active and above the main
// window, by the window manager's word under one.
#include <Qsci/qsciscintilla.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "analysis/ui/convert_dialog.h"
#include "appcore/file_dialogs.h"
#include "calculators/transform_ui/transform_dialog.h"
#include "convert_dialog_controls.h"
#include "document_activation.h"
#include "menu_action.h"
#include "on_next_modal.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"
#include "shell/ncdoc/save_names.h"
#include "shell/settings/reg_data.h"
#include "shell_test_files.h"
#include "start_main_form.h"
#include "tests/calculators/transform_ui/adjust_controls.h"
#include "window_test_support.h"

using namespace corvelle;
using testing::IsActiveWindow;
using testing::kWindowManagerMs;
using testing::ReachAction;
using testing::StackingIndex;
using testing::TypeKey;
using testing::WriteFile;
using testing::XDisplay;

namespace {

const QString kProgram = QStringLiteral(CORVELLE_BIN_DIR "/dravon");
constexpr char kOurs[] = "N10 G0 X1\r\nN20 M30\r\n";
// What a CAM system wrote into the file meanwhile.
constexpr char kCam[] = "N999 (CHANGED BY CAM)\r\nN10 G0 X5\r\nN20 M30\r\n";
constexpr char kAptText[] = "PARTNO PLATE";
// Words of the two refusals, as the user reads them.
constexpr char kChangedOnDisk[] = "has been changed on disk";
constexpr char kOpenElsewhere[] = "is open in another window";
// The conversion dialog's output kinds.
constexpr int kGCodeOutput = 0;
constexpr int kAptClOutput = 5;
constexpr int kDxfOutput = 4;
// A member of a shared folder's group, by ids no account of this machine uses.
constexpr uid_t kMember = 61021;
constexpr gid_t kMemberGroup = 61022;  // the member's own group
constexpr gid_t kSharedGroup = 61023;  // the group of the folder and its programs

struct stat StatOf(const QString& path) {
  struct stat st {};
  stat(QFile::encodeName(path).constData(), &st);
  return st;
}

// While it stands, the process acts as the member (effective ids, the
// shared group among its groups): the files it writes are his writes.
class AsMember {
 public:
  AsMember() {
    const gid_t groups[] = {kSharedGroup};
    ok_ = setgroups(1, groups) == 0 && setegid(kMemberGroup) == 0 && seteuid(kMember) == 0;
  }
  ~AsMember() {
    if (seteuid(0) != 0 || setegid(0) != 0 || setgroups(0, nullptr) != 0) std::abort();
  }
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

QByteArray OnDisk(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers each real message box in turn with the next scripted button, once
// the box is on the screen, and notes what the user saw: its text, whether
// it had the keyboard and whether it lay above the main window.
class BoxAnswers {
 public:
  struct Seen {
    QString text;
    bool active = false;
    bool above = false;
  };
  BoxAnswers(const QWidget* main, QList<QMessageBox::StandardButton> answers)
      : main_(main), answers_(std::move(answers)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start(20);
  }
  QList<Seen> seen;

 private:
  void Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible() || box->property("answered").toBool()) return;
    box->setProperty("answered", true);
    Seen s;
    s.text = box->text();
    s.active = QTest::qWaitFor([&] { return IsActiveWindow(box); }, kWindowManagerMs);
    s.above = QTest::qWaitFor([&] { return StackingIndex(box) >= StackingIndex(main_); },
                              kWindowManagerMs);
    seen << s;
    const QMessageBox::StandardButton answer =
        answers_.isEmpty() ? QMessageBox::NoButton : answers_.takeFirst();
    QTimer::singleShot(0, box, [box, answer] {
      if (QAbstractButton* b =
              answer != QMessageBox::NoButton ? box->button(answer) : box->defaultButton())
        b->click();
      else
        box->reject();
    });
  }

  const QWidget* main_;
  QList<QMessageBox::StandardButton> answers_;
  QTimer timer_;
};

// Save dialogs answered with scripted names; each request kept.
class ScriptedSaveDialogs : public FileDialogService {
 public:
  bool RunOpen(QWidget*, FileDialogRequest&) override { return false; }
  bool RunSave(QWidget*, FileDialogRequest& request) override {
    asked.push_back(request);
    if (answers.isEmpty()) return false;
    request.files = QStringList{answers.takeFirst()};
    return true;
  }
  QStringList answers;
  std::vector<FileDialogRequest> asked;
};

}  // namespace

class SavingOverWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void saveAsksBeforeWritingOverAFileChangedOnDisk();
  void saveAsRefusesAFileAnotherWindowHasOpen();
  void secondStartHandsItsFileOverWhileAdjustStands();
  void saveAsOffersANameOnlyForAConversionsOutput();
  void saveByAGroupMemberKeepsTheOwnerGroupAndLinks();
  void saveAsOntoItsOwnChangedFileAsksAboutTheChange();

 private:
  QString Path(const char* name) const { return work_->path() + "/" + name; }
  TMDIChild* Child(const QString& path) const;
  void Activate(TMDIChild* child);
  void TypeInto(TMDIChild* child, const char* text);
  // `path` open and edited in a window, then rewritten by a CAM system.
  void StartEditedWhileCamWrites(const QString& path, TMDIChild*& child);

  std::unique_ptr<QTemporaryDir> config_, work_;
  std::unique_ptr<TMainForm> form_;
  ScriptedSaveDialogs dialogs_;
};

void SavingOverWindowTest::init() {
  config_ = std::make_unique<QTemporaryDir>();
  work_ = std::make_unique<QTemporaryDir>();
  qputenv("CORVELLE_CONFIG_DIR", config_->path().toLocal8Bit());
  qunsetenv("CORVELLE_MESSAGES");
  testing::SeedCurrentRelease(config_->path());
  dialogs_ = ScriptedSaveDialogs();
  SetFileDialogService(&dialogs_);
}

void SavingOverWindowTest::cleanup() {
  testing::CloseWithoutQuestions(form_);
  SetFileDialogService(nullptr);
}

TMDIChild* SavingOverWindowTest::Child(const QString& path) const {
  for (TMDIChild* child : form_->Children())
    if (child->Document().Path() == path) return child;
  return nullptr;
}

void SavingOverWindowTest::Activate(TMDIChild* child) { testing::ActivateDocument(*form_, child); }

void SavingOverWindowTest::TypeInto(TMDIChild* child, const char* text) {
  Activate(child);
  QTest::keyClicks(child->Editor(), text);
  QVERIFY(child->IsModified());
}

void SavingOverWindowTest::StartEditedWhileCamWrites(const QString& path, TMDIChild*& child) {
  WriteFile(path, kOurs);
  form_ = testing::StartMainForm({path});
  child = Child(path);
  QVERIFY(child);
  TypeInto(child, "(OURS)");
  WriteFile(path, kCam);
}

// A CAM system writes the file while it is open and changed: Ctrl+S asks
// first; No leaves the CAM's file and the window's edits alone, Yes writes.
// After the window's own save, the next Ctrl+S asks nothing.
void SavingOverWindowTest::saveAsksBeforeWritingOverAFileChangedOnDisk() {
  const QString e3 = Path("e3.nc");
  TMDIChild* child = nullptr;
  StartEditedWhileCamWrites(e3, child);
  QVERIFY(child);

  {
    BoxAnswers boxes(form_.get(), {QMessageBox::No});
    TypeKey(Qt::Key_S, Qt::ControlModifier);
    QTRY_COMPARE(boxes.seen.size(), 1);
    QVERIFY2(boxes.seen[0].text.contains(kChangedOnDisk), qPrintable(boxes.seen[0].text));
    QVERIFY2(boxes.seen[0].text.contains(e3), qPrintable(boxes.seen[0].text));
    QVERIFY(boxes.seen[0].active);
    QVERIFY(boxes.seen[0].above);
  }
  QCOMPARE(OnDisk(e3), QByteArray(kCam));
  QVERIFY(child->IsModified());
  QVERIFY(child->windowTitle().endsWith("*"));
  // The keyboard is back in the program once the question is gone.
  QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget*>(child->Editor()),
                            kWindowManagerMs);

  {
    BoxAnswers boxes(form_.get(), {QMessageBox::Yes});
    TypeKey(Qt::Key_S, Qt::ControlModifier);
    QTRY_COMPARE(boxes.seen.size(), 1);
    QVERIFY(boxes.seen[0].text.contains(kChangedOnDisk));
  }
  QTRY_VERIFY(!child->IsModified());
  QVERIFY(OnDisk(e3).startsWith("(OURS)N10 G0 X1"));

  // The window's own save is no change by somebody else.
  QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget*>(child->Editor()),
                            kWindowManagerMs);
  TypeInto(child, "(MORE)");
  BoxAnswers none(form_.get(), {});
  TypeKey(Qt::Key_S, Qt::ControlModifier);
  QTRY_VERIFY(!child->IsModified());
  QVERIFY(OnDisk(e3).startsWith("(OURS)(MORE)N10"));
  QTest::qWait(200);
  QCOMPARE(none.seen.size(), 0);
}

// A conversion's output saved with Save As under the name of a program open
// in another window: refused with a word, and nothing written; the older
// window then saves its own program without a question.
void SavingOverWindowTest::saveAsRefusesAFileAnotherWindowHasOpen() {
  const QString e3 = Path("e3.nc");
  WriteFile(e3, kOurs);
  form_ = testing::StartMainForm({e3});
  TMDIChild* older = Child(e3);
  QVERIFY(older);
  TypeInto(older, "(OURS)");
  ReachAction(*form_, "mnuFNew")->trigger();
  TMDIChild* output = form_->ActiveChild();
  QVERIFY(output && output != older);
  TypeInto(output, kAptText);

  dialogs_.answers = QStringList{e3};
  {
    BoxAnswers boxes(form_.get(), {QMessageBox::Yes, QMessageBox::Yes});
    ReachAction(*form_, "mnuFSaveAs")->trigger();
    QTRY_COMPARE(boxes.seen.size(), 1);
    QVERIFY2(boxes.seen[0].text.contains(kOpenElsewhere), qPrintable(boxes.seen[0].text));
    QVERIFY(boxes.seen[0].active);
    QVERIFY(boxes.seen[0].above);
    QTest::qWait(200);
    QCOMPARE(boxes.seen.size(), 1);
  }
  QCOMPARE(OnDisk(e3), QByteArray(kOurs));
  QVERIFY(output->IsUntitled());
  QVERIFY(output->IsModified());
  QCOMPARE(form_->Children().size(), 2);
  QCOMPARE(Child(e3), older);

  // The same file reached through a symbolically linked folder: refused too.
  const QString linked = Path("linked");
  QVERIFY(QFile::link(work_->path(), linked));
  dialogs_.answers = QStringList{linked + "/e3.nc"};
  {
    BoxAnswers boxes(form_.get(), {QMessageBox::Yes, QMessageBox::Yes});
    ReachAction(*form_, "mnuFSaveAs")->trigger();
    QTRY_COMPARE(boxes.seen.size(), 1);
    QVERIFY2(boxes.seen[0].text.contains(kOpenElsewhere), qPrintable(boxes.seen[0].text));
    QTest::qWait(200);
    QCOMPARE(boxes.seen.size(), 1);
  }
  QCOMPARE(OnDisk(e3), QByteArray(kOurs));
  QVERIFY(output->IsUntitled());

  BoxAnswers none(form_.get(), {});
  Activate(older);
  TypeKey(Qt::Key_S, Qt::ControlModifier);
  QTRY_VERIFY(!older->IsModified());
  QVERIFY(OnDisk(e3).startsWith("(OURS)N10"));
  QTest::qWait(200);
  QCOMPARE(none.seen.size(), 0);
}

// `dravon -sx FILE` started while Adjust stands in the running editor: the
// file goes to the running editor (the second start ends at once and opens
// no window of its own), Adjust stays above its program, and its Start still
// changes the program it was opened for.
void SavingOverWindowTest::secondStartHandsItsFileOverWhileAdjustStands() {
  const QString a = Path("a.nc"), b = Path("b.nc");
  WriteFile(a, "N10 G0 X1\r\nN20 G1 Y2 F100\r\nN30 M30");
  WriteFile(b, "N10 G0 X7\r\nN20 M30");
  form_ = testing::StartMainForm({"-sx", a});
  TMDIChild* first = Child(a);
  QVERIFY(first);
  Activate(first);

  QProcess second;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("CORVELLE_CONFIG_DIR", config_->path());
  second.setProcessEnvironment(env);
  QStringList faults;
  auto seen = std::make_shared<bool>(false);
  testing::OnNextModal<TAdjust>(
      [&](TAdjust* adjust) {
        if (!QTest::qWaitForWindowExposed(adjust)) faults << "Adjust did not show";
        second.start(kProgram, {"-sx", b});
        if (!second.waitForStarted(5000)) faults << "the second start did not start";
        // This is the running editor: it answers only while its events run.
        if (!QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 10000))
          faults << "the second start still runs: it opened an editor of its own";
        else if (second.exitCode() != 0)
          faults << QString("the second start ended with %1").arg(second.exitCode());
        if (!QTest::qWaitFor([&] { return Child(b) != nullptr; }, 5000))
          faults << "b.nc did not open in the running editor";
        if (!QTest::qWaitFor([&] { return StackingIndex(adjust) > StackingIndex(form_.get()); },
                             kWindowManagerMs))
          faults << "Adjust lies under the main window";
        if (QApplication::activeModalWidget() != adjust) faults << "Adjust no longer stands";
        const testing::AdjustControls d(adjust);
        QTest::keyClicks(d.txtAxis[0], "X");
        QTest::keyClicks(d.txtAmount[0], "1.5");
        testing::BoxCloser reports;
        d.cmdOK->click();
        QTest::qWait(100);
        d.cmdClose->click();
      },
      seen);
  ReachAction(*form_, "mnuGTransform")->trigger();
  if (second.state() != QProcess::NotRunning) {
    second.kill();
    second.waitForFinished(3000);
  }
  QVERIFY(*seen);
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
  QVERIFY(QByteArray::fromStdString(first->GetEditorText()).startsWith("N10 G0 X2.5"));
  QVERIFY(Child(b));
  QCOMPARE(QByteArray::fromStdString(Child(b)->GetEditorText()),
           QByteArray("N10 G0 X7\r\nN20 M30"));
}

// File > New offers no name (the program before it would be completed to
// the program itself by a filter of ".nc"); a conversion's output is offered
// its program's name with the output's own extension; an output of the
// program's own kind is offered no name at all.
void SavingOverWindowTest::saveAsOffersANameOnlyForAConversionsOutput() {
  const QString part = Path("part.nc");
  WriteFile(part, "G0 X0 Y0\r\nG1 X10 F100\r\nG2 X20 Y10 I10 J0\r\nM30\r\n");
  form_ = testing::StartMainForm({part});
  form_->DocumentSettings()->SetFilter("NC Programs|*.nc;*.tap|All files (*.*)|*.*");
  form_->DocumentSettings()->SetWarnInhibit(1);
  TMDIChild* source = Child(part);
  QVERIFY(source);
  Activate(source);

  const auto offered = [this] {
    dialogs_.asked.clear();
    ReachAction(*form_, "mnuFSaveAs")->trigger();
    return dialogs_.asked.size() == 1 ? dialogs_.asked[0] : FileDialogRequest();
  };
  const auto convert = [this, source](int kind) {
    Activate(source);
    auto seen = std::make_shared<bool>(false);
    testing::OnNextModal<analysis::TConvert>(
        [kind](analysis::TConvert* dialog) {
          const testing::ConvertControls d(dialog);
          d.comboOutputFormat->setCurrentIndex(kind);
          d.cmdProcess->click();
        },
        seen);
    ReachAction(*form_, "mnuGConvert")->trigger();
    QVERIFY(*seen);
  };

  ReachAction(*form_, "mnuFNew")->trigger();
  FileDialogRequest asked = offered();
  QCOMPARE(asked.fileName, QString());
  QCOMPARE(asked.folder, work_->path());

  convert(kAptClOutput);
  TMDIChild* apt = form_->ActiveChild();
  QVERIFY(apt && apt->IsUntitled() && apt->Document().FileType() == 2);
  asked = offered();
  QCOMPARE(asked.fileName, Path("part.apt"));

  convert(kDxfOutput);
  TMDIChild* dxf = form_->ActiveChild();
  QVERIFY(dxf && dxf != apt && dxf->IsUntitled());
  asked = offered();
  QCOMPARE(asked.fileName, Path("part.dxf"));

  // The program's own kind: its name would be the program itself.
  convert(kGCodeOutput);
  TMDIChild* gcode = form_->ActiveChild();
  QVERIFY(gcode && gcode != apt && gcode->IsUntitled());
  asked = offered();
  QVERIFY2(CompleteSaveName(asked.fileName, asked.filter, asked.filterIndex) != part,
           qPrintable(asked.fileName));
  QCOMPARE(asked.fileName, QString());
}

// Programs of the shared folder's group saved with Ctrl+S by a member of the
// group: one of root's, which a new file of the member's could not stay, and
// one of the member's own with a second name, which a new file would leave
// behind. Each stays its owner's and the group's, 664, the same file under
// every name, and nothing is asked.
void SavingOverWindowTest::saveByAGroupMemberKeepsTheOwnerGroupAndLinks() {
  if (geteuid() != 0) QSKIP("a second user needs root to start (ids are changed for the save)");
  const QString folder = Path("shared");
  QVERIFY(QDir().mkdir(folder));
  chmod(QFile::encodeName(work_->path()).constData(), 0755);
  QCOMPARE(chown(QFile::encodeName(folder).constData(), 0, kSharedGroup), 0);
  QCOMPARE(chmod(QFile::encodeName(folder).constData(), 02775), 0);
  struct Program {
    QString path;
    uid_t owner;
    QString otherName;  // a hard link, or none
    ino_t inode = 0;
  };
  Program programs[] = {{folder + "/part.nc", 0, QString()},
                        {folder + "/linked.nc", kMember, folder + "/O1001"}};
  for (Program& program : programs) {
    const QByteArray name = QFile::encodeName(program.path);
    WriteFile(program.path, kOurs);
    QCOMPARE(chown(name.constData(), program.owner, kSharedGroup), 0);
    QCOMPARE(chmod(name.constData(), 0664), 0);
    if (!program.otherName.isEmpty())
      QCOMPARE(link(name.constData(), QFile::encodeName(program.otherName).constData()), 0);
    program.inode = StatOf(program.path).st_ino;
  }

  form_ = testing::StartMainForm({programs[0].path, programs[1].path});
  for (const Program& program : programs) {
    TMDIChild* child = Child(program.path);
    QVERIFY(child);
    QVERIFY(!child->Document().IsReadOnly());
    TypeInto(child, "(MEMBER)");
    {
      BoxAnswers none(form_.get(), {});
      const AsMember member;
      QVERIFY(member.ok());
      TypeKey(Qt::Key_S, Qt::ControlModifier);
      QTRY_VERIFY(!child->IsModified());
      QTest::qWait(200);
      QCOMPARE(none.seen.size(), 0);
    }
    QVERIFY(OnDisk(program.path).startsWith("(MEMBER)N10 G0 X1"));
    if (!program.otherName.isEmpty()) QCOMPARE(OnDisk(program.otherName), OnDisk(program.path));
    const struct stat after = StatOf(program.path);
    QVERIFY2(
        after.st_uid == program.owner && after.st_gid == kSharedGroup,
        qPrintable(QString("%1 is %2:%3").arg(program.path).arg(after.st_uid).arg(after.st_gid)));
    QCOMPARE(after.st_mode & 07777, mode_t(0664));
    QCOMPARE(after.st_ino, program.inode);
    QVERIFY(!child->windowTitle().endsWith("*"));
  }
  QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
  left.sort();
  QCOMPARE(left, (QStringList{"O1001", "linked.nc", "part.nc"}));
}

// Save As onto the window's own file after a CAM system rewrote it: past the
// overwrite question comes the changed-on-disk one, No keeping the CAM's file.
void SavingOverWindowTest::saveAsOntoItsOwnChangedFileAsksAboutTheChange() {
  const QString e3 = Path("e3.nc");
  TMDIChild* child = nullptr;
  StartEditedWhileCamWrites(e3, child);
  QVERIFY(child);
  dialogs_.answers = QStringList{e3};
  {
    BoxAnswers boxes(form_.get(), {QMessageBox::Yes, QMessageBox::No});
    ReachAction(*form_, "mnuFSaveAs")->trigger();
    QTRY_COMPARE(boxes.seen.size(), 2);
    QVERIFY2(boxes.seen[0].text.contains("exists"), qPrintable(boxes.seen[0].text));
    QVERIFY2(boxes.seen[1].text.contains(kChangedOnDisk), qPrintable(boxes.seen[1].text));
    QVERIFY(boxes.seen[1].active);
    QVERIFY(boxes.seen[1].above);
  }
  QCOMPARE(OnDisk(e3), QByteArray(kCam));
  QVERIFY(child->IsModified());

  dialogs_.answers = QStringList{e3};
  {
    BoxAnswers boxes(form_.get(), {QMessageBox::Yes, QMessageBox::Yes});
    ReachAction(*form_, "mnuFSaveAs")->trigger();
    QTRY_VERIFY(!child->IsModified());
    QCOMPARE(boxes.seen.size(), 2);
  }
  QVERIFY(OnDisk(e3).startsWith("(OURS)N10 G0 X1"));
}

QTEST_MAIN(SavingOverWindowTest)
#include "saving_over_window_test.moc"
