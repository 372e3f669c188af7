/*
 * A narrow button column beside the main window that drives a manual compare of two editors.
 * StartManualCompare stores both editors and the rules, shows the panel and strips the left
 * margins. Every button then works on those two QPointers until Close, or
 * EndManualCompareForEditor, restores the margins, clears the pointers, hides the panel and emits
 * manualCompareEnded. The searches snapshot both editors, pass the engine functions 1-based
 * current lines and select the lines it returns, while Top, Bottom and the arrows only move
 * carets. Copy-to-left writes the right selection into the left editor as one Undo step, in the
 * left document's line-break form.
 */
#include "editing/compare_ui/manual_compare_panel.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <new>
#include <string>

#include "appcore/editor_bytes.h"

namespace corvelle {

namespace {

// Width of the panel and of every full-width button made by PanelButton.
constexpr int kPanelWidth = 44;
// Columns a spinner selects of the line it moves to.
constexpr int kSpinnerSelection = 200;

// Buttons are placed by absolute geometry, not by a layout. ArrangeComparePanel later moves the
// lower ones whenever the height changes.
QToolButton* PanelButton(QWidget* parent, const char* name, const QString& text,
                         const QString& hint, int top, int height) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setText(text);
  b->setToolTip(hint);
  b->setAutoRaise(true);
  b->setGeometry(0, top, kPanelWidth, height);
  return b;
}

// The document's current line for the searches (0-based): where its selection
// begins, or the first line without a selection.
int CurrentLine(const QsciScintilla* editor) {
  if (!editor->hasSelectedText()) return 0;
  int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
  editor->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
  return lineFrom;
}

// The blank space left of the text, in pixels.
void SetLeftMargin(QsciScintilla* editor, int pixels) {
  editor->SendScintilla(QsciScintillaBase::SCI_SETMARGINLEFT, 0ul, static_cast<long>(pixels));
}

// Unlike CurrentLine, this reads the caret itself. The spinners and the copy use it.
int CaretLine(const QsciScintilla* editor) {
  int line = 0, index = 0;
  editor->getCursorPosition(&line, &index);
  return line;
}

}  // namespace

// Up emits stepped(true) and Down emits stepped(false), so one slot taking a bool serves both
// arrows of a pair.
TUpDownButtons::TUpDownButtons(QWidget* parent) : QWidget(parent) {
  Up = new QToolButton(this);
  Up->setObjectName(QStringLiteral("Up"));
  Up->setArrowType(Qt::UpArrow);
  Down = new QToolButton(this);
  Down->setObjectName(QStringLiteral("Down"));
  Down->setArrowType(Qt::DownArrow);
  QBoxLayout* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(Up);
  layout->addWidget(Down);
  connect(Up, &QToolButton::clicked, this, [this] { emit stepped(true); });
  connect(Down, &QToolButton::clicked, this, [this] { emit stepped(false); });
}

