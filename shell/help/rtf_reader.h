#pragma once
// Reads the part of rich text (RTF) a reference file needs: paragraphs and
// line breaks, bold, italic and font size. Tables of fonts, colours, styles,
// pictures and other destinations are skipped; text outside that subset still
// shows as plain text. A file that is not rich text reads as plain lines.
// Plain C++: text comes out as UTF-8.
#include <string>
#include <string_view>
#include <vector>

namespace corvelle::help {

struct RtfRun {
  std::string text;  // UTF-8
  bool bold = false;
  bool italic = false;
  int halfPoints = 24;  // font size in half points (12 pt)
  bool operator==(const RtfRun&) const = default;
};

struct RtfParagraph {
  std::vector<RtfRun> runs;
  std::string Text() const;
  // Removes the first `count` characters (bytes of ASCII text) across runs.
  void DropFront(std::size_t count);
};

std::vector<RtfParagraph> ReadRtf(std::string_view bytes);

}  // namespace corvelle::help
