#pragma once
// Where a comment in a block ends: one rule for every part that looks at a
// block (the tokenizer, and through it the readers, the drawings and the
// estimate; the word tests; the tool list; the change searches; the
// colouring), so that a word the machine runs is read, found and coloured as
// a word everywhere.
//
// A comment starts at a comment-start character of the document. One in
// parentheses ends at its ')' when more than blanks follow it: the words
// after it are read ("N10 (ROUGH) T3 M6"). Every other comment, and one in
// parentheses that no ')' closes or that only blanks follow, runs to the end
// of its block.
//
// Text that arrives a byte at a time (a program coming down a serial line)
// is read by the same rule through CommentStream below.
#include <bitset>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace corvelle {

// The byte that closes a comment begun by `start` before its block ends:
// ')' for '('; none (0) for every other comment start, which runs to the
// end of its block.
constexpr char CommentCloser(char start) { return start == '(' ? ')' : '\0'; }

// The byte after the comment whose start character stands at `start`, in a
// block that ends at `blockEnd` (its line break, or the end of the text):
// the byte after the ')' that closes it, or `blockEnd`.
inline const char* CommentEnd(const char* start, const char* blockEnd) {
  if (start >= blockEnd || CommentCloser(*start) == '\0') return blockEnd;
  const void* found =
      std::memchr(start + 1, CommentCloser(*start), static_cast<std::size_t>(blockEnd - start - 1));
  if (found == nullptr) return blockEnd;
  const char* after = static_cast<const char*>(found) + 1;
  for (const char* q = after; q < blockEnd; ++q)
    if (*q != ' ' && *q != '\t') return after;
  return blockEnd;
}

// The same on one block's text: the index after the comment that starts at
// index `start`, or block.size().
inline std::size_t CommentEnd(std::string_view block, std::size_t start) {
  if (start >= block.size()) return block.size();
  const char* b = block.data();
  return static_cast<std::size_t>(CommentEnd(b + start, b + block.size()) - b);
}

// The comment that holds index `at` of the block (its start character
// included): [Start, End). Start is npos when `at` lies outside every
// comment. `isStart` tells the document's comment-start characters.
struct CommentSpan {
  std::size_t Start = std::string_view::npos;
  std::size_t End = std::string_view::npos;
};
template <class IsStart>
CommentSpan CommentAround(std::string_view block, std::size_t at, IsStart isStart) {
  for (std::size_t i = 0; i < block.size() && i <= at; ++i) {
    if (!isStart(block[i])) continue;
    const std::size_t end = CommentEnd(block, i);
    if (at < end) return {i, end};
    i = end - 1;
  }
  return {};
}

// Does a comment that starts before index `at` of the block run on to `at`
// (with `at` at or past the block's end: to its end)?
template <class IsStart>
bool CommentRunsOnTo(std::string_view block, std::size_t at, IsStart isStart) {
  if (block.empty() || at == 0) return false;
  const CommentSpan c = CommentAround(block, at < block.size() ? at : block.size() - 1, isStart);
  return c.Start != std::string_view::npos && c.Start < at;
}

// The first index at or after `from` whose byte `wanted` takes and that lies
// outside every comment of the block; npos when there is none.
template <class IsStart, class Wanted>
std::size_t FindOutsideComments(std::string_view block, IsStart isStart, Wanted wanted,
                                std::size_t from = 0) {
  for (std::size_t i = 0; i < block.size(); ++i) {
    if (isStart(block[i])) {
      i = CommentEnd(block, i) - 1;
      continue;
    }
    if (i >= from && wanted(block[i])) return i;
  }
  return std::string_view::npos;
}

// The rule above read a byte at a time. Read tells whether a byte stands
// outside every comment, that is whether no comment was open before it: a
// comment's start byte stands outside (so a tape's "%" is read as one where
// "%" also starts comments), the bytes after it are the comment's up to its
// closer or its block's end, which the caller tells. Blanks between a ')'
// and the end of its block belong to the comment by CommentEnd; a stream
// cannot know yet that only blanks follow, and no word or mark is made of
// blanks, so it ends the comment at the ')'. As for the tokenizer, a blank
// or a line break never starts a comment.
//   O1111 ; STEPOVER 40%    "%" inside: ";" runs to the end of the block
//   (FEED 100%) N10 X1      "%" inside; "N10 X1" outside
class CommentStream {
 public:
  explicit CommentStream(std::string_view starters = {}) {
    for (const char c : starters) {
      if (c != ' ' && c != '\r' && c != '\n' && c != '\0')
        starts_.set(static_cast<unsigned char>(c));
    }
  }
  // Reads `c`; `blockEnd`: it ends its block (a line break).
  bool Read(char c, bool blockEnd) {
    if (blockEnd) {
      open_ = false;
      return true;
    }
    if (open_) {
      open_ = closer_ == '\0' || c != closer_;
      return false;
    }
    if (starts_.test(static_cast<unsigned char>(c))) {
      open_ = true;
      closer_ = CommentCloser(c);
    }
    return true;
  }
  bool InComment() const { return open_; }

 private:
  std::bitset<256> starts_;
  bool open_ = false;
  char closer_ = '\0';
};

}  // namespace corvelle
