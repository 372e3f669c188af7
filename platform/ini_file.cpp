/*
 * Holds an ini file in memory as ordered sections of ordered key/value pairs, looked up without
 * regard to case through one Windows-1252 fold table. Load reads the bytes, and LoadFromText
 * parses them line by line through EnsureSection and Section::WriteString. ToText and Save write
 * them back. Each Section keeps entries_ in file order and index_ from folded key to position.
 * IniFile owns each Section in sections_, points into them from byName_, and bumps
 * structureVersion_ whenever sections are added, removed or cleared.
 */
#include "platform/ini_file.h"

#include <QFile>
#include <array>
#include <charconv>
#include <cstdlib>

#include "platform/atomic_file_writer.h"

namespace corvelle::platform {
namespace {

// Starts as the identity table, then lowers A-Z and 0xC0-0xDE by adding 32, e.g. 'A' (0x41) folds
// to 0x61.
constexpr std::array<unsigned char, 256> MakeFoldTable() {
  std::array<unsigned char, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<unsigned char>(i);
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = static_cast<unsigned char>(c + 32);
  // Accented capitals of the code page (0xD7 is the multiplication sign).
  for (int c = 0xC0; c <= 0xDE; ++c) {
    if (c != 0xD7) t[c] = static_cast<unsigned char>(c + 32);
  }
  t[0x8A] = 0x9A;  // S caron
  t[0x8C] = 0x9C;  // OE
  t[0x8E] = 0x9E;  // Z caron
  t[0x9F] = 0xFF;  // Y diaeresis
  return t;
}
// The table is computed at compile time, so folding costs one lookup per byte and depends on no
// locale.
constexpr std::array<unsigned char, 256> kFold = MakeFoldTable();

// Only space and tab count as blanks; CR, LF and other whitespace stay.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

char FoldCaseCp1252(char c) { return static_cast<char>(kFold[static_cast<unsigned char>(c)]); }

// Folding never changes a byte count, so strings of different lengths can never be equal.
bool EqualsIgnoreCaseCp1252(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (kFold[static_cast<unsigned char>(a[i])] != kFold[static_cast<unsigned char>(b[i])])
      return false;
  }
  return true;
}

// On a common prefix the shorter string orders first, e.g. "ab" against "AbC" gives -1.
int CompareIgnoreCaseCp1252(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const int x = kFold[static_cast<unsigned char>(a[i])];
    const int y = kFold[static_cast<unsigned char>(b[i])];
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// Hashing the folded bytes makes names that CaseInsensitiveEqual calls equal hash alike, which the
// unordered maps need.
size_t CaseInsensitiveHash::operator()(std::string_view s) const {
  // FNV-1a over the folded bytes.
  size_t h = 1469598103934665603ull;
  for (char c : s) {
    h ^= kFold[static_cast<unsigned char>(c)];
    h *= 1099511628211ull;
  }
  return h;
}

// from_chars accepts '-' but not '+', so a plus is stripped first; "+" alone then leaves nothing
// and fails. Out-of-range or trailing text fails, e.g. " 12 " gives 12 but "12a" is refused.
bool ParseDecimalInt(std::string_view text, int* value) {
  text = TrimBlanks(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  int v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  *value = v;
  return true;
}

// --- Section -------------------------------------------------------------------

const std::string* IniFile::Section::Find(std::string_view key) const {
  const auto it = index_.find(key);
  // The pointer refers into entries_, so the next insertion or deletion in this section can
  // invalidate it.
  return it == index_.end() ? nullptr : &entries_[it->second].second;
}

std::string IniFile::Section::ReadString(std::string_view key, const std::string& fallback) const {
  const std::string* v = Find(key);
  return v ? *v : fallback;
}

int IniFile::Section::ReadInteger(std::string_view key, int fallback) const {
  const std::string* v = Find(key);
  int n = 0;
  // A stored but malformed value such as "abc" gives fallback, just as a missing key does.
  return v && ParseDecimalInt(*v, &n) ? n : fallback;
}

bool IniFile::Section::ReadBool(std::string_view key, bool fallback) const {
  // The fallback becomes 1 or 0, so a missing or malformed value returns it unchanged; "2" or "-1"
  // read as true.
  return ReadInteger(key, fallback ? 1 : 0) != 0;
}

double IniFile::Section::ReadFloat(std::string_view key, double fallback) const {
  const std::string* v = Find(key);
  if (!v) return fallback;
  const std::string_view t = TrimBlanks(*v);
  double d = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
  // The value must parse whole after trimming, so an empty or blank value gives fallback.
  return ec == std::errc() && end == t.data() + t.size() && !t.empty() ? d : fallback;
}

bool IniFile::Section::WriteString(std::string_view key, std::string_view value) {
  // The checks come before any change, so a refused write leaves the section as it was.
  if (!CanWriteKey(key) || !CanWriteValue(value)) return false;
  const auto it = index_.find(key);
  if (it != index_.end()) {
    // An existing key keeps its first spelling and place, e.g. writing "KEY" over "Key" leaves
    // "Key" with the new value.
    entries_[it->second].second.assign(value);
    return true;
  }
  entries_.emplace_back(std::string(key), std::string(value));
  index_.emplace(std::string(key), entries_.size() - 1);
  return true;
}

bool IniFile::Section::WriteInteger(std::string_view key, int value) {
  return WriteString(key, std::to_string(value));
}

bool IniFile::Section::DeleteKey(std::string_view key) {
  const auto it = index_.find(key);
  if (it == index_.end()) return false;
  // Erasing shifts every later entry down one place, so the index is rebuilt from scratch; this is
  // linear in the section's size.
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(it->second));
  index_.clear();
  for (size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
  return true;
}

std::vector<std::string> IniFile::Section::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(entries_.size());
  for (const auto& [key, value] : entries_) keys.push_back(key);
  return keys;
}

// --- IniFile -------------------------------------------------------------------

namespace {

bool HoldsLineBreak(std::string_view s) {
  return s.find_first_of("\r\n") != std::string_view::npos;
}

bool Trimmed(std::string_view s) { return TrimBlanks(s).size() == s.size(); }

}  // namespace

bool IniFile::CanWriteSectionName(std::string_view name) {
  return !HoldsLineBreak(name) && name.find(']') == std::string_view::npos && Trimmed(name);
}

bool IniFile::CanWriteKey(std::string_view key) {
  // An empty key passes: it is written as a line starting with '=' and read back as an empty key.
  return !HoldsLineBreak(key) && key.find('=') == std::string_view::npos && Trimmed(key) &&
         (key.empty() || (key.front() != ';' && key.front() != '['));
}

// Leading blanks and '=' in a value survive, because the reader keeps everything after the first
// '='.
bool IniFile::CanWriteValue(std::string_view value) { return !HoldsLineBreak(value); }

void IniFile::Clear() {
  sections_.clear();
  byName_.clear();
  // Clearing counts as a structural change, so Section pointers taken before it count as stale.
  ++structureVersion_;
}

void IniFile::LoadFromText(std::string_view text) {
  Clear();
  Section* current = nullptr;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    // A last line without a newline is read up to the end of the text.
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // Only a CR at the end of a line is stripped, which is why a value ending in CR cannot be
    // written.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view trimmed = TrimBlanks(line);
    // A ';' starts a comment only as the line's first non-blank character; later on a line it is
    // part of the value.
    if (trimmed.empty() || trimmed.front() == ';') continue;
    if (trimmed.front() == '[') {
      const size_t close = trimmed.find(']');
      // A '[' line without ']' falls through, but its key begins with '[', so WriteString refuses
      // it and the line is dropped.
      if (close != std::string_view::npos) {
        // Text after ']' is ignored. A repeated header reopens the existing section, so its keys
        // merge into it.
        current = &EnsureSection(TrimBlanks(trimmed.substr(1, close - 1)));
        continue;
      }
    }
    // Lines before the first header belong to no section and are dropped.
    if (!current) continue;
    // Leading blanks belong to the layout, not to the key; the value is kept
    // as it stands.
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    const size_t eq = line.find('=');
    const std::string_view key = TrimBlanks(line.substr(0, eq));
    const std::string_view value =
        eq == std::string_view::npos ? std::string_view() : line.substr(eq + 1);
    // Has keeps the first of two equal keys. WriteString still refuses keys that CanWriteKey
    // rejects, so such lines vanish on load.
    if (!current->Has(key)) current->WriteString(key, value);
  }
}

std::string IniFile::ToText() const {
  std::string out;
  bool first = true;
  for (size_t i = 0; i < sections_.size(); ++i) {
    // Every entry passed the write checks when stored, so only the section name needs checking
    // here. A name refused here comes from EnsureSection or a loaded header.
    if (!CanWriteSectionName(sections_[i]->Name())) continue;
    // A blank line separates sections; none comes before the first or after the last.
    if (!first) out += '\n';
    first = false;
    out += '[';
    out += sections_[i]->Name();
    out += "]\n";
    for (const auto& [key, value] : sections_[i]->Entries()) {
      out += key;
      out += '=';
      out += value;
      out += '\n';
    }
  }
  return out;
}

bool IniFile::Load(const QString& path, QString* error) {
  Clear();
  // A missing file is no error: the ini stays empty.
  if (!QFile::exists(path)) return true;
  std::string bytes;
  if (!ReadFileBytes(path, &bytes, error)) return false;
  LoadFromText(bytes);
  return true;
}

bool IniFile::Save(const QString& path, QString* error) const {
  return WriteFileAtomically(path, ToText(), error);
}

std::vector<std::string> IniFile::SectionNames() const {
  std::vector<std::string> names;
  names.reserve(sections_.size());
  for (const auto& s : sections_) names.push_back(s->Name());
  return names;
}

IniFile::Section* IniFile::FindSection(std::string_view name) {
  const auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

const IniFile::Section* IniFile::FindSection(std::string_view name) const {
  const auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

IniFile::Section& IniFile::EnsureSection(std::string_view name) {
  if (Section* s = FindSection(name)) return *s;
  // Sections live behind unique_ptr, so growing sections_ does not move a Section; only removing
  // it or Clear invalidates pointers to it.
  sections_.push_back(std::make_unique<Section>(std::string(name)));
  Section* s = sections_.back().get();
  // The map's key is a copy of the name, so its first spelling is the one kept.
  byName_.emplace(s->Name(), s);
  ++structureVersion_;
  return *s;
}

bool IniFile::EraseSection(std::string_view name) {
  Section* s = FindSection(name);
  if (!s) return false;
  byName_.erase(byName_.find(name));
  // sections_ is in file order, not by name, so the section is found by its address.
  for (auto it = sections_.begin(); it != sections_.end(); ++it) {
    if (it->get() == s) {
      sections_.erase(it);
      break;
    }
  }
  ++structureVersion_;
  return true;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                const std::string& fallback) const {
  const Section* s = FindSection(section);
  return s ? s->ReadString(key, fallback) : fallback;
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int fallback) const {
  const Section* s = FindSection(section);
  return s ? s->ReadInteger(key, fallback) : fallback;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const {
  const Section* s = FindSection(section);
  return s ? s->ReadBool(key, fallback) : fallback;
}

bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  // All three checks run before EnsureSection, so a refused write leaves no new empty section
  // behind.
  if (!CanWriteSectionName(section) || !CanWriteKey(key) || !CanWriteValue(value)) return false;
  return EnsureSection(section).WriteString(key, value);
}

bool IniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  return WriteString(section, key, std::to_string(value));
}

bool IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  // Booleans are stored as 1 or 0, which ReadBool reads back as non-zero or zero.
  return WriteInteger(section, key, value ? 1 : 0);
}

}  // namespace corvelle::platform