TManualComparePanel::TManualComparePanel(QWidget* mainWindow, CompareUiServices services)
    : QWidget(mainWindow), services_(CompleteCompareUiServices(std::move(services))) {
  setObjectName(QStringLiteral("mComparePanel"));
  setFixedWidth(kPanelWidth);
  setMinimumHeight(270);
  btnMCompTop = PanelButton(this, "btnMCompTop", QStringLiteral("Top"),
                            QStringLiteral("Go to top of both files"), 0, 24);
  UpDownBoth = new TUpDownButtons(this);
  UpDownBoth->setObjectName(QStringLiteral("UpDownBoth"));
  UpDownBoth->setToolTip(QStringLiteral("Move up or down one block in both files"));
  UpDownBoth->setGeometry(3, 26, 38, 44);
  btnMCompBottom = PanelButton(this, "btnMCompBottom", QStringLiteral("Bot"),
                               QStringLiteral("Go to bottom of both files"), 72, 24);
  UpDownLeft = new TUpDownButtons(this);
  UpDownLeft->setObjectName(QStringLiteral("UpDownLeft"));
  UpDownLeft->setToolTip(QStringLiteral("Move up or down one block in left file"));
  UpDownLeft->setGeometry(1, 100, 20, 24);
  UpDownRight = new TUpDownButtons(this);
  UpDownRight->setObjectName(QStringLiteral("UpDownRight"));
  UpDownRight->setToolTip(QStringLiteral("Move up or down one block in right file"));
  UpDownRight->setGeometry(23, 100, 20, 24);
  btnMCompCopyToLeft =
      PanelButton(this, "btnMCompCopyToLeft", QStringLiteral("<<"),
                  QStringLiteral("Copy selected data from right to left"), 132, 25);
  btnMCompNextC = PanelButton(this, "btnMCompNextC", QStringLiteral("Char"),
                              QStringLiteral("Find next mismatch (Exact match)"), 155, 32);
  btnMCompMatchC = PanelButton(this, "btnMCompMatchC", QStringLiteral("="),
                               QStringLiteral("Find matching block (Exact match)"), 182, 13);
  btnMCompNextN = PanelButton(
      this, "btnMCompNextN", QStringLiteral("N"),
      QStringLiteral("Find next mismatch (Ignore sequence numbers, spaces, and comments)"), 191,
      32);
  QFont struck = btnMCompNextN->font();
  struck.setStrikeOut(true);
  btnMCompNextN->setFont(struck);
  btnMCompMatchN = PanelButton(
      this, "btnMCompMatchN", QStringLiteral("="),
      QStringLiteral("Find matching block (Ignore sequence numbers, spaces, and comments)"), 223,
      13);
  for (QToolButton* b : {btnMCompMatchC, btnMCompMatchN}) {
    QFont bold = b->font();
    bold.setBold(true);
    bold.setPixelSize(16);
    b->setFont(bold);
  }
  btnMCompClose = PanelButton(this, "btnMCompClose", QStringLiteral("Close"),
                              QStringLiteral("Return to normal editing"), 233, 24);
  // Only the Close caption has a text number; the other captions keep their English text.
  TranslateCaptions();
  // The panel starts hidden. IsActive and resizeEvent both depend on it being shown.
  hide();

  connect(btnMCompTop, &QToolButton::clicked, this, &TManualComparePanel::btnMCompTopClick);
  connect(btnMCompBottom, &QToolButton::clicked, this, &TManualComparePanel::btnMCompBottomClick);
  connect(btnMCompNextC, &QToolButton::clicked, this, &TManualComparePanel::btnMCompNextCClick);
  connect(btnMCompNextN, &QToolButton::clicked, this, &TManualComparePanel::btnMCompNextNClick);
  connect(btnMCompMatchC, &QToolButton::clicked, this, &TManualComparePanel::btnMCompMatchCClick);
  connect(btnMCompMatchN, &QToolButton::clicked, this, &TManualComparePanel::btnMCompMatchNClick);
  connect(btnMCompCopyToLeft, &QToolButton::clicked, this,
          &TManualComparePanel::btnMCompCopyToLeftClick);
  connect(btnMCompClose, &QToolButton::clicked, this, &TManualComparePanel::btnMCompCloseClick);
  connect(UpDownBoth, &TUpDownButtons::stepped, this, &TManualComparePanel::UpDownBothClick);
  connect(UpDownLeft, &TUpDownButtons::stepped, this, &TManualComparePanel::UpDownLeftClick);
  connect(UpDownRight, &TUpDownButtons::stepped, this, &TManualComparePanel::UpDownRightClick);
}

void TManualComparePanel::TranslateCaptions() {
  btnMCompClose->setText(CompareText(services_, 300, btnMCompClose->text()));
}

void TManualComparePanel::StartManualCompare(QsciScintilla* left, int leftFileType,
                                             LineBreakForm leftLineBreak, QsciScintilla* right,
                                             int rightFileType, const CompareContext& context) {
  left_ = left;
  right_ = right;
  leftLineBreak_ = leftLineBreak;
  // The rules come from the two file types, and the context given here then replaces the one they
  // carried.
  rules_ = NormalisedManualRules(leftFileType, rightFileType);
  rules_.Context = context;
  show();
  // Done right after show(), because resizeEvent skips arranging while the panel is hidden.
  ArrangeComparePanel();
  for (QsciScintilla* editor : {left, right}) {
    // Close puts the margin back to 10.
    SetLeftMargin(editor, 0);
    // Setting the cursor also drops any selection, so both searches begin from the first line.
    editor->setCursorPosition(0, 0);
  }
}

// An editor destroyed during the compare turns its QPointer null, which ends the active state
// without Close.
bool TManualComparePanel::IsActive() const { return left_ && right_ && !isHidden(); }

void TManualComparePanel::btnMCompCloseClick() {
  // Either editor may already be gone, hence the null checks. Margins are restored before the
  // pointers are cleared.
  for (QsciScintilla* editor : {left_.data(), right_.data()})
    if (editor) SetLeftMargin(editor, 10);
  left_.clear();
  right_.clear();
  hide();
  emit manualCompareEnded();
}

void TManualComparePanel::EndManualCompareForEditor(QsciScintilla* editor) {
  // Called for an editor that is going away. It ends the compare only when that editor is one of
  // the pair, and ignores any other.
  if (editor == nullptr || !left_ || !right_) return;
  if (editor == left_ || editor == right_) btnMCompCloseClick();
}

void TManualComparePanel::ArrangeComparePanel() {
  // Stacks the lower buttons up from the bottom edge, leaving the upper ones where the constructor
  // put them. Example: at height 400, Close sits at 376, MatchN at 376-13-10=353, NextN at 321,
  // MatchC at 321-13-10=298 and NextC at 266.
  const int h = height();
  btnMCompClose->move(0, h - btnMCompClose->height());
  btnMCompMatchN->move(0, btnMCompClose->y() - btnMCompMatchN->height() - 10);
  btnMCompNextN->move(0, btnMCompMatchN->y() - btnMCompNextN->height());
  btnMCompMatchC->move(0, btnMCompNextN->y() - btnMCompMatchC->height() - 10);
  btnMCompNextC->move(0, btnMCompMatchC->y() - btnMCompNextC->height());
}

void TManualComparePanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!isHidden()) ArrangeComparePanel();
}

void TManualComparePanel::btnMCompTopClick() {
  for (QsciScintilla* editor : {left_.data(), right_.data()})
    if (editor) editor->setCursorPosition(0, 0);
}

void TManualComparePanel::btnMCompBottomClick() {
  for (QsciScintilla* editor : {left_.data(), right_.data()})
    if (editor) editor->setCursorPosition(std::max(editor->lines() - 1, 0), 0);
}

void TManualComparePanel::ShowStep(const ManualStep& step) {
  // Steps are 1-based. A side whose step is below 1 keeps its current selection.
  if (step.Left >= 1) SelectLineStart(left_, step.Left - 1);
  if (step.Right >= 1) SelectLineStart(right_, step.Right - 1);
}

void TManualComparePanel::FindMismatch(bool normalised) {
  if (!left_ || !right_) return;
  // The wait cursor covers the snapshots and the search, and is restored before the result is
  // selected.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const EditorSnapshot l = TakeEditorSnapshot(left_);
  const EditorSnapshot r = TakeEditorSnapshot(right_);
  // Turns the 0-based current lines into the 1-based line numbers the engine functions take.
  const int i = CurrentLine(left_) + 1;
  const int j = CurrentLine(right_) + 1;
  const ManualStep step = normalised ? NextNormalisedMismatch(l.Lines, r.Lines, i, j, rules_)
                                     : NextExactMismatch(l.Lines, r.Lines, i, j);
  QApplication::restoreOverrideCursor();
  ShowStep(step);
}

void TManualComparePanel::FindMatch(bool normalised) {
  if (!left_ || !right_) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const EditorSnapshot l = TakeEditorSnapshot(left_);
  const EditorSnapshot r = TakeEditorSnapshot(right_);
  // A null rules pointer asks for an exact match. The result is a 1-based right line, and 0 or
  // less changes nothing.
  const int k = NextMatchingRightLine(l.Lines, r.Lines, CurrentLine(left_) + 1,
                                      CurrentLine(right_) + 1, normalised ? &rules_ : nullptr);
  QApplication::restoreOverrideCursor();
  if (k > 0) {
    SelectLineStart(right_, k - 1);
    // Scrolls back to column 0 so the start of the matching line is visible.
    right_->SendScintilla(QsciScintillaBase::SCI_SETXOFFSET, 0ul, 0l);
  }
}

void TManualComparePanel::btnMCompNextCClick() { FindMismatch(false); }

void TManualComparePanel::btnMCompNextNClick() { FindMismatch(true); }

void TManualComparePanel::btnMCompMatchCClick() { FindMatch(false); }

void TManualComparePanel::btnMCompMatchNClick() { FindMatch(true); }

void TManualComparePanel::StepEditor(QsciScintilla* editor, bool up) {
  if (editor == nullptr) return;
  const int line = CaretLine(editor);
  if (up && line > 0)
    SelectLineStart(editor, line - 1, kSpinnerSelection);
  else if (!up && line + 1 < editor->lines())
    SelectLineStart(editor, line + 1, kSpinnerSelection);
}

void TManualComparePanel::UpDownBothClick(bool up) {
  StepEditor(left_, up);
  StepEditor(right_, up);
}

void TManualComparePanel::UpDownLeftClick(bool up) { StepEditor(left_, up); }

void TManualComparePanel::UpDownRightClick(bool up) { StepEditor(right_, up); }

void TManualComparePanel::btnMCompCopyToLeftClick() {
  if (!left_ || !right_ || !right_->hasSelectedText()) return;
  // A read-only left document takes nothing.
  if (left_->isReadOnly()) return;
  bool written = false;
  try {
    std::string text = SelectedBytes(right_);
    bool replacing = false;
    if (left_->hasSelectedText()) {
      int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
      left_->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
      // A left selection starting at column 0 is replaced. One starting mid-line is handled as if
      // there were no selection.
      replacing = indexFrom == 0;
    }
    if (!replacing) {
      // The copied text goes in as lines of its own above the caret line.
      left_->setCursorPosition(CaretLine(left_), 0);
      // The line break is added before conversion, so InLineBreakForm turns it into the left
      // document's form along with the copied text.
      text += "\r\n";
    }
    std::string converted;
    // bytes may view either text or converted, and both stay alive until the write below.
    const std::string_view bytes = InLineBreakForm(text, leftLineBreak_, converted);
    // One guarded write, one step for Undo: whole, or the document as it was.
    GuardedEditorWrite write(left_, {.oneUndoStep = true});
    written = write.ReplaceSelection(bytes);
  } catch (const std::bad_alloc&) {
    // No room for the copy itself: nothing went in.
  }
  // written stays false both when an allocation fails and when the guarded write reports failure,
  // and both cases show the out-of-memory message.
  if (!written) services_.Services().ShowOutOfMemory();
}

}  // namespace corvelle
