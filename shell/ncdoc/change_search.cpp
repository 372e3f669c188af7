/*
 * Byte-level searches over a whole document for change words, all positions being byte offsets.
 * The G-code search scans for the change letter in either case, skips letters that lie inside
 * comments, lets Judge decide on each candidate, and wraps once if asked. The conversational
 * search looks for a fixed word and accepts it only when the line-classification test for its kind
 * passes; it remembers the last rejected hit. LineOfPosition maps an offset back to an editor
 * line. Nothing is shared between calls.
 */
#include "shell/ncdoc/change_search.h"

#include <algorithm>
#include <cstring>

#include "ncmodel/comment_end.h"
#include "ncmodel/nc_word_tests.h"
#include "ncmodel/parse_block_words.h"

namespace corvelle::ncdoc {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// ASCII case folding only: bytes outside A-Z and a-z pass unchanged, whatever the locale.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// CR and LF both end a line, so a line starts after either one.
std::size_t LineStart(std::string_view t, std::size_t pos) {
  while (pos > 0 && !IsLineEnd(t[pos - 1])) --pos;
  return pos;
}
std::size_t LineEnd(std::string_view t, std::size_t pos) {
  while (pos < t.size() && !IsLineEnd(t[pos])) ++pos;
  return pos;
}
// Start of the line after the one holding `pos`, or npos at the last line.
std::size_t NextLineStart(std::string_view t, std::size_t pos) {
  std::size_t e = LineEnd(t, pos);
  if (e >= t.size()) return npos;
  // CRLF counts as one break: in "A\r\nB", the line end of 0 is the CR at 1, the LF at 2 is
  // skipped, and the result is 3.
  if (t[e] == '\r' && e + 1 < t.size() && t[e + 1] == '\n') ++e;
  return e + 1;
}

// First occurrence of `letter` in either case at or after `from`.
std::size_t FindLetter(std::string_view t, char letter, std::size_t from) {
  const char a = Upper(letter), b = Lower(letter);
  for (std::size_t i = from; i < t.size(); ++i)
    if (t[i] == a || t[i] == b) return i;
  return npos;
}
// Last occurrence of `letter` in either case before `before`.
std::size_t RFindLetter(std::string_view t, char letter, std::size_t before) {
  const char a = Upper(letter), b = Lower(letter);
  // Scanning goes down from min(before, size); a `before` of 0 finds nothing.
  for (std::size_t i = std::min(before, t.size()); i > 0; --i)
    if (t[i - 1] == a || t[i - 1] == b) return i - 1;
  return npos;
}

bool EqualNoCase(std::string_view t, std::size_t at, std::string_view word) {
  // A word that would run past the end of the text never matches.
  if (at + word.size() > t.size()) return false;
  for (std::size_t k = 0; k < word.size(); ++k)
    if (Upper(t[at + k]) != Upper(word[k])) return false;
  return true;
}
std::size_t FindWord(std::string_view t, std::string_view w, std::size_t from) {
  for (std::size_t i = from; i + w.size() <= t.size(); ++i)
    if (EqualNoCase(t, i, w)) return i;
  return npos;
}
std::size_t RFindWord(std::string_view t, std::string_view w, std::size_t before) {
  // A backward match ends at or before `before`.
  if (before < w.size()) return npos;
  // The first start tried is before - w.size(), so the match ends exactly at `before`: before 10
  // with " F" tries index 8 first.
  for (std::size_t i = std::min(before, t.size()) - w.size() + 1; i > 0; --i)
    if (EqualNoCase(t, i - 1, w)) return i - 1;
  return npos;
}

enum class Verdict { Accept, Reject };

struct Candidate {
  Verdict verdict = Verdict::Reject;
  // Becomes the caret (forwards) or anchor (backwards) of the selection.
  std::size_t end = 0;  // one past the change word
};

// Judges the letter at `hit`: a number must follow it (the wanted one when the
// context asks for one) and no comment may start in front of it on its line.
Candidate Judge(std::string_view t, std::size_t hit, const NcContext& context, int kind) {
  const std::size_t ls = LineStart(t, hit);
  const std::string_view line = t.substr(ls, LineEnd(t, hit) - ls);
  const std::size_t at = hit - ls;
  Candidate c;
  const int number = context.ChangeNumber(kind);
  // A negative number means any number will do, checked by the character right after the letter.
  if (number < 0) {
    c.end = hit + 1;
    const bool numberFollows =
        at + 1 < line.size() &&
        ((line[at + 1] >= '0' && line[at + 1] <= '9') || line[at + 1] == '.');
    // Columns are 1-based: a letter at index 3 of the line gives column 5, that of index 4.
    const int column = static_cast<int>(at) + 2;  // the character after the letter
    if (numberFollows && !CommentStartsBefore(context, line, column)) c.verdict = Verdict::Accept;
    return c;
  }
  ParsedBlockRecord words;
  ParseBlockWords(line, at, context, words);
  // Rejected unless the parse gives at least one word whose entry 1 has offset 0, a number,
  // non-empty text and a value equal to the wanted number: a wanted 6 accepts 6.0 and rejects 16.
  if (words.WordCount < 1 || words.WordOffset[1] != 0 || (words.WordFlags[1] & NoNumberFollows) ||
      words.WordText[1][0] == '\0' || words.WordValue[1] != static_cast<double>(number))
    return c;
  // The end counts one byte for the letter plus the length of the word's text, so text "06" gives
  // hit + 3.
  c.end = hit + 1 + std::strlen(words.WordText[1]);
  // The 1-based column just after the change word: no comment may start before it.
  const int caretColumn = static_cast<int>(c.end - ls) + 1;
  if (!CommentStartsBefore(context, line, caretColumn)) c.verdict = Verdict::Accept;
  return c;
}

ChangeHit Hit(std::size_t start, std::size_t end, bool backwards) {
  ChangeHit h;
  h.Found = true;
  h.Anchor = backwards ? end : start;
  h.Caret = backwards ? start : end;
  return h;
}

}  // namespace

