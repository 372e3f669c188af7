#include "ncmodel/conv_words.h"

#include "ncmodel/decimal_text.h"
#include "ncmodel/motion_record.h"
#include "ncmodel/nc_chars.h"

namespace corvelle {

namespace {

constexpr std::string_view kJoinKeys[] = {" X ",  " Y ",  " Z ", " S ",  " F ",  " M ",
                                          " IX ", " IY ", " IZ ", " Q ", " PA ", " IPA "};

bool IsDelimiter(char c) { return static_cast<unsigned char>(c) <= ' ' || c == ','; }
bool IsSpaceOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

bool ContainsUpper(std::string_view text, std::string_view upperWord) {
  if (text.size() < upperWord.size()) return false;
  for (std::size_t i = 0; i + upperWord.size() <= text.size(); ++i) {
    std::size_t k = 0;
    while (k < upperWord.size() && AsciiUpper(static_cast<unsigned char>(text[i + k])) == upperWord[k])
      ++k;
    if (k == upperWord.size()) return true;
  }
  return false;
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
  for (char c : token) {
    if (IsNumberChar(c)) {
      if (nn == sizeof number) return false;
      number[nn++] = c;
    } else {
      if (nl == sizeof letters) return false;
      letters[nl++] = static_cast<char>(AsciiUpper(static_cast<unsigned char>(c)));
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
  return true;
}

double LastTokenValue(const std::vector<std::string_view>& tokens) {
  if (tokens.empty()) return UnsetValue;
  std::string_view last = tokens.back();
  if (!last.empty() && (last.front() == 'F' || last.front() == 'f')) last.remove_prefix(1);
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
  return text.find("CYCL") != std::string_view::npos ||
         text.find("cycl") != std::string_view::npos;
}

bool TokenIs(std::string_view token, std::string_view upperKeyword) {
  if (token.size() != upperKeyword.size()) return false;
  for (std::size_t i = 0; i < token.size(); ++i)
    if (AsciiUpper(static_cast<unsigned char>(token[i])) != upperKeyword[i]) return false;
  return true;
}

void SplitConversationalTokens(std::string& line, std::vector<std::string_view>& tokens) {
  tokens.clear();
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
      tokens.emplace_back(line.data() + begin, write - begin);
    } else {
      const std::size_t begin = p;
      while (p < n && !IsDelimiter(line[p])) ++p;
      tokens.emplace_back(line.data() + begin, p - begin);
    }
    while (p < n && IsSpaceOrControl(line[p])) ++p;
    if (p < n && line[p] == ',') {
      if (p + 1 == n) tokens.emplace_back();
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
  for (std::string_view key : kJoinKeys) {
    const std::size_t at = out.find(key);
    if (at == std::string::npos) continue;
    const std::size_t after = at + key.size();
    if (after >= out.size() || !IsAsciiAlpha(out[after])) out.erase(after - 1, 1);
  }
}

}  // namespace corvelle
