#pragma once
// Where one received program ends and the next begins.
//
// A machine's end-of-data sequence counts where a control would read it
// (dnc/end_mark_rule.h: outside comments, a whole word), and only after a
// word of program data: a tape's leading "%" opens the program. Whether it
// is a whole word is known only from the byte after it, so its last byte is
// held until then (or until the line goes quiet).
//
// After an end word (M30) the program goes on when blocks follow before any
// "%" (a subprogram on the same tape). After the end: the rest of its line
// is the ended program's, then, after
// an end word, a closing "%" line; then the blanks, NULs, punch-off (DC4)
// and end-of-file (Ctrl-Z) codes left on the tape. From the first other
// byte (a DC2, a DEL leader, the next tape's "%") the bytes belong to the
// next program, which begins when data follows them. A "%" mark followed by
// data on its own line ("%_N_B_MPF") is the next tape's header: the program
// before ends there and the next begins with it. Bytes without a word of
// program data before a tape's "%" (noise, a READY line) are a piece of their
// own, not a program: never whole, never under a program's name.
//
// In ASCII, control codes, DEL and "%" are never data; in EIA, NUL and DEL
// are blank tape and the end-of-block code is a line end.

#include <QByteArray>
#include <cstdint>
#include <vector>

#include "dnc/eia_table.h"
#include "dnc/end_mark_rule.h"

namespace corvelle::dnc {

class ProgramEndScanner {
 public:
  enum class Byte {
    Program,      // part of the running program (so are held bytes before it)
    Held,         // may be the last byte of the end mark: not yet placed
    EndMark,      // the held byte was the end mark's last; this one is trailer
    Trailer,      // after the end mark: not yet placed
    NextProgram,  // a new program has begun (EndedWhole: how the last ended)
  };

  // `sequence` empty: no end is ever seen. With `eia` the bytes are EIA
  // codes, read through the receive translation.
  void Reset(const QByteArray& sequence, bool eia);
  Byte Feed(char c);
  // At NextProgram: whether the piece before ended with its end mark (false:
  // bytes without program data before a tape's "%").
  bool EndedWhole() const { return endedWhole_; }
  // The held byte counts as the end mark (the line went quiet after it).
  void ConfirmHeld();
  // Bytes the user keeps as a program's beginning: read as program, never
  // as its end (an end in them is passed over).
  void Prime(const QByteArray& bytes);

  // Of the held trailer bytes, how many belong to the program that ended.
  qsizetype TrailerOfEndedProgram(const QByteArray& trailer) const;

 private:
  char Ascii(char c) const { return static_cast<char>(table_[static_cast<uint8_t>(c)]); }
  bool IsBlank(char c) const;
  bool IsTapeControl(char c) const;
  bool IsData(char c) const;
  bool IsLineEnd(char c) const { return IsNcLineEnd(Ascii(c)); }
  void StartProgram();
  bool Read(char c);  // true: it completes the sequence as a control reads it

  QByteArray sequence_;
  bool eia_ = false;
  EiaTable table_{};       // byte to the ASCII it reads as
  bool tapeMark_ = false;  // the sequence is the tape's "%"
  // The running program.
  MarkReading reading_;
  int64_t pos_ = -1;     // of the last byte read
  int64_t wordAt_ = -1;  // of the first word's letter; -1: none yet
  bool noise_ = false;   // data without a word
  bool kept_ = false;    // begun by bytes the user kept: nothing before its tape is apart
  bool held_ = false;
  // After its end.
  bool afterEnd_ = false;
  bool endLine_ = false;    // still on the end mark's line
  bool tapeEnded_ = false;  // a "%" came after the end word
  bool endedWhole_ = true;
};

// Cuts a received stream into programs with the scanner, holding what is
// not placed yet (a possible end mark, the bytes after an end).
class ProgramSplitter {
 public:
  struct Part {
    enum class Kind { Data, EndMark, Next } kind;
    QByteArray bytes;        // Data: bytes of the running program, in order
    bool endedWhole = true;  // Next: the piece before had its end mark
  };
  void Reset(const QByteArray& sequence, bool eia);
  void Prime(const QByteArray& bytes) { scan_.Prime(bytes); }
  std::vector<Part> Take(const QByteArray& in);
  // The bytes held, in order.
  QByteArray Held() const { return held_ + trailer_; }
  // A possible end mark waits for the byte after it.
  bool HoldsMark() const { return !held_.isEmpty(); }
  // The line went quiet after a possible end mark: it counts.
  std::vector<Part> ConfirmHeld();
  // The line went quiet: a held end mark counts, and what is held goes with
  // the running program.
  std::vector<Part> Quiet();

 private:
  ProgramEndScanner scan_;
  QByteArray held_, trailer_;
};

}  // namespace corvelle::dnc
