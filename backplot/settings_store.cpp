/*
 * Loads and saves the backplot settings between a BackplotSettings value and two stores: a
 * registry key and, when given, an INI section for the file type. Loading reads the registry
 * first, with first-use defaults as fallbacks, then lets the section override fields, each
 * registry value serving as the section's fallback. Saving puts the printer fields in the registry
 * and the setup dialog's fields, through WriteEdited, in the section when one exists, else in the
 * registry. Reader and writer classes hide each store's value types: doubles go as eight raw bytes
 * to the registry and as text with the stores' decimal separator to the section, angles as whole
 * degrees, and the LathePlane start-condition bit is never kept.
 */
#include "backplot/settings_store.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace corvelle::backplot {

namespace {

using platform::IniFile;
using platform::RegistryStore;

constexpr std::int32_t kStoredStartCondMask = ~StartCondBits::LathePlane;

std::string OffStrgName(int i) { return "OffStrg" + std::to_string(i); }

// Angles are kept as whole degrees, cut toward zero.
std::int32_t StoredAngle(double degrees) {
  // NaN or infinity become 0; 12.9 gives 12 and -12.9 gives -12.
  if (!std::isfinite(degrees)) return 0;
  return static_cast<std::int32_t>(std::trunc(degrees));
}

class RegistryReader {
 public:
  RegistryReader(const RegistryStore& store, std::string key)
      : store_(store), key_(std::move(key)) {}
  // A missing value gives the fallback; the dword is read as signed, so 0xFFFFFFFF comes back as
  // -1, matching the cast in RegistryWriter::Int.
  std::int32_t Int(const char* name, std::int32_t fallback) const {
    const std::optional<std::uint32_t> v = store_.ReadDword(key_, name);
    return v ? static_cast<std::int32_t>(*v) : fallback;
  }
  bool Bool(const char* name, bool fallback) const {
    const std::optional<std::uint32_t> v = store_.ReadDword(key_, name);
    return v ? *v != 0 : fallback;
  }
  double Double(const char* name, double fallback) const {
    const std::optional<std::vector<std::uint8_t>> v = store_.ReadBinary(key_, name);
    // Only a value of exactly eight bytes counts, copied in the host's double layout as
    // RegistryWriter::Double wrote it.
    if (!v || v->size() != sizeof(double)) return fallback;
    double d = 0.0;
    std::memcpy(&d, v->data(), sizeof d);
    return d;
  }
  std::optional<std::string> Text(const std::string& name) const {
    return store_.ReadString(key_, name);
  }

 private:
  const RegistryStore& store_;
  std::string key_;
};

class RegistryWriter {
 public:
  RegistryWriter(RegistryStore& store, std::string key) : store_(store), key_(std::move(key)) {
    // The key is created before any write, so after a save LoadSettings finds it instead of
    // falling to defaults.
    store_.CreateKey(key_);
  }
  void Int(const char* name, std::int32_t v) {
    store_.WriteDword(key_, name, static_cast<std::uint32_t>(v));
  }
  void Bool(const char* name, bool v) { store_.WriteDword(key_, name, v ? 1u : 0u); }
  void Double(const char* name, double v) {
    std::vector<std::uint8_t> bytes(sizeof v);
    std::memcpy(bytes.data(), &v, sizeof v);
    store_.WriteBinary(key_, name, bytes);
  }
  void Text(const std::string& name, const std::string& v) { store_.WriteString(key_, name, v); }

