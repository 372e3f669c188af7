/*
 * Shows two programs side by side in read-only QScintilla panes and aligns them line by line.
 * SetRequest (or Open Files) loads each side's text from a file through LoadFile, or takes it from
 * the request. ShowLoadedTexts splits the texts into lines and fills the panes. The Compare
 * buttons run AlignLines, and ShowRows redraws the panes from the resulting rows, marking unequal
 * ones. The find arrows walk those rows. The right pane drives both panes: its scroll bar, caret,
 * wheel and arrow keys move the left pane too. compareState_ is 0 before any compare, 2 while
 * AlignLines runs and 1 after it; state 2 blocks closing, and state 1 makes the next compare
 * reload document sides.
 */
#include "editing/compare_ui/compare_window.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <charconv>

#include "appcore/editor_bytes.h"
#include "editing/compare_ui/difference_file_dialog.h"
#include "platform/window_place.h"

namespace corvelle {

namespace {

// The panes show the two programs line by line, lines joined with CR LF
// whatever form the programs were read with: the panes are never saved.
constexpr LineBreakForm kPaneLineBreak = LineBreakForm::CrLf;
// Pane markers: the difference background and the caret arrow in the margin.
constexpr int kDifferenceMarker = 0;
constexpr int kArrowMarker = 1;
// Text style of a difference row.
constexpr int kDifferenceStyle = 1;

// Margin 0 is hidden and margin 1 (12 px, not clickable) holds the markers. Style 1, white on the
// pane's difference colour, is what ShowRows paints over the text of a marked row.
void SetupPane(QsciScintilla* pane, const QColor& differenceColour) {
  SetEightBitMode(pane);
  pane->setReadOnly(true);
  QFont font(QStringLiteral("Courier New"), 8);
  font.setStyleHint(QFont::TypeWriter);
  pane->setFont(font);
  // A tab advances only to the next column, so it takes one column.
  pane->setTabWidth(1);
  pane->setMarginWidth(0, 0);
  pane->setMarginWidth(1, 12);
  pane->setMarginSensitivity(1, false);
  pane->markerDefine(QsciScintilla::Background, kDifferenceMarker);
  pane->setMarkerBackgroundColor(differenceColour, kDifferenceMarker);
  pane->markerDefine(QsciScintilla::RightArrow, kArrowMarker);
  pane->setMarkerBackgroundColor(Qt::darkBlue, kArrowMarker);
  pane->setMarkerForegroundColor(Qt::darkBlue, kArrowMarker);
  pane->SendScintilla(QsciScintillaBase::SCI_STYLESETFORE,
                      static_cast<unsigned long>(kDifferenceStyle), QColor(Qt::white));
  pane->SendScintilla(QsciScintillaBase::SCI_STYLESETBACK,
                      static_cast<unsigned long>(kDifferenceStyle), differenceColour);
  pane->SendScintilla(QsciScintillaBase::SCI_STYLESETFONT,
                      static_cast<unsigned long>(kDifferenceStyle),
                      font.family().toLatin1().constData());
  pane->SendScintilla(QsciScintillaBase::SCI_STYLESETSIZE,
                      static_cast<unsigned long>(kDifferenceStyle), 8l);
  // With filling off, a selection does not colour past the end of its line.
  pane->SendScintilla(QsciScintillaBase::SCI_SETSELEOLFILLED, 0ul, 0l);
}

// The panes' default colours: black on white, or for unrelated programs
// white on the pane's colour.
void SetDefaultColours(QsciScintilla* pane, const QColor& fore, const QColor& back) {
  // Style 0, which plain pane text carries, is set along with STYLE_DEFAULT, and QScintilla's own
  // paper and colour are set too, so that every part of the pane changes together.
  pane->SendScintilla(QsciScintillaBase::SCI_STYLESETFORE,
                      static_cast<unsigned long>(QsciScintillaBase::STYLE_DEFAULT), fore);
  pane->SendScintilla(QsciScintillaBase::SCI_STYLESETBACK,
                      static_cast<unsigned long>(QsciScintillaBase::STYLE_DEFAULT), back);
  pane->SendScintilla(QsciScintillaBase::SCI_STYLESETFORE, 0ul, fore);
  pane->SendScintilla(QsciScintillaBase::SCI_STYLESETBACK, 0ul, back);
  pane->setPaper(back);
  pane->setColor(fore);
}

// Puts CR LF between lines but none after the last one: {"G0", "M30"} gives "G0\r\nM30", and an
// empty list gives an empty text.
std::string JoinLines(const std::vector<std::string_view>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += "\r\n";
    text += lines[i];
  }
  return text;
}

// A tolerance text: empty means 0; otherwise a plain decimal number.
bool ParseTolerance(const QString& text, double& value) {
  const QByteArray bytes = text.trimmed().toLatin1();
  if (bytes.isEmpty()) {
    value = 0.0;
    return true;
  }
  const char* end = bytes.constData() + bytes.size();
  const auto [ptr, ec] = std::from_chars(bytes.constData(), end, value);
  return ec == std::errc() && ptr == end && value >= 0.0;
}

}  // namespace

