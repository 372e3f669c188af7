/*
 * Runs the geometry calculator window: right and oblique triangles, distances between points,
 * three kinds of arc, and regular polygons, on nested tab pages over the engine in calc_. Field
 * binds each entry box to a std::string inside the engine's page structures, and ResultLabel does
 * the same for result labels. CopyFieldsIn pushes box text into those strings before engine calls,
 * and Show pushes the strings, read-only states, polygon state and Compute's enabled state back
 * out. Key releases anywhere, edits, page changes, the sides spinner, Compute and Clear each run
 * an engine call followed by Show. The sketch and picture boxes repaint from engine state through
 * callbacks.
 */
#include "calculators/ui/geometry_calculator_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "calculators/geometry/geometry_entry_check.h"
#include "calculators/machining/user_number.h"
#include "calculators/ui/calculator_pictures.h"
#include "platform/message_service.h"
#include "platform/pasted_number.h"

namespace corvelle {

const QColor TCalcGeo::kResultColour(240, 202, 166);

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// These are fixed pixel sizes and positions for the two trig pages, whose widgets are placed
// absolutely rather than in layouts.
constexpr QSize kTrigPageSize(377, 225);
constexpr QSize kTrigFieldSize(64, 21);
constexpr QSize kSketchSize(169, 161);
constexpr QPoint kSketchAt(208, 8);
constexpr int kResultLabelWidth(80);
// The dashed circles that stand for the inscribed circles.
constexpr QRect kRightCircle(46, 102, 95, 97);
constexpr QRect kObliqueCircle(66, 80, 129, 121);
constexpr QSize kPictureSize(130, 100);

// The Polygons page's picture: a regular polygon with the distance across
// the corners (D), across the flats (d) and the side (s) marked.
class PolygonPictureBox : public QWidget {
 public:
  // The picture callback is read on every paint, so the drawing follows whatever shownPicture_
  // holds at that moment.
  PolygonPictureBox(std::function<PolygonPicture()> picture, QWidget* parent)
      : QWidget(parent), picture_(std::move(picture)) {
    setMinimumSize(140, 140);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const PolygonPicture picture = picture_();
    // Hexagon gives 6 corners and Octagon gives 8. Any other picture value is drawn with 12
    // corners.
    const int corners = picture == PolygonPicture::Hexagon   ? 6
                        : picture == PolygonPicture::Octagon ? 8
                                                             : 12;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2.0, height() / 2.0);
    // The 12-pixel margin leaves room for the letters. At the minimum 140 × 140 size the radius is
    // 58.
    const double radius = std::min(width(), height()) / 2.0 - 12.0;
    QPolygonF outline;
    for (int i = 0; i < corners; ++i) {
      const double a = 2.0 * M_PI * i / corners;
      // Corner 0 is the rightmost point. The sine is negated because screen y grows downward, so
      // corners go counter-clockwise.
      outline << centre + QPointF(radius * std::cos(a), -radius * std::sin(a));
    }
    painter.setPen(QPen(Qt::black, 2));
    painter.drawPolygon(outline);
    painter.setPen(QPen(Qt::blue, 1, Qt::DashLine));
    // Corner corners/2 lies opposite corner 0 for these even counts. For example, a hexagon joins
    // corners 0 and 3.
    painter.drawLine(outline[0], outline[corners / 2]);  // D across the corners
    // The centre-to-flat distance is R·cos(π/n). For a hexagon with R = 58, that is about 58 ×
    // 0.866 ≈ 50.2.
    const double flats = radius * std::cos(M_PI / corners);
    // The direction at angle π/n points at the midpoint of edge 0–1, so the line through the
    // centre joins the midpoints of two opposite flats.
    const QPointF flatsDirection(std::cos(M_PI / corners), -std::sin(M_PI / corners));
    painter.drawLine(centre + flats * flatsDirection, centre - flats * flatsDirection);
    painter.drawText(outline[0] + QPointF(-12, -4), "D");
    painter.drawText(centre + flats * flatsDirection * 0.5 + QPointF(2, 12), "d");
    painter.setPen(Qt::black);
    // The side label sits just above the middle of edge 1–2.
    painter.drawText((outline[1] + outline[2]) / 2 + QPointF(0, -4), "s");
  }

 private:
  std::function<PolygonPicture()> picture_;
};

}  // namespace

// ------------------------------------------------------------------ sketch box

