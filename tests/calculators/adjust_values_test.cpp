// The Adjust dialog's rules without the window: stored lists, Start rules,
// line ranges, the arguments of the pages, the feed and speed range scan and
// the report texts.
#include "calculators/adjust_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

namespace corvelle {
namespace {

constexpr double kNone = std::numeric_limits<double>::max();

TEST(AdjustStoredValues, ListsSplitPadAndJoin) {
  // A list written while the last field was empty ends with a comma: the
  // seventh item (decimals assumed) reads empty, the six before it as written.
  const auto items = SplitStoredList("XY,Z,,2,-1.5,,", 7);
  ASSERT_EQ(items.size(), 7u);
  EXPECT_EQ(items[0], "XY");
  EXPECT_EQ(items[1], "Z");
  EXPECT_EQ(items[3], "2");
  EXPECT_EQ(items[4], "-1.5");
  EXPECT_EQ(items[6], "");
  // Too few items: the rest empty.
  EXPECT_EQ(SplitStoredList("1,2", 3), (std::vector<std::string>{"1", "2", ""}));
  EXPECT_EQ(JoinStoredList({"XY", "", "", "2", "", "", ""}), "XY,,,2,,,");
  EXPECT_EQ(SplitStoredList(JoinStoredList({"1", "99", "125"}), 3),
            (std::vector<std::string>{"1", "99", "125"}));
}

// A comma or a blank typed (or pasted) into one field must not shift the
// fields after it at the next start: each of the seven transform fields and
// the three feeds fields in turn holds one.
TEST(AdjustStoredValues, CommaAndBlankInEachFieldReadBackInPlace) {
  const std::vector<std::string> trans1 = {"X", "YZ", "A", "1.5", "-2", "0.25", "3"};
  const std::vector<std::string> fands = {"1", "99", "125"};
  const std::vector<std::string> awkward = {"1,5", "2 5", " lead", "trail ", "q\"uote", ","};
  for (const std::vector<std::string>* list : {&trans1, &fands}) {
    for (std::size_t field = 0; field < list->size(); ++field) {
      for (const std::string& value : awkward) {
        std::vector<std::string> items = *list;
        items[field] = value;
        EXPECT_EQ(SplitStoredList(JoinStoredList(items), list->size()), items)
            << "field " << field << " holding [" << value << "] in " << JoinStoredList(items);
      }
    }
  }
  // Lists written before fields were quoted still read as they did.
  EXPECT_EQ(SplitStoredList(",,,,,,0", 7), (std::vector<std::string>{"", "", "", "", "", "", "0"}));
  EXPECT_EQ(SplitStoredList("1,99,125", 3), fands);
}

TEST(AdjustReports, SayHowNumbersWithoutAPointWereRead) {
  const struct {
    int count, decimals;
    const char* said;
  } cases[] = {
      {0, 4, ""},
      {1, 0, " 1 number without a decimal point was read with 0 decimals assumed (X10 as X10)."},
      {6, 4,
       " 6 numbers without a decimal point were read with 4 decimals assumed (X10 as X0.0010)."},
      {2, 1, " 2 numbers without a decimal point were read with 1 decimal assumed (X10 as X1.0)."},
  };
  for (const auto& c : cases) EXPECT_EQ(AssumedDecimalsNote(c.count, c.decimals), c.said);
}

TEST(AdjustStoredValues, MissingOrEmptyTakesTheDefault) {
  EXPECT_EQ(StoredOrDefault(std::nullopt, kAdjustFandsDefault), "1,99,125");
  // Rotate XY assumes no decimals, as every other command does.
  EXPECT_EQ(StoredOrDefault(std::string(), kAdjustRotate1Default), "0,4");
  EXPECT_EQ(StoredOrDefault(std::string("5,200,150"), kAdjustFandsDefault), "5,200,150");
}

TEST(AdjustStoredValues, IndexesReadAsWholeNumbersElseZero) {
  const std::pair<const char*, int> cases[] = {{"3", 3}, {"-2", -2}, {"+7", 7}, {"", 0},
                                               {"x", 0}, {"1.5", 0}, {"2 ", 0}, {"99999999999", 0}};
  for (const auto& [text, expected] : cases) EXPECT_EQ(WholeNumberOr0(text), expected) << text;
}

TEST(AdjustStartRules, EachPageByItsRule) {
  using Rows = std::array<std::string, kTransformRows>;
  EXPECT_FALSE(TransformStartAllowed(Rows{"X", "", ""}, Rows{"", "1", ""}));
  EXPECT_TRUE(TransformStartAllowed(Rows{"", "", "Z"}, Rows{"", "", "1"}));

  EXPECT_TRUE(RotateStartAllowed(45.0, true, std::nullopt, true, std::nullopt));
  EXPECT_FALSE(RotateStartAllowed(std::nullopt, true, std::nullopt, true, std::nullopt));
  EXPECT_FALSE(RotateStartAllowed(45.0, false, std::nullopt, true, std::nullopt));
  EXPECT_TRUE(RotateStartAllowed(45.0, false, 1.0, false, 2.0));

  EXPECT_TRUE(FeedsStartAllowed(125.0, 1.0, 99.0, true));
  EXPECT_FALSE(FeedsStartAllowed(125.0, 5.0, 5.0, true));  // minimum equal to maximum
  EXPECT_FALSE(FeedsStartAllowed(125.0, 1.0, 99.0, false));
  EXPECT_FALSE(FeedsStartAllowed(std::nullopt, 1.0, 99.0, true));
}

TEST(AdjustArguments, LineRangeOfTheSelection) {
  struct Case {
    bool selectedOnly;
    int l1, c1, l2, c2;
    AdjustLines expected;
  } cases[] = {
      {true, 4, 1, 9, 1, {4, 8}},  // ends at the start of line 9: not held
      {true, 4, 3, 9, 6, {4, 9}},
      {true, 9, 6, 4, 3, {4, 9}},  // reversed: the lines are exchanged
      {false, 4, 3, 9, 6, {-1, -1}},
  };
  for (const Case& c : cases) {
    const AdjustLines lines = AdjustLineRange(c.selectedOnly, c.l1, c.c1, c.l2, c.c2);
    EXPECT_EQ(lines.first, c.expected.first);
    EXPECT_EQ(lines.last, c.expected.last);
  }
}

TEST(AdjustArguments, RowDecimalsAndAngle) {
  constexpr int kAuto = 0, kItemThree = 4, kItemZero = 1, kItemSeven = 8;
  EXPECT_EQ(TransformRowDecimals(kAuto, "2"), 0);
  EXPECT_EQ(TransformRowDecimals(kAuto, " 0.250 "), 3);
  EXPECT_EQ(TransformRowDecimals(kItemThree, "2.5"), -7);
  EXPECT_EQ(TransformRowDecimals(kItemZero, "2.5"), -10);
  EXPECT_EQ(TransformRowDecimals(kItemSeven, ""), -3);

  EXPECT_DOUBLE_EQ(NormalizeRotateAngle(-45), 315);
  EXPECT_DOUBLE_EQ(NormalizeRotateAngle(-90), 270);
  EXPECT_DOUBLE_EQ(NormalizeRotateAngle(-725), 355);
  EXPECT_DOUBLE_EQ(NormalizeRotateAngle(400), 400);
}

TEST(AdjustArguments, LargeNegativeAngleComesBackWithinOneTurn) {
  // Ten characters, as fit in the angle box: billions of turns.
  constexpr double kPastedTurns = -9.99e11;
  constexpr double kQuarterBack = -90.0;
  constexpr double kThreeQuarters = 270.0;
  EXPECT_DOUBLE_EQ(NormalizeRotateAngle(kPastedTurns + kQuarterBack), kThreeQuarters);
  EXPECT_DOUBLE_EQ(NormalizeRotateAngle(kPastedTurns), 0.0);
  EXPECT_FALSE(std::signbit(NormalizeRotateAngle(kPastedTurns)));
  // A negative zero is no angle below 0 and stays as it is.
  EXPECT_TRUE(std::signbit(NormalizeRotateAngle(-0.0)));
}

TEST(AdjustArguments, FeedsPageMultipliesTheKindsLetterAndClamps) {
  const TransformArguments a = FeedsArguments(3, 'S', 150.0, 1.0, 200.0, {4, 8});
  EXPECT_EQ(a.fileType, 3);
  EXPECT_EQ(a.letters, (std::array<std::string, 3>{"S", "", ""}));
  EXPECT_EQ(a.ops, (std::array<int, 3>{TransformMultiply, 0, 0}));
  EXPECT_DOUBLE_EQ(a.amounts[0], 1.5);
  EXPECT_EQ(a.decimals[0], 0);
  EXPECT_EQ(a.decimalsAssumed, 0);
  EXPECT_EQ(a.limits, (std::array<double, 2>{1.0, 200.0}));
  EXPECT_TRUE(a.clamp);
  EXPECT_EQ(a.firstLine, 4);
  EXPECT_EQ(a.lastLine, 8);
}

// The page's first-use limits (125 %, 1 to 99) on a metric program would cut
// every feed to F99: that is asked first. Limits that hold every scaled word
// ask nothing.
TEST(AdjustArguments, LimitsThatCutTheProgramsWordsAreAsked) {
  const std::optional<std::string> cut = FeedsClampQuestion('F', 125, 1, 99, 250, 1200);
  ASSERT_TRUE(cut);
  EXPECT_EQ(*cut,
            "With 125 %, the F words up to F1200 would all become F99, the maximum. Change them "
            "anyway?");
  const std::optional<std::string> low = FeedsClampQuestion('S', 50, 100, 9000, 150, 3000);
  ASSERT_TRUE(low);
  EXPECT_EQ(*low,
            "With 50 %, the S words down to S150 would all become S100, the minimum. Change "
            "them anyway?");
  EXPECT_FALSE(FeedsClampQuestion('F', 125, 1, 99, 10, 79.2));
  EXPECT_FALSE(FeedsClampQuestion('F', 150, 1, 200, 100, 120));
}

// A change-word finder for the tests: the letter, any case, followed by a
// digit, outside parentheses.
std::size_t FindLetterWord(std::string_view text, std::size_t from, int kind) {
  const char letter = kind == kAdjustFeedKind ? 'F' : 'S';
  int depth = 0;
  for (std::size_t p = 0; p + 1 < text.size(); ++p) {
    if (text[p] == '(') ++depth;
    if (text[p] == ')' || text[p] == '\n') depth = 0;
    if (p >= from && depth == 0 && (text[p] & ~0x20) == letter && text[p + 1] >= '0' &&
        text[p + 1] <= '9')
      return p;
  }
  return std::string_view::npos;
}

FeedSpeedRange Scan(std::string_view text, int first = -1, int last = -1) {
  NcContext context;
  return ScanFeedSpeedRange(text, first, last, {'F', 'S'}, FindLetterWord, context);
}

TEST(FeedSpeedRangeScan, EveryWordOfAChangeBlockCounts) {
  // The first feed block holds two F words: the range must still cover the
  // later, smaller one (a scan that stops when a find returns the first
  // block's line again ends at 100..200).
  for (std::string_view eol : {"\r\n", "\n", "\r"}) {
    const std::string text = "G1 X1 F100 F200" + std::string(eol) + "G1 X2 F50" + std::string(eol) +
                             "S1200 M3" + std::string(eol);
    const FeedSpeedRange r = Scan(text);
    EXPECT_EQ(r.found, kFeedWordsFound | kSpeedWordsFound);
    EXPECT_DOUBLE_EQ(r.feedMin, 50.0);
    EXPECT_DOUBLE_EQ(r.feedMax, 200.0);
    EXPECT_DOUBLE_EQ(r.speedMin, 1200.0);
    EXPECT_DOUBLE_EQ(r.speedMax, 1200.0);
  }
}

TEST(FeedSpeedRangeScan, NoWordsAndLimitedLines) {
  const FeedSpeedRange none = Scan("G0 X1\r\nG1 Y2 (F100)\r\n");
  EXPECT_EQ(none.found, 0);
  EXPECT_EQ(none.feedMin, kNone);

  const std::string text = "F10\r\nF20\r\nF30 S5\r\nF40\r\nF50\r\n";
  const FeedSpeedRange part = Scan(text, 2, 4);
  EXPECT_DOUBLE_EQ(part.feedMin, 20.0);
  EXPECT_DOUBLE_EQ(part.feedMax, 40.0);
  EXPECT_TRUE(part.Has(kAdjustSpeedKind));
  EXPECT_FALSE(Scan(text, 4, 5).Has(kAdjustSpeedKind));

  // Feed words all 0 or negative: the maximum keeps its start value.
  const FeedSpeedRange low = Scan("F0\r\nF00\r\n");
  EXPECT_DOUBLE_EQ(low.feedMin, 0.0);
  EXPECT_EQ(low.feedMax, kRangeMaxStart);
}

TEST(FeedSpeedRangeScan, AFinderThatWrapsEndsTheKind) {
  // A finder that starts over at the top would loop for ever.
  int calls = 0;
  const auto wrapping = [&](std::string_view text, std::size_t from, int kind) {
    ++calls;
    const std::size_t hit = FindLetterWord(text, from, kind);
    return hit == std::string_view::npos ? FindLetterWord(text, 0, kind) : hit;
  };
  NcContext context;
  const FeedSpeedRange r = ScanFeedSpeedRange("F1\r\nF2\r\n", -1, -1, {'F', 0}, wrapping, context);
  EXPECT_DOUBLE_EQ(r.feedMax, 2.0);
  EXPECT_LE(calls, 4);
}

TEST(AdjustReports, BlocksLeftAloneAreCounted) {
  EXPECT_EQ(TransformReport(0, {}, 1),
            "No changes were made. 1 block with a machine position or offset data (G53, G10, "
            "G28, G30) was left alone.");
  EXPECT_EQ(FeedsReport(9, 'F', {}, 2),
            "9 F words were changed. 2 blocks with a machine position or offset data (G53, G10, "
            "G28, G30) were left alone.");
  EXPECT_EQ(FeedsReport(9, 'F', {}), "9 F words were changed.");
  EXPECT_NE(RotateReport(4, false, {}, 3).find(" 3 blocks with"), std::string::npos);
}

TEST(AdjustReports, BuiltInAndTranslatedTexts) {
  EXPECT_EQ(FeedsReport(2, 'F', {}), "2 F words were changed.");
  EXPECT_EQ(FeedsReport(0, 'F', {}), "No changes were made.");
  EXPECT_EQ(TransformReport(0, {}), "No changes were made.");
  EXPECT_EQ(TransformReport(4, {}).substr(0, 28), "4 coordinates were changed. ");
  EXPECT_NE(TransformReport(4, {}).find("(Often G4) commands."), std::string::npos);
  const std::string rotate = RotateReport(6, true, {});
  EXPECT_EQ(rotate.rfind("6 coordinates were changed. Review the changes", 0), 0u);
  EXPECT_NE(rotate.find("correct. IMPORTANT: G18 or G19 commands were encountered. Arcs in the "
                        "non-XY planes will be incorrect."),
            std::string::npos);
  EXPECT_EQ(RotateReport(6, false, {}).find("IMPORTANT"), std::string::npos);
  EXPECT_EQ(PlaneWarning({}), kPlaneWarningBox);

  // The first text of a group decides for the whole group.
  const std::map<int, std::string> table = {{693, " Worte."}, {678, "A"},      {679, "B"},
                                            {680, "C"},       {681, "D"},      {682, "E"},
                                            {683, "F"},       {67, "not used"}};
  const AdjustTextLookup lookup = [&](int n) -> std::optional<std::string> {
    auto it = table.find(n);
    if (it == table.end()) return std::nullopt;
    return it->second;
  };
  EXPECT_EQ(FeedsReport(3, 'S', lookup), "3 S Worte.");
  EXPECT_EQ(RotateReport(1, true, lookup), "1ABCDEF");
  EXPECT_EQ(PlaneWarning(lookup), "EF");
  EXPECT_EQ(TransformReport(1, lookup).find("not used"), std::string::npos);
}

}  // namespace
}  // namespace corvelle
