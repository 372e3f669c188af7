// The backplot's mouse navigation and view commands: zoom box, click to
// centre, rotation by mouse, cursor coordinates, Show all, zoom and wheel,
// the view buttons and spinners, the lathe and wire-EDM modes, the Defined
// Box limits and Refresh. The sums live in view_math; these handlers read
// the window's fields, call them and redraw.
#include <GL/gl.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QToolBar>
#include <cmath>

#include "backplot/ui/backplot_view.h"
#include "backplot/ui/backplot_window.h"
#include "backplot/ui/flat_spinner.h"

namespace corvelle::backplot {

namespace {

// Render call codes of the navigation and the view commands.
namespace NavigationCodes {
// Each handler passes one of these codes to Redraw to say which navigation step asked for the
// frame.
constexpr int Rotate = 3;
constexpr int ZoomBox = 4;
constexpr int Zoom = 5;
constexpr int XRot = 15;
constexpr int YRot = 16;
constexpr int ZRot = 17;
constexpr int Wheel = 30;
constexpr int Lathe = 32;
constexpr int WireEdm = 33;
constexpr int ShowAll = 35;
}  // namespace NavigationCodes

// Degrees a rotation spinner turns per step.
constexpr double kSpinnerDegrees = 2;
// The fixed pixel width of each limit edit on the box-limits bar.
constexpr int kBoxEditWidth = 80;
constexpr int kBoxEditMaxLength = 10;

// Gives the first character of the current locale's decimal point, such as ',' for a German
// locale, and falls back to '.' when the locale gives an empty string. A character outside Latin-1
// comes back as 0 from toLatin1.
char DecimalSeparator() {
  const QString point = QLocale().decimalPoint();
  return point.isEmpty() ? '.' : point.at(0).toLatin1();
}

// Drops the characters the box edits do not take.
class BoxEditKeys : public QObject {
 public:
  using QObject::QObject;
  // Returning false lets a key through and returning true swallows it. Events other than key
  // presses go to the base filter.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // Keys with no text (arrows, Home), Backspace, Delete and every Ctrl combination (copy, paste)
    // always pass, so editing still works.
    if (text.isEmpty() || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete ||
        (key->modifiers() & Qt::ControlModifier))
      return false;
    // Only the first character of the key's text is checked. A non-ASCII character is always
    // dropped; an ASCII one passes only when BoxEditAccepts allows it for the locale's separator.
    const QChar c = text.at(0);
    return !(c.unicode() < 128 &&
             BoxEditAccepts(static_cast<char>(c.unicode()), DecimalSeparator()));
  }
};

}  // namespace

// --- view sums over the window's fields ------------------------------------------

ViewState TBPlot::CurrentView() const { return view_; }

// Copies only the rotation, pan and view-box fields. The client size, the modes, the box limits
// and the colours in view_ stay as they are, so a helper that edits a copy from CurrentView cannot
// overwrite them.
void TBPlot::SetView(const ViewState& v) {
  view_.RotX = v.RotX;
  view_.RotY = v.RotY;
  view_.RotZ = v.RotZ;
  view_.PanX = v.PanX;
  view_.PanY = v.PanY;
  view_.PanZ = v.PanZ;
  view_.ViewLeft = v.ViewLeft;
  view_.ViewRight = v.ViewRight;
  view_.ViewBottom = v.ViewBottom;
  view_.ViewTop = v.ViewTop;
}

Point3 TBPlot::UnprojectPoint(int x, int y) const {
  return backplot::UnprojectPoint(CurrentView(), x, y);
}

Point3 TBPlot::ScreenCentreToWorld() const { return backplot::ScreenCentreToWorld(CurrentView()); }

void TBPlot::CentreOn(double x, double y) {
  ViewState v = CurrentView();
  backplot::CentreOn(v, x, y);
  SetView(v);
}