SketchBox::SketchBox(std::function<std::optional<SketchPolyline>(int, int)> polyline, int penWidth,
                     QWidget* parent)
    : QWidget(parent), polyline_(std::move(polyline)), penWidth_(penWidth) {
  // The box lets mouse events pass through, so clicks reach the widgets beneath it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SketchBox::paintEvent(QPaintEvent*) {
  // The polyline is rebuilt for the current size on each paint. If none is returned, nothing is
  // drawn.
  const std::optional<SketchPolyline> line = polyline_(width(), height());
  if (!line) return;
  QPainter painter(this);
  painter.setPen(QPen(Qt::black, penWidth_));
  // A polyline of n points draws n − 1 segments. Writing i + 1 < size keeps an empty polyline from
  // wrapping the unsigned size around.
  for (size_t i = 0; i + 1 < line->size(); ++i)
    painter.drawLine((*line)[i].x, (*line)[i].y, (*line)[i + 1].x, (*line)[i + 1].y);
}

// ------------------------------------------------------------------ window

TCalcGeo::TCalcGeo(CalculatorEnvironment environment, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint),
      link_(std::move(environment)),
      sep_(link_.DecimalSeparator()),
      calc_(sep_) {
  setProperty("HelpContext", 60);  // F1: the calculators help page
  setObjectName("CalcGeo");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Geometry Calculator");
  // This fixed position is overridden by showEvent, which moves the window to the shared place.
  move(336, 238);

  auto* outer = new QVBoxLayout(this);
  pageControlMain = new QTabWidget(this);
  pageControlMain->setObjectName("pageControlMain");
  pageControlTrig = new QTabWidget(this);
  pageControlTrig->setObjectName("pageControlTrig");
  pageControlTrig->addTab(BuildRightPage(), "Right");
  pageControlTrig->addTab(BuildObliquePage(), "Oblique");
  pageControlArcs = new QTabWidget(this);
  pageControlArcs->setObjectName("pageControlArcs");
  pageControlArcs->addTab(BuildSegmentsPage(), "Segments");
  pageControlArcs->addTab(BuildThreePointsPage(), "3 Points");
  pageControlArcs->addTab(BuildTwoPointsRadiusPage(), "2 Points + Radius");
  // The Trig and Arcs tabs hold their own tab widgets; PageShown turns the pair of tab indexes
  // into one engine page.
  pageControlMain->addTab(pageControlTrig, "Trig");
  pageControlMain->addTab(BuildPointsPage(), "Points");
  pageControlMain->addTab(pageControlArcs, "Arcs");
  pageControlMain->addTab(BuildPolygonsPage(), "Polygons");
  outer->addWidget(pageControlMain);

  auto* buttons = new QHBoxLayout;
  cmdClear = new QPushButton("Clear", this);
  cmdClear->setObjectName("cmdClear");
  cmdCompute = new QPushButton("Compute", this);
  cmdCompute->setObjectName("cmdCompute");
  cmdClose = new QPushButton("Close", this);
  cmdClose->setObjectName("cmdClose");
  for (QPushButton* b : {cmdClear, cmdCompute, cmdClose}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  outer->addLayout(buttons);

  connect(cmdClear, &QPushButton::clicked, this, &TCalcGeo::cmdClearClick);
  connect(cmdCompute, &QPushButton::clicked, this, &TCalcGeo::cmdComputeClick);
  connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
  for (QTabWidget* pages : {pageControlMain, pageControlTrig, pageControlArcs})
    connect(pages, &QTabWidget::currentChanged, this, &TCalcGeo::PageChanged);
  // Fields are copied in first so that a spinner change does not lose text typed into the polygon
  // boxes.
  connect(spinPoly, &QSpinBox::valueChanged, this, [this](int sides) {
    CopyFieldsIn();
    calc_.SpinPolygon(sides);
    Show();
    ReportOutOfRange();
  });

  // Every key released anywhere in the window runs the entry check first.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);

  TranslateCaptions();
  // The engine learns the opening page before the first Show, so the first read-only states match
  // it.
  calc_.SetPage(PageShown());
  Show();
  FocusFirstField(this);
}

QLineEdit* TCalcGeo::Field(QWidget* page, const QString& name, std::string* text,
                           GeometryPage onPage, bool signedField, QPoint at) {
  auto* field = new QLineEdit(page);
  field->setObjectName(name);
  // A non-negative x means absolute placement on a trig page. Otherwise the caller puts the box in
  // a grid layout.
  if (at.x() >= 0) {
    field->move(at);
    field->resize(kTrigFieldSize);
  }
  // The separator is copied into a local char so that the key lambdas capture a value, not this.
  const char sep = sep_;
  // Typed keys are limited by IsGeometryEntryKey. signedField is true only for coordinate boxes on
  // the points and arc pages.
  new KeyFilter(field,
                [sep, signedField](char c) { return IsGeometryEntryKey(c, sep, signedField); });
  // Text that reaches the field other than by a typed key (pasted, dropped)
  // is held to the keystroke rule: the number in it is taken, or the paste
  // is refused with the reason and the field keeps what it held.
  field->setValidator(new platform::PastedNumberValidator(
      [sep, signedField](QChar c) {
        const std::optional<char> key = TypedCharacter(QString(c));
        // Backspace is excluded here because each character of pasted text is checked as if it had
        // been typed.
        return key && *key != kBackspaceKey && IsGeometryEntryKey(*key, sep, signedField);
      },
      QChar(sep),
      [this](const QString& why) {
        platform::ShowMessage(windowTitle(), why, platform::MessageIcon::Warning);
      },
      field));
  // A paste or a drop changes a field without a key of its own.
  connect(field, &QLineEdit::textEdited, this, &TCalcGeo::CheckEntries);
  new ResultDrag(
      field, link_, [field] { return field->text(); },
      [this, field, onPage] {
        // Polygon boxes drag when the engine's flag allows it. Other boxes drag only when they are
        // read-only on a locked page, that is, when they show a computed value.
        if (onPage == GeometryPage::Polygons) return calc_.Polygon().dragEnabled;
        return field->isReadOnly() && calc_.Locked(onPage);
      });
  // The binding stores a pointer into calc_, which is valid as long as the window lives. fields_
  // keeps build order.
  fields_.push_back({field, text, onPage});
  return field;
}

QLabel* TCalcGeo::ResultLabel(QWidget* page, const QString& name, std::string* text, QPoint at) {
  auto* label = new QLabel(page);
  label->setObjectName(name);
  label->setAutoFillBackground(true);
  QPalette palette = label->palette();
  palette.setColor(QPalette::Window, kResultColour);
  label->setPalette(palette);
  label->setMinimumWidth(kResultLabelWidth);
  if (at.x() >= 0) {
    label->move(at);
    label->resize(kResultLabelWidth + 20, kTrigFieldSize.height());
  }
  // Labels are never read back by CopyFieldsIn; Show rewrites them from the engine on every call.
  labels_.push_back({label, text});
  return label;
}

// ------------------------------------------------------------------ pages

// Each box of a sketch says what it holds when the pointer rests on it, and
// to a screen reader: the sketch alone leaves legs and angles easy to mix up.
void TCalcGeo::NameBoxes(std::initializer_list<std::pair<QLineEdit*, const char*>> boxes) {
  for (const auto& [box, name] : boxes) {
    box->setToolTip(QString::fromLatin1(name));
    box->setAccessibleName(QString::fromLatin1(name));
  }
}

QWidget* TCalcGeo::BuildRightPage() {
  auto* page = new QWidget;
  page->setMinimumSize(kTrigPageSize);
  // The fixed triangle outline, drawn with a 2-pixel pen, covers the whole page.
  new SketchBox([](int, int) { return std::optional<SketchPolyline>(kRightOutline); }, 2, page);
  // findChild returns the outline because it is the only SketchBox on the page at this point.
  page->findChild<SketchBox*>()->setGeometry(QRect(QPoint(0, 0), kTrigPageSize));
  Shape1 = new PictureBox("Shape1", kRightCircle.size(), PaintDashDotCircle, page);
  Shape1->move(kRightCircle.topLeft());
  Shape1->setAttribute(Qt::WA_TransparentForMouseEvents);
  // PaintBox2 redraws from the engine's right-triangle values each time Show calls update.
  PaintBox2 = new SketchBox(
      [this](int w, int h) { return DrawRightSketch(calc_.Right(), w, h, sep_); }, 1, page);
  PaintBox2->setObjectName("PaintBox2");
  PaintBox2->setGeometry(QRect(kSketchAt, kSketchSize));
  RightTriangleFields& f = calc_.Right();
  const GeometryPage p = GeometryPage::Right;
  txtAngle0 = Field(page, "txtAngle0", &f.angle0, p, false, {0, 24});
  txtSide0 = Field(page, "txtSide0", &f.side0, p, false, {0, 96});
  txtSide1 = Field(page, "txtSide1", &f.side1, p, false, {104, 96});
  txtSide2 = Field(page, "txtSide2", &f.side2, p, false, {64, 177});
  txtAngle1 = Field(page, "txtAngle1", &f.angle1, p, false, {200, 177});
  lblDia = ResultLabel(page, "lblDia", &f.dia, {72, 144});
  NameBoxes({{txtAngle0, "Angle at the top corner (degrees)"},
             {txtSide0, "Vertical leg"},
             {txtSide1, "Hypotenuse"},
             {txtSide2, "Horizontal leg"},
             {txtAngle1, "Angle at the lower right corner (degrees)"}});
  return page;
}

QWidget* TCalcGeo::BuildObliquePage() {
  auto* page = new QWidget;
  page->setMinimumSize(kTrigPageSize);
  auto* outline = new SketchBox(
      [](int, int) { return std::optional<SketchPolyline>(kObliqueOutline); }, 2, page);
  outline->setGeometry(QRect(QPoint(0, 0), kTrigPageSize));
  Shape2 = new PictureBox("Shape2", kObliqueCircle.size(), PaintDashDotCircle, page);
  Shape2->move(kObliqueCircle.topLeft());
  Shape2->setAttribute(Qt::WA_TransparentForMouseEvents);
  PaintBox4 = new SketchBox(
      [this](int w, int h) { return DrawObliqueSketch(calc_.Oblique(), w, h, sep_); }, 1, page);
  PaintBox4->setObjectName("PaintBox4");
  PaintBox4->setGeometry(QRect(kSketchAt, kSketchSize));
  ObliqueTriangleFields& f = calc_.Oblique();
  const GeometryPage p = GeometryPage::Oblique;
  txtOAngle[0] = Field(page, "txtOAngle0", &f.angle[0], p, false, {48, 24});
  txtOSide[2] = Field(page, "txtOSide2", &f.side[2], p, false, {24, 112});
  txtOSide[1] = Field(page, "txtOSide1", &f.side[1], p, false, {160, 128});
  txtOAngle[2] = Field(page, "txtOAngle2", &f.angle[2], p, false, {8, 200});
  txtOSide[0] = Field(page, "txtOSide0", &f.side[0], p, false, {128, 192});
  txtOAngle[1] = Field(page, "txtOAngle1", &f.angle[1], p, false, {264, 200});
  lblODia = ResultLabel(page, "lblODia", &f.dia, {120, 152});
  NameBoxes({{txtOAngle[0], "Angle at the top corner (degrees)"},
             {txtOAngle[1], "Angle at the lower right corner (degrees)"},
             {txtOAngle[2], "Angle at the lower left corner (degrees)"},
             {txtOSide[0], "Bottom side (opposite the top corner)"},
             {txtOSide[1], "Right side (opposite the lower left corner)"},
             {txtOSide[2], "Left side (opposite the lower right corner)"}});
  // The label starts hidden. Show makes it visible while the engine reports more than one
  // solution.
  lblTrigmsg = new QLabel("Multiple solutions", page);
  lblTrigmsg->setObjectName("lblTrigmsg");
  lblTrigmsg->move(56, 56);
  QPalette palette = lblTrigmsg->palette();
  palette.setColor(QPalette::WindowText, Qt::yellow);
  lblTrigmsg->setPalette(palette);
  lblTrigmsg->hide();
  return page;
}

QWidget* TCalcGeo::BuildPointsPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  PointsFields& f = calc_.Points();
  const char* axes[] = {"X", "Y", "Z"};
  grid->addWidget(new QLabel("Distance between 2 points", page), 0, 0, 1, 4);
  grid->addWidget(new QLabel("P1", page), 1, 1);
  grid->addWidget(new QLabel("P2", page), 1, 2);
  for (int i = 0; i < 3; ++i) {
    grid->addWidget(new QLabel(QString("%1 :").arg(axes[i]), page), 2 + i, 0);
    txtPP1[i] =
        Field(page, QString("txtPP%1%2").arg(axes[i]).arg(1), &f.p1[i], GeometryPage::Points, true);
    txtPP2[i] =
        Field(page, QString("txtPP%1%2").arg(axes[i]).arg(2), &f.p2[i], GeometryPage::Points, true);
    grid->addWidget(txtPP1[i], 2 + i, 1);
    grid->addWidget(txtPP2[i], 2 + i, 2);
  }
  grid->addWidget(new QLabel("Distance :", page), 5, 0);
  lbl2PtDist = ResultLabel(page, "lbl2PtDist", &f.distance);
  grid->addWidget(lbl2PtDist, 5, 1);
  grid->addWidget(new QLabel("Incremental distances - P1 to P2", page), 6, 0, 1, 4);
  const std::pair<const char*, std::string*> deltas[] = {
      {"DX :", &f.dx}, {"DY :", &f.dy}, {"DZ :", &f.dz}};
  // These are pointers to the members, so the loop below fills lblDeltaX and the others directly.
  QLabel** deltaLabels[] = {&lblDeltaX, &lblDeltaY, &lblDeltaZ};
  const std::pair<const char*, std::string*> angles[] = {
      {"c :", &f.angleXY}, {"b :", &f.angleZX}, {"a :", &f.angleYZ}};
  QLabel** angleLabels[] = {&lblAngXY, &lblAngZX, &lblAngYZ};
  const char* deltaNames[] = {"lblDeltaX", "lblDeltaY", "lblDeltaZ"};
  const char* angleNames[] = {"lblAngXY", "lblAngZX", "lblAngYZ"};
  for (int i = 0; i < 3; ++i) {
    grid->addWidget(new QLabel(deltas[i].first, page), 7 + i, 0);
    *deltaLabels[i] = ResultLabel(page, deltaNames[i], deltas[i].second);
    grid->addWidget(*deltaLabels[i], 7 + i, 1);
    grid->addWidget(new QLabel(angles[i].first, page), 7 + i, 2);
    *angleLabels[i] = ResultLabel(page, angleNames[i], angles[i].second);
    grid->addWidget(*angleLabels[i], 7 + i, 3);
  }
  Image1 = new PictureBox("Image1", kPictureSize, PaintTwoPoints, page);
  Image2 = new PictureBox("Image2", kPictureSize, PaintPlaneAngles, page);
  grid->addWidget(Image1, 0, 4, 5, 1);
  grid->addWidget(Image2, 6, 4, 4, 1);
  grid->setRowStretch(10, 1);
  return page;
}

