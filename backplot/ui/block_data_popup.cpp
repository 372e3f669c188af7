/*
 * Builds and runs the pick popup: the constructor places labels at fixed positions, paints the
 * three move pictures into selectImageList and the F, S and T letters, and starts a single-shot
 * timer. That timer, the X button and Esc all call close(), and WA_DeleteOnClose turns each close
 * into deletion. ShowBlock fills the labels from a BlockData, picks a move picture through
 * SetMoveType, raises the window and restarts the timer, so each pick gives a fresh 90 seconds. A
 * light keeps its state only in its palette, which Lit reads back. The three mouse handlers share
 * dragging_ and dragOffset_ to move the frameless window.
 */
#include "backplot/ui/block_data_popup.h"

#include <QKeySequence>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>

namespace corvelle::backplot {

namespace {

constexpr int kPictureSize = 24;
constexpr QRgb kLitColour = qRgb(255, 255, 0);
constexpr QRgb kUnlitColour = qRgb(192, 192, 192);
constexpr QRgb kBlockBackground = qRgb(0xF0, 0xCA, 0xA6);  // stored as 0x00A6CAF0

// Draws the picture for a MoveTypePicture index. A rapid is a dashed red line, a feed a solid blue
// line and an arc a blue curve. The constructor calls it for 0, 1 and 2, so the index matches the
// slot in selectImageList.
QPixmap MovePicture(int kind) {
  QPixmap pm(kPictureSize, kPictureSize);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QPen pen(kind == MoveRapid ? Qt::red : Qt::blue, 2);
  if (kind == MoveRapid) pen.setStyle(Qt::DashLine);
  p.setPen(pen);
  // Qt takes arc angles in sixteenths of a degree, so 180 * 16 draws the upper half of the ellipse
  // inside the 18 by 24 box.
  if (kind == MoveArc)
    p.drawArc(QRectF(3, 6, 18, 24), 0, 180 * 16);
  else
    p.drawLine(QPointF(3, 20), QPointF(21, 4));
  return pm;
}

QPixmap LetterPicture(const char* letter) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setPen(Qt::darkBlue);
  QFont f = p.font();
  f.setBold(true);
  f.setPixelSize(12);
  p.setFont(f);
  p.drawText(pm.rect(), Qt::AlignCenter, QString::fromLatin1(letter));
  return pm;
}

// Every label is placed by absolute coordinates with no layout, so rows line up only by these
// numbers. For example, the light row sits at y 48 to 50, just under the block box that ends at 27
// + 19 = 46.
QLabel* Label(QWidget* parent, const char* name, int x, int y, const QString& text = {}) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QLatin1String(name));
  l->move(x, y);
  return l;
}

}  // namespace

TBPlotShowData::TBPlotShowData(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName("BPlotShowData");
  // A close from the timer, the X button or Esc therefore deletes the popup, and it does not come
  // back as a hidden window.
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(kClientWidth, kClientHeight);
  for (int i = 0; i < 3; ++i) selectImageList[static_cast<std::size_t>(i)] = MovePicture(i);

  imgMoveType = Label(this, "imgMoveType", 8, 2);
  imgMoveType->setFixedSize(kPictureSize, kPictureSize);
  lblCoords = Label(this, "lblCoords", 80, 8);
  lblCoords->setMinimumWidth(300);
  lblBlock = Label(this, "lblBlock", 8, 27);
  // The whole height of the block's letters, within the room above the next
  // row: a box of 13 pixels cut their tops ("J0." read "|0.").
  constexpr int kBlockRoom = 46 - 27;
  // With kBlockRoom at 19, a font taller than 19 pixels is cut down to a pixel size of 15, which
  // leaves 4 pixels of margin in the box.
  if (lblBlock->fontMetrics().height() > kBlockRoom) {
    QFont smaller = lblBlock->font();
    smaller.setPixelSize(kBlockRoom - 4);
    lblBlock->setFont(smaller);
  }
  lblBlock->setFixedSize(409, kBlockRoom);
  lblBlock->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // The Window colour from the palette shows only because the label fills its own background. The
  // lights below work the same way.
  lblBlock->setAutoFillBackground(true);
  QPalette pal = lblBlock->palette();
  pal.setColor(QPalette::Window, QColor::fromRgb(kBlockBackground));
  lblBlock->setPalette(pal);

  lightG91 = Label(this, "lightG91", 8, 50);
  lblG91Desc = Label(this, "lblG91Desc", 22, 48, QStringLiteral("G91"));
  lightCycle = Label(this, "lightCycle", 70, 50);
  lblCycleDesc = Label(this, "lblCycleDesc", 84, 48, QStringLiteral("Cycle"));
  for (QLabel* light : {lightG91, lightCycle}) {
    light->setFixedSize(10, 10);
    light->setAutoFillBackground(true);
    light->setFrameShape(QFrame::Box);
    // Every light starts in the unlit grey, so Lit reports false until a pick sets it.
    SetLight(light, false);
  }
  imgFRate = Label(this, "imgFRate", 140, 46);
  imgFRate->setPixmap(LetterPicture("F"));
  lblFRate = Label(this, "lblFRate", 158, 48, QStringLiteral("--"));
  imgSSpd = Label(this, "imgSSpd", 230, 46);
  imgSSpd->setPixmap(LetterPicture("S"));
  lblSSpd = Label(this, "lblSSpd", 248, 48, QStringLiteral("--"));
  imgToolNo = Label(this, "imgToolNo", 320, 46);
  imgToolNo->setPixmap(LetterPicture("T"));
  lblToolNo = Label(this, "lblToolNo", 338, 48, QStringLiteral("--"));
  for (QLabel* value : {lblFRate, lblSSpd, lblToolNo}) value->setMinimumWidth(64);
  lblCodes = Label(this, "lblCodes", 8, 64);
  lblCodes1 = Label(this, "lblCodes1", 100, 64);
  lblCoordrecno = Label(this, "lblCoordrecno", 192, 64);
  // The debugging labels stay hidden until ShowBlock receives a pick that carries DebugCodes.
  for (QLabel* debug : {lblCodes, lblCodes1, lblCoordrecno}) debug->setVisible(false);

  BitBtn1 = new QToolButton(this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setText(QStringLiteral("X"));
  // The button is 27 pixels square and placed 4 pixels from the top-right corner: x = 426 - 27 - 4
  // = 395.
  BitBtn1->setGeometry(kClientWidth - 27 - 4, 4, 27, 27);
  connect(BitBtn1, &QToolButton::clicked, this, &QWidget::close);
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, &QWidget::close);

  BPDataTimer1 = new QTimer(this);
  BPDataTimer1->setObjectName("BPDataTimer1");
  BPDataTimer1->setSingleShot(true);
  BPDataTimer1->setInterval(kCloseAfterMs);
  // The timer is single-shot, so it closes the popup once after 90 seconds without a pick.
  // ShowBlock and RestartTimer set it going again.
  connect(BPDataTimer1, &QTimer::timeout, this, &QWidget::close);
  BPDataTimer1->start();
}

