// Help, the CNC Reference window, the About box, the new-features notice and
// related files, driven through the real main window on the offscreen
// platform. The help folders of this test program are links to the program's
// own pages (see the CMake file).
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "appcore/window_services.h"
#include "menu_action.h"
#include "on_next_modal.h"
#include "platform/registry_store.h"
#include "shell/command_line.h"
#include "shell/frmSetRelated.h"
#include "shell/help/about_layout.h"
#include "shell/help/cnc_reference.h"
#include "shell/help/desktop_open.h"
#include "shell/help/frmAboutPellory.h"
#include "shell/help/frmNewFeatures.h"
#include "shell/help/help_contexts.h"
#include "shell/help/help_request.h"
#include "shell/help/help_window.h"
#include "shell/main_form.h"
#include "shell/main_form_parts.h"
#include "shell/mdi_child.h"
#include "shell/related_files.h"
#include "shell_test_files.h"
#include "start_main_form.h"
#include "tests/support/main_form_access.h"
#include "tests/support/named_child.h"
#include "tests/support/recording_message_service.h"

using namespace corvelle;
using corvelle::testing::PartsOf;
using platform::RecordingMessageService;
using platform::RegistryStore;
using platform::ScopedMessageService;
using testing::NamedChild;
using testing::OnNextModal;
using testing::ReachAction;
using testing::WriteFile;

namespace {

// The settings key shared by the test support code; the reference window's values live in a subkey
// below it, written with a backslash separator.
const std::string& kKey = testing::kSettingsKey;
const std::string kRefKey = kKey + "\\CNCRef";

// What the desktop would have opened; `answer` decides whether it could.
class RecordingDesktop : public DesktopOpener {
 public:
  // Looks up the application by the path's extension; an unknown extension gives an empty string,
  // which is QHash's default value.
  QString DefaultApplication(const QString& path) const override {
    return applications.value(QFileInfo(path).suffix());
  }
  // Records every URL, even when `answer` is false, so tests can check both the attempt and how
  // the program handles a failure.
  bool Open(const QUrl& url) const override {
    opened << url;
    return answer;
  }
  QHash<QString, QString> applications;  // by extension
  // Mutable because Open is const but must record each call.
  mutable QList<QUrl> opened;
  bool answer = true;
};

class TranslatingServices : public WindowServices {
 public:
  // Numbers not inserted give an empty QString, so a test sets only the texts it checks.
  QString TranslatedText(int number) const override { return texts.value(number); }
  QHash<int, QString> texts;
};

// One note line, two term lines with their text, then enough empty paragraphs that the second G54
// lies well below the first screen, so the scroll check in the search test means something.
constexpr char kReference[] =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 // a note for the editor\\par"
    "{\\b T:G54}\\par Work offset one. See also G54.1.\\par "
    "T:M30\\par End of program.\\par "
    "\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par"
    "\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par"
    "\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par"
    " Again: G54 at the end.\\par"
    "\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par"
    "\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par"
    "\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par"
    "\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par"
    "\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par"
    "\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par end}";
constexpr int kSecondG54Line = 4 + 51;  // the line of "Again: G54"

// The help windows' controls, found by the names the windows give them.
struct ReferenceControls {
  // Each control is looked up by its object name once, when the struct is built; tests then use
  // the members.
  explicit ReferenceControls(const TCNCRef* w)
      : mruEditSearchArg(NamedChild<QComboBox>(w, "mruEditSearchArg")),
        cmdSearchAgain(NamedChild<QToolButton>(w, "cmdSearchAgain")),
        richeditRef(NamedChild<QTextEdit>(w, "richeditRef")),
        cbOnTop(NamedChild<QCheckBox>(w, "cbOnTop")),
        cmdEdit(NamedChild<QPushButton>(w, "cmdEdit")),
        cmdRefresh(NamedChild<QToolButton>(w, "cmdRefresh")),
        cmdClose(NamedChild<QPushButton>(w, "cmdClose")) {}
  QComboBox* mruEditSearchArg;
  QToolButton* cmdSearchAgain;
  QTextEdit* richeditRef;
  QCheckBox* cbOnTop;
  QPushButton* cmdEdit;
  QToolButton* cmdRefresh;
  QPushButton* cmdClose;
};
// The two Controls overloads choose the lookup struct from the window's type.
ReferenceControls Controls(const TCNCRef* w) { return ReferenceControls(w); }

struct AboutControls {
  explicit AboutControls(const TAbout* w)
      : Image1(NamedChild<QLabel>(w, "Image1")),
        Panel1(NamedChild<QFrame>(w, "Panel1")),
        Panel2(NamedChild<QFrame>(w, "Panel2")),
        Label2(NamedChild<QLabel>(w, "Label2")),
        Label5(NamedChild<QLabel>(w, "Label5")),
        lblambrithlink(NamedChild<QLabel>(w, "lblambrithlink")),
        lblPelloryLink(NamedChild<QLabel>(w, "lblPelloryLink")),
        lblDistReleaseInfo(NamedChild<QLabel>(w, "lblDistReleaseInfo")),
        lblDlrContact(NamedChild<QLabel>(w, "lblDlrContact")),
        lblDlrURL(NamedChild<QLabel>(w, "lblDlrURL")) {}
  QLabel* Image1;
  QFrame *Panel1, *Panel2;
  QLabel *Label2, *Label5, *lblambrithlink, *lblPelloryLink;
  QLabel *lblDistReleaseInfo, *lblDlrContact, *lblDlrURL;
};
AboutControls Controls(const TAbout* w) { return AboutControls(w); }

}  // namespace

