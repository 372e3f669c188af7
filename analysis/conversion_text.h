#pragma once
// What every program writer of the converter shares: the sink the output text
// streams into, the source document's lines, the comment vocabulary, and the
// input one writer call receives.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/record_reading.h"
#include "analysis/writer_look_ahead.h"
#include "ncmodel/motion_record.h"
#include "ncmodel/nc_context.h"

namespace corvelle::analysis {

class WordLedger;

// Receives the output as it is produced, in order. Writers hand over one
// record's text at a time, so a long program never sits in a second copy
// inside the writer.
class TextSink {
 public:
  virtual ~TextSink() = default;
  virtual void Write(std::string_view text) = 0;
};

// Collects the whole output: the window takes it in one step.
class StringTextSink final : public TextSink {
 public:
  void Write(std::string_view text) override { text_.append(text); }
  std::string& Text() { return text_; }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// The source document's lines as its editor shows them, numbered from 1.
class SourceLines {
 public:
  virtual ~SourceLines() = default;
  // Lines of the editor: a text ending in a line break has an empty last line.
  virtual int LineCount() const = 0;
  // Line `number` (1-based) without its line break; empty outside 1..LineCount.
  virtual std::string_view Line(int number) const = 0;
};

// SourceLines over a text held by the caller (CR LF, LF or CR breaks). The
// writers keep it for the whole conversion, beside the output's document,
// and mostly ask for the line they asked for last or the one after it: it
// holds the offset of every kMarkedLineStride-th line only and walks from
// the nearest, or from the last line asked for. Not for two threads at once.
class TextSourceLines final : public SourceLines {
 public:
  static constexpr int kMarkedLineStride = 64;

  explicit TextSourceLines(std::string_view text);
  int LineCount() const override { return count_; }
  std::string_view Line(int number) const override;

 private:
  // The offset of the first line break at or after `from` (the text's size
  // when none follows).
  std::size_t BreakFrom(std::size_t from) const;
  // Makes the cursor the 0-based line `line` that starts at `start`.
  void PutCursor(int line, std::size_t start) const;

