#pragma once
// What comes after a receive went quiet without its end-of-data mark: the
// rest of the program that paused, or the next program.
//
// A control pauses inside a program (its operator at the panel, a reader
// stopped, a buffer fed block by block), or it sends a program without its
// end and, later, the next one. Both come after the same quiet, while the
// panel waits for Stop. The first data after it tells them apart, read as a
// control reads it (dnc/end_mark_rule.h: outside comments, with the
// program's comment starters):
//   - A line the pause cut in two goes on: "N100 G1 X1" / ".5 Y2" is the
//     rest, and so is anything after "N110 F200 " ("%FEED 100" too).
//   - The LF of a CR LF the pause cut ("N100 X1.5\r" / "\n") is the paused
//     program's, whatever follows it.
//   - Else the first data on a line decides. What opens a tape begins the
//     next program: the tape's "%" ("%" / "O1001"), a punch-on (DC2), a DEL
//     leader, a program number ("O1001", and ":1001" where ":" starts no
//     comment). Any other data is the rest: "N110 G1 X2." after a pause
//     between blocks, "M30" after a pause before the end.
//   - Blanks, line ends, NULs, the punch-off and end-of-file codes and
//     comments decide nothing: they go with what the data after them
//     decides ("(PART 2)" / "O1001": the comment heads the next program;
//     "(RETRACT)" / "G0 Z5": the rest).
//   - A program without a word of program data so far (a leader, a lone
//     "%" line, a READY) has nothing to be told apart from: what comes is
//     its rest.
// In EIA, NUL, DEL and the EIA blank are blank tape, the end-of-block code
// ends a line, and there is no punch code.

#include <QByteArray>
#include <optional>
#include <string>
#include <string_view>

#include "dnc/eia_table.h"
#include "dnc/end_mark_rule.h"

namespace corvelle::dnc {

class ResumeScanner {
 public:
  enum class Byte {
    Paused,     // the paused program's (the LF of its CR LF); nothing decided
    Undecided,  // goes with what the data after it decides
    Rest,       // it and the undecided bytes before it continue the paused program
    Next,       // it and the undecided bytes before it begin the next program
  };

  // Before the paused program is read. With `eia` the bytes are EIA codes,
  // read through the receive translation.
  void Reset(bool eia, std::string_view commentStarters = kProgramCommentStarters);
  // The paused program's bytes, from its first, in pieces. True once more
  // of them would tell nothing (a word of program data came).
  bool ReadProgram(const QByteArray& bytes);
  // The program paused after `last`, its last byte (none: it is empty).
  void Pause(std::optional<char> last);
  // A byte after the pause. Once Rest or Next, every later byte is told the same.
  Byte Feed(char c);

 private:
  enum class State {
    Watching,       // reading the paused program
    CutLine,        // the pause cut a line: whatever comes is its rest
    AfterCr,        // the pause came after a CR: an LF ends that line
    LineStart,      // no data on the line yet
    ProgramNumber,  // an "O" or ":" is the line's first data: a digit makes a number
    Rest,
    Next,
  };
  char Ascii(char c) const { return static_cast<char>(table_[static_cast<uint8_t>(c)]); }
  // Blank tape, a line end, a code that ends a tape: nothing decided.
  bool DecidesNothing(char c) const;
  Byte Decide(State decision);

  bool eia_ = false;
  std::string starters_;
  EiaTable table_{};
  State state_ = State::Watching;
  MarkReading program_;  // the paused program: a word of data?
  bool programData_ = false;
  CommentReading after_{""};  // what comes after the pause
};

}  // namespace corvelle::dnc
