/*
 * Editor-facing change commands: each reads the editor's whole text as bytes, runs the byte-offset
 * searches of change_search on it, and turns a hit into a selection and a 1-based line.
 * GoToNextChange picks the G-code or conversational search by file type, and puts the view back
 * with "Not found" only when the G-code search reports kChangeNotFound. SelectToolRange runs two
 * searches without wrap: backwards from the caret for the section's start, then forwards from that
 * start for the next tool change.
 */
#include "shell/ncdoc/change_commands.h"

#include <Qsci/qsciscintilla.h>

#include "appcore/language_table.h"
#include "platform/message_service.h"
#include "shell/ncdoc/change_search.h"
#include "shell/ncdoc/editor_text.h"

namespace corvelle::ncdoc {
namespace {

// The caret is read from the editor itself each time, so a search always starts where the caret
// now is.
long Caret(QsciScintilla* e) { return e->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS); }

// Text 57 with its built-in fallback, an empty caption and the information icon.
void ShowNotFound() {
  platform::ShowMessage(QString(), TextOr(57, QStringLiteral("Not found")),
                        platform::MessageIcon::Information);
}

// The search of the document's type from `caret`, without moving anything.
ChangeHit SearchFrom(QsciScintilla* e, long caret, const NcContext& context, int kind,
                     bool backwards, bool wrap) {
  const std::string_view text = EditorBytes(e);
  // A negative position is taken as 0; cast as it stands it would become a huge offset, which the
  // search clamps to the end of the text.
  const auto at = static_cast<std::size_t>(caret < 0 ? 0 : caret);
  // The conversational search has no wrap, so `wrap` is dropped for it.
  if (context.FileType() == FileTypeConversational)
    return FindConversationalChangeWordIn(text, at, context, kind, backwards);
  return FindChangeWordIn(text, at, context, kind, backwards, wrap);
}

}  // namespace

int FindChangeWord(QsciScintilla* e, const NcContext& context, int kind, bool backwards,
                   bool wrap) {
  // The caret stays put here; only the focus goes to the editor.
  if (kind < 0 || kind > 2 || context.ChangeLetter(kind) == 0) {
    e->setFocus();
    return kNoChangeLetter;
  }
  const ChangeHit hit = FindChangeWordIn(EditorBytes(e), static_cast<std::size_t>(Caret(e)),
                                         context, kind, backwards, wrap);
  if (!hit.Found) return kChangeNotFound;
  EditorSelect(e, static_cast<long>(hit.Anchor), static_cast<long>(hit.Caret));
  e->setFocus();
  // The line reported is that of the caret end of the selection.
  return EditorLineOf(e, static_cast<long>(hit.Caret));
}

int FindConversationalChangeWord(QsciScintilla* e, const NcContext& context, int kind,
                                 bool backwards) {
  if (kind < 0 || kind > 2) return 0;
  const ChangeHit hit = FindConversationalChangeWordIn(
      EditorBytes(e), static_cast<std::size_t>(Caret(e)), context, kind, backwards);
  if (hit.Found) {
    EditorSelect(e, static_cast<long>(hit.Anchor), static_cast<long>(hit.Caret));
    return EditorLineOf(e, static_cast<long>(hit.Caret));
  }
  // Past the last change the next request starts from the top.
  EditorSelect(e, 0, 0);
  // No rejected hit was met on the way, so there is no line to report.
  if (hit.LastRejected == std::string_view::npos) return 0;
  return EditorLineOf(e, static_cast<long>(hit.LastRejected));
}

void GoToNextChange(QsciScintilla* e, const NcContext& context, int kind, bool backwards) {
  if (e->length() == 0) return;
  if (context.FileType() != FileTypeGCode && context.FileType() != FileTypeConversational) return;
  // The top line is saved before searching, so the view can be put back if nothing is found.
  const long top = EditorTopLine(e);
  const int result = context.FileType() == FileTypeGCode
                         ? FindChangeWord(e, context, kind, backwards)
                         : FindConversationalChangeWord(e, context, kind, backwards);
  // Only kChangeNotFound shows the message; kNoChangeLetter and any line number pass silently.
  if (result == kChangeNotFound) {
    EditorRestoreTopLine(e, top);
    ShowNotFound();
  }
}

void SelectToolRange(QsciScintilla* e, const NcContext& context) {
  if (context.FileType() != FileTypeGCode && context.FileType() != FileTypeConversational) return;
  const int lineCount = EditorLineCount(e);
  // Fewer than three lines leaves no room for a section, and nothing is shown.
  if (lineCount < 3) return;
  if (context.FileType() == FileTypeGCode && context.ChangeLetter(kToolChange) == 0) return;
  const long top = EditorTopLine(e);

  // The tool change before the caret starts the section; without one the
  // section starts at line 2 and the next tool change is sought from the top.
  bool exists = false;
  int first = 2;
  long from = 0;
  const ChangeHit before = SearchFrom(e, Caret(e), context, kToolChange, true, false);
  if (before.Found) {
    first = EditorLineOf(e, static_cast<long>(before.Caret)) + 1;
    exists = true;
    from = first <= lineCount ? EditorLineStart(e, first)
                              : e->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
  }
  const ChangeHit after = SearchFrom(e, from, context, kToolChange, false, false);
  int last = lineCount - 1;
  const int next = after.Found ? EditorLineOf(e, static_cast<long>(after.Caret)) : -1;
  if (next > 0 && first < next) {
    last = next - 1;
    exists = true;
  }
  if (exists && first <= last) {
    // The anchor goes at the end of the last line and the caret at the start of the first.
    EditorSelect(e, EditorLineEnd(e, last), EditorLineStart(e, first));
    return;
  }
  EditorRestoreTopLine(e, top);
  ShowNotFound();
}

}  // namespace corvelle::ncdoc
