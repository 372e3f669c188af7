/*
 * Keeps a registry-like tree in memory and reads and writes it as registry-export text. Keys sit
 * in a std::map under their lower-cased normalized path; each Key keeps its first spelling and its
 * values in insertion order. Every lookup normalizes and lower-cases the path it is given, so
 * spellings that differ in case or separators meet at one entry. Serialize walks the map and
 * writes each value as quoted text, dword or hex list. Parse joins continued lines, checks the
 * header and replays sections and value lines through EnsureKey, DeleteKey, WriteValue and
 * DeleteValue. Load parses the file and, on failure, keeps its bytes under a numbered ".bad" name.
 */
#include "platform/registry_store.h"

#include <QFile>
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/atomic_file_writer.h"
#include "platform/config_dir.h"

namespace corvelle::platform {
namespace {

// Parse accepts either header; Serialize writes only kHeader.
constexpr char kHeader[] = "REGEDIT4";
constexpr char kHeaderV5[] = "Windows Registry Editor Version 5.00";
// After every 25 bytes a hex list breaks with a backslash, a line break and two blanks, which
// Parse joins again.
constexpr size_t kHexPerLine = 25;
// Copies of damaged files kept before the oldest ones must be cleared by hand.
constexpr int kMaxKeptCopies = 100;

// ASCII letters only: bytes above 0x7F are unchanged, so accented Windows-1252 letters still
// differ by case.
std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// Parse splits lines at '\n', so a quoted string cannot carry a line break; any control character
// sends the string out in hex(1) form.
bool NeedsHexForm(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
  });
}

// Only backslash and quote are escaped, the two escapes ReadQuoted undoes: a\b"c becomes
// "a\\b\"c".
std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

// {0x01, 0x02, 0xff} gives "hex:01,02,ff". No comma follows the last byte, and an empty list gives
// the prefix alone.
std::string HexList(const std::string& prefix, const std::vector<uint8_t>& bytes) {
  std::string out = prefix;
  char buf[4];
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%02x", bytes[i]);
    out += buf;
    if (i + 1 < bytes.size()) {
      out.push_back(',');
      if ((i + 1) % kHexPerLine == 0) out += "\\\n  ";
    }
  }
  return out;
}

// Reads a quoted text starting at s[pos] == '"'; pos ends after the closing quote.
bool ReadQuoted(const std::string& s, size_t& pos, std::string* out) {
  if (pos >= s.size() || s[pos] != '"') return false;
  ++pos;
  out->clear();
  while (pos < s.size()) {
    const char c = s[pos++];
    if (c == '"') return true;
    if (c == '\\') {
      if (pos >= s.size() || (s[pos] != '\\' && s[pos] != '"')) return false;
      out->push_back(s[pos++]);
    } else {
      out->push_back(c);
    }
  }
  return false;
}

// Blank or empty input is an empty list. Each item has one or two hex digits, so "1,2" reads as
// two bytes, while "123" and a trailing comma such as "01," fail.
bool ParseHexBytes(const std::string& s, std::vector<uint8_t>* out) {
  out->clear();
  size_t pos = 0;
  auto skipBlanks = [&] {
    while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t')) ++pos;
  };
  skipBlanks();
  if (pos == s.size()) return true;
  while (true) {
    skipBlanks();
    int value = 0, digits = 0;
    while (pos < s.size() && std::isxdigit(static_cast<unsigned char>(s[pos])) && digits < 2) {
      const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[pos])));
      value = value * 16 + (c <= '9' ? c - '0' : c - 'a' + 10);
      ++pos;
      ++digits;
    }
    if (digits == 0) return false;
    out->push_back(static_cast<uint8_t>(value));
    skipBlanks();
    if (pos == s.size()) return true;
    if (s[pos] != ',') return false;
    ++pos;
  }
}

