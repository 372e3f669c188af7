/*
 * Draws the small line pictures beside the calculators' inputs, and provides PictureBox, the
 * fixed-size widget that shows one of them. On every repaint PictureBox hands a fresh painter and
 * its own fixed size to the stored paint callback. Each Paint* function scales its drawing from
 * that size and draws through the local helpers. Ink selects the 2-pixel drawing pen and clears
 * the brush, Mark selects the 1-pixel mark pen, and Text writes in black and then puts the
 * previous pen back. Because the pen chosen last colours every stroke after it, the order of Ink,
 * Mark and draw calls decides each stroke's colour.
 */
#include "calculators/ui/calculator_pictures.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace corvelle {

// The size fixed here is the size every paint callback receives, so a picture is laid out for
// exactly this box.
PictureBox::PictureBox(const QString& name, QSize size, Paint paint, QWidget* parent)
    : QWidget(parent), paint_(std::move(paint)) {
  setObjectName(name);
  setFixedSize(size);
}

void PictureBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Plain pixels: the strokes keep their exact colour.
  painter.setRenderHint(QPainter::Antialiasing, false);
  // size() equals the fixed size from the constructor, so the callback's coordinates are the
  // widget's pixels.
  paint_(painter, size());
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
  // Only a left press reports a click; every press still goes on to QWidget so its default
  // handling runs.
  if (event->button() == Qt::LeftButton) emit clicked();
  QWidget::mousePressEvent(event);
}

