// The macro library loaded as the editor loads it: by absolute path with
// RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE, Init called with a recording output
// callback and the dialog driven through its real controls from events that
// run inside the library's wait loop.
#include <dlfcn.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "macro/tessaro.h"
#include "platform/registry_store.h"

namespace {

using corvelle::platform::RegistryStore;

// The library's own key in the settings store. kHostKey above it holds host values that the
// library's saves must leave intact.
constexpr char kSettingsKey[] = "\\Software\\Corvelle9\\tessaro";
constexpr char kHostKey[] = "\\Software\\Corvelle9";
constexpr char kSamplesTail[] = "/share/Corvelle/Samples/Tessaro Samples";
constexpr char kDrillRow[] = "drill_row.macro";
constexpr char kEmptyTitlePrefix[] = "Tessaro:   ";
// Marks a position row whose left value is not written to the store.
constexpr int kUnsetPosition = -12345678;
// Place the dialog takes when no complete saved position exists.
constexpr int kResourceLeft = 421;
constexpr int kResourceTop = 360;
// Where a saved position that lies on no screen puts the dialog.
constexpr int kOffScreenFallback = 10;
// Width of the variable-name column when shown. Showing it takes this width away from the
// description column.
constexpr int kVarColumnWidth = 50;
// Dialog heights without and with a picture for the chosen macro.
constexpr int kBaseHeight = 364;
constexpr int kPictureHeightRule = 370 + 250 + 35;
// Background colours expected for the first and second grid rows.
const QColor kOddRowColour(0xFF, 0xFF, 0xFF);
const QColor kEvenRowColour(166, 202, 240);

// What the host received through its output callback.
std::vector<std::string> g_lines;
// Counts null pointers passed to the output callback, which a DISPLAY with no text must never
// send.
int g_nullTexts = 0;

// The output callback given to Init. It stores each line and returns 1; a null text is only
// counted and returns 0.
int RecordLine(const char* text) {
  if (!text) {
    ++g_nullTexts;
    return 0;
  }
  g_lines.emplace_back(text);
  return 1;
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
  // QVERIFY returns from this function on failure, so nothing is written when the file cannot be
  // opened.
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// A macro file: title, parameter lines, body lines.
QByteArray Macro(const char* title, const QStringList& parameters, const QStringList& body) {
  QStringList lines{title, "STARTPARMS"};
  lines += parameters;
  lines << "ENDPARMS"
        << "STARTMACRO";
  lines += body;
  lines << "ENDMACRO";
  // Lines are joined with CR LF, a final CR LF is added, and the text is encoded as Latin-1, as
  // the harness builds macro text for the engine.
  return (lines.join("\r\n") + "\r\n").toLatin1();
}

template <typename T>
T* Control(QWidget* dialog, const char* name) {
  // A missing control aborts the whole run, since every later step would dereference the null
  // pointer.
  T* control = dialog->findChild<T*>(name);
  if (!control) qFatal("the dialog has no control %s", name);
  return control;
}

// `place`, or as near it as keeps a dialog framed to `size` whole on a screen too
// small for it there (the test platform's screen is 800 x 600).
QPoint OnTheScreen(QPoint place, QSize size) {
  // Clamps only at the right and bottom edges of the available area; a place left of or above it
  // is returned unchanged.
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  return QPoint(std::min(place.x(), area.x() + area.width() - size.width()),
                std::min(place.y(), area.y() + area.height() - size.height()));
}

// Everything a script looks at, kept for the checks after Init returned.
struct Seen {
  QString caption;
  QString status;
  QPoint position;
  QSize size;
  QStringList files;
  QString processCaption, interruptCaption, closeCaption;
  // Widths of grid columns 0 and 1, left at -1 until Look fills them.
  int varColumn = -1, descriptionColumn = -1;
  bool varColumnHidden = false;
  bool showVarsChecked = false;
  int height = 0;
  bool pictureShown = false;
  QString folderBox;
};

// Must run inside a script while the dialog exists, because Init deletes the dialog before
// returning.
Seen Look(QWidget* dialog) {
  Seen seen;
  seen.caption = dialog->windowTitle();
  seen.status = Control<QLabel>(dialog, "lblMessage")->text();
  seen.position = dialog->pos();
  // The frame size includes the title bar, which is what OnTheScreen must keep on the screen.
  seen.size = dialog->frameGeometry().size();
  auto* list = Control<QListWidget>(dialog, "fileList");
  for (int i = 0; i < list->count(); ++i) seen.files << list->item(i)->text();
  seen.processCaption = Control<QPushButton>(dialog, "cmdProcess")->text();
  seen.interruptCaption = Control<QPushButton>(dialog, "cmdInterrupt")->text();
  seen.closeCaption = Control<QPushButton>(dialog, "cmdClose")->text();
  auto* grid = Control<QTableWidget>(dialog, "varEditor");
  seen.varColumn = grid->columnWidth(0);
  seen.descriptionColumn = grid->columnWidth(1);
  seen.varColumnHidden = grid->isColumnHidden(0);
  seen.showVarsChecked = Control<QCheckBox>(dialog, "cbCol1Disp")->isChecked();
  seen.height = dialog->height();
  // isHidden reports the label's own flag, independent of whether the dialog itself is visible.
  seen.pictureShown = !Control<QLabel>(dialog, "Image1")->isHidden();
  seen.folderBox = Control<QLineEdit>(dialog, "cxShellSpecMacroDir")->text();
  return seen;
}

void Click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }

// Picks a macro in the file list with the mouse.
void ChooseMacro(QWidget* dialog, const QString& name) {
  auto* list = Control<QListWidget>(dialog, "fileList");
  const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
  if (found.isEmpty()) qFatal("no macro %s in the list", qPrintable(name));
  // Scrolling first puts the item inside the viewport, so the click at its centre lands on it.
  list->scrollToItem(found.first());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(found.first()).center());
}

