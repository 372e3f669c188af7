#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace corvelle::platform {

// Letter case folding of Windows-1252 text: A-Z and the accented capitals of
// the code page map to their small letters; every other byte stays.
char FoldCaseCp1252(char c);
bool EqualsIgnoreCaseCp1252(std::string_view a, std::string_view b);
// <0, 0, >0 like strcmp, on the folded bytes.
int CompareIgnoreCaseCp1252(std::string_view a, std::string_view b);

// Hash and equality that ignore letter case, for maps keyed by names; both are
// transparent so that a lookup by string_view allocates nothing.
struct CaseInsensitiveHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const;
};
struct CaseInsensitiveEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const {
    return EqualsIgnoreCaseCp1252(a, b);
  }
};

// An ini file held in memory: sections of "key=value" lines, 8-bit text.
// Section names and keys compare without regard to letter case and keep the
// spelling they were first written with; sections and keys keep their file
// order. Values are kept byte for byte (a trailing TAB survives), only the line
// break is taken off.
//
// Whatever is written reads back the same: a name or value that the file's
// line syntax cannot hold is refused (the write answers false and changes
// nothing). No name or value may hold a CR or LF (a value ending in CR would
// lose it, a line break inside one would start new keys or sections); a key
// may not hold '=' nor begin with ';' or '[', a section name may not hold ']',
// and neither may begin or end with a blank.
class IniFile {
 public:
  class Section {
   public:
    explicit Section(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }

    // The value of `key`, or nullptr when the key is missing.
    const std::string* Find(std::string_view key) const;
    bool Has(std::string_view key) const { return Find(key) != nullptr; }

    std::string ReadString(std::string_view key, const std::string& fallback) const;
    // A missing key or a value that is no decimal integer gives `fallback`.
    int ReadInteger(std::string_view key, int fallback) const;
    // Any non-zero integer is true.
    bool ReadBool(std::string_view key, bool fallback) const;
    double ReadFloat(std::string_view key, double fallback) const;

    // False, with nothing stored, for a key or value the file cannot hold.
    bool WriteString(std::string_view key, std::string_view value);
    bool WriteInteger(std::string_view key, int value);
    bool WriteBool(std::string_view key, bool value) { return WriteInteger(key, value ? 1 : 0); }
    bool DeleteKey(std::string_view key);

    // Keys in file order.
    std::vector<std::string> Keys() const;
    const std::vector<std::pair<std::string, std::string>>& Entries() const { return entries_; }

   private:
    std::string name_;
    std::vector<std::pair<std::string, std::string>> entries_;
    std::unordered_map<std::string, size_t, CaseInsensitiveHash, CaseInsensitiveEqual> index_;
  };

  // The file's text. Lines before the first section header, blank lines and
  // lines starting with ';' are skipped; a line without '=' is taken as a key
  // with an empty value. Keys and section names are trimmed of blanks. A
  // section that appears twice is read as one; of two equal keys the first wins.
  void LoadFromText(std::string_view text);
  std::string ToText() const;

  // Reads the file at `path`. A missing file gives an empty ini and true; a
  // file that cannot be read gives an empty ini, false and *error.
  bool Load(const QString& path, QString* error = nullptr);
  // Writes the whole file atomically: either the old file or the complete new
  // one stays on disk.
  bool Save(const QString& path, QString* error = nullptr) const;

  void Clear();
  std::vector<std::string> SectionNames() const;
  bool HasSection(std::string_view name) const { return FindSection(name) != nullptr; }
  Section* FindSection(std::string_view name);
  const Section* FindSection(std::string_view name) const;
  // The section of that name, appended when missing. A section whose name the
  // file cannot hold (see CanWriteSectionName) lives in memory only: Save
  // leaves it out.
  Section& EnsureSection(std::string_view name);
  bool EraseSection(std::string_view name);

  // Convenience forms that name the section.
  std::string ReadString(std::string_view section, std::string_view key,
                         const std::string& fallback) const;
  int ReadInteger(std::string_view section, std::string_view key, int fallback) const;
  bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;
  // False, with nothing stored, when the section name, key or value cannot be
  // written.
  bool WriteString(std::string_view section, std::string_view key, std::string_view value);
  bool WriteInteger(std::string_view section, std::string_view key, int value);
  bool WriteBool(std::string_view section, std::string_view key, bool value);

  // Can the file hold this section name, key, value and read it back the same?
  static bool CanWriteSectionName(std::string_view name);
  static bool CanWriteKey(std::string_view key);
  static bool CanWriteValue(std::string_view value);

  // Grows whenever a section is added or removed: Section pointers taken
  // before stay valid only while it is unchanged.
  uint64_t StructureVersion() const { return structureVersion_; }

 private:
  std::vector<std::unique_ptr<Section>> sections_;
  std::unordered_map<std::string, Section*, CaseInsensitiveHash, CaseInsensitiveEqual> byName_;
  uint64_t structureVersion_ = 0;
};

// Strict decimal integer: optional blanks around, optional sign, digits, in the
// range of int. Returns false for anything else.
bool ParseDecimalInt(std::string_view text, int* value);

}  // namespace corvelle::platform