  std::string_view text_;
  int count_ = 0;
  std::vector<std::uint32_t> marks_;  // offsets of lines 0, stride, 2 stride... (0-based)
  // The last line asked for: 0-based number, offsets of its start and its end.
  mutable int cursorLine_ = 0;
  mutable std::size_t cursorStart_ = 0, cursorEnd_ = 0;
};

// The comment vocabulary of the writers. The dialog replaces these English
// texts by the user's language texts where it has them.
struct ConversionTexts {
  std::string NotConverted = "Not converted: ";
  std::string PartialConversion = "Partial conversion: ";
  std::string ConvertedFrom = "Converted from: ";
  std::string CycleParameters = "Cycle parameters must be completed manually";
  std::string InputBlock = "Input block: ";
  std::string InputBlockComment = "  (INPUT BLOCK: ";
};

// How a turning program's X words are written: not a turning program, as
// radii, or as diameters (the G-code reader halves them).
enum class TurningX : int { None = 0, Radii = 1, Diameters = 2 };

// What one writer call works from. The records come from `Reading` (read
// once for the look-ahead unless `LookAhead` is given, then once to write) or,
// without a reading, from the held `Records`; they are read only. The source
// lines belong to the document that was read.
struct WriterInput {
  RecordReading Reading;
  std::span<const CorvelleExportRecMemory> Records;
  // The G-code reader's options of the reading: the walk that resolves the
  // records takes the same (0 for APT CL and conversational input).
  ReaderOptions ReadOptions = 0;
  // The look-ahead facts when the caller already gathered them.
  const WriterLookAhead* LookAhead = nullptr;
  const SourceLines* Source = nullptr;
  // The source as one text (the G-code writer reads its calls once more).
  std::string_view SourceText;
  // The name the header line quotes (see ConversionSourceName).
  std::string SourceName;
  const ConversionTexts* Texts = nullptr;
  // 0, 1 or 2 for the G-code writer: relative centres, absolute centres, R.
  int OutputKind = 0;
  int DecimalsOut = 4;
  // How the source's numbers without a decimal point were read: words the
  // writers read from a source line themselves follow the same rule.
  int DecimalsAssumed = 0;
  bool Comments = false;
  int ConversionCase = 0;
  // The "I,J,K are NOT modal" output option. Every arc block carries its
  // centre words whatever it says (a control takes a missing one as 0).
  bool IJKNotModalOut = false;
  // A note on how the input was read, written as a comment under the head
  // line; empty for none.
  std::string Notice;
  // Context of the output document (its comment-start set decides whether a
  // copied APT print text already starts as a comment).
  NcContext OutputContext;
  // The records are those of the program with its subprogram calls replaced
  // by the called blocks: every call's moves stand where they run, and the
  // call, label and return blocks are no statements of their own.
  bool CallsExpanded = false;
  // The records follow the label calls, repeats and returns through the
  // source's own lines (a conversational program read with its calls
  // expanded): a record's line need not follow the line of the one before.
  bool RecordsFollowCalls = false;
  // APT CL or conversational input that the converter wrote from a turning
  // program: the G-code written from it is one again (the ZX plane, no Y,
  // X in the source's notation, G50 for G92).
  TurningX Turning = TurningX::None;
  // ... and it named its feed modes G94 and G95 (the lathes that do so read
  // G98, G99 and G50 otherwise): the G-code written back names them so.
  bool TurningFeedCodesG94G95 = false;
  // The account of the source's words (tests): null for none.
  WordLedger* Ledger = nullptr;
};

// The source name of the header lines: the file path, or for an untitled
// document (path starting "^~^") the window caption without the " *" the
// caption carries while the document is modified.
std::string ConversionSourceName(std::string_view filePath, std::string_view caption);

// `text` with '(' and ')' written as '[' and ']': quoted source text placed
// inside a parenthesis comment would otherwise end the comment early and let
// the rest run as code.
std::string BracketParentheses(std::string_view text);

// Where the writers' "original blocks as comments" echo of the source stands:
// the line echoed last, and the section (the record's Subprogram) it was read
// in.
struct SourceEcho {
  int LastLine = 0;
  double LastSubprogram = UnsetValue;
};

// Calls `emit(line)` for every source line after the line echoed last up to
// record `r`'s line that lies below the editor's line count and is not
// empty, then makes `r`'s line the line echoed last. When the records follow
// label calls (`input.RecordsFollowCalls`), a record that a call or a return
// brought (its section differs from the last record's, or its line comes
// before the last one) echoes its own line only: the lines in between were
// not run there. The writers' "original blocks as comments" option.
template <class Emit>
void EchoSourceLines(const WriterInput& input, SourceEcho& echo, const CorvelleExportRecMemory& r,
                     Emit&& emit) {
  const SourceLines& source = *input.Source;
  const int count = source.LineCount();
  int from = echo.LastLine + 1;
  if (input.RecordsFollowCalls && echo.LastLine != 0 && r.Line != echo.LastLine &&
      (r.Line < echo.LastLine || r.Subprogram != echo.LastSubprogram))
    from = r.Line;
  for (int n = from; n <= r.Line && n < count; ++n) {
    const std::string_view line = source.Line(n);
    if (!line.empty()) emit(line);
  }
  echo.LastLine = r.Line;
  echo.LastSubprogram = r.Subprogram;
}

// A subprogram call the reading could not follow: it calls a subprogram
// that is running already (itself, directly or through another), names none
// that exists, or nests too deep. A control stops there with an alarm; the
// writers name the call "Not converted" where it stands. The call's source
// line for such a record (an expanded G-code program marks the failure on a
// line of its own right after the call), else empty.
std::string_view UnfollowedCallLine(const WriterInput& input, const CorvelleExportRecMemory& r);
// Is the line one the calls' expansion put in (a call it could not follow
// is marked so)? It is no block of the program.
bool IsExpansionMarker(std::string_view line);
// Does the G-code block call a subprogram by its program number (M98,
// M198), not a label of the program (M97)?
bool CallsAProgram(std::string_view block);

inline constexpr std::string_view kCrLf = "\r\n";

// The look-ahead of a writer's input: the caller's when it gave one (then
// `own` stays empty), else gathered into `own` by a first reading.
inline const WriterLookAhead& InputLookAhead(const WriterInput& input, WriterLookAhead& own) {
  if (input.LookAhead) return *input.LookAhead;
  own = LookAheadOf(input.Reading, input.Records);
  return own;
}

}  // namespace corvelle::analysis