// A factor of 0 is ignored, because it would collapse the view box. Otherwise the box is scaled on
// a copy, written back, fitted to the panel by FormResize and redrawn.
void TBPlot::ZoomBy(double factor) {
  if (factor == 0) return;
  ViewState v = CurrentView();
  ScaleViewBox(v, factor);
  SetView(v);
  FormResize();
  Redraw(NavigationCodes::Zoom);
}

// --- mouse -----------------------------------------------------------------------

void TBPlot::Panel1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
  // An unshifted left press starts a zoom box. It records the press in both pixels and world
  // coordinates and sets both box corners to the press point, so a click with no drag gives a box
  // of zero size.
  if (button == Qt::LeftButton && !(shift & Qt::ShiftModifier)) {
    DownX = x;
    DownY = y;
    leftDown_ = true;
    const Point3 w = UnprojectPoint(x, y);
    DownWorld[0] = w.X;
    DownWorld[1] = w.Y;
    DownWorld[2] = w.Z;
    BoxA[0] = BoxB[0] = x;
    BoxA[1] = BoxB[1] = y;
    DragWorld[0] = w.X;
    DragWorld[1] = w.Y;
  } else if (button == Qt::LeftButton) {
    // With Shift held, a left click picks the path segment under the cursor instead.
    PickSegment(x, y);
  } else if (button == Qt::RightButton) {
    // A right press only records where rotation by dragging starts.
    LastMouseX = x;
    LastMouseY = y;
  }
}

void TBPlot::Panel1MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x, int y) {
  if (shift & Qt::ShiftModifier) return;
  // leftDown_ is set only by a press seen in Panel1MouseDown, so a drag that began elsewhere draws
  // no box.
  if ((buttons & Qt::LeftButton) && leftDown_) {
    const Point3 w = UnprojectPoint(x, y);
    DragWorld[0] = w.X;
    DragWorld[1] = w.Y;
    BoxB[0] = x;
    BoxB[1] = y;
    // The box is drawn over the frame; the view itself stays.
    zoomBoxShown_ = true;
    Redraw(NavigationCodes::ZoomBox);
    return;
  }
  if (buttons & (Qt::RightButton | Qt::MiddleButton)) {
    // MouseRotation turns the pixel movement since the last event, scaled by RotationStep, into
    // angle changes. The last position is updated so that each move adds only its own step.
    const RotationChange turn = MouseRotation(x - LastMouseX, y - LastMouseY, view_.RotationStep);
    view_.RotX += turn.RotX;
    view_.RotY += turn.RotY;
    LastMouseX = x;
    LastMouseY = y;
    Redraw(NavigationCodes::Rotate);
  }
  // staticInfo1 is created in WireNavigation, so before that call no cursor readout is given.
  if (staticInfo1 == nullptr) return;
  const PlaneView plane = PlaneViewFor(view_.RotX, view_.RotY, view_.RotZ);
  const Point3 w = UnprojectPoint(x, y);
  // The readout names the axes of the plane that the current angles face, via PlaneViewFor.
  staticInfo1->setText(QString::fromStdString(CursorText(plane, w.X, w.Y, view_.PanX, view_.PanY)));
  staticInfo1->setVisible(true);
}

void TBPlot::Panel1MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
  // Acts only on the release of an unshifted left press that started a box.
  if (button != Qt::LeftButton || (shift & Qt::ShiftModifier) || !leftDown_) return;
  leftDown_ = false;
  zoomBoxShown_ = false;
  // ZoomBoxFromDrag gets the press point, the last drag point, the release point and the client
  // size. ApplyZoomBox then places the result using the last dragged world point at z 0.
  const ZoomBoxResult release =
      ZoomBoxFromDrag({DownX, DownY, BoxB[0], BoxB[1], x, y}, view_.ClientW, view_.ClientH);
  ViewState v = CurrentView();
  ApplyZoomBox(v, release, {DragWorld[0], DragWorld[1], 0});
  SetView(v);
  FormResize();
  Redraw(NavigationCodes::ZoomBox);
  // The stored world points are cleared so the next box starts from nothing.
  DownWorld[0] = DownWorld[1] = 0;
  DragWorld[0] = DragWorld[1] = 0;
}

