#include "shell/ncdoc/typing_commands.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "appcore/editor_bytes.h"
#include "shell/ncdoc/clipboard_commands.h"
#include "shell/ncdoc/editor_text.h"
#include "shell/ncdoc/long_line_typing.h"
#include "shell/ncdoc/nc_document.h"
#include "shell/ncdoc/rectangle_edits.h"

namespace corvelle::ncdoc {
namespace {

using Sci = QsciScintillaBase;

// A character (or a line break, or a tab) over each line's piece; a line
// break goes in on the caret's line only, the other pieces just go.
bool TypeOverRectangle(NcDocument& document, QsciScintilla* e, std::string_view bytes,
                       bool character) {
  const std::vector<Piece> pieces = Pieces(e);
  const long rectAnchor = EditorSend(e, Sci::SCI_GETRECTANGULARSELECTIONANCHOR);
  const long rectCaret = EditorSend(e, Sci::SCI_GETRECTANGULARSELECTIONCARET);
  const long caretLine = EditorSend(e, Sci::SCI_LINEFROMPOSITION, rectCaret);
  NcDocument::TypedWord& word = document.Typing();
  const bool thin =
      std::all_of(pieces.begin(), pieces.end(), [](const Piece& p) { return p.begin == p.end; });
  const bool goesOn = character && thin && word.rectangle && word.writes == GuardedWritesBegun() &&
                      word.anchor == rectAnchor && word.caret == rectCaret;
  const bool lineBreak = bytes.find_first_of("\r\n") != std::string_view::npos;
  std::vector<LineChange> changes;
  for (const Piece& piece : pieces)
    changes.push_back({piece.line, piece.begin, piece.end,
                       !lineBreak || piece.line == caretLine ? bytes : std::string_view()});
  long anchor = -1, caret = -1;
  const bool ok = ChangeLines(document, changes, goesOn ? GuardedEditorWrite::kStepGoesOn : 0,
                              [&](QsciScintilla* view, long newAnchor, long newCaret) {
                                anchor = newAnchor;
                                caret = newCaret;
                                if (!lineBreak) {
                                  SelectThinRectangle(view, newAnchor, newCaret);
                                  return;
                                }
                                EditorSend(view, Sci::SCI_SETEMPTYSELECTION, newCaret);
                                EditorSend(view, Sci::SCI_SCROLLCARET);
                              });
  if (ok && character && !lineBreak) word = {GuardedWritesBegun(), anchor, caret, true, true};
  return ok;
}

// --- at the caret --------------------------------------------------------------------
// A key the editor types at its caret: no step of its own, so that the
// editor keeps a word typed on as one step (and one typed on after a first
// key over a selection goes on from that key's step).
bool TypeAtCaret(NcDocument& document, QsciScintilla* e, std::string_view bytes, bool character) {
  const long caret = EditorSend(e, Sci::SCI_GETCURRENTPOS);
  NcDocument::TypedWord& word = document.Typing();
  const bool goesOn =
      character && !word.rectangle && word.caret == caret && word.writes == GuardedWritesBegun();
  long overtyped = 0;
  if (character && EditorSend(e, Sci::SCI_GETOVERTYPE) &&
      caret < EditorSend(e, Sci::SCI_GETLINEENDPOSITION,
                         EditorSend(e, Sci::SCI_LINEFROMPOSITION, caret)))
    overtyped = EditorSend(e, Sci::SCI_POSITIONAFTER, caret) - caret;
  const long lengthBefore = document.Length();
  bool ok = false;
  {
    // A key typed over the character at the caret is one step of its own,
    // as the editor always made it.
    NcDocument::Write write(document, {.oneUndoStep = overtyped > 0});
    ok = write.RunWithin(caret, caret + overtyped, bytes.size(), [&](QsciScintilla* view) {
      if (overtyped > 0) EditorSend(view, Sci::SCI_DELETERANGE, caret, overtyped);
      if (bytes.size() != 1 || overtyped > 0 || !TypeOnLongLine(view, bytes.front())) {
        view->SendScintilla(Sci::SCI_ADDTEXT, static_cast<unsigned long>(bytes.size()),
                            bytes.data());
        EditorSend(view, Sci::SCI_SCROLLCARET);
        EditorSend(view, Sci::SCI_CHOOSECARETX);
      }
      // The word's second key begins a step of the editor's own, which the
      // keys after it join; marked behind that key (a mark before it would
      // be a step of its own), the step goes on from the first key's.
      if (goesOn && !word.marked)
        view->SendScintilla(Sci::SCI_ADDUNDOACTION,
                            static_cast<unsigned long>(GuardedEditorWrite::kStepGoesOn),
                            static_cast<long>(Sci::UNDO_MAY_COALESCE));
    });
  }
  // Memory that ran out once the key was in (bringing the caret into
  // view) leaves it there, whole.
  if (!ok && document.Length() == lengthBefore - overtyped + static_cast<long>(bytes.size()) &&
      EditorRangeBytes(e, caret, caret + static_cast<long>(bytes.size())) == bytes)
    ok = true;
  if (ok && goesOn) {
    word.writes = GuardedWritesBegun();
    word.caret = EditorSend(e, Sci::SCI_GETCURRENTPOS);
    word.marked = true;
  }
  return ok;
}

// A character before (or after) each caret of a rectangle of no width, on
// its own line: the rectangle stays where the carets are then.
bool DeleteAtEachCaret(NcDocument& document, QsciScintilla* e, bool before) {
  std::vector<LineChange> changes;
  for (const Piece& piece : Pieces(e)) {
    const long lineStart = EditorSend(e, Sci::SCI_POSITIONFROMLINE, piece.line);
    const long lineEnd = EditorSend(e, Sci::SCI_GETLINEENDPOSITION, piece.line);
    if (before && piece.begin > lineStart)
      changes.push_back(
          {piece.line, EditorSend(e, Sci::SCI_POSITIONBEFORE, piece.begin), piece.begin, {}});
    else if (!before && piece.begin < lineEnd)
      changes.push_back(
          {piece.line, piece.begin, EditorSend(e, Sci::SCI_POSITIONAFTER, piece.begin), {}});
    else
      changes.push_back({piece.line, piece.begin, piece.begin, {}});
  }
  return ChangeLines(document, changes, 0, SelectThinRectangle);
}

// --- words -----------------------------------------------------------------------------
enum class CharKind { Punctuation, Word, Space, LineEnd };

// The editor's own classes of the 256 bytes (its word characters change
// with what a double-click selects).
std::array<CharKind, 256> CharKinds(QsciScintilla* e) {
  std::array<CharKind, 256> kinds;
  kinds.fill(CharKind::Punctuation);
  const auto mark = [e, &kinds](unsigned int message, CharKind kind) {
    char bytes[257] = {};
    const long count =
        std::clamp(e->SendScintilla(message, 0UL, static_cast<void*>(bytes)), 0L, 256L);
    for (long i = 0; i < count; ++i) kinds[static_cast<unsigned char>(bytes[i])] = kind;
  };
  mark(Sci::SCI_GETWORDCHARS, CharKind::Word);
  mark(Sci::SCI_GETWHITESPACECHARS, CharKind::Space);
  kinds['\r'] = kinds['\n'] = CharKind::LineEnd;
  return kinds;
}

// Where the word before `at` starts (blanks before `at` go with it), or
// where the next word starts (the word at `at` and the blanks after it).
long WordEdge(QsciScintilla* e, long at, bool before) {
  const std::array<CharKind, 256> kinds = CharKinds(e);
  const long length = EditorSend(e, Sci::SCI_GETLENGTH);
  const auto kind = [e, &kinds](long position) {
    return kinds[static_cast<unsigned char>(EditorSend(e, Sci::SCI_GETCHARAT, position))];
  };
  if (before) {
    while (at > 0 && kind(at - 1) == CharKind::Space) --at;
    if (at > 0) {
      const CharKind first = kind(at - 1);
      while (at > 0 && kind(at - 1) == first) --at;
    }
  } else {
    if (at < length) {
      const CharKind first = kind(at);
      while (at < length && kind(at) == first) ++at;
    }
    while (at < length && kind(at) == CharKind::Space) ++at;
  }
  return at;
}

// --- lines ------------------------------------------------------------------------------
// Calls `lineStart(i)` for each offset of `text` where a line begins (the
// end of the text too, when a line break ends it).
template <typename F>
void ForEachLineStart(std::string_view text, F&& lineStart) {
  bool starts = true;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (starts) lineStart(i);
    if (i == text.size()) break;
    const char c = text[i];
    starts = c == '\n' || (c == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'));
  }
}

bool HoldsText(std::string_view text, std::size_t at) {
  return at < text.size() && text[at] != '\r' && text[at] != '\n';
}

bool Blank(std::string_view text, std::size_t at) {
  return at < text.size() && (text[at] == ' ' || text[at] == '\t');
}

// `lines` with a tab in front of each that holds text.
std::string Indented(std::string_view lines) {
  std::string out;
  out.reserve(lines.size() + lines.size() / 16 + 1);
  std::size_t at = 0;
  ForEachLineStart(lines, [&](std::size_t start) {
    out.append(lines.substr(at, start - at));
    at = start;
    if (HoldsText(lines, start)) out += '\t';
  });
  out.append(lines.substr(at));
  return out;
}

// `lines` without the tab in front of each that holds text (what Indented
// put there).
std::string Unindented(std::string_view lines) {
  std::string out;
  out.reserve(lines.size());
  std::size_t at = 0;
  ForEachLineStart(lines, [&](std::size_t start) {
    out.append(lines.substr(at, start - at));
    at = HoldsText(lines, start) ? start + 1 : start;
  });
  out.append(lines.substr(std::min(at, lines.size())));
  return out;
}

// `lines` with one blank taken from the front of each that starts with
// one; `taken` says for each line which (0: none).
std::string Outdented(std::string_view lines, std::string& taken) {
  std::string out;
  out.reserve(lines.size());
  std::size_t at = 0;
  ForEachLineStart(lines, [&](std::size_t start) {
    out.append(lines.substr(at, start - at));
    at = start;
    taken += Blank(lines, start) ? lines[start] : '\0';
    if (Blank(lines, start)) ++at;
  });
  out.append(lines.substr(std::min(at, lines.size())));
  return out;
}

// `lines` with the blanks Outdented took put back.
std::string Reindented(std::string_view lines, const std::string& taken) {
  std::string out;
  out.reserve(lines.size() + taken.size());
  std::size_t at = 0, line = 0;
  ForEachLineStart(lines, [&](std::size_t start) {
    out.append(lines.substr(at, start - at));
    at = start;
    if (line < taken.size() && taken[line] != '\0') out += taken[line];
    ++line;
  });
  out.append(lines.substr(at));
  return out;
}

}  // namespace

bool TypeKey(NcDocument& document, std::string_view bytes, bool character) {
  QsciScintilla* e = EditableView(document);
  if (!e || bytes.empty()) return true;
  std::string storage;
  bytes = document.InLineBreaks(bytes, storage);
  if (Rectangular(e)) return TypeOverRectangle(document, e, bytes, character);
  if (!EditorSend(e, Sci::SCI_GETSELECTIONEMPTY)) {
    // The first key of a word typed over a selection: the word's step.
    bool ok = false;
    {
      NcDocument::Write write(document, {.oneUndoStep = true});
      ok = write.ReplaceSelection(bytes);
    }
    if (ok && character)
      document.Typing() = {GuardedWritesBegun(), -1, EditorSend(e, Sci::SCI_GETCURRENTPOS), false,
                           false};
    return ok;
  }
  return TypeAtCaret(document, e, bytes, character);
}

bool DeleteBackward(NcDocument& document) {
  QsciScintilla* e = EditableView(document);
  if (!e) return true;
  if (Rectangular(e)) return DeleteAtEachCaret(document, e, true);
  const long caret = EditorSend(e, Sci::SCI_GETCURRENTPOS);
  if (caret <= 0) return true;
  const long from = EditorSend(e, Sci::SCI_POSITIONBEFORE, caret);
  const long lengthBefore = document.Length();
  bool ok = false;
  {
    // No step of its own: the editor keeps Backspaces typed on as one.
    NcDocument::Write write(document, {});
    ok = write.RunWithin(from, caret, 0, [from, caret](QsciScintilla* view) {
      EditorSend(view, Sci::SCI_DELETERANGE, from, caret - from);
      EditorSend(view, Sci::SCI_SCROLLCARET);
      EditorSend(view, Sci::SCI_CHOOSECARETX);
    });
  }
  return ok || document.Length() == lengthBefore - (caret - from);
}

bool DeleteForward(NcDocument& document) {
  QsciScintilla* e = EditableView(document);
  if (!e) return true;
  if (Rectangular(e)) return DeleteAtEachCaret(document, e, false);
  const long caret = EditorSend(e, Sci::SCI_GETCURRENTPOS);
  const long next = EditorSend(e, Sci::SCI_POSITIONAFTER, caret);
  if (next == caret) return true;
  NcDocument::Write write(document, {.oneUndoStep = true});
  return write.Replace(caret, next, {});
}

bool DeleteWord(NcDocument& document, bool before) {
  QsciScintilla* e = EditableView(document);
  if (!e) return true;
  if (!EditorSend(e, Sci::SCI_GETSELECTIONEMPTY) || Rectangular(e))
    return CutOrDeleteSelection(document, CutMode::Delete);
  const long caret = EditorSend(e, Sci::SCI_GETCURRENTPOS);
  const long edge = WordEdge(e, caret, before);
  if (edge == caret) return true;
  NcDocument::Write write(document, {.oneUndoStep = true});
  return write.Replace(std::min(caret, edge), std::max(caret, edge), {}) &&
         write.Within([](QsciScintilla* view) { EditorSend(view, Sci::SCI_SCROLLCARET); });
}

bool IndentLines(NcDocument& document, bool outdent) {
  QsciScintilla* e = EditableView(document);
  if (!e) return true;
  long first = 0, last = 0;
  const bool selection = !EditorSend(e, Sci::SCI_GETSELECTIONEMPTY);
  if (Rectangular(e)) {
    const std::vector<Piece> pieces = Pieces(e);
    first = pieces.front().line;
    last = pieces.back().line;
  } else {
    const long start = EditorSend(e, Sci::SCI_GETSELECTIONSTART);
    const long end = EditorSend(e, Sci::SCI_GETSELECTIONEND);
    first = EditorSend(e, Sci::SCI_LINEFROMPOSITION, start);
    last = EditorSend(e, Sci::SCI_LINEFROMPOSITION, end);
    // A selection that ends at a line's start leaves that line alone.
    if (last > first && end == EditorSend(e, Sci::SCI_POSITIONFROMLINE, last)) --last;
  }
  const long from = EditorSend(e, Sci::SCI_POSITIONFROMLINE, first);
  const long to = EditorSend(e, Sci::SCI_GETLINEENDPOSITION, last);
  const std::string_view lines = EditorRangeBytes(e, from, to);
  std::string taken;
  const std::string changed = outdent ? Outdented(lines, taken) : Indented(lines);
  if (changed == lines) return true;
  GuardedEditorWrite::Restore restore;
  if (outdent)
    restore = [taken](std::string_view now) { return Reindented(now, taken); };
  else
    restore = [](std::string_view now) { return Unindented(now); };
  NcDocument::Write write(document, {.oneUndoStep = true});
  if (!write.ReplaceOwnBytes(from, to, changed, std::move(restore))) return false;
  if (!selection && !Rectangular(e)) return true;
  // The lines stay selected whole, from the first one's start.
  return write.Within([from, last](QsciScintilla* view) {
    const long next = last + 1 < EditorSend(view, Sci::SCI_GETLINECOUNT)
                          ? EditorSend(view, Sci::SCI_POSITIONFROMLINE, last + 1)
                          : EditorSend(view, Sci::SCI_GETLENGTH);
    EditorSend(view, Sci::SCI_SETSEL, from, next);
  });
}

}  // namespace corvelle::ncdoc
