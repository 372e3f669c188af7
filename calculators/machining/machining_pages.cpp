/*
 * Holds the state and visible texts of the Feedrates, Speeds, Drill and Tapping pages. Each box
 * setter stores the typed text and recomputes that page's result. Mode, option, unit and page
 * changes rebuild labels and captions from words_ and usually clear the boxes. metric_,
 * pitchInput_ and feedInput_ are shared flags that decide which words, factors and formulas apply.
 * words_ starts as the English texts; SetUnitWord replaces entries, and RefreshWordCaptions pushes
 * them into the captions.
 */
#include "calculators/machining/machining_pages.h"

#include <cmath>
#include <utility>

#include "calculators/machining/user_number.h"

namespace corvelle {

namespace {

// Pairs the language table's text number with the English text used until a translation is set.
struct UnitWordEntry {
  int textNumber;
  const char* english;
};

// Indexed by UnitWord, so the entries must follow the enum's order exactly.
constexpr UnitWordEntry kUnitWords[UnitWordCount] = {
    {210, "IPM"},          {208, "IPR"},          {209, "RPM"},          {214, "MMPM"},
    {213, "MMPR"},         {211, "IPT"},          {215, "MMPT"},         {212, "# Teeth"},
    {200, "IPR -> IPM"},   {201, "IPM -> IPR"},   {202, "IPT -> IPM"},   {203, "IPM -> IPT"},
    {204, "MMPR -> MMPM"}, {205, "MMPM -> MMPR"}, {206, "MMPT -> MMPM"}, {207, "MMPM -> MMPT"},
    {262, "Diameter"},     {221, "SFM"},          {222, "SMM"},          {216, "RPM -> SFM"},
    {217, "SFM -> RPM"},   {218, "RPM -> SMM"},   {219, "SMM -> RPM"},   {231, "TPI"},
    {232, "TPMM"},         {234, "Feed (IPM)"},   {235, "Feed (MMPM)"},  {233, "Pitch"},
};

// Feet of circumference per inch of diameter (pi / 12 to three places) and
// metres per millimetre (pi / 1000 to eight places), with their reciprocals.
constexpr double kSurfaceFactorInch = 0.262;
// kSpindleFactorInch is 1/0.262 and kSpindleFactorMetric is 1/0.00314159, so a surface speed
// divided by diameter converts back to RPM.
constexpr double kSurfaceFactorMetric = 0.00314159;
constexpr double kSpindleFactorInch = 3.81679389312977;
constexpr double kSpindleFactorMetric = 318.310155048877;

constexpr double kDegToRad = 0.017453293;

// Result formats: "%9.5g" for feeds and speeds, "%6.4f" and "%.4f" on the
// drill page, "%.3f" for tap feeds, "%.4f" for a pitch.
constexpr int kRateWidth = 9;
// Results are written by ShowGeneral with width 9 and 5 significant digits.
constexpr int kRatePrecision = 5;

}  // namespace

// The word indexes the table directly.
int UnitWordTextNumber(UnitWord word) { return kUnitWords[word].textNumber; }
const char* UnitWordEnglish(UnitWord word) { return kUnitWords[word].english; }

MachiningPages::MachiningPages(char decimalSeparator) : separator_(decimalSeparator) {
  // Only the speed captions are rebuilt here; the feed captions keep the view's inch defaults.
  for (int i = 0; i < UnitWordCount; ++i) words_[i] = kUnitWords[i].english;
  speed_.modeCaption = {words_[WordRpmToSfm], words_[WordSfmToRpm]};
}

void MachiningPages::SetUnitWord(UnitWord word, std::string text) {
  words_[word] = std::move(text);
}

void MachiningPages::RefreshWordCaptions() {
  // Inch captions and labels are set here; the metric ones appear on the next SetMetric or page
  // change.
  speed_.modeCaption = {words_[WordRpmToSfm], words_[WordSfmToRpm]};
  feed_.modeCaption = {words_[WordIprToIpm], words_[WordIpmToIpr], words_[WordIptToIpm],
                       words_[WordIpmToIpt]};
  feed_.label[1] = words_[WordIPR];
  feed_.label[2] = words_[WordRPM];
  feed_.resultLabel = words_[WordIPM];
  speed_.label = {words_[WordRPM], words_[WordDiameter]};
  speed_.resultLabel = words_[WordSFM];
  tap_.secondButton = pitchInput_ ? words_[WordPitch] : words_[WordTPI];
  tap_.firstButton = feedInput_ ? words_[WordFeedIpm] : words_[WordRPM];
}

double MachiningPages::Read(const std::string& text) const {
  // An empty or non-numeric box reads as 0, which every result check treats as missing.
  return UserNumberOr(text, separator_, 0.0);
}

// ---------------------------------------------------------------- feeds

void MachiningPages::FeedResult() {
  const double b0 = Read(feed_.box[0]);
  const double b1 = Read(feed_.box[1]);
  const double b2 = Read(feed_.box[2]);
  bool ok = false;
  double r = 0.0;
  // For example, IPR→IPM gives 0.005 × 1200 = 6; IPT→IPM gives 0.002 × 1000 × 4 teeth = 8; IPM→IPT
  // gives 8 / 1000 / 4 = 0.002.
  switch (feed_.mode) {
    case FeedMode::UprToUpm:
      ok = b1 != 0.0 && b2 != 0.0;
      r = b1 * b2;
      break;
    case FeedMode::UpmToUpr:
      // Division by RPM requires RPM above 0, not just nonzero.
      ok = b1 != 0.0 && b2 > 0.0;
      if (ok) r = b1 / b2;
      break;
    case FeedMode::FptToUpm:
      ok = b0 != 0.0 && b1 != 0.0 && b2 != 0.0;
      r = b0 * b1 * b2;
      break;
    case FeedMode::UpmToFpt:
      ok = b0 != 0.0 && b1 != 0.0 && b2 != 0.0;
      if (ok) r = b0 / b1 / b2;
      break;
  }
  // When any needed box is missing, the result text is emptied rather than kept.
  feed_.result = ok ? ShowGeneral(r, kRateWidth, kRatePrecision, separator_) : std::string();
}

void MachiningPages::FeedModeCaptions() {
  if (metric_)
    feed_.modeCaption = {words_[WordMmprToMmpm], words_[WordMmpmToMmpr], words_[WordMmptToMmpm],
                         words_[WordMmpmToMmpt]};
  else
    feed_.modeCaption = {words_[WordIprToIpm], words_[WordIpmToIpr], words_[WordIptToIpm],
                         words_[WordIpmToIpt]};
}

void MachiningPages::FeedLabels() {
  const std::string& perRev = words_[metric_ ? WordMMPR : WordIPR];
  const std::string& perMin = words_[metric_ ? WordMMPM : WordIPM];
  const std::string& perTooth = words_[metric_ ? WordMMPT : WordIPT];
  switch (feed_.mode) {
    case FeedMode::UprToUpm:
      // The per-revolution modes hide box 0 and leave label[0] and firstOperator as they were.
      feed_.box0Visible = false;
      feed_.secondOperator = "X";
      feed_.label[1] = perRev;
      feed_.label[2] = words_[WordRPM];
      feed_.resultLabel = perMin;
      break;
    case FeedMode::UpmToUpr:
      feed_.box0Visible = false;
      feed_.secondOperator = "/";
      feed_.label[1] = perMin;
      feed_.label[2] = words_[WordRPM];
      feed_.resultLabel = perRev;
      break;
    case FeedMode::FptToUpm:
      feed_.box0Visible = true;
      feed_.firstOperator = feed_.secondOperator = "X";
      feed_.label = {perTooth, words_[WordRPM], words_[WordTeeth]};
      feed_.resultLabel = perMin;
      break;
    case FeedMode::UpmToFpt:
      feed_.box0Visible = true;
      feed_.firstOperator = feed_.secondOperator = "/";
      feed_.label = {perMin, words_[WordRPM], words_[WordTeeth]};
      feed_.resultLabel = perTooth;
      break;
  }
}

void MachiningPages::ClearFeedFields() {
  // Recomputing on empty boxes makes the result empty.
  feed_.box = {};
  FeedResult();
}

void MachiningPages::SetFeedMode(FeedMode mode) {
  feed_.mode = mode;
  // Boxes are cleared before the labels change, so no old value is shown under a new unit.
  ClearFeedFields();
  FeedLabels();
}

void MachiningPages::SetFeedBox(int index, std::string text) {
  // Indices outside 0..2 are ignored.
  if (index < 0 || index > 2) return;
  feed_.box[index] = std::move(text);
  FeedResult();
}

// ---------------------------------------------------------------- speeds

void MachiningPages::SpeedResult() {
  const double b0 = Read(speed_.box[0]);
  const double b1 = Read(speed_.box[1]);
  if (b0 == 0.0 || b1 == 0.0) {
    speed_.result.clear();
    return;
  }
  // For example, 1000 RPM × 0.5 in × 0.262 = 131 SFM, and 131 / 0.5 × 3.81679 ≈ 1000 RPM.
  const double r = speed_.mode == SpeedMode::RpmToSfm
                       ? b0 * b1 * (metric_ ? kSurfaceFactorMetric : kSurfaceFactorInch)
                       : b0 / b1 * (metric_ ? kSpindleFactorMetric : kSpindleFactorInch);
  speed_.result = ShowGeneral(r, kRateWidth, kRatePrecision, separator_);
}

void MachiningPages::SpeedModeCaptions() {
  speed_.modeCaption = metric_ ? std::array{words_[WordRpmToSmm], words_[WordSmmToRpm]}
                               : std::array{words_[WordRpmToSfm], words_[WordSfmToRpm]};
}

void MachiningPages::ApplySpeedMode() {
  // The boxes are cleared first. factorLabel shows the factor rounded to 0.00314 or 0.262, while
  // the result uses the constants.
  ClearSpeedFields();
  const std::string& surface = words_[metric_ ? WordSMM : WordSFM];
  const bool toSurface = speed_.mode == SpeedMode::RpmToSfm;
  speed_.operatorText = toSurface ? "X" : "/";
  speed_.label[0] = toSurface ? words_[WordRPM] : surface;
  speed_.resultLabel = toSurface ? surface : words_[WordRPM];
  speed_.label[1] = words_[WordDiameter];
  speed_.factorLabel = std::string(toSurface ? "X " : "/  ") + (metric_ ? "0.00314" : "0.262");
}

void MachiningPages::ClearSpeedFields() {
  speed_.box = {};
  SpeedResult();
}

void MachiningPages::SetSpeedMode(SpeedMode mode) {
  speed_.mode = mode;
  ApplySpeedMode();
}

void MachiningPages::SetSpeedBox(int index, std::string text) {
  if (index < 0 || index > 1) return;
  speed_.box[index] = std::move(text);
  SpeedResult();
}

// ---------------------------------------------------------------- drill

namespace {

// Length of the cone of a point of `angle` degrees at diameter x.
double PointLength(double x, double angle) { return (x * 0.5) / std::tan(angle * kDegToRad * 0.5); }

}  // namespace

void MachiningPages::DrillPointLength() {
  const double d = Read(drill_.diameter);
  const double a = Read(drill_.pointAngle);
  // When the diameter or angle reads 0, only the point length is cleared.
  if (d != 0.0 && a != 0.0) {
    drill_.pointLength = ShowFixed(PointLength(d, a), 6, 4, separator_);
    DrillParts();
  } else {
    drill_.pointLength.clear();
  }
}

void MachiningPages::DrillParts() {
  drill_.restOfPoint.clear();
  drill_.depthToSmall.clear();
  const double big = Read(drill_.diameter);
  const double small = Read(drill_.smallDiameter);
  const double a = Read(drill_.pointAngle);
  // The small diameter must be nonzero and below the full one. For example, 1 and 0.5 at 118° give
  // about 0.1502 for both parts.
  if (small != 0.0 && small < big && a != 0.0) {
    drill_.restOfPoint = ShowFixed(PointLength(big, a) - PointLength(small, a), 0, 4, separator_);
    drill_.depthToSmall = ShowFixed(PointLength(small, a), 0, 4, separator_);
  }
}

void MachiningPages::SetDrillDiameter(std::string text) {
  drill_.diameter = std::move(text);
  DrillPointLength();
}

void MachiningPages::SetDrillSmallDiameter(std::string text) {
  drill_.smallDiameter = std::move(text);
  DrillParts();
}

void MachiningPages::SetDrillAngle(std::string text) {
  drill_.pointAngle = std::move(text);
  // The angle feeds both the point length and the parts. DrillParts runs again even when
  // DrillPointLength already called it.
  DrillPointLength();
  DrillParts();
}

// ---------------------------------------------------------------- tapping

const std::string& MachiningPages::ThreadWord() const {
  return words_[metric_ ? WordTPMM : WordTPI];
}

const std::string& MachiningPages::FeedWord() const {
  return words_[metric_ ? WordFeedMmpm : WordFeedIpm];
}

void MachiningPages::TapResult() {
  tap_.result.clear();
  const double b0 = Read(tap_.box[0]);
  const double b1 = Read(tap_.box[1]);
  if (tap_.option == TapOption::TapFeedRate) {
    if (b0 != 0.0 && b1 != 0.0) {
      // Dividing when both flags match gives four cases: RPM/TPI gives feed, RPM×pitch gives feed,
      // feed×TPI gives RPM, and feed/pitch gives RPM. For example, 500 RPM and 20 TPI give 25.000.
      const double multiplier = feedInput_ == pitchInput_ ? 1.0 / b1 : b1;
      tap_.result = ShowFixed(b0 * multiplier, 0, 3, separator_);
    }
  } else if (b1 != 0.0) {
    // For example, thread-pitch mode with 20 threads per unit gives 0.0500.
    tap_.result = ShowFixed(1.0 / b1, 0, 4, separator_);
  }
}

void MachiningPages::ClearTapBox(int index) {
  tap_.box[index].clear();
  TapResult();
}

void MachiningPages::TapOptionChanged() {
  tap_.box = {};
  TapResult();
  // The buttons, labels and operator text follow the same flag rule TapResult uses, so "X 1/"
  // shows exactly when the flags match.
  if (tap_.option == TapOption::TapFeedRate) {
    tap_.picture = feedInput_ ? TapPicture::TapRpm : TapPicture::Tap;
    tap_.box0Visible = true;
    tap_.firstButtonEnabled = true;
    tap_.secondButton = pitchInput_ ? words_[WordPitch] : ThreadWord();
    tap_.firstButton = feedInput_ ? FeedWord() : words_[WordRPM];
    tap_.resultLabel = feedInput_ ? words_[WordRPM] : FeedWord();
    tap_.operatorText = feedInput_ == pitchInput_ ? "X 1/" : "X";
  } else {
    tap_.picture = TapPicture::Thread;
    tap_.box0Visible = false;
    tap_.firstButtonEnabled = false;
    tap_.resultLabel = words_[WordPitch];
    tap_.operatorText = "1 /";
    // Thread-pitch mode always takes threads per unit, so the pitch flag is reset; feedInput_ is
    // left as it was.
    pitchInput_ = false;
    tap_.secondButton = ThreadWord();
  }
}

void MachiningPages::SetTapOption(TapOption option) {
  tap_.option = option;
  TapOptionChanged();
}

void MachiningPages::SetTapBox(int index, std::string text) {
  if (index < 0 || index > 1) return;
  tap_.box[index] = std::move(text);
  TapResult();
}

void MachiningPages::ToggleThreadInput() {
  // Box 1 is cleared even when the toggle is then refused in thread-pitch mode.
  ClearTapBox(1);
  if (pitchInput_) {
    tap_.secondButton = ThreadWord();
    tap_.operatorText = feedInput_ ? "X" : "X 1/";
  } else if (tap_.option == TapOption::ThreadPitch) {
    return;
  } else {
    tap_.secondButton = words_[WordPitch];
    tap_.operatorText = feedInput_ ? "X 1/" : "X";
  }
  pitchInput_ = !pitchInput_;
  TapResult();
}

void MachiningPages::ToggleSpeedFeedInput() {
  // Box 0 is cleared first, even when the toggle is then refused.
  ClearTapBox(0);
  if (feedInput_) {
    tap_.resultLabel = FeedWord();
    tap_.operatorText = pitchInput_ ? "X" : "X 1/";
    tap_.firstButton = words_[WordRPM];
  } else if (tap_.option == TapOption::ThreadPitch) {
    return;
  } else {
    tap_.firstButton = FeedWord();
    tap_.operatorText = pitchInput_ ? "X 1/" : "X";
    tap_.resultLabel = words_[WordRPM];
  }
  feedInput_ = !feedInput_;
  // The picture follows feedInput_ only after the flag has flipped.
  tap_.picture = feedInput_ ? TapPicture::TapRpm : TapPicture::Tap;
  TapResult();
}

// ---------------------------------------------------------------- units, pages

bool MachiningPages::PageUsesUnits(int page) {
  // These are the pages whose English/Metric buttons are enabled.
  return page == PageFeedrates || page == PageSpeeds || page == PageTapping;
}

void MachiningPages::SetMetric(bool metric) {
  metric_ = metric;
  // Only the shown page is rebuilt. The others keep their unit texts until ChangePage rebuilds
  // them.
  switch (page_) {
    case PageFeedrates:
      FeedModeCaptions();
      ClearFeedFields();
      FeedLabels();
      break;
    case PageSpeeds:
      SpeedModeCaptions();
      ApplySpeedMode();
      break;
    case PageTapping:
      TapOptionChanged();
      break;
    default:
      break;
  }
}

bool MachiningPages::ChangePage(int newPage) {
  const int left = page_;
  page_ = newPage;
  // Entering Tapping rebuilds only Tapping. Entering Feedrates or Speeds also resets the page
  // being left. Other pages change nothing here.
  if (newPage == PageTapping) {
    TapOptionChanged();
  } else if (newPage == PageFeedrates || newPage == PageSpeeds) {
    if (newPage == PageFeedrates) {
      FeedModeCaptions();
      FeedLabels();
    } else {
      SpeedModeCaptions();
      ApplySpeedMode();
    }
    // The page being left starts afresh, as a unit switch would leave it.
    if (left == PageFeedrates) {
      FeedModeCaptions();
      ClearFeedFields();
      FeedLabels();
    } else if (left == PageSpeeds) {
      SpeedModeCaptions();
      ApplySpeedMode();
    } else if (left == PageTapping) {
      TapOptionChanged();
    }
  }
  return PageUsesUnits(newPage);
}

}  // namespace corvelle
