// The backplot's replay: the step buttons with their auto-repeat, the timed
// replay at five speeds, the jumps, the tool list, the panels and lights of
// the block shown and its mark in the document. The controller decides;
// these handlers run its timers and show what it says.
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "backplot/ui/backplot_view.h"
#include "backplot/ui/backplot_window.h"

namespace corvelle::backplot {

namespace {

// The tool list is at most this many characters wide on the bar; its
// drop-down list shows the longest entry whole, its scroll bar beside it.
constexpr int kToolListMostChars = 40;
constexpr int kToolListPopupMargin = 40;

constexpr int kRadiusCompText = 786;
constexpr const char* kRadiusCompBuiltIn = "Radius Comp";
constexpr int kRadiusCompPanel = 3;
constexpr int kFeedPanel = 6;
constexpr int kSpeedPanel = 7;
constexpr int kToolPanel = 8;
// A running replay draws at most this often; its steps do not wait for frames.
constexpr int kReplayFrameMs = 33;

// The mouse hooks of the Step Controls bar: a press on a step button starts
// its auto-repeat, a release anywhere on the bar ends it.
class StepBarHooks : public QObject {
 public:
  StepBarHooks(TBPlot& window, QAction* action)
      : QObject(&window), window_(window), action_(action) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
      window_.StepBarMouseDown(action_);
    else if (event->type() == QEvent::MouseButtonRelease &&
             static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
      window_.StepBarMouseUp();
    return QObject::eventFilter(watched, event);
  }

 private:
  TBPlot& window_;
  QAction* action_;
};

// The window sees Space and Backspace before its controls do, wherever the
// focus is in it, except in the box limit edits, which need their keys.
class KeyPreview : public QObject {
 public:
  explicit KeyPreview(TBPlot& window) : QObject(&window), window_(window) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    // Keys typed into a box (the replay speed's too) stay the box's.
    if (widget->window() != &window_ || qobject_cast<QLineEdit*>(widget) != nullptr ||
        qobject_cast<QAbstractSpinBox*>(widget) != nullptr)
      return false;
    return window_.FormKeyDown(*static_cast<QKeyEvent*>(event));
  }

 private:
  TBPlot& window_;
};

}  // namespace

bool TBPlot::FormKeyDown(const QKeyEvent& key) {
  if (key.key() == Qt::Key_Space && !(key.modifiers() & Qt::AltModifier)) {
    butNextBlockClick();
    return true;
  }
  if (key.key() == Qt::Key_Backspace) {
    if (butPrevBlock->isEnabled()) butPrevBlockClick();
    return true;
  }
  return false;
}

