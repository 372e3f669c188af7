// The help as a machinist reaches it: F1 in every window that has a help
// context opens that context's page (each window opened from the main
// window's menus, as a user opens it), the main bar's Help button, the macro
// dialog's "?", and the help pages naming only commands and controls that the
// program has.
#include <Qsci/qsciscintilla.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

#include "menu_action.h"
#include "shell/help/help_contexts.h"
#include "shell/help/help_request.h"
#include "shell/help/help_window.h"
#include "shell/main_form.h"
#include "shell/main_form_parts.h"
#include "shell/mdi_child.h"
#include "shell_test_files.h"
#include "start_main_form.h"
#include "tests/support/main_form_access.h"
#include "tests/support/recording_message_service.h"

using namespace corvelle;
using corvelle::testing::PartsOf;
using platform::RecordingMessageService;
using platform::ScopedMessageService;
using testing::ReachAction;

namespace {

constexpr int kPollMs = 20;
constexpr int kPollTries = 150;
constexpr char kProgram[] = "%\r\nO1000\r\nN10 G0 X0. Y0.\r\nN20 G1 X1. Y1. F100.\r\nM30\r\n%\r\n";
constexpr int kNoContext = 0;
constexpr char kMacroHelpPage[] = "tessaro.chm/index.html";

struct WindowRow {
  const char* command;  // the menu item that opens the window
  const char* window;   // the window's class
  int context;          // its help context; 0: none (the macro dialog)
  bool dnc;             // opened with DNC communications on
};

const WindowRow kWindows[] = {
    {"mnuEAscii", "TASCIIForm", help::kAsciiAndAbsInc, false},
    {"mnuELAbsInc", "TAbsIncL", help::kAsciiAndAbsInc, false},
    {"mnuSFind", "TfindReplace", help::kFindReplace, false},
    {"mnuGReseq", "TReseq", help::kTextCommands, false},
    {"mnuGEOB", "Teob", help::kTextCommands, false},
    {"mnuGBlanks", "TBlanks", help::kTextCommands, false},
    {"mnuGFormat", "TWordFormat", help::kTextCommands, false},
    {"mnuEColumns", "Tdelcolumn", help::kTextCommands, false},
    {"mnuGTransform", "TAdjust", help::kTextCommands, false},
    {"mnuGConvert", "TConvert", help::kTextCommands, false},
    {"mnuCBasic", "TCalcGeneral", help::kCalculators, false},
    {"mnuCTrig", "TCalcGeo", help::kCalculators, false},
    {"mnuCProg", "TCalcProg", help::kCalculators, false},
    {"mnuAGeneral", "TAnalysis", help::kAnalysis, false},
    {"mnuFSearchInFiles", "TsearchInFiles1", help::kSearchInFiles, false},
    {"mnuACompareManual", "TCompareMSelect", help::kCompare, false},
    {"mnuABPlot", "TBPlot", help::kBackplot, false},
    {"mnuOEditor", "TeditOptions", help::kEditorOptions, false},
    {"mnuDNCTerm", "TDNCTerm", help::kDnc, true},
    {"mnuODNCMlist", "TMNameForm", help::kDnc, true},
    {"mnuCTessaro", "Tmacroform", kNoContext, false},
};

// The class of a window as the program names it, without its namespace.
QString ClassName(const QWidget* w) {
  const QString name = QLatin1String(w->metaObject()->className());
  return name.mid(name.lastIndexOf(':') + 1);
}

// A name as a page and a control both write it: no accelerator mark, no
// trailing "..." or ":", single blanks.
QString Normalized(QString text) {
  text.remove(QLatin1Char('&'));
  text = text.simplified();
  while (text.endsWith(QLatin1String("...")) || text.endsWith(QLatin1Char(':')))
    text = text.left(text.endsWith(QLatin1Char(':')) ? text.size() - 1 : text.size() - 3).trimmed();
  return text;
}

// Every name the user reads in `root`: captions, titles, tabs, headers, hints.
void Harvest(QWidget* root, QSet<QString>* names) {
  auto add = [names](const QString& t) {
    if (const QString n = Normalized(t); !n.isEmpty()) *names << n;
  };
  add(root->windowTitle());
  for (QAction* a : root->findChildren<QAction*>()) {
    add(a->text());
    add(a->toolTip());
  }
  for (QMenu* m : root->findChildren<QMenu*>()) add(m->title());
  for (QWidget* w : root->findChildren<QWidget*>()) {
    add(w->toolTip());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) add(b->text());
    if (auto* l = qobject_cast<QLabel*>(w)) add(l->text());
    if (auto* g = qobject_cast<QGroupBox*>(w)) add(g->title());
    if (auto* t = qobject_cast<QTabWidget*>(w))
      for (int i = 0; i < t->count(); ++i) add(t->tabText(i));
    if (auto* t = qobject_cast<QTableWidget*>(w))
      for (int i = 0; i < t->columnCount(); ++i)
        if (t->horizontalHeaderItem(i)) add(t->horizontalHeaderItem(i)->text());
  }
}