// Types a folder into the folder box, as the user does.
void ChooseFolder(QWidget* dialog, const QString& folder) {
  auto* box = Control<QLineEdit>(dialog, "cxShellSpecMacroDir");
  // Selecting all makes the typed folder replace the current text, and Return commits it.
  box->selectAll();
  QTest::keyClicks(box, folder);
  QTest::keyClick(box, Qt::Key_Return);
}

// Column 2 holds the values. A click selects the cell and a double click opens its editor. The
// only visible QLineEdit in the viewport is taken and cleared, so typed keys start from empty.
QLineEdit* OpenValueEditor(QWidget* dialog, int row) {
  auto* grid = Control<QTableWidget>(dialog, "varEditor");
  grid->setFocus();
  const QRect cell = grid->visualRect(grid->model()->index(row, 2));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  QLineEdit* editor = nullptr;  // closed editors linger, hidden, until deleted
  for (QLineEdit* open : grid->viewport()->findChildren<QLineEdit*>())
    if (!open->isHidden()) editor = open;
  if (!editor) qFatal("no value editor opened");
  editor->clear();
  return editor;
}

}  // namespace

// Each slot runs with a fresh settings directory. cleanup then requires that the dialog and every
// widget made during Init are gone.
class TessaroLibrary : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void exportsExactlyTheThreeEntryPoints();
  void callsWithoutADialogDoNothing();
  void firstStartRunsTheDrillRowAndSavesTheSettings();
  void displayWithoutTextSendsAnEmptyLine();
  void secondInitStartsAfresh();
  void languageFileCaptions_data();
  void languageFileCaptions();
  void savedPosition_data();
  void savedPosition();
  void showVariableNamesSurvivesARestart();
  void gridValuesFollowTheVariableKind();
  void gridRowsAreDrawnInAlternatingColours();
  void pictureSetsTheDialogHeight();
  void emptyFileKeepsTheTitle();
  void longRunKeepsTheHostAliveAndLocksTheFileList();
  void runErrorUnlocksTheDialog();
  void closeStopsAnEndlessMacro_data();
  void closeStopsAnEndlessMacro();
  void closeWhileIdleReturnsAtOnce();

 private:
  // Calls Init; `script` runs inside the dialog's wait loop and must close
  // it. A guard closes it should the script fail to.
  int RunDialog(const std::function<void(QWidget*)>& script);
  // Each reads the settings file anew, so values the library saved during the last Init are seen.
  std::optional<uint32_t> Dword(const char* name) const;
  std::optional<std::string> Text(const char* name) const;
  void WriteSettings(const std::function<void(RegistryStore&)>& fill);
  // The language file is looked for beside the test executable.
  QString LanguageFile() const { return QCoreApplication::applicationDirPath() + "/tessaro.lan"; }

  // Kept for the whole run; the library is loaded once and its entry points are called by every
  // test.
  void* library_ = nullptr;
  InitMacroProcessorFn init_ = nullptr;
  WakeMacroProcessorFn wake_ = nullptr;
  CloseMacroProcessorFn close_ = nullptr;
  QMainWindow* host_ = nullptr;
  // Recreated by init for each test, so no settings carry from one test to the next.
  std::optional<QTemporaryDir> config_;
  // Widgets left after Init returned, counted before and after deferred deletions are flushed.
  // cleanup requires both to be zero.
  qsizetype widgetsLeft_ = 0;
  qsizetype widgetsLeftLater_ = 0;
  QTemporaryDir macros_;
};

