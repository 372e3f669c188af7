#pragma once
// Where one received program ends and the next begins. A machine's
// end-of-data sequence counts only after program data (a tape's leading "%"
// opens the program); blanks and further bytes of the sequence after it are
// the tape's trailer; the first data byte after that starts a new program,
// which begins at the first of those further bytes that is not blank (its
// own leading "%"). In ASCII, control codes and "%" are never data.

#include <QByteArray>

namespace corvelle::dnc {

class ProgramEndScanner {
 public:
  enum class Byte {
    Program,      // part of the running program
    EndMark,      // the last byte of its end-of-data sequence
    Trailer,      // after the end mark, blank or a byte of the sequence: not yet placed
    NextProgram,  // data after the end mark: a new program has begun
  };

  // `sequence` empty: no end is ever seen. With `eia` the end-of-block code
  // is blank as well.
  void Reset(const QByteArray& sequence, bool eia);
  Byte Feed(char c);
  bool EndSeen() const { return afterEnd_; }

  // Of the held trailer bytes, how many belong to the program that ended
  // (the blanks before the next program's first byte).
  qsizetype TrailerOfEndedProgram(const QByteArray& trailer) const;

 private:
  bool IsBlank(char c) const;
  bool IsTapeControl(char c) const;

  QByteArray sequence_;
  bool eia_ = false;
  bool dataSeen_ = false;
  bool afterEnd_ = false;
  QByteArray tail_;  // the last bytes seen, as long as the sequence
};

}  // namespace corvelle::dnc
