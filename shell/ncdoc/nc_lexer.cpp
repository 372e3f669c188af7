#include "shell/ncdoc/nc_lexer.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <string_view>

#include "appcore/editor_bytes.h"
#include "platform/freed_block_reuse.h"

namespace corvelle::ncdoc {
namespace {
// Lines styled beyond the bottom of the screen, so that a scroll by a few
// lines shows coloured text at once.
constexpr int kLinesBelowScreen = 8;
// The editor's memory of measured runs: enough for the words of any screen
// of ordinary lines. A long line's words (a word and its blank: some four
// bytes and more) want an entry each, and twice as many entries as words
// keep two words from often taking one entry's place. Up to the words of
// an 8 MB line.
constexpr unsigned long kRunMemoryEntries = 65536;
constexpr unsigned long kMostRunMemoryEntries = 1UL << 22;
constexpr long kBytesPerWord = 4;
// The longest run the editor remembers is one character shorter.
constexpr std::size_t kRememberedRun = 30;
// How far back a restyle looks for the start of the run the edit is in.
constexpr std::size_t kRunReach = 64;
// How far behind a typed character the colouring first looks for the old
// colours (a word or two away): a key in the middle of a line of megabytes
// colours a few words, not the rest of the line.
constexpr std::size_t kMeetReach = 256;
// Past this far the rest of the line is coloured without looking (a comment
// opened in the middle of the line colours all of it anew).
constexpr std::size_t kMostMeetReach = 65536;
// The most digits in a piece of a long line. A word of a surface program's
// numbers ("X0.0137") comes once: every word would take a slot of the
// editor's memory of runs of its own, and a layout of the line would look its
// runs up all over memory, each a miss of the processor's cache. Pieces of
// two digits repeat ("X0", ".01", "37"): a few hundred of them draw any such
// line, and they stay in the processor's cache.
constexpr std::size_t kPieceDigits = 2;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

void FitRunMemory(QsciScintilla* editor, long lineBytes) {
  // The line's layout is made anew at every key: from memory the heap keeps.
  if (lineBytes >= kLongLineBytes) platform::KeepLargeFreedBlocks();
  const long held = editor->SendScintilla(QsciScintillaBase::SCI_GETPOSITIONCACHE);
  const auto words = static_cast<unsigned long>(lineBytes / kBytesPerWord);
  // A new size forgets every run measured so far: it grows only when the
  // words outnumber the entries, and then to twice the entries its words
  // want, so that the line may grow a good deal before it grows again.
  if (held >= static_cast<long>(std::max(words, kRunMemoryEntries))) return;
  unsigned long wanted = kRunMemoryEntries;
  while (wanted < kMostRunMemoryEntries && wanted < 2 * words) wanted <<= 1;
  if (held < static_cast<long>(wanted))
    editor->SendScintilla(QsciScintillaBase::SCI_SETPOSITIONCACHE, wanted);
}

NcLexer::NcLexer(QObject* parent) : QsciLexerCustom(parent) {}

QString NcLexer::description(int style) const {
  if (style >= kStyleLetterA && style < kStyleLetterA + 26)
    return QStringLiteral("Address %1").arg(QChar('A' + style - kStyleLetterA));
  switch (style) {
    case kStylePlain:
      return QStringLiteral("Default");
    case kStyleHash:
      return QStringLiteral("Address #");
    case kStyleComment:
      return QStringLiteral("Comment");
    case kStyleTab:
      return QStringLiteral("Tab");
    case kStyleAptMinor:
      return QStringLiteral("APT minor word");
    case kStyleAptMajor:
      return QStringLiteral("APT major word");
    case kStyleToolLine:
      return QStringLiteral("Tool change");
    case kStyleBlank:
      return QStringLiteral("Blank");
    case kStylePlainWord:
      return QStringLiteral("Default word");
    case kStyleToolBlank:
      return QStringLiteral("Tool change blank");
    case kStyleToolWord:
      return QStringLiteral("Tool change word");
    case kStylePlainPiece:
    case kStylePlainPieceNext:
      return QStringLiteral("Default piece");
    case kStyleToolPiece:
    case kStyleToolPieceNext:
      return QStringLiteral("Tool change piece");
    default:
      return {};
  }
}

int NcLexer::StyleOfClass(char code) {
  if (code >= 'A' && code <= 'Z') return kStyleLetterA + (code - 'A');
  switch (code) {
    case '#':
      return kStyleHash;
    case kClassComment:
      return kStyleComment;
    case kClassTab:
      return kStyleTab;
    case kClassAptMinor:
      return kStyleAptMinor;
    case kClassAptMajor:
      return kStyleAptMajor;
    default:
      return kStylePlain;
  }
}

void NcLexer::SetOptions(const LineClassOptions& options) {
  options_ = options;
  RestyleVisible();
}

void NcLexer::SetFileType(int fileType, bool isTextFile) {
  options_.Context.SetFileType(fileType);
  options_.IsTextFile = isTextFile;
  RestyleVisible();
}

void NcLexer::SetColours(const NcColours& c, const QFont& font) {
  setDefaultFont(font);
  setDefaultColor(c.Text);
  setDefaultPaper(c.Background);
  setFont(font, -1);
  setPaper(c.Background, -1);
  setColor(c.Text, -1);
  for (int n = 0; n < 26; ++n) setColor(c.Letters[n], kStyleLetterA + n);
  setColor(c.Letters[26], kStyleHash);
  setColor(c.Comment, kStyleComment);
  setColor(c.Background, kStyleTab);  // tabs are not shown
  setColor(c.AptMinor, kStyleAptMinor);
  setColor(c.AptMajor, kStyleAptMajor);
  setColor(c.Text, kStyleToolLine);
  setPaper(c.ToolBackground, kStyleToolLine);
  setEolFill(true, kStyleToolLine);  // the background runs to the window's edge
  // Blanks and every other word look as the text around them; styled apart,
  // they end the runs the editor measures (see kStyleBlank).
  for (const int style : {kStyleBlank, kStylePlainWord, kStylePlainPiece, kStylePlainPieceNext,
                          kStyleToolBlank, kStyleToolWord, kStyleToolPiece, kStyleToolPieceNext})
    setColor(c.Text, style);
  for (const int style : {kStyleToolBlank, kStyleToolWord, kStyleToolPiece, kStyleToolPieceNext}) {
    setPaper(c.ToolBackground, style);
    setEolFill(true, style);
  }
  RestyleVisible();
}

void NcLexer::RestyleVisible() {
  QsciScintilla* ed = editor();
  if (!ed) return;
  // Everything below the first line on screen is stale; the editor asks for
  // the lines it shows when it next paints.
  const long first =
      ed->SendScintilla(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE,
                        ed->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE));
  const long pos = ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, first);
  const long endStyled = ed->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED);
  if (endStyled > pos) ed->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, pos);
  ed->viewport()->update();
}