void TessaroLibrary::initTestCase() {
  qputenv("CORVELLE_MESSAGES", "stderr");
  // RTLD_NOW resolves every symbol at load time, so a missing one fails here and not in the middle
  // of a test.
  library_ = dlopen(TESSARO_LIBRARY, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  QVERIFY2(library_ != nullptr, dlerror());
  init_ = reinterpret_cast<InitMacroProcessorFn>(dlsym(library_, "InitMacroProcessor"));
  wake_ = reinterpret_cast<WakeMacroProcessorFn>(dlsym(library_, "WakeMacroProcessor"));
  close_ = reinterpret_cast<CloseMacroProcessorFn>(dlsym(library_, "CloseMacroProcessor"));
  QVERIFY(init_ && wake_ && close_);
  // Stays shown for all tests. Init gets it as the host, and the dialog named macroform is looked
  // up among its children.
  host_ = new QMainWindow;
  host_->resize(400, 300);
  host_->show();
  QVERIFY(macros_.isValid());
}

void TessaroLibrary::init() {
  // emplace deletes the previous temporary directory, so each test starts with an empty settings
  // store.
  config_.emplace();
  QVERIFY(config_->isValid());
  qputenv("CORVELLE_CONFIG_DIR", config_->path().toUtf8());
  // Removes a language file an earlier test left, so the default captions apply unless a test
  // writes one.
  QFile::remove(LanguageFile());
  g_lines.clear();
  g_nullTexts = 0;
}

void TessaroLibrary::cleanup() {
  QFile::remove(LanguageFile());
  QCOMPARE(host_->findChild<QWidget*>("macroform"), nullptr);  // deleted before Init returned
  QCOMPARE(widgetsLeft_, 0);
  QCOMPARE(widgetsLeftLater_, 0);
}

// Init returns only when the dialog closes, so the script is queued with a zero-delay timer. It
// then runs from the event loop the library spins while waiting.
int TessaroLibrary::RunDialog(const std::function<void(QWidget*)>& script) {
  QTimer guard;
  guard.setSingleShot(true);
  // On timeout, the guard fails the test and asks the library to close, so a stuck script still
  // lets Init return.
  connect(&guard, &QTimer::timeout, this, [this] {
    QTest::qFail("the script did not close the dialog", __FILE__, __LINE__);
    close_(nullptr);
  });
  QTimer::singleShot(0, this, [this, &script, &guard] {
    QWidget* dialog = host_->findChild<QWidget*>("macroform");
    if (!dialog) qFatal("Init shows no dialog");
    // Started only once the dialog exists, giving the script sixty seconds.
    guard.start(60000);
    script(dialog);
  });
  // Counted before Init, so only widgets created during the call are compared.
  const qsizetype widgetsBefore = QApplication::allWidgets().size();
  const int result = init_(RecordLine, host_);
  // Nothing of the dialog outlives the call, not even a deferred deletion:
  // the library stays loaded and its next start must begin afresh.
  widgetsLeft_ = QApplication::allWidgets().size() - widgetsBefore;
  // A dialog removed with deleteLater still counts in widgetsLeft_, but not after this flush.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  widgetsLeftLater_ = QApplication::allWidgets().size() - widgetsBefore;
  return result;
}

std::optional<uint32_t> TessaroLibrary::Dword(const char* name) const {
  RegistryStore store(RegistryStore::DefaultFilePath());
  store.Load();
  return store.ReadDword(kSettingsKey, name);
}

std::optional<std::string> TessaroLibrary::Text(const char* name) const {
  RegistryStore store(RegistryStore::DefaultFilePath());
  store.Load();
  return store.ReadString(kSettingsKey, name);
}

// The store is loaded first, so values already in it survive when fill adds more and Save rewrites
// the file.
void TessaroLibrary::WriteSettings(const std::function<void(RegistryStore&)>& fill) {
  RegistryStore store(RegistryStore::DefaultFilePath());
  store.Load();
  fill(store);
  QVERIFY(store.Save());
}

void TessaroLibrary::exportsExactlyTheThreeEntryPoints() {
  QProcess nm;
  // Lists the library's defined dynamic symbols. An exported symbol line has address, type and
  // name, so only lines with three fields are kept.
  nm.start("nm", {"-D", "--defined-only", TESSARO_LIBRARY});
  QVERIFY(nm.waitForFinished(30000));
  QCOMPARE(nm.exitCode(), 0);
  std::set<QString> names;
  for (const QString& line : QString::fromLocal8Bit(nm.readAllStandardOutput()).split('\n')) {
    const QStringList fields = line.split(' ', Qt::SkipEmptyParts);
    if (fields.size() == 3) names.insert(fields[2]);
  }
  const std::set<QString> expected{"InitMacroProcessor", "WakeMacroProcessor",
                                   "CloseMacroProcessor", "SetMacroTarget"};
  // The sets must match exactly, so any further exported symbol fails the check as well.
  QCOMPARE(names, expected);
}

void TessaroLibrary::callsWithoutADialogDoNothing() {
  wake_(host_);
  close_(host_);
  // A close asked for before Init must not end the next dialog at once.
  bool stillOpen = false;
  // The script records that the dialog was visible, then closes it with the button. Init returns
  // 1.
  QCOMPARE(RunDialog([&](QWidget* dialog) {
             stillOpen = dialog->isVisible();
             Click(Control<QPushButton>(dialog, "cmdClose"));
           }),
           1);
  QVERIFY(stillOpen);
}

// With empty settings the dialog uses its defaults. The drill row sample is run and the dialog
// moved; on close, position, folder and ShowVars are saved, and the host's own value beside the
// key survives.
void TessaroLibrary::firstStartRunsTheDrillRowAndSavesTheSettings() {
  const QString samples =
      QDir::cleanPath(QCoreApplication::applicationDirPath() + "/.." + kSamplesTail);
  // A value of the host beside the library's key.
  WriteSettings([](RegistryStore& store) { store.WriteDword(kHostKey, "WarnInfo", 5); });
  Seen seen;
  bool processEnabledBefore = true;
  const int result = RunDialog([&](QWidget* dialog) {
    // Process stays disabled until a macro is chosen.
    processEnabledBefore = Control<QPushButton>(dialog, "cmdProcess")->isEnabled();
    seen = Look(dialog);
    ChooseMacro(dialog, kDrillRow);
    Click(Control<QPushButton>(dialog, "cmdProcess"));
    // Moved just before closing, so the stored position proves it is written at close and not at
    // start.
    dialog->move(123, 45);
    Click(Control<QPushButton>(dialog, "cmdClose"));
  });
  QCOMPARE(result, 1);
  // No settings yet: the form's own place (at the top-left corner its title
  // bar would be off the screen), variable names hidden, the samples.
  QCOMPARE(seen.position, OnTheScreen(QPoint(421, 360), seen.size));
  QVERIFY(seen.varColumnHidden);
  QVERIFY(!seen.showVarsChecked);
  QCOMPARE(QDir::cleanPath(QDir::fromNativeSeparators(seen.folderBox)), samples);
  QVERIFY(seen.files.contains(kDrillRow));
  QVERIFY(seen.files.contains("bolt_circle.macro"));
  QVERIFY(!processEnabledBefore);
  QCOMPARE(seen.caption, QString("Tessaro") + QChar(0x2122) + " (9.0.0) Processor for Corvelle");

  const std::vector<std::string> expected{
      "G81X0.000Y0.000Z-5.000R2.000F100", "G81X10.000Y0.000Z-5.000R2.000F100",
      "G81X20.000Y0.000Z-5.000R2.000F100", "G80", " (Holes drilled: 3)"};
  // The sample's drill blocks, then its DISPLAY text, which starts with a blank.
  QCOMPARE(g_lines, expected);

  QCOMPARE(QString::fromStdString(Text("Directory").value_or("")), samples);
  QCOMPARE(Dword("DialogposL"), std::optional<uint32_t>(123));
  QCOMPARE(Dword("DialogposT"), std::optional<uint32_t>(45));
  QCOMPARE(Dword("ShowVars"), std::optional<uint32_t>(0));
  RegistryStore store(RegistryStore::DefaultFilePath());
  store.Load();
  // The host's value written before Init is still present after the library saved its settings.
  QCOMPARE(store.ReadDword(kHostKey, "WarnInfo"), std::optional<uint32_t>(5));
}

// A DISPLAY with nothing after it must reach the host as an empty string, not a null pointer, and
// keep its place between X1 and X2.
void TessaroLibrary::displayWithoutTextSendsAnEmptyLine() {
  const QString folder = macros_.filePath("display");
  QVERIFY(QDir().mkpath(folder));
  WriteBytes(folder + "/display.macro", Macro("Display", {}, {"X1", "DISPLAY", "X2"}));
  RunDialog([&](QWidget* dialog) {
    ChooseFolder(dialog, folder);
    ChooseMacro(dialog, "display.macro");
    Click(Control<QPushButton>(dialog, "cmdProcess"));
    // Closes through the host's entry point instead of the Close button.
    close_(host_);
  });
  QCOMPARE(g_lines, (std::vector<std::string>{"X1", "", "X2"}));
  QCOMPARE(g_nullTexts, 0);
  // The folder change was saved at once.
  QCOMPARE(QString::fromStdString(Text("Directory").value_or("")), folder);
}

// The library stays loaded between Init calls. A second start must read the language file again
// and restart the random generator.
void TessaroLibrary::secondInitStartsAfresh() {
  const QString folder = macros_.filePath("random");
  QVERIFY(QDir().mkpath(folder));
  WriteBytes(folder + "/random.macro", Macro("Random", {}, {"#2=[RANDOM[10]]"}));
  QStringList captions;
  auto script = [&](QWidget* dialog) {
    captions << Control<QPushButton>(dialog, "cmdProcess")->text();
    ChooseFolder(dialog, folder);
    ChooseMacro(dialog, "random.macro");
    Click(Control<QCheckBox>(dialog, "cbVerbose"));
    Click(Control<QPushButton>(dialog, "cmdProcess"));
    Click(Control<QPushButton>(dialog, "cmdClose"));
  };
  // Rewritten between the two starts, so a caption kept from the first start would show Run twice.
  WriteBytes(LanguageFile(), "10,Run\r\n");
  RunDialog(script);
  WriteBytes(LanguageFile(), "10,Go\r\n");
  RunDialog(script);
  QCOMPARE(captions, (QStringList{"Run", "Go"}));
  // The first random number of a fresh start, both times.
  const std::string first = "Var 2 assigned value of 2.3283064365";
  std::vector<std::string> assigned;
  // rfind at position 0 tests for the prefix. Only the leading characters of first are kept,
  // enough to show that both starts drew the same first value.
  for (const std::string& line : g_lines)
    if (line.rfind("Var 2 ", 0) == 0) assigned.push_back(line.substr(0, first.size()));
  QCOMPARE(assigned, (std::vector<std::string>{first, first}));
}

// An entry is a number, a comma and a text with nothing between. A blank before the comma spoils
// the entry. 10 sets the Process caption and 12 the Interrupt caption, while 14 leaves all three
// captions as they were.
void TessaroLibrary::languageFileCaptions_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<QString>("process");
  QTest::addColumn<QString>("interrupt");
  QTest::addColumn<QString>("close");
  QTest::newRow("no file") << QByteArray() << "Process"
                           << "Interrupt"
                           << "Close";
  QTest::newRow("number, comma, text") << QByteArray("10,Run\r\n") << "Run"
                                       << "Interrupt"
                                       << "Close";
  QTest::newRow("blank before the comma") << QByteArray("10 ,Run\r\n") << "Process"
                                          << "Interrupt"
                                          << "Close";
  QTest::newRow("14 before 12") << QByteArray("14,Shut\r\n12,Halt\r\n") << "Process"
                                << "Halt"
                                << "Close";
}

