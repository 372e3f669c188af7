// The settings record against the registry store: first start, first close,
// damaged values and their fall-backs, round trips.
#include <gtest/gtest.h>

#include <QDate>
#include <algorithm>
#include <bit>
#include <functional>

#include "settings_test_support.h"

namespace corvelle::settings {
namespace {

using platform::RegistryStore;
using platform::RegType;
using platform::RegValue;
using testing::kKey;
using testing::StoreFixture;

// These helpers build one stored value of each type, in the field order type, text, dword, bytes.
RegValue Text(std::string t) { return {RegType::String, std::move(t), 0, {}}; }
RegValue Dword(uint32_t d) { return {RegType::Dword, {}, d, {}}; }
// The three bytes form a value that is neither text nor a number, for the damaged-type cases.
RegValue Binary() { return {RegType::Binary, {}, 0, {1, 2, 3}}; }

TEST(RegDataStore, FirstStartStampsTheKeyAndFirstCloseWritesTheInstalledValues) {
  StoreFixture f;
  // A first load on an empty store shows no message and is not a reset.
  auto data = f.Load();
  EXPECT_FALSE(data->WasReset());
  EXPECT_TRUE(f.messages.Shown().empty());

  RegistryStore store = f.Store();
  // Loading alone writes a single value, "Idt".
  ASSERT_EQ(store.ValueNames(kKey), std::vector<std::string>{"Idt"});
  const auto idt = store.ReadBinary(kKey, "Idt");
  ASSERT_TRUE(idt && idt->size() == 8);
  uint64_t bits = 0;
  // The eight bytes are joined low byte first into 64 bits and reinterpreted as a double: a count
  // of days from 1899-12-30. For example, a stamp made on 1900-01-01 would read 2.0.
  for (int i = 0; i < 8; ++i) bits |= uint64_t{(*idt)[i]} << (8 * i);
  const double days = std::bit_cast<double>(bits);
  // The tolerance of one day allows the date to change between the stamp and this check.
  EXPECT_NEAR(days, QDate(1899, 12, 30).daysTo(QDate::currentDate()), 1.0);
  // The day count is a whole number, so the stamp carries no time of day.
  EXPECT_EQ(days, static_cast<double>(static_cast<int64_t>(days)));  // no time part

  // The record holds the As Installed values right away.
  EXPECT_FALSE(data->GetCharSearch());
  EXPECT_EQ(data->GetLeftMargin(), ".2");
  EXPECT_EQ(data->GetRelatedExtensions(), "txt");
  EXPECT_EQ(data->GetNullSubstitute(), static_cast<char>(172));
  EXPECT_EQ(data->GetLetterColor(5, nullptr), kClWindowText);

  // The first save writes the installed values that the record took on load, even though nothing
  // was changed.
  ASSERT_TRUE(data->SaveToRegistry());
  store = f.Store();
  // Sequences of numbers are stored as one comma-separated text per value, for example nine fields
  // for Reseq and three letter/number pairs for Changes.
  EXPECT_EQ(store.ReadString(kKey, "Reseq"), "10,10,2,4,0,0,1,1,0");
  EXPECT_EQ(store.ReadString(kKey, "Changes"), "T,-1,F,-1,S,-1");
  EXPECT_EQ(store.ReadString(kKey, "MainPos"), "-2,0,0,0");
  // Unset dialog and plot positions store -12345678 as their first field, the same value a
  // position found off every screen falls back to below.
  EXPECT_EQ(store.ReadString(kKey, "DialogPos"), "-12345678,0");
  EXPECT_EQ(store.ReadString(kKey, "PlotPos"), "-12345678,0,0,0");
  EXPECT_EQ(store.ReadString(kKey, "Font"), "Courier New,10,0");
  EXPECT_EQ(store.ReadString(kKey, "FormatEx"), "0");
  EXPECT_EQ(store.ReadString(kKey, "BadChars"), ",\"_");
  EXPECT_EQ(store.ReadString(kKey, "ConvertDlg"), "0,4,0,0,0,0");
  EXPECT_EQ(store.ReadDword(kKey, "ToolbarSw"), 1u);
  EXPECT_EQ(store.ReadDword(kKey, "WarnInfo"), 255u);
  EXPECT_EQ(store.ReadDword(kKey, "RFOptions"), 10u);
  EXPECT_EQ(store.ReadDword(kKey, "RemCmtsOpts"), 3u);
  EXPECT_EQ(store.ReadDword(kKey, "ColorB"), 0x80000005u);
  EXPECT_EQ(store.ReadDword(kKey, "H26"), 0x80000008u);
  EXPECT_EQ(store.ReadDword(kKey, "UpperCase"), 1u);
  EXPECT_EQ(store.ReadDword(kKey, "EBO"), 0u);
  // These values are written only when they differ from their defaults, so none exists after a
  // save of the installed values, including the recent files F0 to F11 and the SendTo entries.
  for (const char* absent :
       {"dnc", "Vtilde", "CPrinter", "EOBChar", "ColorL", "F0", "F11", "SendTo0", "SendTo9"}) {
    EXPECT_FALSE(store.HasValue(kKey, absent)) << absent;
  }
  // Every other value of the record is there: 27 letter colours, 49 others (the
  // post-processor program among them), and "Idt".
  EXPECT_TRUE(store.HasValue(kKey, "QuenlorProgram"));
  // The total is 27 + 49 + 1 = 77 names, so no stray value is written beside the expected ones.
  EXPECT_EQ(store.ValueNames(kKey).size(), 27u + 49u + 1u);
}

// A key holding "Idt" plus the given values, loaded into a record.
struct DamagedCase {
  const char* what;
  std::vector<std::pair<std::string, RegValue>> stored;
  std::function<void(const RegData&)> check;
};

class RegDataDamaged : public ::testing::TestWithParam<DamagedCase> {};

// Each case writes "Idt" plus its own values. The load must show no message however the values are
// damaged, and then the case's checks run.
TEST_P(RegDataDamaged, LoadsWithoutAMessageAndFallsBack) {
  StoreFixture f;
  RegistryStore store;
  store.WriteBinary(kKey, "Idt", {0, 0, 0, 0, 0, 0, 0, 0});
  // WriteValue keeps the given type, so a case can store a flag or colour as text, or a text as a
  // dword.
  for (const auto& [name, value] : GetParam().stored) store.WriteValue(kKey, name, value);
  f.Write(store);
  auto data = f.Load();
  EXPECT_TRUE(f.messages.Shown().empty());
  GetParam().check(*data);
}

// This is the position that damaged MainPos and CompPos values fall back to, matching the
// "-2,0,0,0" written at the first close.
const std::array<int, 4> kDefaultPos{-2, 0, 0, 0};

INSTANTIATE_TEST_SUITE_P(Table, RegDataDamaged,
                         ::testing::Values(DamagedCase{"CharSearchSw missing",
                                                       {},
                                                       [](const RegData& d) {
                                                         // With no CharSearchSw value stored, the raw field
                                                         // loads as true.
                                                         EXPECT_TRUE(d.Values().CharSearchSw);
                                                       }},
                                           DamagedCase{"flag stored as text",
                                                       {{"UpdateC", Text("0")}},
                                                       [](const RegData& d) {
                                                         // A flag stored as text is ignored rather than
                                                         // parsed: "0" still leaves UpdateC true.
                                                         EXPECT_TRUE(d.Values().UpdateC);
                                                       }},
                                           DamagedCase{"colour stored as text",
                                                       {{"ColorB", Text("5")}},
                                                       [](const RegData& d) {
                                                         // A colour of the wrong type falls back to kClWindow
                                                         // instead of reading 5.
                                                         EXPECT_EQ(d.Values().ColorB, kClWindow);
                                                       }},
                                           DamagedCase{
                                               "letter colour follows the text colour",
                                               {{"ColorT", Dword(0x123456)}, {"H4", Dword(7)}},
                                               [](const RegData& d) {
                                                 // No H3 is stored, so letter colour 3 takes the
                                                 // stored ColorT, 0x123456. H4 is stored as 7 and is
                                                 // kept as it is.
                                                 EXPECT_EQ(d.Values().H[3], 0x123456);
                                                 EXPECT_EQ(d.Values().H[4], 7);
                                               }},
                                           DamagedCase{"RFExtensions missing",
                                                       {},
                                                       [](const RegData& d) {
                                                         // A missing RFExtensions loads empty, but a value of
                                                         // the wrong type, below, loads the default "txt".
                                                         EXPECT_EQ(d.Values().RFExtensions, "");
                                                       }},
                                           DamagedCase{"RFExtensions as dword",
                                                       {{"RFExtensions", Dword(3)}},
                                                       [](const RegData& d) {
                                                         EXPECT_EQ(d.Values().RFExtensions, "txt");
                                                       }},
                                           DamagedCase{"LeftMargin missing",
                                                       {},
                                                       [](const RegData& d) {
                                                         EXPECT_EQ(d.Values().LeftMargin, "");
                                                         // LeftMargin follows the same split: the raw field
                                                         // stays empty when the value is missing, and the
                                                         // getter supplies ".2".
                                                         EXPECT_EQ(d.GetLeftMargin(), ".2");
                                                       }},
                                           DamagedCase{"LeftMargin as binary",
                                                       {{"LeftMargin", Binary()}},
                                                       [](const RegData& d) {
                                                         EXPECT_EQ(d.Values().LeftMargin, ".2");
                                                       }},
                                           DamagedCase{"BadChars as dword",
                                                       {{"BadChars", Dword(1)}},
                                                       [](const RegData& d) {
                                                         // A text value stored as a dword falls back to its
                                                         // default text.
                                                         EXPECT_EQ(d.Values().BadChars, ",\"_");
                                                       }},
                                           DamagedCase{"empty texts with defaults",
                                                       {{"Comments", Text("")},
                                                        {"Filter", Text("")},
                                                        {"FileSearchExt", Text("")},
                                                        {"RemComments", Text("")}},
                                                       [](const RegData& d) {
                                                         // These four texts treat an empty stored string like
                                                         // a damaged one and load their defaults.
                                                         EXPECT_EQ(d.Values().Comments, "(%;:@[");
                                                         EXPECT_EQ(d.Values().Filter,
                                                                   "All Files (*.*)|*.*");
                                                         EXPECT_EQ(d.Values().FileSearchExt,
                                                                   "*.nc;*.ncd;*.txt");
                                                         EXPECT_EQ(d.Values().RemComments, "(;:");
                                                       }},
                                           DamagedCase{"Vtilde 255",
                                                       {{"Vtilde", Dword(255)}},
                                                       [](const RegData& d) {
                                                         // Only the low byte of Vtilde is kept, so 255 and
                                                         // 0xFFFFFFFF both give character 255.
                                                         EXPECT_EQ(d.Values().NullSubstitute,
                                                                   static_cast<char>(255));
                                                       }},
                                           DamagedCase{"Vtilde -1",
                                                       {{"Vtilde", Dword(0xFFFFFFFFu)}},
                                                       [](const RegData& d) {
                                                         EXPECT_EQ(d.Values().NullSubstitute,
                                                                   static_cast<char>(255));
                                                       }},
                                           DamagedCase{"DialogPos off every screen",
                                                       {{"DialogPos", Text("3000,200")}},
                                                       [](const RegData& d) {
                                                         // A position of 3000,200 lies off the fixture's
                                                         // screens, so the whole pair is replaced by
                                                         // -12345678,0. A position of 300,200 on the next
                                                         // case is kept.
                                                         EXPECT_EQ(
                                                             d.Values().DialogPos,
                                                             (std::array<int, 2>{-12345678, 0}));
                                                       }},
                                           DamagedCase{"DialogPos on screen",
                                                       {{"DialogPos", Text("300,200")}},
                                                       [](const RegData& d) {
                                                         EXPECT_EQ(d.Values().DialogPos,
                                                                   (std::array<int, 2>{300, 200}));
                                                       }},
                                           DamagedCase{"MainPos empty",
                                                       {{"MainPos", Text("")}},
                                                       [](const RegData& d) {
                                                         // A position with an empty text, fewer than four
                                                         // fields, a field that is not a number, or the wrong
                                                         // type falls back as a whole to kDefaultPos.
                                                         EXPECT_EQ(d.Values().MainPos, kDefaultPos);
                                                       }},
                                           DamagedCase{"MainPos too few fields",
                                                       {{"MainPos", Text("1,2,3")}},
                                                       [](const RegData& d) {
                                                         EXPECT_EQ(d.Values().MainPos, kDefaultPos);
                                                       }},
                                           DamagedCase{"MainPos with a word",
                                                       {{"MainPos", Text("1,x,3,4")}},
                                                       [](const RegData& d) {
                                                         EXPECT_EQ(d.Values().MainPos, kDefaultPos);
                                                       }},
                                           DamagedCase{"CompPos as dword",
                                                       {{"CompPos", Dword(4)}},
                                                       [](const RegData& d) {
                                                         EXPECT_EQ(d.Values().CompPos, kDefaultPos);
                                                       }},
                                           DamagedCase{"Changes with a tool number",
                                                       {{"Changes", Text("M,6,F,-1,S,-1")}},
                                                       [](const RegData& d) {
                                                         // Changes is read as three letter/number pairs, so
                                                         // "M,6" sets the first letter to M and its number to
                                                         // 6.
                                                         EXPECT_EQ(
                                                             d.Values().ChangeLetter,
                                                             (std::array<char, 3>{'M', 'F', 'S'}));
                                                         EXPECT_EQ(d.Values().ChangeNumber,
                                                                   (std::array<int, 3>{6, -1, -1}));
                                                       }},
                                           DamagedCase{"Changes with an empty letter",
                                                       {{"Changes", Text(",6,F,-1,S,-1")}},
                                                       [](const RegData& d) {
                                                         // An empty letter field reads back as character 0.
                                                         EXPECT_EQ(d.GetChangeLetter(0, nullptr),
                                                                   0);
                                                       }},
                                           DamagedCase{"Changes broken",
                                                       {{"Changes", Text("M,x,F")}},
                                                       [](const RegData& d) {
                                                         // A string with too few fields drops every pair, and
                                                         // the letters fall back to T, F and S.
                                                         EXPECT_EQ(
                                                             d.Values().ChangeLetter,
                                                             (std::array<char, 3>{'T', 'F', 'S'}));
                                                       }},
                                           DamagedCase{"Font",
                                                       {{"Font", Text("Lucida Console,12,1")}},
                                                       [](const RegData& d) {
                                                         // Font is name, size and style, so "Lucida
                                                         // Console,12,1" gives size 12 and style 1.
                                                         EXPECT_EQ(d.Values().FontName,
                                                                   "Lucida Console");
                                                         EXPECT_EQ(d.Values().FontSize, 12);
                                                         EXPECT_EQ(d.Values().FontStyle, 1);
                                                       }},
                                           DamagedCase{"PrintFont broken",
                                                       {{"PrintFont", Text("Arial,big,1")}},
                                                       [](const RegData& d) {
                                                         // One size that is not a number resets the name as
                                                         // well, so the print font falls back to Courier New
                                                         // at 10.
                                                         EXPECT_EQ(d.Values().PrintFontName,
                                                                   "Courier New");
                                                         EXPECT_EQ(d.Values().PrintFontSize, 10);
                                                       }},
                                           DamagedCase{
                                               "Format with a word",
                                               {{"Format", Text("1,0,x,0,1,0,3,4,0")}},
                                               [](const RegData& d) {
                                                 // A word in Format zeroes only that field, while the
                                                 // other fields are kept, such as field 7 at 4.
                                                 EXPECT_EQ(d.Values().Format[2], 0);
                                                 EXPECT_EQ(d.Values().Format[7], 4);
                                               }},
                                           DamagedCase{"FormatEx not a number",
                                                       {{"FormatEx", Text("abc")}},
                                                       [](const RegData& d) {
                                                         // Format[9] comes from the separate FormatEx value,
                                                         // and text that is not a number reads 0.
                                                         EXPECT_EQ(d.Values().Format[9], 0);
                                                       }},
                                           DamagedCase{
                                               "Reseq1 2",
                                               {{"Reseq1", Dword(2)}},
                                               [](const RegData& d) {
                                                 // Reseq1 holds two bits for Reseq[9] and Reseq[10].
                                                 // The value 2 (binary 10) sets index 10 and clears
                                                 // index 9.
                                                 EXPECT_EQ(d.Values().Reseq[9], 0);
                                                 EXPECT_EQ(d.Values().Reseq[10], 1);
                                               }},
                                           DamagedCase{"Reseq with a word",
                                                       {{"Reseq", Text("5,5,x,4,0,0,0,0,0")}},
                                                       [](const RegData& d) {
                                                         // Unlike Format, a word in Reseq replaces the whole
                                                         // sequence with its defaults, so field 0 becomes 10
                                                         // instead of the stored 5.
                                                         EXPECT_EQ(d.Values().Reseq[0], 10);
                                                       }},
                                           DamagedCase{"ConvertDlg as binary",
                                                       {{"ConvertDlg", Binary()}},
                                                       [](const RegData& d) {
                                                         // A value of the wrong type for ConvertDlg loads the
                                                         // default "0,4,0,0,0,0".
                                                         EXPECT_EQ(d.Values().ConvertDlg,
                                                                   (std::array<int, 6>{0, 4, 0, 0,
                                                                                       0, 0}));
                                                       }},
                                           DamagedCase{"EOBChar high code",
                                                       {{"EOBChar", Dword(0xFFFFFFA4u)}},
                                                       [](const RegData& d) {
                                                         // Only the low byte 0xA4 is kept, which is 164, or
                                                         // -92 as a signed character.
                                                         EXPECT_EQ(d.GetEOBChar(nullptr), -92);
                                                       }}),
                         [](const ::testing::TestParamInfo<DamagedCase>& info) {
                           // Every character that is not a letter or digit becomes an underscore
                           // to form the case title, for example "Vtilde -1" becomes "Vtilde__1".
                           std::string name = info.param.what;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

TEST(RegDataStore, ValuesSurviveASaveAndTheNextStart) {
  StoreFixture f;
  {
    auto data = f.Load();
    // Character 255 is signed, so it is stored widened to 0xFFFFFFFF. EOB character 164 is stored
    // the same way, as the 32-bit form of -92.
    data->SetNullSubstitute(static_cast<char>(255));
    data->SetEOBChar(static_cast<char>(164), nullptr);
    // Setting the tenth flag alone gives a stored Reseq1 of 2 and leaves the ninth flag false
    // after reloading.
    data->SetReseqInfo10(true, nullptr);
    // Adding part0 through part11 in that order puts part11 first, so it is stored as F0 and part0
    // as F11.
    for (int i = 0; i < 12; ++i) data->AddRecentFile("/nc/part" + std::to_string(i) + ".nc");
    data->SetLocalMenuEntry(0, "Viewer,viewer &fn,,0");
    data->SetChangeLetter(1, 'E', nullptr);
    data->SetChangeNumber(1, 3, nullptr);
    data->SetUseEBO(true);
    // SetDialogPos reads two ints through the pointer, an x and then a y.
    data->SetDialogPos(std::array<int, 2>{100, 50}.data());
    ASSERT_TRUE(data->SaveToRegistry());
  }
  RegistryStore store = f.Store();
  EXPECT_EQ(store.ReadDword(kKey, "Vtilde"), 0xFFFFFFFFu);
  EXPECT_EQ(store.ReadDword(kKey, "EOBChar"), static_cast<uint32_t>(-92));
  EXPECT_EQ(store.ReadDword(kKey, "Reseq1"), 2u);
  EXPECT_EQ(store.ReadString(kKey, "F0"), "/nc/part11.nc");
  EXPECT_EQ(store.ReadString(kKey, "F11"), "/nc/part0.nc");

  // A second load of the saved store must give back every value that was set, in the same order
  // for the recent files.
  auto again = f.Load();
  EXPECT_EQ(again->GetNullSubstitute(), static_cast<char>(255));
  EXPECT_EQ(again->GetEOBChar(nullptr), -92);
  EXPECT_TRUE(again->GetReseqInfo10(nullptr));
  EXPECT_FALSE(again->GetReseqInfo9(nullptr));
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(again->GetRecentFile(i), "/nc/part" + std::to_string(11 - i) + ".nc");
  EXPECT_EQ(again->LocalMenuEntry(0), "Viewer,viewer &fn,,0");
  EXPECT_EQ(again->GetChangeLetter(1, nullptr), 'E');
  EXPECT_EQ(again->GetChangeNumber(1, nullptr), 3);
  EXPECT_TRUE(again->GetUseEBO());
  int pos[2];
  again->GetDialogPos(pos);
  EXPECT_EQ(pos[0], 100);

  // Back to the defaults: the conditional values leave the key again.
  again->SetNullSubstitute(0);
  again->SetEOBChar(0, nullptr);
  again->ClearRecentFiles();
  again->ClearLocalMenuEntries();
  ASSERT_TRUE(again->SaveToRegistry());
  store = f.Store();
  for (const char* absent : {"Vtilde", "EOBChar", "F0", "F5", "SendTo0"})
    EXPECT_FALSE(store.HasValue(kKey, absent)) << absent;
}

TEST(RegDataStore, SaveKeepsOtherValuesAndWritesNothingWhenTheKeyIsGone) {
  StoreFixture f;
  auto data = f.Load();
  RegistryStore store = f.Store();
  store.WriteDword(kKey, "Release", 900);
  store.WriteString(kKey + "\\BarsEx1", "Layout", "x");
  // The SendTo3 subkey belongs to an entry that is empty in the record, so the save deletes it.
  // The unknown value, the other subkey and "dnc" stay.
  store.WriteString(kKey + "\\SendTo3", "Old", "y");  // a stale subkey of an empty entry
  store.WriteDword(kKey, "dnc", 1);
  f.Write(store);
  ASSERT_TRUE(data->SaveToRegistry());
  store = f.Store();
  EXPECT_EQ(store.ReadDword(kKey, "Release"), 900u);
  EXPECT_TRUE(store.KeyExists(kKey + "\\BarsEx1"));
  EXPECT_FALSE(store.KeyExists(kKey + "\\SendTo3"));
  EXPECT_EQ(store.ReadDword(kKey, "dnc"), 1u);  // never written by the save, never removed

  // With the settings key deleted, the save reports failure and does not create the key again.
  store.DeleteKey(kKey);
  f.Write(store);
  EXPECT_FALSE(data->SaveToRegistry());
  EXPECT_FALSE(f.Store().KeyExists(kKey));
}

TEST(RegDataStore, OffScreenTestUsesTheGivenMonitors) {
  RegData data;
  // Each monitor is given as x, y, width and height. The second one spans x from -1280 up to 0 and
  // y from 0 up to 1024.
  data.SetScreens({{0, 0, 1920, 1080}, {-1280, 0, 1280, 1024}});
  EXPECT_FALSE(data.IsOffScreen(0, 0));
  EXPECT_FALSE(data.IsOffScreen(-100, 500));
  // The right edge is excluded, so x = 1920 lies just beyond the first monitor.
  EXPECT_TRUE(data.IsOffScreen(1920, 0));
  // The point at -100,1050 is left of the first monitor and below the second one's height of 1024,
  // so it is on neither.
  EXPECT_TRUE(data.IsOffScreen(-100, 1050));
  // The unset-position marker -12345678 lies on neither monitor.
  EXPECT_TRUE(data.IsOffScreen(-12345678, 0));
}

}  // namespace
}  // namespace corvelle::settings
