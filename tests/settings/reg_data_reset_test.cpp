// A reset asked for in the options: the markers beside the settings key, the
// question at the next start and what each answer leaves in the store.
#include <gtest/gtest.h>

#include <algorithm>

#include "settings_test_support.h"

namespace corvelle::settings {
namespace {

using platform::kNo;
using platform::kYes;
using platform::RegistryStore;
using testing::kKey;
using testing::StoreFixture;

// The copy is sorted so that a list of value names can be compared regardless of the order in
// which the store returns them.
std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// These marker keys sit beside the settings key. The plain one leads to a reset with DNC off, and
// the one ending in EX leads to a reset with DNC on.
const std::string kPlainMarker = "\\Software\\Corvelle9REM";
const std::string kDncMarker = "\\Software\\Corvelle9REMEX";
const std::string kMachines = "\\Software\\Corvellex";

// A store after a normal run: settings with a custom value, other parts' values
// and subkeys under the key, the machine table beside it.
void WriteUsedStore(StoreFixture& f, const std::vector<std::string>& markers) {
  // The values are built in a separate store and then written through the fixture, so the load
  // sees them as left by a previous run.
  RegistryStore store;
  store.WriteBinary(kKey, "Idt", std::vector<uint8_t>(8, 0));
  store.WriteDword(kKey, "ToolbarSw", 0x24);
  store.WriteDword(kKey, "Release", 900);
  store.WriteString(kKey + "\\BarsEx1", "Bar1", "layout");
  store.WriteString(kMachines, "Count", "2");
  store.WriteString(kMachines + "\\M1", "Port", "/dev/ttyS0");
  for (const std::string& m : markers) store.CreateKey(m);
  f.Write(store);
}

TEST(RegDataReset, KeepDncMarkerAndYesRebuildsTheKey) {
  StoreFixture f;
  WriteUsedStore(f, {kDncMarker});
  // The machine port is read before the load so it can be compared after the reset, which must
  // leave the machine table untouched.
  const std::string machinesBefore = [&] {
    RegistryStore s = f.Store();
    return s.ReadString(kMachines + "\\M1", "Port").value_or("");
  }();
  f.messages.ScriptAnswer(kYes);
  auto data = f.Load();

  ASSERT_EQ(f.messages.Shown().size(), 1u);
  const auto& box = f.messages.Shown()[0];
  EXPECT_EQ(box.text.toStdString(), kResetQuestionEnglish);
  EXPECT_EQ(box.icon, platform::MessageIcon::Warning);
  EXPECT_EQ(box.buttons, kYes | kNo);
  // The question is a warning with Yes and No, and No is the default button.
  EXPECT_EQ(box.defaultButton, kNo);

  EXPECT_TRUE(data->WasReset());
  EXPECT_TRUE(data->GetDncEnabled());
  // After the reset the toolbar value is back at 1, not the stored 0x24.
  EXPECT_EQ(data->GetToolbarOptions(), 1);
  RegistryStore store = f.Store();
  // A Yes answer empties the key down to "Idt" and a "dnc" of 1. It removes the other values, the
  // BarsEx1 subkey and the marker, while the machine key beside it keeps its count and port.
  EXPECT_EQ(Sorted(store.ValueNames(kKey)), (std::vector<std::string>{"Idt", "dnc"}));
  EXPECT_EQ(store.ReadDword(kKey, "dnc"), 1u);
  EXPECT_FALSE(store.KeyExists(kKey + "\\BarsEx1"));
  EXPECT_FALSE(store.KeyExists(kDncMarker));
  EXPECT_EQ(store.ReadString(kMachines, "Count"), "2");
  EXPECT_EQ(store.ReadString(kMachines + "\\M1", "Port"), machinesBefore);
}

TEST(RegDataReset, PlainMarkerAndYesTurnsDncOff) {
  StoreFixture f;
  WriteUsedStore(f, {kPlainMarker});
  f.messages.ScriptAnswer(kYes);
  auto data = f.Load();
  EXPECT_TRUE(data->WasReset());
  EXPECT_FALSE(data->GetDncEnabled());
  // With the plain marker, Yes leaves no "dnc" value, so only "Idt" remains.
  EXPECT_EQ(f.Store().ValueNames(kKey), std::vector<std::string>{"Idt"});
}

// A No answer keeps every value and subkey but still deletes the marker. Because of that, the
// second load shows no question at all.
TEST(RegDataReset, NoKeepsTheValuesAndUsesTheMarkerUp) {
  StoreFixture f;
  WriteUsedStore(f, {kDncMarker});
  f.messages.ScriptAnswer(kNo);
  auto data = f.Load();
  EXPECT_FALSE(data->WasReset());
  EXPECT_EQ(data->GetToolbarOptions(), 0x24);
  RegistryStore store = f.Store();
  EXPECT_FALSE(store.KeyExists(kDncMarker));
  EXPECT_EQ(store.ReadDword(kKey, "Release"), 900u);
  EXPECT_TRUE(store.KeyExists(kKey + "\\BarsEx1"));

  f.messages.Clear();
  f.Load();
  EXPECT_TRUE(f.messages.Shown().empty());
}

// With both markers present, the first load takes only the plain one and leaves the EX marker for
// the next start. That start asks again, and a Yes there turns DNC on.
TEST(RegDataReset, OfTwoMarkersThePlainOneIsUsedFirst) {
  StoreFixture f;
  WriteUsedStore(f, {kPlainMarker, kDncMarker});
  f.messages.ScriptAnswer(kNo);
  f.Load();
  RegistryStore store = f.Store();
  EXPECT_FALSE(store.KeyExists(kPlainMarker));
  EXPECT_TRUE(store.KeyExists(kDncMarker));

  f.messages.Clear();
  f.messages.ScriptAnswer(kYes);
  auto data = f.Load();
  EXPECT_EQ(f.messages.Shown().size(), 1u);
  EXPECT_TRUE(data->GetDncEnabled());
  EXPECT_FALSE(f.Store().KeyExists(kDncMarker));
}

TEST(RegDataReset, QuestionTakesTheTranslatedTextAndTheCaption) {
  StoreFixture f;
  WriteUsedStore(f, {kPlainMarker});
  RegData data;
  data.SetStoreFile(f.StorePath());
  // The caption and text given before LoadFromRegistry replace the built-in English question. No
  // answer is scripted here.
  data.SetResetQuestion("Ambrith Corvelle", "Alles zuruecksetzen?");
  data.LoadFromRegistry();
  ASSERT_EQ(f.messages.Shown().size(), 1u);
  EXPECT_EQ(f.messages.Shown()[0].caption, "Ambrith Corvelle");
  EXPECT_EQ(f.messages.Shown()[0].text, "Alles zuruecksetzen?");
  EXPECT_FALSE(data.WasReset());  // the default answer is No
}

}  // namespace
}  // namespace corvelle::settings