namespace {

// Pen width of the drawing strokes; Mark uses 1 pixel so that marks look thinner than the drawing.
constexpr int kStroke = 2;
// Length in pixels of each barb of an arrow head.
constexpr double kArrowHead = 6.0;

void Ink(QPainter& p, const QColor& colour = kPictureInk, Qt::PenStyle style = Qt::SolidLine) {
  p.setPen(QPen(colour, kStroke, style));
  // With no brush, a later drawEllipse or drawRect is only outlined; a picture that wants filled
  // dots sets a brush itself, and that brush stays until the next Ink.
  p.setBrush(Qt::NoBrush);
}

// Only the pen changes, so a brush set earlier still fills shapes drawn after a Mark.
void Mark(QPainter& p) { p.setPen(QPen(kPictureMark, 1)); }

void Text(QPainter& p, QPointF at, const QString& text) {
  // The pen is saved and restored, so Text can be called between strokes without changing their
  // colour.
  const QPen pen = p.pen();
  p.setPen(Qt::black);
  p.drawText(at, text);
  p.setPen(pen);
}

// The head of an arrow that arrives at `tip` from direction `from`.
void Head(QPainter& p, QPointF from, QPointF tip) {
  // a is the direction of travel towards the tip. The barbs point 2.6 rad (about 149 degrees) away
  // from it, i.e. about 31 degrees off the reversed shaft; for from (0,0) and tip (10,0) they end
  // near (4.86, 3.09) and (4.86, -3.09).
  const double a = std::atan2(tip.y() - from.y(), tip.x() - from.x());
  for (const double side : {2.6, -2.6})
    p.drawLine(tip,
               tip + QPointF(kArrowHead * std::cos(a + side), kArrowHead * std::sin(a + side)));
}

void Arrow(QPainter& p, QPointF from, QPointF to) {
  p.drawLine(from, to);
  Head(p, from, to);
}

// A dimension: a line with a head at both ends.
void Dimension(QPainter& p, QPointF a, QPointF b) {
  p.drawLine(a, b);
  // A head at each end, each one pointing outward along the line.
  Head(p, b, a);
  Head(p, a, b);
}

// A point on a circle; angles in degrees, counter-clockwise, y down.
QPointF OnCircle(QPointF centre, double radius, double degrees) {
  const double a = degrees * M_PI / 180.0;
  // Screen y grows downward, so the sine is negated; 90 degrees gives centre + (0, -radius),
  // straight above the centre.
  return centre + QPointF(radius * std::cos(a), -radius * std::sin(a));
}

// An arc of the circle from `start` turning `span` degrees (counter-clockwise
// positive), with a head at its end.
void ArcArrow(QPainter& p, QPointF centre, double rx, double ry, double start, double span) {
  const QRectF box(centre.x() - rx, centre.y() - ry, 2 * rx, 2 * ry);
  // Qt measures arc angles in sixteenths of a degree, counter-clockwise from three o'clock, so any
  // fraction of a degree is dropped here.
  p.drawArc(box, static_cast<int>(start * 16), static_cast<int>(span * 16));
  const double end = (start + span) * M_PI / 180.0;
  // A second point 12 degrees back along the arc, against the direction of the span, gives the
  // head its direction; for start 10 and span -100 the end is -90 (below the centre) and this
  // point is at -78.
  const double before = (start + span - (span > 0 ? 12 : -12)) * M_PI / 180.0;
  const QPointF tip = centre + QPointF(rx * std::cos(end), -ry * std::sin(end));
  const QPointF from = centre + QPointF(rx * std::cos(before), -ry * std::sin(before));
  Head(p, from, tip);
}

// A drill seen from the side, standing on its point.
void Drill(QPainter& p, double x, double top, double width, double bottom) {
  // The cone of the point is 0.6 of the width tall, and the body rectangle stops where the cone
  // starts.
  const double point = width * 0.6;
  p.drawRect(QRectF(x, top, width, bottom - top - point));
  p.drawLine(QPointF(x, bottom - point), QPointF(x + width / 2, bottom));
  p.drawLine(QPointF(x + width, bottom - point), QPointF(x + width / 2, bottom));
  // The flutes.
  for (double y = top + 8; y < bottom - point - 4; y += 10)
    p.drawLine(QPointF(x, y), QPointF(x + width, y + 6));
}

// A tap seen from the side: a shank and a threaded body.
void Tap(QPainter& p, double x, double top, double width, double bottom) {
  // A shank half the body's width, centred and 18 px tall, above the threads.
  p.drawRect(QRectF(x + width / 4, top, width / 2, 18));
  QPolygonF left, right;
  const double from = top + 18;
  for (int i = 0; from + i * 5 <= bottom; ++i) {
    // Every second row is set in by 3 px, so the two sides zigzag like a thread in 5 px steps; the
    // last row is the last one not below `bottom`.
    const double inset = i % 2 ? 3 : 0;
    left << QPointF(x + inset, from + i * 5);
    right << QPointF(x + width - inset, from + i * 5);
  }
  p.drawPolyline(left);
  p.drawPolyline(right);
  p.drawLine(left.back(), right.back());
  p.drawLine(left.front(), right.front());
}

void TapWithArrows(QPainter& p, QSize size, bool feedFromSpeed) {
  // The centre sits 15 px left of the middle to leave room on the right for the feed arrow and its
  // label.
  const double cx = size.width() / 2.0 - 15;
  Ink(p);
  Tap(p, cx - 12, 18, 24, size.height() - 12);
  // The given motion in ink, the one computed in the mark colour.
  (feedFromSpeed ? Ink(p) : Mark(p));
  // A flat ellipse around the top of the tap, turning 260 degrees, shows the rotation.
  ArcArrow(p, QPointF(cx, 26), 22, 7, 200, 260);
  Text(p, QPointF(cx + 24, 14), "RPM");
  (feedFromSpeed ? Mark(p) : Ink(p));
  Arrow(p, QPointF(cx + 40, 30), QPointF(cx + 40, size.height() - 14));
  Text(p, QPointF(cx + 44, size.height() / 2.0), "Feed");
}

}  // namespace

// ------------------------------------------------------------ programming

void PaintFeedPerRevolution(QPainter& p, QSize size) {
  const double cx = size.width() / 2.0 - 10;
  Ink(p);
  // The drill runs from y 20 down to 10 px above the bottom; the 320-degree arc near its top shows
  // one turn.
  Drill(p, cx - 10, 20, 20, size.height() - 10);
  ArcArrow(p, QPointF(cx, 30), 22, 7, 200, 320);
  Text(p, QPointF(cx + 22, 14), "1 rev");
  Mark(p);
  // The advance per turn, drawn beside the drill in the mark colour.
  Dimension(p, QPointF(cx + 34, 40), QPointF(cx + 34, size.height() - 24));
  Text(p, QPointF(cx + 38, size.height() / 2.0 + 6), "F/rev");
}