QWidget* TCalcGeo::BuildSegmentsPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  SegmentFields& f = calc_.Segment();
  const GeometryPage p = GeometryPage::Segments;
  txtArcSegR = Field(page, "txtArcSegR", &f.radius, p, false);
  txtArcSegH = Field(page, "txtArcSegH", &f.height, p, false);
  txtArcSegC = Field(page, "txtArcSegC", &f.chord, p, false);
  txtArcSegA = Field(page, "txtArcSegA", &f.angle, p, false);
  txtArcSegL = Field(page, "txtArcSegL", &f.arcLength, p, false);
  const std::pair<const char*, QLineEdit*> rows[] = {{"R :", txtArcSegR},
                                                     {"H :", txtArcSegH},
                                                     {"C :", txtArcSegC},
                                                     {"A :", txtArcSegA},
                                                     {"L :", txtArcSegL}};
  int row = 0;
  for (const auto& [caption, field] : rows) {
    grid->addWidget(new QLabel(caption, page), row, 0);
    grid->addWidget(field, row++, 1);
  }
  Image5 = new PictureBox("Image5", kPictureSize, PaintSegment, page);
  // After the loop, row is 5. The picture spans rows 0–4, and the stretch on row 5 keeps the rows
  // packed at the top.
  grid->addWidget(Image5, 0, 2, row, 1);
  grid->setRowStretch(row, 1);
  return page;
}

