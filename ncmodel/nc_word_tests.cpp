#include "ncmodel/nc_word_tests.h"

#include <cstddef>

#include "ncmodel/block_lines.h"
#include "ncmodel/comment_end.h"
#include "ncmodel/nc_chars.h"

namespace corvelle {

namespace {

inline bool InSet(std::string_view set, char c) { return set.find(c) != std::string_view::npos; }

// Characters that end the search for a comment in front of a G-code word.
inline bool IsExpressionChar(char c) {
  switch (c) {
    case '#':
    case '=':
    case '+':
    case '-':
    case '*':
    case '[':
    case ']':
      return true;
    default:
      return false;
  }
}

// The comment test of the document type: the document's own set for G-code,
// ';' for conversational programs, nothing for the other types.
struct CommentSet {
  const NcContext& context;
  bool IsStart(char c) const {
    if (context.FileType() == FileTypeGCode)
      return context.IsCommentStart(static_cast<unsigned char>(c));
    return c == ';';
  }
  bool Applies() const {
    return context.FileType() == FileTypeGCode || context.FileType() == FileTypeConversational;
  }
};

// 1-based position of the first `needle` in `hay` from 0-based index `from`,
// comparing as upper case (the block is upper-cased before these searches);
// 0 when none.
int FindUpper(std::string_view hay, std::string_view needle, std::size_t from = 0,
              std::size_t window = std::string_view::npos) {
  if (from >= hay.size()) return 0;
  std::size_t last = hay.size();
  if (window != std::string_view::npos && from + window < last) last = from + window;
  if (needle.size() > last - from) return 0;
  for (std::size_t i = from; i + needle.size() <= last; ++i) {
    std::size_t k = 0;
    while (k < needle.size() && AsciiUpper(hay[i + k]) == needle[k]) ++k;
    if (k == needle.size()) return static_cast<int>(i + 1);
  }
  return 0;
}

inline bool IsNumberStart(char c) { return (c >= '0' && c <= '9') || c == '.' || c == '+'; }

// Conversational " F" / " S" words: the occurrences are searched from left to
// right, each search covering at most 100 characters; the first one whose
// letter is followed by a number is returned (1-based position of its
// blank), 0 when there is none.
int FindNumberedWord(std::string_view block, char letter) {
  const char needle[2] = {' ', letter};
  std::size_t from = 0;
  for (;;) {
    const int at = FindUpper(block, std::string_view(needle, 2), from, 100);
    if (at == 0) return 0;
    const std::size_t after = static_cast<std::size_t>(at) + 1;  // 0-based, after the letter
    if (after < block.size() && IsNumberStart(block[after])) return at;
    from = static_cast<std::size_t>(at);  // the character after this blank
  }
}

// The first tool letter outside the block's comments decides.
bool IsGCodeToolChange(const NcContext& context, std::string_view block) {
  const char letter = context.ChangeLetter(0);
  if (letter == '\0') return false;
  const std::size_t at = FindLetterOutsideComments(context, block, letter, false);
  if (at == std::string_view::npos) return false;
  return ToolNumberMatches(context, block, static_cast<int>(at) + 1);
}

}  // namespace

bool BlockStartsWithOneOf(const NcContext& context, std::string_view block, std::string_view set) {
  const bool documentSet = set == " ";
  if (context.FileType() == FileTypeGCode) {
    for (std::size_t i = 0; i < block.size(); ++i) {
      const char c = block[i];
      const bool inSet =
          documentSet ? context.IsCommentStart(static_cast<unsigned char>(c)) : InSet(set, c);
      if (inSet) {
        // A comment that words follow does not make the block a comment.
        const std::size_t end = CommentEnd(block, i);
        if (end == block.size()) return true;
        i = end - 1;
        continue;
      }
      if (IsAsciiAlpha(c) && c != 'N' && c != 'n') return false;
      if (IsExpressionChar(c)) return false;
    }
    return false;
  }
  if (context.FileType() == FileTypeConversational) {
    for (char c : block) {
      if (c == ';') return true;
      if (IsAsciiAlpha(c) && c != 'N' && c != 'n') return false;
    }
  }
  return false;
}

bool FirstNonBlankIsOneOf(std::string_view text, std::string_view set) {
  for (char c : text) {
    if (InSet(set, c)) return true;
    if (c != ' ') return false;
  }
  return false;
}

bool IsDocumentCommentStart(const NcContext& context, char c) {
  return CommentSet{context}.Applies() && CommentSet{context}.IsStart(c);
}

std::size_t FindLetterOutsideComments(const NcContext& context, std::string_view block, char letter,
                                      bool anyCase, std::size_t from) {
  const char upper = anyCase ? AsciiUpper(letter) : letter;
  return FindOutsideComments(
      block, [&](char c) { return IsDocumentCommentStart(context, c); },
      [&](char c) { return c == letter || (anyCase && AsciiUpper(c) == upper); }, from);
}

bool CommentStartsBefore(const NcContext& context, std::string_view text, int pos) {
  if (pos <= 1) return false;
  return CommentRunsOnTo(text, static_cast<std::size_t>(pos - 1),
                         [&](char c) { return IsDocumentCommentStart(context, c); });
}

bool CommentStartsBeforeOnLine(const NcContext& context, std::string_view text, int pos) {
  if (pos < 1 || text.empty()) return false;
  std::size_t end = static_cast<std::size_t>(pos);
  if (end > text.size()) end = text.size();
  const std::string_view block = BlockAt(text, end);
  return CommentRunsOnTo(block, end - OffsetIn(text, block), [&](char c) {
    return context.IsCommentStart(static_cast<unsigned char>(c));
  });
}

bool ToolNumberMatches(const NcContext& context, std::string_view text, int pos) {
  const int wanted = context.ChangeNumber(0);
  if (wanted < 0) return true;
  if (pos < 1 || static_cast<std::size_t>(pos) >= text.size()) return false;
  long long number = 0;
  bool any = false;
  bool overflow = false;
  for (std::size_t i = static_cast<std::size_t>(pos); i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') break;
    any = true;
    number = number * 10 + (c - '0');
    if (number > 0x7FFFFFFF) {
      overflow = true;
      break;
    }
  }
  const long long found = (any && !overflow) ? number : -999;
  return found == wanted;
}

bool IsToolChangeBlock(const NcContext& context, std::string_view block) {
  if (BlockStartsWithOneOf(context, block, " ")) return false;
  if (context.FileType() == FileTypeGCode) return IsGCodeToolChange(context, block);
  if (context.FileType() != FileTypeConversational) return false;
  const int b = FindUpper(block, "TOOL");
  if (b == 0 || CommentStartsBefore(context, block, b)) return false;
  // "CALL" within the ten characters that begin with the L of "TOOL".
  const int call = FindUpper(block, "CALL", static_cast<std::size_t>(b + 2), 10);
  if (call == 0) return false;
  return !CommentStartsBefore(context, block, call);
}

bool IsToolChangeLine(const NcContext& context, std::string_view block) {
  if (BlockStartsWithOneOf(context, block, " ")) return false;
  if (context.FileType() == FileTypeGCode) return IsGCodeToolChange(context, block);
  if (context.FileType() != FileTypeConversational) return false;
  const int b = FindUpper(block, "TOOL CALL");
  return b != 0 && !CommentStartsBefore(context, block, b);
}

bool IsFeedChangeBlock(const NcContext& context, std::string_view block) {
  if (BlockStartsWithOneOf(context, block, " ")) return false;
  const int b = FindUpper(block, " F");
  if (b != 0) {
    if (CommentStartsBefore(context, block, b)) return false;
    // "F MAX": MAX in the ten characters that begin two places after the F.
    const int max = FindUpper(block, "MAX", static_cast<std::size_t>(b + 2), 10);
    if (max != 0 && !CommentStartsBefore(context, block, max)) return true;
  }
  return FindNumberedWord(block, 'F') != 0;
}

bool IsSpeedChangeBlock(const NcContext& context, std::string_view block, int caretColumn) {
  if (BlockStartsWithOneOf(context, block, " ")) return false;
  const int b = FindUpper(block, " S");
  if (b == 0 || CommentStartsBefore(context, block, b)) return false;
  const int at = FindNumberedWord(block, 'S');
  return at != 0 && at >= caretColumn - 3;
}

bool IsCommentOnlyBlock(std::string_view block, int fileType, std::string_view set) {
  if (fileType == FileTypeConversational) {
    for (char c : block) {
      if (c == ';') return true;
      if (IsAsciiAlpha(c) && c != 'N' && c != 'n') return false;
    }
    return false;
  }
  if (fileType != FileTypeGCode) return false;
  if (set == " ") set = kCommentOnlyDefaultSet;
  return FindOutsideComments(
             block, [&](char c) { return InSet(set, c); },
             [](char c) {
               return (IsAsciiAlpha(c) && c != 'N' && c != 'n') || IsExpressionChar(c);
             }) == std::string_view::npos;
}

}  // namespace corvelle
