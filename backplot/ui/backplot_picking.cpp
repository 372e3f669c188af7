// Shift + left click on the backplot: the drawn segment under the mouse, its
// block marked in the document and its data in the popup.
#include <QLabel>

#include "backplot/ui/backplot_view.h"
#include "backplot/ui/backplot_window.h"
#include "backplot/ui/block_data_popup.h"
#include "platform/cp1252_codec.h"

namespace corvelle::backplot {

namespace {

constexpr int kG91Text = 620;
constexpr int kCycleText = 621;
// The popup shows at most this much of the block's line.
constexpr int kBlockTextLimit = 80;
// Where the popup first opens, from the backplot window's corner.
constexpr QPoint kPopupOffset(355, 417);

QString Hex8(std::uint32_t v) {
  return QStringLiteral("%1").arg(v, 8, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

void TBPlot::IndexForPicking() {
  picker_.Index(path_.Path);
  pickIndexValid_ = true;
}

TBPlotShowData* TBPlot::BlockDataPopup() const { return BPlotShowData.data(); }

void TBPlot::PickSegment(int x, int y) {
  if (Panel1 != nullptr) {
    view_.ClientW = Panel1->width();
    view_.ClientH = Panel1->height();
  }
  if (!pickIndexValid_) IndexForPicking();
  PickRequest request;
  request.View = CurrentView();
  request.X = x;
  request.Y = y;
  request.DrawStart = view_.DrawStartIndex;
  request.LastEnd = LastDrawnEnd();
  request.HideRapids = butHideRapids->isChecked();
  const PickResult hit = picker_.Pick(path_.Path, request, view_.DebugGL);
  if (view_.DebugGL) host_.ShowMessage("Hits=" + std::to_string(hit.Hits));
  if (hit.SegmentEnd < 0) return;
  // The segment's own end point carries its block, the first segment's too.
  const int n = hit.SegmentEnd;
  const CoordVal& p = path_.Path[static_cast<std::size_t>(n)];
  const PathBlock& block = path_.Path.BlockOf(p);
  if (view_.DebugGL)
    host_.ShowMessage("debug: blkseqnum=" + std::to_string(n - 2) +
                      ",blocknum=" + std::to_string(block.Line) + ",names=1");

  int lineCount = 0, top = 0;
  const bool haveDocument = host_.EditorLines(&lineCount, &top);
  if (haveDocument && block.Line > 0 && block.Line <= lineCount) MarkEditorLine(block.Line);

  if (BPlotShowData.isNull()) {
    BPlotShowData = new TBPlotShowData(this);
    BPlotShowData->move(geometry().topLeft() + kPopupOffset);
  }
  TBPlotShowData& popup = *BPlotShowData;
  std::string text;
  if (host_.TranslatedText(kG91Text, &text))
    popup.lblG91Desc->setText(QString::fromStdString(text));
  if (host_.TranslatedText(kCycleText, &text))
    popup.lblCycleDesc->setText(QString::fromStdString(text));
  const bool penUp = (p.Flags & PathFlagBits::PenUp) != 0;
  popup.lblBlock->setText(
      haveDocument && !penUp
          ? platform::DecodeCp1252(host_.EditorLineText(block.Line)).left(kBlockTextLimit)
          : QString());
  if (view_.DebugGL) {
    popup.lblCodes->setText(Hex8(p.Flags));
    popup.lblCodes1->setText(Hex8(block.Marks));
    popup.lblCoordrecno->setText(Hex8(static_cast<std::uint32_t>(block.Step)));
    for (QLabel* debug : {popup.lblCodes, popup.lblCodes1, popup.lblCoordrecno})
      debug->setVisible(true);
  }
  const std::pair<QLabel*, std::optional<std::string>> values[] = {
      {popup.lblFRate, FeedText(block.Feed)},
      {popup.lblSSpd, SpeedText(block.Speed)},
      {popup.lblToolNo, ToolText(block.Tool)}};
  for (const auto& [label, value] : values)
    label->setText(value ? QString::fromStdString(*value) : QStringLiteral("--"));
  popup.SetLight(popup.lightG91, p.Flags & PathFlagBits::Incremental);
  popup.SetLight(popup.lightCycle, p.Flags & (PathFlagBits::CyclePoint | PathFlagBits::CycleMove));
  int shown = n;
  if (p.Flags & PathFlagBits::Rapid) {
    popup.SetMoveType(MoveRapid);
  } else if (p.Flags & PathFlagBits::Arc) {
    popup.SetMoveType(MoveArc);
    shown = ArcEndPoint(path_.Path, n);
  } else {
    popup.SetMoveType(penUp ? -1 : MoveFeed);
  }
  const CoordVal& at = path_.Path[static_cast<std::size_t>(shown)];
  popup.lblCoords->setText(QString::fromStdString(PositionText(at.X, at.Y, at.Z)));
  popup.show();
  popup.raise();
  popup.RestartTimer();
}

}  // namespace corvelle::backplot