QWidget* TCalcGeo::BuildThreePointsPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  ThreePointsFields& f = calc_.ThreePoints();
  for (int i = 0; i < 6; ++i) {
    // The order is x1, y1, x2, y2, x3, y3. For example, i = 3 gives txt3P2Y at grid row 1, column
    // 3, with its caption in column 2.
    const QString name = QString("txt3P%1%2").arg(i / 2 + 1).arg(i % 2 ? "Y" : "X");
    txt3P[i] = Field(page, name, &f.coordinate[i], GeometryPage::ThreePoints, true);
    grid->addWidget(new QLabel(i % 2 ? "Y: " : "X: ", page), i / 2, (i % 2) * 2);
    grid->addWidget(txt3P[i], i / 2, (i % 2) * 2 + 1);
  }
  grid->addWidget(new QLabel("Center X : ", page), 3, 0);
  lbl3PXOut = ResultLabel(page, "lbl3PXOut", &f.centreX);
  grid->addWidget(lbl3PXOut, 3, 1);
  grid->addWidget(new QLabel("Center Y :", page), 4, 0);
  lbl3PYOut = ResultLabel(page, "lbl3PYOut", &f.centreY);
  grid->addWidget(lbl3PYOut, 4, 1);
  grid->addWidget(new QLabel("Radius:", page), 5, 0);
  lbl3PROut = ResultLabel(page, "lbl3PROut", &f.radius);
  grid->addWidget(lbl3PROut, 5, 1);
  Image3 = new PictureBox("Image3", kPictureSize, PaintThreePointArc, page);
  grid->addWidget(Image3, 3, 2, 3, 2);
  grid->setRowStretch(6, 1);
  return page;
}

