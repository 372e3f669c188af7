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
  StyleLines(static_cast<int>(from), static_cast<int>(to));
  if (from > startLine) {
    // Lines before the screen stay unstyled: keep the editor's mark of styled
    // text where the request began, so that they are asked for again when
    // they come into view.
    ed->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, static_cast<unsigned long>(start));
  }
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
  startStyling(static_cast<int>(begin));
  std::size_t pos = 0;
  while (pos < all.size()) {
    std::size_t eol = pos;
    while (eol < all.size() && all[eol] != '\r' && all[eol] != '\n') ++eol;
    std::size_t next = eol;
    if (next < all.size() && all[next] == '\r') ++next;
    if (next < all.size() && all[next] == '\n' && (next == eol || all[next - 1] == '\r')) ++next;
    const std::string_view line = all.substr(pos, eol - pos);
    ClassifyLine(line, options_, scratch_);
    if (scratch_.ToolLine) {
      setStyling(static_cast<int>(next - pos), kStyleToolLine);
    } else {
      std::size_t run = 0;
      while (run < line.size()) {
        const int style = StyleOfClass(scratch_.Classes[run]);
        std::size_t k = run + 1;
        while (k < line.size() && StyleOfClass(scratch_.Classes[k]) == style) ++k;
        setStyling(static_cast<int>(k - run), style);
        run = k;
      }
      if (next > eol) setStyling(static_cast<int>(next - eol), kStylePlain);
    }
    pos = next;
  }
}

}  // namespace corvelle::ncdoc
