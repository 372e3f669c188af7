// Moving the settings record between memory and the registry store: the load
// at start (with a requested reset and the first start), the As Installed
// values and the save at close.
#include <QDate>
#include <bit>
#include <optional>

#include "platform/message_service.h"
#include "platform/registry_store.h"
#include "shell/settings/reg_data.h"
#include "shell/settings/value_lists.h"

namespace corvelle::settings {
namespace {

using platform::RegistryStore;
using platform::RegType;

// A first Resequence leaves comment-only blocks unnumbered and sets the
// number apart from the block ("N0010 G17", never "N0010( ... )" or
// "N0010G17"); a user who wants the numbers closed up says so once.
constexpr char kReseqDefault[] = "10,10,2,4,0,0,1,1,0";
// Each default is the text that a missing, empty or unreadable stored value falls back to; its
// field count matches the count its reader asks for, nine for Format and four for MainPos.
constexpr char kFormatDefault[] = "1,0,1,0,1,0,3,4,0";
constexpr char kFontDefault[] = "Courier New,10,0";
constexpr char kCommentsDefault[] = "(%;:@[";
constexpr char kChangesDefault[] = "T,-1,F,-1,S,-1";
constexpr char kFileSearchDefault[] = "*.nc;*.ncd;*.txt";
constexpr char kLeftMarginDefault[] = ".2";
constexpr char kBadCharsDefault[] = ",\"_";
constexpr char kPositionDefault[] = "-2,0,0,0";
constexpr char kDialogPosDefault[] = "-12345678,0";
constexpr char kPlotPosDefault[] = "-12345678,0,0,0";
constexpr char kRelatedExtDefault[] = "txt";
constexpr char kRemCommentsDefault[] = "(;:";
// Decimals assumed start at 0 (whole numbers are whole), as in every other
// reading of a program; 4 decimals out.
constexpr char kConvertDefault[] = "0,4,0,0,0,0";
// These two are flag rows kept as bits, flag n being bit n: 10 is binary 1010, setting flags 1 and
// 3, and 3 sets flags 0 and 1.
constexpr int kRFOptionsDefault = 10;
constexpr int kRemCmtsOptsDefault = 3;

// Builds the per-index value names used for H, F and SendTo: ("H", 3) gives "H3".
std::string Numbered(const char* stem, int n) { return stem + std::to_string(n); }

// The date as the settings stamp it: days since 30 December 1899 as an 8-byte
// little-endian double, with no time part.
std::vector<uint8_t> TodayStamp() {
  // daysTo counts whole days, so the value has no fraction: 1 January 1900 gives 2.0.
  const double days = static_cast<double>(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
  const uint64_t bits = std::bit_cast<uint64_t>(days);
  std::vector<uint8_t> bytes(8);
  // Byte i takes bits 8i to 8i + 7 of the double's bit pattern, so the lowest byte comes first
  // whatever the host's byte order.
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
  return bytes;
}

// One value after the other, each with its own fall-back: a value that is
// missing or of another type never stops the load.
class ValueReader {
 public:
  // The reader keeps references to the store and to the key text, so both must outlive it;
  // LoadFromRegistry passes its local store and the RegistryKey member.
  ValueReader(const RegistryStore& store, const std::string& key) : store_(store), key_(key) {}

  // Any nonzero number reads as set, so a stored 2 is as true as 1.
  bool Flag(const std::string& name, bool fallback) const {
    const auto d = store_.ReadDword(key_, name);
    return d ? *d != 0 : fallback;
  }
  int Int(const std::string& name, int fallback) const {
    const auto d = store_.ReadDword(key_, name);
    // A number of 2^31 or more comes back negative: 0xFFFFFFFF reads as -1, which is how a
    // CPrinter of -1 survives a save and a load.
    return d ? static_cast<int>(*d) : fallback;
  }
  // The low byte of the number stored.
  char Character(const std::string& name, char fallback) const {
    const auto d = store_.ReadDword(key_, name);
    // Masking makes the sign-extended code the writer stores and a plain 0 to 255 value read back
    // as the same character.
    return d ? static_cast<char>(*d & 0xFF) : fallback;
  }
  // A missing text is empty; one of another type gives `ifUnreadable`.
  std::string Text(const std::string& name, const char* ifUnreadable = "") const {
    const auto v = store_.ReadValue(key_, name);
    if (!v) return {};
    return v->type == RegType::String ? v->text : std::string(ifUnreadable);
  }
  // A text whose default also replaces an empty value.
  std::string TextOrDefault(const std::string& name, const char* fallback) const {
    // The fallback is passed as the unreadable value too, so a missing, empty or wrongly typed
    // value all give the fallback.
    std::string text = Text(name, fallback);
    return text.empty() ? std::string(fallback) : text;
  }
  template <size_t N>
  void StrictList(const std::string& name, const char* fallback, std::array<int, N>& out,
                  size_t n = N) const {
    // ParseStrictList leaves out untouched when it fails, so nothing half-read remains before the
    // fallback is parsed; with n below N the entries from n on are never touched, which is how
    // Reseq keeps its last two for Reseq1.
    if (!ParseStrictList(TextOrDefault(name, fallback), n, out.data()))
      ParseStrictList(fallback, n, out.data());
  }
  template <size_t N>
  void LenientList(const std::string& name, const char* fallback, std::array<int, N>& out,
                   size_t n) const {
    // A lenient list fails only for missing commas; a text that splits keeps its good numbers with
    // 0 in the bad fields and is not replaced by the fallback.
    if (!ParseLenientList(TextOrDefault(name, fallback), n, out.data()))
      ParseLenientList(fallback, n, out.data());
  }
  void Font(const std::string& name, std::string* font, int* size, int* style) const {
    // A size or style that is no number makes all three come from the default, the name included.
    if (!ParseFont(TextOrDefault(name, kFontDefault), font, size, style))
      ParseFont(kFontDefault, font, size, style);
  }

 private:
  const RegistryStore& store_;
  const std::string& key_;
};

// Mirrors ValueReader value for value, so each written form reads back through the matching reader
// call.
class ValueWriter {
 public:
  ValueWriter(RegistryStore& store, const std::string& key) : store_(store), key_(key) {}
  void Flag(const std::string& name, bool v) { store_.WriteDword(key_, name, v ? 1 : 0); }
  void Int(const std::string& name, int v) {
    // A negative number is stored as its 32-bit pattern: -1 becomes 0xFFFFFFFF, which
    // ValueReader::Int turns back into -1.
    store_.WriteDword(key_, name, static_cast<uint32_t>(v));
  }
  // The character code sign-extended from 8 bits.
  void Character(const std::string& name, char c) {
    // Example: the character 0xE9 is -23 as a signed char and is stored as 0xFFFFFFE9;
    // ValueReader::Character masks it back to 0xE9.
    Int(name, static_cast<int>(static_cast<signed char>(c)));
  }
  void Text(const std::string& name, const std::string& v) { store_.WriteString(key_, name, v); }
  // Written when not empty; an empty text leaves no value behind.
  void TextOrDelete(const std::string& name, const std::string& v) {
    // Deleting rather than writing "" keeps the round trip exact, since ValueReader::Text reads a
    // missing value as empty.
    if (v.empty())
      store_.DeleteValue(key_, name);
    else
      Text(name, v);
  }
  template <size_t N>
  void List(const std::string& name, const std::array<int, N>& v, size_t n = N) {
    // Only the first n entries are joined; entries beyond them are saved under their own names,
    // such as Reseq1 and FormatEx.
    Text(name, JoinList(v.data(), n));
  }

 private:
  RegistryStore& store_;
  const std::string& key_;
};

}  // namespace

bool RegData::IsOffScreen(int x, int y) const {
  // With no screen list given, the desktop's monitors are used; when no GUI application runs that
  // list is empty and every point counts as off screen.
  return !PointOnScreens(screensGiven_ ? screens_ : DesktopScreens(), x, y);
}

// Used instead of reading when the key is new; Reseq[9], Reseq[10] and Format[9] are set by hand
// because the default lists fill only nine entries.
void RegData::SetDefaults() {
  UpdateC = true;
  ColorB = kClWindow;
  ColorT = kClWindowText;
  ColorC = kBlue;
  ColorBTC = kClWindow;
  H.fill(kClWindowText);
  SingleInstanceSw = false;
  ParseStrictList(kReseqDefault, 9, Reseq.data());
  Reseq[9] = Reseq[10] = 0;
  ParseLenientList(kFormatDefault, 9, Format.data());
  Format[9] = 0;
  ParseFont(kFontDefault, &FontName, &FontSize, &FontStyle);
  ParseFont(kFontDefault, &PrintFontName, &PrintFontSize, &PrintFontStyle);
  PrintAssignedFont = false;
  Comments = kCommentsDefault;
  ParseChanges(kChangesDefault, ChangeLetter.data(), ChangeNumber.data());
  Filter = kDefaultFilter;
  UpperCaseInput = true;
  FixedFont = false;
  AutoBackUpSw = false;
  CharSearchSw = false;
  SearchIgnoreCommmentsSw = false;
  ToolbarSw = 1;
  RemoveNullsSw = false;
  FileSearchExt = kFileSearchDefault;
  FileSearchOpts = 1;
  NullSubstitute = kDefaultNullSubstitute;
  CPrinter = -1;
  LeftMargin = kLeftMarginDefault;
  EOBChar = 0;
  BadChars = kBadCharsDefault;
  PostProcessorProgram.clear();
  ParseStrictList(kPositionDefault, 4, MainPos.data());
  ParseStrictList(kDialogPosDefault, 2, DialogPos.data());
  ParseStrictList(kPositionDefault, 4, CompPos.data());
  ParseStrictList(kPlotPosDefault, 4, PlotPos.data());
  LocalMenu = false;
  RFExtensions = kRelatedExtDefault;
  SetFlagBits(RFOptions, kRFOptionsDefault);
  WarnInfo = 255;
  WarnInhibit = 0;
  PrtMiscOpt = 6;
  ACIgnore = 0;
  RefHash = 0;
  RefTopic = 0;
  sets_.SetUseEBO(false);
  SetFlagBits(RemCmtsOpts, kRemCmtsOptsDefault);
  RemComments = kRemCommentsDefault;
  ParseStrictList(kConvertDefault, 6, ConvertDlg.data());
}

void RegData::LoadFromRegistry() {
  RegistryStore store(storeFile_);
  // A damaged store reads as empty (the platform keeps the damaged file aside):
  // the start then counts as a first start.
  damaged_ = !store.Load();
  damagedCopy_ = store.KeptCopy();
  // Set only when the user agrees to a reset, for ErasePerFileTypeSettingsAfterReset to act on
  // later.
  wasReset_ = false;
  // Records whether the marker handling changed the store, so it is saved even when the load goes
  // on to read values.
  bool changed = false;

  enum class Marker { None, Plain, KeepDnc };
  const std::string plainMarker = RegistryKey + "REM";
  const std::string dncMarker = RegistryKey + "REMEX";
  Marker marker = Marker::None;
  // The plain marker wins when both are present.
  if (store.KeyExists(plainMarker))
    marker = Marker::Plain;
  else if (store.KeyExists(dncMarker))
    marker = Marker::KeepDnc;

  if (marker != Marker::None) {
    const platform::MessageButton answer =
        platform::ShowMessage(resetCaption_, resetQuestion_, platform::MessageIcon::Warning,
                              platform::kYes | platform::kNo, platform::kNo);
    // Only a Yes deletes the settings; any other answer keeps them and still uses up the marker.
    if (answer == platform::kYes) {
      wasReset_ = true;
      // The marker keys are named beside the main key rather than under it, so deleting the main
      // key leaves the marker to be deleted on its own below.
      store.DeleteKey(RegistryKey);
    }
    // Whatever the answer, the request is used up; a second marker waits for
    // the next start.
    store.DeleteKey(marker == Marker::Plain ? plainMarker : dncMarker);
    changed = true;
  }

  // Reached for a new store, for a damaged one that reads as empty, and after a reset; only the
  // REMEX marker leaves dnc set in the fresh key.
  if (!store.KeyExists(RegistryKey)) {
    dnc = marker == Marker::KeepDnc;
    SetDefaults();
    store.CreateKey(RegistryKey);
    // Nothing in this file writes Idt again, so the stamp keeps the day the key was made.
    store.WriteBinary(RegistryKey, "Idt", TodayStamp());
    if (dnc) store.WriteDword(RegistryKey, "dnc", 1);
    // Saved at once so that the key exists for SaveToRegistry, which gives up without it.
    store.Save();
    // The values come from SetDefaults; nothing is read from the new key.
    return;
  }
  // Saving here keeps a declined reset from being asked again should the program end without
  // saving its settings.
  if (changed) store.Save();

  const ValueReader r(store, RegistryKey);
  UpdateC = r.Flag("UpdateC", true);
  ColorB = r.Int("ColorB", kClWindow);
  ColorT = r.Int("ColorT", kClWindowText);
  ColorC = r.Int("ColorC", kBlue);
  ColorBTC = r.Int("ColorBTC", kClWindow);
  ColorL = r.Text("ColorL");
  // A letter colour never stored follows the text colour just read.
  for (int n = 0; n < 27; ++n) H[n] = r.Int(Numbered("H", n), ColorT);
  SingleInstanceSw = r.Flag("SingleInstanceSw", false);
  r.StrictList("Reseq", kReseqDefault, Reseq, 9);
  const int reseq1 = r.Int("Reseq1", 0);
  // Reseq1 holds two flags as bits: 3 sets Reseq[9] and Reseq[10], and 2 sets only Reseq[10].
  Reseq[9] = reseq1 & 1;
  Reseq[10] = (reseq1 >> 1) & 1;
  ReseqCList = r.Text("ReseqCList");
  r.LenientList("Format", kFormatDefault, Format, 9);
  {
    std::array<int, 1> formatEx{};
    // A missing or empty FormatEx reads as "0", and one that is no number gives 0 through the
    // lenient parse.
    r.LenientList("FormatEx", "0", formatEx, 1);
    Format[9] = formatEx[0];
  }
  r.Font("Font", &FontName, &FontSize, &FontStyle);
  r.Font("PrintFont", &PrintFontName, &PrintFontSize, &PrintFontStyle);
  PrintAssignedFont = r.Flag("PrintAssignedFont", false);
  // An empty stored text also reads as the default, so Comments is never empty after a load.
  Comments = r.TextOrDefault("Comments", kCommentsDefault);
  if (!ParseChanges(r.TextOrDefault("Changes", kChangesDefault), ChangeLetter.data(),
                    ChangeNumber.data()))
    ParseChanges(kChangesDefault, ChangeLetter.data(), ChangeNumber.data());
  StartDir = r.Text("StartDir");
  DefaultSaveDir = r.Text("DefaultSaveDir");
  Filter = r.TextOrDefault("Filter", kDefaultFilter);
  UpperCaseInput = r.Flag("UpperCase", true);
  FixedFont = r.Flag("FixedFont", false);
  AutoBackUpSw = r.Flag("AutoBackUpSw", false);
  CharSearchSw = r.Flag("CharSearchSw", true);
  SearchIgnoreCommmentsSw = r.Flag("SearchIgnoreCommmentsSw", false);
  ToolbarSw = r.Int("ToolbarSw", 1);
  RemoveNullsSw = r.Flag("RemoveNullsSw", false);
  FileSearchExt = r.TextOrDefault("FileSearchExt", kFileSearchDefault);
  FileSearchOpts = r.Int("FileSearchOpts", 1);
  // NullSubstitute is kept under the value name Vtilde; the save deletes that value when it holds
  // the default, so a missing value reads back as the same character.
  NullSubstitute = r.Character("Vtilde", kDefaultNullSubstitute);
  CPrinter = r.Int("CPrinter", -1);
  // Here a missing or empty value gives empty text; the default is used only when the stored value
  // has another type.
  LeftMargin = r.Text("LeftMargin", kLeftMarginDefault);
  EOBChar = r.Character("EOBChar", 0);
  BadChars = r.Text("BadChars", kBadCharsDefault);
  PostProcessorProgram = r.Text("QuenlorProgram", "");
  // A missing F entry reads as empty, matching the save, which deletes empty entries.
  for (int n = 0; n < 12; ++n) F[n] = r.Text(Numbered("F", n));
  r.StrictList("MainPos", kPositionDefault, MainPos);
  r.StrictList("DialogPos", kDialogPosDefault, DialogPos);
  // Only the dialog position is checked against the monitors; a stored point lying on none of them
  // is replaced.
  if (IsOffScreen(DialogPos[0], DialogPos[1])) DialogPos = {kNoPosition, 0};
  r.StrictList("CompPos", kPositionDefault, CompPos);
  r.StrictList("PlotPos", kPlotPosDefault, PlotPos);
  LocalMenu = r.Flag("LocalMenu", false);
  for (int n = 0; n < 10; ++n) SendTo[n] = r.Text(Numbered("SendTo", n));
  RFExtensions = r.Text("RFExtensions", kRelatedExtDefault);
  RFDirectory = r.Text("RFDirectory");
  SetFlagBits(RFOptions, r.Int("RFOptions", kRFOptionsDefault));
  WarnInfo = r.Int("WarnInfo", 255);
  WarnInhibit = r.Int("WarnInhibit", 0);
  PrtMiscOpt = r.Int("PrtMiscOpt", 6);
  ACIgnore = r.Int("ACIgnore", 0);
  RefHash = r.Int("RefHash", 0);
  RefTopic = r.Int("RefTopic", 0);
  dnc = r.Flag("dnc", false);
  sets_.SetUseEBO(r.Flag("EBO", false));
  SetFlagBits(RemCmtsOpts, r.Int("RemCmtsOpts", kRemCmtsOptsDefault));
  RemComments = r.TextOrDefault("RemComments", kRemCommentsDefault);
  r.StrictList("ConvertDlg", kConvertDefault, ConvertDlg);
}

// Returns false without touching error when the store cannot be read or the key is gone; otherwise
// the store's Save decides the result and fills error.
bool RegData::SaveToRegistry(QString* error) {
  RegistryStore store(storeFile_);
  // Read afresh: other windows keep their own values under the same key.
  if (!store.Load() || !store.KeyExists(RegistryKey)) return false;

  // Only the values named below are written; others under the key, such as Idt and dnc, stay as
  // they were loaded.
  ValueWriter w(store, RegistryKey);
  w.Flag("UpdateC", UpdateC);
  w.Int("ColorB", ColorB);
  w.Int("ColorT", ColorT);
  w.Int("ColorC", ColorC);
  w.Int("ColorBTC", ColorBTC);
  w.TextOrDelete("ColorL", ColorL);
  for (int n = 0; n < 27; ++n) w.Int(Numbered("H", n), H[n]);
  w.Flag("SingleInstanceSw", SingleInstanceSw);
  w.List("Reseq", Reseq, 9);
  // Bit 0 is set only for a Reseq[9] of exactly 1 and bit 1 for any nonzero Reseq[10]: 1 and 5
  // give 3, which reads back as 1 and 1.
  w.Int("Reseq1", (Reseq[9] == 1 ? 1 : 0) + (Reseq[10] != 0 ? 2 : 0));
  w.Text("ReseqCList", ReseqCList);
  w.List("Format", Format, 9);
  // Kept as text because the load reads it as a one-field list.
  w.Text("FormatEx", std::to_string(Format[9]));
  w.Text("Font", JoinFont(FontName, FontSize, FontStyle));
  w.Text("PrintFont", JoinFont(PrintFontName, PrintFontSize, PrintFontStyle));
  w.Flag("PrintAssignedFont", PrintAssignedFont);
  w.Text("Comments", Comments);
  w.Text("Changes", JoinChanges(ChangeLetter.data(), ChangeNumber.data()));
  w.Text("StartDir", StartDir);
  w.Text("DefaultSaveDir", DefaultSaveDir);
  w.Text("Filter", Filter);
  w.Flag("UpperCase", UpperCaseInput);
  w.Flag("FixedFont", FixedFont);
  w.Flag("AutoBackUpSw", AutoBackUpSw);
  w.Flag("CharSearchSw", CharSearchSw);
  w.Flag("SearchIgnoreCommmentsSw", SearchIgnoreCommmentsSw);
  w.Int("ToolbarSw", ToolbarSw);
  w.Flag("RemoveNullsSw", RemoveNullsSw);
  w.Text("FileSearchExt", FileSearchExt);
  w.Int("FileSearchOpts", FileSearchOpts);
  // Each value equal to its load fallback is deleted rather than written, so the next load gives
  // the same value from its absence.
  if (NullSubstitute == kDefaultNullSubstitute)
    store.DeleteValue(RegistryKey, "Vtilde");
  else
    w.Character("Vtilde", NullSubstitute);
  if (CPrinter == -1)
    store.DeleteValue(RegistryKey, "CPrinter");
  else
    w.Int("CPrinter", CPrinter);
  w.Text("LeftMargin", LeftMargin);
  if (EOBChar == 0)
    store.DeleteValue(RegistryKey, "EOBChar");
  else
    w.Character("EOBChar", EOBChar);
  w.Text("BadChars", BadChars);
  w.Text("QuenlorProgram", PostProcessorProgram);
  for (int n = 0; n < 12; ++n) w.TextOrDelete(Numbered("F", n), F[n]);
  w.List("MainPos", MainPos);
  w.List("DialogPos", DialogPos);
  w.List("CompPos", CompPos);
  w.List("PlotPos", PlotPos);
  w.Flag("LocalMenu", LocalMenu);
  for (int n = 0; n < 10; ++n) {
    const std::string name = Numbered("SendTo", n);
    w.TextOrDelete(name, SendTo[n]);
    // An empty entry also deletes a subkey of the same name beneath the settings key, along with
    // whatever it holds.
    if (SendTo[n].empty()) store.DeleteKey(RegistryKey + "\\" + name);
  }
  w.Text("RFExtensions", RFExtensions);
  w.Text("RFDirectory", RFDirectory);
  // The flags are stored as one number, flag n being bit n, and LoadFromRegistry splits them the
  // same way.
  w.Int("RFOptions", FlagBits(RFOptions));
  w.Int("WarnInfo", WarnInfo);
  w.Int("WarnInhibit", WarnInhibit);
  w.Int("PrtMiscOpt", PrtMiscOpt);
  w.Int("ACIgnore", ACIgnore);
  w.Int("RefHash", RefHash);
  w.Int("RefTopic", RefTopic);
  w.Flag("EBO", sets_.UseEBO());
  w.Int("RemCmtsOpts", FlagBits(RemCmtsOpts));
  w.Text("RemComments", RemComments);
  w.List("ConvertDlg", ConvertDlg);
  return store.Save(error);
}

}  // namespace corvelle::settings
