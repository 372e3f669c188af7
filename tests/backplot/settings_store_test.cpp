// The backplot settings in the registry store and the per-file-type section.
#include "backplot/settings_store.h"

#include <gtest/gtest.h>

#include <cstring>

namespace corvelle::backplot {
namespace {

using platform::IniFile;
using platform::RegistryStore;

// The program's registry key, under which the backplot values sit in the "\Backplot" subkey named
// by kBackplotKey.
constexpr char kSettingsKey[] = "\\Software\\Corvelle9";
constexpr char kBackplotKey[] = "\\Software\\Corvelle9\\Backplot";
constexpr std::int32_t kWhite = 0xFFFFFF, kBlue = 0xFF0000, kRed = 0x0000FF, kGreen = 0x008000;

// Each test gets fresh in-memory stores. Plain points the settings at the registry alone, while
// WithSection also adds the INI file's "nc" section and the decimal separator used for real
// numbers written as text there.
struct Stores {
  RegistryStore registry;
  IniFile ini;
  SettingsStores Plain() {
    SettingsStores s;
    s.Registry = &registry;
    s.RegistryKey = kSettingsKey;
    return s;
  }
  SettingsStores WithSection(char separator = '.') {
    SettingsStores s = Plain();
    s.FileTypeSection = &ini.EnsureSection("nc");
    s.DecimalSeparator = separator;
    return s;
  }
};

// Every field here differs from its first-use value, so any field a load leaves untouched makes
// the matching expectation fail.
BackplotSettings Scrambled() {
  BackplotSettings s;
  s.Cyclemap = 1;
  s.ColorBG = s.ColorFeed = s.ColorRapid = s.ColorHighlight = 0x123456;
  s.MainCC = 2;
  s.HideStartCond = 0x7F;
  s.NumDec = 0;
  s.EDMZ = 9.5;
  for (auto& e : s.OffStrg) e = "X1,2,3,4";
  return s;
}

// A value under the program key alone does not count as stored settings. Without the Backplot
// subkey, every field is reset to its first-use value and the section's NumDec is not consulted.
TEST(BackplotSettingsStore, NoKeyGivesFirstUseValues) {
  Stores st;
  st.registry.WriteDword(kSettingsKey, "Other", 1);  // the program's key without "\Backplot"
  BackplotSettings s = Scrambled();
  st.ini.EnsureSection("nc").WriteInteger("NumDec", 2);  // not read without the key
  LoadSettings(s, st.WithSection());
  EXPECT_EQ(s.ColorBG, kWhite);
  EXPECT_EQ(s.ColorFeed, kBlue);
  EXPECT_EQ(s.ColorRapid, kRed);
  EXPECT_EQ(s.ColorHighlight, kGreen);
  EXPECT_EQ(s.MainCC, kColorChangeNone);
  EXPECT_EQ(s.HideStartCond, HideBits::Coordinates | HideBits::ReferenceReturn);
  EXPECT_EQ(s.NumDec, 0);  // whole numbers are whole, as in every reading
  EXPECT_EQ(s.EDMZ, 1.0);
  // G73, G74, G76 and G81..G88 are drawn as holes (G89 is not).
  EXPECT_EQ(s.Cyclemap, 0x3FE7C);
  // The expected first-use fixture list has kFixtureEntries commands: seven named G codes, then
  // empty commands, each followed by three zero coordinates.
  const char* offsets[kFixtureEntries] = {"G52,0,0,0", "G53,0,0,0", "G54,0,0,0", "G55,0,0,0",
                                          "G56,0,0,0", "G57,0,0,0", "G58,0,0,0", ",0,0,0",
                                          ",0,0,0",    ",0,0,0",    ",0,0,0",    ",0,0,0",
                                          ",0,0,0",    ",0,0,0",    ",0,0,0"};
  for (int i = 0; i < kFixtureEntries; ++i) EXPECT_EQ(s.OffStrg[i], offsets[i]) << i;
}

// Each value is judged on its own. A registry value of the wrong type or size falls back to that
// field's first-use value, while correctly typed values beside it are still taken.
TEST(BackplotSettingsStore, MissingOrMistypedValuesTakeTheirOwnDefault) {
  Stores st;
  st.registry.WriteDword(kBackplotKey, "ColorBG", 0x00FF00);
  st.registry.WriteString(kBackplotKey, "NumDec", "3");  // wrong type
  st.registry.WriteString(kBackplotKey, "OffStrg0", "G54,1,2,3");
  st.registry.WriteString(kBackplotKey, "OffStrg1", "");
  st.registry.WriteBinary(kBackplotKey, "EDMZ", {1, 2, 3});  // not eight bytes
  BackplotSettings s = Scrambled();
  LoadSettings(s, st.Plain());
  EXPECT_EQ(s.ColorBG, 0x00FF00);
  EXPECT_EQ(s.ColorFeed, kBlue);
  // NumDec was stored as a string rather than a DWORD, so it is rejected and comes back as the
  // first-use 0.
  EXPECT_EQ(s.NumDec, 0);
  EXPECT_EQ(s.EDMZ, 1.0);
  EXPECT_EQ(s.OffStrg[0], "G54,1,2,3");
  // Missing or empty entries come back as an empty command, not the first-use list.
  for (int i = 1; i < kFixtureEntries; ++i) EXPECT_EQ(s.OffStrg[i], ",0,0,0") << i;
}

TEST(BackplotSettingsStore, RoundTripThroughTheRegistry) {
  Stores st;
  BackplotSettings s;
  s.ViewR0 = -45.9;  // as the XYZ button leaves it
  s.ViewR2 = 12.7;
  s.EDMZ = 2.25;
  s.StartCond = StartCondBits::LathePlane | StartCondBits::Incremental;
  s.ArcOverride = ArcAbsolute;
  // A quoted field with a comma inside it must survive the round trip unchanged.
  s.OffStrg[3] = "G55,\"1,5\",0,0";
  s.IgnoreRapidsZoom = true;
  SettingsStores stores = st.Plain();
  SaveSettings(s, stores);
  EXPECT_EQ(s.StartCond, StartCondBits::Incremental);  // the lathe bit is never kept
  EXPECT_EQ(st.registry.ReadDword(kBackplotKey, "ViewR0"), static_cast<std::uint32_t>(-45));

  BackplotSettings back;
  LoadSettings(back, stores);
  EXPECT_EQ(back.ViewR0, -45.0);
  EXPECT_EQ(back.ViewR2, 12.0);
  EXPECT_EQ(back.EDMZ, 2.25);
  EXPECT_EQ(back.StartCond, StartCondBits::Incremental);
  EXPECT_EQ(back.ArcOverride, ArcAbsolute);
  EXPECT_EQ(back.OffStrg[3], s.OffStrg[3]);
  EXPECT_TRUE(back.IgnoreRapidsZoom);

  // A lathe bit stored by someone else is cleared on load as well.
  st.registry.WriteDword(kBackplotKey, "StartCond", 0x4 | 0x8);
  // Of the two bits written directly into the registry, only DiameterX survives, so the clearing
  // happens on load as well as on save.
  LoadSettings(back, stores);
  EXPECT_EQ(back.StartCond, StartCondBits::DiameterX);
}

// Every field with a value of its own, to catch two fields stored under each
// other's names.
BackplotSettings Distinct() {
  BackplotSettings s;
  s.Cyclemap = 0x400;
  s.ColorBG = 0x111111;
  s.ColorFeed = 0x222222;
  s.ColorRapid = 0x333333;
  s.ColorHighlight = 0x444444;
  s.ViewR0 = 10, s.ViewR1 = 20, s.ViewR2 = 30;
  s.UseOpenAngles = true;
  s.IgnoreRapidsZoom = false;
  s.ArcOverride = ArcRelativeToStart;
  for (int i = 0; i < kFixtureEntries; ++i) s.OffStrg[i] = "G" + std::to_string(100 + i) + ",1,2,3";
  s.StartCond = StartCondBits::NonModalIJK;
  s.EDMZ = 7.5;
  s.NumDec = 2;
  s.CurrPrinter = 3;
  s.PlotFName = true;
  s.PlotDate = false;
  return s;
}

// Saves Distinct and reads each DWORD back under its name, so two swapped names would show up as
// two mismatched values.
TEST(BackplotSettingsStore, EveryEditedValueUnderItsOwnName) {
  struct Named {
    const char* name;
    std::int32_t value;
  };
  // Booleans are stored as 1 or 0 and enums as their integer value, which is why plain integers
  // are compared here.
  const Named stored[] = {{"Cyclemap", 0x400},
                          {"ColorBG", 0x111111},
                          {"ColorFeed", 0x222222},
                          {"ColorRapid", 0x333333},
                          {"ColorHighlight", 0x444444},
                          {"ViewR0", 10},
                          {"ViewR1", 20},
                          {"ViewR2", 30},
                          {"UseOpenAngles", 1},
                          {"IgnoreRapidsZoom", 0},
                          {"ArcOverride", 1},
                          {"StartCond", 2},
                          {"NumDec", 2},
                          {"CurrPrinter", 3},
                          {"PlotFName", 1},
                          {"PlotDate", 0}};
  Stores st;
  BackplotSettings s = Distinct();
  SettingsStores stores = st.Plain();
  SaveSettings(s, stores);
  for (const Named& n : stored)
    EXPECT_EQ(st.registry.ReadDword(kBackplotKey, n.name), static_cast<std::uint32_t>(n.value))
        << n.name;
  EXPECT_EQ(st.registry.ReadString(kBackplotKey, "OffStrg14"), "G114,1,2,3");
  double edmz = 0;
  // EDMZ must be a binary value of exactly sizeof(double) bytes; it is copied out with memcpy
  // before being compared.
  const auto bytes = st.registry.ReadBinary(kBackplotKey, "EDMZ");
  ASSERT_TRUE(bytes && bytes->size() == sizeof edmz);
  std::memcpy(&edmz, bytes->data(), sizeof edmz);
  EXPECT_EQ(edmz, 7.5);

  // The same names in a file-type section, the arc usage as "BPArcOverride".
  Stores other;
  SettingsStores section = other.WithSection();
  SaveSettings(s, section);
  const IniFile::Section& nc = *other.ini.FindSection("nc");
  for (const Named& n : stored) {
    const std::string name = n.name;
    // The printing values (CurrPrinter, PlotFName, PlotDate) are skipped because they are not
    // written to the section.
    if (name == "CurrPrinter" || name == "PlotFName" || name == "PlotDate") continue;
    const std::string key = name == "ArcOverride" ? "BPArcOverride" : name;
    EXPECT_EQ(nc.ReadInteger(key, -99), n.value) << key;
  }
  EXPECT_EQ(nc.ReadString("OffStrg0", ""), "G100,1,2,3");
  // In the section, EDMZ is text formatted with the chosen separator; here '.' gives "7.5".
  EXPECT_EQ(nc.ReadString("EDMZ", ""), "7.5");

  // And they all come back.
  BackplotSettings back;
  LoadSettings(back, other.WithSection());
  EXPECT_EQ(back.ColorFeed, 0x222222);
  EXPECT_EQ(back.ColorRapid, 0x333333);
  EXPECT_EQ(back.ViewR1, 20.0);
  EXPECT_EQ(back.OffStrg[7], "G107,1,2,3");
  EXPECT_EQ(back.EDMZ, 7.5);
  EXPECT_EQ(back.CurrPrinter, 3);
  EXPECT_TRUE(back.PlotFName);
}

// Section values replace registry values key by key. A section entry that does not convert leaves
// the registry value in place, so NumDec "x" yields 3.
TEST(BackplotSettingsStore, FileTypeSectionTakesPrecedence) {
  Stores st;
  st.registry.WriteDword(kBackplotKey, "ArcOverride", ArcRelativeToStart);
  st.registry.WriteDword(kBackplotKey, "NumDec", 3);
  st.registry.WriteDword(kBackplotKey, "CurrPrinter", 5);
  IniFile::Section& nc = st.ini.EnsureSection("nc");
  nc.WriteInteger("BPArcOverride", ArcAbsolute);
  nc.WriteInteger("ArcOverride", ArcRelativeInverse);  // not the section's name: ignored
  nc.WriteString("NumDec", "x");                       // does not convert: registry value
  nc.WriteString("EDMZ", "3,5");
  nc.WriteInteger("ForceLatheMode", 1);
  nc.WriteInteger("CurrPrinter", 9);  // printing values never come from a section
  BackplotSettings s;
  // With ',' as the separator, the section's "3,5" reads as 3.5.
  LoadSettings(s, st.WithSection(','));
  EXPECT_EQ(s.ArcOverride, ArcAbsolute);
  EXPECT_EQ(s.NumDec, 3);
  EXPECT_EQ(s.EDMZ, 3.5);
  EXPECT_TRUE(s.ForceLatheMode);
  EXPECT_FALSE(s.ForceEDMMode);
  // CurrPrinter stays at the registry's 5 even though the section holds 9.
  EXPECT_EQ(s.CurrPrinter, 5);

  // Saving with a section: edited values go there, printing values to the registry.
  s.ArcOverride = ArcRelativeInverse;
  s.EDMZ = 0.75;
  s.PlotDate = true;
  SettingsStores stores = st.WithSection(',');
  // With a section, EDMZ 0.75 is written there as "0,75". The registry's ArcOverride keeps its old
  // value, and PlotDate goes only to the registry.
  SaveSettings(s, stores);
  EXPECT_EQ(nc.ReadInteger("BPArcOverride", -1), ArcRelativeInverse);
  EXPECT_EQ(nc.ReadString("EDMZ", ""), "0,75");
  EXPECT_EQ(st.registry.ReadDword(kBackplotKey, "ArcOverride"), ArcRelativeToStart);
  EXPECT_EQ(st.registry.ReadDword(kBackplotKey, "PlotDate"), 1u);
  EXPECT_FALSE(nc.Has("PlotDate"));
}

// LoadViewAngles takes the stored angles only when UseOpenAngles is set; otherwise it leaves the
// angles as they are.
TEST(BackplotSettingsStore, ViewAnglesAtStart) {
  Stores st;
  st.registry.WriteDword(kBackplotKey, "ViewR0", static_cast<std::uint32_t>(-30));
  BackplotSettings s;
  s.ViewR0 = 1.0;
  LoadViewAngles(s, st.Plain());
  EXPECT_FALSE(s.UseOpenAngles);
  EXPECT_EQ(s.ViewR0, 1.0);  // not used at start: left alone

  st.registry.WriteDword(kBackplotKey, "UseOpenAngles", 1);
  LoadViewAngles(s, st.Plain());
  EXPECT_TRUE(s.UseOpenAngles);
  EXPECT_EQ(s.ViewR0, -30.0);
  // ViewR2 was never stored, so it takes its first-use value of -135.
  EXPECT_EQ(s.ViewR2, -135.0);  // missing: its first-use value

  st.ini.EnsureSection("nc").WriteInteger("ViewR1", 15);
  st.ini.EnsureSection("nc").WriteInteger("UseOpenAngles", 0);
  // The section's UseOpenAngles of 0 overrides the registry's 1, and the section's ViewR1 of 15 is
  // still taken.
  LoadViewAngles(s, st.WithSection());
  EXPECT_EQ(s.ViewR1, 15.0);
  EXPECT_FALSE(s.UseOpenAngles);
}

// With the registry alone, the box colour change passed in is stored as kColorChangeNone, the mask
// Rapids | Axis is stored as 9, and no ForceLatheMode value is written.
TEST(BackplotSettingsStore, CloseTimeValues) {
  Stores st;
  BackplotSettings s;
  SettingsStores plain = st.Plain();
  SaveCloseTimeValues(s, plain, kColorChangeDefinedBox, HideBits::Rapids | HideBits::Axis, true,
                      false);
  EXPECT_EQ(st.registry.ReadDword(kBackplotKey, "MainCC"),
            static_cast<std::uint32_t>(kColorChangeNone));
  EXPECT_EQ(st.registry.ReadDword(kBackplotKey, "HideStartCond"), 0x9u);
  EXPECT_FALSE(st.registry.HasValue(kBackplotKey, "ForceLatheMode"));

  Stores other;
  SettingsStores section = other.WithSection();
  // With a section, MainCC 3 and both force flags are written to the section, and the Backplot
  // registry key is never created.
  SaveCloseTimeValues(s, section, 3, 0, true, true);
  const IniFile::Section& nc = *other.ini.FindSection("nc");
  EXPECT_EQ(nc.ReadInteger("MainCC", -1), 3);
  EXPECT_TRUE(nc.ReadBool("ForceLatheMode", false));
  EXPECT_TRUE(nc.ReadBool("ForceEDMMode", false));
  EXPECT_FALSE(other.registry.KeyExists(kBackplotKey));
}

}  // namespace
}  // namespace corvelle::backplot