// QtTest runs init before and cleanup after each private slot, so every test starts with fresh
// folders, recorders and reference file.
class HelpWindowsTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void helpCommandsOpenTheirPages();
  void f1InADialogOpensItsContext();
  void helpFileNamesFollowTheMode();
  void referenceShowsTermsAndHidesNotes();
  void referenceSearchWrapsAndClosingStoresTheState();
  void referenceRefreshEditAndMissingFile();
  void aboutWithoutDistributorFiles();
  void aboutWithADistributorPictureAndAddress();
  void aboutLinksAndClicks();
  void newFeaturesTakesTranslatedTexts();
  void relatedFilesOpenBesideTheirProgramAndCloseWithIt();
  void moreThanTenRelatedFilesOpenTen();
  void desktopOpensOnlyPlainListedFiles();
  void defineRelatedFilesEditsTheWorkingValues();

 private:
  std::unique_ptr<TMainForm> Start(const QStringList& args);
  void Seed(const std::string& name, const std::string& text);
  void SeedDword(const std::string& key, const std::string& name, uint32_t value);
  RegistryStore Store() const;
  QString Path(const QString& name) const { return work_->filePath(name); }
  QString ReferenceFile() const { return config_->path() + "/Corvelle Reference File.rtf"; }
  TCNCRef* OpenReference(TMainForm* form);
  THelpWindow* HelpOf(TMainForm* form) const { return form->findChild<THelpWindow*>("HelpWindow"); }

  RecordingMessageService recorder_;
  std::unique_ptr<ScopedMessageService> scope_;
  RecordingDesktop desktop_;
  std::unique_ptr<ScopedDesktopOpener> desktopScope_;
  std::unique_ptr<QTemporaryDir> config_;
  std::unique_ptr<QTemporaryDir> work_;
};

void HelpWindowsTest::init() {
  // New configuration and work folders for each test; the environment variable points the
  // program's settings at the configuration folder.
  config_ = std::make_unique<QTemporaryDir>();
  work_ = std::make_unique<QTemporaryDir>();
  qputenv("CORVELLE_CONFIG_DIR", config_->path().toLocal8Bit());
  recorder_.Clear();
  scope_ = std::make_unique<ScopedMessageService>(&recorder_);
  // The recorder is reset before its scope is installed, so URLs and answers from the previous
  // test cannot leak in.
  desktop_ = RecordingDesktop();
  desktopScope_ = std::make_unique<ScopedDesktopOpener>(&desktop_);
  testing::SeedCurrentRelease(config_->path());
  // The reference file is written again every time, because some tests rewrite or remove it.
  WriteFile(ReferenceFile(), kReference);
}

void HelpWindowsTest::cleanup() {
  // The scopes are undone in the reverse order of init: desktop first, then messages.
  desktopScope_.reset();
  scope_.reset();
}

RegistryStore HelpWindowsTest::Store() const {
  // Each call reads the registry file again, so reads after a window closes see what the program
  // saved.
  RegistryStore store(config_->path() + "/registry.reg");
  store.Load();
  return store;
}

void HelpWindowsTest::Seed(const std::string& name, const std::string& text) {
  RegistryStore store = Store();
  // Writes under the main settings key; it must happen before Start so the program reads the value
  // when it starts.
  store.WriteString(kKey, name, text);
  QVERIFY(store.Save());
}

void HelpWindowsTest::SeedDword(const std::string& key, const std::string& name, uint32_t value) {
  RegistryStore store = Store();
  store.WriteDword(key, name, value);
  QVERIFY(store.Save());
}

std::unique_ptr<TMainForm> HelpWindowsTest::Start(const QStringList& args) {
  return testing::StartMainForm(args);
}

TCNCRef* HelpWindowsTest::OpenReference(TMainForm* form) {
  // The command either opens a reference window or reuses the open one.
  ReachAction(*form, "mnuHelpReference")->trigger();
  // A window closed just before may still wait for its deletion.
  for (TCNCRef* window : form->findChildren<TCNCRef*>()) {
    if (!window->isVisible()) continue;
    // The wait's result is discarded on purpose, through the cast to void.
    static_cast<void>(QTest::qWaitForWindowExposed(window));
    return window;
  }
  return nullptr;
}

// --- help -------------------------------------------------------------------------------

