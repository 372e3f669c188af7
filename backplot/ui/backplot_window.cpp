#include "backplot/ui/backplot_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QSlider>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "backplot/toolbar_layout.h"
#include "backplot/ui/backplot_bar_pictures.h"
#include "backplot/ui/backplot_view.h"
#include "backplot/ui/flat_spinner.h"
#include "backplot/ui/path_build_job.h"
#include "platform/freed_block_reuse.h"
#include "platform/usable_cores.h"
#include "platform/work_progress.h"

namespace corvelle::backplot {

namespace {

constexpr int kHelpContext = 90;
constexpr int kLightPanels = 6;
constexpr int kClosePanel = 9;
constexpr const char* kUntitledPrefix = "^~^";
constexpr const char* kBuildingText = "Building the tool path...";
// How long a notice waits for the window manager to give the window the
// keyboard.
constexpr int kNoticeWaitMs = 2000;

// Colour Change items and their texts.
struct ComboItem {
  int Text;
  const char* BuiltIn;
};
constexpr ComboItem kColorChangeItems[] = {
    {801, "Tool"},        {802, "Feedrate"}, {803, "Speed"},       {620, "G91 Mode"},
    {786, "Radius Comp"}, {787, "G2/G3"},    {798, "Defined Box"}, {804, "None"}};

Qt::ToolBarArea AreaForSide(int side) {
  switch (side) {
    case SideLeft:
      return Qt::LeftToolBarArea;
    case SideRight:
      return Qt::RightToolBarArea;
    case SideBottom:
      return Qt::BottomToolBarArea;
    default:
      return Qt::TopToolBarArea;
  }
}

int SideForArea(Qt::ToolBarArea area) {
  switch (area) {
    case Qt::LeftToolBarArea:
      return SideLeft;
    case Qt::RightToolBarArea:
      return SideRight;
    case Qt::BottomToolBarArea:
      return SideBottom;
    default:
      return SideTop;
  }
}

// A simple picture for the pan and rotate spinners: arrows drawn in place.
QPixmap DrawSpinnerPicture(SpinnerPicture kind, int size) {
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::darkBlue, size / 12.0 + 0.5));
  const double m = size / 2.0, r = size * 0.38;
  switch (kind) {
    case SpinnerPicture::Pan:
      p.drawLine(QPointF(m, m - r), QPointF(m, m + r));
      p.drawLine(QPointF(m - r, m), QPointF(m + r, m));
      break;
    case SpinnerPicture::XRot:
      p.drawArc(QRectF(m - r / 2, m - r, r, 2 * r), 90 * 16, 270 * 16);
      break;
    case SpinnerPicture::YRot:
      p.drawArc(QRectF(m - r, m - r / 2, 2 * r, r), 0, 270 * 16);
      break;
    case SpinnerPicture::ZRot:
      p.drawArc(QRectF(m - r, m - r, 2 * r, 2 * r), 30 * 16, 300 * 16);
      break;
    default:
      break;
  }
  return pm;
}

}  // namespace

// The hide buttons with their HideStartCond bits.
const TBPlot::HideButton TBPlot::kHideButtons[kHideButtonCount] = {
    {&TBPlot::butHideRapids, HideBits::Rapids, "butHideRapids", "Rapid moves"},
    {&TBPlot::butHideCycleSymbols, HideBits::CycleSymbols, "butHideCycleSymbols", "Cycles"},
    {&TBPlot::butHideOpskips, HideBits::Opskips, "butHideOpskips", "Opskips"},
    {&TBPlot::butHideAxis, HideBits::Axis, "butHideAxis", "Axis"},
    {&TBPlot::butShowCoordinates, HideBits::Coordinates, "butShowCoordinates", "Coordinates"},
    {&TBPlot::butHideRPR, HideBits::ReferenceReturn, "butHideRPR", "Reference Point Return"},
    {&TBPlot::butHideToolSymbol, HideBits::ToolSymbol, "butHideToolSymbol", "Tool"},
};