namespace {

// The smallest first-time size in pixels, used when no stored placement applies.
constexpr int kDefaultWidth = 720;
constexpr int kDefaultHeight = 377;

}  // namespace

// The services are completed here, so LoadFile, DocumentText and ExitProgram can be called later
// without checks.
TCompare::TCompare(QWidget* owner, CompareUiServices services)
    : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint),
      services_(CompleteCompareUiServices(std::move(services))) {
  setProperty("HelpContext", 80);  // F1: the comparing programs help page
  // Closing destroys the window, so a holder of the returned pointer must drop it once
  // compareClosing is emitted.
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("Compare"));
  BuildForm();
  // Escape closes the window as its Close button does, wherever the
  // keyboard is in it.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setContext(Qt::WindowShortcut);
  connect(escape, &QShortcut::activated, this, &TCompare::cmdCloseClick);
  // Captions are translated after BuildForm because each control's built-in caption is the
  // fallback passed to CompareText.
  TranslateCaptions();
}

TCompare::~TCompare() = default;

void TCompare::BuildForm() {
  setWindowTitle(QStringLiteral("Compare"));
  // No minimum width of its own: the layouts keep every caption in full.
  setMinimumHeight(200);

  lblFilenameLeft = Named(new QLabel(this), "lblFilenameLeft");
  lblFilenameRight = Named(new QLabel(this), "lblFilenameRight");
  // The ignored horizontal size policy lets a long path shrink its label instead of widening the
  // window; ShowPaneName elides the path to fit.
  for (QLabel* label : {lblFilenameLeft, lblFilenameRight})
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

  text1 = Named(new QsciScintilla(this), "text1");
  text2 = Named(new QsciScintilla(this), "text2");
  SetupPane(text1, QColor(Qt::red));
  SetupPane(text2, QColor(Qt::blue));
  // The left pane has no scroll bars and takes no focus, so all scrolling and caret movement come
  // from the right pane through the connections and filters below.
  text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  text1->setFocusPolicy(Qt::NoFocus);
  text2->setCaretWidth(1);
  text2->setCaretForegroundColor(Qt::gray);
  // The left pane's viewport is filtered for the wheel, and the right pane and the window itself
  // are filtered for the Up and Down keys.
  text1->viewport()->installEventFilter(this);
  text2->installEventFilter(this);
  installEventFilter(this);
  connect(text2->verticalScrollBar(), &QScrollBar::valueChanged, this,
          [this](int) { text1->setFirstVisibleLine(text2->firstVisibleLine()); });
  // The left caret follows only to a line that the left pane has; this matters before a compare,
  // when the two programs can differ in length.
  connect(text2, &QsciScintilla::cursorPositionChanged, this, [this](int line, int) {
    int leftLine = 0;
    int index = 0;
    text1->getCursorPosition(&leftLine, &index);
    if (leftLine != line && line < text1->lines()) text1->setCursorPosition(line, 0);
    UpdateArrow();
  });

  Panel1 = Named(new QWidget(this), "Panel1");
  Panel1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

  grpCompareNumeric =
      Named(new QGroupBox(QStringLiteral("Numeric Compare"), Panel1), "grpCompareNumeric");
  lblToler = Named(new QLabel(QStringLiteral("Tolerance:"), grpCompareNumeric), "lblToler");
  txtToler = Named(new QLineEdit(QStringLiteral("0"), grpCompareNumeric), "txtToler");
  // Only digits and points can be typed; the value is checked at Compare.
  txtToler->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), txtToler));
  txtToler->setMaximumWidth(70);
  lblResync = Named(new QLabel(QStringLiteral("Resync:"), grpCompareNumeric), "lblResync");
  txtResync = Named(new QSpinBox(grpCompareNumeric), "txtResync");
  // The Resync value, 5 to 25 and stopping at the ends, becomes AlignSettings.ResyncWindow for a
  // numeric compare.
  txtResync->setRange(5, 25);
  txtResync->setValue(5);
  txtResync->setWrapping(false);
  cmdNumeric = Named(new QPushButton(QStringLiteral("Compare"), grpCompareNumeric), "cmdNumeric");
  auto* numericLayout = new QGridLayout(grpCompareNumeric);
  numericLayout->addWidget(lblToler, 0, 0);
  numericLayout->addWidget(txtToler, 0, 1);
  numericLayout->addWidget(cmdNumeric, 0, 2);
  numericLayout->addWidget(lblResync, 1, 0);
  numericLayout->addWidget(txtResync, 1, 1);

  grpCompareCharacter =
      Named(new QGroupBox(QStringLiteral("Character Compare"), Panel1), "grpCompareCharacter");
  cmdCharacter =
      Named(new QPushButton(QStringLiteral("Compare"), grpCompareCharacter), "cmdCharacter");
  cbIgnoreBlanks =
      Named(new QCheckBox(QStringLiteral("Ignore Blanks"), grpCompareCharacter), "cbIgnoreBlanks");
  cbIgnoreSeq = Named(new QCheckBox(QStringLiteral("Ignore Sequence Numbers"), grpCompareCharacter),
                      "cbIgnoreSeq");
  cbIgnoreComments = Named(new QCheckBox(QStringLiteral("Ignore Comments"), grpCompareCharacter),
                           "cbIgnoreComments");
  auto* characterLayout = new QGridLayout(grpCompareCharacter);
  characterLayout->addWidget(cmdCharacter, 0, 0, 2, 1);
  characterLayout->addWidget(cbIgnoreSeq, 0, 1);
  characterLayout->addWidget(cbIgnoreBlanks, 1, 1);
  characterLayout->addWidget(cbIgnoreComments, 0, 2);

  grpFind = Named(new QGroupBox(QStringLiteral("Find Unequal"), Panel1), "grpFind");
  cmdFindPrev = Named(new QToolButton(grpFind), "cmdFindPrev");
  cmdFindPrev->setArrowType(Qt::UpArrow);
  cmdFindNext = Named(new QToolButton(grpFind), "cmdFindNext");
  cmdFindNext->setArrowType(Qt::DownArrow);
  auto* findLayout = new QHBoxLayout(grpFind);
  findLayout->addWidget(cmdFindPrev);
  findLayout->addWidget(cmdFindNext);

  grpDiffs = Named(new QGroupBox(QStringLiteral("Differences"), Panel1), "grpDiffs");
  cmdDiffs = Named(new QPushButton(QStringLiteral("Save"), grpDiffs), "cmdDiffs");
  (new QHBoxLayout(grpDiffs))->addWidget(cmdDiffs);

  grpFiles = Named(new QGroupBox(Panel1), "grpFiles");
  cmdCFiles = Named(new QPushButton(QStringLiteral("Open Files"), grpFiles), "cmdCFiles");
  (new QHBoxLayout(grpFiles))->addWidget(cmdCFiles);
  // The group is hidden here; SetRequest shows it only in compare mode.
  grpFiles->hide();

  cmdClose = Named(new QPushButton(QStringLiteral("Close"), Panel1), "cmdClose");
  ProgressComp = Named(new QProgressBar(Panel1), "ProgressComp");
  // AlignLines reports percentages, so the bar's range is 0 to 100, and it is reset to 0 after
  // each run.
  ProgressComp->setRange(0, 100);
  ProgressComp->setValue(0);
  ProgressComp->setTextVisible(false);
  auto* closeColumn = new QVBoxLayout;
  closeColumn->addWidget(ProgressComp);
  closeColumn->addWidget(cmdClose);

  auto* panelLayout = new QHBoxLayout(Panel1);
  panelLayout->setContentsMargins(4, 2, 4, 2);
  panelLayout->addWidget(grpCompareNumeric);
  panelLayout->addWidget(grpCompareCharacter);
  panelLayout->addWidget(grpFind);
  panelLayout->addWidget(grpDiffs);
  panelLayout->addWidget(grpFiles);
  panelLayout->addStretch(1);
  panelLayout->addLayout(closeColumn);

  auto* labels = new QHBoxLayout;
  labels->addWidget(lblFilenameLeft, 1);
  labels->addWidget(lblFilenameRight, 1);
  auto* panes = new QHBoxLayout;
  panes->setSpacing(0);
  panes->addWidget(text1, 1);
  panes->addWidget(text2, 1);
  auto* main = new QVBoxLayout(this);
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(0);
  main->addLayout(labels);
  main->addLayout(panes, 1);
  main->addWidget(Panel1);

  // Both compares, the find arrows and Save start disabled. Loading texts enables character
  // compare, and ApplyCompareKind sets numeric compare by the programs' types.
  cmdFindNext->setEnabled(false);
  cmdFindPrev->setEnabled(false);
  cmdDiffs->setEnabled(false);
  cmdCharacter->setEnabled(false);
  cmdNumeric->setEnabled(false);

  connect(cmdNumeric, &QPushButton::clicked, this, &TCompare::cmdNumericClick);
  connect(cmdCharacter, &QPushButton::clicked, this, &TCompare::cmdCharacterClick);
  connect(cmdFindNext, &QToolButton::clicked, this, &TCompare::cmdFindNextClick);
  connect(cmdFindPrev, &QToolButton::clicked, this, &TCompare::cmdFindPrevClick);
  connect(cmdDiffs, &QPushButton::clicked, this, &TCompare::cmdDiffsClick);
  connect(cmdCFiles, &QPushButton::clicked, this, &TCompare::cmdCFilesClick);
  connect(cmdClose, &QPushButton::clicked, this, &TCompare::cmdCloseClick);
}