// What the desktop was asked to open.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
 public slots:
  void Open(const QUrl& url) { opened << url; }
};

}  // namespace

class HelpContextsWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void f1InEachWindowOpensItsPage_data();
  void f1InEachWindowOpensItsPage();
  void helpButtonOfTheMainBar();
  void macroHelpButtonOpensTheMacroPage();
  void helpPagesNameOnlyWhatTheProgramHas();

 private:
  std::unique_ptr<TMainForm> StartWithPrograms(bool dnc);
  // Opens the window of `row` from the menus and runs `act` on it once it
  // shows (inside its modal loop, if it has one); the window is closed after.
  // The name of the class that came, empty when none did.
  QString WithWindow(TMainForm* form, const WindowRow& row,
                     const std::function<void(QWidget*)>& act);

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

std::unique_ptr<TMainForm> HelpContextsWindowTest::StartWithPrograms(bool dnc) {
  auto form = testing::StartMainForm(dnc ? QStringList{"-dnc"} : QStringList{});
  // Compare needs two programs to choose from.
  for (const char* name : {"other.nc", "part.nc"}) {
    testing::WriteFile(work_->filePath(name), kProgram);
    form->OpenFileInChild(work_->filePath(name), false);
    // As the file-type list sets it: a CNC program.
    form->ActiveChild()->SetFileType(0);
  }
  // Linear Abs<->Inc works on the selected blocks.
  form->ActiveChild()->Editor()->selectAll();
  return form;
}

QString HelpContextsWindowTest::WithWindow(TMainForm* form, const WindowRow& row,
                                           const std::function<void(QWidget*)>& act) {
  QString opened;
  auto* poll = new QTimer(form);
  auto tries = std::make_shared<int>(0);
  const QString wanted = QLatin1String(row.window);
  connect(poll, &QTimer::timeout, [&, poll, tries] {
    QWidget* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && ClassName(w) == wanted) found = w;
    if (!found && ++*tries < kPollTries) return;
    poll->stop();
    if (!found) return;
    opened = ClassName(found);
    act(found);
    if (auto* dialog = qobject_cast<QDialog*>(found))
      dialog->reject();
    else
      found->close();
  });
  poll->start(kPollMs);
  // The menus drop down first: they enable what the document allows.
  for (QMenu* menu : form->findChildren<QMenu*>()) emit menu->aboutToShow();
  QAction* item = ReachAction(*form, row.command);
  if (!item || !item->isEnabled()) {
    poll->stop();
    return QString();
  }
  item->trigger();
  if (!QTest::qWaitFor([&] { return !poll->isActive(); }, kPollMs * kPollTries * 2)) return {};
  return opened;
}

void HelpContextsWindowTest::f1InEachWindowOpensItsPage_data() {
  QTest::addColumn<int>("row");
  for (int i = 0; i < int(std::size(kWindows)); ++i)
    if (kWindows[i].context != kNoContext) QTest::newRow(kWindows[i].window) << i;
}

