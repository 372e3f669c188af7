#pragma once
// The ten position marks of a document (editor markers that move with the
// text) and the backplot's margin arrow.
class QsciScintilla;

namespace corvelle::ncdoc {

inline constexpr int kMarkCount = 10;
// Editor marker numbers used for the marks (first + n) and the arrow.
inline constexpr int kFirstMarkMarker = 10;
inline constexpr int kArrowMarker = 20;
// The mark number that stands for "all marks" in Clear Mark.
inline constexpr int kAllMarks = 10;

// Defines the marker symbols (the mark's digit, the arrow) and shows them in
// margin 1. Called once for each new editor.
void PrepareMarkers(QsciScintilla* editor);

// Set Mark n: mark n moves to column 1 of the caret line. Nothing for n
// outside 0..9.
void SetMark(QsciScintilla* editor, int n);
// Clear Mark n, or every mark for kAllMarks.
void ClearMark(QsciScintilla* editor, int n);
bool IsMarkSet(QsciScintilla* editor, int n);
// Line (1-based) of mark n, or 0 when it is not set.
int MarkLine(QsciScintilla* editor, int n);
// True once any mark was set in this editor; going and selecting to marks
// wait for it.
bool MarksUsed(QsciScintilla* editor);
// Any of marks first..last set (the main window enables the drop-down of its
// go-to-mark button when one of marks 1..9 is).
bool AnyMarkSet(QsciScintilla* editor, int first = 0, int last = kMarkCount - 1);

// Go to Mark n: the caret to the mark.
void GoToMark(QsciScintilla* editor, int n);
// Select to Mark n: from the caret to the start of the marked line when the
// caret is past column 1, else to the end of the marked line (caret stays).
void SelectToMark(QsciScintilla* editor, int n);

// The backplot's margin arrow on `line` (1-based); 0 hides it.
void ShowMarginArrow(QsciScintilla* editor, int line);

}  // namespace corvelle::ncdoc