// Owned by the main window (the window manager keeps a dialog-typed window
// above its owner), with the buttons of a window of its own; it does not
// stay above every other program on the desktop.
TBPlot::TBPlot(BackplotHost& host, QWidget* owner)
    : QMainWindow(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                             Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      host_(host) {
  setObjectName("BPlot");
  setAttribute(Qt::WA_DeleteOnClose);
  resize(779, 485);
  setMinimumSize(600, 300);
  setProperty("HelpContext", kHelpContext);
  settleTimer_ = new QTimer(this);
  settleTimer_->setSingleShot(true);
  settleTimer_->setInterval(kSettleMs);
  connect(settleTimer_, &QTimer::timeout, this, [this] { Redraw(view_.RenderCallCode); });

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // Whether GL can draw here is asked as the window is shown, once the
  // path's build runs (the question loads the GL driver).
  Panel1 = new BackplotView(*this, central);
  layout->addWidget(Panel1, 1);
  CreateFailureNotice();
  staticInfo = new QLabel(central);
  staticInfo->setObjectName("staticInfo");
  layout->addWidget(staticInfo);
  setCentralWidget(central);

  for (int kind = 0; kind < static_cast<int>(spinnerPictures_.size()); ++kind) {
    spinnerPictures_[static_cast<std::size_t>(kind)][0] =
        DrawSpinnerPicture(static_cast<SpinnerPicture>(kind), 16);
    spinnerPictures_[static_cast<std::size_t>(kind)][1] =
        DrawSpinnerPicture(static_cast<SpinnerPicture>(kind), 24);
  }
  CreateBars();
  ConnectFeatureCommands();
  CreateStatusBar();
  WireNavigation();
  WireReplay();
  PlaceFromStoredPosition();
  LoadBarLayout();

  LoadViewAngles(settings_, host_.Stores());
  if (settings_.UseOpenAngles) {
    view_.RotX = settings_.ViewR0;
    view_.RotY = settings_.ViewR1;
    view_.RotZ = settings_.ViewR2;
  }
  TranslateCaptions();
  view_.DebugGL = host_.HasCommandLineSwitch("-dbgp");
  Leave<PlotState::Constructing, PlotState::Hidden>();
}

TBPlot::~TBPlot() {
  firstBuild_.reset();
  FinishPickIndex();
  replayChunks_.Drop();
  FormDestroy();
  // The path, its frame plan and its pick index go with the window, its
  // widgets after them; the heap would keep their pages for good (the
  // process held the window's size after it closed): once all of it is
  // freed, the pages go back to the system.
  auto giveBack = [] { platform::GiveFreedBlocksBack(); };
  if (QCoreApplication::instance() != nullptr)
    QMetaObject::invokeMethod(QCoreApplication::instance(), giveBack, Qt::QueuedConnection);
  else
    giveBack();
}

QPixmap TBPlot::SpinnerPictureFor(int kind, int size) const {
  if (kind < 0 || kind >= static_cast<int>(spinnerPictures_.size())) return {};
  return spinnerPictures_[static_cast<std::size_t>(kind)][size > 16 ? 1 : 0];
}

void TBPlot::CreateBars() {
  const char* captions[kBackplotBarCount] = {"Pan and Zoom",    "Misc",     "Step Controls",
                                             "Overplot Slider", "Controls", "Box Limits"};
  const Qt::ToolBarArea areas[kBackplotBarCount] = {Qt::TopToolBarArea,    Qt::TopToolBarArea,
                                                    Qt::TopToolBarArea,    Qt::LeftToolBarArea,
                                                    Qt::BottomToolBarArea, Qt::BottomToolBarArea};
  for (int b = 0; b < kBackplotBarCount; ++b) {
    auto* bar = new QToolBar(QString::fromLatin1(captions[b]), this);
    bar->setObjectName(QStringLiteral("dxBarManagerBPlotBar%1").arg(b + 1));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    if (b == BarBoxLimits) addToolBarBreak(Qt::BottomToolBarArea);
    // The step controls start a second row, so that all three top bars fit a
    // window 1024 pixels wide with large pictures and nothing goes behind an
    // overflow arrow.
    if (b == BarStepControls) addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(areas[b], bar);
    // As the form places them: only Box Limits may move (top or bottom).
    bar->setAllowedAreas(b == BarBoxLimits ? (Qt::TopToolBarArea | Qt::BottomToolBarArea)
                                           : areas[b]);
    bar->setFloatable(b == BarBoxLimits);
    bar->setMovable(b == BarBoxLimits);
    Bars[static_cast<std::size_t>(b)] = bar;
  }
  // Buttons show their picture only; the hint is the tool tip.
  auto action = [this](QToolBar* bar, const char* name, const QString& text, bool checkable,
                       bool enabled) {
    QAction* a = bar->addAction(text);
    a->setObjectName(QLatin1String(name));
    if (const PlotBarButton* button = FindPlotBarButton(a->objectName())) {
      a->setIcon(PlotBarPicture(*button));
      a->setToolTip(tr(button->Hint));
    }
    a->setCheckable(checkable);
    a->setEnabled(enabled);
    return a;
  };
  auto pictures = [this](SpinnerPicture kind, int size) {
    return SpinnerPictureFor(static_cast<int>(kind), size);
  };

  // Pan and Zoom. Commands other than Show all and the pan spinner come with
  // their own windows and stay disabled here.
  QToolBar* pz = Bars[BarPanZoom];
  butZoom100 = action(pz, "butZoom100", tr("Show all"), false, true);
  connect(butZoom100, &QAction::triggered, this, &TBPlot::butZoom100Click);
  action(pz, "butZoomIn", tr("Zoom in"), false, false);
  action(pz, "butZoomOut", tr("Zoom out"), false, false);
  action(pz, "butXY", tr("XY"), false, false);
  action(pz, "butZX", tr("ZX"), false, false);
  action(pz, "butYZ", tr("YZ"), false, false);
  action(pz, "butXYZ", tr("XYZ"), false, false);
  butXYMove = new FlatSpinner(SpinnerStyle::FourWay, "butXYMove", pictures, pz);
  butXYMove->setToolTip(tr("Pan - Left, right, up, down"));
  pz->addWidget(butXYMove)->setObjectName("butXYMoveLink");
  connect(butXYMove, &FlatSpinner::Stepped, this, [this](int dx, int dy) {
    if (dx != 0) PanStep(0, dx > 0);
    if (dy != 0) PanStep(1, dy > 0);
  });
  butXrot = new FlatSpinner(SpinnerStyle::DiagonalVertical, "butXrot", pictures, pz);
  butXrot->setToolTip(tr("Rotate horizontal"));
  butXrot->SetRepeatAcceleration(4);
  butXrot->setEnabled(false);
  pz->addWidget(butXrot);
  butYrot = new FlatSpinner(SpinnerStyle::DiagonalHorizontal, "butYrot", pictures, pz);
  butYrot->setToolTip(tr("Rotate vertical"));
  butYrot->setEnabled(false);
  pz->addWidget(butYrot);
  butZrot = new FlatSpinner(SpinnerStyle::NormalHorizontal, "butZrot", pictures, pz);
  butZrot->setToolTip(tr("Rotate about Z"));
  butZrot->setEnabled(false);
  pz->addWidget(butZrot);
  action(pz, "butRefresh", tr("Refresh"), false, false);
  action(pz, "butClear1", tr("Clear"), false, false);

  QToolBar* misc = Bars[BarMisc];
  action(misc, "butSetup", tr("Setup"), false, false);
  butLatheMode = action(misc, "butLatheMode", tr("Lathe"), true, false);
  butWireEDMMode = action(misc, "butWireEDMMode", tr("Wire EDM"), true, false);
  action(misc, "butPrintPlot", tr("Print"), false, false);
  action(misc, "butOverPlot", tr("Overplot"), true, false);
  // "No show" has no command behind it: it stays off the bar (kept as an item
  // so that stored hide masks keep their positions).
  action(misc, "butNoShow", tr("No show"), false, false)->setVisible(false);
  comboTools = new QComboBox(misc);
  comboTools->setObjectName("comboTools");
  comboTools->setToolTip(tr("Limit display"));
  comboTools->setEnabled(false);
  misc->addWidget(comboTools);
  comboColorChangeCaption = new QLabel(tr("Color Change:"), misc);
  comboColorChangeCaption->setObjectName("comboColorChangeCaption");
  misc->addWidget(comboColorChangeCaption);
  comboColorChange = new QComboBox(misc);
  comboColorChange->setObjectName("comboColorChange");
  comboColorChange->setToolTip(tr("Color Change"));
  misc->addWidget(comboColorChange);
  connect(comboColorChange, &QComboBox::activated, this, [this] {
    if (Panel1 != nullptr) Panel1->setFocus();
  });
  connect(comboColorChange, &QComboBox::currentIndexChanged, this, [this](int item) {
    // The wait cursor from the choice on, where the new colouring takes a
    // while: the box limits' bar shown with it resizes the view first.
    if (!state_.Busy() && FrameTakesAWhile()) ShowWaitCursor();
    Bars[BarBoxLimits]->setVisible(item == ColorDefinedBox);
    Redraw();
  });
  butClose = action(misc, "butClose", tr("Close backplotter"), false, true);
  connect(butClose, &QAction::triggered, this, &TBPlot::cmdCloseClick);

  QToolBar* step = Bars[BarStepControls];
  for (const char* name : {"butStartReplay", "butPause", "butRewind", "butPrevBlock",
                           "butNextBlock", "butNextTool", "butOptStop"})
    action(step, name, tr(FindPlotBarButton(QLatin1String(name))->Hint), false, false);

  auto* slider = new QSlider(Qt::Vertical, Bars[BarOverplotSlider]);
  slider->setObjectName("trackOverplot");
  slider->setEnabled(false);
  Bars[BarOverplotSlider]->addWidget(slider);

  for (const HideButton& h : kHideButtons) {
    QAction* a = action(Bars[BarControls], h.Name, QString::fromLatin1(h.Caption), true, true);
    this->*h.Button = a;
    connect(a, &QAction::toggled, this, [this] { Redraw(); });
  }

  // Box limits: the corners of the Defined Box colour mode.
  CreateBoxLimitsBar();
  Bars[BarBoxLimits]->setVisible(false);
}

void TBPlot::CreateStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName("statbarPlot");
  const char* names[10] = {"panLightsSub",    "panLightsCycle",  "panLightsInc", "panLightsRComp",
                           "panLightsOpskip", "panLightsOpstop", "panFeed",      "panSpeed",
                           "panTool",         "panClose"};
  const char* texts[10] = {"Subroutine", "Cycle", "G91 Mode", "Radius Comp", "Opskip",
                           "Opstop",     "None",  "None",     "None",        "X"};
  for (int i = 0; i < 10; ++i) {
    auto* label = new QLabel(QString::fromLatin1(texts[i]), bar);
    label->setObjectName(QLatin1String(names[i]));
    label->setAutoFillBackground(true);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    if (i == kClosePanel) label->setFixedWidth(20);
    bar->addWidget(label);
    StatusPanels[static_cast<std::size_t>(i)] = label;
  }
  StatusPanels[kClosePanel]->installEventFilter(this);
  StatusPanels[kClosePanel]->setCursor(Qt::PointingHandCursor);
}