void TBPlot::WireReplay() {
  WireCommands({{"butStartReplay", &TBPlot::butStartReplay, &TBPlot::butStartReplayClick},
                {"butPause", &TBPlot::butPause, &TBPlot::butPauseClick},
                {"butRewind", &TBPlot::butRewind, &TBPlot::butRewindClick},
                {"butPrevBlock", &TBPlot::butPrevBlock, &TBPlot::butPrevBlockClick},
                {"butNextBlock", &TBPlot::butNextBlock, &TBPlot::butNextBlockClick},
                {"butNextTool", &TBPlot::butNextTool, &TBPlot::butNextToolClick},
                {"butOptStop", &TBPlot::butOptStop, &TBPlot::butOptStopClick},
                {"butClear1", &TBPlot::butClear1, &TBPlot::butClear1Click}});

  BPTimer = new QTimer(this);
  BPTimer->setObjectName("BPTimer");
  connect(BPTimer, &QTimer::timeout, this, &TBPlot::BPTimerTimer);
  RepeatTimer = new QTimer(this);
  RepeatTimer->setObjectName("RepeatTimer");
  RepeatTimer->setInterval(kRepeatStartMs);
  connect(RepeatTimer, &QTimer::timeout, this, &TBPlot::RepeatTimerTimer);
  replayFrameTimer_ = new QTimer(this);
  replayFrameTimer_->setSingleShot(true);
  replayFrameTimer_->setInterval(kReplayFrameMs);
  connect(replayFrameTimer_, &QTimer::timeout, this, [this] { Redraw(view_.RenderCallCode); });

  QToolBar* step = Bars[BarStepControls];
  for (QAction* a : {butNextBlock, butPrevBlock})
    if (QWidget* button = step->widgetForAction(a))
      button->installEventFilter(new StepBarHooks(*this, a));
  spinReplaySpeed = new QSpinBox(step);
  spinReplaySpeed->setObjectName("spinReplaySpeed");
  spinReplaySpeed->setToolTip(tr("Replay speed"));
  spinReplaySpeed->setRange(kReplaySpeedMin, kReplaySpeedMax);
  spinReplaySpeed->setSingleStep(kReplaySpeedIncrement);
  spinReplaySpeed->setValue(kReplaySpeedMax);
  spinReplaySpeed->setWrapping(false);
  spinReplaySpeed->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  // A typed speed counts once it is complete (Enter or leaving the box), not
  // at each digit on the way.
  spinReplaySpeed->setKeyboardTracking(false);
  step->addWidget(spinReplaySpeed);
  panSpinSpeedText = new QLabel(QStringLiteral("100%"), step);
  panSpinSpeedText->setObjectName("panSpinSpeedText");
  step->addWidget(panSpinSpeedText);
  connect(spinReplaySpeed, &QSpinBox::valueChanged, this, &TBPlot::spinReplaySpeedClick);

  comboTools->setEnabled(true);
  connect(comboTools, &QComboBox::activated, this, &TBPlot::comboToolsxChange);
  // Rebuilding for Hide Opskips: only a click, not the buttons set at show.
  connect(butHideOpskips, &QAction::triggered, this, &TBPlot::btnHideOpskipsClick);

  // Space and Backspace step wherever the focus is in the window.
  qApp->installEventFilter(new KeyPreview(*this));
  SyncReplayControls();
}

void TBPlot::FillToolList() {
  const QSignalBlocker quiet(comboTools);
  comboTools->clear();
  for (const ToolListEntry& e : path_.Data().ToolList)
    comboTools->addItem(QString::fromStdString(e.Text));
  if (comboTools->count() > 0) comboTools->setCurrentIndex(0);
  // Wide enough for its entries, a tool's comment included (up to a width
  // the bar can hold); the list that drops down shows each one whole.
  int longest = 0;
  for (int i = 0; i < comboTools->count(); ++i)
    longest = std::max(longest, static_cast<int>(comboTools->itemText(i).size()));
  comboTools->setMinimumContentsLength(std::min(longest, kToolListMostChars));
  comboTools->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  comboTools->setMinimumWidth(comboTools->sizeHint().width());
  const QFontMetrics metrics(comboTools->view()->font());
  int widest = 0;
  for (int i = 0; i < comboTools->count(); ++i)
    widest = std::max(widest, metrics.horizontalAdvance(comboTools->itemText(i)));
  comboTools->view()->setMinimumWidth(widest + kToolListPopupMargin);
}

void TBPlot::SyncReplayControls() {
  if (BPTimer->interval() != Replay.State().TimerInterval)
    BPTimer->setInterval(Replay.State().TimerInterval);
  if (Replay.State().TimerEnabled != BPTimer->isActive()) {
    if (Replay.State().TimerEnabled)
      BPTimer->start();
    else
      BPTimer->stop();
  }
  if (RepeatTimer->interval() != Replay.State().RepeatInterval)
    RepeatTimer->setInterval(Replay.State().RepeatInterval);
  if (Replay.State().RepeatEnabled != RepeatTimer->isActive()) {
    if (Replay.State().RepeatEnabled)
      RepeatTimer->start();
    else
      RepeatTimer->stop();
  }
  butPrevBlock->setEnabled(Replay.State().PrevBlockEnabled);
  butClear1->setEnabled(Replay.State().Clear1Enabled);
}