// "-" marks the named value for removal. A quoted string may be followed only by blanks, so a
// blank before the opening quote fails.
bool ParseData(const std::string& data, RegValue* value, bool* remove) {
  *remove = false;
  if (data == "-") {
    *remove = true;
    return true;
  }
  if (!data.empty() && data[0] == '"') {
    size_t pos = 0;
    value->type = RegType::String;
    if (!ReadQuoted(data, pos, &value->text)) return false;
    return data.find_first_not_of(" \t", pos) == std::string::npos;
  }
  const std::string lower = Lower(data);
  if (lower.rfind("dword:", 0) == 0) {
    // The digits come from the original text, so upper-case hex digits pass: "dword:A" and
    // "DWORD:a" both read as 10.
    const std::string digits = data.substr(6);
    if (digits.empty() || digits.size() > 8 ||
        digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
      return false;
    value->type = RegType::Dword;
    value->dword = static_cast<uint32_t>(std::stoul(digits, nullptr, 16));
    return true;
  }
  if (lower.rfind("hex", 0) == 0) {
    size_t colon = lower.find(':');
    if (colon == std::string::npos) return false;
    // The kind is the text between "hex" and the colon: empty for "hex:", "(1)" for a string; any
    // other kind outside parentheses, such as "hexabc:", fails.
    const std::string kind = lower.substr(3, colon - 3);
    std::vector<uint8_t> bytes;
    if (!ParseHexBytes(data.substr(colon + 1), &bytes)) return false;
    if (kind == "(1)") {
      // A string in hex form: 8-bit text with its terminating NUL.
      if (!bytes.empty() && bytes.back() == 0) bytes.pop_back();
      value->type = RegType::String;
      value->text.assign(bytes.begin(), bytes.end());
      return true;
    }
    if (!kind.empty() && (kind.size() < 3 || kind.front() != '(' || kind.back() != ')'))
      return false;
    // hex: and the other typed forms are kept as binary data.
    value->type = RegType::Binary;
    value->bytes = std::move(bytes);
    return true;
  }
  return false;
}

}  // namespace

QString RegistryStore::DefaultFilePath() { return ConfigDir() + "/registry.reg"; }

// Both slash kinds separate, and empty parts are dropped. "\Software//Corvelle9\" becomes
// "HKEY_CURRENT_USER\Software\Corvelle9", and an empty key becomes "HKEY_CURRENT_USER". A root is
// recognized in any case and kept as written.
std::string RegistryStore::NormalizeKey(const std::string& key) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : key + "\\") {
    if (c == '\\' || c == '/') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part.push_back(c);
    }
  }
  if (parts.empty() || Lower(parts[0]).rfind("hkey_", 0) != 0) {
    parts.insert(parts.begin(), "HKEY_CURRENT_USER");
  }
  std::string out;
  for (const auto& p : parts) {
    if (!out.empty()) out.push_back('\\');
    out += p;
  }
  return out;
}

RegistryStore::Key* RegistryStore::FindKey(const std::string& key) {
  auto it = keys_.find(Lower(NormalizeKey(key)));
  return it == keys_.end() ? nullptr : &it->second;
}

const RegistryStore::Key* RegistryStore::FindKey(const std::string& key) const {
  auto it = keys_.find(Lower(NormalizeKey(key)));
  return it == keys_.end() ? nullptr : &it->second;
}

// try_emplace leaves an existing key as it is, so a key keeps its first spelling. After "Software"
// was made, "software\X" adds only "X" under the path "...\Software".
RegistryStore::Key& RegistryStore::EnsureKey(const std::string& key) {
  const std::string norm = NormalizeKey(key);
  // Parents first, so that every key's chain exists as in the real registry.
  size_t pos = norm.find('\\');
  while (pos != std::string::npos) {
    const std::string parent = norm.substr(0, pos);
    auto [it, added] = keys_.try_emplace(Lower(parent));
    if (added) it->second.path = parent;
    pos = norm.find('\\', pos + 1);
  }
  auto [it, added] = keys_.try_emplace(Lower(norm));
  if (added) it->second.path = norm;
  return it->second;
}

bool RegistryStore::KeyExists(const std::string& key) const { return FindKey(key) != nullptr; }

void RegistryStore::CreateKey(const std::string& key) { EnsureKey(key); }

// The map is ordered by lowered path, so every descendant shares the prefix lower + "\" and lies
// in one run from lower_bound. The trailing backslash keeps a sibling such as "...\Ab" out of the
// deletion of "...\A".
bool RegistryStore::DeleteKey(const std::string& key) {
  const std::string lower = Lower(NormalizeKey(key));
  auto it = keys_.find(lower);
  if (it == keys_.end()) return false;
  const std::string prefix = lower + "\\";
  for (auto sub = keys_.lower_bound(prefix);
       sub != keys_.end() && sub->first.rfind(prefix, 0) == 0;)
    sub = keys_.erase(sub);
  keys_.erase(lower);
  return true;
}

std::vector<std::string> RegistryStore::SubKeyNames(const std::string& key) const {
  std::vector<std::string> names;
  const std::string prefix = Lower(NormalizeKey(key)) + "\\";
  for (auto it = keys_.lower_bound(prefix); it != keys_.end() && it->first.rfind(prefix, 0) == 0;
       ++it) {
    // Lower keeps the length, so the lowered prefix length also cuts the spelled path. Children
    // come in lower-cased order; an absent key gives none.
    const std::string rest = it->second.path.substr(prefix.size());
    if (rest.find('\\') == std::string::npos) names.push_back(rest);
  }
  return names;
}