void TBPlot::SetStatusLight(int light, bool on) {
  int panel = -1;
  switch (light) {
    case LightInc:
      panel = 2;
      break;
    case LightCycle:
      panel = 1;
      break;
    case LightOpskip:
      panel = 4;
      break;
    case LightOpstop:
      panel = 5;
      break;
    case LightRComp:
      panel = 3;
      break;
    case LightSub:
      panel = 0;
      break;
    default:
      return;
  }
  QLabel* label = StatusPanels[static_cast<std::size_t>(panel)];
  const QColor barColour = statusBar()->palette().color(QPalette::Window);
  const QColor now = label->palette().color(QPalette::Window);
  const QColor lit = QColor::fromRgb(kLightOnColour);
  QColor next = now;
  if (on && now == barColour) next = lit;
  if (!on && now == lit) next = barColour;
  if (next == now) return;
  QPalette pal = label->palette();
  pal.setColor(QPalette::Window, next);
  label->setPalette(pal);
}

std::string TBPlot::Text(int number, const char* builtIn) const {
  std::string t;
  if (host_.TranslatedText(number, &t)) return t;
  return builtIn;
}

void TBPlot::TranslateCaptions() {
  auto text = [this](int n, QString* out) {
    std::string t;
    if (!host_.TranslatedText(n, &t)) return false;
    *out = QString::fromStdString(t);
    return true;
  };
  auto find = [this](const char* name) -> QObject* {
    if (QObject* o = findChild<QAction*>(QLatin1String(name))) return o;
    return findChild<QWidget*>(QLatin1String(name));
  };
  auto hint = [&](int n, const char* name) {
    QString t;
    if (!text(n, &t)) return;
    if (auto* a = qobject_cast<QAction*>(find(name)))
      a->setToolTip(t);
    else if (auto* w = qobject_cast<QWidget*>(find(name)))
      w->setToolTip(t);
  };
  auto caption = [&](int n, const char* name) {
    QString t;
    if (!text(n, &t)) return;
    if (auto* a = qobject_cast<QAction*>(find(name)))
      a->setText(t);
    else if (auto* l = qobject_cast<QLabel*>(find(name)))
      l->setText(t);
  };
  hint(810, "butSetup");
  hint(969, "butNoShow");
  hint(805, "butOverPlot");
  hint(971, "panSpinSpeedRear");
  hint(970, "butStartReplay");
  hint(807, "comboTools");
  hint(808, "comboColorChange");
  caption(613, "comboColorChangeCaption");
  caption(620, "panLightsInc");
  caption(621, "panLightsCycle");
  caption(623, "panLightsOpstop");
  caption(624, "panLightsOpskip");
  caption(786, "panLightsRComp");
  caption(957, "panLightsSub");
  QString none;
  if (text(626, &none)) {
    StatusPanels[8]->setText(none);
    StatusPanels[7]->setText(none);
    StatusPanels[6]->setText(QString());
  }
  const int captionTexts[7] = {614, 616, 619, 838, 835, 976, 978};
  const char* hideOrder[7] = {"butHideRapids",    "butHideCycleSymbols", "butHideOpskips",
                              "butHideAxis",      "butShowCoordinates",  "butHideRPR",
                              "butHideToolSymbol"};
  for (int i = 0; i < 7; ++i) {
    caption(captionTexts[i], hideOrder[i]);
    hint(979 + i, hideOrder[i]);
  }
  const std::pair<int, const char*> hints[] = {
      {763, "butZoom100"},   {767, "butPause"},       {768, "butZoomIn"},    {769, "butZoomOut"},
      {770, "butXY"},        {771, "butZX"},          {772, "butYZ"},        {773, "butXYZ"},
      {777, "butLatheMode"}, {795, "butWireEDMMode"}, {778, "butPrintPlot"}, {779, "butXrot"},
      {780, "butYrot"},      {781, "butZrot"},        {314, "butClear1"},    {956, "butXYMove"},
      {955, "butRefresh"},   {950, "butNextTool"},    {951, "butOptStop"},   {952, "butNextBlock"},
      {953, "butPrevBlock"}, {954, "butRewind"}};
  for (const auto& [n, name] : hints) hint(n, name);
}

