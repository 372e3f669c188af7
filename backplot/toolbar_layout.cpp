/*
 * Turns tool bar placements and hidden-button masks into the "<n>POS" and "<n>HIDE" values and
 * back, and reads or writes those values for one bar. Reads take the registry's values under the
 * backplot key, then let the per-file-type section override each one; writes go only to the
 * section when one is in force, else to the registry. Parsing is strict: one bad field rejects the
 * whole text.
 */
#include "backplot/toolbar_layout.h"

#include <charconv>

namespace corvelle::backplot {

namespace {

// Bar 2 gives "2POS" and "2HIDE".
std::string PosName(int bar) { return std::to_string(bar) + "POS"; }
std::string HideName(int bar) { return std::to_string(bar) + "HIDE"; }

// Spaces at either end are trimmed, then from_chars must use up the rest: " 12 " gives 12, while
// "12a" or "" fails.
bool ParseInt(std::string_view field, int* out) {
  while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
  while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
  if (field.empty()) return false;
  const char* end = field.data() + field.size();
  const auto [p, ec] = std::from_chars(field.data(), end, *out);
  return ec == std::errc() && p == end;
}

}  // namespace

std::string FormatToolbarPos(const ToolbarPlacement& p) {
  auto n = [](int v) { return std::to_string(v); };
  // Docked texts carry zeros in fields 3 and 4, which the parser ignores for a docked bar.
  if (p.Floating())
    return "0," + n(p.FloatLeft) + "," + n(p.FloatTop) + "," + n(p.FloatHeight) + "," +
           n(p.FloatWidth);
  return n(p.Side) + "," + n(p.Left) + "," + n(p.Top) + ",0,0," + n(p.Row) + "," +
         (p.OneOnRow ? "1" : "0");
}

std::optional<ToolbarPlacement> ParseToolbarPos(std::string_view text) {
  std::vector<int> f;
  std::size_t start = 0;
  // Splits at every comma, so an empty field such as in "1,,2", or an empty text, fails the whole
  // parse.
  while (true) {
    const std::size_t comma = text.find(',', start);
    int v = 0;
    if (!ParseInt(text.substr(start, comma == std::string_view::npos ? text.npos : comma - start),
                  &v))
      return std::nullopt;
    f.push_back(v);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  // "2,10,20,0,0" becomes "2,10,20,0,0,0,0": docked on top at (10,20), row 0, not alone; a
  // floating bar never reads the added fields.
  if (f.size() == 5) f.insert(f.end(), {0, 0});
  if (f.size() != 7 || f[0] < SideFloating || f[0] > SideBottom) return std::nullopt;
  ToolbarPlacement p;
  p.Side = f[0];
  if (p.Floating()) {
    p.FloatLeft = f[1];
    p.FloatTop = f[2];
    p.FloatHeight = f[3];
    p.FloatWidth = f[4];
  } else {
    p.Left = f[1];
    p.Top = f[2];
    p.Row = f[5];
    p.OneOnRow = f[6] != 0;
  }
  return p;
}

// Each entry gets the next bit; past index 31 the bit has shifted out to 0, so no bit is set.
std::uint32_t HiddenLinksMask(const std::vector<bool>& visible) {
  std::uint32_t mask = 0, bit = 1;
  for (bool v : visible) {
    if (!v) mask |= bit;
    bit <<= 1;
  }
  return mask;
}

std::optional<std::vector<bool>> LinkVisibility(std::uint32_t hide, int links) {
  if (hide == 0) return std::nullopt;
  std::vector<bool> visible(static_cast<std::size_t>(links < 0 ? 0 : links));
  // Links from index 32 on stay visible, with no shift by 32 or more; hide 5 with 3 links gives
  // {false, true, false}.
  for (std::size_t i = 0; i < visible.size(); ++i)
    visible[i] = i >= 32 || (hide & (std::uint32_t{1} << i)) == 0;
  return visible;
}

bool ToolbarKeyExists(const SettingsStores& stores) {
  return stores.Registry != nullptr && stores.Registry->KeyExists(stores.BackplotKey());
}

std::optional<StoredToolbar> ReadToolbarValues(const SettingsStores& stores, int bar) {
  // A missing key gives nothing even when a section is in force.
  if (!ToolbarKeyExists(stores)) return std::nullopt;
  const std::string key = stores.BackplotKey();
  StoredToolbar v;
  v.Pos = stores.Registry->ReadString(key, PosName(bar)).value_or("");
  v.Hide = stores.Registry->ReadDword(key, HideName(bar)).value_or(0);
  if (stores.FileTypeSection != nullptr) {
    // The registry's values are the defaults, so keys the section lacks keep them.
    v.Pos = stores.FileTypeSection->ReadString(PosName(bar), v.Pos);
    v.Hide = static_cast<std::uint32_t>(
        stores.FileTypeSection->ReadInteger(HideName(bar), static_cast<int>(v.Hide)));
  }
  return v;
}

void WriteToolbarValues(SettingsStores& stores, int bar, const StoredToolbar& values) {
  if (stores.FileTypeSection != nullptr) {
    stores.FileTypeSection->WriteString(PosName(bar), values.Pos);
    stores.FileTypeSection->WriteInteger(HideName(bar), static_cast<int>(values.Hide));
    return;
  }
  if (stores.Registry == nullptr) return;
  stores.Registry->WriteString(stores.BackplotKey(), PosName(bar), values.Pos);
  stores.Registry->WriteDword(stores.BackplotKey(), HideName(bar), values.Hide);
}

void WriteToolbarSwB(SettingsStores& stores, std::int32_t toolbarSwB) {
  // The key is created even when the value goes to the section, so ToolbarKeyExists and
  // ReadToolbarValues then find it.
  if (stores.Registry != nullptr) stores.Registry->CreateKey(stores.BackplotKey());
  if (stores.FileTypeSection != nullptr) {
    stores.FileTypeSection->WriteInteger("ToolbarSwB", toolbarSwB);
    return;
  }
  if (stores.Registry != nullptr)
    stores.Registry->WriteDword(stores.BackplotKey(), "ToolbarSwB",
                                static_cast<std::uint32_t>(toolbarSwB));
}

}  // namespace corvelle::backplot
