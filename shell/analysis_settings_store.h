#pragma once
// Where the "General Analysis" window keeps its three settings values: the
// document's per-file-type section when one is in force, the program's
// settings key otherwise. The key is opened, never created.
#include <optional>
#include <string>

#include "analysis/analysis_pass.h"
#include "platform/registry_store.h"
#include "shell/settings/option_sets.h"

namespace corvelle {

inline constexpr char kAnalysisValue[] = "Analysis";
inline constexpr char kAnalysisLatheValue[] = "AnalysisL";
inline constexpr char kAnalysisLatheBitsValue[] = "AnalysisLYN";

// The values under `key`; none for a missing key, a missing value or one of
// another type.
analysis::StoredValueReads ReadAnalysisValues(const platform::RegistryStore& store,
                                              const std::string& key);
// The values of the section in force for `doc`; none when the global values apply.
std::optional<analysis::StoredValueReads> ReadAnalysisSection(const settings::OptionSets& sets,
                                                              settings::DocumentId doc);
// Stores the values in the section in force for `doc` (the option-set file
// reaches the disk with the other sets), otherwise under `key` of `store`
// when that key exists; true when the values went somewhere.
bool WriteAnalysisValues(const analysis::StoredAnalysisSettings& values, settings::OptionSets& sets,
                         settings::DocumentId doc, platform::RegistryStore& store,
                         const std::string& key);

}  // namespace corvelle
