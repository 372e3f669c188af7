#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/ini_file.h"

namespace corvelle::settings {

// A document window as the settings know it. The settings never ask the
// window system which window is active: the main window tells them each
// document's file extension (SetDocumentExtension) and the accessors take the
// document as their last argument (nullptr: no document).
using DocumentId = const void*;

// The per-file-type option sets: the switch "EBO", the per-file-type settings
// file held in memory (one section per file extension) and the sorted list of
// extensions whose set is active.
//
// Which set is in force for a document: the document is given, the sets are
// on, and its extension is in the active list (letter case ignored). The
// section is looked up once per document and kept until the document's
// extension, the switch, the active list or the file's sections change, so an
// accessor called for every drawn line costs a pointer compare and one key
// lookup in memory.
class OptionSets {
 public:
  using Section = platform::IniFile::Section;

  bool UseEBO() const { return useEBO_; }
  void SetUseEBO(bool on);

  // The whole file in memory (`EBOIni`). Writers that add or erase sections
  // call RebuildFileTypes afterwards when the active list must follow.
  platform::IniFile& Ini() { return ini_; }
  const platform::IniFile& Ini() const { return ini_; }

  // Reads the file (a missing file is an empty set) and fills the active list.
  // A file that exists but cannot be read gives empty sets, false and *error;
  // Save then refuses to write over it, so the user's sets are not lost.
  bool Load(const QString& path, QString* error = nullptr);
  // Writes the whole file atomically to the path it was loaded from.
  bool Save(QString* error = nullptr) const;
  bool LoadFailed() const { return loadFailed_; }
  const QString& FilePath() const { return path_; }

  // Erases every section (a settings reset) and writes the empty file at once.
  bool EraseAllAndSave(QString* error = nullptr);

  // `EBOFileTypes`: sorted, letter case ignored, no duplicates.
  const std::vector<std::string>& FileTypes() const { return fileTypes_; }
  // Refills the list with every section whose "Inactive" reads false.
  void RebuildFileTypes();
  void SetFileTypes(std::vector<std::string> extensions);
  bool IsActiveFileType(std::string_view extension) const;  // binary search

  // Documents. `extension` is the file name's extension without the dot, in
  // the spelling of the file name; empty for an untitled window.
  void SetDocumentExtension(DocumentId doc, std::string_view extension);
  void ForgetDocument(DocumentId doc);
  std::string DocumentExtension(DocumentId doc) const;

  // The section in force for `doc`, or nullptr when the global values apply.
  const Section* InForce(DocumentId doc) const { return Resolve(doc); }
  Section* InForce(DocumentId doc) { return const_cast<Section*>(Resolve(doc)); }

 private:
  struct DocEntry {
    std::string extension;
    mutable uint64_t generation = ~uint64_t{0};
    mutable uint64_t structure = ~uint64_t{0};
    mutable Section* section = nullptr;
  };
  const Section* Resolve(DocumentId doc) const;

  bool useEBO_ = false;
  platform::IniFile ini_;
  QString path_;
  bool loadFailed_ = false;
  std::vector<std::string> fileTypes_;
  std::unordered_map<DocumentId, DocEntry> docs_;
  uint64_t generation_ = 0;
  // The document asked for last: the drawn lines of one window ask in a row.
  mutable DocumentId lastDoc_ = nullptr;
  mutable const DocEntry* lastEntry_ = nullptr;
};

}  // namespace corvelle::settings