void TBPlot::PlaceFromStoredPosition() {
  const std::array<int, 4> pos = host_.PlotPos();
  if (pos[0] == kPlotPosNone) {
    PlaceFirstTime();
    return;
  }
  if (pos[0] == kPlotPosMaximised) {
    maximiseOnShow_ = true;
    return;
  }
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  int left = pos[0], top = pos[1];
  if (left >= screen.width() - 10) left = 1;
  if (top >= screen.height() - 10) top = 1;
  resize(pos[2], pos[3]);
  move(left, top);
}

void TBPlot::PlaceFirstTime() {
  // With no place of its own yet the window stands over the main window's
  // work area, below its menu and bars, rather than wherever the window
  // system puts a new window (over the main menu).
  QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
  QScreen* screen = owner != nullptr && owner->screen() != nullptr
                        ? owner->screen()
                        : QGuiApplication::primaryScreen();
  const QRect available = screen->availableGeometry();
  QRect area = available;
  if (owner != nullptr && owner->isVisible()) {
    area = owner->geometry();  // the client area, in screen coordinates
    if (auto* main = qobject_cast<QMainWindow*>(owner);
        main != nullptr && main->centralWidget() != nullptr) {
      QWidget* work = main->centralWidget();
      area = QRect(work->mapToGlobal(QPoint(0, 0)), work->size());
    }
  }
  QSize size = this->size().boundedTo(available.size());
  resize(size);
  // The frame is not known before the window is shown: leave room for a title bar.
  constexpr int kTitleRoom = 32;
  QPoint at(area.center().x() - size.width() / 2, area.top() + kTitleRoom);
  at.setX(std::clamp(at.x(), available.left(), available.right() - size.width()));
  at.setY(std::clamp(at.y(), available.top() + kTitleRoom,
                     std::max(available.top() + kTitleRoom, available.bottom() - size.height())));
  move(at);
}

int TBPlot::ColorChangeItem() const {
  const int item = comboColorChange->currentIndex();
  return item < 0 ? ColorNone : item;
}

int TBPlot::HideBitsFromButtons() const {
  int bits = 0;
  for (const HideButton& h : kHideButtons)
    if ((this->*h.Button)->isChecked()) bits |= h.Bit;
  return bits;
}

