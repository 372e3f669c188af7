#include "editing/find_ui/frmFindRep.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <new>
#include <utility>

#include "appcore/window_services.h"
#include "editing/find_ui/scintilla_find_editor.h"
#include "platform/freed_block_reuse.h"
#include "platform/message_service.h"

namespace corvelle {

namespace {

// Characters a search or replacement text may hold.
constexpr int kMaxFindText = 32;
// Entries the drop-down lists keep.
constexpr int kMaxRecentEntries = 16;
// Replace reached in a document that cannot be changed.
const QString kReadOnlyText = QStringLiteral(
    "This document is read-only: nothing in it is replaced.\n"
    "Use Save As to keep a copy under another name that you can change.");

QComboBox* NewMruBox(QWidget* parent, const char* name) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  box->lineEdit()->setMaxLength(kMaxFindText);
  box->setMinimumWidth(220);
  return box;
}

void Remember(QComboBox* box) {
  const QString text = box->currentText();
  if (text.isEmpty()) return;
  const QSignalBlocker block(box);
  const int old = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (old >= 0) box->removeItem(old);
  box->insertItem(0, text);
  while (box->count() > kMaxRecentEntries) box->removeItem(box->count() - 1);
  box->setCurrentIndex(0);
  box->setEditText(text);
}

// Runs `on(true)` now and `on(false)` when it goes out of scope.
class DelayScope {
 public:
  explicit DelayScope(const std::function<void(bool)>& on) : on_(on) {
    if (on_) on_(true);
  }
  ~DelayScope() {
    if (on_) on_(false);
  }

 private:
  const std::function<void(bool)>& on_;
};

}  // namespace

TfindReplace::TfindReplace(QWidget* parent, const WindowServices& services)
    : QDialog(parent), services_(services) {
  setObjectName("findReplace");
  setWindowTitle("Find/Replace");
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
  setProperty("HelpContext", 40);

  lblFind = new QLabel("Find:", this);
  lblFind->setObjectName("lblFind");
  ddmruFind = NewMruBox(this, "ddmruFind");
  lblFind->setBuddy(ddmruFind);
  lblReplace = new QLabel("Replace With:", this);
  lblReplace->setObjectName("lblReplace");
  ddmruReplace = NewMruBox(this, "ddmruReplace");
  lblReplace->setBuddy(ddmruReplace);

  const auto button = [this](const char* name, const QString& text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
  };
  cmdFindNext = button("cmdFindNext", "Find Next");
  cmdFindNext->setDefault(true);
  cmdFindNext->setEnabled(false);
  cmdRepFind = button("cmdRepFind", "Replace, then Find");
  cmdRepFind->setEnabled(false);
  cmdRepAll = button("cmdRepAll", "Replace All");
  cmdRepAll->setEnabled(false);
  cmdCancel = button("cmdCancel", "Close");

  ckUp = new QCheckBox("Search Up", this);
  ckUp->setObjectName("ckUp");
  ckCharacter = new QCheckBox("Use Character Search", this);
  ckCharacter->setObjectName("ckCharacter");
  ckIgnoreComments = new QCheckBox("Ignore Comments", this);
  ckIgnoreComments->setObjectName("ckIgnoreComments");

  auto* fields = new QGridLayout;
  fields->addWidget(lblFind, 0, 0);
  fields->addWidget(ddmruFind, 0, 1);
  fields->addWidget(lblReplace, 1, 0);
  fields->addWidget(ddmruReplace, 1, 1);
  auto* options = new QVBoxLayout;
  options->addWidget(ckUp);
  options->addWidget(ckCharacter);
  options->addWidget(ckIgnoreComments);
  options->addStretch();
  auto* left = new QVBoxLayout;
  left->addLayout(fields);
  left->addLayout(options);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(cmdFindNext);
  buttons->addWidget(cmdRepFind);
  buttons->addWidget(cmdRepAll);
  buttons->addStretch();
  buttons->addWidget(cmdCancel);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left);
  layout->addLayout(buttons);

  connect(cmdFindNext, &QPushButton::clicked, this, &TfindReplace::cmdFindNextClick);
  connect(cmdRepFind, &QPushButton::clicked, this, &TfindReplace::cmdRepFindClick);
  connect(cmdRepAll, &QPushButton::clicked, this, &TfindReplace::cmdRepAllClick);
  connect(cmdCancel, &QPushButton::clicked, this, &TfindReplace::cmdCancelClick);
  connect(ddmruFind, &QComboBox::editTextChanged, this, &TfindReplace::ddmruFindPropertiesChange);
  connect(ddmruReplace, &QComboBox::editTextChanged, this,
          &TfindReplace::ddmruFindPropertiesChange);

  TranslateCaptions();
  // Alt and a letter typed here stays here: as a tool window it shares the
  // main window's menu letters, and Alt+F would open the File menu behind
  // it (Enter there making a new document that Find then searched).
  qApp->installEventFilter(this);
}

