// The editing tools and the compare driven through the real main window: its
// menu commands, the documents' keys and the windows they open.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

#include "../on_next_modal.h"
#include "appcore/exception_handler.h"
#include "appcore/file_dialogs.h"
#include "editing/compare_ui/compare_chooser.h"
#include "editing/compare_ui/compare_window.h"
#include "editing/compare_ui/difference_file_dialog.h"
#include "editing/compare_ui/manual_compare_chooser.h"
#include "editing/compare_ui/manual_compare_panel.h"
#include "editing/engines/compare_align.h"
#include "editing/find_ui/abs_inc_dialog.h"
#include "editing/find_ui/frmFindRep.h"
#include "editing/find_ui/frmHexS.h"
#include "editing/find_ui/frmIAscii.h"
#include "editing/find_ui/scintilla_find_editor.h"
#include "shell/command_line.h"
#include "shell/main_form.h"
#include "shell/main_form_host.h"
#include "shell/main_form_parts.h"
#include "shell/mdi_child.h"
#include "shell/settings/reg_data.h"
#include "tests/editing/compare_ui/compare_controls.h"
#include "tests/editing/find_ui/find_ui_controls.h"
#include "tests/shell/menu_action.h"
#include "tests/shell/shell_test_files.h"
#include "tests/support/main_form_access.h"
#include "tests/support/recording_message_service.h"

using namespace corvelle;
using corvelle::testing::PartsOf;
using platform::MessageIcon;
using platform::RecordingMessageService;
using platform::ScopedMessageService;

namespace {

// Open and save dialogs that answer from a script and remember what they were asked.
class ScriptedFileDialogs : public FileDialogService {
 public:
  QStringList answers;
  QList<FileDialogRequest> asked;
  bool RunOpen(QWidget*, FileDialogRequest& request) override { return Answer(request); }
  bool RunSave(QWidget*, FileDialogRequest& request) override { return Answer(request); }

 private:
  bool Answer(FileDialogRequest& request) {
    asked << request;
    const QString answer = answers.isEmpty() ? QString() : answers.takeFirst();
    if (answer.isEmpty()) return false;
    request.files = QStringList{answer};
    return true;
  }
};

std::string TextOf(TMDIChild* child) { return child->GetEditorText(); }

TextPos SelectionStartOf(TMDIChild* child) {
  return ScintillaFindEditor(child->Editor()).SelectionStart();
}

}  // namespace

class MainWindowToolsTest : public QObject {
  Q_OBJECT

 private:
  RecordingMessageService messages_;
  std::unique_ptr<ScopedMessageService> scope_;
  ScriptedFileDialogs dialogs_;
  QTemporaryDir config_;
  QTemporaryDir files_;
  std::unique_ptr<TMainForm> form_;

  // The main window as a plain start shows it: one empty document.
  void Start(const QStringList& args = {}) {
    SetProgramArguments(args);
    form_ = std::make_unique<TMainForm>();
    form_->FormCreate();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  }

  QString WriteProgram(const QString& name, const QByteArray& bytes) {
    const QString path = files_.path() + "/" + name;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    return path;
  }

  // Opens a program file in a document window (the first fills the empty window).
  TMDIChild* Open(const QString& name, const QByteArray& bytes) {
    form_->OpenFileInChild(WriteProgram(name, bytes), false);
    return form_->ActiveChild();
  }

