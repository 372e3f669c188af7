#pragma once
// The words a conversion's check writes into its output and says at its
// end, each with the number of its language text. The conversion window
// replaces the English texts by the user's language texts where it has them.
#include <array>
#include <string>

namespace corvelle::analysis {

enum CheckText : int {
  kRunsDifferently,  // after "Not converted: "
  kSourceAgainFrom,
  kInPlaceOf,
  kEndsAt,
  kTurnsAbout,
  kInPlane,
  kDrilledAt,
  kRLevel,
  kBottom,
  kReturnsTo,
  kFeedWord,
  kSpindleSpeed,
  kTopSpindleSpeed,
  kToolWord,
  kCoolantWord,
  kSpindleWord,
  kLeftOut,
  kNotInSource,
  kAfterUnfollowed,
  kRapidKind,
  kFeedKind,
  kMoveKind,
  kClockwiseArcKind,
  kCounterClockwiseArcKind,
  kHoleKind,
  kReferenceKind,
  kFeedPerMinute,
  kFeedPerRevolution,
  kInverseTimeFeed,
  kPerMinute,
  kPerRevolution,
  kInverseTime,
  kSurfaceSpeed,
  kRevolutions,
  kClockwise,
  kCounterClockwise,
  kStopped,
  kCoolantOff,
  kMist,
  kFlood,
  kMistAndFlood,
  kNoValue,
  kBlocksNotConverted,
  kOneBlockNotConverted,
  kOfThemRunDifferently,
  kFirstAtLine,
  kRunsAsItsSource,
  kCheckTextCount
};

struct CheckTexts {
  // "%1" stands for a number.
  std::array<std::string, kCheckTextCount> Text = {
      "runs differently: ",
      "runs as its source again from: ",
      " in place of ",
      "ends at ",
      "turns about ",
      "in plane ",
      "drilled at ",
      "R level ",
      "bottom ",
      "returns to ",
      "feed ",
      "spindle speed ",
      "top spindle speed ",
      "tool ",
      "coolant ",
      "spindle ",
      "its move is left out",
      "a move its source does not make",
      "after a block no reading here follows: ",
      "a rapid",
      "a feed move",
      "a move",
      "a clockwise arc",
      "a counter-clockwise arc",
      "a hole",
      "a reference return",
      "feed per minute",
      "feed per revolution",
      "inverse-time feed",
      "per minute",
      "per revolution",
      "inverse time",
      "surface speed",
      "revolutions per minute",
      "clockwise",
      "counter-clockwise",
      "stopped",
      "off",
      "mist",
      "flood",
      "mist and flood",
      "none",
      "%1 blocks not converted",
      "1 block not converted",
      ", %1 of them would run differently",
      ": the first at line %1",
      "Every block converted: the output runs as its source",
  };
  const std::string& operator[](CheckText t) const { return Text[t]; }
};

// The language text of each, in CheckText order.
inline constexpr int kFirstCheckTextNumber = 1420;
constexpr int CheckTextNumber(CheckText t) { return kFirstCheckTextNumber + t; }

}  // namespace corvelle::analysis
