#pragma once
// The small borderless window a Shift-click on the backplot opens: the
// picked block's text, end position, feed, speed, tool, G91 and cycle state
// and the kind of move. It stays on top, closes by itself 90 seconds after
// the last pick, with its close button or Esc, and drags by any point.
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <array>
#include <optional>

class QLabel;
class QTimer;
class QToolButton;

namespace corvelle::backplot {

// Pictures of the move kinds, by index into the popup's image list.
enum MoveTypePicture : int { MoveFeed = 0, MoveRapid = 1, MoveArc = 2 };

// What the popup shows of a picked block.
struct BlockData {
  QString Block;     // the block's line (empty: a pen-up move, or no document)
  QString Position;  // where the move ends
  QString Feed, Speed, Tool;
  bool Incremental = false;  // the G91 light
  bool Cycle = false;        // the cycle light
  int MoveType = -1;         // a MoveTypePicture; -1: none
  // The point's flags, marks and step while picks are being debugged; the
  // debugging line stays hidden until a pick carries them.
  std::optional<std::array<QString, 3>> DebugCodes;
};

class TBPlotShowData : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kClientWidth = 426;
  static constexpr int kClientHeight = 80;
  static constexpr int kCloseAfterMs = 90000;

  explicit TBPlotShowData(QWidget* owner);

  // The captions of the G91 and cycle lights from the language table (none:
  // the caption stays).
  void SetLightCaptions(const std::optional<QString>& g91, const std::optional<QString>& cycle);
  // Shows a pick's data on top, and the 90 seconds start again.
  void ShowBlock(const BlockData& data);
  // The move picture shown (-1: none).
  int MoveType() const { return moveType_; }
  static bool Lit(const QLabel* light);
  // The 90 seconds start again.
  void RestartTimer();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void SetMoveType(int picture);
  void SetLight(QLabel* light, bool lit);

  int moveType_ = -1;
  bool dragging_ = false;
  QPoint dragOffset_;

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
};

}  // namespace corvelle::backplot
