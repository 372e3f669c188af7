// The frame's services: the first paint, the bar layout kept under "\BarsEx1"
// between runs, the status bar's resize and the delay timer of "-r".
#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QResizeEvent>
#include <QStatusBar>
#include <QThread>
#include <QToolBar>
#include <algorithm>
#include <map>
#include <set>

#include "appcore/checkpoint.h"
#include "appcore/exception_handler.h"
#include "platform/message_service.h"
#include "platform/registry_store.h"
#include "shell/main_form.h"

namespace corvelle {
namespace {

// Bar 1's Send To buttons: the Send To menu decides whether they show.
const std::vector<int> kSkippedItems[2] = {{15, 16}, {}};
const char* const kPositionNames[2] = {"1POS", "2POS"};
const char* const kHiddenNames[2] = {"1HIDE", "2HIDE"};
constexpr int kNoBarsOption = 0x4;
constexpr int kActionBarOption = 0x20;

int SideOf(Qt::ToolBarArea area) {
  switch (area) {
    case Qt::LeftToolBarArea:
      return 1;
    case Qt::RightToolBarArea:
      return 3;
    case Qt::BottomToolBarArea:
      return 4;
    default:
      return 2;
  }
}

Qt::ToolBarArea AreaOf(int side) {
  switch (side) {
    case 1:
      return Qt::LeftToolBarArea;
    case 3:
      return Qt::RightToolBarArea;
    case 4:
      return Qt::BottomToolBarArea;
    default:
      return Qt::TopToolBarArea;
  }
}

bool Horizontal(int side) { return side == 2 || side == 4; }

}  // namespace

QList<QAction*> TMainForm::BarItems(int n) const {
  return n == 1 || n == 2 ? bars_.Items[n - 1] : QList<QAction*>();
}

BarPlacement TMainForm::MeasureBar(int n) const {
  BarPlacement self;
  QToolBar* bar = Bar(n);
  if (bar->isFloating()) {
    const QRect g = bar->geometry();
    self.floating = true;
    self.floatLeft = g.x();
    self.floatTop = g.y();
    self.floatHeight = g.height();
    self.floatWidth = g.width();
    return self;
  }
  self.side = SideOf(toolBarArea(bar));
  // Places count from the docking area's corner: the least left and top of
  // the bars docked on the same side.
  QList<QToolBar*> sameSide;
  for (int i = 1; i <= 2; ++i) {
    QToolBar* b = Bar(i);
    // A hidden bar's geometry is stale: it takes no place in the area.
    if (b == bar ||
        (b->isVisibleTo(this) && !b->isFloating() && SideOf(toolBarArea(b)) == self.side)) {
      sameSide << b;
    }
  }
  int minX = bar->x(), minY = bar->y();
  std::set<int> lines;
  for (QToolBar* b : sameSide) {
    minX = std::min(minX, b->x());
    minY = std::min(minY, b->y());
    lines.insert(Horizontal(self.side) ? b->y() : b->x());
  }
  self.left = bar->x() - minX;
  self.top = bar->y() - minY;
  const int line = Horizontal(self.side) ? bar->y() : bar->x();
  self.row = 1 + static_cast<int>(std::distance(lines.begin(), lines.find(line)));
  return self;
}

void TMainForm::SaveBarLayout(int n, QString* error) {
  SetCheckpoint(10110);
  if (!Settings() || (n != 1 && n != 2)) return;
  BarPlacement self = MeasureBar(n);
  const BarPlacement other = MeasureBar(3 - n);
  if (!self.floating) self.firstInRow = FirstInRow(self, other, n == 1);
  std::vector<bool> hidden;
  for (QAction* item : bars_.Items[n - 1]) hidden.push_back(!item->isVisible());
  const uint32_t mask = HiddenItemsMask(hidden, kSkippedItems[n - 1]);

  platform::RegistryStore store(Settings()->StoreFile());
  store.Load();
  const std::string key = Settings()->GetRegistryKey() + "\\BarsEx1";
  store.CreateKey(key);
  store.WriteString(key, kPositionNames[n - 1], FormatBarPosition(self));
  store.WriteDword(key, kHiddenNames[n - 1], mask);
  QString failure;
  if (!store.Save(&failure) && error && error->isEmpty()) *error = failure;
}

void TMainForm::LoadBarLayout(int n) {
  SetCheckpoint(10111);
  if (n != 1 && n != 2) return;
  const int i = n - 1;
  if (bars_.LayoutLoaded[i] || (settings_.ToolbarOptions() & kNoBarsOption) || !Settings()) return;
  bars_.LayoutLoaded[i] = true;

  platform::RegistryStore store(Settings()->StoreFile());
  store.Load();
  const std::string key = Settings()->GetRegistryKey() + "\\BarsEx1";
  if (!store.KeyExists(key)) {
    // First run: the window arrangement buttons start hidden.
    if (n == 1) {
      for (int item : {19, 20, 21}) bars_.Items[0][item]->setVisible(false);
    }
    return;
  }
  const std::string position = store.ReadString(key, kPositionNames[i]).value_or(std::string());
  if (position.empty()) return;
  QToolBar* bar = Bar(n);
  bar->setUpdatesEnabled(false);
  const uint32_t mask = store.ReadDword(key, kHiddenNames[i]).value_or(0);
  for (int item = 0; item < bars_.Items[i].size(); ++item) {
    const ItemVisibility v = ItemVisibilityFromMask(mask, item, kSkippedItems[i]);
    if (v.apply) bars_.Items[i][item]->setVisible(v.visible);
  }
  BarPlacement placement;
  if (ParseBarPosition(position, &placement)) {
    bars_.Placement[i] = placement;
    if (placement.floating) {
      FloatBar(bar, QRect(placement.floatLeft, placement.floatTop, placement.floatWidth,
                          placement.floatHeight));
    } else {
      ArrangeDockedBars();
    }
  }
  const int options = settings_.ToolbarOptions();
  bars_.Main->setVisible(!(options & kNoBarsOption));
  bars_.Action->setVisible(!(options & kNoBarsOption) && (options & kActionBarOption) &&
                           !startup_.ViewMode);
  bar->setUpdatesEnabled(true);
}

void TMainForm::FloatBar(QToolBar* bar, const QRect& client) {
  const bool visible = bar->isVisible();
  // A frameless tool window over the main window is how a bar floats; the
  // main window's layout keeps its place and skips it while it floats.
  bar->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
  bar->setGeometry(client);
  if (visible) bar->show();
}

// Docks the bars by their placements: side, then row, then left, bar 1 first
// on a tie. A bar without a saved placement keeps the one it has.
void TMainForm::ArrangeDockedBars() {
  struct Entry {
    QToolBar* bar;
    BarPlacement p;
    int n;
    bool visible;
  };
  std::vector<Entry> entries;
  for (int n = 1; n <= 2; ++n) {
    QToolBar* bar = Bar(n);
    const BarPlacement p = bars_.Placement[n - 1] ? *bars_.Placement[n - 1] : MeasureBar(n);
    if (p.floating) continue;
    entries.push_back({bar, p, n, bar->isVisibleTo(this)});
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.p.side != b.p.side) return a.p.side < b.p.side;
    if (a.p.row != b.p.row) return a.p.row < b.p.row;
    // Alone on its row, a bar may still share the row number: the one that
    // lay higher (or further left) comes first.
    if (!ShareRow(a.p, b.p) || a.p.firstInRow != b.p.firstInRow) {
      if (a.p.top != b.p.top) return a.p.top < b.p.top;
    }
    if (a.p.left != b.p.left) return a.p.left < b.p.left;
    return a.n < b.n;
  });
  for (const Entry& e : entries) {
    if (toolBarBreak(e.bar)) removeToolBarBreak(e.bar);
    if (e.bar->isFloating()) e.bar->setWindowFlags(Qt::Widget);
    removeToolBar(e.bar);
  }
  const Entry* previous = nullptr;
  for (const Entry& e : entries) {
    const Qt::ToolBarArea area = AreaOf(e.p.side);
    // A new line when the row changes, or when either bar wants its row alone.
    if (previous && previous->p.side == e.p.side &&
        (previous->p.row != e.p.row || (previous->p.firstInRow && e.p.firstInRow))) {
      addToolBarBreak(area);
    }
    addToolBar(area, e.bar);
    e.bar->setVisible(e.visible);
    previous = &e;
  }
}

void TMainForm::FormPaint() {
  SetCheckpoint(10112);
  if (startup_.BackplotOnly) {
    if (painted_) return;
    painted_ = true;
    hide();
    StartBackplotOnly();
    return;
  }
  LoadBarLayout(1);
  LoadBarLayout(2);
  firstPaintDone_ = true;
}

void TMainForm::StartBackplotOnly() {
  QCoreApplication::processEvents();
  OpenBackplot();
}

void TMainForm::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  FormResize();
}

void TMainForm::FormResize() {
  SetCheckpoint(10029);
  // Panel 0 takes what panels 1 (150) and 2 (80, the progress bar) leave.
  const int rest = statusBar()->width() - statusPanels_[1]->width() - statusPanels_[2]->width();
  statusPanels_[0]->setMinimumWidth(std::max(0, std::min(rest, 370)));
}

void TMainForm::DelayTimerTimer() { QThread::yieldCurrentThread(); }

}  // namespace corvelle