void HelpWindowsTest::helpCommandsOpenTheirPages() {
  auto form = Start({});
  // The main help sits beside the program, named as the program's file name with ".chm" added.
  const QString main = QCoreApplication::applicationDirPath() + "/" +
                       QFileInfo(QCoreApplication::applicationFilePath()).fileName() + ".chm";
  QCOMPARE(PartsOf(*form).help->HelpFileName(), main);

  // F1 in a document is Help > Help: the main window's page.
  form->ActiveChild()->Editor()->setFocus();
  QTest::keyClick(form->ActiveChild()->Editor(), Qt::Key_F1);
  THelpWindow* help = HelpOf(form.get());
  QVERIFY(help && help->isVisible());
  QCOMPARE(help->CurrentHelpFile(), main);
  QCOMPARE(help->CurrentPage(), QString("main_window.html"));
  QVERIFY(help->Browser()->toPlainText().contains("Open Related"));

  // Help > DNC Help: the DNC help's page on sending and receiving.
  help->close();
  form->Action("mnuDNCHelp")->trigger();
  QCOMPARE(HelpOf(form.get()), help);  // one help window for the run
  // The DNC help name drops ".chm" (four characters) and adds "d.chm".
  QCOMPARE(help->CurrentHelpFile(), main.left(main.size() - 4) + "d.chm");
  QCOMPARE(help->CurrentPage(), QString("dnc_commands.html"));
  QVERIFY(help->isVisible());

  // A link inside a page follows; Contents goes to the index.
  ReachAction(*form, "mnuHHelp")->trigger();
  help->Browser()->setSource(QUrl("related_files.html"));
  QCOMPARE(help->CurrentPage(), QString("related_files.html"));
  QTest::mouseClick(help->findChild<QToolButton*>("cmdContents"), Qt::LeftButton);
  QCOMPARE(help->CurrentPage(), QString("index.html"));
  // None of these steps may show a message.
  QVERIFY(recorder_.Shown().empty());
  form->close();
  QVERIFY(!help->isVisible());  // help windows close with the program
}

void HelpWindowsTest::f1InADialogOpensItsContext() {
  auto form = Start({});
  // A dialog of the main window that carries the Set Extensions context.
  auto* dialog = new QDialog(form.get());
  // The context is attached to the dialog, and F1 pressed in a child field finds it through that
  // dialog.
  help::SetHelpContext(dialog, help::kFileTypeOptionSets);
  auto* field = new QLineEdit(dialog);
  dialog->show();
  QVERIFY(QTest::qWaitForWindowExposed(dialog));
  field->setFocus();
  QTest::keyClick(field, Qt::Key_F1);
  THelpWindow* help = HelpOf(form.get());
  QVERIFY(help);
  QCOMPARE(help->CurrentHelpFile(), PartsOf(*form).help->HelpFileName());
  QCOMPARE(help->CurrentPage(), QString("file_type_options.html"));
  dialog->close();

  // A Help button asks the same way; a DNC window's context goes to the DNC help.
  QVERIFY(help::RequestHelp(help::kRelatedFiles));
  QCOMPARE(help->CurrentPage(), QString("related_files.html"));
  QVERIFY(help::RequestHelp(help::kDnc));
  QVERIFY(help->CurrentHelpFile().endsWith("d.chm"));
  QCOMPARE(help->CurrentPage(), QString("dnc_windows.html"));
  // A context without a page of its own shows the contents.
  QVERIFY(help::RequestHelp(555));
  QCOMPARE(help->CurrentPage(), QString("index.html"));
  QVERIFY(recorder_.Shown().empty());
  form->close();
  form.reset();
  // Once the main window is gone, a request finds no help window and returns false.
  QVERIFY(!help::RequestHelp(help::kMainWindow));  // no program, no help
}

void HelpWindowsTest::helpFileNamesFollowTheMode() {
  WriteFile(Path("v.nc"), "G0 X1\r\nM30\r\n");
  auto view = Start({"-v", Path("v.nc")});
  // "-v" starts the program in view mode, which adds "v" to the help name.
  QVERIFY(PartsOf(*view).help->HelpFileName().endsWith("help_windows_testv.chm"));
  PartsOf(*view).help->mnuDNCHelpClick();
  QVERIFY(HelpOf(view.get())->CurrentHelpFile().endsWith("help_windows_testvd.chm"));
  QCOMPARE(HelpOf(view.get())->CurrentPage(), QString("dnc_commands.html"));
  view->close();
  view.reset();

  // A help folder that is missing says so and opens nothing.
  THelpWindow window(ProgramServices());
  // A missing help folder makes ShowContext return false after one message naming the path, and
  // the window stays hidden.
  QVERIFY(!window.ShowContext(Path("none.chm"), help::kMainWindow));
  QCOMPARE(recorder_.Shown().size(), size_t(1));
  QCOMPARE(recorder_.Shown()[0].text, "The help file was not found: " + Path("none.chm"));
  QVERIFY(!window.isVisible());
}

// --- the CNC reference ------------------------------------------------------------------

