// Where the program's windows open and which of them has the keyboard, on a
// real X display (Xvfb): the main window's size from start to start, tool
// dialogs and calculators that reopen where they were and on the screen,
// boxes above the window that opened them, the keyboard after File > Open,
// the file-type list, error boxes, titles and keys.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <memory>

#include "appcore/file_dialogs.h"
#include "calculators/ui/general_calculator_window.h"
#include "calculators/ui/geometry_calculator_window.h"
#include "calculators/ui/programming_calculator_window.h"
#include "editing/compare_ui/compare_chooser.h"
#include "editing/dialogs/end_of_block_dialog.h"
#include "editing/find_ui/frmFindRep.h"
#include "editing/find_ui/frmHexS.h"
#include "menu_action.h"
#include "on_next_modal.h"
#include "platform/registry_store.h"
#include "shell/help/frmNewFeatures.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"
#include "shell_test_files.h"
#include "start_main_form.h"
#include "tests/editing/find_ui/find_ui_controls.h"
#include "tests/support/named_child.h"
#include "tests/support/recording_message_service.h"

using namespace corvelle;
using platform::RegistryStore;
using testing::NamedChild;
using testing::OnNextModal;
using testing::ReachAction;
using testing::WriteFile;

namespace corvelle::testing {
int X11StackingIndex(void* display, unsigned long window);
bool X11FrameRect(void* display, unsigned long window, int* rect);
}  // namespace corvelle::testing

namespace {

const std::string& kKey = testing::kSettingsKey;
constexpr int kCncProgram = 0;
constexpr int kTextFile = 1;
constexpr int kAptFile = 2;

// Records each message and the window that was active when it came.
class ActiveWindowMessages : public platform::MessageService {
 public:
  platform::MessageButton Show(const platform::MessageRequest& request) override {
    shown.push_back(request);
    activeAtShow.push_back(QApplication::activeWindow());
    return request.defaultButton == platform::kNoButton ? platform::kOk : request.defaultButton;
  }
  std::vector<platform::MessageRequest> shown;
  std::vector<QWidget*> activeAtShow;
};

// Picks the scripted file for the next Open or Save As.
class OneFileDialogs : public FileDialogService {
 public:
  bool RunOpen(QWidget*, FileDialogRequest& request) override { return Answer(request); }
  bool RunSave(QWidget*, FileDialogRequest& request) override { return Answer(request); }
  QString next;

 private:
  bool Answer(FileDialogRequest& request) {
    if (next.isEmpty()) return false;
    request.files = {next};
    next.clear();
    return true;
  }
};

// Index of `window` in the X stacking order (higher is above), or -1.
int StackingIndex(const QWidget* window) {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? testing::X11StackingIndex(x11->display(), window->winId()) : -1;
}

QRect FreeScreenArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// The window's frame on the screen as the X server has it: the window itself
// on a bare display, the window manager's frame around it otherwise (the
// toolkit learns of a frame late, or not at all when the window kept its place).
QRect FrameOnScreen(QWidget* window) {
  if (!QTest::qWaitForWindowExposed(window)) return {};
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  int rect[4] = {};
  if (!x11 || !testing::X11FrameRect(x11->display(), window->winId(), rect)) return {};
  return QRect(rect[0], rect[1], rect[2], rect[3]);
}

}  // namespace

class WindowPlacesTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void secondStartKeepsTheSizeTheFirstStartSaved();
  void toolDialogReopensWhereItWasAndOnTheScreen();
  void macroDialogOpensAtItsPlaceWithItsTitleBarOnTheScreen();
  void calculatorsReopenWhereTheyWereAndOnTheScreen();
  void openGivesTheKeyboardToTheNewDocument();
  void newFeaturesNoticeStaysAboveTheMainWindowAndShowsAllItsLines();
  void notFoundBoxBelongsToTheFindWindow();
  void fileTypeListFollowsTheActiveDocumentAtOnce();
  void emptyProgramOpensAsACncProgram();
  void saveIntoAVanishedFolderNamesTheFileAndWhatToDo();
  void titlesAndKeys();

 private:
  std::unique_ptr<TMainForm> Start(const QStringList& args = {}) {
    return testing::StartMainForm(args);
  }
  RegistryStore Store() const {
    RegistryStore store(config_->path() + "/registry.reg");
    store.Load();
    return store;
  }
  QString Path(const char* name) const { return work_->path() + "/" + name; }
  // The tool windows' shared place as the settings file keeps it: the frame's corner.
  bool StoreDialogPlace(QPoint corner) const {
    RegistryStore store = Store();
    store.WriteString(kKey, "DialogPos",
                      QString("%1,%2").arg(corner.x()).arg(corner.y()).toStdString());
    return store.Save();
  }

  ActiveWindowMessages messages_;
  std::unique_ptr<platform::ScopedMessageService> scope_;
  OneFileDialogs dialogs_;
  std::unique_ptr<QTemporaryDir> config_, work_;
};

