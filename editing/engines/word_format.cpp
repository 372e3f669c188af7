// The two passes of Word Format: G-code blocks rebuilt word by word, and
// conversational lines split into blank-separated words.
#include "editing/engines/word_format.h"

#include <vector>

#include "editing/engines/byte_set.h"
#include "ncmodel/conv_words.h"
#include "ncmodel/nc_chars.h"
#include "ncmodel/nc_word_tests.h"
#include "ncmodel/number_text.h"
#include "ncmodel/parse_block_words.h"

namespace corvelle {

namespace {

// Only letters can be chosen as addresses.
ByteSet MakeLetterTable(std::string_view letters) {
  std::string only;
  for (const char c : letters)
    if (IsAsciiAlpha(c)) only.push_back(c);
  return MakeByteSet(only);
}

// Everything a pass needs besides the text.
struct Pass {
  const WordFormatOptions& options;
  NumberFormat format;
  ByteSet letters;
};

// The new number text of a word: "0" for a zero with No Decimal on Zero.
void AppendNumber(const Pass& pass, double value, bool hasPoint, std::string& out) {
  if (pass.options.noDecimalOnZero && value == 0.0) {
    out.push_back('0');
    return;
  }
  const WordFormatOptions& o = pass.options;
  out += FormatWordNumber(value, pass.format, hasPoint, o.decimalsAssumed, o.includePoint,
                          o.suppressTrailing, o.suppressLeading, o.oneBefore, o.oneAfter,
                          o.digitsAfter);
}

// ---------------------------------------------------------------- G-code pass

class GCodeBlockFormatter {
 public:
  GCodeBlockFormatter(const Pass& pass, const NcContext& context)
      : pass_(pass), context_(context) {}

  // Appends the block, rebuilt when one of its words changes; false (and
  // nothing appended) when no word changes.
  bool Format(std::string_view block, std::string& out) {
    ParseBlockWords(block, 0, context_, words_);
    const int count = words_.WordCount;
    // The last slot holds no number text and nothing after it was read: that
    // part of the block is copied as it stands.
    const int usable = count >= kMaxBlockWords ? kMaxBlockWords - 1 : count;
    const std::size_t blockEnd = static_cast<std::size_t>(words_.BlockLength);
    const std::size_t usableEnd =
        usable < count ? static_cast<std::size_t>(words_.WordOffset[usable + 1]) : blockEnd;

    cores_.resize(static_cast<std::size_t>(usable) + 1);
    bool any = false;
    for (int i = 1; i <= usable; ++i) {
      Core& core = cores_[static_cast<std::size_t>(i)];
      const std::size_t start = static_cast<std::size_t>(words_.WordOffset[i]);
      const std::size_t segmentEnd =
          i < usable ? static_cast<std::size_t>(words_.WordOffset[i + 1]) : usableEnd;
      core.end = segmentEnd;
      core.affected = false;
      const bool comment = words_.CommentFlag && i == count;
      if (!comment) {
        // Blanks in front of the next word belong to the gap, which the
        // rebuilt block writes as one blank at most.
        while (core.end > start + 1 && block[core.end - 1] == ' ') --core.end;
        core.affected = IsAffected(i, block.substr(start + 1, core.end - start - 1));
      }
      any = any || core.affected;
    }
    if (!any) return false;

    // Before the first word: leading blanks go; anything else stays.
    const std::size_t first =
        usable > 0 ? static_cast<std::size_t>(words_.WordOffset[1]) : usableEnd;
    AppendUnlessBlank(block.substr(0, first), out);
    for (int i = 1; i <= usable; ++i) {
      const Core& core = cores_[static_cast<std::size_t>(i)];
      const std::size_t start = static_cast<std::size_t>(words_.WordOffset[i]);
      const std::int32_t flags = words_.WordFlags[i];
      const bool blank =
          i > 1 && (flags & BlankBefore) != 0 && (core.affected || (flags & HashLetter) == 0);
      if (blank) out.push_back(' ');
      out.push_back(block[start]);
      if (core.affected) {
        double value = words_.WordValue[i];
        if (value == 0.0) value = words_.WordText[i][0] == '-' ? NegativeZeroMarker : 0.0;
        AppendNumber(pass_, value, (flags & DecimalPointSeen) != 0, out);
      } else {
        out.append(block.substr(start + 1, core.end - start - 1));
      }
    }
    // What the word tables do not hold: words past the last slot, and text
    // after a NUL, which ends the block for the tokenizer.
    const std::size_t tailStart = usable > 0 ? cores_[static_cast<std::size_t>(usable)].end : first;
    if (usable < count) out.append(block.substr(tailStart, blockEnd - tailStart));
    if (blockEnd < block.size()) out.append(block.substr(blockEnd));
    return true;
  }