void HelpWindowsTest::referenceShowsTermsAndHidesNotes() {
  {
    RegistryStore store = Store();
    // The saved recent list is comma text, with a quoted item that contains a blank.
    store.WriteString(kRefKey, "MRU", "\"tool change\",g54,G1");
    QVERIFY(store.Save());
  }
  auto form = Start({});
  TCNCRef* ref = OpenReference(form.get());
  QVERIFY(ref);
  // The viewer's plain text is split into lines, so each line can be checked by its index.
  const QStringList lines = Controls(ref).richeditRef->toPlainText().split('\n');
  QCOMPARE(lines.value(0), QString("G54"));
  QCOMPARE(lines.value(1), QString("Work offset one. See also G54.1."));
  QCOMPARE(lines.value(2), QString("M30"));
  QVERIFY(!Controls(ref).richeditRef->toPlainText().contains("note"));
  QVERIFY(!Controls(ref).richeditRef->toPlainText().contains("T:"));
  // The term keeps the file's bold.
  QTextCursor first(Controls(ref).richeditRef->document());
  // QTextCursor::charFormat gives the format of the character before the cursor, so the cursor
  // moves one character to read the first letter.
  first.movePosition(QTextCursor::NextCharacter);
  QCOMPARE(first.charFormat().fontWeight(), int(QFont::Bold));
  // The recent searches first; G54 of the file once, whatever its case.
  QCOMPARE(ref->SearchList(), (QStringList{"tool change", "g54", "G1", "M30"}));
  QCOMPARE(Controls(ref).mruEditSearchArg->currentText(), QString("tool change"));
  QVERIFY(Controls(ref).mruEditSearchArg->isEnabled());

  // A second command leaves the open window alone.
  ReachAction(*form, "mnuHelpReference")->trigger();
  // The second trigger must not create a second reference window.
  QCOMPARE(form->findChildren<TCNCRef*>().size(), 1);
  form->close();
}

void HelpWindowsTest::referenceSearchWrapsAndClosingStoresTheState() {
  auto form = Start({});
  TCNCRef* ref = OpenReference(form.get());
  Controls(ref).mruEditSearchArg->setEditText("g54");
  QTest::keyClick(Controls(ref).mruEditSearchArg, Qt::Key_Return);
  QCOMPARE(ref->CaretLine(), 0);
  QVERIFY(!Controls(ref).richeditRef->textCursor().hasSelection());
  QTest::mouseClick(Controls(ref).cmdSearchAgain, Qt::LeftButton);
  QCOMPARE(ref->CaretLine(), 1);  // "See also G54.1"
  QTest::mouseClick(Controls(ref).cmdSearchAgain, Qt::LeftButton);
  QCOMPARE(ref->CaretLine(), kSecondG54Line);
  // The found line is scrolled to the top of the view, not just into view.
  QCOMPARE(ref->FirstVisibleLine(), kSecondG54Line);  // scrolled to the top
  QTest::mouseClick(Controls(ref).cmdSearchAgain, Qt::LeftButton);
  // After the last match, the next search wraps to the first.
  QCOMPARE(ref->CaretLine(), 0);  // wrapped
  // A search for text not in the file moves nothing, and is kept as recent.
  Controls(ref).mruEditSearchArg->setEditText("G99");
  QTest::keyClick(Controls(ref).mruEditSearchArg, Qt::Key_Return);
  QCOMPARE(ref->CaretLine(), 0);
  QCOMPARE(ref->SearchList().value(0), QString("G99"));

  Controls(ref).cbOnTop->click();
  QVERIFY(ref->windowFlags() & Qt::WindowStaysOnTopHint);
  ref->move(120, 90);
  QTest::mouseClick(Controls(ref).cmdClose, Qt::LeftButton);
  QVERIFY(!ref->isVisible());
  RegistryStore store = Store();
  // On Close, the recent list is saved newest first. The typed "g54" is stored as the file's
  // "G54".
  QCOMPARE(QString::fromStdString(store.ReadString(kRefKey, "MRU").value_or("")),
           QString("G99,G54,M30"));
  // The on-top flag and the window's left and top are saved as DWORD values.
  QCOMPARE(store.ReadDword(kRefKey, "OnTop").value_or(0), 1u);
  QCOMPARE(store.ReadDword(kRefKey, "L").value_or(0), 120u);
  QCOMPARE(store.ReadDword(kRefKey, "T").value_or(0), 90u);

  // The next window comes back on top, in its place, with the searches.
  TCNCRef* again = OpenReference(form.get());
  QVERIFY(again != nullptr);
  QVERIFY(Controls(again).cbOnTop->isChecked());
  QVERIFY(again->windowFlags() & Qt::WindowStaysOnTopHint);
  QCOMPARE(again->pos(), QPoint(120, 90));
  QCOMPARE(again->SearchList().value(0), QString("G99"));
  // Esc in the viewer closes it.
  QTest::keyClick(Controls(again).richeditRef, Qt::Key_Escape);
  QVERIFY(!again->isVisible());

  // A place on no monitor comes back at 50, 50.
  SeedDword(kRefKey, "L", 100000);
  SeedDword(kRefKey, "T", 100000);
  TCNCRef* lost = OpenReference(form.get());
  QCOMPARE(lost->pos(), QPoint(50, 50));
  form->close();
}

