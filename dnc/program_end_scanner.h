#pragma once
// Where one received program ends and the next begins.
//
// A machine's end-of-data sequence counts where a control would read it
// (dnc/end_mark_rule.h: outside comments, read with the program's comment
// starters, a whole word), and only after a word of program data: a tape's
// leading "%" and a stale M30 before any block open nothing and end nothing.
// Whether it is a whole word is known only from the byte after it, so its
// last byte is held until then (or until the line goes quiet).
//
// After the end mark, byte by byte:
//   EndLine      the rest of the mark's line is the ended program's, a "%"
//                in a comment on it too: "N100 M30 (100% DONE)". A "%" on
//                an end word's line closes the tape: "M30 %".
//   AfterEndWord after an end word (M30), lines without program words (a
//                comment, a READY) stay with the ended program; a "%"
//                outside comments closes its tape; a line with a word
//                begins a continuation (a program number ":1001" is one
//                where ":" starts no comment).
//   Continued    a block after the end word: the ended program's own
//                subprogram when it ends with M99 ("M30" / "O2000" / "M99"
//                or "N100" / "M99"), the next program when it ends with the
//                end word again (programs punched back to back, "%" only at
//                the ends: "O1111" ... "M30" / "O2222" ... "M30"). Until it
//                tells, its bytes go with the ended program; found to be the
//                next program, they are given back (Moved). One that ends
//                neither way before the tape's "%" or a punch-on stays with
//                the ended program; one the line leaves undecided (quiet,
//                Stop) is a program of its own, not the ended one's tail.
//   ContinuedHeld the continuation's possible end mark waits for its next
//                byte.
//   Closing      the tape's closing "%" line after an end word. Data on the
//                "%" line itself ("%_N_B_MPF") heads the next tape instead,
//                and so does a second "%" ("%%": the next tape's, its line
//                end lost before a pause).
//   Tail         blank tape, NULs, punch-off (DC4) and end-of-file (Ctrl-Z)
//                codes left on the tape are the ended program's; the first
//                data begins the next program. Once a program has ended,
//                its tail of subprograms ends at the tape's closing "%".
//   NumberAfterClosing  an "O" or ":" right after the first "%" line after
//                the end word: whether a program number follows tells
//                whether the "%" may open the next tape.
//   NextTape     a punch-on (DC2), a DEL leader or the next tape's "%"
//                opens the next program, which begins when data follows.
// A "%" mark followed by data on its own line ("%_N_B_MPF") is the next
// tape's header: the program before ends there and the next begins with it.
// After data on its line a "%" with data after it is the comment the editor
// shows ("N110 G1 X11. F200 %FEED 100", when "%" starts comments); one with
// nothing after it ends the program with its whole line ("N100 M30 %").
// Tapes opened by "%" and not closed ("%" / "O1" / "M30" / "%" / "O2" /
// "M30"): after an end word, a "%" line that a program number (O2, :2)
// follows directly, nothing but blanks between, begins a continuation when
// the ended program was itself opened by "%": the next program, its "%"
// with it, if it ends with the end word; the ended program's subprogram,
// "%" and all, if it ends with M99 ("%" / "O1000" / "M30" / "%" / "O2000" /
// "M99" / "%"). After a subprogram the next "%" closes the tape. Closed
// tapes send "%" / "%" between programs or punch off after the closing one,
// and other data after it is no tape's start ("%" / "M0 M30").
// A program that is a subprogram itself ("%" / "O2000" / "M99" / "%") ends
// at the "%" after its M99, without the machine's end-of-data mark.
// Bytes without a word of program data before a tape's "%" or its punch-on
// (noise, a READY line, a comment between tapes) are a piece of their own,
// not a program: never whole, never under a program's name; the punch-on
// and the leader are the next tape's.
//
// In ASCII, control codes, DEL and "%" are never data; in EIA, NUL and DEL
// are blank tape and the end-of-block code is a line end. An EIA machine's
// end of data is read as the user means it (dnc/end_of_data.h): "M30" typed
// as its EIA codes, "%" typed as the end of record.

#include <QByteArray>
#include <cstdint>
#include <string_view>
#include <vector>

#include "dnc/eia_table.h"
#include "dnc/end_mark_rule.h"
#include "dnc/end_of_data.h"

namespace corvelle::dnc {

class ProgramEndScanner {
 public:
  enum class Byte {
    Program,      // part of the running program (so are held bytes before it)
    Held,         // may be the last byte of the end mark: not yet placed
    EndMark,      // the held byte was the end mark's last; this one is trailer
    Trailer,      // after the end mark: not yet placed
    NextProgram,  // a new program has begun (EndedWhole: how the last ended)
    // The continuation was the next program: the last Moved() bytes given
    // as Program begin it, the held byte was its end mark's last; this one
    // is trailer after that end.
    NextEnded,
  };

  // `sequence` empty: no end is ever seen. With `eia` the bytes are EIA
  // codes, read through the receive translation. Comments are read with
  // `commentStarters`, those of the program's file type.
  void Reset(const QByteArray& sequence, bool eia,
             std::string_view commentStarters = kProgramCommentStarters);
  Byte Feed(char c);
  // At NextProgram: whether the piece before ended with its end mark (false:
  // bytes without program data before a tape's "%", a subprogram's tape).
  bool EndedWhole() const { return endedWhole_; }
  // At NextProgram: of the bytes after the end mark (from the one EndMark
  // came with), how many belong to the program that ended.
  int64_t TrailerOfEndedProgram() const { return endedKeeps_; }
  // At NextEnded and after Settle: how many bytes given as Program belong
  // to the new program.
  int64_t Moved() const { return moved_; }
  // The held byte counts as the end mark (the line went quiet after it):
  // EndMark, or NextEnded when it ends a continuation.
  Byte ConfirmHeld();
  // The line leaves a continuation undecided (quiet, Stop): it is a program
  // of its own. True when one was: Moved() says how long.
  bool Settle();
  // The bytes after the end mark so far went with the ended program.
  void TrailerPlaced();
  // Bytes the user keeps as a program's beginning: read as program, never
  // as its end (an end in them is passed over).
  void Prime(const QByteArray& bytes);