// Each call passes the control's current caption as the fallback, so a missing language text keeps
// the English caption. Both Compare buttons share text 185.
void TCompare::TranslateCaptions() {
  auto t = [this](int n, const QString& builtIn) { return CompareText(services_, n, builtIn); };
  cmdClose->setText(t(300, cmdClose->text()));
  cmdCharacter->setText(t(185, cmdCharacter->text()));
  cmdNumeric->setText(t(185, cmdNumeric->text()));
  cmdCFiles->setText(t(319, cmdCFiles->text()));
  cmdDiffs->setText(t(330, cmdDiffs->text()));
  cbIgnoreSeq->setText(t(579, cbIgnoreSeq->text()));
  cbIgnoreBlanks->setText(t(580, cbIgnoreBlanks->text()));
  cbIgnoreComments->setText(t(581, cbIgnoreComments->text()));
  setWindowTitle(t(115, windowTitle()));
  grpCompareNumeric->setTitle(t(583, grpCompareNumeric->title()));
  grpCompareCharacter->setTitle(t(584, grpCompareCharacter->title()));
  lblToler->setText(t(186, lblToler->text()));
  lblResync->setText(t(582, lblResync->text()));
  grpFind->setTitle(t(187, grpFind->title()));
  grpDiffs->setTitle(t(198, grpDiffs->title()));
}

