/*
 * Helpers that feed small programs to ReadConversationalProgram. JoinLines joins lines with CR LF
 * and adds no final break. ReadConv reads a string or a line list into a fresh record vector with
 * a default NcContext and drops the returned status. KeepLabels selects marker mode for labels,
 * and LinesOf lists each record's source line in order.
 */
#pragma once
// Reading small conversational programs in tests.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "ncmodel/conv_reader.h"

namespace corvelle::test {

inline std::string JoinLines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    // The break goes only between lines, so a trailing one never adds an empty last line.
    if (!text.empty()) text += "\r\n";
    text += line;
  }
  return text;
}

inline std::vector<CorvelleExportRecMemory> ReadConv(
    std::string_view text, const ConversationalReadOptions& options = {}) {
  std::vector<CorvelleExportRecMemory> out;
  // The returned status is ignored; tests judge the reader only by the records it appends.
  ReadConversationalProgram(text, NcContext(), options, out);
  return out;
}

inline std::vector<CorvelleExportRecMemory> ReadConv(
    std::initializer_list<std::string_view> lines, const ConversationalReadOptions& options = {}) {
  return ReadConv(JoinLines(lines), options);
}

inline ConversationalReadOptions KeepLabels() {
  ConversationalReadOptions o;
  o.Labels = ConversationalLabels::KeepAsMarkers;
  return o;
}

// The source line of every record, in order.
inline std::vector<int> LinesOf(const std::vector<CorvelleExportRecMemory>& records) {
  std::vector<int> lines;
  for (const auto& r : records) lines.push_back(r.Line);
  return lines;
}

}  // namespace corvelle::test