QWidget* TCalcGeo::BuildTwoPointsRadiusPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  TwoPointsRadiusFields& f = calc_.TwoPointsRadius();
  for (int i = 0; i < 4; ++i) {
    // The layout matches the three-point page, but with two points: i = 2 gives txt2RP2X at row 1,
    // column 1.
    const QString name = QString("txt2RP%1%2").arg(i / 2 + 1).arg(i % 2 ? "Y" : "X");
    txt2RP[i] = Field(page, name, &f.coordinate[i], GeometryPage::TwoPointsRadius, true);
    grid->addWidget(new QLabel(i % 2 ? "Y: " : "X: ", page), i / 2, (i % 2) * 2);
    grid->addWidget(txt2RP[i], i / 2, (i % 2) * 2 + 1);
  }
  grid->addWidget(new QLabel("R: ", page), 2, 0);
  txt2RRadius = Field(page, "txt2RRadius", &f.radius, GeometryPage::TwoPointsRadius, false);
  grid->addWidget(txt2RRadius, 2, 1);
  grid->addWidget(new QLabel("Solution 1", page), 3, 1);
  grid->addWidget(new QLabel("Solution 2", page), 3, 2);
  grid->addWidget(new QLabel("Center X : ", page), 4, 0);
  grid->addWidget(new QLabel("Center Y :", page), 5, 0);
  lbl2RS1X = ResultLabel(page, "lbl2RS1X", &f.solution1X);
  lbl2RS1Y = ResultLabel(page, "lbl2RS1Y", &f.solution1Y);
  lbl2RS2X = ResultLabel(page, "lbl2RS2X", &f.solution2X);
  lbl2RS2Y = ResultLabel(page, "lbl2RS2Y", &f.solution2Y);
  grid->addWidget(lbl2RS1X, 4, 1);
  grid->addWidget(lbl2RS1Y, 5, 1);
  grid->addWidget(lbl2RS2X, 4, 2);
  grid->addWidget(lbl2RS2Y, 5, 2);
  Image4 = new PictureBox("Image4", kPictureSize, PaintTwoPointsRadius, page);
  grid->addWidget(Image4, 0, 4, 6, 1);
  grid->setRowStretch(6, 1);
  return page;
}

