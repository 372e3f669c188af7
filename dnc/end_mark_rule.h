#pragma once
// Where a control reads an end mark ("%", M30, M2 or a machine's own
// sequence): only outside comments, and only as a whole word. The receive,
// the question about what came before Start and the send's end sequence all
// read marks by this one rule.
//
// A comment runs from "(" to ")" or to the end of its line. A mark that
// begins with a letter does not follow a letter; one that begins with a
// digit follows no letter, digit or point; one that ends with a digit is not
// followed by a digit or point; one that ends with a letter is not followed
// by a letter or digit. So, with the marks "%" and "M30":
//   (FINISH PASS - FEED 100%)   no mark: inside a comment
//   N110 M30    N110M30         M30
//   N110 M300   (ENDS WITH M30) no M30
// Text read here is ASCII; an EIA tape is read through its translation.

#include <QByteArray>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace corvelle::dnc {

inline bool IsNcLetter(char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
inline bool IsNcDigit(char c) { return c >= '0' && c <= '9'; }
// CR, LF, and the form feed an EIA end of block reads as.
inline bool IsNcLineEnd(char c) { return c == '\r' || c == '\n' || c == '\f'; }

// Whether a mark beginning with `first` may stand right after `before`.
inline bool MarkMayFollow(char before, char first) {
  if (IsNcLetter(first)) return !IsNcLetter(before);
  if (IsNcDigit(first)) return !IsNcLetter(before) && !IsNcDigit(before) && before != '.';
  return true;
}

// Whether a mark ending with `last` ends before `after` (no word goes on).
inline bool MarkEndsBefore(char last, char after) {
  if (IsNcDigit(last)) return !IsNcDigit(after) && after != '.';
  if (IsNcLetter(last)) return !IsNcLetter(after) && !IsNcDigit(after);
  return true;
}

// A word of program data: an address letter not after a letter, followed
// by a digit, sign or point (N10, X-1.5, O1000; not READY or ALARM 1001).
inline bool IsNcWord(char before, char letter, char after) {
  return IsNcLetter(letter) && !IsNcLetter(before) &&
         (IsNcDigit(after) || after == '.' || after == '-' || after == '+');
}

// Reads text byte by byte as a control does, telling comment from program.
class CommentReading {
 public:
  // Whether `c` is program text: neither inside a comment nor its bracket.
  bool Read(char c) {
    if (comment_) {
      comment_ = c != ')' && !IsNcLineEnd(c);
      return false;
    }
    if (c == '(') {
      comment_ = true;
      return false;
    }
    return true;
  }
  bool InComment() const { return comment_; }

 private:
  bool comment_ = false;
};

// Reads a stream for one mark by the rule above. Bytes come raw (compared
// with the mark as they stand) with the ASCII they read as. The last bytes
// read wait in a ring as long as the mark and the byte before it: a send
// reads a whole file through here.
class MarkReading {
 public:
  explicit MarkReading(const QByteArray& mark = {}, char first = 0, char last = 0)
      : mark_(mark),
        first_(first),
        last_(last),
        raw_(static_cast<size_t>(std::max<qsizetype>(mark.size() + 1, kWordBytes))),
        ascii_(raw_.size()) {}
  // Reads one byte; true when it completes the mark outside comments, not
  // after a word it would continue. Whether it ends there is known from
  // the next byte: EndsBefore.
  bool Read(char raw, char ascii) {
    const bool plain = reading_.Read(ascii);
    plainRun_ = plain ? plainRun_ + 1 : 0;
    if (++at_ == raw_.size()) at_ = 0;
    raw_[at_] = raw;
    ascii_[at_] = plain ? ascii : ' ';
    ++count_;
    const qsizetype m = mark_.size();
    if (m == 0 || plainRun_ < m || raw != mark_.back()) return false;
    for (qsizetype k = 1; k < m; ++k) {
      if (raw_[Slot(k)] != mark_.at(m - 1 - k)) return false;
    }
    return MarkMayFollow(Back(m), first_);
  }
  bool EndsBefore(char ascii) const { return MarkEndsBefore(last_, ascii); }
  // Whether the last byte read completes a word of program data.
  bool EndsWord() const { return plainRun_ > 0 && IsNcWord(Back(2), Back(1), Back(0)); }
  bool InComment() const { return reading_.InComment(); }

 private:
  QByteArray mark_;
  char first_, last_;
  CommentReading reading_;
  qsizetype plainRun_ = 0;
  static constexpr qsizetype kWordBytes = 3;
  // The last bytes read, raw and as read (a blank in a comment); at_ holds
  // the last of them.
  std::vector<char> raw_, ascii_;
  size_t at_ = static_cast<size_t>(-1);
  int64_t count_ = 0;
  size_t Slot(qsizetype k) const {
    return (at_ + raw_.size() - static_cast<size_t>(k)) % raw_.size();
  }
  // The `k`-th byte back as read (0 the last), a blank in a comment.
  char Back(qsizetype k) const { return count_ > k ? ascii_[Slot(k)] : '\n'; }
};

}  // namespace corvelle::dnc