void TessaroLibrary::languageFileCaptions() {
  QFETCH(QByteArray, file);
  // A null array means no file is written, and init already removed any earlier one.
  if (!file.isNull()) WriteBytes(LanguageFile(), file);
  Seen seen;
  RunDialog([&](QWidget* dialog) {
    seen = Look(dialog);
    close_(host_);
  });
  QTEST(seen.processCaption, "process");
  QTEST(seen.interruptCaption, "interrupt");
  QTEST(seen.closeCaption, "close");
}

// A position on a screen is used as saved, and one beyond every screen falls back. A missing left
// value makes the stored top unused too, so the default place applies.
void TessaroLibrary::savedPosition_data() {
  QTest::addColumn<int>("left");  // kUnsetPosition: not stored
  QTest::addColumn<int>("top");
  QTest::addColumn<QPoint>("expected");
  QTest::newRow("on the screen") << 50 << 60 << QPoint(50, 60);
  QTest::newRow("on no screen") << 30000 << 20000 << QPoint(kOffScreenFallback, kOffScreenFallback);
  QTest::newRow("left missing") << kUnsetPosition << 60 << QPoint(kResourceLeft, kResourceTop);
}

void TessaroLibrary::savedPosition() {
  QFETCH(int, left);
  QFETCH(int, top);
  QFETCH(QPoint, expected);
  WriteSettings([&](RegistryStore& store) {
    if (left != kUnsetPosition) store.WriteDword(kSettingsKey, "DialogposL", left);
    store.WriteDword(kSettingsKey, "DialogposT", top);
  });
  Seen seen;
  RunDialog([&](QWidget* dialog) {
    seen = Look(dialog);
    close_(host_);
  });
  // Passed through OnTheScreen, since the small test screen may push the dialog back inside.
  QCOMPARE(seen.position, OnTheScreen(expected, seen.size));
}