  void Activate(TMDIChild* child) {
    form_->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(child->parentWidget()));
  }

  // The item as the user reaches it: its menus drop down first.
  QAction* Action(const char* name) { return testing::ReachAction(*form_, name); }

 private slots:
  void initTestCase() {
    QVERIFY(config_.isValid() && files_.isValid());
    qputenv("CORVELLE_CONFIG_DIR", config_.path().toLocal8Bit());
    testing::SeedCurrentRelease(config_.path());
    SetFileDialogService(&dialogs_);
  }
  void init() {
    messages_.Clear();
    dialogs_.answers.clear();
    dialogs_.asked.clear();
    scope_ = std::make_unique<ScopedMessageService>(&messages_);
  }
  void cleanup() {
    form_.reset();
    scope_.reset();
  }

  void findKeysSearchTheActiveDocument() {
    Start();
    TMDIChild* child = Open("find.nc", "N5\r\nX10 Y1 X10\r\nX100 (X10)\r\nM30\r\n");
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    child->Editor()->setFocus();
    TfindReplace* find = PartsOf(*form_).search->FindReplaceWindow();
    QVERIFY(find && !find->isVisible());
    const testing::FindReplaceControls findUi(find);

    // Ctrl+F shows the tool window; coming from above, the line's second X10 is taken.
    QTest::keyClick(child->Editor(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(find->isVisible());
    // A settings key the program wrote before (the seeded release) reads a
    // missing "CharSearchSw" as on: this search is the word search.
    findUi.ckCharacter->setChecked(false);
    findUi.ddmruFind->setEditText("X10");
    QTest::mouseClick(findUi.cmdFindNext, Qt::LeftButton);
    QCOMPARE(SelectionStartOf(child), (TextPos{2, 8}));

    // Closed, the window still serves F3, with the document's comment set.
    findUi.ckIgnoreComments->setChecked(true);
    QTest::mouseClick(findUi.cmdCancel, Qt::LeftButton);
    QVERIFY(!find->isVisible());
    QVERIFY(form_->DocumentSettings()->GetSearchIgnoreComments());
    child->Editor()->setCursorPosition(0, 0);
    QTest::keyClick(child->Editor(), Qt::Key_F3);
    QCOMPARE(SelectionStartOf(child), (TextPos{2, 8}));
    QTest::keyClick(child->Editor(), Qt::Key_F3);
    // (X10) is a comment: the search wraps round to the first hit again.
    QCOMPARE(SelectionStartOf(child), (TextPos{2, 8}));
    QVERIFY(messages_.Shown().empty());

    // Replace checks the selection first: a moved caret is searched from, not replaced.
    PartsOf(*form_).search->mnuSFindClick();
    findUi.ddmruFind->setEditText("X10");
    findUi.ddmruReplace->setEditText("X20");
    QTest::mouseClick(findUi.cmdFindNext, Qt::LeftButton);
    child->Editor()->setCursorPosition(0, 0);
    QTest::mouseClick(findUi.cmdRepFind, Qt::LeftButton);
    QCOMPARE(TextOf(child), std::string("N5\r\nX10 Y1 X10\r\nX100 (X10)\r\nM30"));
    QCOMPARE(SelectionStartOf(child), (TextPos{2, 8}));
    QTest::mouseClick(findUi.cmdRepFind, Qt::LeftButton);
    QCOMPARE(TextOf(child), std::string("N5\r\nX10 Y1 X20\r\nX100 (X10)\r\nM30"));

    // A text document is searched as characters.
    child->Document().SetFileType(FileTypeText);
    find->hide();
    PartsOf(*form_).search->mnuSFindClick();
    QVERIFY(findUi.ckCharacter->isChecked() && !findUi.ckCharacter->isEnabled());
  }

  // A program opened read-only is only searched: Find offers no Replace,
  // Replace All reached anyway says why and asks nothing, and a writable
  // program put in front gets the replace controls back.
  void findInAReadOnlyDocumentOffersNoReplace() {
    Start();
    form_->OpenFileInChild(WriteProgram("locked.nc", "G1 X10\r\nX10\r\nM30\r\n"), true);
    TMDIChild* locked = form_->ActiveChild();
    QVERIFY(locked && locked->Document().IsReadOnly());
    TfindReplace* find = PartsOf(*form_).search->FindReplaceWindow();
    const testing::FindReplaceControls findUi(find);
    locked->Editor()->setFocus();
    QTest::keyClick(locked->Editor(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(find->isVisible());
    findUi.ddmruFind->setEditText("X10");
    QTest::mouseClick(findUi.cmdFindNext, Qt::LeftButton);
    QCOMPARE(SelectionStartOf(locked), (TextPos{1, 4}));
    QVERIFY(!findUi.ddmruReplace->isVisible());
    for (QWidget* w : std::initializer_list<QWidget*>{findUi.cmdRepFind, findUi.cmdRepAll})
      QVERIFY2(!w->isVisible() && !w->isEnabled(), qPrintable(w->objectName()));
    QVERIFY(messages_.Shown().empty());

    find->cmdRepAllClick();
    QCOMPARE(messages_.Shown().size(), size_t(1));
    QVERIFY2(messages_.Shown()[0].text.contains("read-only"),
             qPrintable(messages_.Shown()[0].text));
    QCOMPARE(messages_.Shown()[0].icon, MessageIcon::Warning);
    QCOMPARE(TextOf(locked), std::string("G1 X10\r\nX10\r\nM30"));

    TMDIChild* open = Open("open.nc", "G1 X10\r\nM30\r\n");
    QVERIFY(open && open != locked);
    QTest::mouseClick(findUi.cmdFindNext, Qt::LeftButton);
    QVERIFY(findUi.cmdRepAll->isVisible() && findUi.cmdRepAll->isEnabled());
  }

  // Ctrl+S and the other main-window keys reach a document the user clicked
  // into while an editing tool window stays open beside it.
  void mainWindowKeysWorkBesideEditingToolWindows() {
    struct Case {
      const char* command;
      const char* windowClass;
    };
    const Case cases[] = {{"mnuEColumns", "corvelle::Tdelcolumn"},
                          {"mnuGFormat", "corvelle::TWordFormat"}};
    Start();
    for (const Case& c : cases) {
      const QByteArray program = "G1 X1\r\nG1 X2\r\nG1 X3\r\nM30\r\n";
      const QString path = WriteProgram("keys.nc", program);
      TMDIChild* child = Open("keys.nc", program);
      QVERIFY(child);
      // A modal window would hold the test here: it is closed after a while,
      // so a modal one fails the checks below instead of hanging.
      QTimer closeModal;
      connect(&closeModal, &QTimer::timeout, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
      });
      closeModal.start(1000);
      QAction* command = Action(c.command);
      QVERIFY2(command->isEnabled(), c.command);
      command->trigger();
      closeModal.stop();
      QWidget* tool = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits(c.windowClass)) tool = w;
      QVERIFY2(tool, c.command);
      QVERIFY2(!tool->isModal(), c.command);

      // The user clicks into the document and types, then saves with the key.
      form_->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(form_.get()));
      child->Editor()->setFocus();
      child->Editor()->setCursorPosition(0, 0);
      QTest::keyClicks(child->Editor(), "N1 ");
      QVERIFY(child->IsModified());
      QTest::keyClick(child->Editor(), Qt::Key_S, Qt::ControlModifier);
      QVERIFY2(!child->IsModified(), c.command);
      QFile saved(path);
      QVERIFY(saved.open(QIODevice::ReadOnly));
      QVERIFY2(saved.readAll().startsWith("N1 G1 X1"), c.command);
      // Another main-window key: Ctrl+N opens a new document.
      const qsizetype before = form_->Children().size();
      QTest::keyClick(child->Editor(), Qt::Key_N, Qt::ControlModifier);
      QCOMPARE(form_->Children().size(), before + 1);
      QVERIFY(tool->isVisible());
      tool->close();
      for (TMDIChild* doc : form_->Children()) doc->SetModified(false);
      form_->MdiArea()->closeAllSubWindows();
      QTRY_VERIFY(form_->Children().isEmpty());
    }
  }

  // Keys typed right after a message box or a tool window closed are the main
  // window's shortcuts again, not letters in the document.
  void keysAfterAClosedBoxOrToolWindowAreShortcuts() {
    Start();
    TMDIChild* child = Open("after.nc", "G1 X1\r\nG1 X2\r\nG1 X3\r\nM30\r\n");
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    child->Editor()->setFocus();
    const std::string before = TextOf(child);
    // Where a typed key goes: the focus widget, else the focus window.
    const auto typeKey = [this](Qt::Key key, Qt::KeyboardModifiers modifiers) {
      QWidget* target = QApplication::focusWidget();
      QTest::keyClick(target ? target : form_.get(), key, modifiers);
    };
    const auto expectOpenAsked = [&](const char* after) {
      // The user's next key comes once the main window is active again.
      QVERIFY2(QTest::qWaitForWindowActive(form_.get()), after);
      dialogs_.asked.clear();
      typeKey(Qt::Key_O, Qt::ControlModifier);
      QVERIFY2(dialogs_.asked.size() == 1, after);
      QVERIFY2(TextOf(child) == before, after);
    };

    platform::QtMessageService realBoxes;
    {
      ScopedMessageService scope(&realBoxes);
      testing::OnNextModal<QMessageBox>([](QMessageBox* box) { box->accept(); });
      platform::ShowMessage("Caption", "A message", MessageIcon::Information);
    }
    expectOpenAsked("a message box");

    Action("mnuEAscii")->trigger();
    QWidget* ascii = form_->Tools().Window(ToolWindow::Ascii);
    QVERIFY(ascii && ascii->isVisible());
    ascii->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(ascii));
    ascii->close();
    expectOpenAsked("a tool window");
  }

  void delayTimerRunsOnlyDuringASearch() {
    Start({"-r"});
    TMDIChild* child = Open("delay.nc", "G1 X1\r\nG1 X2\r\n");
    auto* timer = form_->findChild<QTimer*>("DelayTimer");
    QVERIFY(timer);
    bool ranDuringSearch = false;
    connect(child->Editor(), &QsciScintilla::selectionChanged, this,
            [&] { ranDuringSearch = ranDuringSearch || timer->isActive(); });
    PartsOf(*form_).search->mnuSFindClick();
    const testing::FindReplaceControls findUi(PartsOf(*form_).search->FindReplaceWindow());
    findUi.ddmruFind->setEditText("X2");
    QTest::mouseClick(findUi.cmdFindNext, Qt::LeftButton);
    QCOMPARE(SelectionStartOf(child), (TextPos{2, 4}));
    QVERIFY(ranDuringSearch);
    QVERIFY(!timer->isActive());
  }

  void absIncConvertsTheSelectionFromTheMenu() {
    Start();
    // Four lines: the item is offered for more than three.
    TMDIChild* child = Open("absinc.nc", "N10 G1 X1.5 Y2.25\r\nN20 X3.0\r\nM5\r\nM30\r\n");
    form_->DocumentSettings()->SetWarnInfo(4);
    child->SetModified(true);
    child->Editor()->setSelection(0, 0, 2, 0);
    int shown = 0;
    const auto convert = [&shown](TAbsIncL* shownDialog) {
      ++shown;
      const testing::AbsIncControls dialog(shownDialog);
      for (QLineEdit* box : {dialog.txtCurrX, dialog.txtCurrY, dialog.txtCurrZ})
        box->setText("0.000");
      QTest::mouseClick(dialog.cmdOk, Qt::LeftButton);
      QTest::mouseClick(dialog.cmdClose, Qt::LeftButton);
    };
    // The save question first: Cancel leaves the text alone.
    messages_.ScriptAnswer(platform::kCancel);
    testing::OnNextModal<TAbsIncL>(convert);
    Action("mnuELAbsInc")->trigger();
    QCOMPARE(shown, 1);
    QCOMPARE(TextOf(child), std::string("N10 G1 X1.5 Y2.25\r\nN20 X3.0\r\nM5\r\nM30"));
    QCOMPARE(messages_.Shown().back().icon, MessageIcon::Question);

    messages_.ScriptAnswer(platform::kNo);
    testing::OnNextModal<TAbsIncL>(convert);
    Action("mnuELAbsInc")->trigger();
    QCOMPARE(shown, 2);
    // At first use the incremental blocks run behind a G91, and G90 follows them.
    QCOMPARE(TextOf(child),
             std::string("G91\r\nN10 G1 X1.500 Y2.250\r\nN20 X1.500\r\nG90\r\nM5\r\nM30"));
    QVERIFY(child->Editor()->isUndoAvailable());

    // Only CNC programs are converted.
    child->Document().SetFileType(FileTypeText);
    testing::OnNextModal<TAbsIncL>(convert);
    Action("mnuELAbsInc")->trigger();
    QTRY_COMPARE(shown, 2);
  }

  void asciiWindowInsertsAtTheCaret() {
    Start();
    TMDIChild* child = Open("ascii.nc", "G1 \r\nM30\r\n");
    child->Editor()->setCursorPosition(0, 3);
    Action("mnuEAscii")->trigger();
    const QPointer<TASCIIForm> ascii = form_->Tools().Get<TASCIIForm>(ToolWindow::Ascii);
    QVERIFY(ascii && ascii->isVisible());
    const testing::AsciiControls asciiUi(ascii.data());
    QCOMPARE(asciiUi.asciilist->count(), 255);
    Action("mnuEAscii")->trigger();  // one window only
    QCOMPARE(form_->Tools().Window(ToolWindow::Ascii), ascii.data());
    QCOMPARE(form_->findChildren<TASCIIForm*>().size(), 1);
    asciiUi.asciilist->setCurrentRow(64);  // 'A'
    QTest::mouseClick(asciiUi.cmdInsert, Qt::LeftButton);
    QCOMPARE(TextOf(child), std::string("G1 A\r\nM30"));
    QTest::mouseClick(asciiUi.cmdClose, Qt::LeftButton);
    QTRY_VERIFY(!form_->Tools().IsOpen(ToolWindow::Ascii));
  }

  void hexWindowShowsTheLineUnderTheMouse() {
    Start();
    TMDIChild* child = Open("hex.nc", "A\tB\r\nG1 X5\r\n");
    // It opens at the place the tool windows share, not at the screen's corner.
    const QPoint kPlace(310, 220);
    *form_->Host().SharedDialogPlace() = {kPlace.x(), kPlace.y(), {}};
    Action("mnuEShowHex")->trigger();
    QPointer<THexSingle> hex = form_->Tools().Get<THexSingle>(ToolWindow::Hex);
    QVERIFY(hex && hex->isVisible());
    QCOMPARE(hex->pos(), kPlace);
    // The item stays offered while the window is open, and closes it.
    QVERIFY(Action("mnuEShowHex")->isEnabled());
    Action("mnuEShowHex")->trigger();
    QTRY_VERIFY(!hex);
    QVERIFY(!form_->Tools().IsOpen(ToolWindow::Hex));
    Action("mnuEShowHex")->trigger();
    QVERIFY(form_->Tools().IsOpen(ToolWindow::Hex));
    hex = form_->Tools().Get<THexSingle>(ToolWindow::Hex);
    const testing::HexControls hexUi(hex.data());
    const int y = static_cast<int>(child->Editor()->SendScintilla(
        QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL,
        child->Editor()->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, 1UL)));
    QMouseEvent move(QEvent::MouseMove, QPointF(5, y + 2), QPointF(5, y + 2), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(child->Editor()->viewport(), &move);
    QCOMPARE(hexUi.lblHex1->text(), QString("43253"));
    QCOMPARE(hexUi.lblHex2->text(), QString("71085"));
    QCOMPARE(hexUi.lblHex3->text(), QString("G1 X5"));
    QCOMPARE(hex->windowTitle(), child->windowTitle());

    // A document opened later is watched as well.
    // (It is the active one, although the hex window was shown just before.)
    TMDIChild* second = Open("hex2.nc", "M3\r\nM5\r\n");
    QVERIFY(second != child);
    QCoreApplication::sendEvent(second->Editor()->viewport(), &move);
    QCOMPARE(hexUi.lblHex3->text(), QString("M5"));
    QCOMPARE(hex->windowTitle(), second->windowTitle());
    hex->close();
    QTRY_VERIFY(!form_->Tools().IsOpen(ToolWindow::Hex));
  }

  void insertsOfTheEditMenu() {
    Start();
    TMDIChild* untitled = form_->ActiveChild();
    QVERIFY(untitled->IsUntitled());
    Action("mnuEFilename")->trigger();
    QCOMPARE(TextOf(untitled), std::string());

    form_->NoLongerReuseFirstWindow();
    TMDIChild* child = Open("part1.nc", "N10\r\nN20\r\nN30\r\nN40\r\n");
    QVERIFY(child != untitled);
    // Lines 2 to 4, the selection ending in column 1 of line 4.
    child->Editor()->setSelection(1, 0, 3, 0);
    Action("mnuEOpskip")->trigger();
    QCOMPARE(TextOf(child), std::string("N10\r\n/N20\r\n/N30\r\nN40"));

    form_->DocumentSettings()->SetUpperCaseInput(true);
    child->Editor()->setCursorPosition(0, 0);
    Action("mnuEFilename")->trigger();
    const std::string path = child->Document().Path().toUpper().toStdString();
    QCOMPARE(TextOf(child).substr(0, path.size()), path);

    // Behind the last word of a block the date stands apart from it: the
    // word keeps its number.
    child->Editor()->setCursorPosition(3, 3);
    Action("mnuEDateTime")->trigger();
    const std::string last = child->Editor()->text(3).toStdString();
    QVERIFY2(last.size() > 6 && last.rfind("N40 ", 0) == 0 && last.back() != ' ', last.c_str());
  }

  void markDropDownsListTheMarks() {
    Start();
    Open("marks.nc", "N10\r\nN20\r\n");
    std::array<bool, 10> marks{};
    marks[0] = marks[3] = true;
    QMenu menu;
    PartsOf(*form_).editTools->FillMarkPopup(&menu, "mnuSJMark", marks);
    QCOMPARE(menu.actions().size(), 2);
    QCOMPARE(menu.actions()[1]->text(), QString("Mark &3"));
    PartsOf(*form_).editTools->FillMarkPopup(&menu, "mnuEClearMark", marks);
    QCOMPARE(menu.actions().size(), 3);
    QCOMPARE(menu.actions().last()->text(), QString("&All"));
    PartsOf(*form_).editTools->FillMarkPopup(&menu, "mnuESetMark", marks);
    QCOMPARE(menu.actions().size(), 10);
    // Each mark button drops down its own list, rebuilt at every opening; the
    // go-to and select-to lists wait for a mark other than 0.
    QVERIFY(!Action("mnuSJMark")->menu() && !Action("mnuEClearMark")->menu());
    QMenu* setPopup = Action("mnuESetMark")->menu();
    emit setPopup->aboutToShow();
    emit setPopup->aboutToShow();
    QCOMPARE(setPopup->actions().size(), 10);
    setPopup->actions()[3]->trigger();
    for (const char* name :
         {"mnuSJMark", "buttonFindMark", "mnuESelectToMark", "mnuESetMark", "mnuEClearMark"}) {
      QVERIFY2(Action(name)->menu(), name);
    }
  }

  // The mark items of the Edit and Search menus and the go-to-mark button act
  // on the active document's marks: a plain click on mark 0, a drop-down
  // entry on its own mark.
  void markCommandsActOnTheActiveDocument() {
    Start();
    TMDIChild* child = Open("marks.nc", "N10\r\nN20\r\nN30\r\nN40\r\nN50\r\nN60\r\n");
    QAction* gotoMark = form_->Action("buttonFindMark");
    QVERIFY(!gotoMark->isEnabled());
    child->Editor()->setCursorPosition(1, 0);
    Action("mnuESetMark")->trigger();  // mark 0
    QVERIFY(child->MarkIsSet(0));
    QVERIFY(gotoMark->isEnabled());
    QVERIFY(!gotoMark->menu());  // mark 0 alone: nothing to drop down

    child->Editor()->setCursorPosition(4, 0);
    QMenu* setPopup = Action("mnuESetMark")->menu();
    emit setPopup->aboutToShow();
    setPopup->actions()[5]->trigger();
    QVERIFY(child->MarkIsSet(5));
    QVERIFY(gotoMark->menu());

    child->Editor()->setCursorPosition(5, 2);
    gotoMark->trigger();
    int line = 0, column = 0;
    child->Editor()->getCursorPosition(&line, &column);
    QCOMPARE(line, 1);
    QMenu* jumpPopup = Action("mnuSJMark")->menu();
    QVERIFY(jumpPopup);
    emit jumpPopup->aboutToShow();
    QCOMPARE(jumpPopup->actions().size(), 2);
    jumpPopup->actions()[1]->trigger();
    child->Editor()->getCursorPosition(&line, &column);
    QCOMPARE(line, 4);

    // Select to mark 0 from inside line 3: up to the start of the marked line.
    child->Editor()->setCursorPosition(2, 2);
    QMenu* selectPopup = Action("mnuESelectToMark")->menu();
    emit selectPopup->aboutToShow();
    selectPopup->actions()[0]->trigger();
    int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
    child->Editor()->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
    QCOMPARE(QList<int>({lineFrom, indexFrom, lineTo, indexTo}), QList<int>({1, 0, 2, 2}));

    // Another document has no marks: the button follows the active one.
    form_->NoLongerReuseFirstWindow();
    TMDIChild* other = Open("other.nc", "N10\r\nN20\r\nN30\r\nN40\r\n");
    QVERIFY(other != child);
    QVERIFY(!gotoMark->isEnabled());
    Activate(child);
    QVERIFY(gotoMark->isEnabled() && gotoMark->menu());

    // Clear Mark's "&All" entry clears every mark.
    QMenu* clearPopup = Action("mnuEClearMark")->menu();
    QVERIFY(clearPopup);
    emit clearPopup->aboutToShow();
    QCOMPARE(clearPopup->actions().size(), 3);
    QCOMPARE(clearPopup->actions().last()->text(), QString("&All"));
    clearPopup->actions().last()->trigger();
    for (bool set : child->MarkFlags()) QVERIFY(!set);
    QVERIFY(!gotoMark->menu());
  }

  // The change-word items and buttons, Select Tool Range and the file-type
  // list reach the active document.
  void changeCommandsAndFileTypeList() {
    Start();
    TMDIChild* child = Open("tools.nc",
                            "N10 T1 M6\r\nN20 G1 X1 F100\r\nN30 S500 M3\r\nN40 X2\r\n"
                            "N50 T2 M6\r\nN60 X3\r\nM30\r\n");
    QVERIFY(form_->Action("ButtonFindTchg")->isEnabled());
    int line = 0, column = 0;
    child->Editor()->setCursorPosition(1, 0);
    Action("mnuSFTool")->trigger();
    child->Editor()->getCursorPosition(&line, &column);
    QCOMPARE(line, 4);
    child->Editor()->setCursorPosition(0, 0);
    form_->Action("ButtonFindFchg")->trigger();
    child->Editor()->getCursorPosition(&line, &column);
    QCOMPARE(line, 1);
    form_->Action("ButtonFindSchg")->trigger();
    child->Editor()->getCursorPosition(&line, &column);
    QCOMPARE(line, 2);
    QVERIFY(messages_.Shown().empty());

    // Select Tool Range in the first tool's section: lines 2 to 4.
    child->Editor()->setCursorPosition(2, 3);
    Action("mnuESelectTool")->trigger();
    int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
    child->Editor()->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
    QCOMPARE(lineFrom, 1);
    QCOMPARE(indexFrom, 0);
    QCOMPARE(lineTo, 3);

    auto* list = form_->findChild<QComboBox*>("ListFiletypes");
    QVERIFY(list && list->isEnabled());
    QCOMPARE(list->currentIndex(), int(FileTypeGCode));
    emit list->activated(FileTypeText);
    QCOMPARE(child->Document().FileType(), int(FileTypeText));
    QVERIFY(child->Document().IsTextFile());
    emit list->activated(FileTypeGCode);
    QCOMPARE(child->Document().FileType(), int(FileTypeGCode));
  }

  void automaticCompareOfTwoDocuments() {
    Start();
    TMDIChild* left = Open("left.nc", "G1 X1\r\nG1 X2\r\nG1 X3\r\nG1 X4\r\n");
    TMDIChild* right = Open("right.nc", "G1 X1\r\nG1 X9\r\nG1 X3\r\nG1 X4\r\n");
    Activate(left);
    QStringList listed;
    const auto chooseFirst = [&listed](TCompareSelect* select) {
      QListWidget* files = testing::ChooserList(select);
      for (int i = 0; i < files->count(); ++i) listed << files->item(i)->text();
      files->setCurrentRow(0);
      select->listFilesDblClick();
    };
    testing::OnNextModal<TCompareSelect>(chooseFirst);
    Action("mnuACompareAuto")->trigger();
    QCOMPARE(listed, QStringList{right->Document().Path()});
    QPointer<TCompare> compare = PartsOf(*form_).compare->State().Window;
    QVERIFY(compare && compare->isVisible());
    QCOMPARE(PartsOf(*form_).compare->State().LeftName, left->Document().Path());
    QCOMPARE(PartsOf(*form_).compare->State().RightName, right->Document().Path());
    QVERIFY(!PartsOf(*form_).compare->State().RightIsFile);
    QCOMPARE(PartsOf(*form_).compare->State().RightWindowIndex, 1);
    auto* numeric = compare->findChild<QPushButton*>("cmdNumeric");
    auto* seq = compare->findChild<QCheckBox*>("cbIgnoreSeq");
    auto* comments = compare->findChild<QCheckBox*>("cbIgnoreComments");
    auto* blanks = compare->findChild<QCheckBox*>("cbIgnoreBlanks");
    QVERIFY(numeric->isEnabled() && seq->isEnabled() && comments->isEnabled());

    // While the window is open the command does nothing.
    listed.clear();
    testing::OnNextModal<TCompareSelect>(chooseFirst);
    Action("mnuACompareAuto")->trigger();
    bool settled = false;
    QTimer::singleShot(0, [&settled] { settled = true; });
    QTRY_VERIFY(settled);  // what the command queued has run
    QVERIFY(listed.isEmpty());

    // The difference file of a character compare.
    compare->cmdCharacterClick();
    QCOMPARE(compare->LastOutcome(), CompareOutcome::Different);
    const QString dif = files_.path() + "/left.dif";
    dialogs_.answers = QStringList{dif};
    testing::OnNextModal<TDiffs>([](TDiffs* diffs) {
      QTest::mouseClick(testing::DialogButton(diffs, "cmdCreateDiff"), Qt::LeftButton);
    });
    compare->cmdDiffsClick();
    QCOMPARE(dialogs_.asked.last().fileName, QString("left.dif"));
    QFile written(dif);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(),
             QByteArray("  G1 X1\r\n< G1 X2\r\n> G1 X9\r\n  G1 X3\r\n  G1 X4\r\n"));

    // Closing stores the options.
    blanks->setChecked(true);
    seq->setChecked(false);
    comments->setChecked(false);
    compare->close();
    QTRY_VERIFY(compare.isNull());
    QCOMPARE(form_->DocumentSettings()->GetCompareOptions(), 2);

    // Two conversational programs: no numeric compare.
    left->Document().SetFileType(FileTypeConversational);
    right->Document().SetFileType(FileTypeConversational);
    testing::OnNextModal<TCompareSelect>(chooseFirst);
    Action("mnuACompareAuto")->trigger();
    compare = PartsOf(*form_).compare->State().Window;
    QVERIFY(compare);
    QVERIFY(!compare->findChild<QPushButton*>("cmdNumeric")->isEnabled());
    QVERIFY(compare->findChild<QCheckBox*>("cbIgnoreSeq")->isEnabled());
    compare->close();
    QTRY_VERIFY(compare.isNull());

    // A G-code program against a text file: only Ignore Blanks is left.
    left->Document().SetFileType(FileTypeGCode);
    right->Document().SetFileType(FileTypeText);
    testing::OnNextModal<TCompareSelect>(chooseFirst);
    Action("mnuACompareAuto")->trigger();
    compare = PartsOf(*form_).compare->State().Window;
    QVERIFY(compare);
    QVERIFY(!compare->findChild<QPushButton*>("cmdNumeric")->isEnabled());
    QVERIFY(!compare->findChild<QCheckBox*>("cbIgnoreSeq")->isEnabled());
    QVERIFY(!compare->findChild<QCheckBox*>("cbIgnoreComments")->isEnabled());
    QVERIFY(compare->findChild<QCheckBox*>("cbIgnoreBlanks")->isEnabled());
    compare->close();
    QTRY_VERIFY(compare.isNull());
  }

  void automaticCompareWithAFile() {
    Start();
    TMDIChild* only = Open("only.nc", "G1 X1\r\nM30\r\n");
    const QString other = WriteProgram("other.nc", QByteArray("G1 X1\r\n\0M30\r\n", 13));
    form_->DocumentSettings()->SetWarnInfo(1);
    // Cancelled: nothing opens.
    Action("mnuACompareAuto")->trigger();
    QVERIFY(!PartsOf(*form_).compare->State().Window);
    QCOMPARE(dialogs_.asked.last().title, QString("Select File to Compare Against"));
    dialogs_.answers = QStringList{other};
    Action("mnuACompareAuto")->trigger();
    QVERIFY(PartsOf(*form_).compare->State().Window);
    QCOMPARE(PartsOf(*form_).compare->State().LeftName, only->Document().Path());
    QVERIFY(PartsOf(*form_).compare->State().RightIsFile);
    // The file is read as documents are: the NUL shows as the stand-in, and the user is told.
    QCOMPARE(testing::ComparePanes(PartsOf(*form_).compare->State().Window).text2->text(1),
             QString("\u00ACM30"));
    QCOMPARE(messages_.Shown().back().text, QString("Null characters are represented by \u00AC"));
  }

  // A file opened with File > Open, then compared against itself as a file
  // (Analysis > Compare > Automatic): the document reads it and decides its
  // type, which the file-type list shows, and the compare reads the file as
  // the document did: the same lines, the same type. The option set's row is
  // the file whose type only the document's rule knows (its lines alone make
  // it text); in the last, "remove NULs" takes a tape's leader and trailer off.
  void openAndCompareReadAFileAlike_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("removeNulls");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("type");
    const QByteArray mill("G0 X0 Y0\nG1 X10 F200\nG1 Y10\nM30\n");
    QTest::newRow("G-code, LF") << QStringList() << false << "mill.nc" << mill
                                << int(FileTypeGCode);
    QTest::newRow("conversational, CR")
        << QStringList() << false << "part.h"
        << QByteArray(
               "0 BEGIN PGM PART MM\r1 TOOL CALL 1 Z S2000\r2 L X+10 R0 FMAX\r"
               "3 END PGM PART MM\r")
        << int(FileTypeConversational);
    QTest::newRow("APT CL, 8-bit characters")
        << QStringList() << false << "part.apt"
        << QByteArray("PARTNO/FR\xC4SE \xB5M\r\nLOADTL/1\r\nGOTO/1,2,3\r\nFEDRAT/200\r\nFINI\r\n")
        << int(FileTypeAptCl);
    QTest::newRow("text") << QStringList() << false << "setup.txt"
                          << QByteArray("Vise on the left\r\nStop at the hard jaw\r\n")
                          << int(FileTypeText);
    QTest::newRow("the option set of the extension")
        << QStringList() << false << "lathe.cnc"
        << QByteArray("; LATHE JOB\r\n; OP 10\r\nT0101\r\nM30\r\n") << int(FileTypeGCode);
    QTest::newRow("-t") << QStringList{"-t"} << false << "mill.nc" << mill << int(FileTypeText);
    QTest::newRow("NULs removed") << QStringList() << true << "tape.nc"
                                  << QByteArray("\0\0\0G0 X0\r\nG1 X5\r\nM30\r\n\0\0", 24)
                                  << int(FileTypeGCode);
  }
  void openAndCompareReadAFileAlike() {
    QFETCH(QStringList, args);
    QFETCH(bool, removeNulls);
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, type);
    Start(args);
    form_->DocumentSettings()->SetRemoveNulls(removeNulls);
    settings::OptionSets& sets = form_->DocumentSettings()->FileTypeSets();
    sets.Ini().LoadFromText("[cnc]\nFContents=0\n");
    sets.RebuildFileTypes();
    form_->DocumentSettings()->SetUseEBO(true);
    const QString path = WriteProgram(name, bytes);

    dialogs_.answers = QStringList{path};
    Action("mnuFOpen")->trigger();
    TMDIChild* child = form_->ActiveChild();
    QVERIFY(child);
    QCOMPARE(child->Document().Path(), path);
    QCOMPARE(child->Document().FileType(), type);
    QCOMPARE(form_->findChild<QComboBox*>("ListFiletypes")->currentIndex(), type);
    const std::string documentText = child->Document().Text();
    if (removeNulls) QCOMPARE(documentText, std::string("G0 X0\r\nG1 X5\r\nM30\r\n"));

    QCOMPARE(form_->Children().size(), 1);  // the file took the empty first window
    dialogs_.answers = QStringList{path};
    Action("mnuACompareAuto")->trigger();
    QPointer<TCompare> compare = PartsOf(*form_).compare->State().Window;
    QVERIFY(compare);
    QVERIFY(PartsOf(*form_).compare->State().RightIsFile);
    QCOMPARE(compare->LeftFileType(), type);
    QCOMPARE(compare->RightFileType(), type);
    // The lines of the text read, as the compare splits every text.
    QVERIFY(compare->RightLines() == SplitProgramLines(documentText));
    const testing::ComparePanes panes(compare);
    QCOMPARE(panes.text2->text(), panes.text1->text());
    QCOMPARE(compare->findChild<QPushButton*>("cmdNumeric")->isEnabled(), type == FileTypeGCode);
    compare->cmdCharacterClick();
    QCOMPARE(compare->LastOutcome(), CompareOutcome::Identical);
  }

  // A program named on the command line fills the first window, which was
  // active before it was read: the list shows the type the document decided.
  void programOnTheCommandLineShowsItsType() {
    const struct {
      const char* name;
      QByteArray bytes;
      int type;
    } programs[] = {
        {"start.h", "0 BEGIN PGM P MM\r\n1 L X+5 R0 FMAX\r\n2 END PGM P MM\r\n",
         FileTypeConversational},
        {"start.apt", "PARTNO/P1\nGOTO/1,2,3\nFINI\n", FileTypeAptCl},
    };
    for (const auto& program : programs) {
      Start({WriteProgram(program.name, program.bytes)});
      QCOMPARE(form_->ActiveChild()->Document().Path(), files_.path() + "/" + program.name);
      QCOMPARE(form_->findChild<QComboBox*>("ListFiletypes")->currentIndex(), program.type);
      form_.reset();
    }
  }

  void editCompareShowsTheTwoDocuments() {
    Start();
    TMDIChild* first = Open("first.nc", "G1 X1\r\nM30\r\n");
    TMDIChild* second = Open("second.nc", "G1 X2\r\nM30\r\n");
    PartsOf(*form_).compare->ShowCompareWindow(second->Document().Path(), first->Document().Path());
    QPointer<TCompare> compare = PartsOf(*form_).compare->State().Window;
    QVERIFY(compare && compare->isVisible());
    QCOMPARE(compare->LeftName(), first->Document().Path());
    QCOMPARE(testing::ComparePanes(compare).text1->text(0), QString("G1 X1\r\n"));
    QCOMPARE(testing::ComparePanes(compare).text2->text(0), QString("G1 X2\r\n"));
    PartsOf(*form_).compare->ShowCompareWindow(first->Document().Path(),
                                               second->Document().Path());  // one window only
    QCOMPARE(PartsOf(*form_).compare->State().Window.data(), compare.data());
    QCOMPARE(form_->findChildren<TCompare*>().size(), 1);
  }

  void manualCompareStepsThroughTwoDocuments() {
    Start();
    TMDIChild* left = Open("mleft.nc", "N10 G1 X1\r\nN20 G1 X2\r\nN30 G1 X3\r\nN40 M30\r\n");
    TMDIChild* right = Open("mright.nc", "N10 G1 X1\r\nN20 G1 X2\r\nN30 G1 X7\r\nN40 M30\r\n");
    TMDIChild* third = Open("third.nc", "M30\r\nM2\r\n");
    Activate(left);
    testing::OnNextModal<TCompareMSelect>([](TCompareMSelect* select) {
      testing::ChooserList(select)->setCurrentRow(0);
      select->listFilesDblClick();
    });
    Action("mnuACompareManual")->trigger();
    TManualComparePanel* panel = PartsOf(*form_).compare->State().Panel;
    QVERIFY(panel->isVisible());
    QCOMPARE(PartsOf(*form_).compare->State().ManualLeft.data(), left);
    QCOMPARE(PartsOf(*form_).compare->State().ManualRight.data(), right);
    auto* leftSub = qobject_cast<QMdiSubWindow*>(left->parentWidget());
    auto* rightSub = qobject_cast<QMdiSubWindow*>(right->parentWidget());
    // Side by side, even when the documents were maximized before.
    QVERIFY(leftSub->x() < rightSub->x());
    QVERIFY(!leftSub->isMaximized() && !rightSub->isMaximized());
    QVERIFY(qobject_cast<QMdiSubWindow*>(third->parentWidget())->isMinimized());

    QTest::mouseClick(testing::PanelButton(panel, "btnMCompNextC"), Qt::LeftButton);
    QCOMPARE(SelectionStartOf(left), (TextPos{3, 1}));
    QCOMPARE(SelectionStartOf(right), (TextPos{3, 1}));
    QCOMPARE(ScintillaFindEditor(right->Editor()).SelectedText(), std::string("N30 G1 X7"));

    // Closing either document ends the mode.
    right->SetModified(false);
    rightSub->close();
    QTRY_VERIFY(!panel->isVisible());
    QVERIFY(!PartsOf(*form_).compare->State().ManualLeft &&
            !PartsOf(*form_).compare->State().ManualRight);
  }

  void manualCompareWithAFileKeepsTheLeftDocument() {
    Start();
    TMDIChild* left = Open("solo.nc", "G1 X1\r\nM30\r\n");
    const QString other = WriteProgram("solo2.nc", "G1 X2\r\nM30\r\n");
    form_->LetFirstWindowTakeNextFile();
    dialogs_.answers = QStringList{other};
    Action("mnuACompareManual")->trigger();
    QCOMPARE(form_->Children().size(), 2);
    QCOMPARE(left->Document().Path(), files_.path() + "/solo.nc");
    QCOMPARE(PartsOf(*form_).compare->State().ManualRight->Document().Path(), other);
    QVERIFY(PartsOf(*form_).compare->State().Panel->isVisible());
  }

  // Text copied into the left document of a manual compare takes that
  // document's line breaks, whatever the right one uses, and a save writes the
  // file back in the form it was read with.
  void manualCompareCopyKeepsTheLeftLineBreakForm_data() {
    QTest::addColumn<QByteArray>("lineBreak");
    QTest::newRow("LF") << QByteArray("\n");
    QTest::newRow("CR") << QByteArray("\r");
    QTest::newRow("CR LF") << QByteArray("\r\n");
  }
  void manualCompareCopyKeepsTheLeftLineBreakForm() {
    QFETCH(QByteArray, lineBreak);
    const auto inForm = [&lineBreak](QByteArray text) { return text.replace("|", lineBreak); };
    Start();
    TMDIChild* left = Open("breaks.nc", inForm("N10 G1 X1|N20 G1 X2|M30|"));
    Open("crlf.nc", "N10 G1 X1\r\nN15 G0 Z5\r\nN16 G0 Z6\r\nN20 G1 X2\r\nM30\r\n");
    Activate(left);
    testing::OnNextModal<TCompareMSelect>([](TCompareMSelect* select) {
      testing::ChooserList(select)->setCurrentRow(0);
      select->listFilesDblClick();
    });
    Action("mnuACompareManual")->trigger();
    TManualComparePanel* panel = PartsOf(*form_).compare->State().Panel;
    QCOMPARE(PartsOf(*form_).compare->State().ManualLeft.data(), left);
    TMDIChild* right = PartsOf(*form_).compare->State().ManualRight;
    QVERIFY(right && panel->isVisible());

    // Two right lines (a CR LF between them) go in above the left caret's line.
    right->Editor()->setSelection(1, 0, 2, 9);
    left->Editor()->setCursorPosition(1, 3);
    QTest::mouseClick(testing::PanelButton(panel, "btnMCompCopyToLeft"), Qt::LeftButton);
    const QByteArray expected = inForm("N10 G1 X1|N15 G0 Z5|N16 G0 Z6|N20 G1 X2|M30|");
    QVERIFY(left->IsModified());

    Activate(left);
    Action("mnuFSave")->trigger();
    QVERIFY(!left->IsModified());
    QFile saved(left->Document().Path());
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), expected);
  }

  void commandLineCompare() {
    const QString a = WriteProgram("a.nc", "G1 X1\r\nM30\r\n");
    const QString b = WriteProgram("b.nc", "G1 X2\r\nM30\r\n");
    SetProgramArguments({"-c", a});
    {
      TMainForm form;
      form.FormCreate();
      QVERIFY(form.TerminateRequested());
      QVERIFY(!PartsOf(form).compare->State().Window);
      QCOMPARE(messages_.Shown().size(), size_t(1));
      QCOMPARE(messages_.Shown()[0].text,
               QString("Error in command line. Two filenames required."));
      QCOMPARE(messages_.Shown()[0].icon, MessageIcon::Error);
      QCOMPARE(messages_.Shown()[0].caption, QString("Ambrith Corvelle"));
    }
    SetProgramArguments({"-c", a, b});
    TMainForm form;
    form.FormCreate();
    QVERIFY(!form.TerminateRequested());
    QPointer<TCompare> compare = PartsOf(form).compare->State().Window;
    QVERIFY(compare && compare->isVisible());
    QVERIFY(!form.isVisible());
    QCOMPARE(testing::ComparePanes(compare).text2->text(0), QString("G1 X2\r\n"));
    QVERIFY(PartsOf(form).compare->State().LeftIsFile &&
            PartsOf(form).compare->State().RightIsFile);
  }
};

int main(int argc, char** argv) {
  CorvelleApplication app(argc, argv);
  MainWindowToolsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "main_window_tools_test.moc"