// Unprojects the two stored corners and draws them as a yellow rectangle at z 0 with an identity
// model-view. The push and pop leave the scene's matrix untouched, and stipple is switched off so
// the box is drawn solid.
void TBPlot::DrawZoomBox() {
  const Point3 a = UnprojectPoint(BoxA[0], BoxA[1]);
  const Point3 b = UnprojectPoint(BoxB[0], BoxB[1]);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glDisable(GL_LINE_STIPPLE);
  glLineWidth(1);
  glColor3f(1, 1, 0);
  glBegin(GL_LINE_LOOP);
  glVertex3d(a.X, a.Y, 0);
  glVertex3d(b.X, a.Y, 0);
  glVertex3d(b.X, b.Y, 0);
  glVertex3d(a.X, b.Y, 0);
  glEnd();
  glPopMatrix();
}

// --- view commands ---------------------------------------------------------------

void TBPlot::ShowAll(bool firstView) {
  // Works on a copy of the path extents, cleans it with SanitiseExtents and stores it back in the
  // path. If ShowAllFit refuses the extents, the view stays where it is.
  double min[3], max[3];
  for (int a = 0; a < 3; ++a) min[a] = path_.Data().PathMin[a], max[a] = path_.Data().PathMax[a];
  SanitiseExtents(min, max);
  path_.SetPathExtents(min, max);
  if (firstView) FirstViewExtents(min, max);
  ViewState v = CurrentView();
  if (!ShowAllFit(v, min, max)) return;
  SetView(v);
  FormResize();
}

// When the moves without rapids have a size, only those moves are framed; otherwise the whole path
// is. For example, rapids out to a far tool-change point do not shrink the first view of the
// cutting.
void TBPlot::FirstViewExtents(double min[3], double max[3]) const {
  const PathExtents& cut = path_.Data().ExtentsWithoutRapids;
  const bool cutting = cut.HasSize();
  for (int a = 0; a < 3; ++a) {
    min[a] = cutting ? cut.Min[a] : path_.Data().PathMin[a];
    max[a] = cutting ? cut.Max[a] : path_.Data().PathMax[a];
  }
  SanitiseExtents(min, max);
}

void TBPlot::butZoom100Click() {
  ShowAll();
  Redraw(NavigationCodes::ShowAll);
}

// WheelZoomFactor gives 1 for a wheel step that changes nothing, and that case skips both the
// resize and the redraw.
void TBPlot::FormMouseWheel(int delta) {
  const double factor = WheelZoomFactor(delta);
  if (factor == 1) return;
  ViewState v = CurrentView();
  ScaleViewBox(v, factor);
  SetView(v);
  FormResize();
  Redraw(NavigationCodes::Wheel);
}

// After the new angles are set, the status text is cleared and Show all refits the path to them.
void TBPlot::SetViewAngles(const ViewAngles& angles) {
  view_.RotX = angles.RotX;
  view_.RotY = angles.RotY;
  view_.RotZ = angles.RotZ;
  staticInfo->clear();
  staticInfo->setVisible(true);
  butZoom100Click();
}

// The X spinner follows vertical steps: a downward step (dy > 0) takes 2 degrees off RotX.
void TBPlot::butXrotClick(int, int dy) {
  view_.RotX += dy > 0 ? -kSpinnerDegrees : kSpinnerDegrees;
  Redraw(NavigationCodes::XRot);
}

void TBPlot::butYrotClick(int dx, int) {
  view_.RotY += dx < 0 ? -kSpinnerDegrees : kSpinnerDegrees;
  Redraw(NavigationCodes::YRot);
}