// Showing variable names gives their column a fixed width taken from the description column. The
// checkbox state is stored and restored on the next start.
void TessaroLibrary::showVariableNamesSurvivesARestart() {
  Seen before, after, restarted;
  RunDialog([&](QWidget* dialog) {
    ChooseMacro(dialog, kDrillRow);
    before = Look(dialog);
    Click(Control<QCheckBox>(dialog, "cbCol1Disp"));
    after = Look(dialog);
    close_(host_);
  });
  RunDialog([&](QWidget* dialog) {
    restarted = Look(dialog);
    close_(host_);
  });
  QVERIFY(before.varColumnHidden);
  QVERIFY(!after.varColumnHidden);
  QCOMPARE(after.varColumn, kVarColumnWidth);
  QCOMPARE(after.descriptionColumn, before.descriptionColumn - kVarColumnWidth);
  QCOMPARE(Dword("ShowVars"), std::optional<uint32_t>(1));
  QVERIFY(restarted.showVarsChecked);
  QCOMPARE(restarted.varColumn, kVarColumnWidth);
  QVERIFY(!restarted.varColumnHidden);
}

// A numeric row's editor refuses letters and the comma but accepts digits, the dot and the minus
// sign. A text row accepts anything, so the DISPLAY line carries the typed text unchanged.
void TessaroLibrary::gridValuesFollowTheVariableKind() {
  const QString folder = macros_.filePath("keys");
  QVERIFY(QDir().mkpath(folder));
  WriteBytes(folder + "/keys.macro",
             Macro("Keys", {"X = Position {0,1}", "$1 = Label = {}"}, {"G01 X#24", "DISPLAY $1"}));
  QString numeric, text;
  RunDialog([&](QWidget* dialog) {
    ChooseFolder(dialog, folder);
    ChooseMacro(dialog, "keys.macro");
    QLineEdit* editor = OpenValueEditor(dialog, 0);
    QTest::keyClicks(editor, "1a2,5.5-");
    numeric = editor->text();
    // Backspace removes the trailing minus before the value is committed, which is why the block
    // reads G01X125.5.
    QTest::keyClick(editor, Qt::Key_Backspace);
    editor = OpenValueEditor(dialog, 1);
    QTest::keyClicks(editor, "a,b#5");
    text = editor->text();
    Click(Control<QPushButton>(dialog, "cmdProcess"));
    Click(Control<QPushButton>(dialog, "cmdClose"));
  });
  QCOMPARE(numeric, QString("125.5-"));  // letters and the comma refused
  QCOMPARE(text, QString("a,b#5"));
  QCOMPARE(g_lines.size(), size_t(2));
  QCOMPARE(g_lines[0], std::string("G01X125.5"));
  // Checks only that the typed text, comma and # included, appears in the DISPLAY line.
  QVERIFY2(g_lines[1].find("a,b#5") != std::string::npos, ("[" + g_lines[1] + "]").c_str());
}