std::vector<std::string> RegistryStore::ValueNames(const std::string& key) const {
  std::vector<std::string> names;
  if (const Key* k = FindKey(key)) {
    for (const auto& [name, value] : k->values) names.push_back(name);
  }
  return names;
}

std::optional<RegValue> RegistryStore::ReadValue(const std::string& key,
                                                 const std::string& name) const {
  const Key* k = FindKey(key);
  if (!k) return std::nullopt;
  const std::string lower = Lower(name);
  // A linear search with case-insensitive names, so the first spelling wins.
  for (const auto& [n, v] : k->values) {
    if (Lower(n) == lower) return v;
  }
  return std::nullopt;
}

bool RegistryStore::HasValue(const std::string& key, const std::string& name) const {
  return ReadValue(key, name).has_value();
}

// The key stays even when its last value goes.
bool RegistryStore::DeleteValue(const std::string& key, const std::string& name) {
  Key* k = FindKey(key);
  if (!k) return false;
  const std::string lower = Lower(name);
  auto it = std::find_if(k->values.begin(), k->values.end(),
                         [&](const auto& p) { return Lower(p.first) == lower; });
  if (it == k->values.end()) return false;
  k->values.erase(it);
  return true;
}

void RegistryStore::WriteValue(const std::string& key, const std::string& name,
                               const RegValue& value) {
  Key& k = EnsureKey(key);
  const std::string lower = Lower(name);
  // A replaced value keeps its name's first spelling and its place in the order; only its type and
  // data change.
  for (auto& [n, v] : k.values) {
    if (Lower(n) == lower) {
      v = value;
      return;
    }
  }
  k.values.emplace_back(name, value);
}

std::optional<std::string> RegistryStore::ReadString(const std::string& key,
                                                     const std::string& name) const {
  auto v = ReadValue(key, name);
  // No conversion: a Dword value reads as nullopt here.
  if (!v || v->type != RegType::String) return std::nullopt;
  return v->text;
}

std::optional<uint32_t> RegistryStore::ReadDword(const std::string& key,
                                                 const std::string& name) const {
  auto v = ReadValue(key, name);
  if (!v || v->type != RegType::Dword) return std::nullopt;
  return v->dword;
}

std::optional<std::vector<uint8_t>> RegistryStore::ReadBinary(const std::string& key,
                                                              const std::string& name) const {
  auto v = ReadValue(key, name);
  if (!v || v->type != RegType::Binary) return std::nullopt;
  return v->bytes;
}

void RegistryStore::WriteString(const std::string& key, const std::string& name,
                                const std::string& text) {
  RegValue v;
  v.type = RegType::String;
  v.text = text;
  WriteValue(key, name, v);
}

void RegistryStore::WriteDword(const std::string& key, const std::string& name, uint32_t value) {
  RegValue v;
  v.type = RegType::Dword;
  v.dword = value;
  WriteValue(key, name, v);
}

void RegistryStore::WriteBinary(const std::string& key, const std::string& name,
                                const std::vector<uint8_t>& bytes) {
  RegValue v;
  v.type = RegType::Binary;
  v.bytes = bytes;
  WriteValue(key, name, v);
}

// Map order is lowered-path order, so a parent, as a prefix, comes before its children. Every key
// gets a section, even an empty one, so keys made without values survive a round trip; a Dword of
// 10 is written "dword:0000000a".
std::string RegistryStore::Serialize() const {
  std::string out = std::string(kHeader) + "\n";
  for (const auto& [lower, key] : keys_) {
    out += "\n[" + key.path + "]\n";
    for (const auto& [name, value] : key.values) {
      out += name.empty() ? std::string("@") : Quote(name);
      out.push_back('=');
      switch (value.type) {
        case RegType::String:
          if (NeedsHexForm(value.text)) {
            std::vector<uint8_t> bytes(value.text.begin(), value.text.end());
            // The trailing 00 is the terminator that ParseData drops on reading.
            bytes.push_back(0);
            out += HexList("hex(1):", bytes);
          } else {
            out += Quote(value.text);
          }
          break;
        case RegType::Dword: {
          char buf[16];
          std::snprintf(buf, sizeof buf, "dword:%08x", value.dword);
          out += buf;
          break;
        }
        case RegType::Binary:
          out += HexList("hex:", value.bytes);
          break;
      }
      out.push_back('\n');
    }
  }
  return out;
}