// The Z spinner turns the opposite way to the Y spinner: a step to the left adds 2 degrees to
// RotZ.
void TBPlot::butZrotClick(int dx, int) {
  view_.RotZ += dx < 0 ? kSpinnerDegrees : -kSpinnerDegrees;
  Redraw(NavigationCodes::ZRot);
}

// The lathe and wire-EDM modes exclude each other. Checking lathe sets the lathe angles, clears
// EDM and its button, and sets the LathePlane start bit. The limits are then reread so the Y box
// is disabled, the path is rebuilt, and Show all refits it.
void TBPlot::butLatheModeClick() {
  if (butLatheMode->isChecked()) {
    view_.RotX = kLatheView.RotX;
    view_.RotY = kLatheView.RotY;
    view_.RotZ = kLatheView.RotZ;
    view_.EDMMode = false;
    butWireEDMMode->setChecked(false);
    view_.LatheMode = true;
    settings_.StartCond |= StartCondBits::LathePlane;
  } else {
    view_.LatheMode = false;
    settings_.StartCond &= ~StartCondBits::LathePlane;
  }
  ReadBoxLimits();
  Rebuild();
  Redraw(NavigationCodes::Lathe);
  butZoom100Click();
}

void TBPlot::butWireEDMModeClick() {
  if (butWireEDMMode->isChecked()) {
    view_.LatheMode = false;
    butLatheMode->setChecked(false);
    // Wire-EDM mode clears the lathe plane bit that the lathe mode sets.
    settings_.StartCond &= ~StartCondBits::LathePlane;
    view_.EDMMode = true;
  } else {
    view_.EDMMode = false;
  }
  ReadBoxLimits();
  Rebuild();
  Redraw(NavigationCodes::WireEdm);
  butZoom100Click();
}

// The edits of an axis can be used only while its check box is down.
void TBPlot::butBoxClick(int axis) {
  const bool down = butBox[static_cast<std::size_t>(axis)]->isChecked();
  for (QLineEdit* e : barBoxEdits[static_cast<std::size_t>(axis)]) e->setEnabled(down);
  ReadBoxLimits();
}

// Sets the box limits from the check boxes and edits. A box that does not apply to the current
// mode is unchecked and its edits disabled before its range is read.
void TBPlot::ReadBoxLimits() {
  // The Y box means nothing on a lathe, the Z box nothing on a wire machine.
  const bool enabled[3] = {true, !view_.LatheMode, !view_.EDMMode};
  for (int a = 0; a < 3; ++a) {
    QCheckBox* button = butBox[static_cast<std::size_t>(a)];
    if (button == nullptr) continue;
    button->setEnabled(enabled[a]);
    if (!enabled[a] && button->isChecked()) {
      // The box's signals are blocked while it is unchecked here, so the change sends no signals
      // to connected slots.
      const QSignalBlocker quiet(button);
      button->setChecked(false);
      for (QLineEdit* e : barBoxEdits[static_cast<std::size_t>(a)]) e->setEnabled(false);
    }
    const auto& edits = barBoxEdits[static_cast<std::size_t>(a)];
    // ReadBoxRange gets the checked state, both edit texts and the locale separator, and yields
    // the Low and High limits for the axis.
    const BoxRange r = ReadBoxRange(button->isChecked(), edits[0]->text().toStdString(),
                                    edits[1]->text().toStdString(), DecimalSeparator());
    view_.BoxMin[a] = r.Low;
    view_.BoxMax[a] = r.High;
  }
  // Our frames are drawn on demand: the view follows the limits now.
  Redraw();
}

void TBPlot::butRefreshClick() {
  Rebuild();
  staticInfo->setText(QString::fromStdString(path_.Data().BuildStatusText));
  staticInfo->setVisible(true);
}

