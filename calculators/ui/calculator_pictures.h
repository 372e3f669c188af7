#pragma once
// The pictures beside the calculators' inputs: small line drawings of what a
// page computes, painted in code. The drawing itself is in the picture's ink;
// marks and dimensions in the mark colour; letters in black.
#include <QColor>
#include <QWidget>
#include <functional>

class QPainter;

namespace corvelle {

// The strokes of every picture.
inline const QColor kPictureInk(0, 0, 160);
// Dimensions and marks that stand out from the drawing.
inline const QColor kPictureMark(200, 0, 0);
// A picture that stands for a choice not taken.
inline const QColor kPictureIdle(160, 160, 160);

// A fixed-size widget that paints one picture; a click reports itself.
class PictureBox : public QWidget {
  Q_OBJECT
 public:
  using Paint = std::function<void(QPainter& painter, QSize size)>;
  PictureBox(const QString& name, QSize size, Paint paint, QWidget* parent);

 signals:
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  Paint paint_;
};

// Programming calculator.
void PaintFeedPerRevolution(QPainter& p, QSize size);
void PaintFeedPerTooth(QPainter& p, QSize size);
void PaintSurfaceSpeed(QPainter& p, QSize size);
void PaintDrillPoint(QPainter& p, QSize size);
void PaintTapFeed(QPainter& p, QSize size);   // speed and thread give the feed
void PaintTapSpeed(QPainter& p, QSize size);  // feed and thread give the speed
void PaintThreadPitch(QPainter& p, QSize size);
// A hole circle numbered in one direction; `ink` is kPictureInk for the
// direction chosen and kPictureIdle for the other.
void PaintHoleCircleDirection(QPainter& p, QSize size, bool clockwise, const QColor& ink);
void PaintLetters(QPainter& p, QSize size);
void PaintEngravingCut(QPainter& p, QSize size);

// Geometry calculator.
void PaintDashDotCircle(QPainter& p, QSize size);
void PaintTwoPoints(QPainter& p, QSize size);
void PaintPlaneAngles(QPainter& p, QSize size);
void PaintSegment(QPainter& p, QSize size);
void PaintThreePointArc(QPainter& p, QSize size);
void PaintTwoPointsRadius(QPainter& p, QSize size);

}  // namespace corvelle
