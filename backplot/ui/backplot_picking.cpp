// Shift + left click on the backplot: the drawn segment under the mouse, its
// block marked in the document and its data in the popup.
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
  FinishPickIndex();
  if (pickIndex_.Valid()) return;
  picker_.Index(path_.Data().Path);
  pickIndex_.MadeHere();
}

void TBPlot::StartPickIndex() {
  // Readers of the path in two threads stay sound; nothing changes the path
  // before FinishPickIndex has waited for this one.
  if (path_.Data().Path.empty()) return;
  pickIndex_.Start([this] { picker_.Index(path_.Data().Path); });
}

void TBPlot::FinishPickIndex() noexcept { pickIndex_.Finish(); }

TBPlotShowData* TBPlot::BlockDataPopup() const { return BPlotShowData.data(); }

void TBPlot::PickSegment(int x, int y) {
  if (Panel1 != nullptr) {
    view_.ClientW = Panel1->width();
    view_.ClientH = Panel1->height();
  }
  if (!pickIndex_.Valid()) IndexForPicking();
  PickRequest request;
  request.View = CurrentView();
  request.X = x;
  request.Y = y;
  request.DrawStart = view_.DrawStartIndex;
  request.LastEnd = LastDrawnEnd();
  request.HideRapids = butHideRapids->isChecked();
  const PickResult hit = picker_.Pick(path_.Data().Path, request, view_.DebugGL);
  if (view_.DebugGL) host_.ShowMessage(this, "Hits=" + std::to_string(hit.Hits));
  if (hit.SegmentEnd < 0) return;
  // The segment's own end point carries its block, the first segment's too.
  const int n = hit.SegmentEnd;
  const CoordVal& p = path_.Data().Path[static_cast<std::size_t>(n)];
  const PathBlock& block = path_.Data().Path.BlockOf(p);
  if (view_.DebugGL)
    host_.ShowMessage(this, "debug: blkseqnum=" + std::to_string(n - 2) +
                                ",blocknum=" + std::to_string(block.Line) + ",names=1");

  int lineCount = 0, top = 0;
  const bool haveDocument = host_.EditorLines(program_, &lineCount, &top);
  if (haveDocument && block.Line > 0 && block.Line <= lineCount) MarkEditorLine(block.Line);

  if (BPlotShowData.isNull()) {
    BPlotShowData = new TBPlotShowData(this);
    BPlotShowData->move(geometry().topLeft() + kPopupOffset);
  }
  TBPlotShowData& popup = *BPlotShowData;
  const auto caption = [this](int number) -> std::optional<QString> {
    std::string text;
    if (!host_.TranslatedText(number, &text)) return std::nullopt;
    return QString::fromStdString(text);
  };
  popup.SetLightCaptions(caption(kG91Text), caption(kCycleText));
  BlockData data;
  const bool penUp = (p.Flags & PathFlagBits::PenUp) != 0;
  // A line of a program changed since its build may hold another block.
  if (haveDocument && !penUp && !ProgramChangedSincePlotted())
    data.Block =
        platform::DecodeCp1252(host_.EditorLineText(program_, block.Line)).left(kBlockTextLimit);
  if (view_.DebugGL)
    data.DebugCodes = {Hex8(p.Flags), Hex8(block.Marks),
                       Hex8(static_cast<std::uint32_t>(block.Step))};
  const auto shownValue = [](const std::optional<std::string>& value) {
    return value ? QString::fromStdString(*value) : QStringLiteral("--");
  };
  data.Feed = shownValue(FeedText(block.Feed));
  data.Speed = shownValue(SpeedText(block.Speed));
  data.Tool = shownValue(ToolText(block.Tool));
  data.Incremental = (p.Flags & PathFlagBits::Incremental) != 0;
  data.Cycle = (p.Flags & (PathFlagBits::CyclePoint | PathFlagBits::CycleMove)) != 0;
  int shown = n;
  if (p.Flags & PathFlagBits::Rapid) {
    data.MoveType = MoveRapid;
  } else if (p.Flags & PathFlagBits::Arc) {
    data.MoveType = MoveArc;
    shown = ArcEndPoint(path_.Data().Path, n);
  } else {
    data.MoveType = penUp ? -1 : MoveFeed;
  }
  const CoordVal& at = path_.Data().Path[static_cast<std::size_t>(shown)];
  data.Position = QString::fromStdString(PositionText(at.X, at.Y, at.Z));
  popup.ShowBlock(data);
}

}  // namespace corvelle::backplot