 private:
  enum class State {
    Program,
    HeldMark,
    EndLine,
    AfterEndWord,
    Continued,
    ContinuedHeld,
    Closing,
    Tail,
    NumberAfterClosing,
    NextTape
  };

  char Ascii(char c) const { return static_cast<char>(table_[static_cast<uint8_t>(c)]); }
  bool IsBlank(char c) const;
  bool IsTapeControl(char c) const;
  bool IsData(char c) const { return !IsBlank(c) && !IsTapeControl(c); }
  bool IsLineEnd(char c) const { return IsNcLineEnd(Ascii(c)); }
  // A punch-on, a DEL leader: the next tape begins.
  bool OpensTape(char c) const;
  // Blank tape, punch-off, end of file: what a tape leaves after its end.
  bool EndsTape(char c) const;
  void StartProgram();
  // Whether an M99 just read ends before `ascii` (no digit or point goes on).
  static bool SubprogramEndsBefore(char ascii) { return MarkEndsBefore('9', ascii); }
  bool Read(char c);  // true: it completes the sequence as a control reads it
  Byte InProgram(char c);
  Byte InContinuation(char c);
  Byte AfterEnd(char c);
  // The next program begins with `c` (after the byte held in heldRaw_).
  Byte BeginNext(char c, int64_t endedKeeps, bool afterHeld = false);
  // A continuation begins with `c`, the last `length` bytes (c with them).
  Byte BeginContinuation(int64_t length, bool fromTapeMark);
  // The continuation is the next program (its end mark came: `ended`).
  void SplitContinuation(bool ended);
  void EnterEnd(State state);
  // The tape of a piece that needs no end mark closes with `c`, its "%".
  Byte CloseTape(char c, bool definite);

  QByteArray sequence_;
  bool eia_ = false;
  std::string commentStarters_;
  EiaTable table_{};       // byte to the ASCII it reads as
  bool tapeMark_ = false;  // the sequence is the tape's "%"
  State state_ = State::Program;
  // The running program.
  MarkReading reading_;
  // A subprogram's end (M99) is read: not when the sequence is the tape's
  // "%" or M99 itself.
  bool readsSubprogramEnd_ = false;
  bool subPending_ = false;    // the last byte completed M99: whole word?
  bool subEnded_ = false;      // M99 ended the last block with words
  bool subLine_ = false;       // on the line of that M99
  int64_t pos_ = -1;           // of the last byte read
  int64_t wordAt_ = -1;        // of the first word's letter; -1: none yet
  bool noise_ = false;         // data without a word
  bool kept_ = false;          // begun by bytes the user kept: nothing before its tape is apart
  bool openedByTape_ = false;  // its first byte that is not blank is a "%"
  bool begun_ = false;         // a byte other than blank tape came
  // After its end: bytes since the end mark, those the ended program keeps,
  // and where its closing "%" line began (-1: none yet).
  int64_t trailer_ = 0;
  int64_t endedKeeps_ = 0;
  int64_t closingFrom_ = -1;
  bool afterSub_ = false;          // the "%" closes the tape for certain
  bool percentLine_ = false;       // on a "%" line, nothing but blanks after its "%"
  bool endedByMark_ = true;        // the ended piece's end mark came
  char heldRaw_ = 0;               // the closing "%", or the "O" after it, as it came
  bool nextOpenedByTape_ = false;  // a "%" came in what opens the next tape
  bool endedWhole_ = true;
  // A continuation: its bytes so far (a held one with them), and whether it
  // began at a "%" line.
  int64_t continued_ = 0;
  bool continuedFromTape_ = false;
  int64_t moved_ = 0;
};

// Cuts a received stream into programs with the scanner, holding what is
// not placed yet (a possible end mark, the bytes after an end).
class ProgramSplitter {
 public:
  struct Part {
    enum class Kind { Data, EndMark, Next } kind;
    QByteArray bytes;        // Data: bytes of the running program, in order
    bool endedWhole = true;  // Next: the piece before had its end mark
    // Next: the last `moved` bytes given as Data before it begin the new
    // program (a continuation found to be the next program).
    int64_t moved = 0;
  };
  void Reset(const QByteArray& sequence, bool eia,
             std::string_view commentStarters = kProgramCommentStarters);
  void Prime(const QByteArray& bytes) { scan_.Prime(bytes); }
  std::vector<Part> Take(const QByteArray& in);
  // The bytes held, in order.
  QByteArray Held() const { return held_ + trailer_; }
  // A possible end mark waits for the byte after it.
  bool HoldsMark() const { return !held_.isEmpty(); }
  // The line went quiet after a possible end mark: it counts.
  std::vector<Part> ConfirmHeld();
  // A continuation the line leaves undecided (Stop, a failure) is a
  // program of its own.
  std::vector<Part> Settle();
  // The line went quiet: a held end mark counts, an undecided continuation
  // is a program of its own, and what is held goes with the running program.
  std::vector<Part> Quiet();

 private:
  ProgramEndScanner scan_;
  QByteArray held_, trailer_;
};

}  // namespace corvelle::dnc