void PaintFeedPerTooth(QPainter& p, QSize size) {
  const QPointF centre(size.width() / 2.0 - 10, size.height() / 2.0 - 6);
  // A third of the shorter side keeps the teeth and the outer dimension inside the box.
  const double r = std::min(size.width(), size.height()) / 3.0;
  Ink(p);
  p.drawEllipse(centre, r, r);
  // Four teeth round the cutter.
  for (int k = 0; k < 4; ++k) {
    const double a = 45.0 + 90.0 * k;
    QPolygonF tooth;
    // Each tooth goes from the rim 12 degrees before its angle, out 9 px at its angle, and back to
    // the rim; the teeth sit at 45, 135, 225 and 315 degrees.
    tooth << OnCircle(centre, r, a - 12) << OnCircle(centre, r + 9, a) << OnCircle(centre, r, a);
    p.drawPolyline(tooth);
  }
  ArcArrow(p, centre, r / 2, r / 2, 90, 240);
  Mark(p);
  // The chip one tooth takes, and the feed of the cutter.
  Dimension(p, OnCircle(centre, r + 10, 135), OnCircle(centre, r + 10, 45));
  Text(p, QPointF(4, 12), "F/tooth");
  // A rightward arrow one diameter long under the cutter shows its feed.
  Arrow(p, QPointF(centre.x() - r, size.height() - 8.0),
        QPointF(centre.x() + r, size.height() - 8.0));
}

void PaintSurfaceSpeed(QPainter& p, QSize size) {
  // The centre is shifted 14 px left to free space for the "Surface" label.
  const QPointF centre(size.width() / 2.0 - 14, size.height() / 2.0 + 4);
  const double r = std::min(size.width(), size.height()) / 3.0;
  Ink(p);
  p.drawEllipse(centre, r, r);
  Dimension(p, centre - QPointF(r, 0), centre + QPointF(r, 0));
  Text(p, centre + QPointF(-4, -4), "D");
  ArcArrow(p, centre, r / 2, r / 2, 300, 200);
  Mark(p);
  // The surface passes the cutting edge at the top.
  Arrow(p, centre + QPointF(-r, -r - 4), centre + QPointF(r + 16, -r - 4));
  // Inside the picture whatever the font's width: beside the circle where
  // there is room, else against the picture's right edge.
  const QString surface = QStringLiteral("Surface");
  // room is the x at which the label would end 2 px before the right edge. For width 120 and
  // height 90 the centre x is 46 and r is 30, giving 80 beside the circle; a label 40 px wide
  // gives a room of 78, so 78 is used.
  const double room = size.width() - p.fontMetrics().horizontalAdvance(surface) - 2.0;
  Text(p, QPointF(std::min(centre.x() + r + 4, room), centre.y() - r + 12), surface);
}

