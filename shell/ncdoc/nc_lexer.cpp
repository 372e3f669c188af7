#include "shell/ncdoc/nc_lexer.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <string_view>

#include "appcore/editor_bytes.h"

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
}  // namespace

void FitRunMemory(QsciScintilla* editor, long lineBytes) {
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
  for (const int style : {kStyleBlank, kStylePlainWord, kStyleToolBlank, kStyleToolWord})
    setColor(c.Text, style);
  for (const int style : {kStyleToolBlank, kStyleToolWord}) {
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
  if (from == startLine && StyleLongLineTail(from)) ++from;
  if (from <= to) StyleLines(static_cast<int>(from), static_cast<int>(to));
  if (std::max(startLine, firstVisible) > startLine) {
    // Lines before the screen stay unstyled: keep the editor's mark of styled
    // text where the request began, so that they are asked for again when
    // they come into view.
    ed->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, static_cast<unsigned long>(start));
  }
}

bool NcLexer::StyleLongLineTail(long line) {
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
  if (from > 0) {
    carried.previous = text[from - 1];
    long k = begin + static_cast<long>(from) - 1;
    while (k >= begin && text[static_cast<std::size_t>(k - begin)] == ' ') --k;
    const long style = k >= begin ? ed->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, k) : -1;
    carried.second = style == kStylePlainWord || style == kStyleToolWord;
  }
  styles_.clear();
  if (isTool) {
    AppendRuns(text.substr(from), kStyleToolLine, carried);
    styles_.append(static_cast<std::size_t>(next - eol), static_cast<char>(kStyleToolLine));
  } else {
    // A comment runs to the end of the line: one seen before the resume
    // point (tabs are drawn in their own style) colours the rest.
    long k = begin + static_cast<long>(from) - 1;
    while (k >= begin && text[static_cast<std::size_t>(k - begin)] == '\t') --k;
    const bool commentBefore =
        k >= begin && ed->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, k) == kStyleComment;
    ClassifyLineFrom(text, from, commentBefore, options_, scratch_);
    AppendStyles(text.substr(from), static_cast<std::size_t>(next - eol), carried);
  }
  startStyling(static_cast<int>(begin + static_cast<long>(from)));
  SetStylesFromBuffer();
  return true;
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
      return kStylePlain;
    case kStyleToolBlank:
    case kStyleToolWord:
      return kStyleToolLine;
    default:
      return style;
  }
}

bool NcLexer::IsToolChangeStyle(int style) { return LookOf(style) == kStyleToolLine; }

void NcLexer::AppendRuns(std::string_view chars, int base, RunState state) {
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
      bool second = goesOn && state.second;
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
    AppendStyles(all.substr(pos, eol - pos), next - eol, RunState());
    pos = next;
  }
  if (longest >= static_cast<std::size_t>(kLongLineBytes))
    FitRunMemory(ed, static_cast<long>(longest));
  startStyling(static_cast<int>(begin));
  SetStylesFromBuffer();
}

}  // namespace corvelle::ncdoc
