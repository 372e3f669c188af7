#include "ncmodel/conv_words.h"

#include <algorithm>
#include <utility>

#include "ncmodel/decimal_text.h"
#include "ncmodel/motion_record.h"
#include "ncmodel/nc_chars.h"

namespace corvelle {

namespace {

constexpr std::string_view kJoinKeys[] = {" X ",  " Y ",  " Z ",  " S ", " F ",  " M ",
                                          " IX ", " IY ", " IZ ", " Q ", " PA ", " IPA "};

bool IsDelimiter(char c) { return static_cast<unsigned char>(c) <= ' ' || c == ','; }
bool IsSpaceOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

bool ContainsUpper(std::string_view text, std::string_view upperWord) {
  if (text.size() < upperWord.size()) return false;
  for (std::size_t i = 0; i + upperWord.size() <= text.size(); ++i) {
    std::size_t k = 0;
    while (k < upperWord.size() &&
           AsciiUpper(static_cast<unsigned char>(text[i + k])) == upperWord[k])
      ++k;
    if (k == upperWord.size()) return true;
  }
  return false;
}

// Does the sign at `sign` follow one of the joining keys' addresses, written
// after a blank (the "IZ-" of "L IZ- 2.5")?
bool AddressBeforeSign(std::string_view text, std::size_t sign) {
  std::size_t begin = sign;
  while (begin > 0 && sign - begin < 4 && IsAsciiAlpha(text[begin - 1])) --begin;
  if (begin == sign || begin == 0 || text[begin - 1] != ' ') return false;
  const std::string_view address = text.substr(begin, sign - begin);
  for (std::string_view key : kJoinKeys)
    if (key.substr(1, key.size() - 2) == address) return true;
  return false;
}

bool IsSign(char c) { return c == '+' || c == '-'; }

// Blanks between an address's sign and its number go, as the blank between
// the address and its sign did: IZ- 2.5 reads as IZ-2.5 and Z+ Q13 as Z+Q13.
void JoinSignsToNumbers(std::string& text) {
  const std::size_t n = text.size();
  std::size_t write = 0;
  std::size_t read = 0;
  while (read < n) {
    const char c = text[read++];
    text[write++] = c;
    if (!IsSign(c) || read >= n || text[read] != ' ') continue;
    std::size_t next = read;
    while (next < n && text[next] == ' ') ++next;
    const bool number =
        next < n && (IsAsciiDigit(text[next]) || text[next] == '.' || text[next] == 'Q');
    if (number && AddressBeforeSign(std::string_view(text.data(), write), write - 1)) read = next;
  }
  text.resize(write);
}

void ReplaceFirst(std::string& text, char c, std::string_view with) {
  const std::size_t at = text.find(c);
  if (at != std::string::npos) text.replace(at, 1, with);
}

}  // namespace

bool ParseFloatDot(std::string_view text, double& value) { return ReadDecimalText(text, value); }

bool StrToFloatDot(std::string_view text) {
  double ignored = 0.0;
  return ReadDecimalText(text, ignored);
}

bool SplitConversationalWord(std::string_view token, ConversationalWord& word) {
  // Short words are the rule; keep both parts on the stack.
  char number[64];
  char letters[64];
  std::size_t nn = 0;
  std::size_t nl = 0;
  bool lettersFirst = true;
  for (char c : token) {
    if (IsNumberChar(c)) {
      if (nn == sizeof number) return false;
      number[nn++] = c;
    } else {
      if (nl == sizeof letters) return false;
      letters[nl++] = static_cast<char>(AsciiUpper(static_cast<unsigned char>(c)));
      if (nn > 0) lettersFirst = false;
    }
  }
  if (nn == 0 || nl == 0) return false;
  std::string_view letterText(letters, nl);
  bool incremental = false;
  bool polarAngle = false;
  char letter = letterText.front();
  if (letterText.size() > 1) {
    if (letterText.front() == 'I') {
      letterText.remove_prefix(1);
      incremental = true;
    }
    if (letterText == "PA") {
      polarAngle = true;
      letter = kPolarAngleMark;
    } else if (letterText == "PR") {
      letter = kPolarRadiusMark;
    } else {
      letter = letterText.front();
    }
  }
  const std::string_view numberText(number, nn);
  double value = 0.0;
  if (!ParseFloatDot(numberText, value)) return false;
  word.Value = value;
  word.Letter = letter;
  word.HasDecimalPoint = numberText.find('.') != std::string_view::npos;
  word.Incremental = incremental;
  word.PolarAngle = polarAngle;
  word.LetterCount = static_cast<int>(letterText.size());
  word.LettersFirst = lettersFirst;
  return true;
}

double LastTokenValue(const std::vector<std::string_view>& tokens) {
  if (tokens.empty()) return UnsetValue;
  // Post-processors glue the parameter's name to its value (DEPTH-24.620,
  // DWELL0, F150): the number is what follows the leading letters.
  std::string_view last = tokens.back();
  while (!last.empty() && IsAsciiAlpha(last.front())) last.remove_prefix(1);
  double value = UnsetValue;
  if (last.empty() || !ParseFloatDot(last, value)) return UnsetValue;
  return value;
}

int PlaneFromAxisLetters(std::uint32_t letters) {
  const bool x = (letters & LetterBits::Of('X')) != 0;
  const bool y = (letters & LetterBits::Of('Y')) != 0;
  const bool z = (letters & LetterBits::Of('Z')) != 0;
  if (x && z) return 18;
  if (y && z) return 19;
  return 17;
}

bool HasCyclWord(std::string_view text) {
  return text.find("CYCL") != std::string_view::npos || text.find("cycl") != std::string_view::npos;
}

bool TokenIs(std::string_view token, std::string_view upperKeyword) {
  if (token.size() != upperKeyword.size()) return false;
  for (std::size_t i = 0; i < token.size(); ++i)
    if (AsciiUpper(static_cast<unsigned char>(token[i])) != upperKeyword[i]) return false;
  return true;
}

namespace {

// Up to four characters packed into one number, for quick keyword compares.
constexpr std::uint32_t Pack(std::string_view text) {
  std::uint32_t packed = static_cast<std::uint32_t>(text.size());
  for (char c : text) packed = (packed << 8) | static_cast<unsigned char>(c);
  return packed;
}

}  // namespace

ConversationalKeyword ClassifyConversationalKeyword(std::string_view token) {
  using K = ConversationalKeyword;
  struct Entry {
    std::uint32_t Packed;
    K Keyword;
  };
  static constexpr Entry kKeywords[] = {
      {Pack("L"), K::L},
      {Pack("C"), K::C},
      {Pack("X"), K::X},
      {Pack("Y"), K::Y},
      {Pack("Z"), K::Z},
      {Pack("F"), K::F},
      {Pack("LP"), K::LP},
      {Pack("CC"), K::CC},
      {Pack("CP"), K::CP},
      {Pack("CR"), K::CR},
      {Pack("CT"), K::CT},
      {Pack("RL"), K::LeftCompensation},
      {Pack("R+"), K::LeftCompensation},
      {Pack("RR"), K::RightCompensation},
      {Pack("R-"), K::RightCompensation},
      {Pack("DEP"), K::Dep},
      {Pack("RND"), K::RND},
      {Pack("CHF"), K::CHF},
      {Pack("LBL"), K::Lbl},
      {Pack("REP"), K::Rep},
      {Pack("M99"), K::M99},
      {Pack("DEF"), K::Def},
      {Pack("MAX"), K::Max},
      {Pack("APPR"), K::Appr},
      {Pack("TOOL"), K::Tool},
      {Pack("CALL"), K::Call},
      {Pack("CYCL"), K::Cycl},
      {Pack("FMAX"), K::FMax},
  };
  // Four characters fill the number and push the length out; tokens hold no
  // control characters, so no shorter keyword can collide with them.
  if (token.empty() || token.size() > 4) return K::None;
  std::uint32_t packed = static_cast<std::uint32_t>(token.size());
  for (char c : token)
    packed = (packed << 8) | static_cast<unsigned char>(AsciiUpper(static_cast<unsigned char>(c)));
  for (const Entry& e : kKeywords)
    if (e.Packed == packed) return e.Keyword;
  return K::None;
}

void SplitConversationalTokens(std::string& line, std::vector<std::string_view>& tokens,
                               std::vector<std::size_t>* quoted) {
  tokens.clear();
  if (quoted) quoted->clear();
  const std::size_t n = line.size();
  std::size_t p = 0;
  while (p < n && IsSpaceOrControl(line[p])) ++p;
  while (p < n) {
    if (line[p] == '"') {
      // Compact the quoted text in place: the token never grows.
      const std::size_t begin = p;
      std::size_t write = p;
      ++p;
      while (p < n) {
        if (line[p] == '"') {
          if (p + 1 < n && line[p + 1] == '"') {
            line[write++] = '"';
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        line[write++] = line[p++];
      }
      if (quoted) quoted->push_back(tokens.size());
      tokens.emplace_back(line.data() + begin, write - begin);
    } else {
      const std::size_t begin = p;
      while (p < n && !IsDelimiter(line[p])) ++p;
      tokens.emplace_back(line.data() + begin, p - begin);
    }
    while (p < n && IsSpaceOrControl(line[p])) ++p;
    if (p < n && line[p] == ',') {
      if (p + 1 == n) {
        tokens.emplace_back();
      }
      ++p;
      while (p < n && IsSpaceOrControl(line[p])) ++p;
    }
  }
}

std::string_view StripConversationalComment(std::string_view line) {
  const std::size_t semicolon = line.find(';');
  return semicolon == std::string_view::npos ? line : line.substr(0, semicolon);
}

bool IsBlankLine(std::string_view line) {
  for (char c : line)
    if (!IsSpaceOrControl(c)) return false;
  return true;
}

void PrepareConversationalLine(std::string_view line, std::string& out) {
  out.assign(line);
  ReplaceFirst(out, '=', " = ");
  if (ContainsUpper(out, "REP")) ReplaceFirst(out, '/', " / ");
  // Every key starts with a blank and a letter, and a blank is only removed
  // where no letter follows, so removing one key's blank can neither make
  // nor unmake another key's occurrence: one scan finds each key's first
  // occurrence, and the blanks go afterwards.
  constexpr std::size_t kKeys = sizeof kJoinKeys / sizeof kJoinKeys[0];
  std::size_t first[kKeys];
  std::size_t found = 0;
  for (std::size_t& f : first) f = std::string::npos;
  const std::string_view text(out);
  // The same scan notes whether a sign stands before a blank (rare), which
  // removing the keys' blanks can neither make nor unmake.
  bool signBeforeBlank = false;
  std::size_t i = 0;
  for (; i + 2 < text.size() && found < kKeys; ++i) {
    if (text[i] != ' ') continue;
    if (i > 0 && IsSign(text[i - 1])) signBeforeBlank = true;
    // A key is a blank, its letters and a blank: the letters must be the
    // whole run of letters after this blank.
    std::size_t j = i + 1;
    while (j < text.size() && j - i <= 4 && IsAsciiAlpha(text[j])) ++j;
    if (j == i + 1 || j >= text.size() || text[j] != ' ') continue;
    const std::string_view letters = text.substr(i + 1, j - i - 1);
    for (std::size_t k = 0; k < kKeys; ++k) {
      if (first[k] == std::string::npos &&
          kJoinKeys[k].substr(1, kJoinKeys[k].size() - 2) == letters) {
        first[k] = i;
        ++found;
        break;
      }
    }
    i = j - 1;  // the closing blank may open the next key
  }
  for (i = std::max<std::size_t>(i, 1); i < text.size() && !signBeforeBlank; ++i)
    signBeforeBlank = text[i] == ' ' && IsSign(text[i - 1]);
  if (found == 0) {
    if (signBeforeBlank) JoinSignsToNumbers(out);
    return;
  }
  std::size_t blanks[kKeys];
  std::size_t count = 0;
  for (std::size_t k = 0; k < kKeys; ++k) {
    if (first[k] == std::string::npos) continue;
    const std::size_t after = first[k] + kJoinKeys[k].size();
    if (after >= text.size() || !IsAsciiAlpha(text[after])) blanks[count++] = after - 1;
  }
  // At most a dozen positions: an insertion sort.
  for (std::size_t i = 1; i < count; ++i)
    for (std::size_t j = i; j > 0 && blanks[j - 1] > blanks[j]; --j)
      std::swap(blanks[j - 1], blanks[j]);
  std::size_t write = 0;
  std::size_t next = 0;
  for (std::size_t read = 0; read < out.size(); ++read) {
    if (next < count && blanks[next] == read) {
      ++next;
      continue;
    }
    out[write++] = out[read];
  }
  out.resize(write);
  if (signBeforeBlank) JoinSignsToNumbers(out);
}

}  // namespace corvelle
