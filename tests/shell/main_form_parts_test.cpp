// Each part of the main window on the services it uses, with no main window:
// the part finds its commands through the frame, acts through its services
// and requests, and keeps its own state. Each test makes only the services
// its part is given.
#include "shell/main_form_parts.h"

#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QtTest>
#include <functional>
#include <memory>

#include "appcore/window_services.h"
#include "editing/compare_ui/compare_ui_services.h"
#include "editing/compare_ui/compare_window.h"
#include "editing/compare_ui/manual_compare_panel.h"
#include "editing/find_ui/frmFindRep.h"
#include "shell/main_form_dnc.h"
#include "shell/main_form_services.h"
#include "shell/mdi_child.h"
#include "shell/settings_wiring.h"
#include "shell/startup_modes.h"
#include "shell/tool_windows.h"

using namespace corvelle;

namespace {

// Adjust pages the bar's buttons open on.
constexpr int kTranslatePage = 1;
constexpr int kRotatePage = 2;
constexpr int kFeedsAndSpeedsPage = 3;

// The run as a part sees it: no settings record, the modes as the test sets them.
struct Run {
  SettingsWiring settings;
  StartupModes modes;
  bool translated = false;
  RunSettings run{settings, modes, translated};
};

// The window as the program has it: real menus and bars on a bare frame
// (some commands are bar buttons; the bars made with a run of their own).
struct Frame {
  Frame() : menus(window.menuBar(), &window), bars(BarsServices{frame, barsRun.run}, nullptr) {}

  QMainWindow window;
  MainFormMenus menus;
  MainFrame frame{window, menus, ProgramServices()};
  Run barsRun;
  MainFormBars bars;
};

// The tool windows and the place they share, with no settings to store it in.
struct Tools {
  ToolWindows windows;
  DialogPlace place;
  SettingsWiring settings;
  ToolPlaces tools{windows, place, settings};
};

// The document area, empty, as the frame's central widget.
struct Documents {
  explicit Documents(QMainWindow& window) : area(new QMdiArea) { window.setCentralWidget(area); }
  QMdiArea* area;
  DocumentList documents{*area};
};

// What `run` says on its way out when it stops the program, run in a child
// process; empty when the child lives on.
QByteArray SaidOnStopping(const std::function<void()>& run) {
  int out[2];
  if (pipe(out) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(out[1], STDERR_FILENO);
    run();
    _exit(0);
  }
  close(out[1]);
  QByteArray said;
  char buffer[512];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) said.append(buffer, n);
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? QByteArray() : said;
}

// No window of the program's shows but the frame.
bool OnlyTheFrameShows(const QMainWindow& window) {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top != &window && top->isVisible()) return false;
  return true;
}

}  // namespace

class MainFormPartsTest : public QObject {
  Q_OBJECT

 private slots:
  void menusFindTheirItemsByNameAndRestrictedModeTakesFileCommands() {
    Frame window;
    const MainFrame& frame = window.frame;
    QVERIFY(frame.Command("mnuFPrint"));
    QVERIFY(frame.Menu("mnuFile"));
    // A command the window never made stops the program, naming it.
    const QByteArray said = SaidOnStopping([&frame] { frame.Command("noSuchItem"); });
    QVERIFY2(said.contains("noSuchItem"), said.constData());
    window.menus.TrimRestrictedMode();
    for (const char* name : {"mnuFNew", "mnuFOpen", "mnuFSaveAs", "mnuFInsert"})
      QVERIFY2(!frame.Command(name)->isVisible(), name);
    QVERIFY(frame.Command("mnuFSave")->isVisible());
  }

  void barsStandOnTheFrameWithTheFileTypeListAndThreeStatusPanels() {
    QMainWindow window;
    MainFormMenus menus(window.menuBar(), &window);
    const MainFrame frame(window, menus, ProgramServices());
    Run run;
    MainFormBars bars(BarsServices{frame, run.run}, nullptr);
    QVERIFY(bars.Bar(1) && bars.Bar(2));
    QCOMPARE(bars.Bar(1)->parentWidget(), &window);
    QCOMPARE(bars.FileTypeList()->objectName(), QString("ListFiletypes"));
    QCOMPARE(bars.FileTypeList()->count(), 4);
    for (int n = 0; n < 3; ++n) QVERIFY(bars.StatusPanel(n));
    QVERIFY(!bars.StatusPanel(3));
    QVERIFY(!bars.BarItems(1).isEmpty());
    // A bar button without a menu twin becomes a command of the frame's.
    QVERIFY(frame.Command("ButtonFandS"));
  }

  void searchMakesTheFindWindowHiddenAndShowsItForADocument() {
    Frame window;
    Run run;
    Tools tools;
    Documents documents(window.window);
    MainFormSearch search(
        SearchServices{window.frame, run.run, tools.tools, documents.documents, {}}, nullptr);
    QVERIFY(!search.FindReplaceWindow());
    search.CreateFindReplace();
    TfindReplace* find = search.FindReplaceWindow();
    QVERIFY(find);
    QCOMPARE(tools.windows.Window(ToolWindow::FindReplace), find);
    QVERIFY(!find->isVisible());
    // Find needs a document to search; without one the window stays hidden.
    window.frame.Command("mnuSFind")->trigger();
    QVERIFY(!find->isVisible());
    // A document's find key shows it, with the keyboard in its search text.
    search.ShowFindReplace();
    QVERIFY(find->isVisible());
    search.Shutdown();
  }

