// Options > Editor Options through the real main window: what the pages show,
// what OK stores and brings into the menus and windows, Cancel, the reset
// request, Set Extensions, Highlight Words and the sample's font.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "appcore/window_services.h"
#include "editor_options_controls.h"
#include "menu_action.h"
#include "on_next_modal.h"
#include "platform/registry_store.h"
#include "shell/frmSetRelated.h"
#include "shell/help/help_contexts.h"
#include "shell/help/help_request.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"
#include "shell/options/editor_options_dialog.h"
#include "shell/options/send_to_add_dialog.h"
#include "shell/options/send_to_entries.h"
#include "shell/options/set_extensions_dialog.h"
#include "shell/options/word_colors_dialog.h"
#include "shell_test_files.h"
#include "start_main_form.h"
#include "tests/support/recording_message_service.h"

using namespace corvelle;
using corvelle::testing::EditorOptionsControls;
using corvelle::testing::ExtensionAddControls;
using corvelle::testing::NamedChild;
using corvelle::testing::OnNextModal;
using corvelle::testing::SendToAddControls;
using corvelle::testing::SetExtensionsControls;
using corvelle::testing::WordColorsControls;
using platform::RecordingMessageService;
using platform::ScopedMessageService;

namespace {

// The same settings key the start helpers seed, so values written through Seed reach the started
// window.
const std::string& kKey = corvelle::testing::kSettingsKey;
constexpr int kBlue = 0xFF0000;
constexpr int kTextColour = 0x000000;
constexpr int kWhite = 0xFFFFFF;
// Letter slots are indexed by letter minus 'A': G is 6, M is 12 and X is 23.
constexpr int kSlotX = 23;
// The exact text of the third message that the reset request test expects.
constexpr char kResetDone[] =
    "Operation is complete. Options and history will be reset when the editor is restarted.";

// The grid takes ownership of the new item and replaces any item already in that cell.
void SetCell(QTableWidget* grid, int row, int column, const QString& text) {
  grid->setItem(row, column, new QTableWidgetItem(text));
}

}  // namespace

// QtTest runs init before each slot and cleanup after it, so every slot gets its own config folder
// and main window.
class EditorOptionsWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void okStoresThePagesAndRebuildsTheMenus();
  void showingReadsTheStoredValuesAndCancelStoresNothing();
  void sendToPageAddsMovesAndRemovesEntries();
  void resetRequestIsWrittenAndTheNextStartResets();
  void setExtensionsAddsRemovesAndAddsAll();
  void highlightWordsTakesDroppedColours();
  void restoreDefaultFontAndFixedPitchList();
  void referenceFileIsRestoredOnlyAfterTheQuestion();
  void windowWithAnActiveSetEditsThatSet();
  void relatedFilesButtonEditsTheWorkingValues();
  void f1InSetExtensionsOpensItsHelpPage();

 private:
  // StartMainForm keeps the window in form_, and cleanup closes it.
  TMainForm* Start(const QStringList& args = {});
  void Seed(const std::string& name, const std::string& value);
  // Opens Editor Options from its menu and runs `act` on it.
  bool RunOptions(std::function<void(const EditorOptionsControls&)> act);
  // Paths in work_, one folder shared by all slots and holding the test document a.nc.
  QString Path(const QString& name) const { return work_.path() + "/" + name; }
  // Each call loads registry.reg from disk again, so it shows only what has already been saved.
  platform::RegistryStore Store() const {
    platform::RegistryStore store(config_->path() + "/registry.reg");
    store.Load();
    return store;
  }

  // messages_ records every shown message and gives the scripted answers. scope_ routes the
  // program's messages to it while it is alive.
  RecordingMessageService messages_;
  std::unique_ptr<ScopedMessageService> scope_;
  std::unique_ptr<QTemporaryDir> config_;
  QTemporaryDir work_;
  std::unique_ptr<TMainForm> form_;
};

