/*
 * Draws and drives the pan and rotate spin buttons. PictureForSpinner picks a picture from the
 * style and object name, and paintEvent asks the caller's source for it. A press turns its
 * position into one Stepped signal, then a timer repeats that step from the same point until
 * release, faster after ten repeats.
 */
#include "backplot/ui/flat_spinner.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace corvelle::backplot {

namespace {
// The first repeat waits 400 ms, so a short click steps once; later ones come every 100 ms over
// the speed-up.
constexpr int kFirstRepeatMs = 400;
constexpr int kRepeatMs = 100;
}  // namespace

SpinnerPicture PictureForSpinner(SpinnerStyle style, const QString& name) {
  switch (style) {
    case SpinnerStyle::NormalVertical:
    case SpinnerStyle::NormalHorizontal:
      if (name == QLatin1String("butZrot")) return SpinnerPicture::ZRot;
      if (name == QLatin1String("transSpin")) return SpinnerPicture::TransArrow;
      return SpinnerPicture::None;
    case SpinnerStyle::FourWay:
      return SpinnerPicture::Pan;
    case SpinnerStyle::DiagonalVertical:
      return SpinnerPicture::XRot;
    case SpinnerStyle::DiagonalHorizontal:
      return SpinnerPicture::YRot;
    case SpinnerStyle::Star:
      return SpinnerPicture::OwnDrawing;
  }
  return SpinnerPicture::None;
}

FlatSpinner::FlatSpinner(SpinnerStyle style, const QString& name, PictureSource pictures,
                         QWidget* parent)
    : QWidget(parent), style_(style), pictures_(std::move(pictures)) {
  setObjectName(name);
  setFixedSize(25, 25);
  repeat_.setSingleShot(false);
  connect(&repeat_, &QTimer::timeout, this, [this] {
    // Held longer, the steps come faster, by the spinner's acceleration.
    ++repeats_;
    // Example: with acceleration 4, after ten repeats the interval is 100 / 4 = 25 ms; an
    // acceleration below 1 counts as 1.
    const int speedUp = repeats_ > 10 ? std::max(1, acceleration_) : 1;
    repeat_.setInterval(kRepeatMs / speedUp);
    StepFrom(pressAt_);
  });
}

void FlatSpinner::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().button());
  const SpinnerPicture kind = PictureForSpinner(style_, objectName());
  // The star style draws a plus in the button's text colour and needs no picture source.
  if (kind == SpinnerPicture::OwnDrawing) {
    p.setPen(palette().buttonText().color());
    const QPoint c = rect().center();
    p.drawLine(c.x(), 2, c.x(), height() - 3);
    p.drawLine(2, c.y(), width() - 3, c.y());
    return;
  }
  if (kind == SpinnerPicture::None || !pictures_) return;
  const bool large = LargeSpinnerPicture(width());
  const QPixmap picture = pictures_(kind, large ? 24 : 16);
  if (picture.isNull()) return;
  // The arrow picture starts at the corner; the others sit 2 pixels in.
  const QPoint at = kind == SpinnerPicture::TransArrow ? QPoint(0, 0) : QPoint(2, 2);
  p.drawPixmap(at, picture);
}

void FlatSpinner::StepFrom(QPoint at) {
  // Offsets from the centre as fractions of the size, with up positive. On 25 x 25, a press at
  // (20, 5) gives x = 0.3 and y = 0.3; FourWay breaks the tie toward dx = 1.
  const double x = (at.x() - width() / 2.0) / std::max(1, width());
  const double y = (height() / 2.0 - at.y()) / std::max(1, height());
  int dx = 0, dy = 0;
  switch (style_) {
    case SpinnerStyle::NormalVertical:
    case SpinnerStyle::DiagonalVertical:
      dy = y >= 0 ? 1 : -1;
      break;
    case SpinnerStyle::NormalHorizontal:
    case SpinnerStyle::DiagonalHorizontal:
      dx = x >= 0 ? 1 : -1;
      break;
    case SpinnerStyle::FourWay:
    case SpinnerStyle::Star:
      if (std::abs(x) >= std::abs(y))
        dx = x >= 0 ? 1 : -1;
      else
        dy = y >= 0 ? 1 : -1;
      break;
  }
  emit Stepped(dx, dy);
}

void FlatSpinner::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressAt_ = event->position().toPoint();
  // Each press starts the repeat slow again.
  repeats_ = 0;
  StepFrom(pressAt_);
  repeat_.start(kFirstRepeatMs);
}

void FlatSpinner::mouseReleaseEvent(QMouseEvent*) { repeat_.stop(); }

}  // namespace corvelle::backplot
