#pragma once
// The backplot's Setup dialog: machine characteristics, display colours,
// fixture offsets and the cycles drawn, over the window's settings. "Set"
// checks the fixture table and hands the values back; the window takes them
// over (TBPlot::cmdSetupClick) through Values().
#include <QDialog>
#include <array>

#include "backplot/backplot_settings.h"
#include "backplot/fixture_grid.h"
#include "backplot/view_math.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;

namespace corvelle::backplot {

class BackplotHost;

// What the dialog reaches of its window: the settings it shows and changes
// (the cycles, the opening angles), the view's angles for "Set XYZ", and the
// host's texts and error box.
struct SetupScope {
  BackplotSettings& Settings;
  ViewAngles Current;
  BackplotHost& Host;
};

// Cycle boxes and their Cyclemap bits, in the order the tab shows them.
struct CycleBox {
  int GCode;
  std::int32_t Bit;
};
inline constexpr std::array<CycleBox, 12> kCycleBoxes = {{{73, 0x8},
                                                          {74, 0x10},
                                                          {76, 0x40},
                                                          {81, 0x400},
                                                          {82, 0x800},
                                                          {83, 0x1000},
                                                          {84, 0x2000},
                                                          {85, 0x4000},
                                                          {86, 0x8000},
                                                          {87, 0x10000},
                                                          {88, 0x20000},
                                                          {89, 0x40000}}};

// Texts of the dialog.
namespace SetupTexts {
inline constexpr int InvalidOffsets = 830;
inline constexpr const char* kInvalidOffsets = "At least one fixture offset value is invalid.";
}  // namespace SetupTexts

// Colours the Display tab's "Restore Defaults" brings back (0x00BBGGRR).
inline constexpr std::int32_t kDefaultColorBG = 0xFFFFFF;
inline constexpr std::int32_t kDefaultColorFeed = 0xFF0000;
inline constexpr std::int32_t kDefaultColorRapid = 0x0000FF;
inline constexpr std::int32_t kDefaultColorHighlight = 0x008000;
inline constexpr double kDefaultViewR[3] = {-45, 0, -135};

class TBPlotSetup : public QDialog {
  Q_OBJECT
 public:
  // `fileType` of the active document (3: conversational shows only the
  // Display tab); `decimalSeparator` the user's.
  TBPlotSetup(QWidget* owner, const SetupScope& scope, int fileType, char decimalSeparator);

  void FormShow();
  void cmdSetClick();
  void cmdClearOffsetsClick();
  void cmdDefaultOffsetsClick();
  void cmdDefaultCyclesClick();
  void cmdDefaultDisplayClick();
  void cmdSetXYZClick();
  void TranslateCaptions();

  // The window's settings with the tabs' values put in: what "Set" hands
  // back. The cycles and the opening angles are in already (Set and the
  // angle buttons change them at once).
  BackplotSettings Values() const;
  // "This session only": the values are taken over but not stored.
  bool TempSetup() const;

  // The fixture table as the grid shows it.
  FixtureGrid GridCells() const;
  void SetGridCells(const FixtureGrid& grid);
  // The Cyclemap bits of the ticked boxes.
  std::int32_t CycleBits() const;
  // The colour a colour box shows (0x00BBGGRR).
  static std::int32_t BoxColour(const QComboBox* box);
  static void SetBoxColour(QComboBox* box, std::int32_t colour);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void CreateBasicTab();
  void CreateDisplayTab();
  void CreateFixtureTab();
  void CreateCyclesTab();

  SetupScope scope_;
  int fileType_;
  char decimalSeparator_;
  bool shown_ = false;

  QPushButton *cmdSet = nullptr, *cmdCancel = nullptr;
  QCheckBox* cbTempSetup = nullptr;
  QTabWidget* PageControl = nullptr;
  QWidget *tabBasic = nullptr, *tabColors = nullptr, *tabFixtureOffsets = nullptr,
          *tabCycles = nullptr;
  // Basic Options.
  QGroupBox* gboxStartUpCond = nullptr;
  QLabel *lblArcOverride = nullptr, *lblNumDecimals = nullptr, *lblFixedZ = nullptr;
  QComboBox* listArcOverride = nullptr;
  QLineEdit *txtNumDecimals = nullptr, *txtFixedZ = nullptr;
  QCheckBox *cbIJKNotModal = nullptr, *cbStartUpG91 = nullptr, *cbNWordIsSub = nullptr,
            *cbLatheDiaProgramming = nullptr, *cbLatheHonorG90G91 = nullptr;
  // Display.
  QLabel *lblBG = nullptr, *lblFeed = nullptr, *lblRapid = nullptr, *lblColorHighlight = nullptr;
  QComboBox *colBG = nullptr, *colFeed = nullptr, *colRapid = nullptr, *colHighlight = nullptr;
  QCheckBox *cbIncludeFilename = nullptr, *cbPlotDateTime = nullptr;
  QGroupBox* panToolbar = nullptr;
  QRadioButton *optTBSmall = nullptr, *optTBLarge = nullptr;
  QCheckBox* optAllowToolbarUpdate = nullptr;
  QGroupBox* panXYZview = nullptr;
  QPushButton* cmdSetXYZ = nullptr;
  QLabel* lblXYZAngle = nullptr;
  QCheckBox *cbOpenAngles = nullptr, *cbIgnoreRapids = nullptr;
  QPushButton* cmdDefaultDisplay = nullptr;
  // Fixture Offsets.
  QLabel* lblFixtureOffsets = nullptr;
  QTableWidget* OffsetGrid = nullptr;
  QPushButton *cmdClearOffsets = nullptr, *cmdDefaultOffsets = nullptr;
  // Cycles.
  QLabel* lblCycles = nullptr;
  QGroupBox* gboxMCCycles = nullptr;
  std::array<QCheckBox*, kCycleBoxes.size()> CycleChecks{};
  QPushButton* cmdDefaultCycles = nullptr;
};

}  // namespace corvelle::backplot
