/*
 * Reset sets up the receive translation and the comment starters. ReadProgram then reads the
 * paused program until a word of data appears, and Pause picks the starting state from its last
 * byte. Feed runs each later byte through that state and the comment reader after_ until Rest or
 * Next is decided, and then keeps that decision.
 */
#include "dnc/resume_scanner.h"

namespace corvelle::dnc {

void ResumeScanner::Reset(bool eia, std::string_view commentStarters) {
  eia_ = eia;
  starters_.assign(commentStarters);
  BuildReadingTable(eia, table_);
  state_ = State::Watching;
  program_ = MarkReading({}, '\0', '\0', commentStarters);
  programData_ = false;
  after_ = CommentReading(commentStarters);
}

bool ResumeScanner::ReadProgram(const QByteArray& bytes) {
  for (const char c : bytes) {
    if (programData_) break;
    program_.Read(c, Ascii(c));
    programData_ = program_.EndsWord();
  }
  return programData_;
}

void ResumeScanner::Pause(std::optional<char> last) {
  if (!programData_ || !last) {
    state_ = State::CutLine;  // nothing to be told apart from
  } else if (!IsNcLineEnd(Ascii(*last))) {
    state_ = State::CutLine;
  } else {
    // An EIA end-of-block or an ASCII LF puts the next byte at a line start.
    state_ = !eia_ && *last == '\r' ? State::AfterCr : State::LineStart;
  }
  // A comment left open in the paused program does not carry over to what follows.
  after_ = CommentReading(starters_);
}

bool ResumeScanner::DecidesNothing(char c) const {
  const auto u = static_cast<uint8_t>(c);
  const char a = Ascii(c);
  if (eia_) return c == '\0' || u == kTapeLeader || a == ' ' || IsNcLineEnd(a);
  // Blanks, line ends and the control codes that frame a tape (punch-off,
  // end of file) but the punch-on.
  return u <= ' ' && u != kTapePunchOn;
}

ResumeScanner::Byte ResumeScanner::Decide(State decision) {
  state_ = decision;
  return decision == State::Next ? Byte::Next : Byte::Rest;
}

ResumeScanner::Byte ResumeScanner::Feed(char c) {
  const char a = Ascii(c);
  switch (state_) {
    case State::Rest:
    case State::CutLine:
    case State::Watching:
      return Decide(State::Rest);
    case State::Next:
      return Byte::Next;
    case State::ProgramNumber:
      // "O1001" begins the next program, while "O " or "OX" make the rest.
      return Decide(IsNcDigit(a) ? State::Next : State::Rest);
    case State::AfterCr:
      state_ = State::LineStart;
      // Any byte other than that LF is read as the first byte of a line.
      if (a == '\n') return Byte::Paused;
      break;
    case State::LineStart:
      break;
  }
  if (!after_.Read(a)) return Byte::Undecided;  // in a comment
  // The tape's mark, also where "%" starts comments.
  if (a == '%') return Decide(State::Next);
  if (after_.InComment()) return Byte::Undecided;  // a comment begins
  if (OpensTape(c, eia_)) return Decide(State::Next);
  if (DecidesNothing(c)) return Byte::Undecided;
  // Matches an O in either case.
  if ((a | 0x20) == 'o' || a == ':') {
    state_ = State::ProgramNumber;
    return Byte::Undecided;
  }
  return Decide(State::Rest);
}

}  // namespace corvelle::dnc