void TBPlot::SetHideButtons(int bits) {
  for (const HideButton& h : kHideButtons) (this->*h.Button)->setChecked((bits & h.Bit) != 0);
}

void TBPlot::SetHidden(std::int32_t hideBit, bool hidden) {
  for (const HideButton& h : kHideButtons)
    if (h.Bit == hideBit) (this->*h.Button)->setChecked(hidden);
}

void TBPlot::SetPath(BackplotPath path) {
  FinishPickIndex();
  replayChunks_.Drop();
  path_ = std::move(path);
  PathChanged();
}

void TBPlot::SetViewState(const PlotViewState& view) {
  if (view.DrawStartIndex != view_.DrawStartIndex) DrawStartChanged();
  view_ = view;
  InvalidateColours();
  Redraw();
}

void TBPlot::ApplyColours() {
  auto gl = [](std::int32_t c, float* out) {
    const Rgba r = RgbaFromColorRef(c);
    out[0] = r.R / 255.0f;
    out[1] = r.G / 255.0f;
    out[2] = r.B / 255.0f;
  };
  gl(settings_.ColorRapid, view_.RapidColour);
  gl(settings_.ColorFeed, view_.FeedColour);
  gl(settings_.ColorHighlight, view_.HighlightColour);
  gl(settings_.ColorBG, view_.BackgroundColour);
  InvalidateColours();
}

ToolpathRequest TBPlot::Request(const BackplotDocument* document) const {
  ToolpathRequest r;
  r.Document = document != nullptr ? &document->Document : nullptr;
  r.OverplotOn = view_.OverplotOn;
  r.LatheMode = view_.LatheMode;
  r.EDMMode = view_.EDMMode;
  r.HideOpskips = butHideOpskips->isChecked();
  r.Texts = [this](int n) {
    std::string t;
    return host_.TranslatedText(n, &t) ? t : std::string();
  };
  return r;
}

bool TBPlot::RebuildPath(bool fitView) {
  // Not while work reads the path and its plan, nor once the window closes.
  if (!MoveTo(PlotState::Building)) return false;
  // A frame's work that fails moves the window on (Failed); anything else
  // that ends the rebuild leaves the path in hand Ready, and a close asked
  // meanwhile comes once the rebuild has returned.
  struct BuildEnds {
    TBPlot& Window;
    ~BuildEnds() {
      Window.Leave<PlotState::Building, PlotState::Ready>();
      Window.CloseIfAsked();
    }
  } buildEnds{*this};
  // The build started as the window was shown serves when it was made for
  // what this rebuild asks; the host is asked for no document before it is
  // taken or dropped.
  std::unique_ptr<PathBuildJob> started = std::move(firstBuild_);
  if (started && !started->BuildsFor(Request(&started->Document()), settings_)) started.reset();
  BackplotDocument doc, second;
  ToolpathRequest request;
  if (!started) {
    bool haveSecond = false;
    const bool have = PlotDocuments(&doc, &second, &haveSecond);
    request = Request(have ? &doc : nullptr);
    if (haveSecond) request.OverplotDocument = &second.Document;
  }
  // Nothing reads the path in another thread while it is built anew.
  FinishPickIndex();
  replayChunks_.Drop();
  EndFrameWait();
  // The progress shows once the work has run for a moment: a build still
  // under way counts from its own start, while the window started; what is
  // left after a build already done counts from now. A program so large
  // that its build outlasts the wait shows it at once.
  const int ranMs = started ? started->MillisecondsStillRunning() : 0;
  const std::size_t bytes =
      started ? started->Document().Document.Text.size() : doc.Document.Text.size();
  // The progress a large program's first build showed as the window began
  // goes on; any other starts now.
  std::unique_ptr<platform::WorkProgress> progress = std::move(firstProgress_);
  if (!progress) {
    progress = std::make_unique<platform::WorkProgress>(
        this, QString::fromLatin1(kBuildingText),
        std::max(0, platform::WorkProgress::ShowAfterMsFor(bytes) - ranMs));
    // Painted now, not after the first piece of waiting.
    if (bytes >= platform::WorkProgress::kAtOnceFromBytes) progress->SetPercent(0);
  }
  bool stopped = false;
  {
    // A long build shows its progress, and its Stop button or Esc ends it
    // with the path built so far; the progress stays until the first
    // frame's points are made, and the frames drawn meanwhile leave the
    // path out (Building).
    auto buildPercent = [&progress](int percent) {
      progress->SetPercent(percent * kPictureColoursPercent / 100);
    };
    // A window to be closed builds no further.
    auto stopRequested = [this, &progress] {
      return progress->StopRequested() || state_.Is(PlotState::Closing);
    };
    if (started) {
      path_ = started->Take(stopRequested, buildPercent);
      started.reset();
    } else {
      request.Progress = buildPercent;
      request.StopRequested = stopRequested;
      path_.BuildToolpath(request, settings_);
    }
    stopped = progress->StopRequested();
    FillToolList();
    NoteOverplotDropped();
    // A path of rapid moves only still needs extents to fit the view to.
    if (settings_.IgnoreRapidsZoom && !path_.Data().PathHasSize) {
      path_.UseExtents(false);
      path_.SetIgnoreRapidsZoom(true);
    }
    PathChanged();
    try {
      if (!state_.Is(PlotState::Closing))
        PrepareFrame([&progress](int percent) { progress->SetPercent(percent); }, fitView);
    } catch (const std::bad_alloc&) {
      FrameArraysFailed();
    }
  }
  // Closed from the progress (a timer of the show, the main window
  // closing): nothing more shows, and the window closes after.
  if (state_.Is(PlotState::Closing)) return false;
  Leave<PlotState::Building, PlotState::Ready>();
  // The progress that showed stays while GL takes the points and draws
  // them (unless the user stopped the build); the frame drawn while it
  // showed left the path out.
  if (state_.Is(PlotState::Ready) && progress->WasShown() && !progress->StopRequested() &&
      !path_.Data().Path.empty() && isVisible()) {
    HoldUntilDrawn(std::move(progress));
  }
  Redraw();
  return !stopped;
}

