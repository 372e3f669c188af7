/*
 * Checks MachiningPages, the state behind the feed-rate, speed, drill and tapping pages. Setters
 * for boxes, modes, units and toggles recompute the view that each page exposes through Feed(),
 * Speed(), Drill() and Tap(). A view holds the box texts, the labels, the operator and mode
 * captions, and the result string. The tests cover the formulas and how results are formatted, the
 * label tables for each mode and unit, which page changes keep or empty the boxes, the unit switch
 * acting only on the page shown, and the unit words with their text numbers and translations.
 */
#include "calculators/machining/machining_pages.h"

#include <gtest/gtest.h>

#include <string>

namespace corvelle {
namespace {

// 0.005 IPR × 1200 RPM = 6 IPM, right-aligned in a nine-character field, and 6 / 1200 = 0.005 back
// again. 0.002 × 5000 × 4 teeth = 40, and 40 / 5000 / 4 = 0.002. A zero, a negative divisor, an
// empty box or text that is no number leaves the result empty.
TEST(MachiningPagesTest, FeedRatesByMode) {
  struct {
    FeedMode mode;
    bool metric;
    const char* b0;
    const char* b1;
    const char* b2;
    const char* result;
  } const cases[] = {
      {FeedMode::UprToUpm, false, "", "0.005", "1200", "        6"},
      {FeedMode::UprToUpm, false, "", "0.005", "0", ""},
      {FeedMode::UprToUpm, false, "", "0.005", "", ""},
      {FeedMode::UpmToUpr, false, "", "6", "1200", "    0.005"},
      {FeedMode::UpmToUpr, false, "", "6", "-1200", ""},  // the divisor must be above 0
      {FeedMode::FptToUpm, false, "0.002", "5000", "4", "       40"},
      {FeedMode::FptToUpm, true, "0.05", "2000", "3", "      300"},
      {FeedMode::FptToUpm, false, "0", "5000", "4", ""},
      {FeedMode::UpmToFpt, false, "40", "5000", "4", "    0.002"},
      {FeedMode::UpmToFpt, false, "40", "5000", "x", ""},  // no number counts as 0
  };
  for (const auto& c : cases) {
    MachiningPages pages;
    pages.ChangePage(PageFeedrates);
    pages.SetMetric(c.metric);
    // The mode is set before the boxes because a mode change empties them, as the next test
    // checks.
    pages.SetFeedMode(c.mode);
    pages.SetFeedBox(0, c.b0);
    pages.SetFeedBox(1, c.b1);
    pages.SetFeedBox(2, c.b2);
    EXPECT_EQ(pages.Feed().result, c.result) << c.b0 << " " << c.b1 << " " << c.b2;
  }
}

// "X" multiplies and "/" divides; box 0 and the first operator are visible only in the per-tooth
// modes.
TEST(MachiningPagesTest, FeedModeLabelsAndOperators) {
  struct {
    FeedMode mode;
    bool metric;
    bool box0;
    const char* op0;
    const char* op1;
    const char* label0;
    const char* label1;
    const char* label2;
    const char* result;
  } const cases[] = {
      {FeedMode::UprToUpm, false, false, "X", "X", "", "IPR", "RPM", "IPM"},
      {FeedMode::UpmToUpr, false, false, "X", "/", "", "IPM", "RPM", "IPR"},
      {FeedMode::FptToUpm, false, true, "X", "X", "IPT", "RPM", "# Teeth", "IPM"},
      {FeedMode::UpmToFpt, false, true, "/", "/", "IPM", "RPM", "# Teeth", "IPT"},
      {FeedMode::UprToUpm, true, false, "X", "X", "", "MMPR", "RPM", "MMPM"},
      {FeedMode::UpmToUpr, true, false, "X", "/", "", "MMPM", "RPM", "MMPR"},
      {FeedMode::FptToUpm, true, true, "X", "X", "MMPT", "RPM", "# Teeth", "MMPM"},
      {FeedMode::UpmToFpt, true, true, "/", "/", "MMPM", "RPM", "# Teeth", "MMPT"},
  };
  for (const auto& c : cases) {
    MachiningPages pages;
    pages.ChangePage(PageFeedrates);
    pages.SetMetric(c.metric);
    // Box 1 is filled before the mode change so that the check further down sees the change empty
    // it.
    pages.SetFeedBox(1, "3");
    pages.SetFeedMode(c.mode);
    const FeedPageView& f = pages.Feed();
    SCOPED_TRACE(c.label1);
    EXPECT_EQ(f.box0Visible, c.box0);
    if (c.box0) {
      EXPECT_EQ(f.firstOperator, c.op0);
      EXPECT_EQ(f.label[0], c.label0);
    }
    EXPECT_EQ(f.secondOperator, c.op1);
    EXPECT_EQ(f.label[1], c.label1);
    EXPECT_EQ(f.label[2], c.label2);
    EXPECT_EQ(f.resultLabel, c.result);
    EXPECT_EQ(f.box[1], "");  // a mode change empties the boxes
    // The mode captions list all four modes for the unit system, whatever the current mode is.
    EXPECT_EQ(f.modeCaption[0], c.metric ? "MMPR -> MMPM" : "IPR -> IPM");
    EXPECT_EQ(f.modeCaption[3], c.metric ? "MMPM -> MMPT" : "IPM -> IPT");
  }
}

// The English rows match the shown factor 0.262, for example 300 / (0.5 × 0.262) = 2290.1. The
// metric rows match pi / 1000 rather than the rounded 0.00314 in the label: 1000 × 10 × pi / 1000
// = 31.416. A zero diameter leaves the result empty.
TEST(MachiningPagesTest, SpeedsEnglishAndMetric) {
  struct {
    SpeedMode mode;
    bool metric;
    const char* b0;
    const char* b1;
    const char* result;
    const char* op;
    const char* factor;
    const char* label0;
    const char* resultLabel;
  } const cases[] = {
      {SpeedMode::RpmToSfm, false, "1000", "0.5", "      131", "X", "X 0.262", "RPM", "SFM"},
      {SpeedMode::RpmToSfm, true, "1000", "10", "   31.416", "X", "X 0.00314", "RPM", "SMM"},
      {SpeedMode::SfmToRpm, false, "300", "0.5", "   2290.1", "/", "/  0.262", "SFM", "RPM"},
      {SpeedMode::SfmToRpm, true, "100", "10", "   3183.1", "/", "/  0.00314", "SMM", "RPM"},
      {SpeedMode::RpmToSfm, false, "1000", "0", "", "X", "X 0.262", "RPM", "SFM"},
  };
  for (const auto& c : cases) {
    MachiningPages pages;
    pages.ChangePage(PageSpeeds);
    pages.SetMetric(c.metric);
    pages.SetSpeedMode(c.mode);
    pages.SetSpeedBox(0, c.b0);
    pages.SetSpeedBox(1, c.b1);
    const SpeedPageView& s = pages.Speed();
    SCOPED_TRACE(std::string(c.b0) + " " + c.b1);
    EXPECT_EQ(s.result, c.result);
    EXPECT_EQ(s.operatorText, c.op);
    EXPECT_EQ(s.factorLabel, c.factor);
    EXPECT_EQ(s.label[0], c.label0);
    EXPECT_EQ(s.label[1], "Diameter");
    EXPECT_EQ(s.resultLabel, c.resultLabel);
    EXPECT_EQ(s.modeCaption[0], c.metric ? "RPM -> SMM" : "RPM -> SFM");
  }
}

// Point length is half the diameter over the tangent of half the angle: 0.25 / tan 59 = 0.1502.
// The part below a small diameter of 0.25 is (0.5 - 0.25) / 2 / tan 59 = 0.0751. At 90 degrees
// these become 0.25 and 0.125.
TEST(MachiningPagesTest, DrillPoint) {
  MachiningPages pages;
  pages.ChangePage(PageDrill);
  EXPECT_EQ(pages.Drill().pointAngle, "118");
  pages.SetDrillDiameter("0.5");
  EXPECT_EQ(pages.Drill().pointLength, "0.1502");
  EXPECT_EQ(pages.Drill().restOfPoint, "");
  pages.SetDrillSmallDiameter("0.25");
  EXPECT_EQ(pages.Drill().restOfPoint, "0.0751");
  EXPECT_EQ(pages.Drill().depthToSmall, "0.0751");
  pages.SetDrillAngle("90");
  EXPECT_EQ(pages.Drill().pointLength, "0.2500");
  EXPECT_EQ(pages.Drill().restOfPoint, "0.1250");
  EXPECT_EQ(pages.Drill().depthToSmall, "0.1250");
  // A small diameter at or above the drill's leaves both parts empty.
  for (const char* small : {"0.5", "0.75"}) {
    pages.SetDrillSmallDiameter(small);
    EXPECT_EQ(pages.Drill().restOfPoint, "");
    EXPECT_EQ(pages.Drill().depthToSmall, "");
  }
  // Without a diameter the point length goes; the parts stay as they were.
  pages.SetDrillSmallDiameter("0.25");
  pages.SetDrillDiameter("");
  EXPECT_EQ(pages.Drill().pointLength, "");
  EXPECT_EQ(pages.Drill().restOfPoint, "0.1250");
  // Comma separators read and show.
  MachiningPages comma(',');
  comma.SetDrillDiameter("10,5");
  // 5.25 / tan 59 = 3.1545, read and shown with commas.
  EXPECT_EQ(comma.Drill().pointLength, "3,1545");
}

TEST(MachiningPagesTest, TappingFeedAndPitch) {
  MachiningPages pages;
  pages.ChangePage(PageTapping);
  // t is a reference into pages, so every later check sees the view as the setters have updated
  // it.
  const TapPageView& t = pages.Tap();
  EXPECT_EQ(t.firstButton, "RPM");
  EXPECT_EQ(t.secondButton, "TPI");
  EXPECT_EQ(t.operatorText, "X 1/");
  EXPECT_EQ(t.resultLabel, "Feed (IPM)");
  EXPECT_EQ(t.picture, TapPicture::Tap);
  pages.SetTapBox(0, "500");
  pages.SetTapBox(1, "20");
  // 500 RPM × 1 / 20 TPI = 25 IPM.
  EXPECT_EQ(t.result, "25.000");

  pages.ToggleThreadInput();  // threads per inch -> pitch
  EXPECT_TRUE(pages.PitchInput());
  EXPECT_EQ(t.secondButton, "Pitch");
  EXPECT_EQ(t.operatorText, "X");
  EXPECT_EQ(t.box[1], "");
  EXPECT_EQ(t.box[0], "500");
  EXPECT_EQ(t.result, "");
  pages.SetTapBox(1, "1.5");
  // With pitch input the operator drops the reciprocal: 500 × 1.5 = 750.
  EXPECT_EQ(t.result, "750.000");
  pages.SetTapBox(0, "");
  EXPECT_EQ(t.result, "");  // an empty speed box gives no result

  pages.ToggleSpeedFeedInput();  // feed in, speed out
  EXPECT_TRUE(pages.FeedInput());
  EXPECT_EQ(t.firstButton, "Feed (IPM)");
  EXPECT_EQ(t.resultLabel, "RPM");
  EXPECT_EQ(t.operatorText, "X 1/");
  EXPECT_EQ(t.picture, TapPicture::TapRpm);
  pages.SetTapBox(0, "750");
  // Feed input solves for speed: 750 × 1 / 1.5 = 500 RPM.
  EXPECT_EQ(t.result, "500.000");

  pages.SetTapOption(TapOption::ThreadPitch);
  EXPECT_FALSE(pages.PitchInput());
  EXPECT_FALSE(t.box0Visible);
  EXPECT_FALSE(t.firstButtonEnabled);
  EXPECT_EQ(t.operatorText, "1 /");
  EXPECT_EQ(t.resultLabel, "Pitch");
  EXPECT_EQ(t.secondButton, "TPI");
  EXPECT_EQ(t.picture, TapPicture::Thread);
  pages.SetTapBox(1, "20");
  // The thread-pitch option hides the speed box and gives 1 / 20 = 0.05.
  EXPECT_EQ(t.result, "0.0500");
  pages.ToggleThreadInput();  // does nothing more than empty the box here
  EXPECT_FALSE(pages.PitchInput());
  EXPECT_EQ(t.secondButton, "TPI");
  EXPECT_EQ(t.result, "");
}

// Metric rows: the two toggles each flip the operator between "X 1/" and "X", so toggling both
// gives back 500 × 1/2 = 250.
TEST(MachiningPagesTest, TappingTableOfButtonStates) {
  struct {
    bool feedInput, pitchInput;
    const char* first;
    const char* op;
    const char* second;
    const char* resultLabel;
    const char* b0;
    const char* b1;
    const char* result;
  } const cases[] = {
      {false, false, "RPM", "X 1/", "TPMM", "Feed (MMPM)", "500", "2", "250.000"},
      {false, true, "RPM", "X", "Pitch", "Feed (MMPM)", "500", "2", "1000.000"},
      {true, false, "Feed (MMPM)", "X", "TPMM", "RPM", "500", "2", "1000.000"},
      {true, true, "Feed (MMPM)", "X 1/", "Pitch", "RPM", "500", "2", "250.000"},
  };
  for (const auto& c : cases) {
    MachiningPages pages;
    pages.ChangePage(PageTapping);
    pages.SetMetric(true);
    if (c.feedInput) pages.ToggleSpeedFeedInput();
    if (c.pitchInput) pages.ToggleThreadInput();
    pages.SetTapBox(0, c.b0);
    pages.SetTapBox(1, c.b1);
    const TapPageView& t = pages.Tap();
    SCOPED_TRACE(std::string(c.first) + " / " + c.second);
    EXPECT_EQ(t.firstButton, c.first);
    EXPECT_EQ(t.operatorText, c.op);
    EXPECT_EQ(t.secondButton, c.second);
    EXPECT_EQ(t.resultLabel, c.resultLabel);
    EXPECT_EQ(t.result, c.result);
    // Re-entering the page keeps the toggles and their captions.
    pages.ChangePage(PageDrill);
    pages.ChangePage(PageTapping);
    EXPECT_EQ(t.firstButton, c.first);
    EXPECT_EQ(t.operatorText, c.op);
    EXPECT_EQ(t.secondButton, c.second);
    EXPECT_EQ(t.box[0], "");
  }
}

TEST(MachiningPagesTest, PageChangesKeepOrEmptyTheBoxes) {
  MachiningPages pages;
  // ChangePage returns true for the feed-rate, speed and tapping pages and false for the
  // conversion, drill, hole-circle and lettering pages.
  EXPECT_FALSE(pages.ChangePage(PageConversion));
  EXPECT_TRUE(pages.ChangePage(PageFeedrates));
  pages.SetFeedMode(FeedMode::FptToUpm);
  pages.SetFeedBox(0, "0.002");
  pages.SetFeedBox(1, "5000");
  pages.SetFeedBox(2, "4");
  ASSERT_EQ(pages.Feed().result, "       40");

  // Passing through the conversion page keeps the feed boxes, the result and the mode.
  EXPECT_FALSE(pages.ChangePage(PageConversion));
  EXPECT_TRUE(pages.ChangePage(PageFeedrates));
  EXPECT_EQ(pages.Feed().box[1], "5000");
  EXPECT_EQ(pages.Feed().result, "       40");
  EXPECT_EQ(pages.Feed().label[0], "IPT");

  // This speed box is written while the feed page is shown, and it reads empty once the speed page
  // is shown. Going from speeds back to feeds empties the feed boxes but keeps the feed mode.
  pages.SetSpeedBox(0, "1000");
  EXPECT_TRUE(pages.ChangePage(PageSpeeds));
  EXPECT_EQ(pages.Speed().box[0], "");
  EXPECT_TRUE(pages.ChangePage(PageFeedrates));
  EXPECT_EQ(pages.Feed().box[0], "");
  EXPECT_EQ(pages.Feed().box[1], "");
  EXPECT_EQ(pages.Feed().result, "");
  EXPECT_EQ(pages.Feed().mode, FeedMode::FptToUpm);

  for (int page : {PageDrill, PageHoleCircles, PageLettering})
    EXPECT_FALSE(pages.ChangePage(page)) << page;
  EXPECT_TRUE(pages.ChangePage(PageTapping));
  pages.SetTapBox(0, "500");
  EXPECT_TRUE(pages.ChangePage(PageSpeeds));
  EXPECT_TRUE(pages.ChangePage(PageTapping));
  EXPECT_EQ(pages.Tap().box[0], "");
}

// SetMetric relabels and empties the page shown at once; the speed view keeps its English labels
// until ChangePage shows it.
TEST(MachiningPagesTest, UnitSwitchActsOnThePageShown) {
  MachiningPages pages;
  pages.ChangePage(PageFeedrates);
  pages.SetFeedBox(1, "0.005");
  pages.SetMetric(true);
  EXPECT_EQ(pages.Feed().box[1], "");
  EXPECT_EQ(pages.Feed().label[1], "MMPR");
  EXPECT_EQ(pages.Feed().modeCaption[1], "MMPM -> MMPR");
  // Other pages take the unit system when they are shown.
  EXPECT_EQ(pages.Speed().resultLabel, "SFM");
  pages.ChangePage(PageSpeeds);
  EXPECT_EQ(pages.Speed().resultLabel, "SMM");
  EXPECT_EQ(pages.Speed().factorLabel, "X 0.00314");
  pages.ChangePage(PageDrill);
  pages.SetMetric(false);
  pages.ChangePage(PageTapping);
  EXPECT_EQ(pages.Tap().secondButton, "TPI");
}

TEST(MachiningPagesTest, UnitWordsAndTheirLanguageTexts) {
  struct {
    UnitWord word;
    int number;
    const char* english;
  } const words[] = {
      {WordIPM, 210, "IPM"},
      {WordIPR, 208, "IPR"},
      {WordRPM, 209, "RPM"},
      {WordMMPM, 214, "MMPM"},
      {WordMMPR, 213, "MMPR"},
      {WordIPT, 211, "IPT"},
      {WordMMPT, 215, "MMPT"},
      {WordTeeth, 212, "# Teeth"},
      {WordIprToIpm, 200, "IPR -> IPM"},
      {WordIpmToIpr, 201, "IPM -> IPR"},
      {WordIptToIpm, 202, "IPT -> IPM"},
      {WordIpmToIpt, 203, "IPM -> IPT"},
      {WordMmprToMmpm, 204, "MMPR -> MMPM"},
      {WordMmpmToMmpr, 205, "MMPM -> MMPR"},
      {WordMmptToMmpm, 206, "MMPT -> MMPM"},
      {WordMmpmToMmpt, 207, "MMPM -> MMPT"},
      {WordDiameter, 262, "Diameter"},
      {WordSFM, 221, "SFM"},
      {WordSMM, 222, "SMM"},
      {WordRpmToSfm, 216, "RPM -> SFM"},
      {WordSfmToRpm, 217, "SFM -> RPM"},
      {WordRpmToSmm, 218, "RPM -> SMM"},
      {WordSmmToRpm, 219, "SMM -> RPM"},
      {WordTPI, 231, "TPI"},
      {WordTPMM, 232, "TPMM"},
      {WordFeedIpm, 234, "Feed (IPM)"},
      {WordFeedMmpm, 235, "Feed (MMPM)"},
      {WordPitch, 233, "Pitch"},
  };
  // The table must have one row for each unit word, so every word is checked.
  ASSERT_EQ(std::size(words), static_cast<std::size_t>(UnitWordCount));
  MachiningPages pages;
  for (const auto& w : words) {
    EXPECT_EQ(UnitWordTextNumber(w.word), w.number) << w.english;
    EXPECT_STREQ(UnitWordEnglish(w.word), w.english);
    // Before any translation is set, Word returns the English text.
    EXPECT_EQ(pages.Word(w.word), w.english);
  }
}

// SetUnitWord only stores the text; RefreshWordCaptions rebuilds the captions of every page view,
// including pages not shown, and a later page change keeps the translation.
TEST(MachiningPagesTest, TranslatedWordsReachTheCaptions) {
  MachiningPages pages;
  pages.SetUnitWord(WordRPM, "U/min");
  pages.SetUnitWord(WordRpmToSfm, "U/min -> SFM");
  pages.RefreshWordCaptions();
  EXPECT_EQ(pages.Speed().modeCaption[0], "U/min -> SFM");
  EXPECT_EQ(pages.Feed().label[2], "U/min");
  EXPECT_EQ(pages.Tap().firstButton, "U/min");
  pages.ChangePage(PageFeedrates);
  EXPECT_EQ(pages.Feed().label[2], "U/min");
}

}  // namespace
}  // namespace corvelle