void WindowPlacesTest::init() {
  config_ = std::make_unique<QTemporaryDir>();
  work_ = std::make_unique<QTemporaryDir>();
  qputenv("CORVELLE_CONFIG_DIR", config_->path().toLocal8Bit());
  messages_.shown.clear();
  messages_.activeAtShow.clear();
  scope_ = std::make_unique<platform::ScopedMessageService>(&messages_);
  SetFileDialogService(&dialogs_);
  testing::SeedCurrentRelease(config_->path());
  WriteFile(Path("a.nc"), "G0 X1\r\nG1 Y2\r\nM30");
  WriteFile(Path("b.nc"), "G1 X3\r\nG1 X4\r\nM30");
}

void WindowPlacesTest::cleanup() {
  SetFileDialogService(nullptr);
  scope_.reset();
}

void WindowPlacesTest::secondStartKeepsTheSizeTheFirstStartSaved() {
  const QRect area = FreeScreenArea();
  auto first = Start();
  const QSize firstSize = first->size();
  // A size a program can be worked in, not the toolkit's own minimum.
  QVERIFY2(
      firstSize.width() >= area.width() / 2 && firstSize.height() >= area.height() / 2,
      qPrintable(QString("first start at %1 x %2").arg(firstSize.width()).arg(firstSize.height())));
  QVERIFY(first->close());
  first.reset();
  const QStringList saved =
      QString::fromStdString(Store().ReadString(kKey, "MainPos").value_or("")).split(',');
  QCOMPARE(saved.size(), 4);
  QCOMPARE(QSize(saved[2].toInt(), saved[3].toInt()), firstSize);

  auto second = Start();
  QCOMPARE(second->size(), firstSize);
  second->close();
}

void WindowPlacesTest::toolDialogReopensWhereItWasAndOnTheScreen() {
  const QRect area = FreeScreenArea();
  const QPoint inside = area.topLeft() + QPoint(200, 150);
  const struct {
    const char* name;
    QPoint stored;  // the frame's corner, as saved by an earlier run
    bool exact;     // on the screen as it is: the dialog opens right there
  } cases[] = {
      {"on the screen", inside, true},
      {"over the bottom-right edge", area.bottomRight() - QPoint(5, 5), false},
      // Where 17 uses of a creeping dialog left it: the title bar above the screen.
      {"title bar above the screen", QPoint(inside.x(), area.top() - 40), false},
  };
  for (const auto& c : cases) {
    QVERIFY(StoreDialogPlace(c.stored));
    auto form = Start({Path("a.nc")});
    QList<QPoint> places;
    for (int n = 0; n < 3; ++n) {
      auto seen = std::make_shared<bool>(false);
      QRect frame;
      OnNextModal<Teob>(
          [&frame](Teob* dialog) {
            QTRY_VERIFY(dialog->isVisible());
            frame = FrameOnScreen(dialog);
            dialog->reject();
          },
          seen);
      ReachAction(*form, "mnuGEOB")->trigger();
      QVERIFY2(*seen, c.name);
      QVERIFY2(area.contains(frame), qPrintable(QString("%1: dialog at %2,%3 %4x%5")
                                                    .arg(c.name)
                                                    .arg(frame.x())
                                                    .arg(frame.y())
                                                    .arg(frame.width())
                                                    .arg(frame.height())));
      places << frame.topLeft();
    }
    if (c.exact) QCOMPARE(places[0], c.stored);
    // No creeping from one opening to the next.
    QCOMPARE(places[1], places[0]);
    QCOMPARE(places[2], places[0]);
    QVERIFY(form->close());
    form.reset();
    QCOMPARE(QString::fromStdString(Store().ReadString(kKey, "DialogPos").value_or("")),
             QString("%1,%2").arg(places[0].x()).arg(places[0].y()));
  }
}