 private:
  RegistryStore& store_;
  std::string key_;
};

std::string DoubleText(double v, char separator) {
  char buffer[64];
  // Shortest round-trip text, empty if conversion fails; with separator ',' the value 2.5 becomes
  // "2,5", which SectionDouble reads back.
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  std::string text(buffer, ec == std::errc() ? end : buffer);
  for (char& c : text)
    if (c == '.') c = separator;
  return text;
}

double SectionDouble(const IniFile::Section& s, const char* key, double fallback, char separator) {
  const std::string* v = s.Find(key);
  if (v == nullptr) return fallback;
  std::string text = *v;
  while (!text.empty() && text.back() == ' ') text.pop_back();
  std::size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  text.erase(0, start);
  // Under another separator a '.' makes the value the fallback: with ',' the text "1.5" is
  // rejected while "1,5" reads as 1.5.
  if (separator != '.') {
    for (char& c : text) {
      if (c == '.') return fallback;
      if (c == separator) c = '.';
    }
  }
  std::string_view t(text);
  // from_chars takes no leading '+', so one is skipped here.
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  double d = 0.0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
  // The whole text must be consumed: " +2,5 " under ',' gives 2.5, while "2,5mm" or an empty text
  // gives the fallback.
  return (!t.empty() && ec == std::errc() && end == t.data() + t.size()) ? d : fallback;
}

// The fields the setup dialog edits, written to one store. `Store` is the
// registry writer or a section adapter with the same calls.
template <class Store>
void WriteEdited(BackplotSettings& s, Store& store, const char* arcName) {
  store.Int("Cyclemap", s.Cyclemap);
  store.Int("ColorBG", s.ColorBG);
  store.Int("ColorFeed", s.ColorFeed);
  store.Int("ColorRapid", s.ColorRapid);
  store.Int("ColorHighlight", s.ColorHighlight);
  store.Int("ViewR0", StoredAngle(s.ViewR0));
  store.Int("ViewR1", StoredAngle(s.ViewR1));
  store.Int("ViewR2", StoredAngle(s.ViewR2));
  store.Bool("UseOpenAngles", s.UseOpenAngles);
  store.Bool("IgnoreRapidsZoom", s.IgnoreRapidsZoom);
  for (int i = 0; i < kFixtureEntries; ++i) store.Text(OffStrgName(i), s.OffStrg[i]);
  // Masks the caller's settings too, so `s` loses the LathePlane bit on save, not only the store.
  s.StartCond &= kStoredStartCondMask;
  store.Int("StartCond", s.StartCond);
  // Callers pass the store's name: BPArcOverride for the section, ArcOverride for the registry.
  store.Int(arcName, s.ArcOverride);
  store.Double("EDMZ", s.EDMZ);
  store.Int("NumDec", s.NumDec);
}

// Adapts an INI section to the calls WriteEdited makes; doubles go out as text with the section's
// decimal separator.
class SectionWriter {
 public:
  SectionWriter(IniFile::Section& s, char separator) : s_(s), separator_(separator) {}
  void Int(const char* name, std::int32_t v) { s_.WriteInteger(name, v); }
  void Bool(const char* name, bool v) { s_.WriteBool(name, v); }
  void Double(const char* name, double v) { s_.WriteString(name, DoubleText(v, separator_)); }
  void Text(const std::string& name, const std::string& v) { s_.WriteString(name, v); }

 private:
  IniFile::Section& s_;
  char separator_;
};

}  // namespace

