#pragma once
// Where a control reads an end mark ("%", M30, M2 or a machine's own
// sequence): only outside comments, and only as a whole word. The receive,
// the question about what came before Start and the send's end sequence all
// read marks by this one rule.
//
// Comments are read as the editor reads the program (ncmodel/comment_end.h,
// with the comment starters of the program's file type): one begun by "("
// ends at ")", every other one, and a "(" left open, at the end of its line.
// A mark counts where it begins outside a comment (a "%" that is also a
// comment starter still reads as the tape's mark). A mark that begins with a
// letter does not follow a letter; one that begins with a digit follows no
// letter, digit or point; one that ends with a digit is not followed by a
// digit or point; one that ends with a letter is not followed by a letter or
// digit. A mark that is itself a comment starter ("%" in the editor's
// defaults) after data on its line is the comment the editor shows when data
// follows it on the line, and a mark only when nothing does. So, with the
// marks "%" and "M30" and the starters "(;%":
//   (FINISH PASS - FEED 100%)   no mark: inside a comment
//   O1111 ; STEPOVER 40%        no mark: inside a comment to the line end
//   N110 F200 %FEED 100         no mark: the comment "%FEED 100"
//   N110 M30 %                  "%" (and M30)
//   N110 M30    N110M30         M30
//   N110 M300   (ENDS WITH M30) no M30
// Text read here is ASCII; an EIA tape is read through its translation.

#include <QByteArray>
#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "ncmodel/comment_end.h"
#include "ncmodel/nc_context.h"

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
// by a digit, sign or point (N10, X-1.5, O1000; not READY or ALARM 1001),
// or a program number ":1001" where ":" starts no comment (where it does,
// the reading never gets here: ":1001" is a comment).
inline bool IsNcWord(char before, char letter, char after) {
  if (letter == ':') return !IsNcLetter(before) && !IsNcDigit(before) && IsNcDigit(after);
  return IsNcLetter(letter) && !IsNcLetter(before) &&
         (IsNcDigit(after) || after == '.' || after == '-' || after == '+');
}

// The codes a punch frames an ASCII tape with.
inline constexpr uint8_t kTapeLeader = 0x7F;     // DEL: leader, rub-out
inline constexpr uint8_t kTapePunchOn = 0x12;    // DC2
inline constexpr uint8_t kTapePunchOff = 0x14;   // DC4
inline constexpr uint8_t kTapeEndOfFile = 0x1A;  // Ctrl-Z

// A punch-on or a DEL leader opens the next tape; in EIA, DEL is blank tape
// and there is no punch code.
inline bool OpensTape(char c, bool eia) {
  const auto u = static_cast<uint8_t>(c);
  return !eia && (u == kTapeLeader || u == kTapePunchOn);
}

// The comment starters a program is read with when its document's own
// are not known: the editor's defaults for G-code.
inline constexpr std::string_view kProgramCommentStarters = kDefaultCommentStarters;

// Reads text byte by byte as a control does, telling comment from program.
class CommentReading {
 public:
  explicit CommentReading(std::string_view starters) : stream_(starters) {}
  // Whether `c` stands outside every comment (see CommentStream).
  bool Read(char c) { return stream_.Read(c, IsNcLineEnd(c)); }
  bool InComment() const { return stream_.InComment(); }

 private:
  CommentStream stream_;
};

