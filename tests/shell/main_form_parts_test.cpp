// Each part of the main window built on a stand-in host, with no main window:
// the part finds its commands through the host, acts through it, and keeps
// its own state.
#include "shell/main_form_parts.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QtTest>
#include <memory>

#include "appcore/window_services.h"
#include "editing/compare_ui/compare_ui_services.h"
#include "editing/compare_ui/compare_window.h"
#include "editing/find_ui/frmFindRep.h"
#include "shell/startup_modes.h"
#include "shell/tool_windows.h"

using namespace corvelle;

namespace {

// Adjust pages the bar's buttons open on.
constexpr int kTranslatePage = 1;
constexpr int kRotatePage = 2;
constexpr int kFeedsAndSpeedsPage = 3;

// The window as a part sees it: real menus on a bare frame, no documents, no
// settings; it records what the parts ask of it.
class FakeHost : public BarsHost,
                 public CommandsHost,
                 public SearchHost,
                 public EditToolsHost,
                 public CalculatorsHost,
                 public MacroHost,
                 public CompareHost,
                 public PrintHost,
                 public SendToHost,
                 public HelpHost,
                 public OptionsHost,
                 public AnalysisHost,
                 public RelatedHost {
 public:
  // The bars come first, as in the program: some commands are bar buttons.
  FakeHost() : menus(frame.menuBar(), &frame) {
    frame.setCentralWidget(area);
    bars = std::make_unique<MainFormBars>(*this, nullptr);
  }

  QWidget* Window() override { return &frame; }
  QMainWindow* Frame() override { return &frame; }
  const WindowServices& Services() const override { return ProgramServices(); }
  settings::RegData* Settings() const override { return nullptr; }
  std::shared_ptr<settings::RegData> SettingsRecord() const override { return {}; }
  const StartupModes& Modes() const override { return modes; }
  bool ViewMode() const override { return modes.ViewMode; }
  bool TextMode() const override { return modes.TextMode; }
  bool TextsTranslated() const override { return false; }
  ToolWindows& Tools() override { return tools; }
  QAction* Command(const char* name) const override { return menus.Command(name); }
  QMenu* Menu(const char* name) const override { return menus.Menu(name); }
  void AddCommand(QAction* command) override { menus.Add(command); }
  int ToolbarOptions() const override { return 0; }
  int RelatedOptions() const override { return 0; }
  QString StartDir() const override { return {}; }
  QString LastFolder() const override { return {}; }
  DialogPlace* SharedDialogPlace() override { return &place; }
  void StoreDialogPosition() override { ++placeStored; }
  QMdiArea* DocumentArea() const override { return area; }
  TMDIChild* ActiveDocument() const override { return nullptr; }
  QList<TMDIChild*> Documents() const override { return {}; }
  DocumentHost* DocumentWindowHost() override { return nullptr; }

  bool HexWindowOpen() const override { return false; }
  void SetMarkDropDown(const char*, bool) override {}
  void RunTransform() override { ++transforms; }
  void Activate(TMDIChild*) override {}
  QString ReferenceFile() const override { return {}; }
  void ApplyBarOptions(int) override {}
  void RebuildSendTo() override {}
  QString ChooseProgramFile(const QString&) override { return {}; }
  QString CompareLeftName() const override { return {}; }
  CompareUiServices CompareServices() override { return {}; }

  void NewDocument() override { ++newDocuments; }
  TMDIChild* NewDocumentWindow() override { return nullptr; }
  void OpenFoundFile(const QString&) override {}
  TMDIChild* OpenToCompare(const QString&) override { return nullptr; }
  TMDIChild* OpenReadOnly(const QString&) override { return nullptr; }
  bool SaveDocumentFile(NcDocument&, const QString&, bool) override { return false; }
  bool SaveFileAs(TMDIChild*) override { return false; }
  void PlaceBesideDocuments(QWidget* panel) override { placedBeside = panel; }
  void TileVertically() override {}
  void CloseWindow() override {}
  void ExitProgram() override {}
  void ShowProgress(double) override {}
  void ApplyEditorSettings(TMDIChild*) override {}
  void ApplyEditorSettingsToAll() override {}

  QMainWindow frame;
  QMdiArea* area = new QMdiArea;
  MainFormMenus menus;
  std::unique_ptr<MainFormBars> bars;
  StartupModes modes;
  ToolWindows tools;
  DialogPlace place;
  int placeStored = 0;
  int transforms = 0;
  int newDocuments = 0;
  QWidget* placedBeside = nullptr;
};

}  // namespace

class MainFormPartsTest : public QObject {
  Q_OBJECT