void TCompare::SetRequest(const CompareSide& left, const CompareSide& right,
                          const CompareWindowSettings& settings) {
  // Every previous compare is forgotten: the state is back to 0, the rows are gone and any cancel
  // request is cleared.
  settings_ = settings;
  cancelRequested_ = false;
  compareState_ = 0;
  rows_.clear();
  leftIsFile_ = left.IsFile;
  rightIsFile_ = right.IsFile;
  grpDiffs->setVisible(!settings.HideDifferences);
  // Compare mode loads only when both sides name files; with both names empty, the panes stay
  // empty until Open Files. Both sides then count as files, so a later compare never asks
  // DocumentText for them.
  if (settings.CompareMode) {
    if (left.IsFile && right.IsFile) {
      LoadSideFromFile(true, left.Name);
      LoadSideFromFile(false, right.Name);
      cmdCharacter->setEnabled(true);
    }
    leftIsFile_ = rightIsFile_ = true;
    grpFiles->show();
  } else {
    // A file side is read from disk; any other side takes the request's text, type and name as
    // they are.
    for (bool isLeft : {true, false}) {
      const CompareSide& side = isLeft ? left : right;
      if (side.IsFile) {
        LoadSideFromFile(isLeft, side.Name);
      } else {
        (isLeft ? leftText_ : rightText_) = side.Text;
        (isLeft ? leftType_ : rightType_) = side.FileType;
        (isLeft ? leftName_ : rightName_) = side.Name;
        ShowPaneName(isLeft ? lblFilenameLeft : lblFilenameRight, side.Name);
      }
    }
    cmdCharacter->setEnabled(true);
  }
  // The three checkboxes mirror the bits of settings.Options, and CompareOptions turns them back
  // into bits when the window closes.
  cbIgnoreSeq->setChecked((settings.Options & CompareIgnoreSequence) != 0);
  cbIgnoreBlanks->setChecked((settings.Options & CompareIgnoreBlanks) != 0);
  cbIgnoreComments->setChecked((settings.Options & CompareIgnoreComments) != 0);
  // The texts are shown before ApplyCompareKind because that step only reads the two types that
  // the loads just set.
  ShowLoadedTexts();
  ApplyCompareKind();
}