void HelpWindowsTest::referenceRefreshEditAndMissingFile() {
  {
    RegistryStore store = Store();
    store.WriteString(kRefKey, "MRU", "G1");
    QVERIFY(store.Save());
  }
  auto form = Start({});
  TCNCRef* ref = OpenReference(form.get());
  QCOMPARE(ref->SearchList(), (QStringList{"G1", "G54", "M30"}));
  // Refresh reads the file again: only its own terms stay.
  WriteFile(ReferenceFile(), "{\\rtf1 T:G43\\par Tool length\\par T:G54\\par}");
  QTest::mouseClick(Controls(ref).cmdRefresh, Qt::LeftButton);
  QCOMPARE(ref->SearchList(), (QStringList{"G43", "G54"}));
  QCOMPARE(Controls(ref).richeditRef->toPlainText(), QString("G43\nTool length\nG54"));
  // Edit hands the file to the desktop's application.
  QTest::mouseClick(Controls(ref).cmdEdit, Qt::LeftButton);
  // Edit passes the reference file to the desktop as a file URL.
  QCOMPARE(desktop_.opened, QList<QUrl>{QUrl::fromLocalFile(ReferenceFile())});
  QVERIFY(recorder_.Shown().empty());
  // When the desktop reports failure, one error message names the file.
  desktop_.answer = false;
  QTest::mouseClick(Controls(ref).cmdEdit, Qt::LeftButton);
  QCOMPARE(recorder_.Shown().size(), size_t(1));
  QVERIFY(recorder_.Shown()[0].text.contains(ReferenceFile()));
  QCOMPARE(recorder_.Shown()[0].icon, platform::MessageIcon::Error);
  ref->close();

  // The file gone: the notice shows below an empty first line, the search box is empty.
  QVERIFY(QFile::remove(ReferenceFile()));
  TCNCRef* missing = OpenReference(form.get());
  // A missing file shows an empty first line and then the notice. The search list stays empty, and
  // Refresh shows the same thing again.
  QCOMPARE(Controls(missing).richeditRef->toPlainText(), QString("\nReference file not found"));
  QCOMPARE(Controls(missing).mruEditSearchArg->count(), 0);
  QTest::mouseClick(Controls(missing).cmdRefresh, Qt::LeftButton);
  QCOMPARE(Controls(missing).richeditRef->toPlainText(), QString("\nReference file not found"));
  form->close();
}

// --- About and the notice -------------------------------------------------------------------

void HelpWindowsTest::aboutWithoutDistributorFiles() {
  auto form = Start({});
  // The flag is shared with the modal handler and checked after the trigger, to prove the About
  // box appeared.
  auto seen = std::make_shared<bool>(false);
  QSize size;
  bool makerPanel = false, distributorPanel = true;
  QString contact;
  OnNextModal<TAbout>(
      [&](TAbout* about) {
        size = about->size();
        makerPanel = Controls(about).Panel1->isVisible();
        distributorPanel = Controls(about).Panel2->isVisible();
        contact = Controls(about).Label5->text();
        // The handler reads the state while the box is modal, then closes it with a click, so the
        // trigger returns.
        about->FormClick();
      },
      seen);
  ReachAction(*form, "mnuHAbout")->trigger();
  QVERIFY(*seen);
  QCOMPARE(size, QSize(help::kAboutWidth, help::kAboutHeight));
  QVERIFY(makerPanel);
  QVERIFY(!distributorPanel);
  // Three contact lines, hence two line breaks.
  QCOMPARE(contact.count('\n'), 2);  // post box, town, telephone
  form->close();
}

void HelpWindowsTest::aboutWithADistributorPictureAndAddress() {
  // The About box looks for a picture and an address file beside the program path it is given.
  const QString program = Path("dravon");
  QImage picture(200, 90, QImage::Format_RGB32);
  picture.fill(Qt::red);
  QVERIFY(picture.save(Path("dravon.bmp"), "BMP"));
  // An address without a picture changes nothing that shows.
  WriteFile(Path("other.dlr"), "www.dealer.example\r\n");
  {
    // "other" has an address file but no picture.
    TAbout about(Path("other"));
    about.show();
    QVERIFY(!about.DistributorPicture());
    QVERIFY(about.DistributorAddress());
    QCOMPARE(about.size(), QSize(help::kAboutWidth, help::kAboutHeight));
    QVERIFY(Controls(&about).Panel1->isVisible());
    QVERIFY(!Controls(&about).lblDlrURL->isVisible());
  }
  // A picture with an empty address file: the row keeps its design caption.
  WriteFile(Path("dravon.dlr"), "");
  {
    // With a picture but an empty address file, the URL row shows its default caption.
    TAbout about(program);
    about.show();
    QVERIFY(Controls(&about).lblDlrURL->isVisible());
    QCOMPARE(Controls(&about).lblDlrURL->text(), QString("URL"));
  }
  WriteFile(Path("dravon.dlr"), "www.dealer.example\r\nsecond line\r\n");
  TAbout about(program);
  about.show();
  QVERIFY(QTest::qWaitForWindowExposed(&about));
  QCOMPARE(about.width(), help::kAboutWidth);
  // Same numbers as the AboutBoxSize case for a 200-wide picture: 90 + panel + 20, with the
  // picture at left 58.
  QCOMPARE(about.height(), 90 + help::kDistributorPanelHeight + 20);
  QCOMPARE(Controls(&about).Image1->x(), 58);
  QCOMPARE(Controls(&about).Image1->pixmap().width(), 200);
  QVERIFY(!Controls(&about).Panel1->isVisible());
  QVERIFY(Controls(&about).Panel2->isVisible());
  // The distributor panel repeats the release text of the main panel.
  QCOMPARE(Controls(&about).lblDistReleaseInfo->text(), Controls(&about).Label2->text());
  QCOMPARE(Controls(&about).lblDlrContact->text(), QString("Contact us at "));
  QCOMPARE(Controls(&about).lblDlrURL->text(), QString("www.dealer.example"));
  QTest::mouseClick(Controls(&about).lblDlrURL, Qt::LeftButton);
  QCOMPARE(desktop_.opened, QList<QUrl>{QUrl("http://www.dealer.example")});
}

