#pragma once
// The fixture-offset table of the setup dialog as plain text cells: 15 rows
// of command, X, Y and Z, read from and written back to the stored entries,
// and the check that keeps a table the path builder could not read from being
// stored. No GUI: the dialog hands its cells in and shows the result.
#include <array>
#include <string>

#include "backplot/backplot_settings.h"

namespace corvelle::backplot {

inline constexpr int kFixtureColumns = 4;  // command, X, Y, Z
using FixtureRow = std::array<std::string, kFixtureColumns>;
using FixtureGrid = std::array<FixtureRow, kFixtureEntries>;

// A number as the fixture table holds it: an optional sign, digits and the
// user's decimal separator (only that one), nothing else around it.
bool FixtureNumberText(std::string text, char decimalSeparator, double& value);

// The cells of each stored entry (missing fields are empty).
FixtureGrid FixtureGridFromEntries(const std::array<std::string, kFixtureEntries>& entries);
// Each row as one stored entry; a cell holding a comma or a blank (a comma
// decimal separator) is quoted so that it reads back as one field.
std::array<std::string, kFixtureEntries> FixtureEntriesFromGrid(const FixtureGrid& grid);

// Trims every cell and turns an empty offset cell into "0" (in `grid`, as the
// dialog shows it). True when every offset is a number and every command is
// empty or a letter followed by a number.
bool ValidateFixtureGrid(FixtureGrid& grid, char decimalSeparator);

// "Clear Values": every offset "0", the commands kept.
void ClearFixtureOffsets(FixtureGrid& grid);
// "Restore Defaults": every offset "0", rows 0-6 the commands G53 to G59,
// the other commands kept.
void RestoreDefaultFixtureOffsets(FixtureGrid& grid);

}  // namespace corvelle::backplot
