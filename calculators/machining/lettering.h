#pragma once
// The lettering page: turns a short text into incremental G-code that
// engraves it with the stroke font, scaled to the letter height, with the
// user's cut depth and feeds, optionally rotated and mirrored. Every number
// it writes uses '.'.
#include <optional>
#include <string>
#include <vector>

#include "calculators/machining/stroke_font.h"
#include "ncmodel/nc_context.h"

namespace corvelle {

// The page's boxes, as typed (with the user's decimal separator).
struct LetteringBoxes {
  std::string letters;
  std::string height = "1";
  std::string angle = "0";
  std::string spacing = "0";
  std::string plungeFeed = "8";
  std::string cutFeed = "15";
  std::string cutDepth;  // see DefaultLetteringCutDepth
  bool mirror = false;
};

struct LetteringResult {
  // The memo's new lines; empty when a height, depth or feed is not above 0.
  std::vector<std::string> lines;
  // The angle box's new text when an angle of 360 or more was reduced.
  std::optional<std::string> angleText;
  // The number under "Text length =": the width from the start to the
  // farthest point any stroke reaches, "%.4f" with '.'. Not set when
  // nothing was computed (the label keeps its text).
  std::optional<std::string> lengthText;
  double length = 0.0;
};

// The cut depth the page starts with: 0.1 written with the user's separator.
std::string DefaultLetteringCutDepth(char decimalSeparator);

// The letters box's key filter: backspace passes; a letter becomes its
// capital; any other key passes only when the font has a glyph for it.
// Returns the key to put into the box, or nothing to drop it.
std::optional<char> LetteringKey(char key, StrokeFont& font);

// Compute. `context` carries the comment starters of the document the
// lines are meant for (the global "Comments" setting when none is open):
// glyph headers become comment lines only where "(" starts a comment.
LetteringResult ComputeLettering(const LetteringBoxes& boxes, char decimalSeparator,
                                 const NcContext& context, StrokeFont& font);

}  // namespace corvelle