void NcLexer::styleText(int start, int end) {
  QsciScintilla* ed = editor();
  if (!ed || end < start) return;
  const long lineCount = ed->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
  const long startLine = ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, start);
  const long firstVisible =
      ed->SendScintilla(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE,
                        ed->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE));
  const long onScreen =
      std::max(1L, ed->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN)) + kLinesBelowScreen;

  // Only lines on screen are styled, however far back the request starts.
  long from = std::max(startLine, firstVisible);
  const long to = std::min(lineCount - 1, firstVisible + onScreen);
  if (from > to) return;
  if (from == startLine && StyleLongLineTail(from, -1)) ++from;
  if (from <= to) StyleLines(static_cast<int>(from), static_cast<int>(to));
  if (std::max(startLine, firstVisible) > startLine) {
    // Lines before the screen stay unstyled: keep the editor's mark of styled
    // text where the request began, so that they are asked for again when
    // they come into view.
    ed->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, static_cast<unsigned long>(start));
  }
}

bool NcLexer::StyleTypedCharacter(long position, long styledTo) {
  QsciScintilla* ed = editor();
  if (!ed) return false;
  const long line = ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, position);
  if (ed->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED) != position ||
      !StyleLongLineTail(line, position))
    return false;
  // The lines behind keep their colours: the window is drawn without asking
  // for them again (which would have the editor compare the long line's
  // layout with the text, character by character).
  if (styledTo > ed->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED))
    ed->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, static_cast<unsigned long>(styledTo));
  return true;
}

