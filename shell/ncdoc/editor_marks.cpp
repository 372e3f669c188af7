/*
 * Keeps ten position marks as editor markers kFirstMarkMarker+n, each drawn as its digit in margin
 * 1, and the backplot arrow as marker kArrowMarker. Markers move with the lines they are on, so a
 * mark's line is looked up by searching for its marker rather than stored. A dynamic property on
 * the editor records that a mark was ever set; going and selecting to marks do nothing until then.
 */
#include "shell/ncdoc/editor_marks.h"

#include <Qsci/qsciscintilla.h>

#include "shell/ncdoc/editor_text.h"

namespace corvelle::ncdoc {
namespace {

using Sci = QsciScintillaBase;
constexpr char kMarksUsedProperty[] = "corvelleMarksUsed";

bool ValidMark(int n) { return n >= 0 && n < kMarkCount; }

}  // namespace

void PrepareMarkers(QsciScintilla* e) {
  for (int n = 0; n < kMarkCount; ++n)
    e->markerDefine(static_cast<char>('0' + n), kFirstMarkMarker + n);
  e->markerDefine(QsciScintilla::RightArrow, kArrowMarker);
  // Bits 10 to 19 for the marks ((1<<10)-1 shifted by 10 is 0xFFC00), plus bit 20 for the arrow,
  // give 0x1FFC00. Bits already in the mask are kept.
  const int mask = ((1 << kMarkCount) - 1) << kFirstMarkMarker | (1 << kArrowMarker);
  e->setMarginMarkerMask(1, e->marginMarkerMask(1) | mask);
  // A width of 14 is set only when margin 1 is hidden; an existing width stays.
  if (e->marginWidth(1) == 0) e->setMarginWidth(1, 14);
}

void SetMark(QsciScintilla* e, int n) {
  if (!ValidMark(n)) return;
  const long line =
      e->SendScintilla(Sci::SCI_LINEFROMPOSITION, e->SendScintilla(Sci::SCI_GETCURRENTPOS));
  // Removing the marker everywhere first keeps each mark on a single line.
  e->markerDeleteAll(kFirstMarkMarker + n);
  e->markerAdd(static_cast<int>(line), kFirstMarkMarker + n);
  e->setProperty(kMarksUsedProperty, true);
}

void ClearMark(QsciScintilla* e, int n) {
  if (n == kAllMarks) {
    for (int k = 0; k < kMarkCount; ++k) e->markerDeleteAll(kFirstMarkMarker + k);
  } else if (ValidMark(n)) {
    e->markerDeleteAll(kFirstMarkMarker + n);
  }
}

int MarkLine(QsciScintilla* e, int n) {
  if (!ValidMark(n)) return 0;
  const int line = e->markerFindNext(0, 1u << (kFirstMarkMarker + n));
  return line < 0 ? 0 : line + 1;
}

bool IsMarkSet(QsciScintilla* e, int n) { return MarkLine(e, n) > 0; }
// An editor that never had a mark set has no such property, which reads as false.
bool MarksUsed(QsciScintilla* e) { return e->property(kMarksUsedProperty).toBool(); }

bool AnyMarkSet(QsciScintilla* e, int first, int last) {
  for (int n = first; n <= last; ++n)
    if (IsMarkSet(e, n)) return true;
  return false;
}

void GoToMark(QsciScintilla* e, int n) {
  if (!MarksUsed(e)) return;
  const int line = MarkLine(e, n);
  if (line == 0) return;
  const long pos = EditorLineStart(e, line);
  EditorSelect(e, pos, pos);
}

void SelectToMark(QsciScintilla* e, int n) {
  if (!MarksUsed(e)) return;
  const int line = MarkLine(e, n);
  if (line == 0) return;
  const long caret = e->SendScintilla(Sci::SCI_GETCURRENTPOS);
  const long caretColumn = e->SendScintilla(Sci::SCI_GETCOLUMN, static_cast<unsigned long>(caret));
  // Marks stand in column 1, so only a caret in column 1 selects to the end of
  // the marked line.
  if (caretColumn > 0) {
    EditorSelect(e, caret, EditorLineStart(e, line));
  } else {
    // The anchor goes to the marked line's end while the caret stays where it is.
    e->SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(EditorLineEnd(e, line)), caret);
  }
}

void ShowMarginArrow(QsciScintilla* e, int line) {
  e->markerDeleteAll(kArrowMarker);
  // Lines here are 1-based and markers are 0-based; the old arrow is always removed first.
  if (line > 0) e->markerAdd(line - 1, kArrowMarker);
}

}  // namespace corvelle::ncdoc