bool TfindReplace::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
    return QDialog::eventFilter(watched, event);
  auto* widget = qobject_cast<QWidget*>(watched);
  const auto* key = static_cast<QKeyEvent*>(event);
  const bool menuLetter = (key->modifiers() & Qt::AltModifier) &&
                          !(key->modifiers() & Qt::ControlModifier) &&
                          ((key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z) ||
                           (key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9));
  if (!menuLetter || !widget || widget->window() != this)
    return QDialog::eventFilter(watched, event);
  // Taken as a key (no shortcut runs), then dropped: the window has no letters of its own.
  event->accept();
  return true;
}

void TfindReplace::SetActiveDocument(std::function<DocumentTarget()> activeDocument) {
  activeDocument_ = std::move(activeDocument);
}

void TfindReplace::SetModes(bool viewMode, bool textMode) {
  viewMode_ = viewMode;
  textMode_ = textMode;
}

void TfindReplace::SetDelayTimer(std::function<void(bool on)> delayTimer) {
  delayTimer_ = std::move(delayTimer);
}

void TfindReplace::FocusFindText() {
  ddmruFind->setFocus();
  ddmruFind->lineEdit()->selectAll();
}

void TfindReplace::SetFindText(const QString& text) {
  ddmruFind->setEditText(text);
  cmdFindNext->setEnabled(!text.isEmpty());
}

void TfindReplace::LoadOptions(bool characterSearch, bool ignoreComments) {
  charSearchSetting_ = characterSearch;
  ignoreCommentsSetting_ = ignoreComments;
  ckCharacter->setChecked(characterSearch);
  ckIgnoreComments->setChecked(ignoreComments);
}

void TfindReplace::TranslateCaptions() {
  const QString font = services_.PrimaryFontName();
  if (!font.isEmpty()) {
    QFont f = this->font();
    f.setFamily(font);
    setFont(f);
  }
  services_.Translate(this, "Find/Replace", 109);
  services_.Translate(lblFind, "Find:", 159);
  services_.Translate(lblReplace, "Replace With:", 161);
  services_.Translate(cmdFindNext, "Find Next", 301);
  services_.Translate(cmdRepFind, "Replace, then Find", 302);
  services_.Translate(cmdRepAll, "Replace All", 303);
  services_.Translate(ckUp, "Search Up", 259);
  services_.Translate(ckCharacter, "Use Character Search", 160);
  services_.Translate(ckIgnoreComments, "Ignore Comments", 581);
  services_.Translate(cmdCancel, "Close", 300);
}

void TfindReplace::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TfindReplace::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  if (!event->spontaneous()) FormClose();
}

void TfindReplace::FormShow() {
  MoveToDialogPlace(this, place_);
  // Typed text goes into the search text at once, over the last one.
  ddmruFind->setFocus();
  const DocumentTarget target = activeDocument_ ? activeDocument_() : DocumentTarget{};
  if (target.editor == nullptr) {
    ddmruFind->lineEdit()->selectAll();
    return;
  }
  ScintillaFindEditor view(target.editor);
  if (view.HasSelection()) {
    const std::string selected = view.SelectedText();
    if (!selected.empty() && selected.size() < 200 &&
        selected.find_first_of("\r\n") == std::string::npos)
      ddmruFind->setEditText(ShownText(selected));
  }
  OfferReplace(target);
  SetReplaceEnabled(false);
  cmdFindNext->setEnabled(!ddmruFind->currentText().isEmpty());
  ckCharacter->setChecked(charSearchSetting_);
  ckIgnoreComments->setChecked(ignoreCommentsSetting_);
  // Only CNC programs are searched by words.
  const bool charactersOnly = target.relatedWindow || textMode_ || target.fileType != FileTypeGCode;
  if (charactersOnly) ckCharacter->setChecked(true);
  ckCharacter->setEnabled(!charactersOnly);
  ddmruFind->lineEdit()->selectAll();
}

