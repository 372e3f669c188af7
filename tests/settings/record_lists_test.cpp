// The recent files, the Send To entries and the plain accessors with a rule.
#include <gtest/gtest.h>

#include "shell/settings/reg_data.h"

namespace corvelle::settings {
namespace {

// The names are added from the highest index down, so the last one added, f0, ends up first; with
// a count of 12 the list runs from f0 first to f11 last.
void FillRecent(RegData& data, int count) {
  for (int i = count - 1; i >= 0; --i) data.AddRecentFile("/nc/f" + std::to_string(i) + ".nc");
}

TEST(RecentFiles, ReAddingMovesToTheFrontAndNewNamesPushTheOldestOut) {
  RegData data;
  FillRecent(data, 12);  // f0 newest ... f11 oldest
  // Adding a name that is already held moves it to position 0. The entries above it (f0 to f4)
  // each shift down one place, while those below it (f6 to f11) keep their positions.
  data.AddRecentFile("/nc/f5.nc");
  EXPECT_EQ(data.GetRecentFile(0), "/nc/f5.nc");
  for (int i = 1; i <= 5; ++i)
    EXPECT_EQ(data.GetRecentFile(i), "/nc/f" + std::to_string(i - 1) + ".nc");
  for (int i = 6; i < 12; ++i)
    EXPECT_EQ(data.GetRecentFile(i), "/nc/f" + std::to_string(i) + ".nc");

  // With twelve entries already held, a new name at the front pushes the last one out. Here f11 is
  // dropped, and f10 moves into position 11.
  data.AddRecentFile("/nc/new.nc");
  EXPECT_EQ(data.GetRecentFile(0), "/nc/new.nc");
  EXPECT_EQ(data.GetRecentFile(1), "/nc/f5.nc");
  EXPECT_EQ(data.GetRecentFile(11), "/nc/f10.nc");  // f11 dropped, twelve kept

  data.AddRecentFile("/nc/new.nc");  // already first: nothing changes
  EXPECT_EQ(data.GetRecentFile(0), "/nc/new.nc");
  EXPECT_EQ(data.GetRecentFile(1), "/nc/f5.nc");
}

// Names are compared with case, so two spellings that differ only in case take two places instead
// of one moving to the front.
TEST(RecentFiles, NamesDifferingInCaseAreTwoFiles) {
  RegData data;
  data.AddRecentFile("/nc/part.nc");
  data.AddRecentFile("/nc/PART.NC");
  EXPECT_EQ(data.GetRecentFile(0), "/nc/PART.NC");
  EXPECT_EQ(data.GetRecentFile(1), "/nc/part.nc");
}

TEST(RecentFiles, ShortListGrowsFromTheFront) {
  RegData data;
  data.AddRecentFile("a.nc");
  data.AddRecentFile("b.nc");
  data.AddRecentFile("a.nc");
  EXPECT_EQ(data.GetRecentFile(0), "a.nc");
  EXPECT_EQ(data.GetRecentFile(1), "b.nc");
  // A position past the filled entries reads as an empty string rather than failing.
  EXPECT_EQ(data.GetRecentFile(2), "");
}

TEST(LocalMenu, CountStopsAtTheFirstEmptyEntryAndMissingFieldsReadEmpty) {
  RegData data;
  data.SetLocalMenuEntry(0, "Notepad,\"C:\\Program Files\\np.exe &fn\",,1");
  data.SetLocalMenuEntry(1, "Archive,/mnt/archive\\");
  data.SetLocalMenuEntry(3, "Later,later.exe");
  // Entry 2 was never set, so the count stops at 2, even though entry 3 holds text.
  EXPECT_EQ(data.LocalMenuCount(), 2);
  EXPECT_EQ(data.LocalMenuField(0, 0), "Notepad");
  // Fields are split at commas. The double quotes around the second field are taken off, and its
  // spaces and backslashes are kept.
  EXPECT_EQ(data.LocalMenuField(0, 1), "C:\\Program Files\\np.exe &fn");
  EXPECT_EQ(data.LocalMenuField(0, 2), "");
  EXPECT_EQ(data.LocalMenuField(0, 3), "1");
  EXPECT_EQ(data.LocalMenuField(1, 2), "");  // too few fields
  EXPECT_EQ(data.LocalMenuField(1, 3), "");
  EXPECT_EQ(data.LocalMenuField(3, 0), "");  // beyond the count
  data.ClearLocalMenuEntries();
  EXPECT_EQ(data.LocalMenuCount(), 0);
}

// The default save directory follows the start directory until it is set itself. An empty filter
// or margin reads back as its default text.
TEST(PlainAccessors, FallBacksOfTheTexts) {
  RegData data;
  data.SetStartDir("/home/cnc");
  EXPECT_EQ(data.GetDefaultSaveDir(), "/home/cnc");
  data.SetDefaultSaveDir("/home/out");
  EXPECT_EQ(data.GetDefaultSaveDir(), "/home/out");
  data.SetFilter("");
  EXPECT_EQ(data.GetFilter(), "All Files (*.*)|*.*");
  data.SetLeftMargin("");
  EXPECT_EQ(data.GetLeftMargin(), ".2");
  data.SetNullSubstitute(' ');
  // A space, like a zero, is not kept as the null substitute; both read back as character 172.
  EXPECT_EQ(data.GetNullSubstitute(), static_cast<char>(172));
  data.SetNullSubstitute('~');
  data.SetNullSubstitute(0);
  EXPECT_EQ(data.GetNullSubstitute(), static_cast<char>(172));
  data.SetRelatedOption(4, true);
  data.SetRelatedOption(1, true);
  // Each option sets bit 1 << index, so options 4 and 1 give 0x10 | 0x02 = 0x12.
  EXPECT_EQ(data.RelatedOptionBits(), 0x12);
}

}  // namespace
}  // namespace corvelle::settings
