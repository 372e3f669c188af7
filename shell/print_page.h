#pragma once
// Drawing one printed page of a document: the header line, then the lines of
// the page, plain or in the colours of the editor's word colouring. The same
// drawing serves the printer and the print preview; the callers choose the
// lines of each page (the page arithmetic below is theirs).
#include <QColor>
#include <QFont>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "shell/ncdoc/line_classes.h"

class QPainter;

namespace corvelle {

// Bits of the print options word (setting PrtMiscOpt).
enum PrintOptionBits : int {
  kPrintLandscape = 1,
  kPrintPageNumbers = 2,
  kPrintDateTime = 4,
  kPrintEditorColours = 8,
  kPrintBoldCharacters = 16,
};

// What part of the page a call draws: the whole page, or the part above or
// below a split (the preview draws a page in two halves).
enum PrintPageMode : int { kPrintWholePage = 0, kPrintUpperPart = 1, kPrintLowerPart = 2 };

// Space between two printed lines, in device units, below the font's height.
inline constexpr int kPrintLineGap = 5;
// Characters of a line that are drawn at most: more never fit across a sheet,
// and a binary file's megabyte-long line still prints at once.
inline constexpr std::size_t kPrintMaxLineLength = 4096;
// The header takes slot 0, slot 1 stays empty: a page holds slots - 2 lines.
inline constexpr int kPrintHeaderSlots = 2;

// The colours a printed page uses.
struct PrintColours {
  QColor Text{Qt::black};
  QColor Comment{Qt::black};
  QColor ToolBackground{Qt::white};
  std::array<QColor, 26> Letters{};  // A..Z
  QColor AptMajor{0, 128, 0};
  QColor AptMinor{0, 128, 128};
};

// The colour a class of the class string prints in: comments, APT words and
// address letters their own, everything else ("#" words too) the text colour.
QColor PrintWordColour(char wordClass, const PrintColours& colours);

// The class string of a printed line (TABs already blanks): the editor's
// colouring, with the conversational "i" before an axis letter taken like "I".
ncdoc::LineClasses PrintLineClasses(std::string_view line, ncdoc::LineClassOptions options);

// One call of the page renderer.
struct PrintPageCall {
  int Page = 1;
  int First = 1, Last = 0;  // editor lines, from 1, both drawn
  QString Heading;          // with the date and time already appended when chosen
  QString PageText;         // put between the heading and the page number
  int LeftX = 0;            // left edge of the text, device units
  QFont Normal, Bold;
  int Mode = kPrintWholePage;
  int Split = 0;    // y of the split, device units
  int Options = 0;  // the print options word in force
};

// Line `line` (from 1) of the document, without its line break. The view
// stays valid until the next call.
using PrintLineReader = std::function<std::string_view(int line)>;

// Draws one page with `painter` (its device units are the page's).
void DrawPrintPage(QPainter& painter, const PrintPageCall& call, const PrintLineReader& lines,
                   const ncdoc::LineClassOptions& classes, const PrintColours& colours);

// --- page arithmetic, shared by printing and the preview ---------------------------
// The distance from one printed line to the next for a font of that height.
inline int PrintLinePitch(int fontHeight) { return fontHeight + kPrintLineGap; }
// Line slots on a page of printable height `height`.
inline int PrintSlotsPerPage(int height, int pitch) { return pitch > 0 ? height / pitch : 0; }
// Document lines on a page; a font too large for three slots still prints
// one line a page, so a run always ends.
inline int PrintLinesPerPage(int slotCount) {
  return slotCount - kPrintHeaderSlots > 0 ? slotCount - kPrintHeaderSlots : 1;
}
// Pages for lines first..last (an empty range prints one page, the header).
int PrintPageCount(int first, int last, int linesPerPage);
// The lines page `page` (from 1) holds.
struct PrintLineRange {
  int First = 1, Last = 0;
};
PrintLineRange PrintPageLines(const PrintLineRange& range, int page, int linesPerPage);

// The lines a selection covers (0-based editor lines and columns, the start
// before the end): its last line counts unless the selection ends at that
// line's start.
PrintLineRange SelectedPrintLines(int lineFrom, int lineTo, int indexTo);

// The left margin as the user typed it: '.' and the user's decimal separator
// both read as the decimal point. Empty: 0. Not a number (or negative): none.
std::optional<double> ReadPrintMargin(const QString& text, QChar userSeparator);
// The margin as it is stored: the user's separator written as '.'.
QString StoredPrintMargin(const QString& text, QChar userSeparator);

}  // namespace corvelle