bool RegistryStore::Parse(const std::string& text) {
  // Each failure below clears keys_ again, so a failed parse leaves no partial tree.
  keys_.clear();
  // Split into logical lines: a trailing backslash continues a hex list.
  std::vector<std::string> lines;
  std::string current;
  bool continuing = false;
  size_t start = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
  // "<=" makes the piece after the last line break a line too, so text that ends in a line break
  // adds one empty line.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (continuing) {
      // A continuation's leading blanks go, so "01,\" followed by "  02" gives "01,02".
      line.erase(0, line.find_first_not_of(" \t") == std::string::npos
                        ? line.size()
                        : line.find_first_not_of(" \t"));
      current += line;
    } else {
      current = line;
    }
    // Only hex lists are wrapped: no other line can end in a backslash.
    continuing = !current.empty() && current.back() == '\\';
    if (continuing) {
      current.pop_back();
    } else {
      lines.push_back(current);
    }
    start = end + 1;
  }
  // Text that ends inside a continued line is refused.
  if (continuing) return false;

  bool seenHeader = false;
  Key* key = nullptr;
  for (const std::string& raw : lines) {
    const size_t first = raw.find_first_not_of(" \t");
    if (first == std::string::npos) continue;
    std::string line = raw.substr(first);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
    // The first non-blank line must be a header; a comment before it fails.
    if (!seenHeader) {
      if (line != kHeader && line != kHeaderV5) return keys_.clear(), false;
      seenHeader = true;
      continue;
    }
    if (line[0] == ';') continue;
    if (line[0] == '[') {
      if (line.back() != ']' || line.size() < 3) return keys_.clear(), false;
      std::string path = line.substr(1, line.size() - 2);
      // "[-path]" removes the key and its subtree. Until the next section, removal lines are
      // skipped and any value write fails.
      if (path[0] == '-') {
        DeleteKey(path.substr(1));
        key = nullptr;
      } else {
        key = &EnsureKey(path);
      }
      continue;
    }
    std::string name;
    size_t pos = 0;
    if (line[0] == '@') {
      pos = 1;
    } else if (!ReadQuoted(line, pos, &name)) {
      return keys_.clear(), false;
    }
    // The '=' must follow the name directly, and ParseData takes the data with no blanks stripped,
    // so blanks around '=' fail.
    if (pos >= line.size() || line[pos] != '=') return keys_.clear(), false;
    RegValue value;
    bool remove = false;
    if (!ParseData(line.substr(pos + 1), &value, &remove)) return keys_.clear(), false;
    // A value outside any key cannot be placed: the file is not ours.
    if (!key) {
      if (remove) continue;
      return keys_.clear(), false;
    }
    if (remove) {
      DeleteValue(key->path, name);
    } else {
      WriteValue(key->path, name, value);
    }
  }
  // Any non-blank line either set seenHeader or returned early, so true here also covers empty or
  // all-blank text, which parses as an empty store.
  return seenHeader || lines.empty() ||
         std::all_of(lines.begin(), lines.end(), [](const std::string& l) {
           return l.find_first_not_of(" \t") == std::string::npos;
         });
}

bool RegistryStore::Load() {
  keys_.clear();
  damaged_ = false;
  keptCopy_.clear();
  // No file named, or none on disk, gives an empty store and true.
  if (path_.isEmpty() || !QFile::exists(path_)) return true;
  std::string bytes;
  if (ReadFileBytes(path_, &bytes) && Parse(bytes)) return true;
  keys_.clear();
  damaged_ = true;
  // Keep the damaged file aside before anything can overwrite it.
  std::string copy;
  // The file is read again for the copy; when that read fails, Load returns false with nothing
  // kept.
  if (!ReadFileBytes(path_, &copy)) return false;
  // A name that holds the same bytes is reused, and one with other bytes is passed over. The first
  // free name gets the copy; when that write fails, KeptCopy() stays empty.
  for (int n = 0; n < kMaxKeptCopies; ++n) {
    const QString name = path_ + ".bad" + (n == 0 ? QString() : QString::number(n));
    std::string earlier;
    if (QFile::exists(name)) {
      if (ReadFileBytes(name, &earlier) && earlier == copy) {
        keptCopy_ = name;
        return false;
      }
      continue;
    }
    if (WriteFileAtomically(name, copy)) keptCopy_ = name;
    return false;
  }
  return false;
}

bool RegistryStore::Save(QString* error) const {
  // Without a file name, Save fails with a message and writes nothing.
  if (path_.isEmpty()) {
    if (error) *error = "No registry file named";
    return false;
  }
  return WriteFileAtomically(path_, Serialize(), error);
}

}  // namespace corvelle::platform
