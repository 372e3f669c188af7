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
}  // namespace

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
  options_.Context.FileType = fileType;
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
  if (eol - begin < kLongLineBytes || stale <= begin || stale > eol) return false;
  const long lineCount = ed->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
  const long next = line + 1 < lineCount
                        ? ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line + 1)
                        : ed->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
  const std::string_view text = EditorRangeBytes(ed, begin, eol);
  if (text.size() != static_cast<std::size_t>(eol - begin)) return false;
  // Whether the line is a tool change decides the colour of all of it.
  const bool wasTool =
      ed->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, begin) == kStyleToolLine;
  const bool isTool = IsToolChangeLine(text, options_);
  if (wasTool != isTool) return false;
  const std::size_t from =
      isTool ? static_cast<std::size_t>(stale - begin)
             : ClassResumePoint(text, static_cast<std::size_t>(stale - begin), options_);
  if (from == std::string_view::npos) return false;
  styles_.clear();
  if (isTool) {
    styles_.assign(static_cast<std::size_t>(next - begin) - from,
                   static_cast<char>(kStyleToolLine));
  } else {
    // A comment runs to the end of the line: one seen before the resume
    // point (tabs are drawn in their own style) colours the rest.
    long k = begin + static_cast<long>(from) - 1;
    while (k >= begin && text[static_cast<std::size_t>(k - begin)] == '\t') --k;
    const bool commentBefore =
        k >= begin && ed->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, k) == kStyleComment;
    ClassifyLineFrom(text, from, commentBefore, options_, scratch_);
    AppendStyles(text.size() - from, static_cast<std::size_t>(next - eol));
  }
  startStyling(static_cast<int>(begin + static_cast<long>(from)));
  SetStylesFromBuffer();
  return true;
}

void NcLexer::AppendStyles(std::size_t length, std::size_t lineBreak) {
  if (scratch_.ToolLine) {
    styles_.append(length + lineBreak, static_cast<char>(kStyleToolLine));
    return;
  }
  for (std::size_t k = 0; k < length; ++k)
    styles_.push_back(static_cast<char>(StyleOfClass(scratch_.Classes[k])));
  styles_.append(lineBreak, static_cast<char>(kStylePlain));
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
  while (pos < all.size()) {
    std::size_t eol = pos;
    while (eol < all.size() && all[eol] != '\r' && all[eol] != '\n') ++eol;
    std::size_t next = eol;
    if (next < all.size() && all[next] == '\r') ++next;
    if (next < all.size() && all[next] == '\n' && (next == eol || all[next - 1] == '\r')) ++next;
    ClassifyLine(all.substr(pos, eol - pos), options_, scratch_);
    AppendStyles(eol - pos, next - eol);
    pos = next;
  }
  startStyling(static_cast<int>(begin));
  SetStylesFromBuffer();
}

}  // namespace corvelle::ncdoc