void TessaroLibrary::gridRowsAreDrawnInAlternatingColours() {
  QImage picture;
  QRect first, second;
  RunDialog([&](QWidget* dialog) {
    ChooseMacro(dialog, kDrillRow);
    auto* grid = Control<QTableWidget>(dialog, "varEditor");
    // With no selection and no current cell, highlighting cannot cover the row colours being
    // sampled.
    grid->clearSelection();
    grid->setCurrentCell(-1, -1);
    first = grid->visualRect(grid->model()->index(0, 1));
    second = grid->visualRect(grid->model()->index(1, 1));
    picture = grid->viewport()->grab().toImage();
    close_(host_);
  });
  // Three pixels inside the bottom-right corner of each description cell, away from grid lines and
  // text.
  const QPoint inFirst(first.right() - 3, first.bottom() - 3);
  const QPoint inSecond(second.right() - 3, second.bottom() - 3);
  QCOMPARE(picture.pixelColor(inFirst), kOddRowColour);
  QCOMPARE(picture.pixelColor(inSecond), kEvenRowColour);
}

// A bitmap with the macro's base name in its folder is shown and enlarges the dialog. Choosing a
// macro without one restores the base height and hides the picture.
void TessaroLibrary::pictureSetsTheDialogHeight() {
  const QString folder = macros_.filePath("picture");
  QVERIFY(QDir().mkpath(folder));
  WriteBytes(folder + "/with.macro", Macro("With picture", {}, {"X1"}));
  WriteBytes(folder + "/without.macro", Macro("Without picture", {}, {"X1"}));
  QImage image(40, 20, QImage::Format_RGB32);
  image.fill(Qt::red);
  QVERIFY(image.save(folder + "/with.bmp", "BMP"));
  Seen first, with, without;
  RunDialog([&](QWidget* dialog) {
    ChooseFolder(dialog, folder);
    first = Look(dialog);
    ChooseMacro(dialog, "with.macro");
    with = Look(dialog);
    ChooseMacro(dialog, "without.macro");
    without = Look(dialog);
    close_(host_);
  });
  QCOMPARE(first.height, kBaseHeight);
  QCOMPARE(with.height, kPictureHeightRule);
  QVERIFY(with.pictureShown);
  QCOMPARE(without.height, kBaseHeight);
  QVERIFY(!without.pictureShown);
}

