#pragma once
// The backplot's user settings, each named after the stored value that keeps
// it, with their first-use values. Plain data: the window loads and stores
// them (backplot/settings_store.h); the path builder reads them.
#include <array>
#include <cstdint>
#include <string>

#include "ncmodel/decimals_assumed.h"
#include "ncmodel/modal_walker.h"

namespace corvelle::backplot {

inline constexpr int kFixtureEntries = 15;

// Bits of `StartCond` (machine characteristics).
namespace StartCondBits {
inline constexpr std::int32_t Incremental = 0x1;   // machine defaults to G91
inline constexpr std::int32_t NonModalIJK = 0x2;   // I, J, K are zero when absent
inline constexpr std::int32_t LathePlane = 0x4;    // run-time only: never stored
inline constexpr std::int32_t DiameterX = 0x8;     // lathe diameter programming
inline constexpr std::int32_t LatheG90G91 = 0x10;  // lathes use G90/G91
inline constexpr std::int32_t M98ToNWord = 0x20;   // M98 can jump to an N word
}  // namespace StartCondBits

// Bits of `HideStartCond`: the hide-element buttons that are down.
namespace HideBits {
inline constexpr std::int32_t Rapids = 0x1;
inline constexpr std::int32_t CycleSymbols = 0x2;
inline constexpr std::int32_t Opskips = 0x4;
inline constexpr std::int32_t Axis = 0x8;
inline constexpr std::int32_t ToolSymbol = 0x10;
inline constexpr std::int32_t Coordinates = 0x20;
inline constexpr std::int32_t ReferenceReturn = 0x40;
}  // namespace HideBits

// Items of the Color Change combo.
inline constexpr int kColorChangeDefinedBox = 6;
inline constexpr int kColorChangeNone = 7;

// Arc-centre usage (`ArcOverride`): the index into the setup list.
enum ArcOverrideMode : std::int32_t {
  ArcAuto = 0,
  ArcRelativeToStart = 1,
  ArcAbsolute = 2,
  ArcRelativeInverse = 3,
};

// The first-use fixture entry i: "G52,0,0,0" .. "G58,0,0,0", then ",0,0,0".
std::string DefaultFixtureEntry(int i);
inline constexpr const char* kEmptyFixtureEntry = ",0,0,0";

struct BackplotSettings {
  // Cycle check boxes: bit 3 G73, 4 G74, 6 G76, 10..18 G81..G89.
  std::int32_t Cyclemap = static_cast<std::int32_t>(kFirstUseCyclemap);
  std::int32_t ColorBG = 0xFFFFFF;  // 0x00BBGGRR
  std::int32_t ColorFeed = 0xFF0000;
  std::int32_t ColorRapid = 0x0000FF;
  std::int32_t ColorHighlight = 0x008000;
  double ViewR0 = -45.0;  // degrees; stored truncated to integers
  double ViewR1 = 0.0;
  double ViewR2 = -135.0;
  bool UseOpenAngles = false;
  bool IgnoreRapidsZoom = false;
  std::int32_t ArcOverride = ArcAuto;
  std::array<std::string, kFixtureEntries> OffStrg = DefaultOffStrg();
  std::int32_t StartCond = StartCondBits::DiameterX;
  double EDMZ = 1.0;
  std::int32_t NumDec = kDefaultDecimalsAssumed;
  std::int32_t MainCC = kColorChangeNone;
  std::int32_t HideStartCond = HideBits::Coordinates | HideBits::ReferenceReturn;
  std::int32_t CurrPrinter = 1;
  bool PlotFName = false;
  bool PlotDate = false;
  std::int32_t ToolbarSwB = 0;
  // Per-file-type section only: the window was last closed in that mode.
  bool ForceLatheMode = false;
  bool ForceEDMMode = false;

  static std::array<std::string, kFixtureEntries> DefaultOffStrg();
  bool operator==(const BackplotSettings&) const = default;
};

}  // namespace corvelle::backplot