// The config variable must point at a fresh folder before any window starts, so no slot sees
// another slot's settings. a.nc holds CRLF lines with a T5 M6 tool change.
void EditorOptionsWindowTest::init() {
  config_ = std::make_unique<QTemporaryDir>();
  qputenv("CORVELLE_CONFIG_DIR", config_->path().toLocal8Bit());
  corvelle::testing::SeedCurrentRelease(config_->path());
  messages_.Clear();
  scope_ = std::make_unique<ScopedMessageService>(&messages_);
  corvelle::testing::WriteFile(Path("a.nc"), "G0 X1\r\nT5 M6\r\n");
}

// Children are marked unmodified before the window closes, so the close does not depend on their
// edits. The message scope is dropped only after the window, so messages shown while closing are
// still recorded.
void EditorOptionsWindowTest::cleanup() {
  if (form_) {
    for (TMDIChild* child : form_->Children()) child->SetModified(false);
    form_->close();
    form_.reset();
  }
  scope_.reset();
}

// QVERIFY inside a void helper only returns from the helper, so a failed save stops Seed but not
// the calling slot.
void EditorOptionsWindowTest::Seed(const std::string& name, const std::string& value) {
  platform::RegistryStore store = Store();
  store.WriteString(kKey, name, value);
  QVERIFY(store.Save());
}

TMainForm* EditorOptionsWindowTest::Start(const QStringList& args) {
  return corvelle::testing::StartMainForm(form_, args, messages_);
}

// OnNextModal runs `act` on the next Editor Options dialog and sets `seen`. Triggering the menu
// action returns after that modal dialog closes, so the result tells whether the menu opened the
// dialog at all.
bool EditorOptionsWindowTest::RunOptions(std::function<void(const EditorOptionsControls&)> act) {
  auto seen = std::make_shared<bool>(false);
  OnNextModal<TeditOptions>([act](TeditOptions* d) { act(EditorOptionsControls(d)); }, seen);
  corvelle::testing::ReachAction(*form_, "mnuOEditor")->trigger();
  return *seen;
}