// When the read fails, a warning naming the path is shown and the side's text, type and name are
// left unchanged. Callers use the false return to stop.
bool TCompare::LoadSideFromFile(bool left, const QString& path) {
  const std::optional<LoadedProgram> program = services_.LoadFile(path);
  if (!program) {
    services_.ShowMessage(CompareText(services_, 90, QStringLiteral("Unable to read file")) +
                              QStringLiteral("\n") + path,
                          platform::MessageIcon::Warning);
    return false;
  }
  (left ? leftText_ : rightText_) = program->Text;
  (left ? leftType_ : rightType_) = program->FileType;
  (left ? leftName_ : rightName_) = path;
  ShowPaneName(left ? lblFilenameLeft : lblFilenameRight, path);
  return true;
}

// Only the text is replaced; the side's type and name stay as the request gave them.
void TCompare::LoadSideFromDocument(bool left, const QString& name) {
  // A document closed since the request leaves the pane as it was.
  if (std::optional<std::string> text = services_.DocumentText(name))
    (left ? leftText_ : rightText_) = std::move(*text);
}

// Elides in the middle to the label's width, using at least 40 px even before layout has sized the
// label. The full name goes into the tooltip, and an empty name leaves the label as it was.
// showEvent and resizeEvent call this again as the width changes.
void TCompare::ShowPaneName(QLabel* label, const QString& name) {
  if (name.isEmpty()) return;
  label->setToolTip(name);
  const int width = std::max(label->width(), 40);
  label->setText(label->fontMetrics().elidedText(name, Qt::ElideMiddle, width));
}

void TCompare::ShowLoadedTexts() {
  // The line lists are string views, the type JoinLines takes. Each change to a side's text in
  // this class is followed by this split before the lines are read again.
  leftLines_ = SplitProgramLines(leftText_);
  rightLines_ = SplitProgramLines(rightText_);
  SetPaneColours(false);
  SetEditorBytes(text1, JoinLines(leftLines_), kPaneLineBreak);
  SetEditorBytes(text2, JoinLines(rightLines_), kPaneLineBreak);
  MoveCarets(0);
}

void TCompare::ApplyCompareKind() {
  // Numeric compare is offered only when the combined kind is G-code. Ignore Sequence and Ignore
  // Comments are offered for G-code or conversational programs, while Ignore Blanks is always
  // offered.
  compareKind_ = CompareKindOf(leftType_, rightType_);
  cmdNumeric->setEnabled(compareKind_ == FileTypeGCode);
  const bool ncKind = compareKind_ == FileTypeGCode || compareKind_ == FileTypeConversational;
  cbIgnoreSeq->setEnabled(ncKind);
  cbIgnoreComments->setEnabled(ncKind);
}

void TCompare::cmdNumericClick() {
  double tolerance = 0.0;
  // A rejected tolerance stops here with the text selected in its field, and no compare state
  // changes.
  if (!ParseTolerance(txtToler->text(), tolerance)) {
    services_.ShowMessage(QStringLiteral("The tolerance must be a number, for example 0.001."),
                          platform::MessageIcon::Warning);
    txtToler->setFocus();
    txtToler->selectAll();
    return;
  }
  cmdNumeric->setEnabled(false);
  // The Resync spin box sets the resync window, and numeric compare passes no options.
  RunCompare(CompareNumeric, tolerance, txtResync->value(), 0);
  cmdCharacter->setEnabled(true);
  // After the run, numeric compare is enabled again only outside text mode and for the G-code
  // kind.
  cmdNumeric->setEnabled(!settings_.TextMode && compareKind_ == FileTypeGCode);
}

void TCompare::cmdCharacterClick() {
  cmdCharacter->setEnabled(false);
  // A character compare uses tolerance 0 and a fixed resync window of 50, with options built from
  // the kind and the three checkboxes.
  RunCompare(CompareCharacters, 0.0, 50,
             CharacterCompareOptions(compareKind_, cbIgnoreSeq->isChecked(),
                                     cbIgnoreBlanks->isChecked(), cbIgnoreComments->isChecked()));
  cmdCharacter->setEnabled(true);
}

