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
// with the mark as they stand) with the ASCII they read as.
class MarkReading {
 public:
  explicit MarkReading(const QByteArray& mark = {}, char first = 0, char last = 0)
      : mark_(mark), first_(first), last_(last) {}
  // Reads one byte; true when it completes the mark outside comments, not
  // after a word it would continue. Whether it ends there is known from
  // the next byte: EndsBefore.
  bool Read(char raw, char ascii) {
    const bool plain = reading_.Read(ascii);
    plainRun_ = plain ? plainRun_ + 1 : 0;
    recent_.append(plain ? ascii : ' ');
    const qsizetype keep = std::max<qsizetype>(mark_.size() + 1, kWordBytes);
    if (recent_.size() > keep) recent_.remove(0, recent_.size() - keep);
    tail_.append(raw);
    if (tail_.size() > mark_.size()) tail_.remove(0, tail_.size() - mark_.size());
    const char preceding = Back(mark_.size());
    return !mark_.isEmpty() && tail_ == mark_ && plainRun_ >= mark_.size() &&
           MarkMayFollow(preceding, first_);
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
  // The `k`-th byte back as read (0 the last), a blank in a comment.
  char Back(qsizetype k) const {
    return recent_.size() > k ? recent_.at(recent_.size() - 1 - k) : '\n';
  }
  QByteArray recent_, tail_;
};

}  // namespace corvelle::dnc