void TBPlot::HoldUntilDrawn(std::unique_ptr<platform::WorkProgress> progress) {
  if (progress && progress->WasShown()) {
    progress->SetPercent(kPictureDrawPercent);
    pictureProgress_ = std::move(progress);
  }
  QTimer::singleShot(kPictureWaitMs, this, [this, held = ++frameWaits_] {
    if (frameWaits_ == held) EndFrameWait();
  });
}

void TBPlot::EndFrameWait() {
  ++frameWaits_;
  pictureProgress_.reset();
  if (waitCursor_) QApplication::restoreOverrideCursor();
  waitCursor_ = false;
}

void TBPlot::setVisible(bool visible) {
  if (visible && Leave<PlotState::Hidden, PlotState::Starting>()) {
    // The path's build starts first, on a thread of its own; the GL view
    // and the rest of the window start meanwhile.
    BackplotDocument doc;
    const bool have = PrepareShow(&doc);
    if (have && !view_.OverplotOn && doc.Document.Text.size() >= kBuildAheadFromBytes) {
      // A program whose build outlasts the progress's wait shows it before
      // the GL view and the window start: the GL driver's first load alone
      // can take a good part of a second with nothing on the screen. With a
      // core to spare the build runs while the progress is drawn (which
      // mostly waits for the display); on one core it would slow the
      // drawing, and starts after it.
      const bool buildFirst = platform::UsableCores() > 1;
      auto startBuild = [this, &doc] {
        firstBuild_ =
            std::make_unique<PathBuildJob>(doc, Request(&doc), settings_, TextsForBuild(host_));
      };
      if (buildFirst) startBuild();
      if (doc.Document.Text.size() >= platform::WorkProgress::kAtOnceFromBytes) {
        firstProgress_ =
            std::make_unique<platform::WorkProgress>(this, QString::fromLatin1(kBuildingText), 0);
        firstProgress_->SetPercent(0);
      }
      UseViewWhereGLDraws();
      // The window is on the screen and drawn before the build: its show
      // would run the whole build before the window is mapped, and on one
      // core the build's thread would take the processor from its drawing.
      showAfterMap_ = true;
      QMainWindow::setVisible(true);
      showAfterMap_ = false;
      QGuiApplication::sync();
      if (CloseIfAsked() || !state_.BeforeFirstShow()) return;
      if (!buildFirst) startBuild();
      FormShow();
      return;
    }
    UseViewWhereGLDraws();
  }
  QMainWindow::setVisible(visible);
}

void TBPlot::UseViewWhereGLDraws() {
  if (Panel1 == nullptr || BackplotView::Available()) return;
  auto* none = new QLabel(tr("OpenGL is not available here: the tool path cannot be drawn."),
                          Panel1->parentWidget());
  none->setAlignment(Qt::AlignCenter);
  if (QLayout* layout = Panel1->parentWidget()->layout())
    delete layout->replaceWidget(Panel1, none);
  delete Panel1;
  Panel1 = nullptr;
}

bool TBPlot::PrepareShow(BackplotDocument* doc) {
  const bool have = host_.ActiveDocument(doc);
  TakeProgram(have ? host_.ActiveDocumentWindow() : nullptr, have ? doc : nullptr);
  comboColorChange->clear();
  for (const ComboItem& item : kColorChangeItems)
    comboColorChange->addItem(QString::fromStdString(Text(item.Text, item.BuiltIn)));
  LoadSettings(settings_, host_.Stores());
  comboColorChange->setCurrentIndex(
      settings_.MainCC >= 0 && settings_.MainCC <= ColorNone ? settings_.MainCC : ColorNone);
  ApplyToolbarSettings();
  SetHideButtons(settings_.HideStartCond);
  Bars[BarBoxLimits]->setVisible(ColorChangeItem() == ColorDefinedBox);
  ApplyColours();
  return have;
}

void TBPlot::TakeProgram(QObject* window, const BackplotDocument* document) {
  // Any change to its text from here on leaves the path behind: the
  // replay's values and line numbers are those read now.
  // The mark of the replay in the program plotted before goes with it.
  if (window != program_.data()) host_.ClearBackplotMark();
  program_ = window;
  host_.WatchForChanges(window);
  if (document != nullptr)
    view_.PlotTitle = document->FilePath.rfind(kUntitledPrefix, 0) == 0
                          ? Text(WindowTexts::Untitled, "Untitled")
                          : document->FilePath;
  setWindowTitle(QString::fromStdString(view_.OverplotOn && view_.OverplotVisible
                                            ? view_.PlotTitle + " + " + view_.OverplotName
                                            : view_.PlotTitle));
}