// The slot clears all ten rows of two cells, then fills two rows. Typing "t05" must show "T05", so
// the field upper-cases what is typed. An empty feed field stores letter 0 and number -1. Choosing
// no toolbar disables the auxiliary toolbar option.
void EditorOptionsWindowTest::okStoresThePagesAndRebuildsTheMenus() {
  TMainForm* form = Start({Path("a.nc")});
  QVERIFY(form->Action("mnuOEditor")->isEnabled());
  QVERIFY(RunOptions([](const EditorOptionsControls& d) {
    for (int r = 0; r < 10; ++r)
      for (int c = 0; c < 2; ++c) SetCell(d.StringGrid1, r, c, "");
    SetCell(d.StringGrid1, 0, 0, "NC Programs");
    SetCell(d.StringGrid1, 0, 1, "nc;tap");
    SetCell(d.StringGrid1, 1, 0, "Text");
    SetCell(d.StringGrid1, 1, 1, "txt");
    d.txtToolChg->clear();
    QTest::keyClicks(d.txtToolChg, "t05");
    QCOMPARE(d.txtToolChg->text(), QString("T05"));
    d.txtFeedChg->setText("");
    d.txtCommentStarters->setText(";");
    d.ckTabComments->setChecked(true);
    d.optTBNone->setChecked(true);
    QVERIFY(!d.optShowAuxToolbar->isEnabled());
    d.optWngNullRead->setChecked(false);
    d.cbLocalMenuItem->setChecked(true);
    // The Add prompt gives only the menu text. The command, tooltip and single-copy flag are then
    // typed into the page's fields for the new, selected entry.
    OnNextModal<TSendToAdd>([](TSendToAdd* prompt) {
      const SendToAddControls p(prompt);
      p.txtFileMenu->setText("Run Notepad");
      p.cmdOk->click();
    });
    d.cmdSendToAdd->click();
    QTest::keyClicks(d.txtcmdline, "notepad.exe &fn");
    QTest::keyClicks(d.txtToolTip, "Send to notepad");
    d.opt1Instance->click();
    d.cmdOK->click();
  }));
  settings::RegData* s = form->DocumentSettings();
  TMDIChild* child = form->Children().first();
  QCOMPARE(QString::fromStdString(s->GetFilter()),
           QString("NC Programs(*.nc;*.tap)|*.nc;*.tap|Text(*.txt)|*.txt"));
  QCOMPARE(s->GetChangeLetter(0, child), 'T');
  QCOMPARE(s->GetChangeNumber(0, child), 5);
  QCOMPARE(s->GetChangeLetter(1, child), char(0));
  QCOMPARE(s->GetChangeNumber(1, child), -1);
  QCOMPARE(QString::fromStdString(s->GetCommentStarters(child)), QString(";\t"));
  // Choosing no toolbar sets 0x4 in the low three toolbar bits. With the null-read warning off,
  // bit 1 of the warning info is cleared.
  QCOMPARE(s->GetToolbarOptions() & 0x7, 0x4);
  QCOMPARE(s->GetWarnInfo() & 1, 0);
  QCOMPARE(options::ParseSendToEntry(s->LocalMenuEntry(0)),
           (options::SendToEntry{"Run Notepad", "notepad.exe &fn", "Send to notepad", "T"}));
  // At once: the bars hide and the File menu offers the entry.
  QVERIFY(!form->findChild<QToolBar*>("barManagerBar2")->isVisible());
  QAction* single = corvelle::testing::ReachAction(*form, "mnuFLocal");
  QVERIFY(single->isVisible());
  QCOMPARE(single->text(), QString("Run Notepad"));

  // Shown again: the grid's rows and "T5" and an empty feed field.
  QVERIFY(RunOptions([](const EditorOptionsControls& d) {
    QCOMPARE(d.StringGrid1->item(0, 0)->text(), QString("NC Programs"));
    QCOMPARE(d.StringGrid1->item(0, 1)->text(), QString("nc;tap"));
    QCOMPARE(d.StringGrid1->item(1, 1)->text(), QString("txt"));
    QCOMPARE(d.StringGrid1->item(2, 0)->text(), QString());
    QCOMPARE(d.txtToolChg->text(), QString("T5"));
    QCOMPARE(d.txtFeedChg->text(), QString());
    QCOMPARE(d.txtCommentStarters->text(), QString(";"));
    QVERIFY(d.ckTabComments->isChecked());
    QCOMPARE(d.listSendTo->count(), 1);
    d->reject();
  }));
}

// A seeded filter of "All Files (*.*)|*.*" fills the first grid row. The default change word and
// comment starters show as "T" and "(%;:@[".
void EditorOptionsWindowTest::showingReadsTheStoredValuesAndCancelStoresNothing() {
  Seed("Filter", "All Files (*.*)|*.*");
  TMainForm* form = Start({Path("a.nc")});
  settings::RegData* s = form->DocumentSettings();
  const int before = s->GetTextColor(nullptr);
  QVERIFY(!s->GetFixedFontsOnly());
  QVERIFY(RunOptions([](const EditorOptionsControls& d) {
    QCOMPARE(d.StringGrid1->item(0, 0)->text(), QString("All Files"));
    QCOMPARE(d.StringGrid1->item(0, 1)->text(), QString("*"));
    QCOMPARE(d.txtToolChg->text(), QString("T"));
    QCOMPARE(d.txtCommentStarters->text(), QString("(%;:@["));
    // setCurrentIndex does not emit activated, so the signal is emitted by hand to reach the
    // colour handler. Values() then holds kBlue.
    d.colFG->setCurrentIndex(d.colFG->findData(kBlue));
    emit d.colFG->activated(d.colFG->currentIndex());
    QCOMPARE(d->Values().textColor, kBlue);
    d->cmdCNCPropDefaultsClick();
    d.txtToolChg->setText("M6");
    d.cBoxFixedFontsOnly->click();
    // Cancel must drop the colour and the change word, and the final check shows the fixed-fonts
    // box is saved anyway.
    d.cmdCancel->click();
  }));
  QCOMPARE(s->GetTextColor(nullptr), before);
  QCOMPARE(s->GetChangeLetter(0, nullptr), 'T');
  // The fixed-fonts box is kept on Cancel too.
  QVERIFY(s->GetFixedFontsOnly());
}