 private:
  struct Core {
    std::size_t end = 0;  // end of the word's own characters
    bool affected = false;
  };

  bool IsAffected(int i, std::string_view afterAddress) const {
    const auto letter = static_cast<unsigned char>(words_.WordLetter[i] & 0xFF);
    if (words_.WordLetter[i] == LeadingNumberWord || !pass_.letters[letter]) return false;
    if ((words_.WordFlags[i] & HashValue) != 0) return false;
    while (!afterAddress.empty() && afterAddress.front() == ' ') afterAddress.remove_prefix(1);
    return IsPlainNumberText(afterAddress);
  }

  static void AppendUnlessBlank(std::string_view s, std::string& out) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    out.append(s);
  }

  const Pass& pass_;
  const NcContext& context_;
  ParsedBlockRecord words_;
  std::vector<Core> cores_;
};

void GCodePass(const Pass& pass, std::string_view text, const NcContext& context, std::string& out,
               const ProgressCallback& progress) {
  GCodeBlockFormatter formatter(pass, context);
  ProgressReporter reporter(progress, text.size());
  ForEachLine(text, [&](const TextLine& line) {
    if (line.ending.empty() && line.content.empty()) return true;
    if (!formatter.Format(line.content, out)) out.append(line.content);
    // Every block ends with a line break, the last one included.
    out.append(line.ending.empty() ? std::string_view("\r\n") : line.ending);
    reporter.Update(line.offset + line.content.size());
    return true;
  });
}

// ------------------------------------------------------------ conversational

// The words of a line: separated by characters 1 to 32 and commas; a run of
// separators counts once, two commas give an empty word between them, a comma
// at the very end gives a last empty word, and a word in backquotes loses
// them (a doubled backquote inside stands for one).
void SplitWords(std::string_view s, std::vector<std::string>& words) {
  words.clear();
  auto isSeparator = [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 1 && u <= 32;
  };
  std::size_t p = 0;
  const std::size_t n = s.size();
  while (p < n && isSeparator(s[p])) ++p;
  while (p < n) {
    std::string word;
    if (s[p] == '`') {
      ++p;
      while (p < n) {
        if (s[p] == '`') {
          if (p + 1 < n && s[p + 1] == '`') {
            word.push_back('`');
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        word.push_back(s[p++]);
      }
    } else {
      const std::size_t start = p;
      while (p < n && !isSeparator(s[p]) && s[p] != ',') ++p;
      word.assign(s.substr(start, p - start));
    }
    words.push_back(std::move(word));
    while (p < n && isSeparator(s[p])) ++p;
    if (p < n && s[p] == ',') {
      if (p + 1 == n) words.emplace_back();
      ++p;
      while (p < n && isSeparator(s[p])) ++p;
    }
  }
}

class ConversationalLineFormatter {
 public:
  explicit ConversationalLineFormatter(const Pass& pass) : pass_(pass) {
    for (char c = 'A'; c <= 'Z'; ++c)
      if (pass.letters[static_cast<unsigned char>(c)]) tokens_.push_back(std::string{' ', c, ' '});
    for (const char c : {'X', 'Y', 'Z'})
      if (pass.letters[static_cast<unsigned char>(c)])
        tokens_.push_back(std::string{' ', 'I', c, ' '});
  }

  // Appends the line rebuilt from its words; false (nothing appended) when
  // nothing in it changes.
  bool Format(std::string_view content, std::string& out) {
    const bool commentLine = IsCommentOnlyBlock(content, FileTypeConversational, "");
    if (commentLine) return false;
    line_.assign(content);
    bool changed = false;
    // An address written apart from its number ("X +10") is joined to it.
    for (const std::string& token : tokens_) {
      const std::size_t at = line_.find(token);
      if (at == std::string::npos) continue;
      const std::size_t after = at + 3;  // the fourth character from the token's first
      if (at + 1 < line_.size() - 3 && after < line_.size() && IsAsciiAlpha(line_[after])) continue;
      line_.erase(at + token.size() - 1, 1);
      changed = true;
    }
    SplitWords(line_, words_);
    formatted_.clear();
    bool inComment = false;
    for (const std::string& word : words_) {
      // A comment runs from its ';' to the end of the line, whether the ';'
      // stands alone or opens a word.
      if (!word.empty() && word.front() == ';') inComment = true;
      ConversationalWord w;
      if (!inComment && SplitConversationalWord(word, w) && IsFormattable(w)) {
        if (w.Incremental) formatted_.push_back('I');
        formatted_.push_back(w.Letter);
        // "-0" is a plain zero here.
        AppendNumber(pass_, w.Value == 0.0 ? 0.0 : w.Value, w.HasDecimalPoint, formatted_);
        changed = true;
      } else {
        formatted_.append(word);
      }
      formatted_.push_back(' ');
    }
    if (!changed) return false;
    out.append(formatted_);
    return true;
  }

 private:
  // Only a single address letter (after an incremental I) in front of the
  // number: "DL+0.5" or "CCX+10" keep their letters whole.
  bool IsFormattable(const ConversationalWord& w) const {
    return w.LetterCount == 1 && w.LettersFirst &&
           pass_.letters[static_cast<unsigned char>(w.Letter)];
  }

  const Pass& pass_;
  std::vector<std::string> tokens_;
  std::string line_;
  std::vector<std::string> words_;
  std::string formatted_;
};

void ConversationalPass(const Pass& pass, std::string_view text, std::string& out,
                        const ProgressCallback& progress) {
  ConversationalLineFormatter formatter(pass);
  ProgressReporter reporter(progress, text.size());
  ForEachLine(text, [&](const TextLine& line) {
    if (line.ending.empty() && line.content.empty()) return true;
    if (formatter.Format(line.content, out)) {
      out.append("\r\n");
    } else {
      out.append(line.content);
      out.append(line.ending.empty() ? std::string_view("\r\n") : line.ending);
    }
    reporter.Update(line.offset + line.content.size());
    return true;
  });
}

}  // namespace

void WriteWordFormatText(int fileType, std::string_view text, std::string_view letters,
                         const WordFormatOptions& options, const NcContext& context,
                         std::string& out, const ProgressCallback& progress) {
  const Pass pass{options, BuildNumberFormat(options), MakeLetterTable(letters)};
  out.reserve(out.size() + text.size() + text.size() / 8 + 2);
  if (fileType == FileTypeConversational) {
    ConversationalPass(pass, text, out, progress);
  } else {
    GCodePass(pass, text, context, out, progress);
  }
}

WorkfileResult WriteWordFormatWorkfile(int fileType, std::string_view text,
                                       std::string_view letters, const WordFormatOptions& options,
                                       const NcContext& context, const ProgressCallback& progress,
                                       const std::string& tempFolder) {
  return RunWorkfileCommand(
      text,
      [&](std::string_view in, std::string& out) {
        WriteWordFormatText(fileType, in, letters, options, context, out, progress);
        return true;
      },
      tempFolder);
}

}  // namespace corvelle