// An empty file reports only through the status label and keeps the title of the macro chosen
// before it.
void TessaroLibrary::emptyFileKeepsTheTitle() {
  const QString folder = macros_.filePath("empty");
  QVERIFY(QDir().mkpath(folder));
  WriteBytes(folder + "/a.macro", Macro("First macro", {}, {"X1"}));
  WriteBytes(folder + "/b.macro", QByteArray());
  Seen loaded, empty;
  RunDialog([&](QWidget* dialog) {
    ChooseFolder(dialog, folder);
    ChooseMacro(dialog, "a.macro");
    loaded = Look(dialog);
    ChooseMacro(dialog, "b.macro");
    empty = Look(dialog);
    close_(host_);
  });
  QCOMPARE(loaded.caption, QString(kEmptyTitlePrefix) + "First macro");
  QCOMPARE(loaded.status, QString());
  QCOMPARE(empty.status, QString("Empty file"));
  QCOMPARE(empty.caption, QString(kEmptyTitlePrefix) + "First macro");
}

// The host's timer must keep firing while the macro runs, which shows the run lets events through.
// On the third tick seen while Interrupt is enabled, the lock on Process, the file list and the
// folder box is recorded, then Interrupt is clicked.
void TessaroLibrary::longRunKeepsTheHostAliveAndLocksTheFileList() {
  const QString folder = macros_.filePath("long");
  QVERIFY(QDir().mkpath(folder));
  WriteBytes(folder + "/long.macro",
             Macro("Long", {}, {"#1=0", "WHILE [#1 LT 100000] DO 1", "#1=#1+1", "END 1", "X#1"}));
  int ticksDuringRun = 0;
  bool processEnabled = true, listEnabled = true, folderEnabled = true;
  bool processAfter = false, listAfter = false, interruptAfter = true;
  QString status;
  RunDialog([&](QWidget* dialog) {
    ChooseFolder(dialog, folder);
    ChooseMacro(dialog, "long.macro");
    auto* process = Control<QPushButton>(dialog, "cmdProcess");
    auto* interrupt = Control<QPushButton>(dialog, "cmdInterrupt");
    QTimer hostTimer;  // the host's own timer, as the editor's status timers
    connect(&hostTimer, &QTimer::timeout, [&] {
      // Ticks before the run starts or after it ends are ignored.
      if (!interrupt->isEnabled()) return;
      if (++ticksDuringRun == 3) {
        processEnabled = process->isEnabled();
        listEnabled = Control<QListWidget>(dialog, "fileList")->isEnabled();
        folderEnabled = Control<QLineEdit>(dialog, "cxShellSpecMacroDir")->isEnabled();
        Click(interrupt);
      }
    });
    hostTimer.start(1);
    // The click returns only when the run has ended, so the checks after it see the state that the
    // interrupt left.
    Click(process);
    hostTimer.stop();
    status = Control<QLabel>(dialog, "lblMessage")->text();
    processAfter = process->isEnabled();
    listAfter = Control<QListWidget>(dialog, "fileList")->isEnabled();
    interruptAfter = interrupt->isEnabled();
    close_(host_);
  });
  QVERIFY(ticksDuringRun >= 3);
  QVERIFY(!processEnabled);
  QVERIFY(!listEnabled);
  QVERIFY(!folderEnabled);
  QCOMPARE(status, QString("Interrupted"));
  QVERIFY(g_lines.empty());  // stopped before its last line
  QVERIFY(processAfter);
  QVERIFY(listAfter);
  QVERIFY(!interruptAfter);
}