void HelpWindowsTest::aboutLinksAndClicks() {
  // No picture is written in this test's fresh work folder, so the box shows its default layout.
  TAbout about(Path("dravon"));
  about.show();
  QVERIFY(QTest::qWaitForWindowExposed(&about));
  // A link opens its site and leaves the box open.
  QTest::mouseClick(Controls(&about).lblambrithlink, Qt::LeftButton);
  QCOMPARE(desktop_.opened, QList<QUrl>{QUrl(TAbout::kMakerSite)});
  QVERIFY(about.isVisible());
  // A failing support link turns the support firm's label to the arrow only.
  desktop_.answer = false;
  QTest::mouseClick(Controls(&about).lblPelloryLink, Qt::LeftButton);
  QCOMPARE(desktop_.opened.last(), QUrl(TAbout::kSupportSite));
  QCOMPARE(Controls(&about).lblPelloryLink->cursor().shape(), Qt::ArrowCursor);
  QCOMPARE(Controls(&about).lblambrithlink->cursor().shape(), Qt::PointingHandCursor);
  // A click on a label that is not a link closes the box.
  QTest::mouseClick(Controls(&about).Label2, Qt::LeftButton);
  // A click on a label that is not a link closes the box as rejected.
  QCOMPARE(about.result(), int(QDialog::Rejected));
  QVERIFY(!about.isVisible());
}

void HelpWindowsTest::newFeaturesTakesTranslatedTexts() {
  TranslatingServices services;
  // Translated text 1405 replaces the fifth item, at index 4; the other items keep their built-in
  // wording.
  services.texts.insert(1405, "- Printing was renewed");
  TNewFeatures notice(services);
  const QStringList items = NamedChild<QLabel>(&notice, "lblNew1")->text().split("\n\n");
  // Nine items: the one saying the Options menu moved is left out, as this
  // program keeps its Options menu.
  QCOMPARE(items.size(), 9);
  QCOMPARE(items[4], QString("- Printing was renewed"));
  QCOMPARE(items[3], QString("- Improvements to auto arc type recognition"));
  QCOMPARE(items[5],
           QString("- A macro facility based on the Fanuc macro language has been added"));
  QCOMPARE(notice.windowTitle(), QString("New with this release..."));
  QCOMPARE(NamedChild<QCheckBox>(&notice, "optNoShow")->text(), QString("Don't show this again"));
  notice.show();
  // A click on the picture closes the notice as accepted.
  QTest::mouseClick(NamedChild<QLabel>(&notice, "Image2"), Qt::LeftButton);
  QCOMPARE(notice.result(), int(QDialog::Accepted));
}

// --- related files ------------------------------------------------------------------------

