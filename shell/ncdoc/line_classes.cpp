/*
 * Builds the class string of one line, one colour code per character plus kClassEnd. ClassifyLine
 * starts every position plain; when colouring is on, it colours address letters (G-code,
 * conversational) or whole words (APT), then overlays comments, then tabs, then the selection.
 * Each later step overwrites the earlier ones, so a tab inside a comment still gets kClassTab and
 * a selection covers everything. ClassResumePoint and ClassifyLineFrom let a long G-code line be
 * coloured again from near an edit. Only G-code allows this, because its colour is decided afresh
 * at each character that is not part of a number.
 */
#include "shell/ncdoc/line_classes.h"

#include <algorithm>
#include <array>

#include "ncmodel/comment_end.h"
#include "ncmodel/nc_word_tests.h"

namespace corvelle::ncdoc {
namespace {

constexpr std::array<std::string_view, 6> kAptMajorWords = {"GOTO", "RAPID", "CIRCLE",
                                                            "FROM", "END",   "MOVARC"};
constexpr std::array<std::string_view, 20> kAptMinorWords = {
    "LOADTL", "SPINDL", "FEDRAT", "SELCTL", "DELAY",  "CUTCOM", "OPSTOP",
    "STOP",   "AUXFUN", "PREFUN", "DEFSUB", "ENDSUB", "CALSUB", "GOHOME",
    "OPSKIP", "UNITS",  "ORIGIN", "MODE",   "COOLNT", "CYCLE"};
constexpr std::array<std::string_view, 4> kAptCommentWords = {"$$", "PPRINT", "PARTNO", "REMARK"};

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsNumberChar(char c) { return (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-'; }

template <std::size_t N>
bool Contains(const std::array<std::string_view, N>& words, std::string_view w) {
  for (std::string_view x : words)
    if (x == w) return true;
  return false;
}

// A 256-entry table indexed by the unsigned byte, so bytes above 127 stay within it. Lookups pass
// upper-cased characters, so the letters given must be upper case to match.
struct LetterSet {
  explicit LetterSet(const std::string& letters) {
    for (char c : letters) in[static_cast<unsigned char>(c)] = true;
  }
  bool Has(char c) const { return in[static_cast<unsigned char>(c)]; }
  std::array<bool, 256> in{};
};

// A letter in the set starts a class that carries over the number characters after it; any other
// character resets to plain. Example: "G01 X5" with G and X in the set gives G,G,G,plain,X,X. A
// letter outside the set, such as F, is plain.
void GCodeLetters(std::string_view s, const LetterSet& letters, std::string& cls) {
  char c = kClassPlain;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char ch = Upper(s[i]);
    if (letters.Has(ch)) {
      c = ch;
    } else if (!IsNumberChar(ch)) {
      c = kClassPlain;
    }
    cls[i] = c;
  }
}

// Matches whole runs of letters, upper-cased, against the major list first and then the minor
// list. "goto/" marks its four letters major; unlisted words keep their class.
void AptWords(std::string_view s, std::string& cls) {
  std::string word;
  std::size_t i = 0;
  while (i < s.size()) {
    if (!IsLetter(s[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    word.clear();
    while (end < s.size() && IsLetter(s[end])) word.push_back(Upper(s[end++]));
    char code = 0;
    if (Contains(kAptMajorWords, word)) {
      code = kClassAptMajor;
    } else if (Contains(kAptMinorWords, word)) {
      code = kClassAptMinor;
    }
    if (code)
      for (std::size_t k = i; k < end; ++k) cls[k] = code;
    i = end;
  }
}

// A conversational address word needs a number right after its letter; "IX"
// and its kin colour the I with the axis letter.
void ConversationalLetters(std::string_view s, const LetterSet& letters, bool lowerIncrement,
                           std::string& cls) {
  // `c` is the colour carried along the current word. `afterLetter` is set from the address letter
  // up to the first character that is not part of a number.
  bool afterLetter = false, hasNumber = false;
  char c = kClassPlain;
  const std::size_t len = s.size();
  for (std::size_t i = 0; i < len; ++i) {
    const char ch = Upper(s[i]);
    if (letters.Has(ch) && !afterLetter) {
      // A letter in the last column starts no word.
      if (i + 1 < len) {
        cls[i] = ch;
        c = ch;
        afterLetter = true;
      }
      if (i > 0 && std::string_view("XYZABC").find(ch) != std::string_view::npos &&
          (s[i - 1] == 'I' || (lowerIncrement && s[i - 1] == 'i')))
        cls[i - 1] = c;
    } else if (afterLetter) {
      if (IsNumberChar(ch)) {
        hasNumber = true;
      } else {
        // The word ended with no number, so the letter just before it falls back to plain.
        if (!hasNumber) cls[i - 1] = kClassPlain;
        afterLetter = hasNumber = false;
        c = kClassPlain;
      }
      cls[i] = c;
    } else {
      cls[i] = c;
    }
  }
}

// Marks the comments of the line: in G-code every comment, from its start
// character to where it ends (a comment in parentheses that words follow ends
// at its ')', ncmodel/comment_end.h); in conversational programs from ';',
// in APT from a comment word, to the end of the line.
void MarkComments(std::string_view s, const NcContext& context, std::string& cls) {
  std::size_t from = std::string_view::npos;
  switch (context.FileType()) {
    case FileTypeGCode:
      for (std::size_t i = 0; i < s.size(); ++i) {
        if (!IsDocumentCommentStart(context, s[i])) continue;
        const std::size_t end = CommentEnd(s, i);
        for (std::size_t k = i; k < end; ++k) cls[k] = kClassComment;
        // Scanning resumes after the comment's end, so its inner characters never start another
        // comment.
        i = end - 1;
      }
      return;
    case FileTypeConversational:
      from = s.find(';');
      break;
    case FileTypeAptCl: {
      std::string upper(s);
      for (char& ch : upper) ch = Upper(ch);
      // This takes the first word of the list that occurs anywhere, not the leftmost one: "$$" is
      // tried before "PPRINT".
      for (std::string_view w : kAptCommentWords) {
        const std::size_t p = upper.find(w);
        if (p != std::string::npos) {
          from = p;
          break;
        }
      }
      break;
    }
    default:
      return;
  }
  if (from != std::string_view::npos)
    for (std::size_t k = from; k < s.size(); ++k) cls[k] = kClassComment;
}

// Text files get no letter, word or comment colouring and never a tool-change line.
bool Coloured(const LineClassOptions& o) {
  return !o.IsTextFile && o.Context.FileType() != FileTypeText;
}

void MarkTabs(std::string_view s, std::string& cls) {
  for (std::size_t k = 0; k < s.size(); ++k)
    if (s[k] == '\t') cls[k] = kClassTab;
}

void ApplySelection(int L, const LineSelection& sel, std::size_t len, LineClasses& out) {
  const int B = sel.BeginLine, E = sel.EndLine;
  if (B == 0 || E == 0) return;
  if (B < L && L < E) out.ToolLine = false;
  for (std::size_t k = 0; k < len; ++k) {
    const int i = static_cast<int>(k) + 1;
    const bool selected = (B < L && L < E) || (L == B && B != E && i >= sel.BeginColumn) ||
                          (L == E && B != E && i < sel.EndColumn) ||
                          (B == E && E == L && sel.BeginColumn <= i && i < sel.EndColumn);
    if (selected) out.Classes[k] = kClassSelected;
  }
}

}  // namespace

void ClassifyLine(std::string_view s, const LineClassOptions& o, LineClasses& out, int lineNumber,
                  const LineSelection& selection) {
  // One more slot than the line, for kClassEnd.
  out.Classes.assign(s.size() + 1, kClassPlain);
  out.ToolLine = false;
  std::string& cls = out.Classes;
  const int type = o.Context.FileType();
  const bool coloured = Coloured(o);
  if (coloured) {
    const LetterSet letters(o.HighlightLetters);
    if (type == FileTypeGCode) GCodeLetters(s, letters, cls);
    if (type == FileTypeAptCl) AptWords(s, cls);
    if (type == FileTypeConversational)
      ConversationalLetters(s, letters, o.LowerCaseIncrement, cls);
    MarkComments(s, o.Context, cls);
  }
  MarkTabs(s, cls);
  out.ToolLine = IsToolChangeLine(s, o);
  ApplySelection(lineNumber, selection, s.size(), out);
  cls[s.size()] = kClassEnd;
}

bool IsToolChangeLine(std::string_view s, const LineClassOptions& o) {
  if (!Coloured(o) || !o.ToolChangeBackground) return false;
  // The line is drawn as a tool change where every other part reads one.
  return IsToolChangeBlock(o.Context, s);
}

std::size_t ClassResumePoint(std::string_view s, std::size_t changed, const LineClassOptions& o) {
  std::size_t r = std::min(changed, s.size());
  if (!Coloured(o)) return r;
  // APT and conversational colouring carry state along the line, so any change means a full pass.
  if (o.Context.FileType() != FileTypeGCode) return std::string_view::npos;
  // A G-code letter colours the number after it: start again at a character
  // that is not part of a number, where the colour is decided afresh.
  while (r > 0 && r < s.size() && IsNumberChar(s[r])) --r;
  return r;
}

void ClassifyLineFrom(std::string_view line, std::size_t from, bool commentBefore,
                      const LineClassOptions& o, LineClasses& out) {
  const std::string_view s = line.substr(std::min(from, line.size()));
  out.Classes.assign(s.size() + 1, kClassPlain);
  out.ToolLine = false;
  std::string& cls = out.Classes;
  if (Coloured(o) && o.Context.FileType() == FileTypeGCode) {
    if (commentBefore) {
      // The comment runs from before `from` to the end of the line, so the whole rest is comment;
      // the extra slot then takes kClassEnd.
      cls.assign(s.size(), kClassComment);
      cls.push_back(kClassPlain);
    } else {
      GCodeLetters(s, LetterSet(o.HighlightLetters), cls);
      MarkComments(s, o.Context, cls);
    }
  }
  MarkTabs(s, cls);
  cls[s.size()] = kClassEnd;
}

LineClasses ClassifyLine(std::string_view line, const LineClassOptions& options, int lineNumber,
                         const LineSelection& selection) {
  LineClasses out;
  ClassifyLine(line, options, out, lineNumber, selection);
  return out;
}

}  // namespace corvelle::ncdoc