void WindowPlacesTest::macroDialogOpensAtItsPlaceWithItsTitleBarOnTheScreen() {
  // Where the dialog's frame opens on first use (its designed place).
  const QPoint kFirstPlace(421, 360);
  const QRect area = FreeScreenArea();
  auto form = Start({Path("a.nc")});
  QList<QPoint> places;
  for (int n = 0; n < 3; ++n) {
    QRect frame;
    bool seen = false;
    // The command returns once the dialog is closed: it is read from within.
    QTimer::singleShot(0, form.get(), [&form, &frame, &seen] {
      QWidget* dialog = form->findChild<QWidget*>("macroform");
      if (!dialog) return;
      seen = true;
      frame = FrameOnScreen(dialog);
      QTest::mouseClick(dialog->findChild<QPushButton*>("cmdClose"), Qt::LeftButton);
    });
    emit form->findChild<QMenu*>("mnuCalcs")->aboutToShow();
    ReachAction(*form, "mnuCTessaro")->trigger();
    QVERIFY(seen);
    QVERIFY2(area.contains(frame), qPrintable(QString("macro dialog at %1,%2 %3x%4")
                                                  .arg(frame.x())
                                                  .arg(frame.y())
                                                  .arg(frame.width())
                                                  .arg(frame.height())));
    places << frame.topLeft();
  }
  QCOMPARE(places[0], kFirstPlace);
  // It reopens where it was, without creeping.
  QCOMPARE(places[1], kFirstPlace);
  QCOMPARE(places[2], kFirstPlace);
  form->close();
}

void WindowPlacesTest::calculatorsReopenWhereTheyWereAndOnTheScreen() {
  const QRect area = FreeScreenArea();
  const QPoint inside = area.topLeft() + QPoint(200, 150);
  const struct {
    const char* name;
    QPoint stored;  // the frame's corner, shared with the tool dialogs
    bool exact;     // on the screen as it is: the calculator opens right there
  } cases[] = {
      {"on the screen", inside, true},
      {"title bar above the screen", QPoint(inside.x(), area.top() - 40), false},
  };
  const char* const commands[] = {"mnuCBasic", "mnuCProg", "mnuCTrig"};
  for (const auto& c : cases) {
    QVERIFY(StoreDialogPlace(c.stored));
    auto form = Start({Path("a.nc")});
    // Each calculator in turn, three times: each one opens where the last closed.
    QList<QPoint> places;
    for (int n = 0; n < 3; ++n) {
      for (const char* command : commands) {
        emit form->findChild<QMenu*>("mnuCalcs")->aboutToShow();
        ReachAction(*form, command)->trigger();
        QDialog* window = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
          if (w->isVisible() && (qobject_cast<TCalcGeneral*>(w) || qobject_cast<TCalcProg*>(w) ||
                                 qobject_cast<TCalcGeo*>(w)))
            window = static_cast<QDialog*>(w);
        QVERIFY2(window, command);
        const QRect frame = FrameOnScreen(window);
        QVERIFY2(area.contains(frame), qPrintable(QString("%1, %2: calculator at %3,%4 %5x%6")
                                                      .arg(c.name, command)
                                                      .arg(frame.x())
                                                      .arg(frame.y())
                                                      .arg(frame.width())
                                                      .arg(frame.height())));
        places << frame.topLeft();
        QPointer<QDialog> guard(window);
        QTest::mouseClick(window->findChild<QPushButton*>("cmdClose"), Qt::LeftButton);
        QTRY_VERIFY(guard.isNull());
      }
    }
    if (c.exact) QCOMPARE(places[0], c.stored);
    // No creeping from one opening to the next.
    for (const QPoint& place : places) QCOMPARE(place, places[0]);
    QVERIFY(form->close());
    form.reset();
    QCOMPARE(QString::fromStdString(Store().ReadString(kKey, "DialogPos").value_or("")),
             QString("%1,%2").arg(places[0].x()).arg(places[0].y()));
  }
}

