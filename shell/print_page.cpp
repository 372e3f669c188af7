/*
 * Draws one printed page and does the page and margin arithmetic that printing and the preview
 * share. DrawPrintPage reads each line through the reader, cuts it and turns TABs to blanks, then
 * either draws it whole or asks PrintLineClasses for its class string and draws runs of equal
 * class in the colour PrintWordColour picks. InPart decides which lines belong to the half being
 * drawn, so one page can be drawn as an upper and a lower part. The painter's state is saved on
 * entry and restored at the end.
 */
#include "shell/print_page.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "appcore/checkpoint.h"
#include "platform/cp1252_codec.h"

namespace corvelle {

QColor PrintWordColour(char wordClass, const PrintColours& colours) {
  SetCheckpoint(10158);
  switch (wordClass) {
    case ncdoc::kClassComment:
      return colours.Comment;
    case ncdoc::kClassAptMajor:
      return colours.AptMajor;
    case ncdoc::kClassAptMinor:
      return colours.AptMinor;
    default:
      break;
  }
  // Upper-case classes index the 26 letter colours, so 'G' takes Letters[6]; any other class,
  // lower-case included, gets the text colour.
  if (wordClass >= 'A' && wordClass <= 'Z') return colours.Letters[wordClass - 'A'];
  return colours.Text;
}

ncdoc::LineClasses PrintLineClasses(std::string_view line, ncdoc::LineClassOptions options) {
  // The options arrive by value, so forcing this flag changes only this call and not the caller's
  // settings.
  options.LowerCaseIncrement = true;
  return ncdoc::ClassifyLine(line, options);
}

namespace {

// Whether a line with top `y` and bottom `bottom` belongs to the part `mode`
// draws. A line that straddles the split is drawn with the lower part (plain
// lines with the upper one); a line that ends or begins exactly at the split
// still falls in one of the two.
bool InPart(int mode, int split, int top, int bottom, bool plain) {
  if (mode == kPrintWholePage) return true;
  // Plain lines are judged by their top, coloured ones by their bottom. With split 500, a line
  // from 490 to 510 goes to the upper part when plain (490 < 500) and to the lower part when
  // coloured (510 >= 500).
  const int edge = plain ? top : bottom;
  return mode == kPrintUpperPart ? edge < split : edge >= split;
}

}  // namespace

void DrawPrintPage(QPainter& painter, const PrintPageCall& call, const PrintLineReader& lines,
                   const ncdoc::LineClassOptions& classes, const PrintColours& colours) {
  painter.save();
  painter.setFont(call.Normal);
  const QFontMetrics normalMetrics(call.Normal, painter.device());
  const QFontMetrics boldMetrics(call.Bold, painter.device());
  const int height = normalMetrics.height();
  const int ascent = normalMetrics.ascent();
  const int pitch = PrintLinePitch(height);
  // In the lower part every y is moved up by the split, so the split's sheet y lands at the
  // painter's 0.
  const int shift = call.Mode == kPrintLowerPart ? call.Split : 0;
  painter.setPen(colours.Text);

  SetCheckpoint(10138);
  SetCheckpointValue(call.LeftX);
  SetCheckpoint(10139);
  QString heading = call.Heading;
  if (call.Options & kPrintPageNumbers) heading += call.PageText + QString::number(call.Page);
  // The header sits in slot 0, so the lower part draws it only when the split cuts through it,
  // i.e. lies above its bottom.
  if (call.Mode != kPrintLowerPart || call.Split < height)
    painter.drawText(call.LeftX, ascent - shift, heading);
  SetCheckpoint(10140);

  const bool highlighted = call.Options & (kPrintEditorColours | kPrintBoldCharacters);
  const bool colourText = call.Options & kPrintEditorColours;
  // Bold-characters mode uses a fixed yellow behind tool lines instead of the configured
  // background.
  const QColor toolBackground =
      (call.Options & kPrintBoldCharacters) ? QColor(255, 255, 0) : colours.ToolBackground;
  std::string text;
  // Line slots start after the header slots. With pitch 25, the first line's top is 2 * 25 = 50
  // and each later line is 25 lower.
  int slot = kPrintHeaderSlots;
  for (int i = call.First; i <= call.Last; ++i, ++slot) {
    SetCheckpoint(10141);
    const std::string_view line = lines(i);
    // Only the first 4096 bytes are kept, before TABs are replaced and before classification.
    text.assign(line.substr(0, std::min(line.size(), kPrintMaxLineLength)));
    // Each TAB becomes exactly one blank, so byte offsets in the text still line up with the class
    // string.
    std::replace(text.begin(), text.end(), '\t', ' ');
    const int top = slot * pitch;
    const int y = top - shift;
    if (!highlighted) {
      SetCheckpoint(10142);
      if (InPart(call.Mode, call.Split, top, top + height, true))
        painter.drawText(call.LeftX, y + ascent, platform::DecodeCp1252(text));
      continue;
    }
    SetCheckpoint(10143);
    SetCheckpointValue(classes.Context.FileType());
    const ncdoc::LineClasses cls = PrintLineClasses(text, classes);
    SetCheckpoint(10153);
    SetCheckpointValue(y);
    if (!InPart(call.Mode, call.Split, top, top + height, false)) continue;
    SetCheckpoint(10155);
    int x = call.LeftX;
    std::size_t start = 0;
    // Characters are grouped into runs of one class. A run is drawn only when a later entry
    // differs from it or is kClassEnd, so a line's last run appears only once its class string
    // reaches such an entry.
    for (std::size_t k = 1; k < cls.Classes.size(); ++k) {
      if (cls.Classes[k] == cls.Classes[start] && cls.Classes[k] != ncdoc::kClassEnd) continue;
      const QColor colour = PrintWordColour(cls.Classes[start], colours);
      const QString run = platform::DecodeCp1252(std::string_view(text).substr(start, k - start));
      bool bold = false;
      if (colourText) {
        painter.setPen(colour);
      } else {
        // Without editor colours, any class whose colour differs from the text colour is drawn
        // bold, always in the text colour.
        bold = colour != colours.Text;
        painter.setPen(colours.Text);
      }
      painter.setFont(bold ? call.Bold : call.Normal);
      const int advance =
          bold ? boldMetrics.horizontalAdvance(run) : normalMetrics.horizontalAdvance(run);
      // The background is filled run by run, only under runs of non-zero width, just before the
      // text goes on top of it.
      if (cls.ToolLine && advance > 0) painter.fillRect(x, y, advance, height, toolBackground);
      painter.drawText(x, y + ascent, run);
      x += advance;
      // The normal font is restored after every run so the next run starts from it.
      painter.setFont(call.Normal);
      start = k;
    }
  }
  painter.restore();
}

int PrintPageCount(int first, int last, int linesPerPage) {
  const int lines = last - first + 1;
  if (lines <= 0 || linesPerPage <= 0) return 1;
  return (lines + linesPerPage - 1) / linesPerPage;
}

PrintLineRange PrintPageLines(const PrintLineRange& range, int page, int linesPerPage) {
  PrintLineRange lines;
  // For the range 1..45 at 20 a page, page 2 holds 21..40 and page 3 holds 41..min(60, 45) =
  // 41..45.
  lines.First = range.First + linesPerPage * (page - 1);
  lines.Last = std::min(lines.First + linesPerPage - 1, range.Last);
  return lines;
}

PrintLineRange SelectedPrintLines(int lineFrom, int lineTo, int indexTo) {
  PrintLineRange range;
  range.First = lineFrom + 1;
  range.Last = indexTo > 0 ? lineTo + 1 : lineTo;
  return range;
}

std::optional<double> ReadPrintMargin(const QString& text, QChar userSeparator) {
  QString s = text.trimmed();
  if (s.isEmpty()) return 0.0;
  // With ',' as the user's separator, "2,5" becomes "2.5" and then reads as 2.5.
  if (userSeparator != QLatin1Char('.')) s.replace(userSeparator, QLatin1Char('.'));
  bool ok = false;
  const double value = s.toDouble(&ok);  // QString::toDouble reads the C locale
  // Text that does not parse, a negative value or an infinite or NaN value gives no margin.
  if (!ok || value < 0 || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Nothing is validated here; the text is only trimmed and its separator rewritten.
QString StoredPrintMargin(const QString& text, QChar userSeparator) {
  QString s = text.trimmed();
  if (userSeparator != QLatin1Char('.')) s.replace(userSeparator, QLatin1Char('.'));
  return s;
}

}  // namespace corvelle