void LoadSettings(BackplotSettings& s, const SettingsStores& stores) {
  const std::string key = stores.BackplotKey();
  // Without a registry or its backplot key every field takes its first-use default and the
  // file-type section is not read at all.
  if (stores.Registry == nullptr || !stores.Registry->KeyExists(key)) {
    s = BackplotSettings();
    return;
  }
  const BackplotSettings d;  // first-use values
  const RegistryReader reg(*stores.Registry, key);
  s.Cyclemap = reg.Int("Cyclemap", d.Cyclemap);
  s.ColorBG = reg.Int("ColorBG", d.ColorBG);
  s.ColorFeed = reg.Int("ColorFeed", d.ColorFeed);
  s.ColorRapid = reg.Int("ColorRapid", d.ColorRapid);
  s.ColorHighlight = reg.Int("ColorHighlight", d.ColorHighlight);
  // Angles are stored as whole degrees, so a fractional default comes back truncated.
  s.ViewR0 = reg.Int("ViewR0", StoredAngle(d.ViewR0));
  s.ViewR1 = reg.Int("ViewR1", StoredAngle(d.ViewR1));
  s.ViewR2 = reg.Int("ViewR2", StoredAngle(d.ViewR2));
  s.UseOpenAngles = reg.Bool("UseOpenAngles", d.UseOpenAngles);
  s.IgnoreRapidsZoom = reg.Bool("IgnoreRapidsZoom", d.IgnoreRapidsZoom);
  s.ArcOverride = reg.Int("ArcOverride", d.ArcOverride);
  for (int i = 0; i < kFixtureEntries; ++i) {
    const std::optional<std::string> v = reg.Text(OffStrgName(i));
    // An empty or missing fixture entry becomes kEmptyFixtureEntry.
    s.OffStrg[i] = (v && !v->empty()) ? *v : std::string(kEmptyFixtureEntry);
  }
  s.StartCond = reg.Int("StartCond", d.StartCond) & kStoredStartCondMask;
  s.EDMZ = reg.Double("EDMZ", d.EDMZ);
  s.NumDec = reg.Int("NumDec", d.NumDec);
  s.MainCC = reg.Int("MainCC", d.MainCC);
  s.HideStartCond = reg.Int("HideStartCond", d.HideStartCond);
  s.CurrPrinter = reg.Int("CurrPrinter", d.CurrPrinter);
  s.PlotFName = reg.Bool("PlotFName", d.PlotFName);
  s.PlotDate = reg.Bool("PlotDate", d.PlotDate);
  s.ToolbarSwB = reg.Int("ToolbarSwB", d.ToolbarSwB);
  // The forced modes come only from the file-type section; without one they stay off.
  s.ForceLatheMode = s.ForceEDMMode = false;

  // A key missing from the section keeps the registry's value; CurrPrinter, PlotFName and PlotDate
  // are read from the registry alone.
  const IniFile::Section* ebo = stores.FileTypeSection;
  if (ebo == nullptr) return;
  s.Cyclemap = ebo->ReadInteger("Cyclemap", s.Cyclemap);
  s.ColorBG = ebo->ReadInteger("ColorBG", s.ColorBG);
  s.ColorFeed = ebo->ReadInteger("ColorFeed", s.ColorFeed);
  s.ColorRapid = ebo->ReadInteger("ColorRapid", s.ColorRapid);
  s.ColorHighlight = ebo->ReadInteger("ColorHighlight", s.ColorHighlight);
  s.ViewR0 = ebo->ReadInteger("ViewR0", StoredAngle(s.ViewR0));
  s.ViewR1 = ebo->ReadInteger("ViewR1", StoredAngle(s.ViewR1));
  s.ViewR2 = ebo->ReadInteger("ViewR2", StoredAngle(s.ViewR2));
  s.UseOpenAngles = ebo->ReadBool("UseOpenAngles", s.UseOpenAngles);
  s.IgnoreRapidsZoom = ebo->ReadBool("IgnoreRapidsZoom", s.IgnoreRapidsZoom);
  s.ArcOverride = ebo->ReadInteger("BPArcOverride", s.ArcOverride);
  for (int i = 0; i < kFixtureEntries; ++i)
    s.OffStrg[i] = ebo->ReadString(OffStrgName(i), s.OffStrg[i]);
  s.StartCond = ebo->ReadInteger("StartCond", s.StartCond) & kStoredStartCondMask;
  // EDMZ is text here, parsed with the stores' separator; an unreadable value keeps the
  // registry's.
  s.EDMZ = SectionDouble(*ebo, "EDMZ", s.EDMZ, stores.DecimalSeparator);
  s.NumDec = ebo->ReadInteger("NumDec", s.NumDec);
  s.ForceLatheMode = ebo->ReadBool("ForceLatheMode", false);
  s.ForceEDMMode = ebo->ReadBool("ForceEDMMode", false);
  s.MainCC = ebo->ReadInteger("MainCC", s.MainCC);
  s.HideStartCond = ebo->ReadInteger("HideStartCond", s.HideStartCond);
  s.ToolbarSwB = ebo->ReadInteger("ToolbarSwB", s.ToolbarSwB);
}