void WindowPlacesTest::openGivesTheKeyboardToTheNewDocument() {
  WriteFile(Path("part.nc"), "G1 X1\r\nG1 X2\r\nM30\r\n");
  auto form = Start();
  form->activateWindow();
  QTRY_VERIFY(form->isActiveWindow());
  // The first window is used: another document makes the Open create a new one.
  ReachAction(*form, "mnuFNew")->trigger();
  dialogs_.next = Path("part.nc");
  ReachAction(*form, "mnuFOpen")->trigger();
  TMDIChild* opened = form->ActiveChild();
  QVERIFY(opened && opened->Document().Path().endsWith("part.nc"));
  QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(opened->Editor()));
  // A letter goes into the program and leaves its type alone.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_T);
  QCOMPARE(opened->Document().FileType(), kCncProgram);
  QVERIFY(QString::fromStdString(opened->GetEditorText()).contains('t', Qt::CaseInsensitive));
  form->findChild<QMdiArea*>()->closeAllSubWindows();
  form->close();
}

void WindowPlacesTest::newFeaturesNoticeStaysAboveTheMainWindowAndShowsAllItsLines() {
  {
    RegistryStore store = Store();
    store.WriteDword(kKey, "Release", 850);
    QVERIFY(store.Save());
  }
  auto form = Start();
  TNewFeatures* notice = nullptr;
  QTRY_VERIFY((notice = form->findChild<TNewFeatures*>()) && notice->isVisible());
  QVERIFY(QTest::qWaitForWindowExposed(notice));
  QVERIFY(notice->isModal());
  QCOMPARE(QApplication::activeModalWidget(), static_cast<QWidget*>(notice));
  QTRY_VERIFY2(StackingIndex(notice) > StackingIndex(form.get()),
               "the notice lies behind the main window");
  // The window manager keeps it above the main window when that is clicked.
  QCOMPARE(notice->windowHandle()->transientParent(), form->windowHandle());
  // Every line fits, and nothing runs past the window's edge.
  auto* lblNew1 = NamedChild<QLabel>(notice, "lblNew1");
  QVERIFY(lblNew1->heightForWidth(lblNew1->width()) <= lblNew1->height());
  for (QWidget* part : {static_cast<QWidget*>(lblNew1),
                        static_cast<QWidget*>(NamedChild<QLabel>(notice, "lblNew3")),
                        static_cast<QWidget*>(NamedChild<QCheckBox>(notice, "optNoShow"))})
    QVERIFY(notice->rect().contains(part->geometry()));
  QVERIFY(!notice->windowTitle().startsWith(' '));
  // The program has an Options menu: the notice does not say it moved.
  QVERIFY(form->menuBar()->findChild<QMenu*>("mnuOptions"));
  QVERIFY(!lblNew1->text().contains("Options menu"));
  notice->Image2Click();
  form->close();
}

void WindowPlacesTest::notFoundBoxBelongsToTheFindWindow() {
  auto form = Start({Path("a.nc")});
  ReachAction(*form, "mnuSFind")->trigger();
  TfindReplace* find = form->findChild<TfindReplace*>();
  QVERIFY(find);
  QTRY_VERIFY(find->isVisible());
  const testing::FindReplaceControls findUi(find);
  findUi.ddmruFind->setEditText("QQQ");
  // The main window has the keyboard when the search runs (F3 from the document).
  form->activateWindow();
  QApplication::setActiveWindow(form.get());
  findUi.cmdFindNext->click();
  QCOMPARE(messages_.shown.size(), std::size_t{1});
  QCOMPARE(messages_.shown[0].text, QString("Not Found"));
  // The box is parented on the active window: the Find window, above which it opens.
  QCOMPARE(messages_.activeAtShow[0], static_cast<QWidget*>(find));
  find->close();
  form->close();
}

void WindowPlacesTest::fileTypeListFollowsTheActiveDocumentAtOnce() {
  auto form = Start({Path("a.nc")});
  auto* list = form->findChild<QComboBox*>("ListFiletypes");
  QVERIFY(list);
  QCOMPARE(list->currentIndex(), kCncProgram);
  // A conversion sets the type of the document it made, which is active.
  form->ActiveChild()->SetFileType(kAptFile);
  QCOMPARE(list->currentIndex(), kAptFile);
  // Save As under a new name keeps the type, and the list says so.
  list->setCurrentIndex(kCncProgram);
  dialogs_.next = Path("renamed.apt");
  ReachAction(*form, "mnuFSaveAs")->trigger();
  QVERIFY(form->ActiveChild()->Document().Path().endsWith("renamed.apt"));
  QCOMPARE(list->currentIndex(), kAptFile);
  form->close();
}

