#pragma once

#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace corvelle::platform {

enum class RegType { String, Dword, Binary };

struct RegValue {
  RegType type = RegType::String;
  std::string text;            // String: 8-bit Windows-1252 text
  uint32_t dword = 0;          // Dword
  std::vector<uint8_t> bytes;  // Binary
  bool operator==(const RegValue&) const = default;
};

// The user's registry: a tree of keys holding typed values, kept in one text
// file in the registry-export syntax:
//
//   REGEDIT4
//
//   [HKEY_CURRENT_USER\Software\Corvelle9]
//   "Name"="text"
//   "Count"=dword:0000000a
//   "Blob"=hex:01,02,ff
//
// Key paths are written with backslashes, e.g. "HKEY_CURRENT_USER\Software\Corvelle9";
// a path that does not start with a root ("HKEY_...") lies under HKEY_CURRENT_USER,
// so "\Software\Corvelle9" names the same key. Key paths and value names compare
// without regard to ASCII letter case, as the Windows registry does; they keep
// the spelling they were created with. The empty value name is the key's
// default value ("@" in the file).
//
// Strings that hold line breaks or other control characters are written in the
// export syntax's hex(1) form so they survive the round trip.
class RegistryStore {
 public:
  RegistryStore() = default;
  explicit RegistryStore(QString filePath) : path_(std::move(filePath)) {}

  // The store's file in the configuration folder: ConfigDir()/registry.reg.
  static QString DefaultFilePath();

  const QString& FilePath() const { return path_; }
  void SetFilePath(const QString& path) { path_ = path; }

  // Reads the file. An absent file reads as an empty registry (returns true).
  // A file that cannot be read or parsed also gives an empty registry; it is
  // copied aside first, so that the next Save cannot lose it, and Load
  // returns false (WasDamaged() tells the same afterwards). The copies are
  // numbered: "<file>.bad", "<file>.bad1", ...; a later damage never
  // overwrites an earlier copy, and the same damaged bytes are kept once.
  bool Load();
  bool WasDamaged() const { return damaged_; }
  // Where the damaged file was kept; empty when it could not be kept.
  const QString& KeptCopy() const { return keptCopy_; }

  // Writes the whole tree atomically. On failure the old file stays intact and
  // *error says why.
  bool Save(QString* error = nullptr) const;

  // Text form of the whole tree, and its parser (false on a syntax error; the
  // store is then left empty).
  std::string Serialize() const;
  bool Parse(const std::string& text);

  void Clear() { keys_.clear(); }

  // Keys. CreateKey also creates the missing parents. DeleteKey removes the
  // key with all its subkeys and values.
  bool KeyExists(const std::string& key) const;
  void CreateKey(const std::string& key);
  bool DeleteKey(const std::string& key);
  std::vector<std::string> SubKeyNames(const std::string& key) const;  // direct children
  std::vector<std::string> ValueNames(const std::string& key) const;   // in insertion order

  // Values. A write creates the key when needed and replaces a value of the
  // same name, whatever its type.
  bool HasValue(const std::string& key, const std::string& name) const;
  bool DeleteValue(const std::string& key, const std::string& name);
  std::optional<RegValue> ReadValue(const std::string& key, const std::string& name) const;
  void WriteValue(const std::string& key, const std::string& name, const RegValue& value);

  // Typed access: nullopt when the value is absent or of another type.
  std::optional<std::string> ReadString(const std::string& key, const std::string& name) const;
  std::optional<uint32_t> ReadDword(const std::string& key, const std::string& name) const;
  std::optional<std::vector<uint8_t>> ReadBinary(const std::string& key,
                                                 const std::string& name) const;
  void WriteString(const std::string& key, const std::string& name, const std::string& text);
  void WriteDword(const std::string& key, const std::string& name, uint32_t value);
  void WriteBinary(const std::string& key, const std::string& name,
                   const std::vector<uint8_t>& bytes);

  // The canonical spelling of a key path: root added, separators tidied.
  static std::string NormalizeKey(const std::string& key);

 private:
  struct Key {
    std::string path;  // spelling as created
    std::vector<std::pair<std::string, RegValue>> values;
  };
  Key* FindKey(const std::string& key);
  const Key* FindKey(const std::string& key) const;
  Key& EnsureKey(const std::string& key);

  QString path_;
  bool damaged_ = false;
  QString keptCopy_;
  std::map<std::string, Key> keys_;  // by lower-cased normalized path
};

}  // namespace corvelle::platform