void TCompare::RunCompare(int mode, double tolerance, int window, int options) {
  cmdFindNext->setEnabled(false);
  cmdFindPrev->setEnabled(false);
  cmdDiffs->setEnabled(false);
  cancelRequested_ = false;
  if (compareState_ == 1) {
    // Start again from the programs, not from the marked panes; a document
    // may have been edited since.
    if (!leftIsFile_) LoadSideFromDocument(true, leftName_);
    if (!rightIsFile_) LoadSideFromDocument(false, rightName_);
    ShowLoadedTexts();
  }
  // Plain colours are restored first, since a previous run with no match left the panes white on
  // red and blue.
  SetPaneColours(false);
  compareState_ = 2;
  AlignSettings align;
  align.Mode = mode;
  align.Tolerance = tolerance;
  align.ResyncWindow = window;
  align.Options = options;
  align.Context = settings_.Context;
  // Each progress report runs the event loop so that Close can be clicked. Returning false, once
  // cancelRequested_ is set, makes AlignLines stop with the Cancelled outcome.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const AlignResult result = AlignLines(leftLines_, rightLines_, align, [this](int percent) {
    ProgressComp->setValue(percent);
    QCoreApplication::processEvents();
    return !cancelRequested_;
  });
  QApplication::restoreOverrideCursor();
  ProgressComp->setValue(0);
  lastOutcome_ = result.Outcome;
  rows_ = result.Rows;
  lastFoundRow_ = -1;
  // A cancelled run shows the programs unaligned. Any other run shows the aligned rows, and a run
  // with no match also recolours the whole panes.
  if (result.Outcome == CompareOutcome::Cancelled) {
    ShowLoadedTexts();
  } else {
    ShowRows();
    if (result.Outcome == CompareOutcome::NoMatch) SetPaneColours(true);
  }
  // Only a Different outcome enables the find arrows and Save; every other outcome leaves them
  // disabled from the start of the run.
  if (result.Outcome == CompareOutcome::Different) {
    cmdFindNext->setEnabled(true);
    cmdFindPrev->setEnabled(true);
    cmdDiffs->setEnabled(true);
  }
  MoveCarets(0);
  // State 1 makes the next compare reload the document sides before aligning.
  compareState_ = 1;
}

// Row i becomes line i in both panes, and a side index of -1 leaves an empty line as a gap. For
// example, rows (0,0), (1,-1), (2,1) over left "A B C" and right "A C" give left lines A, B, C and
// right lines A, empty, C.
void TCompare::ShowRows() {
  std::string left;
  std::string right;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (i > 0) {
      left += "\r\n";
      right += "\r\n";
    }
    if (rows_[i].Left >= 0) left += leftLines_[static_cast<std::size_t>(rows_[i].Left)];
    if (rows_[i].Right >= 0) right += rightLines_[static_cast<std::size_t>(rows_[i].Right)];
  }
  SetEditorBytes(text1, left, kPaneLineBreak);
  SetEditorBytes(text2, right, kPaneLineBreak);
  // A marked row gets the background marker and style 1 over its text. An empty line has end equal
  // to start, so it gets only the marker.
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const int line = static_cast<int>(i);
    for (QsciScintilla* pane : {text1, text2}) {
      const bool marked = pane == text1 ? rows_[i].LeftMarked : rows_[i].RightMarked;
      if (!marked) continue;
      pane->markerAdd(line, kDifferenceMarker);
      const long start = pane->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                             static_cast<unsigned long>(line));
      const long end = pane->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION,
                                           static_cast<unsigned long>(line));
      if (end > start) {
        pane->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, static_cast<unsigned long>(start),
                            0l);
        pane->SendScintilla(QsciScintillaBase::SCI_SETSTYLING,
                            static_cast<unsigned long>(end - start),
                            static_cast<long>(kDifferenceStyle));
      }
    }
  }
}

// With no match, the left pane is white on red and the right pane white on blue; otherwise both
// are black on white.
void TCompare::SetPaneColours(bool noMatch) {
  SetDefaultColours(text1, noMatch ? QColor(Qt::white) : QColor(Qt::black),
                    noMatch ? QColor(Qt::red) : QColor(Qt::white));
  SetDefaultColours(text2, noMatch ? QColor(Qt::white) : QColor(Qt::black),
                    noMatch ? QColor(Qt::blue) : QColor(Qt::white));
}

// Setting the right caret also fires the caret-follow handler, which finds the left caret already
// on that line.
void TCompare::MoveCarets(int line) {
  text1->setCursorPosition(line, 0);
  text2->setCursorPosition(line, 0);
  UpdateArrow();
}

// The arrow follows the left caret's line and is drawn in each pane only if that pane has the
// line.
void TCompare::UpdateArrow() {
  int line = 0;
  int index = 0;
  text1->getCursorPosition(&line, &index);
  for (QsciScintilla* pane : {text1, text2}) {
    pane->markerDeleteAll(kArrowMarker);
    if (line < pane->lines()) pane->markerAdd(line, kArrowMarker);
  }
}

