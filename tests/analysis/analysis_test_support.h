#pragma once
// Programs for the analysis tests: G-code text in, motion records out, read
// the way the analysis window reads a mill or a lathe program.
#include <string>
#include <string_view>
#include <vector>

#include "ncmodel/gcode_reader.h"
#include "ncmodel/motion_record.h"

namespace corvelle::analysis::testing {

inline constexpr ReaderOptions kMillOptions = ReaderOptionBits::ArcCentreRelative;
inline constexpr ReaderOptions kLatheOptions =
    ReaderOptionBits::ArcCentreRelative | ReaderOptionBits::Lathe;

// Lines joined with CR LF.
inline std::string Program(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (const std::string_view l : lines) {
    text += l;
    text += "\r\n";
  }
  return text;
}

inline std::vector<CorvelleExportRecMemory> Records(const std::string& text,
                                                    ReaderOptions options = kMillOptions) {
  std::vector<CorvelleExportRecMemory> out;
  GCodeReadRequest request;
  request.Text = text;
  request.Options = options;
  BuildMotionRecords(NcContext(), request, out);
  return out;
}

}  // namespace corvelle::analysis::testing
