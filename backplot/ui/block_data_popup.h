#pragma once
// The small borderless window a Shift-click on the backplot opens: the
// picked block's text, end position, feed, speed, tool, G91 and cycle state
// and the kind of move. It stays on top, closes by itself 90 seconds after
// the last pick, with its close button or Esc, and drags by any point.
#include <QPixmap>
#include <QPoint>
#include <QWidget>
#include <array>

class QLabel;
class QTimer;
class QToolButton;

namespace corvelle::backplot {

// Pictures of the move kinds, by index into the popup's image list.
enum MoveTypePicture : int { MoveFeed = 0, MoveRapid = 1, MoveArc = 2 };

class TBPlotShowData : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kClientWidth = 426;
  static constexpr int kClientHeight = 80;
  static constexpr int kCloseAfterMs = 90000;

  explicit TBPlotShowData(QWidget* owner);

  // The move picture (-1: none).
  void SetMoveType(int picture);
  int MoveType() const { return moveType_; }
  void SetLight(QLabel* light, bool lit);
  static bool Lit(const QLabel* light);
  // The 90 seconds start again.
  void RestartTimer();

  QLabel* imgMoveType = nullptr;
  QLabel* lblCoords = nullptr;
  QLabel* lblBlock = nullptr;
  QLabel *lightG91 = nullptr, *lblG91Desc = nullptr;
  QLabel *lightCycle = nullptr, *lblCycleDesc = nullptr;
  QLabel *imgFRate = nullptr, *lblFRate = nullptr;
  QLabel *imgSSpd = nullptr, *lblSSpd = nullptr;
  QLabel *imgToolNo = nullptr, *lblToolNo = nullptr;
  QLabel *lblCodes = nullptr, *lblCodes1 = nullptr, *lblCoordrecno = nullptr;
  QToolButton* BitBtn1 = nullptr;
  QTimer* BPDataTimer1 = nullptr;
  std::array<QPixmap, 3> selectImageList;
  // The primary button: the one that drags.
  Qt::MouseButton DragButton = Qt::LeftButton;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int moveType_ = -1;
  bool dragging_ = false;
  QPoint dragOffset_;
};

}  // namespace corvelle::backplot