void PaintDrillPoint(QPainter& p, QSize size) {
  // A drill lying on its side, point to the right.
  const double h = size.height();
  // The body takes 55% of the height, centred vertically.
  const double body = 0.55 * h, top = (h - body) / 2, bottom = top + body;
  // The cone runs from 55% of the width to 12 px before the right edge.
  const double shoulder = size.width() * 0.55, tip = size.width() - 12.0;
  const double mid = (top + bottom) / 2;
  Ink(p);
  p.drawLine(QPointF(8, top), QPointF(shoulder, top));
  p.drawLine(QPointF(8, bottom), QPointF(shoulder, bottom));
  p.drawLine(QPointF(shoulder, top), QPointF(tip, mid));
  p.drawLine(QPointF(shoulder, bottom), QPointF(tip, mid));
  // D and the point length in black, d and the two parts of the point in red.
  p.setPen(QPen(Qt::black, 1));
  Dimension(p, QPointF(20, top), QPointF(20, bottom));
  Text(p, QPointF(24, mid + 4), "D");
  Dimension(p, QPointF(shoulder, bottom + 8), QPointF(tip, bottom + 8));
  Text(p, QPointF((shoulder + tip) / 2 - 3, h - 2), "L");
  Mark(p);
  const double at = shoulder + (tip - shoulder) * 0.5;
  // By similar triangles the half-width at `at` is the body's half-height scaled by the fraction
  // of the cone still ahead; at the cone's middle, d is half of D (height 100 gives half = 27.5 *
  // 0.5 = 13.75).
  const double half = (bottom - top) / 2 * (tip - at) / (tip - shoulder);
  Dimension(p, QPointF(at, mid - half), QPointF(at, mid + half));
  Text(p, QPointF(at - 10, mid + 4), "d");
  Dimension(p, QPointF(shoulder, top - 8), QPointF(at, top - 8));
  // The cone length is split at `at` into two dimensions, and only the part towards the tip is
  // labelled "l".
  Dimension(p, QPointF(at, top - 8), QPointF(tip, top - 8));
  Text(p, QPointF(at + 4, top - 12), "l");
}

// Speed given in ink, feed computed in the mark colour.
void PaintTapFeed(QPainter& p, QSize size) { TapWithArrows(p, size, true); }

// Feed given in ink, speed computed in the mark colour.
void PaintTapSpeed(QPainter& p, QSize size) { TapWithArrows(p, size, false); }

void PaintThreadPitch(QPainter& p, QSize size) {
  const double base = size.height() * 0.7, crest = size.height() * 0.35;
  const double step = size.width() / 6.0;
  QPolygonF profile;
  // Seven points step across the width by a sixth each; odd points are crests at 35% of the height
  // and even ones roots at 70%, so crests fall at 1, 3 and 5 steps.
  for (int i = 0; i <= 6; ++i) profile << QPointF(i * step, i % 2 ? crest : base);
  Ink(p);
  p.drawPolyline(profile);
  Mark(p);
  // The pitch: from one crest to the next.
  Dimension(p, QPointF(step, crest - 10), QPointF(3 * step, crest - 10));
  Text(p, QPointF(2 * step - 14, crest - 14), "Pitch");
}

void PaintHoleCircleDirection(QPainter& p, QSize size, bool clockwise, const QColor& ink) {
  const QPointF centre(size.width() / 2.0, size.height() / 2.0);
  // The radius is 10 px less than half the shorter side, so the hole dots and labels stay inside
  // the box.
  const double r = std::min(size.width(), size.height()) / 2.0 - 10;
  Ink(p, ink, Qt::DashLine);
  p.drawEllipse(centre, r, r);
  Ink(p, ink);
  for (int k = 0; k < 4; ++k) {
    const QPointF hole = OnCircle(centre, r, 90.0 * k);
    p.drawEllipse(hole, 3, 3);
  }
  // From the first hole at 0 degrees towards the second.
  ArcArrow(p, centre, r * 0.45, r * 0.45, 10, clockwise ? -100 : 100);
  Text(p, OnCircle(centre, r - 11, 0) + QPointF(-4, 5), "1");
  // Because y is flipped, 270 degrees is the bottom hole (clockwise) and 90 degrees the top hole
  // (counter-clockwise).
  Text(p, OnCircle(centre, r - 10, clockwise ? 270 : 90) + QPointF(-4, 5), "2");
}