// Used after the left pane was scrolled directly, so the right pane, which drives scrolling, lines
// up with it.
void TCompare::SyncRightToLeft() { text2->setFirstVisibleLine(text1->firstVisibleLine()); }

void TCompare::cmdFindNextClick() {
  int caret = 0;
  int index = 0;
  text1->getCursorPosition(&caret, &index);
  // A row already found is passed over; the caret's own row counts otherwise.
  const int row = NextMarkedRow(rows_, caret == lastFoundRow_ ? caret : caret - 1);
  // With no further marked row, nothing moves.
  if (row < 0) return;
  lastFoundRow_ = row;
  MoveCarets(row);
  text1->ensureLineVisible(row);
  SyncRightToLeft();
}

// The search starts from the top visible line rather than the caret. When no marked row lies above
// it, the caret goes to that top line and the pane scrolls back to the start.
void TCompare::cmdFindPrevClick() {
  const int top = text1->firstVisibleLine();
  const int row = PreviousMarkedRow(rows_, top);
  if (row < 0) {
    MoveCarets(top);
    text1->setFirstVisibleLine(0);
  } else {
    lastFoundRow_ = row;
    MoveCarets(row);
    text1->ensureLineVisible(row);
  }
  SyncRightToLeft();
}

void TCompare::cmdDiffsClick() {
  // The difference-file dialog runs modally with this window as its parent.
  TDiffs dialog(this);
  dialog.exec();
}

// If the first file is cancelled or fails to load, nothing is loaded. If the first file loads but
// the second does not, the left pane shows the new first file beside the old right text. Only when
// both load are the state and the buttons reset.
void TCompare::cmdCFilesClick() {
  SetPaneColours(false);
  const QString first = services_.ChooseOpenFile(
      CompareText(services_, 74, QStringLiteral("Open First File For Compare")));
  if (first.isEmpty() || !LoadSideFromFile(true, first)) return;
  const QString second = services_.ChooseOpenFile(
      CompareText(services_, 75, QStringLiteral("Open Second File For Compare")));
  if (second.isEmpty() || !LoadSideFromFile(false, second)) {
    ShowLoadedTexts();
    return;
  }
  rows_.clear();
  compareState_ = 0;
  cmdFindNext->setEnabled(false);
  cmdFindPrev->setEnabled(false);
  cmdDiffs->setEnabled(false);
  cmdCharacter->setEnabled(true);
  ShowLoadedTexts();
  ApplyCompareKind();
}

void TCompare::cmdCloseClick() {
  // A click during a compare can only arrive through the progress callback's event loop. It sets
  // the cancel request, and closeEvent refuses that close, so the first click stops the compare
  // and a second one closes the window.
  if (compareState_ == 2) cancelRequested_ = true;
  close();
}

// Builds the option bits from the checkboxes as they are now; closeEvent reports them with
// compareClosing.
int TCompare::CompareOptions() const {
  int options = 0;
  if (cbIgnoreSeq->isChecked()) options |= CompareIgnoreSequence;
  if (cbIgnoreComments->isChecked()) options |= CompareIgnoreComments;
  if (cbIgnoreBlanks->isChecked()) options |= CompareIgnoreBlanks;
  return options;
}

// A maximized window is stored as -1, 0, 0, 0; otherwise the client area's left, top, width and
// height are stored. showEvent reads back the same four values.
void TCompare::StoredPlacement(int placement[4]) const {
  if (isMaximized()) {
    placement[0] = -1;
    placement[1] = placement[2] = placement[3] = 0;
    return;
  }
  const QRect r = geometry();
  placement[0] = r.left();
  placement[1] = r.top();
  placement[2] = r.width();
  placement[3] = r.height();
}

