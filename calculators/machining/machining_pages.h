#pragma once
// The programming calculator's Feedrates, Speeds, Drill and Tapping pages,
// its English/Metric switch, its unit words and what a page change does.
// The window forwards each edit, click and page change here and then shows
// the view of the page (box texts, labels, captions, which parts are shown).
// Result texts use the user's decimal separator.
#include <array>
#include <string>

namespace corvelle {

// The notebook's pages, in order.
enum ProgrammingPage : int {
  PageConversion = 0,
  PageFeedrates = 1,
  PageSpeeds = 2,
  PageDrill = 3,
  PageTapping = 4,
  PageHoleCircles = 5,
  PageLettering = 6,
};

// The unit words of the pages, replaced by the language table's texts where
// it has them (UnitWordTextNumber gives the text number of each).
enum UnitWord : int {
  WordIPM,
  WordIPR,
  WordRPM,
  WordMMPM,
  WordMMPR,
  WordIPT,
  WordMMPT,
  WordTeeth,
  WordIprToIpm,
  WordIpmToIpr,
  WordIptToIpm,
  WordIpmToIpt,
  WordMmprToMmpm,
  WordMmpmToMmpr,
  WordMmptToMmpm,
  WordMmpmToMmpt,
  WordDiameter,
  WordSFM,
  WordSMM,
  WordRpmToSfm,
  WordSfmToRpm,
  WordRpmToSmm,
  WordSmmToRpm,
  WordTPI,
  WordTPMM,
  WordFeedIpm,
  WordFeedMmpm,
  WordPitch,
  UnitWordCount,
};

int UnitWordTextNumber(UnitWord word);
const char* UnitWordEnglish(UnitWord word);

enum class FeedMode { UprToUpm, UpmToUpr, FptToUpm, UpmToFpt };
enum class SpeedMode { RpmToSfm, SfmToRpm };
enum class TapOption { TapFeedRate, ThreadPitch };
// Which picture the Tapping page shows.
enum class TapPicture { Tap, TapRpm, Thread };

struct FeedPageView {
  std::array<std::string, 3> box;
  std::string result;
  std::array<std::string, 3> label{"", "IPR", "RPM"};
  std::string resultLabel = "IPM";
  std::string firstOperator = "X";   // between boxes 0 and 1
  std::string secondOperator = "X";  // between boxes 1 and 2
  // Box 0, its label and the first operator (and the per-tooth picture);
  // hidden in the per-revolution modes, which show the per-revolution picture.
  bool box0Visible = false;
  std::array<std::string, 4> modeCaption{"IPR -> IPM", "IPM -> IPR", "IPT -> IPM", "IPM -> IPT"};
  FeedMode mode = FeedMode::UprToUpm;
};

struct SpeedPageView {
  std::array<std::string, 2> box;
  std::string result;
  std::array<std::string, 2> label{"RPM", "Diameter(in)"};
  std::string resultLabel = "SFM";
  std::string operatorText = "X";
  std::string factorLabel = "X 0.262";
  std::array<std::string, 2> modeCaption{"RPM -> SFM", "SFM -> RPM"};
  SpeedMode mode = SpeedMode::RpmToSfm;
};

struct DrillPageView {
  std::string diameter;
  std::string pointAngle = "118";
  std::string smallDiameter;
  std::string pointLength;   // of the full diameter
  std::string restOfPoint;   // from the small diameter to the full one
  std::string depthToSmall;  // from the tip to the small diameter
};

struct TapPageView {
  std::array<std::string, 2> box;
  std::string result;
  std::string firstButton = "RPM";
  std::string operatorText = "X 1/";
  std::string secondButton = "TPI";
  std::string resultLabel = "Feed  (IPM)";
  bool box0Visible = true;
  bool firstButtonEnabled = true;
  TapPicture picture = TapPicture::Tap;
  TapOption option = TapOption::TapFeedRate;
};

class MachiningPages {
 public:
  explicit MachiningPages(char decimalSeparator = '.');

  // Unit words: set the translations, then RefreshWordCaptions.
  void SetUnitWord(UnitWord word, std::string text);
  const std::string& Word(UnitWord word) const { return words_[word]; }
  // Captions made of words are set again (after a language load).
  void RefreshWordCaptions();

  // The English/Metric buttons changed; acts on the page shown.
  void SetMetric(bool metric);
  bool Metric() const { return metric_; }

  // The notebook is about to show `newPage`. Returns whether the English and
  // Metric buttons are enabled on it.
  bool ChangePage(int newPage);
  int Page() const { return page_; }
  static bool PageUsesUnits(int page);

  void SetFeedMode(FeedMode mode);
  void SetFeedBox(int index, std::string text);
  void SetSpeedMode(SpeedMode mode);
  void SetSpeedBox(int index, std::string text);
  void SetDrillDiameter(std::string text);
  void SetDrillSmallDiameter(std::string text);
  void SetDrillAngle(std::string text);
  void SetTapOption(TapOption option);
  void SetTapBox(int index, std::string text);
  // The button over the second tapping box: threads per unit or pitch.
  void ToggleThreadInput();
  // The button over the first tapping box: spindle speed or feed.
  void ToggleSpeedFeedInput();
  bool PitchInput() const { return pitchInput_; }
  bool FeedInput() const { return feedInput_; }

  const FeedPageView& Feed() const { return feed_; }
  const SpeedPageView& Speed() const { return speed_; }
  const DrillPageView& Drill() const { return drill_; }
  const TapPageView& Tap() const { return tap_; }

 private:
  double Read(const std::string& text) const;
  void FeedResult();
  void FeedModeCaptions();
  void FeedLabels();
  void ClearFeedFields();
  void SpeedResult();
  void SpeedModeCaptions();
  void ApplySpeedMode();
  void ClearSpeedFields();
  void DrillPointLength();
  void DrillParts();
  void TapResult();
  void TapOptionChanged();
  void ClearTapBox(int index);
  const std::string& ThreadWord() const;
  const std::string& FeedWord() const;

  char separator_;
  bool metric_ = false;
  int page_ = PageConversion;
  bool pitchInput_ = false;
  bool feedInput_ = false;
  std::array<std::string, UnitWordCount> words_;
  FeedPageView feed_;
  SpeedPageView speed_;
  DrillPageView drill_;
  TapPageView tap_;
};

}  // namespace corvelle
