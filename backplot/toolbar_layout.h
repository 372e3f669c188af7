#pragma once
// Where the backplot window's tool bars sit and which of their buttons are
// hidden, in the form the "<n>POS" and "<n>HIDE" values keep between runs.
// No widgets here: the window turns a placement into its bars and back.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backplot/settings_store.h"

namespace corvelle::backplot {

// Docking sides as the POS text numbers them; 0 means floating.
enum ToolbarSide : int {
  SideFloating = 0,
  SideLeft = 1,
  SideTop = 2,
  SideRight = 3,
  SideBottom = 4
};

// Bits of `ToolbarSwB`.
namespace ToolbarSwBBits {
inline constexpr std::int32_t LargePictures = 0x1;
inline constexpr std::int32_t Customizing = 0x8;
}  // namespace ToolbarSwBBits

// The bars whose layout is kept, by index; bar 3 (the overplot slider) and
// bar 5 (the box limits) always start where the window puts them.
inline constexpr int kStoredToolbars[] = {0, 1, 2, 4};
inline constexpr int kLoadedToolbarCount = 5;  // bars 0..4 are read back

struct ToolbarPlacement {
  int Side = SideTop;
  // Docked: position in the dock, the row in it and whether the bar is
  // alone on its row.
  int Left = 0;
  int Top = 0;
  int Row = 0;
  bool OneOnRow = false;
  // Floating: the frame's place and the client size.
  int FloatLeft = 0;
  int FloatTop = 0;
  int FloatHeight = 0;
  int FloatWidth = 0;
  bool Floating() const { return Side == SideFloating; }
  bool operator==(const ToolbarPlacement&) const = default;
};

// "side,left,top,0,0,row,oneOnRow" for a docked bar, "0,left,top,height,width"
// for a floating one.
std::string FormatToolbarPos(const ToolbarPlacement& placement);
// Reads a POS text: seven fields, or five (a docked five-field text sits on
// row 0, not alone). Nothing for an empty text, another field count, a field
// that is not an integer or an unknown side: the bar then keeps its place.
std::optional<ToolbarPlacement> ParseToolbarPos(std::string_view text);

// The HIDE value: bit i set when item link i is not visible.
std::uint32_t HiddenLinksMask(const std::vector<bool>& visible);
// Visibility of `links` item links from a HIDE value; nothing for 0 (the
// links keep their state).
std::optional<std::vector<bool>> LinkVisibility(std::uint32_t hide, int links);

struct StoredToolbar {
  std::string Pos;
  std::uint32_t Hide = 0;
};

// What is stored for bar `bar`: the registry's values, overridden by the
// per-file-type section's when one is in force. Nothing when the backplot key
// does not exist at all.
std::optional<StoredToolbar> ReadToolbarValues(const SettingsStores& stores, int bar);
bool ToolbarKeyExists(const SettingsStores& stores);
// Writes bar `bar`'s values to the section when one is in force, else to the
// registry (the key is created when missing).
void WriteToolbarValues(SettingsStores& stores, int bar, const StoredToolbar& values);
void WriteToolbarSwB(SettingsStores& stores, std::int32_t toolbarSwB);

}  // namespace corvelle::backplot