bool NcLexer::StyleLongLineTail(long line, long typedAt) {
  QsciScintilla* ed = editor();
  const long begin = ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
  const long stale = ed->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED);
  const long eol = ed->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line);
  // Short lines cost nothing to style whole; a line whose start is stale
  // has nothing to keep.
  if (eol - begin < kLongLineBytes) return false;
  FitRunMemory(ed, eol - begin);
  if (stale <= begin || stale > eol) return false;
  const long lineCount = ed->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
  const long next = line + 1 < lineCount
                        ? ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line + 1)
                        : ed->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
  const std::string_view text = EditorRangeBytes(ed, begin, eol);
  if (text.size() != static_cast<std::size_t>(eol - begin)) return false;
  // Whether the line is a tool change decides the colour of all of it.
  const bool wasTool = IsToolChangeStyle(
      static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, begin)));
  const bool isTool = IsToolChangeLine(text, options_);
  if (wasTool != isTool) return false;
  // The run of characters without a blank that the edit is in is styled
  // whole when it starts close by: whether it is split into words depends on
  // its length (AppendRuns).
  std::size_t edit = static_cast<std::size_t>(stale - begin);
  {
    const std::size_t reach = edit > kRunReach ? edit - kRunReach : 0;
    std::size_t run = edit;
    while (run > reach && text[run - 1] != ' ') --run;
    if (run > reach || run == 0) edit = run;
  }
  const std::size_t from = isTool ? edit : ClassResumePoint(text, edit, options_);
  if (from == std::string_view::npos) return false;
  // The words go on alternating from where the line's styles stand: the
  // runs of the words behind stay the runs the editor measured before.
  RunState carried;
  const long k = begin + static_cast<long>(from) - 1;
  const int style =
      from > 0 ? static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, k)) : -1;
  if (LookOf(style) == kStylePlain || IsToolChangeStyle(style)) {
    carried.previous = text[from - 1];
    carried.style = static_cast<char>(style);
    // The piece the edit goes on: its characters behind it.
    for (long p = k; p >= begin && carried.length < kRememberedRun; --p) {
      if (ed->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, p) != style) break;
      ++carried.length;
      carried.digits += IsDigit(text[static_cast<std::size_t>(p - begin)]) ? 1 : 0;
    }
  }
  pieces_ = true;
  TailStart tail{from, isTool, false, carried};
  if (!isTool) {
    // A comment seen before the resume point (tabs are drawn in their own
    // style) colours the rest when it runs to the end of the line. One in
    // parentheses may end at a ')' still to come, with words after it: the
    // whole line is coloured again.
    long t = k;
    while (t >= begin && text[static_cast<std::size_t>(t - begin)] == '\t') --t;
    tail.commentBefore =
        t >= begin && ed->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, t) == kStyleComment;
    if (tail.commentBefore && options_.Context.IsCommentStart('(')) return false;
  }
  const std::size_t styled =
      typedAt < 0 ? AppendTail(text, tail, text.size() - from)
                  : AppendTailToOldColours(text, tail,
                                           static_cast<std::size_t>(typedAt + 1 - begin), begin);
  const bool whole = styled == text.size() - from;
  if (whole)
    styles_.append(static_cast<std::size_t>(next - eol),
                   static_cast<char>(isTool ? kStyleToolLine : kStylePlain));
  startStyling(static_cast<int>(begin + static_cast<long>(from)));
  SetStylesFromBuffer();
  // The rest of the line keeps the colours it had: those a colouring of the
  // whole line gives.
  if (!whole)
    ed->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, static_cast<unsigned long>(next));
  return true;
}

