/*
 * Reads and writes the General Analysis window's three values, choosing between the option-set
 * section in force for a document and a key of the registry store. Reading keeps the two sources
 * apart so the caller can tell which applies. Writing prefers the section and falls back to the
 * key only when that key already exists.
 */
#include "shell/analysis_settings_store.h"

#include <climits>

namespace corvelle {

analysis::StoredValueReads ReadAnalysisValues(const platform::RegistryStore& store,
                                              const std::string& key) {
  analysis::StoredValueReads reads;
  // A missing key leaves every field of the reads unset, so the window keeps its own defaults.
  if (!store.KeyExists(key)) return reads;
  reads.Analysis = store.ReadString(key, kAnalysisValue);
  reads.AnalysisL = store.ReadString(key, kAnalysisLatheValue);
  if (const std::optional<uint32_t> bits = store.ReadDword(key, kAnalysisLatheBitsValue))
    reads.AnalysisLYN = static_cast<int>(*bits);
  return reads;
}

std::optional<analysis::StoredValueReads> ReadAnalysisSection(const settings::OptionSets& sets,
                                                              settings::DocumentId doc) {
  const settings::OptionSets::Section* section = sets.InForce(doc);
  if (!section) return std::nullopt;
  analysis::StoredValueReads reads;
  if (const std::string* v = section->Find(kAnalysisValue)) reads.Analysis = *v;
  if (const std::string* v = section->Find(kAnalysisLatheValue)) reads.AnalysisL = *v;
  // INT_MIN is passed as the default and then taken to mean absent, so a stored value equal to
  // INT_MIN cannot be told apart from a missing one.
  const int bits = section->ReadInteger(kAnalysisLatheBitsValue, INT_MIN);
  if (bits != INT_MIN) reads.AnalysisLYN = bits;
  return reads;
}

bool WriteAnalysisValues(const analysis::StoredAnalysisSettings& values, settings::OptionSets& sets,
                         settings::DocumentId doc, platform::RegistryStore& store,
                         const std::string& key) {
  if (settings::OptionSets::Section* section = sets.InForce(doc)) {
    section->WriteString(kAnalysisValue, values.Analysis);
    section->WriteString(kAnalysisLatheValue, values.AnalysisL);
    section->WriteInteger(kAnalysisLatheBitsValue, values.AnalysisLYN);
    return true;
  }
  // The key is opened, never created here; with no section in force and no key, the values are
  // dropped and false tells the caller.
  if (!store.KeyExists(key)) return false;
  store.WriteString(key, kAnalysisValue, values.Analysis);
  store.WriteString(key, kAnalysisLatheValue, values.AnalysisL);
  // The signed bits are stored as a DWORD: -1 written here becomes 4294967295, and the cast in
  // ReadAnalysisValues turns it back into -1.
  store.WriteDword(key, kAnalysisLatheBitsValue, static_cast<uint32_t>(values.AnalysisLYN));
  return true;
}

}  // namespace corvelle