void HelpWindowsTest::relatedFilesOpenBesideTheirProgramAndCloseWithIt() {
  Seed("RFExtensions", "lst;txt");
  // Same folder, read only, and the menu command shown, written as option bits before the program
  // starts.
  SeedDword(kKey, "RFOptions", kRelatedSameFolder | kRelatedReadOnly | kRelatedShowMenu);
  QDir().mkpath(Path("nc"));
  WriteFile(Path("nc/PART1.NC"), "G0 X1\r\nM30\r\n");
  WriteFile(Path("nc/PART1.lst"), "tool list\r\n");
  WriteFile(Path("nc/PART1.txt"), "set-up sheet\r\n");
  WriteFile(Path("nc/OTHER.NC"), "G0 X2\r\nM30\r\n");
  WriteFile(Path("nc/OTHER.txt"), "other sheet\r\n");
  auto form = Start({Path("nc/PART1.NC"), Path("nc/OTHER.NC")});
  QVERIFY(form->Action("mnuFOpenRelated")->isVisible());
  // Windows are listed in command-line order.
  TMDIChild* part = form->Children()[0];
  TMDIChild* other = form->Children()[1];

  form->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(part->parentWidget()));
  QVERIFY(ReachAction(*form, "mnuFOpenRelated")->isEnabled());
  QVERIFY(!ReachAction(*form, "mnuFCloseRelated")->isEnabled());
  ReachAction(*form, "mnuFOpenRelated")->trigger();
  QList<TMDIChild*> related;
  for (TMDIChild* child : form->Children())
    if (child->IsRelatedWindow()) related << child;
  QCOMPARE(related.size(), 2);
  // Related files open in name order, each owned by the program that asked, read only, with "(Read
  // Only)" added to the title.
  QCOMPARE(related[0]->Document().Path(), Path("nc/PART1.lst"));
  QCOMPARE(related[1]->Document().Path(), Path("nc/PART1.txt"));
  for (TMDIChild* child : related) {
    QCOMPARE(child->RelatedOwner(), part);
    QVERIFY(child->Document().IsReadOnly());
    QVERIFY(child->Editor()->isReadOnly());
    QCOMPARE(child->windowTitle(), child->Document().Path() + " (Read Only)");
  }
  QCOMPARE(related[1]->Editor()->text(), QString("set-up sheet"));
  // The last one read is in front, and the file-type list shows it as text.
  QCOMPARE(form->ActiveChild(), related[1]);
  QCOMPARE(related[1]->Document().FileType(), int(FileTypeText));
  QCOMPARE(form->findChild<QComboBox*>("ListFiletypes")->currentIndex(), int(FileTypeText));
  // The related window itself offers no Open Related; its owner offers Close.
  QVERIFY(!ReachAction(*form, "mnuFOpenRelated")->isEnabled());

  // The other program's related file, then Close Related on the first.
  form->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(other->parentWidget()));
  ReachAction(*form, "mnuFOpenRelated")->trigger();
  form->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(part->parentWidget()));
  QVERIFY(ReachAction(*form, "mnuFCloseRelated")->isEnabled());
  QVERIFY(!ReachAction(*form, "mnuFOpenRelated")->isEnabled());
  ReachAction(*form, "mnuFCloseRelated")->trigger();
  QStringList left;
  // Closing windows may wait for deferred deletion, so the count is polled until it is reached.
  QTRY_COMPARE(form->Children().size(), 3);
  for (TMDIChild* child : form->Children()) left << QFileInfo(child->Document().Path()).fileName();
  // Only PART1's related files close; OTHER's related file stays.
  QCOMPARE(left, (QStringList{"PART1.NC", "OTHER.NC", "OTHER.txt"}));
  QVERIFY(recorder_.Shown().empty());
  form->close();
}

void HelpWindowsTest::moreThanTenRelatedFilesOpenTen() {
  Seed("RFExtensions", "*");
  SeedDword(kKey, "RFOptions", kRelatedSameFolder | kRelatedShowMenu);
  WriteFile(Path("PART1.NC"), "G0 X1\r\nM30\r\n");
  // Ten files whose extensions are digits, all matching "*".
  for (int n = 0; n < 10; ++n) WriteFile(Path(QString("PART1.%1").arg(n)), "x\r\n");
  auto form = Start({Path("PART1.NC")});
  ReachAction(*form, "mnuFOpenRelated")->trigger();
  // Exactly kMaxRelatedFiles matches: all of them open and no notice is shown.
  QCOMPARE(form->Children().size(), 1 + 10);
  QVERIFY(recorder_.Shown().empty());  // exactly ten: no notice
  TMDIChild* part = form->Children()[0];
  form->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(part->parentWidget()));
  ReachAction(*form, "mnuFCloseRelated")->trigger();
  QTRY_COMPARE(form->Children().size(), 1);

  // An eleventh match: only the first ten open, and one notice with an empty caption is shown.
  WriteFile(Path("PART1.z"), "x\r\n");
  ReachAction(*form, "mnuFOpenRelated")->trigger();
  QCOMPARE(form->Children().size(), 1 + kMaxRelatedFiles);
  QCOMPARE(recorder_.Shown().size(), size_t(1));
  QCOMPARE(recorder_.Shown()[0].text,
           QString("More than 10 related files were found. Only the first 10 are shown."));
  QCOMPARE(recorder_.Shown()[0].caption, QString());
  form->close();
}

void HelpWindowsTest::desktopOpensOnlyPlainListedFiles() {
  Seed("RFExtensions", "txt;sh;pdf");
  SeedDword(kKey, "RFOptions", kRelatedSameFolder | kRelatedShowMenu | kRelatedUseDesktop);
  WriteFile(Path("PART1.NC"), "G0 X1\r\nM30\r\n");
  WriteFile(Path("PART1.txt"), "sheet\r\n");
  WriteFile(Path("PART1.sh"), "#!/bin/sh\nrm -rf /tmp/x\n");
  WriteFile(Path("PART1.pdf"), "not really\r\n");
  // The text file's application is another program, so the desktop opens it. A script opens in a
  // window. The pdf's application is this program, so it opens in a window too.
  desktop_.applications = {{"txt", "org.example.Writer.desktop"},
                           {"sh", "org.example.Terminal.desktop"},
                           {"pdf", "dravon.desktop"}};
  auto form = Start({Path("PART1.NC")});
  ReachAction(*form, "mnuFOpenRelated")->trigger();
  // The text file goes to its application; the script and a file whose
  // application is this program open in windows.
  QCOMPARE(desktop_.opened, QList<QUrl>{QUrl::fromLocalFile(Path("PART1.txt"))});
  QStringList windows;
  for (TMDIChild* child : form->Children())
    if (child->IsRelatedWindow()) windows << QFileInfo(child->Document().Path()).fileName();
  windows.sort();
  QCOMPARE(windows, (QStringList{"PART1.pdf", "PART1.sh"}));
  form->close();
}