void TBPlotShowData::SetLightCaptions(const std::optional<QString>& g91,
                                      const std::optional<QString>& cycle) {
  // An empty optional leaves the caption built in the constructor.
  if (g91) lblG91Desc->setText(*g91);
  if (cycle) lblCycleDesc->setText(*cycle);
}

void TBPlotShowData::ShowBlock(const BlockData& data) {
  lblBlock->setText(data.Block);
  // The three debug strings go in order to the flags, marks and step labels and make them visible.
  // Nothing here hides them again.
  if (data.DebugCodes) {
    const std::array<QLabel*, 3> debug = {lblCodes, lblCodes1, lblCoordrecno};
    for (std::size_t i = 0; i < debug.size(); ++i) {
      debug[i]->setText((*data.DebugCodes)[i]);
      debug[i]->setVisible(true);
    }
  }
  lblFRate->setText(data.Feed);
  lblSSpd->setText(data.Speed);
  lblToolNo->setText(data.Tool);
  SetLight(lightG91, data.Incremental);
  SetLight(lightCycle, data.Cycle);
  SetMoveType(data.MoveType);
  lblCoords->setText(data.Position);
  show();
  raise();
  RestartTimer();
}

void TBPlotShowData::SetMoveType(int picture) {
  // Any index outside 0 to 2 counts as none. For example, 3 or -5 stores -1 and clears the picture
  // rather than reading past the array.
  moveType_ = picture >= 0 && picture < static_cast<int>(selectImageList.size()) ? picture : -1;
  if (moveType_ < 0)
    imgMoveType->clear();
  else
    imgMoveType->setPixmap(selectImageList[static_cast<std::size_t>(moveType_)]);
}

void TBPlotShowData::SetLight(QLabel* light, bool lit) {
  QPalette pal = light->palette();
  pal.setColor(QPalette::Window, QColor::fromRgb(lit ? kLitColour : kUnlitColour));
  light->setPalette(pal);
}

bool TBPlotShowData::Lit(const QLabel* light) {
  // The state is read back from the palette colour that SetLight wrote, so it is only as current
  // as the last SetLight call.
  return light->palette().color(QPalette::Window) == QColor::fromRgb(kLitColour);
}

void TBPlotShowData::RestartTimer() {
  // Stopping first makes the full interval count from now, even when the timer is already running.
  BPDataTimer1->stop();
  BPDataTimer1->start();
}

void TBPlotShowData::paintEvent(QPaintEvent*) {
  // The frame around the whole window (pen width 2).
  QPainter p(this);
  p.setPen(QPen(Qt::black, 2));
  // A pen 2 pixels wide is centred on its path, so moving the rectangle in by 1 on each side keeps
  // both pixels of the frame inside the widget.
  p.drawRect(rect().adjusted(1, 1, -1, -1));
}

// Borderless, so it drags by any point of its surface with the primary button.
void TBPlotShowData::mousePressEvent(QMouseEvent* event) {
  // Other buttons get the normal QWidget handling, and dragging_ stays unchanged.
  if (event->button() != DragButton) return QWidget::mousePressEvent(event);
  dragging_ = true;
  // The offset is the distance from the frame's top-left corner to the cursor, in screen
  // coordinates. Subtracting it on each move keeps the same point of the popup under the cursor.
  dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void TBPlotShowData::mouseMoveEvent(QMouseEvent* event) {
  // A move with the drag button no longer held is ignored, so a release that happened outside the
  // window cannot leave it following the cursor.
  if (!dragging_ || !(event->buttons() & DragButton)) return QWidget::mouseMoveEvent(event);
  move(event->globalPosition().toPoint() - dragOffset_);
}

void TBPlotShowData::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == DragButton) dragging_ = false;
  QWidget::mouseReleaseEvent(event);
}

}  // namespace corvelle::backplot