  void adjustButtonsChooseThePageAndTheTransformTakesIt() {
    Frame window;
    Run run;
    Tools tools;
    Documents documents(window.window);
    int transforms = 0;
    MainFormCalculators calculators(
        CalculatorsServices{window.frame, run.run, tools.tools, documents.documents,
                            [&transforms] { ++transforms; }},
        nullptr);
    QCOMPARE(calculators.NextAdjustPage(), 0);
    const struct {
      const char* button;
      int page;
    } cases[] = {{"buttonGlobalTranslate", kTranslatePage},
                 {"buttonGlobalRotate", kRotatePage},
                 {"ButtonFandS", kFeedsAndSpeedsPage}};
    int expected = 0;
    for (const auto& c : cases) {
      window.frame.Command(c.button)->trigger();
      QCOMPARE(transforms, ++expected);
      QCOMPARE(calculators.NextAdjustPage(), c.page);
      // The dialog takes the page once; the next open keeps its own.
      QCOMPARE(calculators.TakeAdjustStartPage(), c.page);
      QCOMPARE(calculators.NextAdjustPage(), 0);
    }
  }

  void compareKeepsNoWindowUntilOneOpensAndPlacesItsPanel() {
    Frame window;
    Run run;
    Tools tools;
    Documents documents(window.window);
    int opened = 0;
    MainFormCompare compare(CompareLaunchServices{window.frame, run.run, tools.tools,
                                                  documents.documents, [] { return QString(); },
                                                  [&opened](const QString&) -> TMDIChild* {
                                                    ++opened;
                                                    return nullptr;
                                                  }},
                            nullptr);
    QVERIFY(!compare.State().Window);
    compare.CreateComparePanel();
    // The panel stands beside the documents, along the left edge.
    QWidget* client = window.window.centralWidget();
    QCOMPARE(client->objectName(), QString("MainClient"));
    QCOMPARE(documents.area->parentWidget(), client);
    QWidget* panel = compare.State().Panel;
    QVERIFY(panel);
    QCOMPARE(panel->parentWidget(), client);
    // Without a document the manual compare does not start.
    compare.mnuACompareManualClick();
    QVERIFY(!panel->isVisible());
    QCOMPARE(opened, 0);
  }

  void editCommandsWithoutADocumentAreDisabled() {
    Frame window;
    Run run;
    Tools tools;
    Documents documents(window.window);
    MainFormCommands commands(
        CommandsServices{window.frame, run.run, tools.tools, documents.documents, {}}, nullptr);
    commands.mnuEditClick();
    for (const char* name : {"mnuEPaste", "mnuESelectAll", "mnuESetMark", "mnuEColumns"})
      QVERIFY2(!window.frame.Command(name)->isEnabled(), name);
    QVERIFY(!window.frame.Menu("mnuEInsert")->isEnabled());
  }