void HelpWindowsTest::defineRelatedFilesEditsTheWorkingValues() {
  RelatedWorkingValues values;
  values.RelatedExtensions = "lst;txt";
  values.RelatedFolder = "/sheets";
  // Six option flags, in the order the dialog stores them.
  values.RelatedOptions = {false, true, false, true, false, false};
  TSetRelated dialog(ProgramServices(), &values);
  auto* txtRelatedExt = NamedChild<QLineEdit>(&dialog, "txtRelatedExt");
  auto* txtRelatedDir = NamedChild<QLineEdit>(&dialog, "txtRelatedDir");
  auto* cmdBrowse = NamedChild<QPushButton>(&dialog, "cmdBrowse");
  auto* cbSame = NamedChild<QCheckBox>(&dialog, "cbSame");
  auto* cbReadOnly = NamedChild<QCheckBox>(&dialog, "cbReadOnly");
  auto* cbSubDirs = NamedChild<QCheckBox>(&dialog, "cbSubDirs");
  auto* cbShowMenu = NamedChild<QCheckBox>(&dialog, "cbShowMenu");
  auto* cbAnyExt = NamedChild<QCheckBox>(&dialog, "cbAnyExt");
  auto* cbUseAssociatedProgram = NamedChild<QCheckBox>(&dialog, "cbUseAssociatedProgram");
  auto* cmdCancel = NamedChild<QPushButton>(&dialog, "cmdCancel");
  auto* cmdOk = NamedChild<QPushButton>(&dialog, "cmdOk");
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  QCOMPARE(txtRelatedExt->text(), QString("lst;txt"));
  QVERIFY(cbSame->isChecked() && cbReadOnly->isChecked());
  QVERIFY(!cbSubDirs->isChecked() && !cbShowMenu->isChecked());
  // The folder follows "same directory"; the extensions follow "any file".
  QVERIFY(!txtRelatedDir->isEnabled() && !cmdBrowse->isEnabled());
  cbSame->click();
  QVERIFY(txtRelatedDir->isEnabled() && cmdBrowse->isEnabled());
  cbAnyExt->click();
  QVERIFY(!txtRelatedExt->isEnabled());
  cbAnyExt->click();
  // Wildcards and dots are kept out of the extensions.
  txtRelatedExt->clear();
  // Wildcards, dots, brackets and the bar are dropped as they are typed; the semicolon stays.
  QTest::keyClicks(txtRelatedExt, "*.d(o)c|;nc");
  QCOMPARE(txtRelatedExt->text(), QString("doc;nc"));
  // Browse: a chosen folder fills the box, a cancelled one changes nothing.
  dialog.SetFolderChooser([](QWidget*, const QString&) { return QString("/data/sheets"); });
  QTest::mouseClick(cmdBrowse, Qt::LeftButton);
  QCOMPARE(txtRelatedDir->text(), QString("/data/sheets"));
  dialog.SetFolderChooser([](QWidget*, const QString&) { return QString(); });
  QTest::mouseClick(cmdBrowse, Qt::LeftButton);
  QCOMPARE(txtRelatedDir->text(), QString("/data/sheets"));
  cbUseAssociatedProgram->click();
  cbShowMenu->click();

  // Cancel keeps the working values; OK stores the dialog's, bit by bit.
  QTest::mouseClick(cmdCancel, Qt::LeftButton);
  // Cancel leaves the working values alone, and showing the dialog again reloads them. The earlier
  // clicks and the chosen folder are therefore gone.
  QCOMPARE(values.RelatedExtensions, QString("lst;txt"));
  dialog.show();
  QCOMPARE(txtRelatedExt->text(), QString("lst;txt"));
  cbSubDirs->click();
  cbUseAssociatedProgram->click();
  QTest::mouseClick(cmdOk, Qt::LeftButton);
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  // Only the two clicks made after reopening count; they turn on two more flags.
  const std::array<bool, 6> expected = {false, true, true, true, false, true};
  QCOMPARE(values.RelatedOptions, expected);
  QCOMPARE(values.RelatedFolder, QString("/sheets"));
  // F1 in the dialog opens the related-files page.
  QCOMPARE(help::HelpContextOf(txtRelatedExt), help::kRelatedFiles);
}

QTEST_MAIN(HelpWindowsTest)
#include "help_windows_test.moc"