void TCompare::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Placement happens only on the first show, so a window hidden and shown again stays where it
  // is.
  if (placed_) return;
  placed_ = true;
  const int* p = settings_.Placement;
  if (p[0] == -1) {
    setWindowState(windowState() | Qt::WindowMaximized);
  } else if (p[0] != -2 && p[2] > 0 && p[3] > 0) {
    const QRect screen = this->screen() ? this->screen()->geometry() : QRect(0, 0, 1024, 768);
    // A stored corner within 10 px of the screen's far edge is moved to 1. For example, with a
    // screen 1024 wide, a left of 1014 or more becomes 1.
    const int left = p[0] >= screen.width() - 10 ? 1 : p[0];
    const int top = p[1] >= screen.height() - 10 ? 1 : p[1];
    // A stored placement is the client corner, so PlaceWhole is told it is not the frame corner.
    PlaceWhole(QPoint(left, top), QSize(p[2], p[3]), false);
  } else {
    // The first time: the size the layout asks for, at least the classic
    // 720 x 377, at the tool windows' place.
    const QSize wanted = sizeHint().expandedTo(QSize(kDefaultWidth, kDefaultHeight));
    PlaceWhole(settings_.DialogPlace ? *settings_.DialogPlace : pos(), wanted, true);
  }
  // The names are elided again now that the labels have their real width. Focus goes to the right
  // pane so the arrow keys work at once.
  ShowPaneName(lblFilenameLeft, leftName_);
  ShowPaneName(lblFilenameRight, rightName_);
  text2->setFocus();
}

// Within the screen's free area with its frame, so that the title bar and
// its close button are never cut by the screen's edge. `at` is the frame's
// corner (a dialog place) or the client area's (a stored placement).
void TCompare::PlaceWhole(QPoint at, QSize size, bool frameCorner) {
  // `size` is the client size. Bounding it to the free area minus the frame, then placing the
  // framed rectangle, keeps the frame on screen. For example, with margins 8 left and 31 top, a
  // stored client corner of (100, 200) becomes the frame corner (92, 169). The geometry then set
  // is that corner plus (8, 31).
  const QMargins m = FrameMargins();
  const QPoint frameToClient(m.left(), m.top());
  const QScreen* on = QGuiApplication::screenAt(at);
  // If no screen contains the point, the window's own screen is used; without any screen, the size
  // and corner are used unchanged.
  if (!on) on = screen();
  const QRect area = on ? on->availableGeometry() : QRect();
  QPoint corner = frameCorner ? at : at - frameToClient;
  if (area.isValid()) {
    size = size.boundedTo(area.size().shrunkBy(m));
    corner = platform::PlaceOnScreen(corner, size.grownBy(m), area);
  }
  setGeometry(QRect(corner + frameToClient, size));
}

// The frame around the window, or before the window manager framed it the
// one around the window it belongs to (the same window manager frames both).
QMargins TCompare::FrameMargins() const {
  // A window whose frame matches its client area shows a top margin of 0 and is skipped; if
  // neither window qualifies, the margins are zero.
  const QWidget* windows[] = {this, parentWidget()};
  for (const QWidget* w : windows) {
    if (!w || !w->window()->isVisible()) continue;
    const QRect frame = w->window()->frameGeometry();
    const QRect client = w->window()->geometry();
    const QMargins seen(client.left() - frame.left(), client.top() - frame.top(),
                        frame.right() - client.right(), frame.bottom() - client.bottom());
    if (seen.top() > 0) return seen;
  }
  return QMargins();
}

void TCompare::closeEvent(QCloseEvent* event) {
  // While AlignLines runs, the close is refused; this keeps the window alive under the running
  // compare.
  if (compareState_ == 2) {
    event->ignore();
    return;
  }
  int placement[4];
  StoredPlacement(placement);
  // The owner receives the option bits and the placement, in the form StoredPlacement writes,
  // before the window is destroyed.
  emit compareClosing(CompareOptions(), placement[0], placement[1], placement[2], placement[3]);
  event->accept();
  // In compare mode the compare window is the program, so closing it ends the program.
  if (settings_.CompareMode) services_.ExitProgram();
}

void TCompare::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ShowPaneName(lblFilenameLeft, leftName_);
  ShowPaneName(lblFilenameRight, rightName_);
}

bool TCompare::eventFilter(QObject* watched, QEvent* event) {
  // The wheel over the left pane goes to the right pane's viewport, whose scroll bar then moves
  // both panes.
  if (watched == text1->viewport() && event->type() == QEvent::Wheel) {
    // The right pane scrolls both.
    text2->setFocus();
    QCoreApplication::sendEvent(text2->viewport(), event);
    return true;
  }
  // Up and Down from the right pane or from the window itself move both carets by one line,
  // bounded by the left pane's line count. At either end the key is swallowed, so the right pane's
  // own caret handling never moves the panes apart.
  if ((watched == text2 || watched == this) && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) {
      int line = 0;
      int index = 0;
      text1->getCursorPosition(&line, &index);
      if (key->key() == Qt::Key_Down && line + 1 < text1->lines())
        ++line;
      else if (key->key() == Qt::Key_Up && line > 0)
        --line;
      else
        return true;
      MoveCarets(line);
      text2->ensureLineVisible(line);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace corvelle
