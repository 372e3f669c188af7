/*
 * Converts the setup dialog's fixture-offset table between the 15 stored comma-separated entries
 * and a grid of text cells, and checks and resets those cells. FixtureGridFromEntries splits each
 * entry and FixtureEntriesFromGrid joins the cells back with quoting. ValidateFixtureGrid trims
 * and fills the cells in place, and FixtureNumberText decides whether each one reads as a number
 * with the user's decimal separator.
 */
#include "backplot/fixture_grid.h"

#include <charconv>
#include <cmath>

#include "platform/comma_text.h"

namespace corvelle::backplot {

namespace {

constexpr int kDefaultCommandRows = 7;
constexpr int kFirstDefaultCommand = 53;

std::string Trimmed(const std::string& s) {
  // Every byte up to the space, control characters included, counts as blank, so tabs and line
  // breaks are trimmed too.
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  std::size_t b = 0, e = s.size();
  while (b < e && blank(s[b])) ++b;
  while (e > b && blank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A cell holding a comma, quote or blank is wrapped in quotes with each quote doubled, so 1,5 is
// written as "1,5" and splits back as one field.
std::string Quoted(const std::string& cell) {
  bool plain = true;
  for (char c : cell)
    if (c == ',' || c == '"' || static_cast<unsigned char>(c) <= ' ') plain = false;
  if (plain) return cell;
  std::string q = "\"";
  for (char c : cell) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + '"';
}

}  // namespace

bool FixtureNumberText(std::string text, char decimalSeparator, double& value) {
  // With ',' as separator, 1,5 becomes 1.5 while 1.5 itself is rejected.
  if (decimalSeparator != '.') {
    for (char& c : text) {
      if (c == '.') return false;  // only the user's separator is a decimal point
      if (c == decimalSeparator) c = '.';
    }
  }
  std::string_view t(text);
  // from_chars takes a leading minus but not a plus, so the plus is dropped here; a lone plus then
  // fails as empty.
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  if (t.empty()) return false;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  // The whole text must be consumed, and isfinite turns away the inf and nan that from_chars
  // accepts.
  return ec == std::errc() && end == t.data() + t.size() && std::isfinite(value);
}

FixtureGrid FixtureGridFromEntries(const std::array<std::string, kFixtureEntries>& entries) {
  FixtureGrid grid;
  for (int r = 0; r < kFixtureEntries; ++r) {
    const std::vector<std::string> fields = platform::SplitCommaText(entries[r]);
    // Fields past the fourth are ignored.
    for (int c = 0; c < kFixtureColumns && c < static_cast<int>(fields.size()); ++c)
      grid[r][c] = fields[static_cast<std::size_t>(c)];
  }
  return grid;
}

std::array<std::string, kFixtureEntries> FixtureEntriesFromGrid(const FixtureGrid& grid) {
  std::array<std::string, kFixtureEntries> entries;
  for (int r = 0; r < kFixtureEntries; ++r) {
    std::string e;
    for (int c = 0; c < kFixtureColumns; ++c) {
      if (c > 0) e += ',';
      e += Quoted(grid[r][c]);
    }
    entries[r] = e;
  }
  return entries;
}

bool ValidateFixtureGrid(FixtureGrid& grid, char decimalSeparator) {
  bool valid = true;
  for (FixtureRow& row : grid) {
    // There is no early exit, so every cell is trimmed and filled even after one fails.
    for (int c = 1; c < kFixtureColumns; ++c) {
      row[c] = Trimmed(row[c]);
      if (row[c].empty()) row[c] = "0";
      double v = 0;
      if (!FixtureNumberText(row[c], decimalSeparator, v)) valid = false;
    }
    row[0] = Trimmed(row[0]);
    if (row[0].empty()) continue;
    double v = 0;
    // G54 passes as the letter G and the number 54; a lone G fails because its number part is
    // empty.
    if (!IsAsciiLetter(row[0][0]) || !FixtureNumberText(row[0].substr(1), decimalSeparator, v))
      valid = false;
  }
  return valid;
}

void ClearFixtureOffsets(FixtureGrid& grid) {
  for (FixtureRow& row : grid)
    for (int c = 1; c < kFixtureColumns; ++c) row[c] = "0";
}

void RestoreDefaultFixtureOffsets(FixtureGrid& grid) {
  ClearFixtureOffsets(grid);
  for (int r = 0; r < kDefaultCommandRows; ++r)
    grid[r][0] = "G" + std::to_string(kFirstDefaultCommand + r);
}

}  // namespace corvelle::backplot