// Nine entries are seeded, and only entry 1 has the flag "T". An empty LocalMenu value leaves Send
// To switched off, which the final checks rely on.
void EditorOptionsWindowTest::sendToPageAddsMovesAndRemovesEntries() {
  for (int i = 0; i < 9; ++i)
    Seed("SendTo" + std::to_string(i),
         options::JoinSendToEntry({"E" + std::to_string(i), "cmd" + std::to_string(i),
                                   "tip" + std::to_string(i), i == 1 ? "T" : ""}));
  Seed("LocalMenu", "");
  TMainForm* form = Start({Path("a.nc")});
  QVERIFY(RunOptions([](const EditorOptionsControls& d) {
    QCOMPARE(d.listSendTo->count(), 9);
    QVERIFY(d.cmdSendToAdd->isEnabled());
    QVERIFY(!d.txtcmdline->isEnabled());
    // Typing without a selection changes nothing.
    QTest::keyClicks(d.txtcmdline, "x");
    OnNextModal<TSendToAdd>([](TSendToAdd* prompt) {
      const SendToAddControls p(prompt);
      p.txtFileMenu->setText("Tenth");
      p.cmdOk->click();
    });
    // Adding the tenth entry selects it and disables Add, so the page holds at most ten entries.
    d.cmdSendToAdd->click();
    QCOMPARE(d.listSendTo->count(), 10);
    QVERIFY(!d.cmdSendToAdd->isEnabled());
    QCOMPARE(d.listSendTo->currentItem()->text(), QString("Tenth"));
    QTest::keyClicks(d.txtcmdline, "viewer &fn");
    // Entry 1 (flag T) moves up with its parts and loses its flag.
    d.listSendTo->setCurrentRow(1);
    QVERIFY(d.opt1Instance->isChecked());
    QCOMPARE(d.txtcmdline->text(), QString("cmd1"));
    d.opt1Instance->click();
    d.cmdSendUp->click();
    // Entry 5 goes.
    d.listSendTo->setCurrentRow(5);
    d.cmdSendToDelete->click();
    // With no row selected after the delete, Add is enabled again and the command field is
    // disabled.
    QVERIFY(d.cmdSendToAdd->isEnabled());
    QVERIFY(!d.txtcmdline->isEnabled());
    d.cmdOK->click();
  }));
  settings::RegData* s = form->DocumentSettings();
  QCOMPARE(s->LocalMenuCount(), 9);
  QCOMPARE(options::ParseSendToEntry(s->LocalMenuEntry(0)),
           (options::SendToEntry{"E1", "cmd1", "tip1", ""}));
  QCOMPARE(options::ParseSendToEntry(s->LocalMenuEntry(1)),
           (options::SendToEntry{"E0", "cmd0", "tip0", ""}));
  QCOMPARE(s->LocalMenuField(4, 0), std::string("E4"));
  QCOMPARE(s->LocalMenuField(5, 0), std::string("E6"));
  QCOMPARE(options::ParseSendToEntry(s->LocalMenuEntry(8)),
           (options::SendToEntry{"Tenth", "viewer &fn", "", ""}));
  // Send To is switched off: no item shows.
  QVERIFY(!form->Action("mnuFLocal")->isVisible());
  QVERIFY(!form->findChild<QMenu*>("mnuFLocalMult")->menuAction()->isVisible());
}