 private slots:
  void menusFindTheirItemsByNameAndRestrictedModeTakesFileCommands() {
    FakeHost host;
    QVERIFY(host.Command("mnuFPrint"));
    QVERIFY(host.Menu("mnuFile"));
    QVERIFY(!host.Command("noSuchItem"));
    host.menus.TrimRestrictedMode();
    for (const char* name : {"mnuFNew", "mnuFOpen", "mnuFSaveAs", "mnuFInsert"})
      QVERIFY2(!host.Command(name)->isVisible(), name);
    QVERIFY(host.Command("mnuFSave")->isVisible());
  }

  void barsStandOnTheFrameWithTheFileTypeListAndThreeStatusPanels() {
    FakeHost host;
    MainFormBars& bars = *host.bars;
    QVERIFY(bars.Bar(1) && bars.Bar(2));
    QCOMPARE(bars.Bar(1)->parentWidget(), &host.frame);
    QCOMPARE(bars.FileTypeList()->objectName(), QString("ListFiletypes"));
    QCOMPARE(bars.FileTypeList()->count(), 4);
    for (int n = 0; n < 3; ++n) QVERIFY(bars.StatusPanel(n));
    QVERIFY(!bars.StatusPanel(3));
    QVERIFY(!bars.BarItems(1).isEmpty());
  }

  void searchMakesTheFindWindowHiddenAndShowsItForADocument() {
    FakeHost host;
    MainFormSearch search(host, nullptr);
    QVERIFY(!search.FindReplaceWindow());
    search.CreateFindReplace();
    TfindReplace* find = search.FindReplaceWindow();
    QVERIFY(find);
    QCOMPARE(host.tools.Window(ToolWindow::FindReplace), find);
    QVERIFY(!find->isVisible());
    // Find needs a document to search; without one the window stays hidden.
    host.Command("mnuSFind")->trigger();
    QVERIFY(!find->isVisible());
    // A document's find key shows it, with the keyboard in its search text.
    search.ShowFindReplace();
    QVERIFY(find->isVisible());
    search.Shutdown();
  }

  void adjustButtonsChooseThePageAndTheTransformTakesIt() {
    FakeHost host;
    MainFormCalculators calculators(host, nullptr);
    QCOMPARE(calculators.NextAdjustPage(), 0);
    const struct {
      const char* button;
      int page;
    } cases[] = {{"buttonGlobalTranslate", kTranslatePage},
                 {"buttonGlobalRotate", kRotatePage},
                 {"ButtonFandS", kFeedsAndSpeedsPage}};
    int transforms = 0;
    for (const auto& c : cases) {
      host.Command(c.button)->trigger();
      QCOMPARE(host.transforms, ++transforms);
      QCOMPARE(calculators.NextAdjustPage(), c.page);
      // The dialog takes the page once; the next open keeps its own.
      QCOMPARE(calculators.TakeAdjustStartPage(), c.page);
      QCOMPARE(calculators.NextAdjustPage(), 0);
    }
  }

  void compareKeepsNoWindowUntilOneOpensAndPlacesItsPanel() {
    FakeHost host;
    MainFormCompare compare(host, nullptr);
    QVERIFY(!compare.State().Window);
    compare.CreateComparePanel();
    QVERIFY(host.placedBeside);
    // Without a document the manual compare does not start.
    compare.mnuACompareManualClick();
    QVERIFY(!host.placedBeside->isVisible());
  }

  void editCommandsWithoutADocumentAreDisabled() {
    FakeHost host;
    MainFormCommands commands(host, nullptr);
    commands.mnuEditClick();
    for (const char* name : {"mnuEPaste", "mnuESelectAll", "mnuESetMark", "mnuEColumns"})
      QVERIFY2(!host.Command(name)->isEnabled(), name);
    QVERIFY(!host.Menu("mnuEInsert")->isEnabled());
  }

  void commandsOnNoDocumentDoNothing() {
    // Print, Send To, the editing tools, analysis and related files: each
    // command without a document leaves no window and asks nothing of the host.
    FakeHost host;
    MainFormPrint print(host, nullptr);
    MainFormSendTo sendTo(host, nullptr);
    MainFormEditTools editTools(host, nullptr);
    MainFormAnalysis analysis(host, nullptr);
    MainFormRelated related(host, nullptr);
    MainFormOptions options(host, nullptr);
    print.mnuFPrintClick();
    sendTo.mnuFLocalAllClick(0);
    editTools.mnuGCommentsClick();
    related.mnuFCloseRelatedClick();
    QCOMPARE(host.newDocuments, 0);
    for (QWidget* top : QApplication::topLevelWidgets())
      QVERIFY2(top == &host.frame || !top->isVisible(), qPrintable(top->objectName()));
  }

  void macroAndHelpKeepTheirOwnState() {
    FakeHost host;
    MainFormMacro macro(host, nullptr);
    QVERIFY(!macro.MacroLibraryLoaded());
    MainFormHelp help(host, nullptr);
    help.SetCurrentRelease(900);
    QCOMPARE(help.CurrentRelease(), 900);
  }
};

QTEST_MAIN(MainFormPartsTest)
#include "main_form_parts_test.moc"