std::size_t NcLexer::AppendTail(std::string_view text, const TailStart& tail, std::size_t count) {
  // Classes, like styles, follow from the characters before alone: those of
  // the first `count` characters are classified without the rest.
  const std::string_view line = text.substr(0, tail.from + count);
  styles_.clear();
  if (tail.isTool) {
    AppendRuns(line.substr(tail.from), kStyleToolLine, tail.carried);
  } else {
    ClassifyLineFrom(line, tail.from, tail.commentBefore, options_, scratch_);
    AppendStyles(line.substr(tail.from), 0, tail.carried);
  }
  return count;
}

std::size_t NcLexer::AppendTailToOldColours(std::string_view text, const TailStart& start,
                                            std::size_t after, long begin) {
  QsciScintilla* ed = editor();
  const std::size_t from = start.from;
  const std::string_view tail = text.substr(from);
  const std::size_t first = after - from;  // the first character behind the typed one
  const auto old = [&](std::size_t j) {
    return static_cast<char>(ed->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT,
                                               static_cast<unsigned long>(begin) + from + j));
  };
  // A character's style follows from the characters before it alone: the
  // tail is coloured in growing stretches until the new styles meet the old.
  std::size_t reach = std::min(tail.size(), first + kMeetReach);
  std::size_t j = first;
  bool matched = false, changeSeen = false;
  for (;;) {
    AppendTail(text, start, reach);
    for (; j < std::min(reach, first + kMostMeetReach); ++j) {
      if (styles_[j] != old(j)) {
        matched = changeSeen = false;
        continue;
      }
      // Where both colourings change style at the same character (a piece,
      // a word or a comment begins there), the old one went on from there as
      // the new one does. The first such change may stand right behind the
      // typed character, whose style is still the editor's default; from the
      // second on, both sides are the old colouring's (a number's characters
      // share one colour: a style met inside one is its colour in both).
      if (matched && styles_[j] != styles_[j - 1]) {
        if (changeSeen) {
          styles_.resize(j);
          return j;
        }
        changeSeen = true;
      }
      matched = true;
    }
    if (reach == tail.size()) return reach;
    reach = reach * 4 > first + kMostMeetReach ? tail.size() : std::min(tail.size(), reach * 4);
  }
}

void NcLexer::AppendStyles(std::string_view chars, std::size_t lineBreak, RunState carried) {
  if (scratch_.ToolLine) {
    AppendRuns(chars, kStyleToolLine, carried);
    styles_.append(lineBreak, static_cast<char>(kStyleToolLine));
    return;
  }
  std::size_t k = 0;
  while (k < chars.size()) {
    // A run of plain text is split into its words; other styles stay whole.
    const int style = StyleOfClass(scratch_.Classes[k]);
    std::size_t end = k + 1;
    while (end < chars.size() && StyleOfClass(scratch_.Classes[end]) == style) ++end;
    if (style == kStylePlain)
      AppendRuns(chars.substr(k, end - k), kStylePlain, k == 0 ? carried : RunState());
    else
      styles_.append(end - k, static_cast<char>(style));
    k = end;
  }
  styles_.append(lineBreak, static_cast<char>(kStylePlain));
}

int NcLexer::LookOf(int style) {
  switch (style) {
    case kStyleBlank:
    case kStylePlainWord:
    case kStylePlainPiece:
    case kStylePlainPieceNext:
      return kStylePlain;
    case kStyleToolBlank:
    case kStyleToolWord:
    case kStyleToolPiece:
    case kStyleToolPieceNext:
      return kStyleToolLine;
    default:
      return style;
  }
}

bool NcLexer::IsToolChangeStyle(int style) { return LookOf(style) == kStyleToolLine; }