void SaveSettings(BackplotSettings& s, SettingsStores& stores) {
  // With no registry nothing is written, not even to an existing section; `s` is not const because
  // WriteEdited masks its StartCond.
  if (stores.Registry == nullptr) return;
  RegistryWriter reg(*stores.Registry, stores.BackplotKey());
  reg.Int("CurrPrinter", s.CurrPrinter);
  reg.Bool("PlotFName", s.PlotFName);
  reg.Bool("PlotDate", s.PlotDate);
  // The edited fields go only to the section when one exists, so the registry keeps its earlier
  // values for them.
  if (stores.FileTypeSection != nullptr) {
    SectionWriter section(*stores.FileTypeSection, stores.DecimalSeparator);
    WriteEdited(s, section, "BPArcOverride");
  } else {
    WriteEdited(s, reg, "ArcOverride");
  }
}

void LoadViewAngles(BackplotSettings& s, const SettingsStores& stores) {
  const std::string key = stores.BackplotKey();
  if (stores.Registry != nullptr && stores.Registry->KeyExists(key)) {
    const RegistryReader reg(*stores.Registry, key);
    // UseOpenAngles defaults to off here, and only when stored on are the registry angles loaded;
    // otherwise `s` keeps the angles it had.
    s.UseOpenAngles = reg.Bool("UseOpenAngles", false);
    if (s.UseOpenAngles) {
      const BackplotSettings d;
      s.ViewR0 = reg.Int("ViewR0", StoredAngle(d.ViewR0));
      s.ViewR1 = reg.Int("ViewR1", StoredAngle(d.ViewR1));
      s.ViewR2 = reg.Int("ViewR2", StoredAngle(d.ViewR2));
    }
  }
  const IniFile::Section* ebo = stores.FileTypeSection;
  if (ebo == nullptr) return;
  // The section's angles and flag override the registry's whether or not UseOpenAngles is set.
  s.ViewR0 = ebo->ReadInteger("ViewR0", StoredAngle(s.ViewR0));
  s.ViewR1 = ebo->ReadInteger("ViewR1", StoredAngle(s.ViewR1));
  s.ViewR2 = ebo->ReadInteger("ViewR2", StoredAngle(s.ViewR2));
  s.UseOpenAngles = ebo->ReadBool("UseOpenAngles", s.UseOpenAngles);
}

void SaveCloseTimeValues(BackplotSettings& s, SettingsStores& stores, int colorChangeItem,
                         int hideStartCond, bool latheMode, bool edmMode) {
  // The defined-box colour change item is stored as no colour change.
  s.MainCC = colorChangeItem == kColorChangeDefinedBox ? kColorChangeNone : colorChangeItem;
  s.HideStartCond = hideStartCond;
  // With a section all four values go only there, and only then are the forced modes taken into
  // `s`; without one the registry gets just MainCC and HideStartCond and the lathe and EDM flags
  // are dropped.
  if (stores.FileTypeSection != nullptr) {
    s.ForceLatheMode = latheMode;
    s.ForceEDMMode = edmMode;
    IniFile::Section& ebo = *stores.FileTypeSection;
    ebo.WriteInteger("MainCC", s.MainCC);
    ebo.WriteInteger("HideStartCond", s.HideStartCond);
    ebo.WriteBool("ForceLatheMode", latheMode);
    ebo.WriteBool("ForceEDMMode", edmMode);
    return;
  }
  if (stores.Registry == nullptr) return;
  RegistryWriter reg(*stores.Registry, stores.BackplotKey());
  reg.Int("MainCC", s.MainCC);
  reg.Int("HideStartCond", s.HideStartCond);
}

}  // namespace corvelle::backplot