// The first click is answered No, and no marker key may exist yet. The Yes click writes it. The
// three recorded messages are the two questions and the done notice.
void EditorOptionsWindowTest::resetRequestIsWrittenAndTheNextStartResets() {
  Seed("Filter", "NC(*.nc)|*.nc");
  TMainForm* form = Start();
  QVERIFY(RunOptions([this](const EditorOptionsControls& d) {
    messages_.ScriptAnswer(platform::kNo);
    d.cmdResetOptions->click();
    QVERIFY(!Store().KeyExists(kKey + "REM"));
    messages_.ScriptAnswer(platform::kYes);
    d.cmdResetOptions->click();
    d->reject();
  }));
  QVERIFY(Store().KeyExists(kKey + "REM"));
  QCOMPARE(messages_.Shown().size(), size_t(3));
  QCOMPARE(messages_.Shown()[2].text, QString(kResetDone));
  QCOMPARE(messages_.Shown()[2].icon, platform::MessageIcon::Information);
  form->close();
  form_.reset();

  // The next start is given a Yes answer. After it the marker is gone and the seeded filter is
  // back to the default.
  messages_.Clear();
  messages_.ScriptAnswer(platform::kYes);
  form = Start();
  QVERIFY(!Store().KeyExists(kKey + "REM"));
  QCOMPARE(form->DocumentSettings()->GetFilter(), std::string(settings::kDefaultFilter));
}

// Set Extensions is opened from cmdSaveOptionsSetup. Its Add prompt keeps OK disabled for " .*:",
// and "Tap" enables it and is added checked. The set is stored when Set Extensions closes, so it
// stays even though Editor Options is rejected.
void EditorOptionsWindowTest::setExtensionsAddsRemovesAndAddsAll() {
  Seed("Filter", "NC(*.nc;*.tap)|*.nc;*.tap|All Files (*.*)|*.*");
  TMainForm* form = Start({Path("a.nc")});
  settings::OptionSets& sets = form->DocumentSettings()->FileTypeSets();
  QVERIFY(RunOptions([](const EditorOptionsControls& d) {
    OnNextModal<TSetEBO>([](TSetEBO* setEbo) {
      const SetExtensionsControls e(setEbo);
      OnNextModal<TEBOExtAdd>([](TEBOExtAdd* prompt) {
        const ExtensionAddControls a(prompt);
        QVERIFY(!a.cmdOk->isEnabled());
        QTest::keyClicks(a.txtEBOExt, " .*:");
        QVERIFY(!a.cmdOk->isEnabled());
        a.txtEBOExt->clear();
        QTest::keyClicks(a.txtEBOExt, "Tap");
        a.cmdOk->click();
      });
      e.cmdEBOAddExt->click();
      QCOMPARE(e.cklistEBOExtensions->count(), 1);
      QCOMPARE(e.cklistEBOExtensions->item(0)->text(), QString("Tap"));
      QCOMPARE(e.cklistEBOExtensions->item(0)->checkState(), Qt::Checked);
      e.cmdOk->click();
    });
    d.cmdSaveOptionsSetup->click();
    d->reject();
  }));
  // Kept although Editor Options was cancelled.
  QCOMPARE(sets.Ini().ReadInteger("Tap", "Inactive", -1), 0);
  QCOMPARE(sets.FileTypes(), std::vector<std::string>{"Tap"});

  // Deleting Tap only disables its list row. Add All then takes "nc" and "tap" from the seeded
  // filter. It skips "tap" because a removed Tap is already listed, and adds nothing for "*.*".
  // Editor Options' OK then erases the Tap section and leaves only "nc" active.
  QVERIFY(RunOptions([](const EditorOptionsControls& d) {
    OnNextModal<TSetEBO>([](TSetEBO* setEbo) {
      const SetExtensionsControls e(setEbo);
      e.cklistEBOExtensions->setCurrentRow(0);
      e.cmdEBODelExt->click();
      QVERIFY(!(e.cklistEBOExtensions->item(0)->flags() & Qt::ItemIsEnabled));
      QVERIFY(e.cmdEBOAddAllExt->isEnabled());
      e.cmdEBOAddAllExt->click();
      QStringList names;
      for (int i = 0; i < e.cklistEBOExtensions->count(); ++i)
        names << e.cklistEBOExtensions->item(i)->text();
      // "tap" is the removed Tap: not added again; nothing for "*.*".
      QCOMPARE(names, QStringList({"nc", "Tap"}));
      e.cmdOk->click();
    });
    d.cmdSaveOptionsSetup->click();
    d.cmdOK->click();
  }));
  QVERIFY(!sets.Ini().HasSection("Tap"));
  QCOMPARE(sets.Ini().ReadInteger("nc", "Inactive", -1), 0);
  QCOMPARE(sets.FileTypes(), std::vector<std::string>{"nc"});
}

