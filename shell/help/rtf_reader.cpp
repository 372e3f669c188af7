/*
 * Turns the bytes of a reference file into paragraphs of formatted runs holding UTF-8 text.
 * ReadRtf sends text that starts with "{\rtf" to Reader and anything else to ReadPlainLines.
 * Reader walks the bytes once: braces save and restore the formatting State on a stack, and
 * control words change that state or produce characters. Put appends each character to the last
 * paragraph and opens a new run when bold, italic or size differ. Single bytes in both paths are
 * read as Windows-1252.
 */
#include "shell/help/rtf_reader.h"

#include <cctype>
#include <cstdint>
#include <optional>

namespace corvelle::help {
namespace {

// Windows-1252 0x80..0x9F as Unicode; the rest of the page is Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Encodes one code point as UTF-8 in one to four bytes, chosen by its range; for example 0xE9 is
// below 0x800 and becomes 0xC3 0xA9.
void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Only bytes 0x80..0x9F go through the table; every other byte is its own code point, so 0xE9
// stays 0xE9.
std::uint32_t FromCp1252(unsigned char byte) {
  return byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : byte;
}

// Groups whose text is not part of the document.
bool IsSkippedDestination(std::string_view word) {
  static constexpr std::string_view kSkipped[] = {"fonttbl",
                                                  "colortbl",
                                                  "stylesheet",
                                                  "info",
                                                  "pict",
                                                  "object",
                                                  "header",
                                                  "footer",
                                                  "headerl",
                                                  "headerr",
                                                  "headerf",
                                                  "footerl",
                                                  "footerr",
                                                  "footerf",
                                                  "fldinst",
                                                  "listtable",
                                                  "listoverridetable",
                                                  "rsidtbl",
                                                  "generator",
                                                  "themedata",
                                                  "colorschememapping",
                                                  "datastore",
                                                  "latentstyles",
                                                  "xmlnstbl",
                                                  "filetbl",
                                                  "revtbl",
                                                  "footnote",
                                                  "bkmkstart",
                                                  "bkmkend",
                                                  "pgdsctbl",
                                                  "mmathPr",
                                                  "wgrffmtfilter"};
  for (std::string_view skipped : kSkipped)
    if (word == skipped) return true;
  return false;
}

// The formatting in force in one group. '{' pushes a copy and '}' restores it, so a change such as
// \b, or a skip, ends with its group.
struct State {
  bool bold = false;
  bool italic = false;
  int halfPoints = 24;
  bool skip = false;
  int unicodeSkip = 1;  // characters that follow \u as its fallback
};

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  std::vector<RtfParagraph> Run() {
    // A first empty paragraph lets Put and the final trim use paragraphs_.back() from the start.
    paragraphs_.emplace_back();
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '{') {
        ++pos_;
        stack_.push_back(state_);
      } else if (c == '}') {
        ++pos_;
        // A '}' without its '{' is ignored and leaves the current state as it is.
        if (!stack_.empty()) {
          state_ = stack_.back();
          stack_.pop_back();
        }
      } else if (c == '\\') {
        ++pos_;
        ControlWord();
      } else if (c == '\r' || c == '\n') {
        ++pos_;
      } else {
        ++pos_;
        Put(FromCp1252(static_cast<unsigned char>(c)));
      }
    }
    // The text ends with a paragraph mark: no empty line after it.
    if (paragraphs_.size() > 1 && paragraphs_.back().runs.empty()) paragraphs_.pop_back();
    return std::move(paragraphs_);
  }

 private:
  void Put(std::uint32_t code) {
    if (state_.skip) return;
    if (pendingSkip_ > 0) {
      --pendingSkip_;
      return;
    }
    std::vector<RtfRun>& runs = paragraphs_.back().runs;
    // The same formatting extends the last run: "a{\b b}c" gives three runs, while "a{b}c" gives
    // one.
    if (runs.empty() || runs.back().bold != state_.bold || runs.back().italic != state_.italic ||
        runs.back().halfPoints != state_.halfPoints) {
      runs.push_back(RtfRun{{}, state_.bold, state_.italic, state_.halfPoints});
    }
    AppendUtf8(runs.back().text, code);
  }

  void NewParagraph() {
    if (!state_.skip) paragraphs_.emplace_back();
  }

  // Called with pos_ just past a backslash. A non-letter is a one-character control symbol;
  // letters form a control word with an optional signed number.
  void ControlWord() {
    if (pos_ >= text_.size()) return;
    const char c = text_[pos_];
    if (!std::isalpha(static_cast<unsigned char>(c))) {
      ++pos_;
      switch (c) {
        case '\\':
        case '{':
        case '}':
          Put(static_cast<unsigned char>(c));
          break;
        case '\'': {
          // Needs two characters, and both are consumed. A byte is put only when strtol read both
          // as hex, so "\'4z" puts nothing.
          if (pos_ + 2 <= text_.size()) {
            const std::string hex(text_.substr(pos_, 2));
            pos_ += 2;
            char* end = nullptr;
            const long value = std::strtol(hex.c_str(), &end, 16);
            if (end == hex.c_str() + 2) Put(FromCp1252(static_cast<unsigned char>(value)));
          }
          break;
        }
        case '*':
          // The skip lasts until the enclosing group's '}' restores the state.
          state_.skip = true;  // an optional destination this reader does not know
          break;
        case '~':
          Put(0xA0);
          break;
        case '_':
          Put('-');
          break;
        // A backslash right before a raw line break acts as \par.
        case '\r':
        case '\n':
          NewParagraph();
          break;
        default:
          break;  // \- optional hyphen, \| and the like
      }
      return;
    }
    const std::size_t start = pos_;
    while (pos_ < text_.size() && std::isalpha(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    const std::string_view word = text_.substr(start, pos_ - start);
    std::optional<long> number;
    const std::size_t numberStart = pos_;
    if (pos_ < text_.size() &&
        (text_[pos_] == '-' || std::isdigit(static_cast<unsigned char>(text_[pos_])))) {
      ++pos_;
      while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
      const std::string digits(text_.substr(numberStart, pos_ - numberStart));
      // A lone "-" consumes the sign but gives no number, so "\b-" turns bold on.
      if (digits != "-") number = std::strtol(digits.c_str(), nullptr, 10);
    }
    if (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;  // the word's delimiter
    Word(word, number);
  }

  void Word(std::string_view word, std::optional<long> number) {
    // No number, or a non-zero one, means on: "\b" and "\b1" set bold, and "\b0" clears it.
    const bool on = !number || *number != 0;
    if (word == "par" || word == "line" || word == "sect" || word == "page") {
      NewParagraph();
    } else if (word == "tab") {
      Put('\t');
    } else if (word == "b") {
      state_.bold = on;
    } else if (word == "i") {
      state_.italic = on;
    } else if (word == "fs") {
      if (number && *number > 0 && *number < 4000) state_.halfPoints = static_cast<int>(*number);
    } else if (word == "plain") {
      state_.bold = state_.italic = false;
      state_.halfPoints = 24;
    } else if (word == "uc") {
      if (number && *number >= 0) state_.unicodeSkip = static_cast<int>(*number);
    } else if (word == "u") {
      if (number) {
        long code = *number;
        if (code < 0) code += 65536;
        Put(static_cast<std::uint32_t>(code));
        pendingSkip_ = state_.unicodeSkip;
      }
    } else if (word == "emdash") {
      Put(0x2014);
    } else if (word == "endash") {
      Put(0x2013);
    } else if (word == "bullet") {
      Put(0x2022);
    } else if (word == "lquote") {
      Put(0x2018);
    } else if (word == "rquote") {
      Put(0x2019);
    } else if (word == "ldblquote") {
      Put(0x201C);
    } else if (word == "rdblquote") {
      Put(0x201D);
    } else if (IsSkippedDestination(word)) {
      state_.skip = true;
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  State state_;
  std::vector<State> stack_;
  int pendingSkip_ = 0;
  std::vector<RtfParagraph> paragraphs_;
};

// Splits at CR, LF or CR LF into paragraphs of one run each, in default formatting. "a\r\nb\n"
// gives "a" and "b", a blank line in between gives an empty paragraph, and empty input gives one
// empty paragraph.
std::vector<RtfParagraph> ReadPlainLines(std::string_view bytes) {
  std::vector<RtfParagraph> paragraphs;
  std::size_t start = 0;
  while (start <= bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = bytes.size();
    RtfParagraph paragraph;
    if (end > start) {
      RtfRun run;
      for (char c : bytes.substr(start, end - start))
        AppendUtf8(run.text, FromCp1252(static_cast<unsigned char>(c)));
      paragraph.runs.push_back(std::move(run));
    }
    if (end == bytes.size()) {
      // Text after the last break becomes a paragraph; an empty tail adds one only when nothing
      // else was read.
      if (!paragraph.runs.empty() || paragraphs.empty()) paragraphs.push_back(std::move(paragraph));
      break;
    }
    paragraphs.push_back(std::move(paragraph));
    // CR LF is one break.
    start =
        end + ((bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ? 2 : 1);
  }
  return paragraphs;
}

}  // namespace

std::string RtfParagraph::Text() const {
  std::string text;
  for (const RtfRun& run : runs) text += run.text;
  return text;
}

// Counts bytes. Runs "T" and ":G0" lose "T" and ":", the emptied first run is removed and "G0"
// remains; a count beyond the text empties the paragraph.
void RtfParagraph::DropFront(std::size_t count) {
  while (count > 0 && !runs.empty()) {
    std::string& text = runs.front().text;
    const std::size_t n = std::min(count, text.size());
    text.erase(0, n);
    count -= n;
    if (text.empty()) runs.erase(runs.begin());
  }
}

std::vector<RtfParagraph> ReadRtf(std::string_view bytes) {
  std::size_t start = 0;
  while (start < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[start]))) ++start;
  // Leading whitespace may come before "{\rtf", which is matched case-sensitively. Plain reading
  // gets the bytes with that whitespace; Reader gets them from the brace on.
  if (bytes.substr(start, 5) != "{\\rtf") return ReadPlainLines(bytes);
  return Reader(bytes.substr(start)).Run();
}

}  // namespace corvelle::help