void WindowPlacesTest::emptyProgramOpensAsACncProgram() {
  WriteFile(Path("empty.nc"), "");
  WriteFile(Path("empty.txt"), "");
  const struct {
    const char* file;
    int type;
  } cases[] = {{"empty.nc", kCncProgram}, {"empty.txt", kTextFile}};
  for (const auto& c : cases) {
    auto form = Start({Path(c.file)});
    auto* list = form->findChild<QComboBox*>("ListFiletypes");
    TMDIChild* child = form->ActiveChild();
    QCOMPARE(child->Document().FileType(), c.type);
    QCOMPARE(list->currentIndex(), c.type);
    child->Editor()->setFocus();
    QTest::keyClicks(child->Editor(), "G1 X5");
    QCOMPARE(child->Document().FileType(), c.type);
    QCOMPARE(list->currentIndex(), c.type);
    child->SetModified(false);
    form->close();
  }
}

void WindowPlacesTest::saveIntoAVanishedFolderNamesTheFileAndWhatToDo() {
  const QString folder = Path("jobs");
  QVERIFY(QDir().mkpath(folder));
  const QString file = folder + "/part.nc";
  WriteFile(file, "G1 X1\r\nM30\r\n");
  auto form = Start({file});
  QVERIFY(QDir(folder).removeRecursively());
  form->ActiveChild()->Editor()->append("G1 X2");
  // The shortcut reaches the active window only: another test's window on
  // the shared server may hold that.
  form->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(form.get()));
  QTest::keySequence(form.get(), QKeySequence("Ctrl+S"));
  QCOMPARE(messages_.shown.size(), std::size_t{1});
  const QString text = messages_.shown[0].text;
  QVERIFY2(text.contains(file) && text.contains("Save As"), qPrintable(text));
  QVERIFY(!messages_.shown[0].caption.isEmpty());
  form->ActiveChild()->SetModified(false);
  form->close();
}

void WindowPlacesTest::titlesAndKeys() {
  auto form = Start({Path("a.nc")});
  // The hex window names the document it shows, never its class.
  ReachAction(*form, "mnuEShowHex")->trigger();
  auto* hex = form->findChild<THexSingle*>();
  QVERIFY(hex);
  QCOMPARE(hex->windowTitle(), form->ActiveChild()->windowTitle());
  hex->close();

  // The chooser of the file to compare (also the overplot's) has no blank
  // before its title.
  form->OpenFileInChild(Path("b.nc"), false);
  auto seen = std::make_shared<bool>(false);
  QString chooserTitle;
  OnNextModal<TCompareSelect>(
      [&chooserTitle](TCompareSelect* chooser) {
        chooserTitle = chooser->windowTitle();
        chooser->reject();
      },
      seen);
  ReachAction(*form, "mnuACompareAuto")->trigger();
  QTRY_VERIFY(*seen);
  QCOMPARE(chooserTitle, QString("Select file to compare"));

  // Each menu of the bar has a letter of its own.
  QMap<QChar, QString> letters;
  for (QAction* menu : form->menuBar()->actions()) {
    const QString title = menu->text();
    const int amp = title.indexOf('&');
    if (amp < 0 || !menu->isVisible()) continue;
    const QChar letter = title.at(amp + 1).toLower();
    QVERIFY2(!letters.contains(letter),
             qPrintable(title + " and " + letters.value(letter) + " share Alt+" + letter));
    letters.insert(letter, title);
  }

  // Ctrl+F4 closes the active document.
  const int before = static_cast<int>(form->Children().size());
  form->activateWindow();
  QTRY_VERIFY(form->isActiveWindow());
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(),
                  Qt::Key_F4, Qt::ControlModifier);
  QTRY_COMPARE(static_cast<int>(form->Children().size()), before - 1);
  form->close();
}

QTEST_MAIN(WindowPlacesTest)
#include "window_places_test.moc"
