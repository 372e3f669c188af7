#pragma once
// Walking NC text line by line, and reporting progress while doing it.
//
// A line ends at CR LF, a lone CR or a lone LF alike: a document keeps the
// line breaks it was read with, whichever they are. The piece after the last
// line break is a line with an empty ending (it is empty itself when the text
// ends with a line break).
#include <cstddef>
#include <cstring>
#include <functional>
#include <string_view>

namespace corvelle {

struct TextLine {
  std::string_view content;  // the characters up to, not including, the line break
  std::string_view ending;   // "\r\n", "\r", "\n", or "" for the piece after the last break
  std::size_t offset;        // offset of the line's first character in the text
};

// Calls f(const TextLine&) for every line of `text`, the piece after the last
// line break included (also when it is empty). Stops early when f returns false.
template <class F>
void ForEachLine(std::string_view text, F&& f) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* p = begin;
  for (;;) {
    const char* cr = p;
    while (cr < end && *cr != '\r' && *cr != '\n') ++cr;
    if (cr == end) {
      f(TextLine{std::string_view(p, static_cast<std::size_t>(end - p)), std::string_view(),
                 static_cast<std::size_t>(p - begin)});
      return;
    }
    const char* next = cr + 1;
    if (*cr == '\r' && next < end && *next == '\n') ++next;
    if (!f(TextLine{std::string_view(p, static_cast<std::size_t>(cr - p)),
                    std::string_view(cr, static_cast<std::size_t>(next - cr)),
                    static_cast<std::size_t>(p - begin)}))
      return;
    p = next;
  }
}

// A line that frames a program for the control rather than being a block of
// it: a tape marker ("%" alone, blanks around it allowed), a program number
// (O or ':' followed by digits, anything after them) or the end-of-file
// character ^Z alone. A control refuses a program whose frame lines carry a
// sequence number or went missing, so the text engines leave them as they are.
inline bool IsProgramFrameLine(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos) return false;
  const std::size_t last = line.find_last_not_of(" \t");
  const char c = line[first];
  if ((c == '%' || c == '\x1A') && first == last) return true;
  return (c == 'O' || c == 'o' || c == ':') && first + 1 < line.size() && line[first + 1] >= '0' &&
         line[first + 1] <= '9';
}

// Progress of a long engine run as the fraction done (0 to 1). The window
// turns it into its progress bar and lets pending window events run.
using ProgressCallback = std::function<void(double fraction)>;

// Reports the amount done about 20 times over `total` units: cheap enough to
// call for every line.
class ProgressReporter {
 public:
  ProgressReporter(const ProgressCallback& callback, std::size_t total)
      : callback_(callback ? &callback : nullptr),
        total_(total),
        step_(total / 20 + 1),
        next_(step_) {}

  void Update(std::size_t done) {
    if (callback_ != nullptr && done >= next_) Report(done);
  }

 private:
  void Report(std::size_t done) {
    (*callback_)(static_cast<double>(done) / static_cast<double>(total_ + 1));
    next_ = done + step_;
  }

  const ProgressCallback* callback_;
  std::size_t total_;
  std::size_t step_;
  std::size_t next_;
};

}  // namespace corvelle