void TfindReplace::FormClose() {
  StoreDialogPlace(this, place_);
  // A check mark the document type forced is no choice of the user's.
  if (ckCharacter->isEnabled()) charSearchSetting_ = ckCharacter->isChecked();
  ignoreCommentsSetting_ = ckIgnoreComments->isChecked();
  emit OptionsStored(charSearchSetting_, ignoreCommentsSetting_);
}

void TfindReplace::cmdCancelClick() { hide(); }

void TfindReplace::ddmruFindPropertiesChange() {
  cmdFindNext->setEnabled(!ddmruFind->currentText().isEmpty());
  SetReplaceEnabled(false);
}

void TfindReplace::SetReplaceEnabled(bool on) {
  cmdRepFind->setEnabled(on && replaceOffered_);
  cmdRepAll->setEnabled(on && replaceOffered_);
}

void TfindReplace::OfferReplace(const DocumentTarget& target) {
  // A read-only document (view mode, a second window on a program, a file
  // we may not write) is only searched.
  replaceOffered_ = !viewMode_ && target.editor && !target.editor->isReadOnly();
  for (QWidget* w :
       std::initializer_list<QWidget*>{lblReplace, ddmruReplace, cmdRepFind, cmdRepAll})
    w->setVisible(replaceOffered_);
}

bool TfindReplace::RefusedAsReadOnly(const DocumentTarget& target) {
  if (!target.editor->isReadOnly()) return false;
  SetReplaceEnabled(false);
  services_.ShowMessage(QString(), kReadOnlyText, platform::MessageIcon::Warning);
  return true;
}

void TfindReplace::ShowNotFound() {
  // The box belongs to the window that is active when it opens. Found from
  // the main window (F3) that is the main window, and this window, kept on
  // top, would cover the box while it holds the program.
  if (isVisible()) {
    raise();
    activateWindow();
    QApplication::setActiveWindow(this);
  }
  services_.ShowMessage(QString(), services_.Text(57, "Not Found"),
                        platform::MessageIcon::Information);
}

void TfindReplace::RememberEntries() {
  Remember(ddmruFind);
  Remember(ddmruReplace);
}

FindRequest TfindReplace::RequestFor(const DocumentTarget& target) const {
  FindRequest request;
  request.findText = DocumentBytes(ddmruFind->currentText());
  request.replaceText = DocumentBytes(ddmruReplace->currentText());
  request.up = ckUp->isChecked();
  // F3 may come before the window was ever shown for this document: a
  // document that is no CNC program is still searched as characters.
  request.characterSearch = ckCharacter->isChecked() || target.relatedWindow || textMode_ ||
                            target.fileType != FileTypeGCode;
  request.ignoreComments = ckIgnoreComments->isChecked();
  request.fileType = target.fileType;
  request.context = target.Context();
  return request;
}

void TfindReplace::ReportFind(FindOutcome outcome) {
  switch (outcome) {
    case FindOutcome::Nothing:
    case FindOutcome::Cancelled:
      break;
    case FindOutcome::NotFound:
      ShowNotFound();
      SetReplaceEnabled(false);
      break;
    case FindOutcome::FoundWords:
      SetReplaceEnabled(false);
      break;
    case FindOutcome::FoundWord:
    case FindOutcome::FoundText:
      SetReplaceEnabled(true);
      break;
  }
}

bool TfindReplace::PrepareRun(DocumentTarget& target, FindRequest& request) {
  if (ddmruFind->currentText().isEmpty()) return false;
  target = activeDocument_ ? activeDocument_() : DocumentTarget{};
  if (target.editor == nullptr) return false;
  RememberEntries();
  request = RequestFor(target);
  // The document in front may have changed since the window was shown.
  OfferReplace(target);
  return true;
}

void TfindReplace::cmdFindNextClick() {
  DocumentTarget target;
  FindRequest request;
  if (!PrepareRun(target, request)) return;
  ScintillaFindEditor view(target.editor);
  FindOutcome outcome;
  {
    DelayScope delay(delayTimer_);
    BusyCursor busy;
    SearchProgress progress(target.editor->window(), progressDelayMs_);
    request.monitor = progress.Monitor();
    outcome = FindNext(view, request);
  }
  ReportFind(outcome);
}