void TBPlot::RunReplay(const std::function<ReplayView()>& command) {
  // The replay's timers run on while a jump's progress shows: their steps
  // wait for it.
  if (state_.Busy()) return;
  const ReplayController::Position from = Replay.Where();
  const ReplayView view = command();
  if (view_.DrawStartIndex != from.DrawStart) DrawStartChanged();
  SyncReplayControls();
  if (!MakeJumpChunks(from)) return;
  ApplyReplay(view);
}

void TBPlot::ApplyReplay(const ReplayView& v) {
  if (v.ClearDocumentMark) host_.SetBackplotMark(program_, false, 0);
  if (v.FocusView && Panel1 != nullptr) Panel1->setFocus();
  if (v.InfoText) {
    staticInfo->setText(QString::fromStdString(*v.InfoText));
    staticInfo->setVisible(true);
  }
  if (v.ClearPanels)
    for (int panel : {kToolPanel, kSpeedPanel, kFeedPanel})
      StatusPanels[static_cast<std::size_t>(panel)]->clear();
  if (v.BlockPoint >= 0 && v.BlockPoint < static_cast<int>(path_.Data().Path.size()))
    ShowBlockPanels(path_.Data().Path[static_cast<std::size_t>(v.BlockPoint)], v.Lights);
  if (v.MarkLine) MarkEditorLine(*v.MarkLine);
  if (v.RenderCode == 0) return;
  if (BPTimer->isActive()) {
    // Steps run at the timer's pace; frames follow at their own.
    view_.RenderCallCode = v.RenderCode;
    if (!replayFrameTimer_->isActive()) replayFrameTimer_->start();
  } else {
    Redraw(v.RenderCode);
  }
}

void TBPlot::ShowBlockPanels(const CoordVal& p, bool lights) {
  const PathBlock& block = path_.Data().Path.BlockOf(p);
  const std::pair<int, std::optional<std::string>> values[] = {
      {kFeedPanel, FeedText(block.Feed)},
      {kSpeedPanel, SpeedText(block.Speed)},
      {kToolPanel, ToolText(block.Tool)}};
  for (const auto& [panel, text] : values)
    if (text) StatusPanels[static_cast<std::size_t>(panel)]->setText(QString::fromStdString(*text));
  if (!lights) return;
  SetStatusLight(LightInc, p.Flags & PathFlagBits::Incremental);
  SetStatusLight(LightSub, p.Flags & PathFlagBits::Subprogram);
  SetStatusLight(LightCycle, p.Flags & (PathFlagBits::CyclePoint | PathFlagBits::CycleMove));
  SetStatusLight(LightRComp,
                 p.Flags & (PathFlagBits::CompensationLeft | PathFlagBits::CompensationRight));
  SetStatusLight(LightOpstop, p.Flags & PathFlagBits::OptionalStop);
  SetStatusLight(LightOpskip, p.Flags & PathFlagBits::BlockDelete);
  if (const auto caption = RadiusCompCaption(p.Flags, Text(kRadiusCompText, kRadiusCompBuiltIn)))
    StatusPanels[kRadiusCompPanel]->setText(QString::fromStdString(*caption));
}

void TBPlot::MarkEditorLine(int line) {
  if (line == 0) {
    host_.SetBackplotMark(program_, false, 0);
    return;
  }
  if (!Replay.MarksLine(line)) return;
  // Only in the program plotted: one closed since has no lines to mark.
  int count = 0, top = 0;
  if (!host_.EditorLines(program_, &count, &top)) return;
  if (ProgramChangedSincePlotted()) {
    host_.SetBackplotMark(program_, false, 0);
    return;
  }
  if (line < 1 || line > count) return;
  // A line above the view or in its first two rows: two rows of context above.
  if (line < top + 2) host_.SetEditorTopLine(program_, std::max(1, line - 2));
  host_.SetEditorCaret(program_, line);
  host_.SetBackplotMark(program_, true, line);
}