void HelpContextsWindowTest::f1InEachWindowOpensItsPage() {
  QFETCH(int, row);
  const WindowRow& r = kWindows[row];
  auto form = StartWithPrograms(r.dnc);
  QString page, helpFile;
  const QString opened = WithWindow(form.get(), r, [&](QWidget* window) {
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, Qt::Key_F1);
    if (auto* help = form->findChild<THelpWindow*>("HelpWindow")) {
      page = help->CurrentPage();
      helpFile = help->CurrentHelpFile();
    }
  });
  QCOMPARE(opened, QString(r.window));
  const help::HelpPage* expected = help::HelpPageFor(r.context);
  QCOMPARE(page, QString::fromLatin1(expected->file.data(), qsizetype(expected->file.size())));
  const QString main = PartsOf(*form).help->HelpFileName();
  QCOMPARE(helpFile, r.context >= help::kFirstDncContext
                         ? QString::fromStdString(help::DncHelpFile(main.toStdString()))
                         : main);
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

void HelpContextsWindowTest::macroHelpButtonOpensTheMacroPage() {
  UrlCatcher desktop;
  QDesktopServices::setUrlHandler("file", &desktop, "Open");
  auto form = StartWithPrograms(false);
  const WindowRow& macro = kWindows[std::size(kWindows) - 1];
  const QString opened = WithWindow(form.get(), macro, [](QWidget* window) {
    auto* help = window->findChild<QAbstractButton*>("cmdHelp");
    QVERIFY(help != nullptr);
    help->click();
  });
  QDesktopServices::unsetUrlHandler("file");
  QCOMPARE(opened, QString(macro.window));
  // The program's own help window shows it: no browser is needed.
  QCOMPARE(desktop.opened.size(), 0);
  auto* shown = form->findChild<THelpWindow*>("HelpWindow");
  QVERIFY(shown && shown->isVisible());
  const QString page = shown->CurrentHelpFile() + "/" + shown->CurrentPage();
  QCOMPARE(page, QCoreApplication::applicationDirPath() + "/" + kMacroHelpPage);
  QFile file(page);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  for (const char* part : {"STARTPARMS", "STARTMACRO", "WHILE", "SQRT", "G81"})
    QVERIFY2(text.contains(part), part);
  form->close();
}

void HelpContextsWindowTest::helpPagesNameOnlyWhatTheProgramHas() {
  // What the program shows: the main window, and every window above.
  QSet<QString> names;
  for (const WindowRow& row : kWindows) {
    auto form = StartWithPrograms(row.dnc);
    Harvest(form.get(), &names);
    const QString opened = WithWindow(form.get(), row, [&](QWidget* w) { Harvest(w, &names); });
    QCOMPARE(opened, QString(row.window));
    form->close();
  }
  // Every name a page marks as a command or control.
  const QString program = QCoreApplication::applicationDirPath() + "/" +
                          QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  const QStringList folders = {program + ".chm", program + "d.chm",
                               QCoreApplication::applicationDirPath() + "/tessaro.chm"};
  static const QRegularExpression marked(QStringLiteral("<b class=\"ui\">(.*?)</b>"),
                                         QRegularExpression::DotMatchesEverythingOption);
  QStringList missing;
  int checked = 0;
  for (const QString& folder : folders) {
    const QStringList pages = QDir(folder).entryList({"*.html"}, QDir::Files);
    QVERIFY2(!pages.isEmpty(), qPrintable(folder));
    for (const QString& name : pages) {
      QFile file(folder + "/" + name);
      QVERIFY(file.open(QIODevice::ReadOnly));
      const QString html = QString::fromUtf8(file.readAll());
      for (auto m = marked.globalMatch(html); m.hasNext();) {
        QTextDocument plain;
        plain.setHtml(m.next().captured(1));
        const QString shown = Normalized(plain.toPlainText());
        ++checked;
        if (!names.contains(shown)) missing << name + ": " + shown;
      }
    }
  }
  QVERIFY(checked > 0);
  QVERIFY2(missing.isEmpty(), qPrintable(missing.join("\n")));
}

QTEST_MAIN(HelpContextsWindowTest)
#include "help_contexts_window_test.moc"