void NcLexer::AppendRuns(std::string_view chars, int base, RunState state) {
  if (pieces_) {
    AppendPieces(chars, base, state);
    return;
  }
  const bool tool = base == kStyleToolLine;
  const char blank = static_cast<char>(tool ? kStyleToolBlank : kStyleBlank);
  const char word[2] = {static_cast<char>(base),
                        static_cast<char>(tool ? kStyleToolWord : kStylePlainWord)};
  const auto letter = [](char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; };
  std::size_t i = 0;
  while (i < chars.size()) {
    if (chars[i] == ' ') {
      styles_.push_back(blank);
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < chars.size() && chars[end] != ' ') ++end;
    // A run begun before `chars` (a long one: StyleLongLineTail styles a
    // short one whole) goes on where it stands.
    const bool goesOn = i == 0 && state.previous != ' ';
    if (!goesOn && end - i < kRememberedRun) {
      // Remembered as it is: one piece.
      styles_.append(end - i, word[0]);
    } else {
      // Split into its words, in the two styles by turns: "G1X12.5" is the
      // pieces "G1" and "X12.5".
      bool second = goesOn && state.style == word[1];
      char previous = goesOn ? state.previous : ' ';
      for (std::size_t k = i; k < end; ++k) {
        if (letter(chars[k]) && !letter(previous)) second = !second;
        styles_.push_back(word[second ? 1 : 0]);
        previous = chars[k];
      }
    }
    i = end;
  }
}

void NcLexer::AppendPieces(std::string_view chars, int base, RunState state) {
  const bool tool = base == kStyleToolLine;
  // A word's first piece in one of two styles by its first character (the
  // other one when the piece before has it), its further pieces in two more
  // by turns: a piece's style follows from its own word and the piece before,
  // so a key changes the styles of its word and seldom of more.
  const char first[2] = {static_cast<char>(base),
                         static_cast<char>(tool ? kStyleToolWord : kStylePlainWord)};
  const char further[2] = {static_cast<char>(tool ? kStyleToolPiece : kStylePlainPiece),
                           static_cast<char>(tool ? kStyleToolPieceNext : kStylePlainPieceNext)};
  const auto letter = [](char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; };
  char style = state.style;
  char previous = state.previous;
  std::size_t length = state.length, digits = state.digits;
  for (const char c : chars) {
    // A piece begins with each word, after blanks or at its letter; its
    // blanks go with it.
    const bool word = c != ' ' && (previous == ' ' || (letter(c) && !letter(previous)));
    if (word || style == kNoStyle) {
      const int parity = static_cast<unsigned char>(c) & 1;
      style = first[first[parity] == style ? 1 - parity : parity];
      length = digits = 0;
    } else if (length + 1 >= kRememberedRun || (IsDigit(c) && digits >= kPieceDigits)) {
      style = further[style == further[0] ? 1 : 0];
      length = digits = 0;
    }
    ++length;
    digits += IsDigit(c) ? 1 : 0;
    styles_.push_back(style);
    previous = c;
  }
}

void NcLexer::SetStylesFromBuffer() {
  // One call for the whole range: a call per run of one colour costs more
  // than the classification itself on a long line.
  editor()->SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX,
                          static_cast<unsigned long>(styles_.size()), styles_.data());
}

void NcLexer::StyleLines(int fromLine, int toLine) {
  QsciScintilla* ed = editor();
  const long begin = ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, fromLine);
  const long lineCount = ed->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
  const long finish = toLine + 1 < lineCount
                          ? ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, toLine + 1)
                          : ed->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
  if (finish <= begin) return;
  // Just this range of the buffer: its gap moves only when it lies inside.
  const std::string_view all = EditorRangeBytes(ed, begin, finish);
  if (all.empty()) return;
  styles_.clear();
  std::size_t pos = 0;
  std::size_t longest = 0;
  while (pos < all.size()) {
    std::size_t eol = pos;
    while (eol < all.size() && all[eol] != '\r' && all[eol] != '\n') ++eol;
    longest = std::max(longest, eol - pos);
    std::size_t next = eol;
    if (next < all.size() && all[next] == '\r') ++next;
    if (next < all.size() && all[next] == '\n' && (next == eol || all[next - 1] == '\r')) ++next;
    ClassifyLine(all.substr(pos, eol - pos), options_, scratch_);
    pieces_ = eol - pos >= static_cast<std::size_t>(kLongLineBytes);
    AppendStyles(all.substr(pos, eol - pos), next - eol, RunState());
    pos = next;
  }
  if (longest >= static_cast<std::size_t>(kLongLineBytes))
    FitRunMemory(ed, static_cast<long>(longest));
  startStyling(static_cast<int>(begin));
  SetStylesFromBuffer();
}

}  // namespace corvelle::ncdoc
