// F1 in every window that has a help context opens that context's page: each
// window is opened the way a user opens it, from the main window's menus, and
// F1 is pressed in it.
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "menu_action.h"
#include "platform/message_service.h"
#include "shell/help/help_contexts.h"
#include "shell/help/help_request.h"
#include "shell/help/help_window.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"
#include "shell_test_files.h"
#include "start_main_form.h"

using namespace corvelle;
using platform::RecordingMessageService;
using platform::ScopedMessageService;
using testing::ReachAction;

namespace {

constexpr int kPollMs = 20;
constexpr int kPollTries = 150;
constexpr char kProgram[] = "%\r\nO1000\r\nN10 G0 X0. Y0.\r\nN20 G1 X1. Y1. F100.\r\nM30\r\n%\r\n";

// The class of a window as the program names it, without its namespace.
QString ClassName(const QWidget* w) {
  const QString name = QLatin1String(w->metaObject()->className());
  return name.mid(name.lastIndexOf(':') + 1);
}

}  // namespace

class HelpContextsWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void f1InEachWindowOpensItsPage_data();
  void f1InEachWindowOpensItsPage();
  void helpButtonOfTheMainBar();

 private:
  RecordingMessageService recorder_;
  std::unique_ptr<ScopedMessageService> scope_;
  std::unique_ptr<QTemporaryDir> config_;
  std::unique_ptr<QTemporaryDir> work_;
};

void HelpContextsWindowTest::init() {
  config_ = std::make_unique<QTemporaryDir>();
  work_ = std::make_unique<QTemporaryDir>();
  qputenv("CORVELLE_CONFIG_DIR", config_->path().toLocal8Bit());
  testing::SeedCurrentRelease(config_->path());
  recorder_.Clear();
  scope_ = std::make_unique<ScopedMessageService>(&recorder_);
}

void HelpContextsWindowTest::cleanup() { scope_.reset(); }

void HelpContextsWindowTest::f1InEachWindowOpensItsPage_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<QString>("window");
  QTest::addColumn<int>("context");
  const struct {
    const char* command;
    const char* window;
    int context;
  } rows[] = {
      {"mnuEAscii", "TASCIIForm", help::kAsciiAndAbsInc},
      {"mnuELAbsInc", "TAbsIncL", help::kAsciiAndAbsInc},
      {"mnuSFind", "TfindReplace", help::kFindReplace},
      {"mnuGReseq", "TReseq", help::kTextCommands},
      {"mnuGEOB", "Teob", help::kTextCommands},
      {"mnuGBlanks", "TBlanks", help::kTextCommands},
      {"mnuGFormat", "TWordFormat", help::kTextCommands},
      {"mnuEColumns", "Tdelcolumn", help::kTextCommands},
      {"mnuGTransform", "TAdjust", help::kTextCommands},
      {"mnuGConvert", "TConvert", help::kTextCommands},
      {"mnuCBasic", "TCalcGeneral", help::kCalculators},
      {"mnuCTrig", "TCalcGeo", help::kCalculators},
      {"mnuCProg", "TCalcProg", help::kCalculators},
      {"mnuAGeneral", "TAnalysis", help::kAnalysis},
      {"mnuFSearchInFiles", "TsearchInFiles1", help::kSearchInFiles},
      {"mnuACompareManual", "TCompareMSelect", help::kCompare},
      {"mnuABPlot", "TBPlot", help::kBackplot},
      {"mnuOEditor", "TeditOptions", help::kEditorOptions},
  };
  for (const auto& r : rows)
    QTest::newRow(r.window) << QString(r.command) << QString(r.window) << r.context;
}

void HelpContextsWindowTest::f1InEachWindowOpensItsPage() {
  QFETCH(QString, command);
  QFETCH(QString, window);
  QFETCH(int, context);
  // Compare needs two programs to choose from.
  auto form = testing::StartMainForm({});
  for (const char* name : {"other.nc", "part.nc"}) {
    testing::WriteFile(work_->filePath(name), kProgram);
    form->OpenFileInChild(work_->filePath(name), false);
    // As the file-type list sets it: a CNC program.
    form->ActiveChild()->SetFileType(0);
  }
  QVERIFY(form->ActiveChild() != nullptr);
  QVERIFY2(form->ActiveChild()->FileType == 0 && !form->ActiveChild()->IsRelatedWindow,
           qPrintable(QString::number(form->ActiveChild()->FileType)));

  // Once the window shows (its modal loop may be running), F1 in it.
  QString opened, page, helpFile;
  auto* poll = new QTimer(form.get());
  auto tries = std::make_shared<int>(0);
  connect(poll, &QTimer::timeout, [&, poll, tries] {
    QWidget* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w != form.get() && !qobject_cast<THelpWindow*>(w) &&
          help::HelpContextOf(w) != 0)
        found = w;
    if (!found && ++*tries < kPollTries) return;
    poll->stop();
    if (!found) return;
    opened = ClassName(found);
    QWidget* target = found->focusWidget() ? found->focusWidget() : found;
    QTest::keyClick(target, Qt::Key_F1);
    if (auto* help = form->findChild<THelpWindow*>("HelpWindow")) {
      page = help->CurrentPage();
      helpFile = help->CurrentHelpFile();
    }
    if (auto* dialog = qobject_cast<QDialog*>(found))
      dialog->reject();
    else
      found->close();
  });
  poll->start(kPollMs);
  // Linear Abs<->Inc works on the selected blocks.
  form->ActiveChild()->text1->selectAll();
  // The menus drop down first: they enable what the document allows.
  for (QMenu* menu : form->findChildren<QMenu*>()) emit menu->aboutToShow();
  QAction* item = ReachAction(*form, qPrintable(command));
  QVERIFY(item && item->isEnabled());
  item->trigger();
  QVERIFY(QTest::qWaitFor([&] { return !poll->isActive(); }, kPollMs * kPollTries * 2));
  QCOMPARE(opened, window);
  QCOMPARE(page, QString::fromLatin1(help::HelpPageFor(context)->file.data(),
                                     help::HelpPageFor(context)->file.size()));
  QCOMPARE(helpFile, form->HelpFileName());
  QVERIFY2(recorder_.Shown().empty(), "a help page is missing");
  form->close();
}

void HelpContextsWindowTest::helpButtonOfTheMainBar() {
  auto form = testing::StartMainForm({});
  auto* button = form->findChild<QToolButton*>("ButtonHelp");
  QVERIFY(button != nullptr && button->isVisible());
  QVERIFY(!button->icon().isNull());
  QTest::mouseClick(button, Qt::LeftButton);
  auto* help = form->findChild<THelpWindow*>("HelpWindow");
  QVERIFY(help && help->isVisible());
  QCOMPARE(help->CurrentPage(), QString("main_window.html"));
  form->close();
}

QTEST_MAIN(HelpContextsWindowTest)
#include "help_contexts_window_test.moc"
