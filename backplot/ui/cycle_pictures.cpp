#include "backplot/ui/cycle_pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace corvelle::backplot {
namespace {

// Drawn on a 32 x 32 grid: the part's top at y 10, the hole's bottom at 28,
// the start (R plane) at y 4, the hole's axis at x 16.
constexpr double kAxis = 16, kTop = 10, kBottom = 28, kStart = 4;

class Sketch {
 public:
  Sketch(QPainter& p) : p_(p) {}
  void Rapid(double x0, double y0, double x1, double y1) {
    QPen pen(QColor(0xc0, 0x30, 0x30), 1.5, Qt::DashLine);
    p_.setPen(pen);
    p_.drawLine(QPointF(x0, y0), QPointF(x1, y1));
  }
  void Feed(double x0, double y0, double x1, double y1) {
    p_.setPen(QPen(QColor(0x2a, 0x60, 0xb0), 2));
    p_.drawLine(QPointF(x0, y0), QPointF(x1, y1));
  }
  void Dwell(double x, double y) {
    p_.setPen(Qt::NoPen);
    p_.setBrush(QColor(0x2a, 0x8a, 0x2a));
    p_.drawEllipse(QPointF(x, y), 3, 3);
  }
  void SpindleStop(double x, double y) {
    p_.setPen(Qt::NoPen);
    p_.setBrush(QColor(0x30, 0x30, 0x30));
    p_.drawRect(QRectF(x - 3, y - 3, 6, 6));
  }
  void Turns(double y0, double y1) {
    // A tap's thread: zigzag down the axis.
    p_.setPen(QPen(QColor(0x2a, 0x60, 0xb0), 1.5));
    QPainterPath path(QPointF(kAxis, y0));
    bool left = true;
    for (double y = y0 + 3; y <= y1; y += 3, left = !left) path.lineTo(kAxis + (left ? -3 : 3), y);
    p_.drawPath(path);
  }

 private:
  QPainter& p_;
};

}  // namespace

QPixmap CyclePicture(int gCode, int size) {
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 32.0, size / 32.0);
  // The part, cut by the hole.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xc8, 0xc8, 0xc8));
  p.drawRect(QRectF(1, kTop, 11, 32 - kTop));
  p.drawRect(QRectF(20, kTop, 11, 32 - kTop));
  Sketch s(p);
  const double mid = (kTop + kBottom) / 2;
  switch (gCode) {
    case 73:  // high-speed peck: short backs-offs
      s.Feed(kAxis, kStart, kAxis, mid);
      s.Rapid(kAxis + 3, mid, kAxis + 3, mid - 3);
      s.Feed(kAxis, mid, kAxis, kBottom);
      s.Rapid(kAxis + 3, kBottom, kAxis + 3, kStart);
      break;
    case 74:  // left-hand tap: threads in, spindle reversed at the bottom
      s.Turns(kStart, kBottom);
      s.SpindleStop(kAxis + 7, kBottom - 2);
      break;
    case 84:  // tap
      s.Turns(kStart, kBottom);
      break;
    case 76:  // fine bore: stop, shift off the wall, rapid out
      s.Feed(kAxis, kStart, kAxis, kBottom);
      s.SpindleStop(kAxis, kBottom);
      s.Rapid(kAxis, kBottom - 4, kAxis + 4, kBottom - 4);
      s.Rapid(kAxis + 4, kBottom - 4, kAxis + 4, kStart);
      break;
    case 81:  // drill
      s.Feed(kAxis, kStart, kAxis, kBottom);
      s.Rapid(kAxis + 3, kBottom, kAxis + 3, kStart);
      break;
    case 82:  // drill with a dwell
      s.Feed(kAxis, kStart, kAxis, kBottom);
      s.Dwell(kAxis, kBottom);
      s.Rapid(kAxis + 4, kBottom, kAxis + 4, kStart);
      break;
    case 83:  // deep peck: out of the hole after each peck
      s.Feed(kAxis, kStart, kAxis, mid);
      s.Rapid(kAxis + 3, mid, kAxis + 3, kStart);
      s.Feed(kAxis, mid, kAxis, kBottom);
      s.Rapid(kAxis + 6, kBottom, kAxis + 6, kStart);
      break;
    case 85:  // bore: feed in and out
      s.Feed(kAxis - 2, kStart, kAxis - 2, kBottom);
      s.Feed(kAxis + 2, kBottom, kAxis + 2, kStart);
      break;
    case 86:  // bore, spindle stop, rapid out
      s.Feed(kAxis, kStart, kAxis, kBottom);
      s.SpindleStop(kAxis, kBottom);
      s.Rapid(kAxis + 5, kBottom, kAxis + 5, kStart);
      break;
    case 87:  // back bore: in beside the axis, cut upwards
      s.Rapid(kAxis + 4, kStart, kAxis + 4, kBottom + 2);
      s.Feed(kAxis, kBottom + 2, kAxis, kTop + 4);
      s.Rapid(kAxis - 4, kTop + 4, kAxis - 4, kStart);
      break;
    case 88:  // bore, dwell, stop for the operator
      s.Feed(kAxis, kStart, kAxis, kBottom);
      s.Dwell(kAxis - 4, kBottom);
      s.SpindleStop(kAxis + 4, kBottom);
      break;
    case 89:  // bore, dwell, feed out
      s.Feed(kAxis - 2, kStart, kAxis - 2, kBottom);
      s.Dwell(kAxis, kBottom);
      s.Feed(kAxis + 2, kBottom, kAxis + 2, kStart);
      break;
    default:
      return QPixmap();
  }
  return pm;
}

}  // namespace corvelle::backplot