  void editCommandsFollowTheActiveDocumentAndSetTheMarkItemsDropDowns() {
    Frame window;
    Run run;
    Tools tools;
    Documents documents(window.window);
    QStringList dropDowns;
    MainFormCommands commands(
        CommandsServices{window.frame, run.run, tools.tools, documents.documents,
                         [&dropDowns](const char* name, bool dropDown) {
                           dropDowns
                               << QString("%1 %2").arg(name).arg(dropDown ? "drops down" : "acts");
                         }},
        nullptr);
    window.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.window));
    // Select All needs more than three lines; the document in front decides.
    const struct {
      const char* text;
      bool selectAll;
    } cases[] = {{"G0 X1\nM30\n", false}, {"%\nO1\nG0 X1\nG1 Y2\nM30\n%\n", true}};
    for (const auto& c : cases) {
      auto* child = new TMDIChild(nullptr);
      documents.area->addSubWindow(child);
      child->SetEditorText(c.text);
      child->show();
      documents.area->setActiveSubWindow(documents.area->subWindowList().last());
      QCOMPARE(documents.documents.Active(), child);
      dropDowns.clear();
      commands.mnuEditClick();
      QCOMPARE(window.frame.Command("mnuESelectAll")->isEnabled(), c.selectAll);
      QVERIFY(window.frame.Command("mnuEAscii")->isEnabled());
      // No mark is set: the mark items act on mark 0 instead of dropping down.
      QCOMPARE(dropDowns, QStringList({"mnuESelectToMark acts", "mnuEClearMark acts"}));
    }
    QCOMPARE(documents.documents.All().size(), 2);
  }

  // Print, Send To, the editing tools, analysis, related files and Editor
  // Options: each command without a document (or settings) leaves no window
  // and asks nothing of the window.
  void printWithoutADocumentDoesNothing() {
    Frame window;
    Run run;
    Documents documents(window.window);
    int progress = 0;
    MainFormPrint print(PrintServices{window.frame, run.run, documents.documents,
                                      [&progress](double) { ++progress; }, nullptr},
                        nullptr);
    print.mnuFPrintClick();
    QCOMPARE(progress, 0);
    QVERIFY(OnlyTheFrameShows(window.window));
  }

  void sendToWithoutADocumentDoesNothing() {
    Frame window;
    Run run;
    Documents documents(window.window);
    int saves = 0;
    MainFormSendTo sendTo(
        SendToServices{window.frame, run.run, documents.documents,
                       [&saves](TMDIChild*) { return ++saves, false; },
                       [&saves](NcDocument&, const QString&, bool) { return ++saves, false; }},
        nullptr);
    sendTo.mnuFLocalAllClick(0);
    QCOMPARE(saves, 0);
    QVERIFY(OnlyTheFrameShows(window.window));
  }

  void removeCommentsWithoutADocumentDoesNothing() {
    Frame window;
    Run run;
    Tools tools;
    Documents documents(window.window);
    MainFormEditTools editTools(
        EditToolsServices{window.frame, run.run, tools.tools, documents.documents}, nullptr);
    editTools.mnuGCommentsClick();
    QVERIFY(OnlyTheFrameShows(window.window));
  }

  void analysisAndConversionsWithoutADocumentDoNothing() {
    Frame window;
    Run run;
    Tools tools;
    Documents documents(window.window);
    int newDocuments = 0;
    MainFormAnalysis analysis(AnalysisServices{window.frame,
                                               run.run,
                                               tools.tools,
                                               documents.documents,
                                               [&newDocuments] { ++newDocuments; },
                                               {},
                                               {},
                                               {},
                                               {},
                                               {},
                                               {},
                                               {},
                                               {}},
                              nullptr);
    analysis.mnuAGeneralClick();
    analysis.mnuGConvertClick();
    QCOMPARE(newDocuments, 0);
    QVERIFY(!tools.windows.IsOpen(ToolWindow::Analysis));
    QVERIFY(OnlyTheFrameShows(window.window));
  }

  void relatedFilesWithoutADocumentOpenNoWindow() {
    Frame window;
    Run run;
    Documents documents(window.window);
    int newWindows = 0;
    MainFormRelated related(
        RelatedServices{window.frame, run.run, documents.documents,
                        [&newWindows](const QString&, const OpenHow&) { ++newWindows; }},
        nullptr);
    related.mnuFOpenRelatedClick();
    related.mnuFCloseRelatedClick();
    QCOMPARE(newWindows, 0);
    QVERIFY(OnlyTheFrameShows(window.window));
  }

  void editorOptionsWithoutSettingsOpenNothing() {
    Frame window;
    Run run;
    Tools tools;
    Documents documents(window.window);
    int applied = 0;
    MainFormOptions options(
        OptionsServices{window.frame, run.run, tools.tools, documents.documents,
                        [] { return QString(); }, [&applied] { ++applied; },
                        [&applied](int) { ++applied; }, [&applied] { ++applied; }},
        nullptr);
    options.mnuOEditorClick();
    QCOMPARE(applied, 0);
    QVERIFY(OnlyTheFrameShows(window.window));
  }

  void dncPanelStandsUnderTheDocumentsAndSendNeedsADocument() {
    Frame window;
    Run run;
    Tools tools;
    Documents documents(window.window);
    MainFormDnc dnc(DncServices{window.frame,
                                run.run,
                                tools.tools,
                                documents.documents,
                                [](const QString&) {},
                                [] { return 0; },
                                {},
                                {},
                                {}},
                    nullptr);
    dnc.Setup();
    QVERIFY(window.frame.Menu("mnuDNC")->menuAction()->isVisible());
    // The panel goes under the documents, hidden until a transfer shows it.
    QWidget* holder = window.window.centralWidget();
    QCOMPARE(holder->objectName(), QString("DncHolder"));
    QCOMPARE(documents.area->parentWidget(), holder);
    QVERIFY(!dnc.PanelShown());
    // With no document there is nothing to send.
    emit window.frame.Menu("mnuDNC")->aboutToShow();
    QVERIFY(!window.frame.Command("mnuDNCDown")->isEnabled());
    dnc.QuickSend();
    QVERIFY(!dnc.PanelShown());
    QVERIFY(OnlyTheFrameShows(window.window));
    dnc.Shutdown();
  }

  void macroAndHelpKeepTheirOwnState() {
    Frame window;
    Documents documents(window.window);
    MainFormMacro macro(MacroServices{window.frame, documents.documents, {}}, nullptr);
    QVERIFY(!macro.MacroLibraryLoaded());
    Run run;
    Tools tools;
    MainFormHelp help(HelpServices{window.frame, run.run, tools.tools}, nullptr);
    help.SetCurrentRelease(900);
    QCOMPARE(help.CurrentRelease(), 900);
  }
};

QTEST_MAIN(MainFormPartsTest)
#include "main_form_parts_test.moc"