bool TBPlot::ProgramChangedSincePlotted() {
  if (!host_.ChangedSinceWatched(program_)) return false;
  // The program was edited since the build, in a line or across lines: the
  // path's values and line numbers no longer name its blocks. No line is
  // marked, and the window says why until the program is plotted again.
  staticInfo->setText(tr(kProgramChangedText));
  staticInfo->setVisible(true);
  return true;
}

void TBPlot::ShowToolPosition(const CoordVal& point, bool show) {
  if (const auto text = Replay.ShowToolPosition(point.X, point.Y, point.Z, show)) {
    staticInfo->setText(QString::fromStdString(*text));
    staticInfo->setVisible(true);
  }
}

int TBPlot::LastDrawnEnd() const {
  const int n = static_cast<int>(path_.Data().Path.size());
  int last = n - 1;
  if (planValid_ && coloursValid_) last = std::min(last, plan_.StopIndex() - 1);
  if (view_.ReplayStep != 0 && n >= 2) last = std::min(last, path_.StepEnd(view_.ReplayStep));
  return last;
}

// --- commands ----------------------------------------------------------------------

void TBPlot::butNextBlockClick() {
  RunReplay([this] { return Replay.NextBlock(); });
}
void TBPlot::butPrevBlockClick() {
  RunReplay([this] { return Replay.PrevBlock(); });
}
void TBPlot::ShowBlockData() {
  RunReplay([this] { return Replay.ShowBlockData(); });
}
void TBPlot::StepReplayFast() {
  RunReplay([this] { return Replay.StepReplayFast(); });
}
void TBPlot::BPTimerTimer() {
  RunReplay([this] { return Replay.TimerTick(); });
}
void TBPlot::RepeatTimerTimer() {
  RunReplay([this] { return Replay.RepeatTick(); });
}
void TBPlot::butStartReplayClick() {
  RunReplay([this] { return Replay.StartReplay(spinReplaySpeed->value()); });
  // At full speed the whole path shows at once, no block of it: the feed,
  // speed and tool panels say so, as when the window opened, instead of
  // keeping the values of the block stepped to before.
  if (!Replay.State().ReplayRunning)
    for (int panel : {kFeedPanel, kSpeedPanel, kToolPanel})
      StatusPanels[static_cast<std::size_t>(panel)]->setText(QStringLiteral("None"));
}
void TBPlot::butPauseClick() {
  RunReplay([this] { return Replay.Pause(view_.LastDrawnStep); });
}
void TBPlot::butRewindClick() {
  RunReplay([this] { return Replay.Rewind(); });
}
void TBPlot::butClear1Click() {
  RunReplay([this] { return Replay.Clear(view_.LastDrawnIndex); });
}
void TBPlot::butNextToolClick() {
  RunReplay([this] { return Replay.NextTool(); });
}
void TBPlot::butOptStopClick() {
  RunReplay([this] { return Replay.NextOptionalStop(); });
}
void TBPlot::comboToolsxChange(int item) {
  RunReplay([this, item] { return Replay.ChooseTool(item); });
}

void TBPlot::spinReplaySpeedClick() {
  RunReplay([this] { return Replay.SpeedChanged(spinReplaySpeed->value()); });
  panSpinSpeedText->setText(QString::number(spinReplaySpeed->value()) + "%");
}

void TBPlot::StepBarMouseDown(QAction* item) {
  Replay.StepBarMouseDown(item == butNextBlock   ? StepButton::NextBlock
                          : item == butPrevBlock ? StepButton::PrevBlock
                                                 : StepButton::Other);
  SyncReplayControls();
}

void TBPlot::StepBarMouseUp() {
  Replay.StepBarMouseUp();
  SyncReplayControls();
}

void TBPlot::btnHideRapidsClick() { Redraw(ReplayRenderCodes::HideRapids); }

void TBPlot::btnHideOpskipsClick() {
  Rebuild();
  Redraw(ReplayRenderCodes::HideOpskips);
}

}  // namespace corvelle::backplot