QWidget* TCalcGeo::BuildPolygonsPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  PolygonFields& f = calc_.Polygon();
  grid->addWidget(new QLabel("Regular Polygons", page), 0, 0, 1, 3);
  grid->addWidget(new QLabel("Number of sides:", page), 1, 0);
  // The sides count is display-only. Show writes the engine's sidesText into it, and the spinner
  // beside it is the only way to change the count.
  txtPolyNsides = new QLineEdit(page);
  txtPolyNsides->setObjectName("txtPolyNsides");
  txtPolyNsides->setReadOnly(true);
  txtPolyNsides->setFocusPolicy(Qt::NoFocus);
  txtPolyNsides->setMaxLength(2);
  spinPoly = new QSpinBox(page);
  spinPoly->setObjectName("spinPoly");
  spinPoly->setRange(PolygonFields::kMinSides, PolygonFields::kMaxSides);
  spinPoly->setValue(PolygonFields::kMinSides);
  // Without wrapping, the spinner stops at kMinSides and kMaxSides instead of jumping from one to
  // the other.
  spinPoly->setWrapping(false);
  spinPoly->setButtonSymbols(QSpinBox::UpDownArrows);
  // The spinner's own text box stays out of the way: the sides box shows the number.
  spinPoly->setMaximumWidth(20);
  grid->addWidget(txtPolyNsides, 1, 1);
  grid->addWidget(spinPoly, 1, 2);
  const char* captions[] = {"D:", "d:", "s:"};
  const char* names[] = {"txtPolyDistCorners", "txtPolyDistFlats", "txtPolySide"};
  for (int i = 0; i < 3; ++i) {
    grid->addWidget(new QLabel(captions[i], page), 2 + i, 0);
    txtPolyDist[i] = Field(page, names[i], &f.distance[i], GeometryPage::Polygons, false);
    grid->addWidget(txtPolyDist[i], 2 + i, 1);
  }
  const std::tuple<const char*, const char*, std::string*, QLabel**> results[] = {
      {"Area:", "lblPolyAOut", &f.area, &lblPolyAOut},
      {"Angle a1:", "lblPolyA1Out", &f.angleA1, &lblPolyA1Out},
      {"Angle a2:", "lblPolyA2Out", &f.angleA2, &lblPolyA2Out}};
  int row = 5;
  for (const auto& [caption, name, text, label] : results) {
    grid->addWidget(new QLabel(caption, page), row, 0);
    *label = ResultLabel(page, name, text);
    grid->addWidget(*label, row++, 1);
  }
  // The picture follows shownPicture_, which Show sets from the engine before calling update.
  imgPolygon = new PolygonPictureBox([this] { return shownPicture_; }, page);
  imgPolygon->setObjectName("imgPolygon");
  grid->addWidget(imgPolygon, 1, 3, 7, 1);
  grid->setRowStretch(row, 1);
  return page;
}

