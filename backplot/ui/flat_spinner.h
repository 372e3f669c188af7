#pragma once
// A small spin button that shows a picture in place of its arrows: the pan
// and rotate controls of the backplot's "Pan and Zoom" bar. A press on one
// of its halves (or quarters, for the four-way kind) steps once and then
// repeats while the button is held.
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace corvelle::backplot {

enum class SpinnerStyle {
  NormalVertical,
  NormalHorizontal,
  FourWay,
  DiagonalVertical,
  DiagonalHorizontal,
  Star,
};

// Which picture a spinner shows.
enum class SpinnerPicture { None, ZRot, TransArrow, Pan, XRot, YRot, OwnDrawing };

// The picture for a spinner of `style` named `name`; the large form when the
// spinner is wider than 24 pixels.
SpinnerPicture PictureForSpinner(SpinnerStyle style, const QString& name);
inline bool LargeSpinnerPicture(int width) { return width > 24; }

class FlatSpinner : public QWidget {
  Q_OBJECT
 public:
  // `pictures` gives the picture of a kind in a size (16 or 24); it may
  // return a null pixmap, and then nothing is drawn.
  using PictureSource = std::function<QPixmap(SpinnerPicture, int size)>;
  FlatSpinner(SpinnerStyle style, const QString& name, PictureSource pictures,
              QWidget* parent = nullptr);
  SpinnerStyle Style() const { return style_; }
  void SetRepeatAcceleration(int acceleration) { acceleration_ = acceleration; }

 signals:
  // One step: dx, dy in -1, 0, 1 (right and up positive).
  void Stepped(int dx, int dy);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void StepFrom(QPoint at);
  SpinnerStyle style_;
  PictureSource pictures_;
  QTimer repeat_;
  QPoint pressAt_;
  int acceleration_ = 1;
  int repeats_ = 0;
};

}  // namespace corvelle::backplot
