// The main window's bars: the tool bars and their buttons, the status bar,
// and the bar layout kept under "\BarsEx1" between runs.
#include "shell/main_form_bars.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>
#include <set>

#include "appcore/checkpoint.h"
#include "platform/registry_store.h"
#include "shell/bar_images.h"
#include "shell/command_names.h"
#include "shell/settings/reg_data.h"

namespace corvelle {
namespace {

// Bar 1's Send To buttons: the Send To menu decides whether they show.
const std::vector<int> kSkippedItems[2] = {{15, 16}, {}};
const char* const kPositionNames[2] = {"1POS", "2POS"};
const char* const kHiddenNames[2] = {"1HIDE", "2HIDE"};
constexpr int kNoBarsOption = 0x4;
constexpr int kActionBarOption = 0x20;
// Cut, the first item after the file buttons on the main bar.
constexpr int kFirstEditItem = 5;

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

MainFormBars::MainFormBars(BarsServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  setObjectName("MainFormBars");
  CreateBars();
  CreateStatusBar();
}

QAction* MainFormBars::AddButton(QToolBar* bar, const char* menuItem, const char* buttonName,
                                 bool followsItem) {
  // A button for a whole menu (Send To's list) stands for the menu's own item.
  QMenu* menu = services_.frame.Menu(menuItem);
  QAction* item = menu ? menu->menuAction() : services_.frame.Command(menuItem);
  // The picture goes on the menu item, so that the menu shows it as well.
  if (const QIcon image = BarImage(menuItem); !image.isNull()) item->setIcon(image);
  if (QLatin1String(menuItem) == QLatin1String(buttonName)) {
    // A button without a menu twin is its own action.
    bar->addAction(item);
    if (QWidget* button = bar->widgetForAction(item)) button->setObjectName(buttonName);
    return item;
  }
  // A button has an action of its own, so that it can be hidden on the bar
  // while its menu twin stays; it shows the twin's texts and picture, and,
  // unless it has a handler of its own, follows its enabled state and runs it.
  auto* button = new QAction(services_.frame.Frame());
  button->setObjectName(buttonName);
  auto sync = [item, button, followsItem] {
    button->setText(item->text());
    button->setIcon(item->icon());
    button->setStatusTip(item->statusTip());
    if (!button->property("ownHint").toBool()) button->setToolTip(item->toolTip());
    if (followsItem) button->setEnabled(item->isEnabled());
  };
  sync();
  connect(item, &QAction::changed, button, sync);
  if (followsItem) connect(button, &QAction::triggered, item, &QAction::trigger);
  bar->addAction(button);
  if (QWidget* widget = bar->widgetForAction(button)) widget->setObjectName(buttonName);
  services_.frame.AddCommand(button);
  return button;
}

void MainFormBars::CreateBars() {
  // The item order is part of the saved layout ("1HIDE" counts items from 0):
  // Undo is item 8, the two Send To buttons items 15 and 16, the three window
  // arrangement buttons items 19 to 21.
  bars_.Main = services_.frame.Frame()->addToolBar("Main Toolbar");
  bars_.Main->setObjectName("barManagerBar2");
  // Pictures only: the texts stay as tool tips and in the menus, so a text
  // that follows the state never changes the bar's width.
  bars_.Main->setToolButtonStyle(Qt::ToolButtonIconOnly);
  const struct {
    const char* item;
    const char* button;
    bool followsItem;
  } mainButtons[] = {
      {command::mnuFNew, command::ButtonNew, true},
      {command::mnuFOpen, command::ButtonOpen, true},
      {command::mnuFSave, command::ButtonSave, true},
      {command::mnuFSaveAs, command::ButtonSaveAs, true},
      {command::mnuFPrint, command::ButtonPrint, true},
      {command::mnuECut, command::ButtonCut, true},
      {command::mnuECopy, command::ButtonCopy, true},
      {command::mnuEPaste, command::ButtonPaste, true},
      {command::mnuEUndo, command::ButtonUndo, true},
      {command::mnuSFind, command::ButtonSearch, false},
      {command::mnuSJTop, command::ButtonGotoTop, true},
      {command::mnuSJBot, command::ButtonGotoBottom, true},
      {command::mnuSFTool, command::ButtonFindTchg, false},
      {command::mnuSFSpeed, command::ButtonFindSchg, false},
      {command::mnuSFFeed, command::ButtonFindFchg, false},
      {command::mnuFLocal, command::ButtonSingleSendTo, true},
      {command::mnuFLocalMult, command::ButtonSendToMult, true},
      {command::mnuSJMark, command::buttonFindMark, false},
      {command::ButtonFandS, command::ButtonFandS, true},
      {command::mnuWCascade, command::ButtonWindowsCascade, true},
      {command::mnuWTileH, command::ButtonWindowsTileHorizontal, true},
      {command::mnuWTileV, command::ButtonWindowsTileVertical, true},
      {command::mnuGReseq, command::ButtonResequence, false},
      {command::mnuFExit, command::ButtonExit, true},
      {command::mnuHHelp, command::ButtonHelp, true},
  };
  for (const auto& b : mainButtons) {
    bars_.Items[0] << AddButton(bars_.Main, b.item, b.button, b.followsItem);
  }
  // The Send To menu decides when these two show.
  services_.frame.Command(command::ButtonSingleSendTo)->setVisible(false);
  services_.frame.Command(command::ButtonSendToMult)->setVisible(false);
  const struct {
    const char* button;
    const char* hint;
  } ownHints[] = {{command::ButtonWindowsTileHorizontal, "Windows - Tile horizontal"},
                  {command::ButtonWindowsTileVertical, "Windows - Tile vertical"},
                  {command::ButtonResequence, "Sequence Numbers"},
                  {command::ButtonFindTchg, "Go to next tool change"},
                  {command::ButtonFindSchg, "Go to next speed change"},
                  {command::ButtonFindFchg, "Go to next feedrate change"}};
  for (const auto& h : ownHints) {
    services_.frame.Command(h.button)->setProperty("ownHint", true);
    services_.frame.Command(h.button)->setToolTip(h.hint);
  }

  fileTypes_ = new QComboBox(bars_.Main);
  fileTypes_->setObjectName("ListFiletypes");
  fileTypes_->addItems({"CNC Program", "Text File", "APT / CL File", "Conversational Program"});
  fileTypes_->setToolTip("Set the type of data contained in the file");
  // The list follows the file buttons: a bar wider than its window moves its
  // last items into its overflow, and the list has no twin in the menus.
  bars_.Main->insertWidget(bars_.Items[0][kFirstEditItem], fileTypes_);

  bars_.Action = services_.frame.Frame()->addToolBar("Action Toolbar");
  bars_.Action->setObjectName("barManagerBar3");
  bars_.Action->setToolButtonStyle(Qt::ToolButtonIconOnly);
  const struct {
    const char* item;
    const char* button;
    bool followsItem;
  } actionButtons[] = {
      {command::mnuGBlanks, command::buttonGlobalBlanks, false},
      {command::mnuGFormat, command::buttonGlobalWordFormat, false},
      {command::buttonGlobalTranslate, command::buttonGlobalTranslate, true},
      {command::buttonGlobalRotate, command::buttonGlobalRotate, true},
      {command::mnuAGeneral, command::buttonAnalysis, true},
      {command::mnuABPlot, command::buttonBPlot, true},
  };
  for (const auto& b : actionButtons) {
    bars_.Items[1] << AddButton(bars_.Action, b.item, b.button, b.followsItem);
  }
  for (const auto& h : {std::pair{command::buttonGlobalBlanks, "Add and remove blanks"},
                        std::pair{command::buttonGlobalWordFormat, "Change word formats"}}) {
    services_.frame.Command(h.first)->setProperty("ownHint", true);
    services_.frame.Command(h.first)->setToolTip(h.second);
  }
}

void MainFormBars::ApplyBarOptions(int options) {
  const bool noBars = options & 0x4;
  bars_.Main->setVisible(!noBars);
  bars_.Action->setVisible(!noBars && (options & 0x20) && !services_.run.ViewMode());
  const int size = (options & 0x2) && !(options & 0x1) ? 24 : 16;
  const bool customize = options & 0x8;
  for (QToolBar* bar : {bars_.Main, bars_.Action}) {
    bar->setIconSize(QSize(size, size));
    // Without customizing, bars stay where they are (a floating bar may stay floating).
    bar->setMovable(customize || bar->isFloating());
    bar->setFloatable(customize);
    bar->setAllowedAreas(customize ? Qt::AllToolBarAreas : Qt::TopToolBarArea);
  }
}

void MainFormBars::CreateStatusBar() {
  const int widths[3] = {370, 150, 80};
  for (int i = 0; i < 3; ++i) {
    panels_[i] = new QLabel(services_.frame.Frame());
    panels_[i]->setObjectName(QString("StatusPanel%1").arg(i));
    panels_[i]->setMinimumWidth(widths[i]);
    services_.frame.Frame()->statusBar()->addWidget(panels_[i], i == 0 ? 1 : 0);
  }
  services_.frame.Frame()->statusBar()->setObjectName("StatusBar1");
  panels_[1]->setFixedWidth(widths[1]);
  panels_[2]->setFixedWidth(widths[2]);
  // The progress bar sits over the last panel while a long command runs.
  progress_ = new QProgressBar(panels_[2]);
  progress_->setObjectName("PBar");
  progress_->setRange(0, 100);
  progress_->setTextVisible(false);
  progress_->setFixedWidth(widths[2] - 14);
  progress_->setStyleSheet(
      "QProgressBar::chunk { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
      "stop:0 silver, stop:1 navy); }");
  progress_->move(1, 0);
  progress_->hide();
}

QList<QAction*> MainFormBars::BarItems(int n) const {
  return n == 1 || n == 2 ? bars_.Items[n - 1] : QList<QAction*>();
}

BarPlacement MainFormBars::MeasureBar(int n) const {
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
  self.side = SideOf(services_.frame.Frame()->toolBarArea(bar));
  // Places count from the docking area's corner: the least left and top of
  // the bars docked on the same side.
  QList<QToolBar*> sameSide;
  for (int i = 1; i <= 2; ++i) {
    QToolBar* b = Bar(i);
    // A hidden bar's geometry is stale: it takes no place in the area.
    if (b == bar || (b->isVisibleTo(services_.frame.Frame()) && !b->isFloating() &&
                     SideOf(services_.frame.Frame()->toolBarArea(b)) == self.side)) {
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

void MainFormBars::SaveBarLayout(int n, QString* error) {
  SetCheckpoint(10110);
  if (!services_.run.Settings() || (n != 1 && n != 2)) return;
  BarPlacement self = MeasureBar(n);
  const BarPlacement other = MeasureBar(3 - n);
  if (!self.floating) self.firstInRow = FirstInRow(self, other, n == 1);
  std::vector<bool> hidden;
  for (QAction* item : bars_.Items[n - 1]) hidden.push_back(!item->isVisible());
  const uint32_t mask = HiddenItemsMask(hidden, kSkippedItems[n - 1]);

  platform::RegistryStore store(services_.run.Settings()->StoreFile());
  store.Load();
  const std::string key = services_.run.Settings()->GetRegistryKey() + "\\BarsEx1";
  store.CreateKey(key);
  store.WriteString(key, kPositionNames[n - 1], FormatBarPosition(self));
  store.WriteDword(key, kHiddenNames[n - 1], mask);
  QString failure;
  if (!store.Save(&failure) && error && error->isEmpty()) *error = failure;
}

void MainFormBars::LoadBarLayout(int n) {
  SetCheckpoint(10111);
  if (n != 1 && n != 2) return;
  const int i = n - 1;
  if (bars_.LayoutLoaded[i] || (services_.run.ToolbarOptions() & kNoBarsOption) ||
      !services_.run.Settings())
    return;
  bars_.LayoutLoaded[i] = true;

  platform::RegistryStore store(services_.run.Settings()->StoreFile());
  store.Load();
  const std::string key = services_.run.Settings()->GetRegistryKey() + "\\BarsEx1";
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
  const int options = services_.run.ToolbarOptions();
  bars_.Main->setVisible(!(options & kNoBarsOption));
  bars_.Action->setVisible(!(options & kNoBarsOption) && (options & kActionBarOption) &&
                           !services_.run.ViewMode());
  bar->setUpdatesEnabled(true);
}

void MainFormBars::FloatBar(QToolBar* bar, const QRect& client) {
  const bool visible = bar->isVisible();
  // A frameless tool window over the main window is how a bar floats; the
  // main window's layout keeps its place and skips it while it floats.
  bar->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
  bar->setGeometry(client);
  if (visible) bar->show();
}

// Docks the bars by their placements: side, then row, then left, bar 1 first
// on a tie. A bar without a saved placement keeps the one it has.
void MainFormBars::ArrangeDockedBars() {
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
    entries.push_back({bar, p, n, bar->isVisibleTo(services_.frame.Frame())});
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
    if (services_.frame.Frame()->toolBarBreak(e.bar))
      services_.frame.Frame()->removeToolBarBreak(e.bar);
    if (e.bar->isFloating()) e.bar->setWindowFlags(Qt::Widget);
    services_.frame.Frame()->removeToolBar(e.bar);
  }
  const Entry* previous = nullptr;
  for (const Entry& e : entries) {
    const Qt::ToolBarArea area = AreaOf(e.p.side);
    // A new line when the row changes, or when either bar wants its row alone.
    if (previous && previous->p.side == e.p.side &&
        (previous->p.row != e.p.row || (previous->p.firstInRow && e.p.firstInRow))) {
      services_.frame.Frame()->addToolBarBreak(area);
    }
    services_.frame.Frame()->addToolBar(area, e.bar);
    e.bar->setVisible(e.visible);
    previous = &e;
  }
}

void MainFormBars::FitStatusPanels() {
  // Panel 0 takes what panels 1 (150) and 2 (80, the progress bar) leave.
  const int rest =
      services_.frame.Frame()->statusBar()->width() - panels_[1]->width() - panels_[2]->width();
  panels_[0]->setMinimumWidth(std::max(0, std::min(rest, 370)));
}

}  // namespace corvelle