void TfindReplace::cmdRepFindClick() {
  DocumentTarget target;
  FindRequest request;
  if (!PrepareRun(target, request)) return;
  // A view-mode or otherwise read-only document is never written (the
  // button is not offered there).
  if (target.editor->isReadOnly()) {
    SetReplaceEnabled(false);
    return;
  }
  // The replacement is a guarded write of its own, one step for Undo: it
  // goes in whole, or the document stays as it was.
  ScintillaFindEditor view(target.editor, ScintillaFindEditor::Writes::EachGuarded);
  ReplaceStep step;
  {
    DelayScope delay(delayTimer_);
    BusyCursor busy;
    SearchProgress progress(target.editor->window(), progressDelayMs_);
    request.monitor = progress.Monitor();
    step = ReplaceThenFind(view, request);
  }
  if (step.writeFailed) {
    ShowOutOfMemory(QString());
    return;
  }
  ReportFind(step.outcome);
}

void TfindReplace::cmdRepAllClick() {
  DocumentTarget target;
  FindRequest request;
  if (!PrepareRun(target, request)) return;
  // A view-mode or otherwise read-only document is never written: said
  // before any question.
  if (RefusedAsReadOnly(target)) return;
  ScintillaFindEditor view(target.editor);
  // Without a selection (the user clicked into the document after the
  // search) the caret's line is where "from here" starts.
  const int line = view.SelectionStart().line;
  const QString find = ddmruFind->currentText();
  const QString replace = ddmruReplace->currentText();
  // The line's number stays on the line of the words before it: the box
  // wraps a long question at any other blank.
  const QChar keptTogether(0x00A0);
  QString question;
  if (!services_.TranslatedText(87).isEmpty() && !services_.TranslatedText(88).isEmpty() &&
      !services_.TranslatedText(89).isEmpty() && !services_.TranslatedText(64).isEmpty()) {
    QString beforeLine = services_.Text(89, QString());
    if (beforeLine.endsWith(' ')) beforeLine.back() = keptTogether;
    question = services_.Text(87, QString()) + find + services_.Text(88, QString()) + replace +
               beforeLine + QString::number(line) + services_.Text(64, QString());
  } else {
    question = "Click Yes to replace all occurrences of " + find + " with " + replace +
               " starting with line" + keptTogether + QString::number(line) +
               "\nClick No to replace all occurrences starting from the beginning";
  }
  const platform::MessageButton answer =
      services_.ShowMessage(QString(), question, platform::MessageIcon::Question,
                            platform::kYes | platform::kNo | platform::kCancel, platform::kYes);
  if (answer != platform::kYes && answer != platform::kNo) return;
  ReplaceAllRun run;
  try {
    SetReplaceEnabled(false);
    DelayScope delay(delayTimer_);
    BusyCursor busy;
    SearchProgress progress(target.editor->window(), progressDelayMs_);
    request.monitor = progress.Monitor();
    run = ReplaceAllIn(target.editor, request, answer == platform::kYes);
  } catch (const std::bad_alloc&) {
    // Memory ran out around the run (its progress, the cursor): what was
    // written stands, or nothing was.
    if (run.replaced == 0) run.outcome = ReplaceAllRun::Outcome::OutOfMemory;
  }
  // The run's matches and the bytes built for its pieces go back to the
  // system; what stays is the undo history's copy of the pieces.
  platform::GiveFreedBlocksBack();
  if (run.outcome == ReplaceAllRun::Outcome::Stopped) return;  // nothing was replaced
  if (run.outcome == ReplaceAllRun::Outcome::OutOfMemory) {
    ShowOutOfMemory(QStringLiteral("Nothing was replaced."));
    return;
  }
  // The user learns what the run did, nothing found included.
  services_.ShowMessage(QString(), ReplacedCountText(run.replaced),
                        platform::MessageIcon::Information);
}

void TfindReplace::ShowOutOfMemory(const QString& outcome) { services_.ShowOutOfMemory(outcome); }

QString TfindReplace::ReplacedCountText(int replaced) {
  if (replaced == 0) return QStringLiteral("No occurrences were replaced.");
  if (replaced == 1) return QStringLiteral("1 occurrence was replaced.");
  return QStringLiteral("%1 occurrences were replaced.").arg(replaced);
}

}  // namespace corvelle
