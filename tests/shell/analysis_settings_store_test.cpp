// The analysis window's settings values: read from and written to the
// document's per-file-type section when it is in force, the settings key
// otherwise; a missing key is never created.
#include "shell/analysis_settings_store.h"

#include <gtest/gtest.h>

namespace corvelle {
namespace {

const std::string kKey = "HKEY_CURRENT_USER\\Software\\Corvelle9";

// The same values are read and written in both places: the per-file-type section for a document
// whose extension is listed, and the registry key for any other document.
TEST(AnalysisSettingsStore, SectionInForceOrRegistry) {
  platform::RegistryStore store;
  store.CreateKey(kKey);
  store.WriteString(kKey, kAnalysisValue, "5,50,0,0");
  store.WriteDword(kKey, kAnalysisLatheBitsValue, 3);
  settings::OptionSets sets;
  sets.SetUseEBO(true);
  sets.Ini().WriteString("nc", "AnalysisL", "4000,3,300,0,0");
  sets.SetFileTypes({"nc"});
  // Only the addresses of mill and other matter: they stand for two documents, one with "NC",
  // which matches the listed type "nc" despite case, and one with "txt".
  int mill = 0, other = 0;
  sets.SetDocumentExtension(&mill, "NC");
  sets.SetDocumentExtension(&other, "txt");

  const analysis::StoredValueReads global = ReadAnalysisValues(store, kKey);
  EXPECT_EQ(global.Analysis, std::optional<std::string>("5,50,0,0"));
  // Only the lathe bits value was written, so the lathe string reads as absent while AnalysisLYN
  // reads 3.
  EXPECT_FALSE(global.AnalysisL.has_value());
  EXPECT_EQ(global.AnalysisLYN, std::optional<int>(3));
  EXPECT_FALSE(ReadAnalysisSection(sets, &other).has_value());
  const std::optional<analysis::StoredValueReads> section = ReadAnalysisSection(sets, &mill);
  ASSERT_TRUE(section.has_value());
  // The section reads only what it holds: AnalysisL, not the key's Analysis.
  EXPECT_FALSE(section->Analysis.has_value());
  EXPECT_EQ(section->AnalysisL, std::optional<std::string>("4000,3,300,0,0"));

  const analysis::StoredAnalysisSettings values{"7,70,1,1", "2000,4,400,0,0", 24};
  // With the section in force, the write lands in the ini section and the key keeps its old
  // 5,50,0,0.
  ASSERT_TRUE(WriteAnalysisValues(values, sets, &mill, store, kKey));
  EXPECT_EQ(sets.Ini().ReadString("nc", "Analysis", ""), "7,70,1,1");
  EXPECT_EQ(sets.Ini().ReadInteger("nc", "AnalysisLYN", 0), 24);
  EXPECT_EQ(store.ReadString(kKey, kAnalysisValue), std::optional<std::string>("5,50,0,0"));
  // The txt document has no section, so the same values go to the key, with lathe bits 24 as a
  // DWORD.
  ASSERT_TRUE(WriteAnalysisValues(values, sets, &other, store, kKey));
  EXPECT_EQ(store.ReadString(kKey, kAnalysisLatheValue),
            std::optional<std::string>("2000,4,400,0,0"));
  EXPECT_EQ(store.ReadDword(kKey, kAnalysisLatheBitsValue), std::optional<uint32_t>(24));

  platform::RegistryStore empty;
  // With no document and no key, the write returns false rather than create the key, and reads
  // come back empty.
  EXPECT_FALSE(WriteAnalysisValues(values, sets, nullptr, empty, kKey));
  EXPECT_FALSE(empty.KeyExists(kKey));
  EXPECT_FALSE(ReadAnalysisValues(empty, kKey).Analysis.has_value());
}

}  // namespace
}  // namespace corvelle
