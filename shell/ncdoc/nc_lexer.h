#pragma once
// The editor's NC word colouring: a QScintilla container lexer that styles
// each line from its class string. Lines hold no state for the next line, so
// only the lines on screen are styled when the editor asks; a 100 MB program
// costs no more to colour than a small one.
#include <Qsci/qscilexercustom.h>

#include <QColor>
#include <QFont>
#include <array>
#include <string>
#include <string_view>

#include "shell/ncdoc/line_classes.h"

class QsciScintilla;

namespace corvelle::ncdoc {

// A line at least this long is coloured again only from the edit on, drawn
// in short pieces that repeat along the line (NcLexer::AppendPieces), and
// typed into without a second layout (long_line_typing.h).
inline constexpr long kLongLineBytes = 4096;

// Makes the editor's memory of measured runs (their widths) large enough for
// the words of a line of `lineBytes` on screen; a line with more words than
// it holds is measured anew, word by word, after every key.
// For a long line, also has the heap keep large freed blocks: the line's
// layout, made anew at every key, then takes no fresh pages.
void FitRunMemory(QsciScintilla* editor, long lineBytes);

// Style numbers of the lexer.
enum NcStyle : int {
  kStylePlain = 0,
  kStyleLetterA = 1,  // .. kStyleLetterA + 25 for Z
  kStyleHash = 27,
  kStyleComment = 28,
  kStyleTab = 29,
  kStyleAptMinor = 30,
  kStyleAptMajor = 31,
  kStyleToolLine = 40,  // past Scintilla's predefined styles 32..39
  // Blanks, and every second word, drawn as the plain text and the
  // tool-change line around them. The editor measures a line in runs of one
  // style after every change to it, and keeps the widths of short runs
  // only: a line of megabytes without other colours would be one run,
  // measured anew in pieces of a hundred characters after every key. A
  // long line's blanks go with the pieces of its words.
  kStyleBlank = 41,
  kStylePlainWord = 42,
  kStyleToolBlank = 43,
  kStyleToolWord = 44,
  // A long line's pieces after the first of a word, by turns (AppendPieces).
  kStylePlainPiece = 45,
  kStylePlainPieceNext = 46,
  kStyleToolPiece = 47,
  kStyleToolPieceNext = 48,
};

// The colours of a document's word colouring, from its settings.
struct NcColours {
  QColor Text, Background, Comment, ToolBackground;
  std::array<QColor, 27> Letters;  // A..Z, then '#'
  QColor AptMinor{0, 128, 128};
  QColor AptMajor{0, 128, 0};
};

class NcLexer : public QsciLexerCustom {
  Q_OBJECT
 public:
  explicit NcLexer(QObject* parent = nullptr);

  const char* language() const override { return "NC"; }
  QString description(int style) const override;
  void styleText(int start, int end) override;

  // What to colour and how; restyles the lines on screen.
  void SetOptions(const LineClassOptions& options);
  const LineClassOptions& Options() const { return options_; }
  void SetColours(const NcColours& colours, const QFont& font);
  // The document's type changed (the file-type list): type 1 draws plain.
  void SetFileType(int fileType, bool isTextFile);

  // The style a class code is drawn in.
  static int StyleOfClass(char classCode);
  // After one character was typed at `position` on a long line coloured
  // whole before, the document coloured up to `styledTo` (counting the new
  // character): colours the line from the edit up to where the new colours
  // meet the old ones. False when that is not the case (the caller colours
  // as the editor asks).
  bool StyleTypedCharacter(long position, long styledTo);

  // The style `style` looks like: kStylePlain for the plain text's blanks and
  // words, kStyleToolLine for a tool-change line's; `style` itself otherwise.
  static int LookOf(int style);

 private:
  void RestyleVisible();
  void StyleLines(int fromLine, int toLine);
  // A long line whose start is still styled: only from the edit on; with
  // `typedAt` (a position, or -1), the one character typed there and no other
  // change, only up to where the new colours meet the old. False when the
  // whole line must be styled.
  bool StyleLongLineTail(long line, long typedAt);
  // No piece begun yet.
  static constexpr char kNoStyle = -1;
  // Where the styling of words stands behind this character: the style of its
  // piece (of the two word styles, the second one for AppendRuns).
  struct RunState {
    char style = kNoStyle;
    char previous = ' ';
    // On a long line, the piece that character ends: its length and digits.
    std::size_t length = 0, digits = 0;
  };
  // The styles of scratch_'s classes of `chars` (and of a line break) onto
  // styles_; `carried` is the alternation at the first character.
  void AppendStyles(std::string_view chars, std::size_t lineBreak, RunState carried);
  // Where a long line's colouring resumes: the index in the line, whether
  // the line is a tool change or a comment runs before, and the pieces.
  struct TailStart {
    std::size_t from = 0;
    bool isTool = false, commentBefore = false;
    RunState carried;
  };
  // The styles of the first `count` characters of `text` (a line) from the
  // resume point on, onto a cleared styles_; `count`.
  std::size_t AppendTail(std::string_view text, const TailStart& tail, std::size_t count);
  // The same up to where the new styles meet the line's old ones behind a
  // character typed just before index `after` (the line starts at document
  // position `begin`); their count.
  std::size_t AppendTailToOldColours(std::string_view text, const TailStart& start,
                                     std::size_t after, long begin);
  // `chars` in `base` (plain or tool change) onto styles_, in runs the
  // editor remembers: blanks apart, and a run without blanks too long to be
  // remembered split into its words, in two styles that look the same by
  // turns.
  void AppendRuns(std::string_view chars, int base, RunState state);
  // The same on a long line: in pieces of few digits that repeat from word
  // to word, each with the blanks behind it, in the two styles by turns.
  void AppendPieces(std::string_view chars, int base, RunState state);
  static bool IsToolChangeStyle(int style);
  void SetStylesFromBuffer();

  LineClassOptions options_;
  // The line being styled is long: its runs without blanks are cut into
  // pieces of a few digits (AppendRuns).
  bool pieces_ = false;
  LineClasses scratch_;
  std::string styles_;
};

}  // namespace corvelle::ncdoc