// A run ended by an expression error must give back every control that a run locks, leaving
// Interrupt disabled.
void TessaroLibrary::runErrorUnlocksTheDialog() {
  const QString folder = macros_.filePath("error");
  QVERIFY(QDir().mkpath(folder));
  WriteBytes(folder + "/error.macro", Macro("Error", {}, {"X1", "#1=[1+]", "X2"}));
  bool processAfter = false, listAfter = false, folderAfter = false, interruptAfter = true;
  RunDialog([&](QWidget* dialog) {
    ChooseFolder(dialog, folder);
    ChooseMacro(dialog, "error.macro");
    Click(Control<QPushButton>(dialog, "cmdProcess"));
    processAfter = Control<QPushButton>(dialog, "cmdProcess")->isEnabled();
    listAfter = Control<QListWidget>(dialog, "fileList")->isEnabled();
    folderAfter = Control<QLineEdit>(dialog, "cxShellSpecMacroDir")->isEnabled();
    interruptAfter = Control<QPushButton>(dialog, "cmdInterrupt")->isEnabled();
    close_(host_);
  });
  QCOMPARE(g_lines, std::vector<std::string>{"X1"});  // the error ended the run
  QVERIFY(processAfter);
  QVERIFY(listAfter);
  QVERIFY(folderAfter);
  QVERIFY(!interruptAfter);
}

// Three ways to close the dialog while a macro loops forever.
void TessaroLibrary::closeStopsAnEndlessMacro_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("Close button") << "button";
  QTest::newRow("host's close request") << "host";
  QTest::newRow("Esc in the grid") << "escape";
}

void TessaroLibrary::closeStopsAnEndlessMacro() {
  QFETCH(QString, how);
  const QString folder = macros_.filePath("endless");
  QVERIFY(QDir().mkpath(folder));
  WriteBytes(folder + "/endless.macro", Macro("Endless", {}, {"X1", "DO 1", "#1=#1+1", "END 1"}));
  bool ran = false;
  const int result = RunDialog([&](QWidget* dialog) {
    ChooseFolder(dialog, folder);
    ChooseMacro(dialog, "endless.macro");
    auto* interrupt = Control<QPushButton>(dialog, "cmdInterrupt");
    auto* grid = Control<QTableWidget>(dialog, "varEditor");
    // Queued before Process is clicked, so it fires about 20 ms into the run. ran records that
    // Interrupt was enabled, meaning the run was still going when the close came.
    QTimer::singleShot(20, dialog, [&, interrupt, grid] {
      ran = interrupt->isEnabled();
      if (how == "button")
        Click(Control<QPushButton>(dialog, "cmdClose"));
      else if (how == "host")
        close_(host_);
      else
        QTest::keyClick(grid, Qt::Key_Escape);
    });
    // The click blocks inside the run until the close stops it, so the script itself never closes
    // the dialog.
    Click(Control<QPushButton>(dialog, "cmdProcess"));
  });
  QCOMPARE(result, 1);
  QVERIFY(ran);
  // X1 before the endless loop is the only output, and Init still returns 1.
  QCOMPARE(g_lines, std::vector<std::string>{"X1"});
}

void TessaroLibrary::closeWhileIdleReturnsAtOnce() {
  bool woken = false;
  const int result = RunDialog([&](QWidget* dialog) {
    // Raising a window cannot be seen without a window manager; the dialog
    // must stay open and active, and the close still work.
    wake_(host_);
    // Waits up to five seconds for the dialog to be the active window after the wake call.
    woken = QTest::qWaitForWindowActive(dialog, 5000);
    close_(host_);
  });
  QCOMPARE(result, 1);
  QVERIFY(woken);
  // Even a close with no run saves both the position and the ShowVars setting.
  QVERIFY(Dword("DialogposL").has_value());
  QVERIFY(Dword("ShowVars").has_value());
}

// Creates the QApplication the widgets need and runs the private slots in declaration order.
QTEST_MAIN(TessaroLibrary)
#include "tessaro_library_test.moc"
