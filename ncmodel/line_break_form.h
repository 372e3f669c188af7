#pragma once
// The line-break form of a program: documents keep the form they were read
// with (CR LF, LF or CR alone) and are written back in it.
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace corvelle {

enum class LineBreakForm { CrLf, Lf, Cr };

// The form of the text's first line break. A text without one (empty, or a
// single line) gets CR LF, the form of the documents this program creates.
inline LineBreakForm LineBreakFormOf(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') return LineBreakForm::Lf;
    if (text[i] == '\r')
      return i + 1 < text.size() && text[i + 1] == '\n' ? LineBreakForm::CrLf : LineBreakForm::Cr;
  }
  return LineBreakForm::CrLf;
}

inline std::string_view LineBreakText(LineBreakForm form) {
  switch (form) {
    case LineBreakForm::Lf:
      return "\n";
    case LineBreakForm::Cr:
      return "\r";
    case LineBreakForm::CrLf:
      break;
  }
  return "\r\n";
}

// The text with every line break (CR LF, a lone CR or a lone LF) written in
// `form`: how a result the engines build with CR LF goes back into a
// document read with another form.
inline std::string WithLineBreaks(std::string_view text, LineBreakForm form) {
  const std::string_view lineBreak = LineBreakText(form);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      out += c;
      continue;
    }
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    out += lineBreak;
  }
  return out;
}

}  // namespace corvelle