void TCalcGeo::TranslateCaptions() {
  setWindowTitle(link_.Text(117, windowTitle()));
  cmdClose->setText(link_.Text(300, cmdClose->text()));
  cmdCompute->setText(link_.Text(313, cmdCompute->text()));
  cmdClear->setText(link_.Text(314, cmdClear->text()));
  // The tab order is Trig, Points, Arcs, Polygons, matching the order of the addTab calls.
  const int mainTexts[] = {660, 649, 651, 697};
  for (int i = 0; i < 4; ++i)
    pageControlMain->setTabText(i, link_.Text(mainTexts[i], pageControlMain->tabText(i)));
  pageControlTrig->setTabText(0, link_.Text(260, pageControlTrig->tabText(0)));
  pageControlTrig->setTabText(1, link_.Text(261, pageControlTrig->tabText(1)));
  const int arcTexts[] = {652, 653, 654};
  for (int i = 0; i < 3; ++i)
    pageControlArcs->setTabText(i, link_.Text(arcTexts[i], pageControlArcs->tabText(i)));
  const std::pair<int, const char*> labelTexts[] = {{647, "Distance :"},
                                                    {648, "Incremental distances - P1 to P2"},
                                                    {650, "Distance between 2 points"},
                                                    {655, "Center X : "},
                                                    {656, "Center Y :"},
                                                    {657, "Radius:"},
                                                    {658, "Solution 1"},
                                                    {659, "Solution 2"},
                                                    {930, "Regular Polygons"},
                                                    {931, "Number of sides:"},
                                                    {932, "Area:"},
                                                    {933, "Angle a1:"},
                                                    {934, "Angle a2:"}};
  // Labels are matched by their exact English text. Result labels start empty, so they never
  // match. This must run after the pages are built.
  for (QLabel* label : findChildren<QLabel*>()) {
    for (const auto& [number, english] : labelTexts)
      if (label->text() == english) label->setText(link_.Text(number, english));
  }
  lblTrigmsg->setText(link_.Text(92, lblTrigmsg->text()));
}

// ------------------------------------------------------------------ life

void TCalcGeo::showEvent(QShowEvent* event) {
  // The window is moved to the shared place before the base showEvent, so it first appears where
  // it will stay.
  link_.MoveToSharedPlace(this);
  QDialog::showEvent(event);
  FocusFirstField(this);
}

void TCalcGeo::done(int result) {
  link_.StoreSharedPlace(this);
  QDialog::done(result);
  deleteLater();
}

