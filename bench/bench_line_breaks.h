#pragma once
// The benchmark program with its line breaks changed: generated programs end
// their lines in CR LF, while CAM output on Linux (and most text handed to the
// preview) uses LF alone. Readers must be as fast on either.
#include <string>
#include <string_view>

namespace corvelle::bench {

enum class LineBreaks { CrLf, Lf };

inline std::string WithLineBreaks(std::string_view crlfText, LineBreaks breaks) {
  if (breaks == LineBreaks::CrLf) return std::string(crlfText);
  std::string out;
  out.reserve(crlfText.size());
  for (std::size_t i = 0; i < crlfText.size(); ++i) {
    if (crlfText[i] == '\r' && i + 1 < crlfText.size() && crlfText[i + 1] == '\n') continue;
    out += crlfText[i];
  }
  return out;
}

}  // namespace corvelle::bench