void TBPlot::FormShow() {
  if (Leave<PlotState::Hidden, PlotState::Starting>()) {
    BackplotDocument doc;
    PrepareShow(&doc);
  }
  // The view is fitted to the path once it is built: the first picture is
  // made for the fitted view. A build the user stopped is not made again in
  // the lathe or wire view: what it read is all he asked for.
  const bool turnTheView = RebuildPath(/*fitView=*/true);
  if (state_.Is(PlotState::Closing)) return;
  if (turnTheView && (!path_.Data().YSeen || settings_.ForceLatheMode)) {
    view_.RotX = 90;
    view_.RotY = 90;
    view_.RotZ = 0;
    view_.LatheMode = true;
    settings_.StartCond |= StartCondBits::LathePlane;
    butLatheMode->setChecked(true);
    ReadBoxLimits();
    RebuildPath(/*fitView=*/true);
  } else if (turnTheView && (path_.Data().UVSeen || settings_.ForceEDMMode)) {
    view_.EDMMode = true;
    butWireEDMMode->setChecked(true);
    ReadBoxLimits();
    RebuildPath(/*fitView=*/true);
  }
  if (state_.Is(PlotState::Closing)) return;
  if (path_.Data().MissingDecimals && !host_.MissingDecimalsShown()) {
    // The notice names the rule the plot was read with. It comes once the
    // window stands on the screen: asked for here, inside the window's first
    // show, the box would stand before the window is mapped, and the window
    // manager would hand the keyboard back to the main window as it closes.
    host_.SetMissingDecimalsShown();
    ShowNoticeOverWindow(Text(WindowTexts::MissingDecimals, kMissingDecimalsText) + " " +
                         DecimalsAssumedRuleText(settings_.NumDec));
  }
  staticInfo->setText(QString::fromStdString(path_.Data().BuildStatusText));
  staticInfo->setVisible(true);
  if (view_.GLReady) ShowAll(/*firstView=*/true);
  Redraw();
}

void TBPlot::ShowNoticeOverWindow(const std::string& text) {
  // Once the window manager gave this window the keyboard: it then hands
  // it back here as the box goes. A box that came before (as the window
  // was first mapped) gave it back to the window that had it last, the
  // main window, and the user's keys went into the program.
  auto* waiting = new QObject(this);
  auto shown = std::make_shared<bool>(false);
  auto show = [this, waiting, shown, text] {
    if (std::exchange(*shown, true)) return;
    waiting->deleteLater();
    if (state_.Is(PlotState::Closing) || state_.Is(PlotState::Closed) || !isVisible()) return;
    host_.ShowInformation(this, text);
  };
  if (isActiveWindow()) {
    QTimer::singleShot(0, waiting, show);
    return;
  }
  connect(qApp, &QGuiApplication::focusWindowChanged, waiting, [this, show](QWindow* now) {
    if (now != nullptr && now == windowHandle()) QTimer::singleShot(0, this, show);
  });
  // Where no window manager gives it the keyboard, the box comes anyway.
  QTimer::singleShot(kNoticeWaitMs, waiting, show);
}

void TBPlot::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Closed while a large program's progress showed before the window.
  if (CloseIfAsked()) return;
  if (!state_.BeforeFirstShow()) return;
  if (maximiseOnShow_) setWindowState(windowState() | Qt::WindowMaximized);
  if (!showAfterMap_) FormShow();
}

void TBPlot::FormResize() {
  if (state_.Is(PlotState::Constructing)) return;
  Redraw();
}

void TBPlot::Redraw(int callCode) {
  view_.RenderCallCode = callCode;
  if (Panel1 == nullptr) return;
  // Work that would freeze a paint is done first, once the command that
  // asked has returned (a list's popup closed).
  if (!planAheadQueued_ && !state_.Busy() && FrameTakesAWhile()) {
    planAheadQueued_ = true;
    QTimer::singleShot(0, this, [this] { PlanAhead(); });
    return;
  }
  if (!planAheadQueued_) Panel1->update();
}

void TBPlot::PanStep(int axis, bool positive) {
  const double step = (view_.ViewRight - view_.ViewLeft) * 0.03;
  double* pan[3] = {&view_.PanX, &view_.PanY, &view_.PanZ};
  if (axis < 0 || axis > 2) return;
  *pan[axis] += positive ? step : -step;
  Redraw(2);
}

void TBPlot::closeEvent(QCloseEvent* event) {
  // Work closing the window still runs (it closes the window at its end),
  // or the window has closed already.
  if (state_.Is(PlotState::Closing) || state_.Is(PlotState::Closed)) {
    event->ignore();
    return;
  }
  // Closed from the events a progress of the window runs (a timer of the
  // show, the main window closing): no window goes from inside its own
  // work. The work stops first, then the window closes (Closing).
  if (MoveTo(PlotState::Closing)) {
    event->ignore();
    return;
  }
  // Every other state closes now (FormDestroy).
  FormClose();
  FormDestroy();
  event->accept();
}

void TBPlot::FormClose() {
  SettingsStores stores = host_.Stores();
  SaveCloseTimeValues(settings_, stores, ColorChangeItem(), HideBitsFromButtons(), view_.LatheMode,
                      view_.EDMMode);
}

void TBPlot::FormDestroy() {
  if (state_.Is(PlotState::Closed)) return;
  // A close reaches here where the table allows it; only the destructor
  // comes from any state (a window deleted with its owner), and ends it.
  if (!MoveTo(PlotState::Closed)) state_.End();
  firstBuild_.reset();
  replayChunks_.Drop();
  EndFrameWait();
  SaveBarLayout();
  if (isMaximized())
    host_.SetPlotPos({kPlotPosMaximised, 0, 0, 0});
  else
    host_.SetPlotPos({x(), y(), width(), height()});
  DeleteGL();
  host_.ClearBackplotMark();
  host_.BackplotDestroyed();
}