// Reads a stream for one mark by the rule above. Bytes come raw (compared
// with the mark as they stand) with the ASCII they read as. The last bytes
// read wait in a ring as long as the mark and the byte before it: a send
// reads a whole file through here.
class MarkReading {
 public:
  MarkReading() : MarkReading({}, 0, 0, {}) {}
  MarkReading(const QByteArray& mark, char first, char last, std::string_view commentStarters)
      : mark_(mark),
        first_(first),
        last_(last),
        opensComment_(first != '\0' && commentStarters.find(first) != std::string_view::npos),
        reading_(commentStarters),
        raw_(static_cast<size_t>(std::max<qsizetype>(mark.size() + 1, kWordBytes))),
        ascii_(raw_.size()),
        outside_(raw_.size()),
        dataBefore_(raw_.size()) {}
  // Reads one byte; true when it completes the mark begun outside comments
  // (the mark's own comment starter hides none of it: "%BEG"), not after a
  // word it would continue. Whether it ends there is known from
  // the next byte: EndsBefore.
  bool Read(char raw, char ascii) {
    const bool plain = reading_.Read(ascii);
    plainRun_ = plain ? plainRun_ + 1 : 0;
    if (++at_ == raw_.size()) at_ = 0;
    raw_[at_] = raw;
    ascii_[at_] = plain ? ascii : ' ';
    outside_[at_] = plain;
    dataBefore_[at_] = lineData_;
    const auto u = static_cast<uint8_t>(ascii);
    const bool data = plain && !reading_.InComment() && u > ' ' && u != 0x7F && raw != '\0';
    lineData_ = !IsNcLineEnd(ascii) && (lineData_ || data);
    ++count_;
    const qsizetype m = mark_.size();
    if (m == 0 || count_ < m || !outside_[Slot(m - 1)] || raw != mark_.back()) return false;
    for (qsizetype k = 1; k < m; ++k) {
      if (raw_[Slot(k)] != mark_.at(m - 1 - k)) return false;
    }
    afterData_ = dataBefore_[Slot(m - 1)];
    return MarkMayFollow(Back(m), first_);
  }
  // Whether the mark just read ends before `ascii` (see the rule above).
  bool EndsBefore(char ascii) const {
    if (afterData_ && opensComment_) {
      const auto u = static_cast<uint8_t>(ascii);
      return u <= ' ' || u == 0x7F;
    }
    return MarkEndsBefore(last_, ascii);
  }
  // Whether the mark just read began its line (nothing but blanks, framing
  // and comments before it).
  bool BeganLine() const { return !afterData_; }
  // Whether the last byte read completes a word of program data.
  bool EndsWord() const { return plainRun_ > 0 && IsNcWord(Back(2), Back(1), Back(0)); }
  // Whether the last bytes read spell `word` (at most kWordBytes long) as
  // ASCII outside comments, not after a letter: M99 in "N20 M99", not in
  // "(M99)" nor "PM99". Whether it ends there is known from the next byte
  // (MarkEndsBefore with its last character).
  bool EndsWith(std::string_view word) const {
    const auto n = static_cast<qsizetype>(word.size());
    for (qsizetype k = 0; k < n; ++k) {
      const char c = Back(n - 1 - k);
      if (c != word[static_cast<size_t>(k)] &&
          !(IsNcLetter(c) && (c | 0x20) == (word[static_cast<size_t>(k)] | 0x20)))
        return false;
    }
    return plainRun_ >= n && MarkMayFollow(Back(n), word.front());
  }
  // Whether the last byte read stood outside every comment.
  bool Outside() const { return plainRun_ > 0; }
  // Whether data stood on its line before the last byte read.
  bool DataBeforeLast() const { return count_ > 0 && dataBefore_[at_] != 0; }
  bool InComment() const { return reading_.InComment(); }

 private:
  QByteArray mark_;
  char first_, last_;
  bool opensComment_ = false;  // the mark's first byte starts comments
  CommentReading reading_;
  qsizetype plainRun_ = 0;
  static constexpr qsizetype kWordBytes = 4;
  // The last bytes read, raw, as read (a blank in a comment) and whether
  // they stood outside comments; at_ holds the last of them.
  std::vector<char> raw_, ascii_, outside_;
  // Whether data stood on its line before each of them.
  std::vector<char> dataBefore_;
  bool lineData_ = false;   // data on the line read so far
  bool afterData_ = false;  // the mark just read came after data on its line
  size_t at_ = static_cast<size_t>(-1);
  int64_t count_ = 0;
  size_t Slot(qsizetype k) const {
    return (at_ + raw_.size() - static_cast<size_t>(k)) % raw_.size();
  }
  // The `k`-th byte back as read (0 the last), a blank in a comment.
  char Back(qsizetype k) const { return count_ > k ? ascii_[Slot(k)] : '\n'; }
};

}  // namespace corvelle::dnc