// One key filter, owned by the bar, serves all six edits. Each axis gets a check box named
// "butBoxX", "butBoxY" or "butBoxZ" and edits named like "barXLow" and "barXHigh", with a "->"
// label between them. The edits start disabled, and any text change rereads all three limits.
void TBPlot::CreateBoxLimitsBar() {
  QToolBar* bar = Bars[BarBoxLimits];
  auto* keys = new BoxEditKeys(bar);
  for (int a = 0; a < 3; ++a) {
    const QString axis(QChar("XYZ"[a]));
    auto* button = new QCheckBox(axis, bar);
    button->setObjectName("butBox" + axis);
    bar->addWidget(button);
    butBox[static_cast<std::size_t>(a)] = button;
    for (int side = 0; side < 2; ++side) {
      if (side == 1) bar->addWidget(new QLabel(QStringLiteral("->"), bar));
      auto* edit = new QLineEdit(bar);
      edit->setObjectName(QStringLiteral("bar%1%2").arg(axis, side == 0 ? "Low" : "High"));
      edit->setFixedWidth(kBoxEditWidth);
      edit->setEnabled(false);
      edit->installEventFilter(keys);
      if (a == 0 && side == 1) edit->setMaxLength(kBoxEditMaxLength);
      bar->addWidget(edit);
      barBoxEdits[static_cast<std::size_t>(a)][static_cast<std::size_t>(side)] = edit;
      connect(edit, &QLineEdit::textChanged, this, [this] { ReadBoxLimits(); });
    }
    connect(button, &QCheckBox::clicked, this, [this, a] { butBoxClick(a); });
  }
}

// Each action is looked up among the window's children by object name and its pointer is stored in
// the given member, null when none is found. Only a found action is enabled and connected to its
// handler.
void TBPlot::WireCommands(std::initializer_list<CommandWiring> commands) {
  for (const CommandWiring& c : commands) {
    QAction* action = findChild<QAction*>(QLatin1String(c.Name));
    this->*c.Button = action;
    if (action == nullptr) continue;
    action->setEnabled(true);
    connect(action, &QAction::triggered, this, c.Handler);
  }
}

void TBPlot::WireNavigation() {
  WireCommands({{"butZoomIn", &TBPlot::butZoomIn, &TBPlot::butZoomInClick},
                {"butZoomOut", &TBPlot::butZoomOut, &TBPlot::butZoomOutClick},
                {"butXY", &TBPlot::butXY, &TBPlot::butXYClick},
                {"butZX", &TBPlot::butZX, &TBPlot::butZXClick},
                {"butYZ", &TBPlot::butYZ, &TBPlot::butYZClick},
                {"butXYZ", &TBPlot::butXYZ, &TBPlot::butXYZClick},
                {"butRefresh", &TBPlot::butRefresh, &TBPlot::butRefreshClick}});
  butLatheMode->setEnabled(true);
  butWireEDMMode->setEnabled(true);
  connect(butLatheMode, &QAction::triggered, this, &TBPlot::butLatheModeClick);
  connect(butWireEDMMode, &QAction::triggered, this, &TBPlot::butWireEDMModeClick);
  // The rotation spinners send Stepped with the step's direction; each is connected to the handler
  // for its own axis.
  const std::pair<FlatSpinner*, void (TBPlot::*)(int, int)> spinners[] = {
      {butXrot, &TBPlot::butXrotClick},
      {butYrot, &TBPlot::butYrotClick},
      {butZrot, &TBPlot::butZrotClick}};
  for (const auto& [spinner, handler] : spinners) {
    spinner->setEnabled(true);
    connect(spinner, &FlatSpinner::Stepped, this, handler);
  }
  // A change of the colour item rereads the box limits only when the Defined Box item is chosen.
  connect(comboColorChange, &QComboBox::currentIndexChanged, this, [this](int item) {
    if (item == ColorDefinedBox) ReadBoxLimits();
  });
  staticInfo1 = new QLabel(Bars[BarControls]);
  staticInfo1->setObjectName("staticInfo1");
  staticInfo1->setMinimumWidth(160);
  Bars[BarControls]->addWidget(staticInfo1);
}

}  // namespace corvelle::backplot