// The word-colour dialog is built on its own on a white background, with highlight letters "GM",
// 27 colour slots all set to the text colour and G set to green.
void EditorOptionsWindowTest::highlightWordsTakesDroppedColours() {
  std::array<int, 27> colours{};
  colours.fill(kTextColour);
  colours[6] = 0x008000;  // G
  TwordColors dialog(kWhite, kTextColour, "GM", colours, ProgramServices(), false, nullptr);
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  const WordColorsControls controls(&dialog);
  // On white, the white panel cannot be seen.
  QVERIFY(!dialog.findChild<QFrame*>("Panel9")->isVisible());
  QCOMPARE(dialog.LabelColor(controls.Labels[6]), 0x008000);
  // The lambda sends a drag-enter and then a drop whose data names the source panel. It returns
  // true only when both events are accepted.
  auto drop = [&dialog](QWidget* target, const char* panel) {
    QMimeData mime;
    mime.setData(kColourPanelMime, panel);
    QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent dropped(QPointF(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    return dropped.isAccepted();
  };
  // Dropping a panel colour on a letter adds that letter to the highlight letters. Dropping the
  // text panel removes the letter. The instructions label and a non-panel source are both refused,
  // so "GM" becomes "GX".
  QVERIFY(drop(controls.Labels[kSlotX], "Panel5"));      // blue on "X0.0"
  QVERIFY(drop(controls.Labels[12], "panText"));         // M back to the text colour
  QVERIFY(!drop(controls.lblHLinstructions, "Panel5"));  // not a word
  QVERIFY(!drop(controls.Labels[0], "cmdOK"));           // not a panel
  controls.cmdOK->click();
  QCOMPARE(QString::fromStdString(dialog.HighlightLetters()), QString("GX"));
  QCOMPARE(dialog.LetterColors()[kSlotX], kBlue);
  QCOMPARE(dialog.LetterColors()[6], 0x008000);
}

// The font list shows QFontInfo's resolved family of the sample font. So a stored face missing
// from this system still selects a list entry.
void EditorOptionsWindowTest::restoreDefaultFontAndFixedPitchList() {
  TMainForm* form = Start({Path("a.nc")});
  Q_UNUSED(form);
  QVERIFY(RunOptions([](const EditorOptionsControls& d) {
    // At first use the list shows the face the documents are drawn in, even
    // where the stored face is not on this system.
    QVERIFY(d.cBoxFontName->count() > 0);
    QVERIFY2(d.cBoxFontName->currentIndex() >= 0, "no face chosen in the list");
    QCOMPARE(d.cBoxFontName->currentText(), QFontInfo(d->SampleFont()).family());
    // Restore Default sets Courier New, size 10, bold and not italic, in both the sample and the
    // boxes. The final check sees bold stored as font style 1.
    d.cmdFontDefault->click();
    QCOMPARE(d->SampleFont().family(), QString("Courier New"));
    QCOMPARE(d->SampleFont().pointSize(), 10);
    QVERIFY(d->SampleFont().bold());
    QVERIFY(d.cBoxBold->isChecked());
    QVERIFY(!d.cBoxItalics->isChecked());
    QCOMPARE(d.cBoxFontSize->currentText(), QString("10"));
    // setChecked does not emit clicked, so the click handler is called directly to refill the list
    // with fixed-pitch faces only.
    d.cBoxFixedFontsOnly->setChecked(true);
    d->cBoxFixedFontsOnlyClick();
    for (int i = 0; i < d.cBoxFontName->count(); ++i)
      QVERIFY2(QFontDatabase::isFixedPitch(d.cBoxFontName->itemText(i)),
               qPrintable(d.cBoxFontName->itemText(i)));
    d.cBoxFontSize->setCurrentIndex(d.cBoxFontSize->findText("14"));
    emit d.cBoxFontSize->activated(d.cBoxFontSize->currentIndex());
    QCOMPARE(d->SampleFont().pointSize(), 14);
    d.cmdOK->click();
  }));
  QCOMPARE(form_->DocumentSettings()->GetFontSize(form_->Children().first()), 14);
  QCOMPARE(form_->DocumentSettings()->GetFontStyle(form_->Children().first()), 1);
}

// The dialog is built from an EditorOptionsHost rather than the main window. Its program folder
// holds the distributed reference file, and the callback counts restores.
void EditorOptionsWindowTest::referenceFileIsRestoredOnlyAfterTheQuestion() {
  settings::RegData record;
  record.SetDefaults();
  QTemporaryDir program;
  EditorOptionsHost host;
  host.settings = &record;
  host.services = &ProgramServices();
  host.programFolder = program.path();
  host.referenceFile = Path("user/Corvelle Reference File.rtf");
  int restored = 0;
  host.referenceRestored = [&restored] { ++restored; };
  {
    // Without the distributed file there is nothing to restore.
    TeditOptions dialog(host);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(!EditorOptionsControls(&dialog).cmdResetReferences->isVisible());
    dialog.reject();
  }
  corvelle::testing::WriteFile(program.filePath("Corvelle Dist Reference File.rtf"),
                               "{\\rtf1 shipped}");
  QDir().mkpath(Path("user"));
  corvelle::testing::WriteFile(host.referenceFile, "{\\rtf1 mine}");
  auto content = [&host] {
    QFile f(host.referenceFile);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  TeditOptions dialog(host);
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  const EditorOptionsControls d(&dialog);
  // Page 4 holds the button, and isVisible is true only while that page is current.
  d.pages->setCurrentIndex(4);
  QVERIFY(d.cmdResetReferences->isVisible());
  // A No answer leaves the user's file as it was. A Yes answer copies the distributed file and
  // calls the callback once, and the two messages so far are the two questions.
  messages_.ScriptAnswer(platform::kNo);
  d.cmdResetReferences->click();
  QCOMPARE(content(), QByteArray("{\\rtf1 mine}"));
  QCOMPARE(restored, 0);
  messages_.ScriptAnswer(platform::kYes);
  d.cmdResetReferences->click();
  QCOMPARE(content(), QByteArray("{\\rtf1 shipped}"));
  QCOMPARE(restored, 1);
  QCOMPARE(messages_.Shown().size(), size_t(2));
  // A copy that cannot be made says so and leaves the user's file alone.
  QVERIFY(QFile::remove(program.filePath("Corvelle Dist Reference File.rtf")));
  messages_.Clear();
  messages_.ScriptAnswer(platform::kYes);
  d.cmdResetReferences->click();
  QCOMPARE(messages_.Shown().size(), size_t(2));
  QCOMPARE(messages_.Shown()[1].icon, platform::MessageIcon::Error);
  QCOMPARE(content(), QByteArray("{\\rtf1 shipped}"));
  QCOMPARE(restored, 1);
  dialog.reject();
}

// The option-set file is named after the application's base name plus "ebo.ini" in the config
// folder. Writing EBO=1 switches the sets on, so OK stores the colour and change word into the
// "nc" set and the global ones stay.
void EditorOptionsWindowTest::windowWithAnActiveSetEditsThatSet() {
  const QString ini = config_->path() + "/" +
                      QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
                      "ebo.ini";
  corvelle::testing::WriteFile(ini, "[nc]\r\nInactive=0\r\n");
  platform::RegistryStore store = Store();
  store.WriteDword(kKey, "EBO", 1);
  QVERIFY(store.Save());
  TMainForm* form = Start({Path("a.nc")});
  settings::RegData* s = form->DocumentSettings();
  TMDIChild* child = form->Children().first();
  const int globalText = s->GetTextColor(nullptr);
  QVERIFY(RunOptions([](const EditorOptionsControls& d) {
    QVERIFY(d.optUseEBO->isChecked());
    d.colFG->setCurrentIndex(d.colFG->findData(kBlue));
    emit d.colFG->activated(d.colFG->currentIndex());
    d.txtToolChg->setText("M6");
    d.cmdOK->click();
  }));
  QCOMPARE(s->GetTextColor(nullptr), globalText);
  QCOMPARE(s->GetTextColor(child), kBlue);
  QCOMPARE(s->FileTypeSets().Ini().ReadInteger("nc", "ColorT", -1), kBlue);
  QCOMPARE(s->GetChangeLetter(0, child), 'M');
  QCOMPARE(s->GetChangeLetter(0, nullptr), 'T');
}

// Setup Related Files edits what the dialog holds; Editor Options' OK stores it
// and Cancel drops it.
void EditorOptionsWindowTest::relatedFilesButtonEditsTheWorkingValues() {
  TMainForm* form = Start({Path("a.nc")});
  const settings::RegData* s = form->DocumentSettings();
  // isVisibleTo checks the button against the dialog, so it does not need the button's page to be
  // current. The related-files dialog updates Values() at once, and only Editor Options' OK stores
  // it.
  const auto editRelated = [](const EditorOptionsControls& d) {
    QVERIFY(d.cmdRelatedFiles->isVisibleTo(d.dialog));
    OnNextModal<TSetRelated>([](TSetRelated* r) {
      NamedChild<QLineEdit>(r, "txtRelatedExt")->setText("lst;txt");
      NamedChild<QPushButton>(r, "cmdOk")->click();
    });
    d.cmdRelatedFiles->click();
    QCOMPARE(d->Values().relatedExtensions, std::string("lst;txt"));
  };
  QVERIFY(RunOptions([&](const EditorOptionsControls& d) {
    editRelated(d);
    d->reject();
  }));
  QVERIFY(s->GetRelatedExtensions() != "lst;txt");
  QVERIFY(RunOptions([&](const EditorOptionsControls& d) {
    editRelated(d);
    d.cmdOK->click();
  }));
  QCOMPARE(s->GetRelatedExtensions(), std::string("lst;txt"));
}

// The handler records each help context asked for. F1 in Set Extensions must come before F1 on
// Editor Options' OK, and the handler is removed afterwards so no later slot reports into `asked`.
void EditorOptionsWindowTest::f1InSetExtensionsOpensItsHelpPage() {
  Start({Path("a.nc")});
  std::vector<int> asked;
  help::InstallHelpHandler([&asked](int, int context) { asked.push_back(context); });
  QVERIFY(RunOptions([](const EditorOptionsControls& d) {
    OnNextModal<TSetEBO>([](TSetEBO* setEbo) {
      const SetExtensionsControls e(setEbo);
      QTest::keyClick(e.cklistEBOExtensions, Qt::Key_F1);
      setEbo->reject();
    });
    d.cmdSaveOptionsSetup->click();
    QTest::keyClick(d.cmdOK, Qt::Key_F1);
    d->reject();
  }));
  help::InstallHelpHandler(nullptr);
  QCOMPARE(asked, (std::vector<int>{help::kFileTypeOptionSets, help::kEditorOptions}));
}

QTEST_MAIN(EditorOptionsWindowTest)
#include "editor_options_window_test.moc"