void PaintLetters(QPainter& p, QSize size) {
  // Three letters and their gaps take about 2.4 letter heights.
  const double h = std::min(size.height() * 0.6, (size.width() - 30) / 2.4);
  const double bottom = size.height() * 0.8;
  const double w = h * 0.75, gap = h * 0.25;
  // Starting at 24 leaves room on the left for the height dimension at x 10.
  double x = 24;
  Ink(p);
  // A, B and C as single strokes.
  p.drawLine(QPointF(x, bottom), QPointF(x + w / 2, bottom - h));
  p.drawLine(QPointF(x + w / 2, bottom - h), QPointF(x + w, bottom));
  p.drawLine(QPointF(x + w / 4, bottom - h / 2), QPointF(x + 3 * w / 4, bottom - h / 2));
  x += w + gap;
  QPainterPath b;
  b.moveTo(x, bottom);
  b.lineTo(x, bottom - h);
  // Each half-height ellipse arc turns clockwise from its top to its bottom, giving a bowl that
  // bulges w/2 to the right, so the B is only w/2 wide.
  b.arcTo(QRectF(x - w / 2, bottom - h, w, h / 2), 90, -180);
  b.arcTo(QRectF(x - w / 2, bottom - h / 2, w, h / 2), 90, -180);
  p.drawPath(b);
  x += w / 2 + gap;
  // The arc goes from 45 to 315 degrees and leaves the C open on its right.
  p.drawArc(QRectF(x, bottom - h, w, h), 45 * 16, 270 * 16);
  Mark(p);
  Dimension(p, QPointF(10, bottom - h), QPointF(10, bottom));
  Text(p, QPointF(13, bottom - h / 2 + 4), "H");
}

void PaintEngravingCut(QPainter& p, QSize size) {
  const double surface = size.height() * 0.55, depth = 10;
  const double cx = size.width() / 2.0;
  Ink(p);
  p.drawLine(QPointF(4, surface), QPointF(size.width() - 4.0, surface));
  // A pointed engraving tool down to the cut depth.
  QPolygonF tool;
  // The flanks change into the point 16 px above the tip, which reaches 10 px below the surface
  // line.
  tool << QPointF(cx - 8, 4) << QPointF(cx - 8, surface + depth - 16)
       << QPointF(cx, surface + depth) << QPointF(cx + 8, surface + depth - 16)
       << QPointF(cx + 8, 4);
  p.drawPolyline(tool);
  Mark(p);
  Dimension(p, QPointF(cx + 24, surface), QPointF(cx + 24, surface + depth));
  Text(p, QPointF(cx + 28, surface + depth + 4), "Depth");
}

// ------------------------------------------------------------ geometry

void PaintDashDotCircle(QPainter& p, QSize size) {
  p.setPen(QPen(kPictureInk, 1, Qt::DashDotLine));
  p.setBrush(Qt::NoBrush);
  // Shrinking the rectangle by one pixel keeps the right and bottom edges of the outline inside
  // the widget.
  p.drawEllipse(QRect(0, 0, size.width() - 1, size.height() - 1));
}

void PaintTwoPoints(QPainter& p, QSize size) {
  const QPointF p1(14, size.height() - 14.0), p2(size.width() - 18.0, 14);
  Ink(p);
  p.drawLine(p1, p2);
  // The ink brush fills both point dots and stays set for the rest of this paint.
  p.setBrush(kPictureInk);
  p.drawEllipse(p1, 3, 3);
  p.drawEllipse(p2, 3, 3);
  Text(p, p1 + QPointF(6, 0), "P1");
  Text(p, p2 + QPointF(-24, 4), "P2");
}

void PaintPlaneAngles(QPainter& p, QSize size) {
  const QPointF o(size.width() * 0.4, size.height() * 0.65);
  const double len = std::min(size.width(), size.height()) * 0.5;
  // Z points straight up and X to the right, and Y is drawn up-right at 45 degrees as the depth
  // axis.
  const QPointF x = o + QPointF(len, 0), z = o + QPointF(0, -len),
                y = o + QPointF(len * 0.55, -len * 0.55);
  Ink(p);
  Arrow(p, o, x);
  Arrow(p, o, y);
  Arrow(p, o, z);
  Text(p, x + QPointF(2, 4), "X");
  Text(p, y + QPointF(2, 0), "Y");
  Text(p, z + QPointF(4, 6), "Z");
  Mark(p);
  // c from X towards Y, b from Z towards X, a from Y towards Z.
  const double r = len * 0.45;
  ArcArrow(p, o, r, r, 0, 45);
  Text(p, OnCircle(o, r * 0.55, 22) + QPointF(-3, 4), "c");
  // b turns clockwise from Z (90) down to X (0), on a larger radius than c and a so that the three
  // arcs do not overlap.
  ArcArrow(p, o, r * 1.4, r * 1.4, 90, -90);
  Text(p, OnCircle(o, r * 1.4 + 4, 12), "b");
  ArcArrow(p, o, r * 0.7, r * 0.7, 45, 45);
  Text(p, o + QPointF(r * 0.1, -r * 0.9), "a");
}