ChangeHit FindChangeWordIn(std::string_view t, std::size_t caret, const NcContext& context,
                           int kind, bool backwards, bool wrap) {
  if (kind < 0 || kind > 2) return {};
  const char letter = context.ChangeLetter(kind);
  if (letter == 0) return {};
  // A caret past the end is taken as the end of the text.
  caret = std::min(caret, t.size());
  bool wrapped = false;
  std::size_t pos = caret;
  for (;;) {
    const std::size_t hit = backwards ? RFindLetter(t, letter, pos) : FindLetter(t, letter, pos);
    // Once wrapped, the search ends where it began.
    const bool pastStart = hit != npos && wrapped && (backwards ? hit < caret : hit >= caret);
    if (hit == npos || pastStart) {
      if (!wrap || wrapped || pastStart) return {};
      wrapped = true;
      // The second pass starts from the end of the text backwards, or from the top forwards.
      pos = backwards ? t.size() : 0;
      continue;
    }
    // A letter inside a comment is no candidate: the search goes on past
    // the comment, to the words after it.
    const std::size_t ls = LineStart(t, hit);
    const CommentSpan comment =
        CommentAround(t.substr(ls, LineEnd(t, hit) - ls), hit - ls,
                      [&](char ch) { return IsDocumentCommentStart(context, ch); });
    if (comment.Start != npos) {
      // CommentAround gives offsets within the line. A backward search goes on before the comment
      // and a forward one after it, so letters inside the comment are never judged.
      pos = ls + (backwards ? comment.Start : comment.End);
      continue;
    }
    const Candidate c = Judge(t, hit, context, kind);
    if (c.verdict == Verdict::Accept) return Hit(hit, c.end, backwards);
    if (backwards) {
      // Backwards, the letters before a rejected one on the same line are still tried.
      pos = hit;
    } else {
      // A rejected line is not searched further: its first candidate decides.
      pos = NextLineStart(t, hit);
      // A rejection on the last line wraps at once when allowed; the pastStart test then ends the
      // second pass at the caret.
      if (pos == npos) {
        if (!wrap || wrapped) return {};
        wrapped = true;
        pos = 0;
      }
    }
  }
}

ChangeHit FindConversationalChangeWordIn(std::string_view t, std::size_t caret,
                                         const NcContext& context, int kind, bool backwards) {
  // Matched in either case, spaces included, so " F" does not match an F at the very start of a
  // line.
  static constexpr std::string_view kWords[] = {"TOOL ", " F", " S"};
  ChangeHit result;
  if (kind < 0 || kind > 2) return result;
  const std::string_view word = kWords[kind];
  std::size_t pos = std::min(caret, t.size());
  for (;;) {
    const std::size_t hit = backwards ? RFindWord(t, word, pos) : FindWord(t, word, pos);
    if (hit == npos) return result;
    const std::size_t end = hit + word.size();
    const std::size_t ls = LineStart(t, hit);
    const std::string_view line = t.substr(ls, LineEnd(t, hit) - ls);
    // Where the caret would land; the speed test gets it as a 1-based column on the line.
    const std::size_t caretAfter = backwards ? hit : end;
    bool accept = false;
    if (kind == kToolChange) accept = IsToolChangeBlock(context, line);
    if (kind == kFeedChange) accept = IsFeedChangeBlock(context, line);
    if (kind == kSpeedChange)
      accept = IsSpeedChangeBlock(context, line, static_cast<int>(caretAfter - ls) + 1);
    if (accept) {
      ChangeHit h = Hit(hit, end, backwards);
      // An accepted hit still carries the last rejection met before it.
      h.LastRejected = result.LastRejected;
      return h;
    }
    result.LastRejected = hit;
    // Forwards resumes after the word, backwards before it, so the same hit is never judged twice.
    pos = backwards ? hit : end;
  }
}

int LineOfPosition(std::string_view t, std::size_t pos) {
  pos = std::min(pos, t.size());
  int line = 1;
  for (std::size_t i = 0; i < pos; ++i) {
    if (t[i] == '\n')
      ++line;
    else if (t[i] == '\r' && (i + 1 >= t.size() || t[i + 1] != '\n'))
      ++line;
  }
  return line;
}

}  // namespace corvelle::ncdoc
