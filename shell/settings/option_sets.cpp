/*
 * Keeps the per-file-type settings file in memory, a sorted list of its active extensions, and
 * each document's extension. Load fills the file and the list, and Save writes it back unless the
 * load failed. Resolve maps a document to its section and caches the result in the document's
 * entry. The cache is redone when generation_ changes (the switch or the active list changed) or
 * when the file's StructureVersion changes.
 */
#include "shell/settings/option_sets.h"

#include <algorithm>

namespace corvelle::settings {

using platform::CompareIgnoreCaseCp1252;

void OptionSets::SetUseEBO(bool on) {
  if (useEBO_ == on) return;
  useEBO_ = on;
  // A new generation makes every cached DocEntry stale, so the next Resolve looks its section up
  // again.
  ++generation_;
}

bool OptionSets::Load(const QString& path, QString* error) {
  path_ = path;
  // Remembered so that Save refuses to write over a file it could not read.
  loadFailed_ = !ini_.Load(path, error);
  RebuildFileTypes();
  return !loadFailed_;
}

bool OptionSets::Save(QString* error) const {
  if (loadFailed_) {
    if (error) *error = QStringLiteral("the file could not be read at start; it is left unchanged");
    return false;
  }
  return ini_.Save(path_, error);
}

bool OptionSets::EraseAllAndSave(QString* error) {
  // A reset empties the file on purpose, readable or not.
  loadFailed_ = false;
  ini_.Clear();
  RebuildFileTypes();
  return Save(error);
}

void OptionSets::RebuildFileTypes() {
  std::vector<std::string> active;
  for (const std::string& name : ini_.SectionNames()) {
    // A section with no "Inactive" key counts as active.
    if (!ini_.FindSection(name)->ReadBool("Inactive", false)) active.push_back(name);
  }
  SetFileTypes(std::move(active));
}

void OptionSets::SetFileTypes(std::vector<std::string> extensions) {
  const auto less = [](const std::string& a, const std::string& b) {
    return CompareIgnoreCaseCp1252(a, b) < 0;
  };
  // Stable, so that of two spellings of one extension the first one listed stays.
  std::stable_sort(extensions.begin(), extensions.end(), less);
  // The sort is stable, so unique keeps the first spelling of each run. For example,
  // {"nc","TAP","NC"} sorts to {"nc","NC","TAP"} and ends as {"nc","TAP"}.
  extensions.erase(std::unique(extensions.begin(), extensions.end(),
                               [](const std::string& a, const std::string& b) {
                                 return CompareIgnoreCaseCp1252(a, b) == 0;
                               }),
                   extensions.end());
  fileTypes_ = std::move(extensions);
  ++generation_;
}

bool OptionSets::IsActiveFileType(std::string_view extension) const {
  // The search is valid only because fileTypes_ was sorted by this same case-blind comparison.
  const auto it = std::lower_bound(
      fileTypes_.begin(), fileTypes_.end(), extension,
      [](const std::string& a, std::string_view b) { return CompareIgnoreCaseCp1252(a, b) < 0; });
  return it != fileTypes_.end() && CompareIgnoreCaseCp1252(*it, extension) == 0;
}

void OptionSets::SetDocumentExtension(DocumentId doc, std::string_view extension) {
  // A null document has no entry, matching Resolve, which treats null as no document.
  if (!doc) return;
  DocEntry& entry = docs_[doc];
  if (entry.extension != extension) {
    entry.extension.assign(extension);
    // This generation never equals generation_, which counts up from 0, so the next Resolve
    // recomputes the section.
    entry.generation = ~uint64_t{0};
  }
}

void OptionSets::ForgetDocument(DocumentId doc) {
  docs_.erase(doc);
  // Entries in an unordered_map keep their address across inserts, so lastEntry_ stays valid until
  // its own entry is erased here.
  if (lastDoc_ == doc) {
    lastDoc_ = nullptr;
    lastEntry_ = nullptr;
  }
}

std::string OptionSets::DocumentExtension(DocumentId doc) const {
  const auto it = docs_.find(doc);
  return it == docs_.end() ? std::string() : it->second.extension;
}

const OptionSets::Section* OptionSets::Resolve(DocumentId doc) const {
  if (!doc || !useEBO_) return nullptr;
  const DocEntry* entry = lastEntry_;
  if (doc != lastDoc_) {
    const auto it = docs_.find(doc);
    // A window the main window never described has no known extension: the
    // global values apply.
    if (it == docs_.end()) return nullptr;
    entry = &it->second;
    lastDoc_ = doc;
    lastEntry_ = entry;
  }
  // A changed section list in the file can add or remove the extension's section, even when the
  // active list is unchanged.
  if (entry->generation != generation_ || entry->structure != ini_.StructureVersion()) {
    Section* section = nullptr;
    if (!entry->extension.empty() && IsActiveFileType(entry->extension)) {
      // The cast is needed because Resolve is const, but the non-const InForce hands this section
      // out for writing.
      section = const_cast<platform::IniFile&>(ini_).FindSection(entry->extension);
    }
    entry->section = section;
    entry->generation = generation_;
    entry->structure = ini_.StructureVersion();
  }
  return entry->section;
}

}  // namespace corvelle::settings