void PaintSegment(QPainter& p, QSize size) {
  const QPointF centre(size.width() / 2.0, size.height() - 8.0);
  // The centre is near the bottom edge with a radius of 0.75 of the height, so only the top 80
  // degrees of the circle (50 to 130) falls inside the box.
  const double r = size.height() * 0.75;
  const QPointF left = OnCircle(centre, r, 130), right = OnCircle(centre, r, 50);
  Ink(p);
  p.drawArc(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), 50 * 16, 80 * 16);
  p.drawLine(left, right);
  Mark(p);
  p.drawLine(centre, left);
  p.drawLine(centre, right);
  const QPointF chordMiddle = (left + right) / 2;
  // H runs from the middle of the chord up to the top of the arc at 90 degrees: the height of the
  // segment.
  Dimension(p, chordMiddle, OnCircle(centre, r, 90));
  Text(p, chordMiddle + QPointF(4, -4), "H");
  Text(p, (centre + right) / 2 + QPointF(4, 0), "R");
  Text(p, chordMiddle + QPointF(-r * 0.4, 12), "C");
  Text(p, centre + QPointF(-4, -12), "A");
  Text(p, OnCircle(centre, r + 4, 110), "L");
}

void PaintThreePointArc(QPainter& p, QSize size) {
  const QPointF centre(size.width() / 2.0, size.height() * 0.62);
  const double r = size.height() * 0.5;
  Ink(p);
  p.drawArc(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), 10 * 16, 160 * 16);
  p.setBrush(kPictureInk);
  // Three filled points on the arc, at 20, 90 and 160 degrees, with the centre dot below them.
  for (const double a : {20.0, 90.0, 160.0}) p.drawEllipse(OnCircle(centre, r, a), 3, 3);
  p.drawEllipse(centre, 2, 2);
  Mark(p);
  p.drawLine(centre, OnCircle(centre, r, 20));
  Text(p, (centre + OnCircle(centre, r, 20)) / 2 + QPointF(-4, 14), "R");
}

void PaintTwoPointsRadius(QPainter& p, QSize size) {
  const double r = size.height() * 0.26;
  const QPointF p1(size.width() / 2.0 - r * 0.6, size.height() / 2.0),
      p2(size.width() / 2.0 + r * 0.6, size.height() / 2.0);
  const double half = (p2.x() - p1.x()) / 2;
  // With the half-chord at 0.6 R, the offset is 0.8 R; for height 100, R is 26, the half-chord
  // 15.6 and the offset 20.8.
  const double offset = std::sqrt(r * r - half * half);
  const QPointF middle = (p1 + p2) / 2;
  Ink(p);
  // The two arcs of radius R through both points, one centre on each side.
  for (const double side : {-1.0, 1.0}) {
    // Circles centred above and below the chord's middle both pass through P1 and P2.
    const QPointF c = middle + QPointF(0, side * offset);
    p.drawEllipse(c, r, r);
    p.drawEllipse(c, 2, 2);
  }
  p.setBrush(kPictureInk);
  p.drawEllipse(p1, 3, 3);
  p.drawEllipse(p2, 3, 3);
  Mark(p);
  // The radius shown runs from the upper centre (negative y is up) to P1.
  p.drawLine(middle + QPointF(0, -offset), p1);
  Text(p, (middle + QPointF(0, -offset) + p1) / 2 + QPointF(-12, 0), "R");
}

}  // namespace corvelle