void TBPlot::LoadBarLayout() {
  // The bars' stored places are read once, as the window is made: later
  // they are the user's own.
  if (!state_.Is(PlotState::Constructing)) return;
  const SettingsStores stores = host_.Stores();
  if (!ToolbarKeyExists(stores)) return;
  for (int n = 0; n < kLoadedToolbarCount; ++n) {
    const std::optional<StoredToolbar> stored = ReadToolbarValues(stores, n);
    if (!stored || stored->Pos.empty()) continue;
    const std::optional<ToolbarPlacement> place = ParseToolbarPos(stored->Pos);
    // Fields that are not integers leave the bar where the form put it.
    if (!place) continue;
    QToolBar* bar = Bars[static_cast<std::size_t>(n)];
    const QList<QAction*> links = bar->actions();
    if (const auto visible = LinkVisibility(stored->Hide, static_cast<int>(links.size())))
      for (int i = 0; i < links.size(); ++i)
        links[i]->setVisible((*visible)[i] && links[i]->objectName() != "butNoShow");
    bar->hide();
    if (place->Floating()) {
      bar->setFloatable(true);
      bar->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
      bar->move(place->FloatLeft, place->FloatTop);
      bar->resize(place->FloatWidth, place->FloatHeight);
    } else {
      const Qt::ToolBarArea area = AreaForSide(place->Side);
      bar->setAllowedAreas(bar->allowedAreas() | area);
      removeToolBar(bar);
      if (place->OneOnRow || place->Row > 0) addToolBarBreak(area);
      addToolBar(area, bar);
      if (place->OneOnRow) addToolBarBreak(area);
      bar->setProperty("storedRow", place->Row);
      bar->setProperty("oneOnRow", place->OneOnRow);
    }
    bar->show();
  }
}

void TBPlot::SaveBarLayout() {
  SettingsStores stores = host_.Stores();
  WriteToolbarSwB(stores, settings_.ToolbarSwB);
  for (int n : kStoredToolbars) {
    QToolBar* bar = Bars[static_cast<std::size_t>(n)];
    ToolbarPlacement p;
    if (bar->isFloating()) {
      p.Side = SideFloating;
      p.FloatLeft = bar->x();
      p.FloatTop = bar->y();
      p.FloatHeight = bar->height();
      p.FloatWidth = bar->width();
    } else {
      const Qt::ToolBarArea area = toolBarArea(bar);
      p.Side = SideForArea(area);
      p.Left = bar->x();
      p.Top = bar->y();
      // Rows: the distinct offsets across the dock, nearest the edge first.
      const bool horizontal = area == Qt::TopToolBarArea || area == Qt::BottomToolBarArea;
      auto across = [horizontal](const QToolBar* b) { return horizontal ? b->y() : b->x(); };
      std::vector<int> offsets;
      int sharing = 0;
      for (QToolBar* other : Bars)
        if (!other->isFloating() && toolBarArea(other) == area && other->isVisible()) {
          offsets.push_back(across(other));
          if (other != bar && across(other) == across(bar)) ++sharing;
        }
      std::sort(offsets.begin(), offsets.end());
      offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
      p.Row = static_cast<int>(std::lower_bound(offsets.begin(), offsets.end(), across(bar)) -
                               offsets.begin());
      p.OneOnRow = sharing == 0;
    }
    std::vector<bool> visible;
    for (QAction* link : bar->actions()) visible.push_back(link->isVisible());
    WriteToolbarValues(stores, n, {FormatToolbarPos(p), HiddenLinksMask(visible)});
  }
}

void TBPlot::ApplyToolbarSettings() {
  const bool customize = (settings_.ToolbarSwB & ToolbarSwBBits::Customizing) != 0;
  const bool large = (settings_.ToolbarSwB & ToolbarSwBBits::LargePictures) != 0;
  for (int n : kStoredToolbars) {
    QToolBar* bar = Bars[static_cast<std::size_t>(n)];
    if (customize) {
      bar->setAllowedAreas(n == BarControls ? (Qt::TopToolBarArea | Qt::BottomToolBarArea)
                                            : Qt::AllToolBarAreas);
      bar->setFloatable(true);
      bar->setMovable(true);
    } else {
      // A bar left floating stays so, but can no longer dock.
      bar->setAllowedAreas(Qt::NoToolBarArea);
      bar->setFloatable(bar->isFloating());
      bar->setMovable(bar->isFloating());
    }
    // The hide buttons of the Controls bar carry pictures too, so they follow
    // the same choice.
    if (n <= BarStepControls || n == BarControls) {
      bar->setIconSize(large ? QSize(24, 24) : QSize(16, 16));
      if (n == BarPanZoom) {
        const int side = large ? 25 : 20;
        for (FlatSpinner* s : {butXYMove, butXrot, butYrot, butZrot}) s->setFixedSize(side, side);
      }
    }
    if (bar->isVisible()) {
      bar->hide();
      bar->show();
    }
  }
}

bool TBPlot::eventFilter(QObject* watched, QEvent* event) {
  if (watched == StatusPanels[kClosePanel] && event->type() == QEvent::MouseButtonRelease) {
    cmdCloseClick();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace corvelle::backplot