bool TCalcGeo::eventFilter(QObject* watched, QEvent* event) {
  // Only key releases are handled, from every child widget, not just entry boxes. The filter never
  // consumes the event.
  if (event->type() == QEvent::KeyRelease) {
    // The entry check runs before the complementary-angle handler of the
    // two acute-angle fields.
    CheckEntries();
    if (watched == txtAngle0) calc_.AngleKeyReleased(0);
    if (watched == txtAngle1) calc_.AngleKeyReleased(1);
    Show();
  }
  return QDialog::eventFilter(watched, event);
}

// Main tab 0 is Trig, 1 is Points and 2 is Arcs; any other index means Polygons. For example, main
// index 2 with arcs index 2 gives TwoPointsRadius.
GeometryPage TCalcGeo::PageShown() const {
  switch (pageControlMain->currentIndex()) {
    case 0:
      return pageControlTrig->currentIndex() == 1 ? GeometryPage::Oblique : GeometryPage::Right;
    case 1:
      return GeometryPage::Points;
    case 2:
      switch (pageControlArcs->currentIndex()) {
        case 1:
          return GeometryPage::ThreePoints;
        case 2:
          return GeometryPage::TwoPointsRadius;
        default:
          return GeometryPage::Segments;
      }
    default:
      return GeometryPage::Polygons;
  }
}

void TCalcGeo::PageChanged() {
  if (!cmdCompute) return;  // pages still being built
  // Copying before switching lets the engine keep what was typed on the page being left.
  CopyFieldsIn();
  calc_.SetPage(PageShown());
  Show();
  FocusFirstField(this);
}

void TCalcGeo::CheckEntries() {
  // This runs after every key release through eventFilter and after every user edit through
  // textEdited.
  CopyFieldsIn();
  calc_.KeyReleased();
  Show();
}

void TCalcGeo::CopyFieldsIn() {
  // Every bound box on every page is copied, not just the boxes on the shown page.
  for (const FieldBinding& b : fields_) *b.text = b.field->text().toStdString();
}

void TCalcGeo::Show() {
  for (const FieldBinding& b : fields_) {
    const QString text = Q(*b.text);
    // Unchanged text is skipped, because setText would move the cursor of a box being typed in.
    if (b.field->text() != text) b.field->setText(text);
  }
  for (const LabelBinding& b : labels_) b.label->setText(Q(*b.text));
  // Read-only states are set here only for Right, Oblique and Segments. Boxes on the points and
  // arc coordinate pages are never locked here.
  for (GeometryPage page : {GeometryPage::Right, GeometryPage::Oblique, GeometryPage::Segments}) {
    for (const FieldBinding& b : fields_)
      if (b.page == page) b.field->setReadOnly(calc_.Locked(page));
  }
  const PolygonFields& polygon = calc_.Polygon();
  for (int i = 0; i < 3; ++i) {
    QLineEdit* field = txtPolyDist[i];
    // Derived polygon boxes are locked and tinted in the result colour. The others get the
    // application's default base colour back.
    field->setReadOnly(polygon.derived[i]);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, polygon.derived[i]
                                         ? kResultColour
                                         : QApplication::palette(field).color(QPalette::Base));
    field->setPalette(palette);
  }
  txtPolyNsides->setText(Q(polygon.sidesText));
  {
    // The signal is blocked so that syncing the spinner does not run its valueChanged handler and
    // start another engine call.
    const QSignalBlocker block(spinPoly);
    spinPoly->setValue(polygon.sides);
  }
  shownPicture_ = polygon.picture;
  imgPolygon->update();
  lblTrigmsg->setVisible(calc_.Oblique().multipleSolutions);
  cmdCompute->setEnabled(calc_.ComputeEnabled());
  PaintBox2->update();
  PaintBox4->update();
}

void TCalcGeo::cmdComputeClick() {
  CopyFieldsIn();
  // Compute is preceded by CopyFieldsIn so that it works on the text currently in the boxes.
  calc_.Compute();
  Show();
  ReportOutOfRange();
}

void TCalcGeo::ReportOutOfRange() {
  // A warning appears only when the engine flags a value out of range after a computation or a
  // spinner change.
  if (!calc_.OutOfRange()) return;
  platform::ShowMessage(windowTitle(), link_.Text(kOutOfRangeTextNumber, kOutOfRangeText),
                        platform::MessageIcon::Warning);
}

void TCalcGeo::cmdClearClick() {
  // No CopyFieldsIn is needed here, because Clear discards the entries and Show then writes the
  // cleared strings back.
  calc_.Clear();
  Show();
}

}  // namespace corvelle
