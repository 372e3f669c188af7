// The accessors whose value can differ per file type: with the document's
// option set in force they read and write its section of the per-file-type
// settings file, otherwise the global value. A getter never creates a key; a
// key missing from the section gives the global value unless noted.
#include <array>

#include "platform/ini_file.h"
#include "shell/settings/reg_data.h"

namespace corvelle::settings {
namespace {

using Section = OptionSets::Section;

// Builds null-terminated keys as stem plus decimal index at compile time: "H" with 26 gives "H26",
// with 5 gives "H5". The zero-filled array supplies each terminator, and the stem plus two digits
// must fit in 15 characters.
template <size_t N>
constexpr std::array<std::array<char, 16>, N> NumberedKeys(const char* stem) {
  std::array<std::array<char, 16>, N> keys{};
  for (size_t n = 0; n < N; ++n) {
    size_t i = 0;
    for (; stem[i]; ++i) keys[n][i] = stem[i];
    // Only a tens digit is added, so indices must stay below 100.
    if (n >= 10) keys[n][i++] = static_cast<char>('0' + n / 10);
    keys[n][i] = static_cast<char>('0' + n % 10);
  }
  return keys;
}
constexpr auto kLetterKeys = NumberedKeys<27>("H");
constexpr auto kReseqKeys = NumberedKeys<11>("ReseqInfo");
constexpr auto kFormatKeys = NumberedKeys<10>("FormatInfo");
constexpr const char* kLetterKinds[3] = {"CL0", "CL1", "CL2"};
constexpr const char* kNumberKinds[3] = {"CN0", "CN1", "CN2"};
// These are the letters a set reports for tool, feed and speed when its key is missing.
constexpr char kFixedLetters[3] = {'T', 'F', 'S'};

// Any kind other than 0 or 1 maps to 2, so the three-entry arrays below are always indexed in
// range.
int Kind(int kind) { return kind == 0 ? 0 : kind == 1 ? 1 : 2; }

// The value of an int-valued option: the section's key, or the global value.
int ReadInt(const Section* s, std::string_view key, int global) {
  // The global value is the read's default, so a key missing from the section yields it.
  return s ? s->ReadInteger(key, global) : global;
}
bool ReadBool(const Section* s, std::string_view key, bool global) {
  return s ? s->ReadBool(key, global) : global;
}
std::string ReadText(const Section* s, std::string_view key, const std::string& global) {
  if (!s) return global;
  // A key that is present but empty returns the empty text, not the global value.
  const std::string* v = s->Find(key);
  return v ? *v : global;
}

// Writes into the section when one is in force, else into the global value.
template <typename T>
void WriteInt(Section* s, std::string_view key, int value, T& global) {
  // T lets bool, char and int globals share this path: the int is converted to the global's own
  // type.
  if (s)
    s->WriteInteger(key, value);
  else
    global = static_cast<T>(value);
}
void WriteText(Section* s, std::string_view key, std::string_view value, std::string& global) {
  if (s)
    s->WriteString(key, value);
  else
    global.assign(value);
}

}  // namespace

int RegData::GetBackgroundColor(DocumentId w) const {
  return ReadInt(sets_.InForce(w), "ColorB", ColorB);
}
void RegData::SetBackgroundColor(int c, DocumentId w) {
  WriteInt(sets_.InForce(w), "ColorB", c, ColorB);
}
int RegData::GetTextColor(DocumentId w) const {
  return ReadInt(sets_.InForce(w), "ColorT", ColorT);
}
void RegData::SetTextColor(int c, DocumentId w) { WriteInt(sets_.InForce(w), "ColorT", c, ColorT); }
int RegData::GetCommentColor(DocumentId w) const {
  return ReadInt(sets_.InForce(w), "ColorC", ColorC);
}
void RegData::SetCommentColor(int c, DocumentId w) {
  WriteInt(sets_.InForce(w), "ColorC", c, ColorC);
}
int RegData::GetToolChangeBackground(DocumentId w) const {
  return ReadInt(sets_.InForce(w), "ColorBTC", ColorBTC);
}
void RegData::SetToolChangeBackground(int c, DocumentId w) {
  WriteInt(sets_.InForce(w), "ColorBTC", c, ColorBTC);
}

std::string RegData::GetHighlightLetters(DocumentId w) const {
  return ReadText(sets_.InForce(w), "ColorL", ColorL);
}
void RegData::SetHighlightLetters(std::string_view v, DocumentId w) {
  WriteText(sets_.InForce(w), "ColorL", v, ColorL);
}

int RegData::GetLetterColor(int n, DocumentId w) const {
  // n must be 0..26; kLetterKeys[n] is "H0".."H26" and matches H[n].
  return ReadInt(sets_.InForce(w), kLetterKeys[n].data(), H[n]);
}
void RegData::SetLetterColor(int c, int n, DocumentId w) {
  WriteInt(sets_.InForce(w), kLetterKeys[n].data(), c, H[n]);
}

std::string RegData::GetCommentStarters(DocumentId w) const {
  return ReadText(sets_.InForce(w), "Comments", Comments);
}
void RegData::SetCommentStarters(std::string_view v, DocumentId w) {
  WriteText(sets_.InForce(w), "Comments", v, Comments);
}

int RegData::GetReseqInfo(int n, DocumentId w) const {
  return ReadInt(sets_.InForce(w), kReseqKeys[n].data(), Reseq[n]);
}
void RegData::SetReseqInfo(int n, std::string_view text, DocumentId w) {
  int value = 0;
  // Text that does not parse stores 0; for example, "12a" or "" gives 0.
  if (!platform::ParseDecimalInt(text, &value)) value = 0;
  WriteInt(sets_.InForce(w), kReseqKeys[n].data(), value, Reseq[n]);
}

// The global resequence flags are numbers and count as set only when 1.
bool RegData::GetReseqFlag(int n, DocumentId w) const {
  // In a section, ReadBool interprets the key; the global number counts as set only when it equals
  // 1, so 2 reads as false.
  return ReadBool(sets_.InForce(w), kReseqKeys[n].data(), Reseq[n] == 1);
}
void RegData::SetReseqFlag(int n, bool on, DocumentId w) {
  // The flag is stored as 1 or 0 in the same int slot that GetReseqInfo reads for indices 0..4.
  WriteInt(sets_.InForce(w), kReseqKeys[n].data(), on ? 1 : 0, Reseq[n]);
}

std::string RegData::GetReseqCharList(DocumentId w) const {
  return ReadText(sets_.InForce(w), "Reseqcharlist", ReseqCList);
}
void RegData::SetReseqCharList(std::string_view v, DocumentId w) {
  WriteText(sets_.InForce(w), "Reseqcharlist", v, ReseqCList);
}

int RegData::GetFormatInfo(int n, DocumentId w) const {
  return ReadInt(sets_.InForce(w), kFormatKeys[n].data(), Format[n]);
}
void RegData::SetFormatInfo(int n, int value, DocumentId w) {
  WriteInt(sets_.InForce(w), kFormatKeys[n].data(), value, Format[n]);
}

char RegData::GetChangeLetter(int kind, DocumentId w) const {
  const int k = Kind(kind);
  if (const Section* s = sets_.InForce(w)) {
    // In a set the default is the usual letter, not the global one. An empty
    // value, like "?", means no letter.
    const std::string* v = s->Find(kLetterKinds[k]);
    if (!v) return kFixedLetters[k];
    if (v->empty() || *v == "?") return 0;
    return v->front();
  }
  // A stored '?' in the global letter also means no letter.
  return ChangeLetter[k] == '?' ? 0 : ChangeLetter[k];
}
void RegData::SetChangeLetter(int kind, char letter, DocumentId w) {
  const int k = Kind(kind);
  if (Section* s = sets_.InForce(w))
    s->WriteString(kLetterKinds[k], std::string_view(&letter, 1));
  else
    ChangeLetter[k] = letter;
}

int RegData::GetChangeNumber(int kind, DocumentId w) const {
  const int k = Kind(kind);
  const Section* s = sets_.InForce(w);
  // In a set, a missing key reads -1 (any number), not the global number.
  return s ? s->ReadInteger(kNumberKinds[k], -1) : ChangeNumber[k];
}
void RegData::SetChangeNumber(int kind, int number, DocumentId w) {
  const int k = Kind(kind);
  WriteInt(sets_.InForce(w), kNumberKinds[k], number, ChangeNumber[k]);
}

bool RegData::GetRemCmtLines(DocumentId w) const {
  return ReadBool(sets_.InForce(w), "RemCmtLines", RemCmtsOpts[0]);
}
void RegData::SetRemCmtLines(bool on, DocumentId w) {
  WriteInt(sets_.InForce(w), "RemCmtLines", on ? 1 : 0, RemCmtsOpts[0]);
}
bool RegData::GetRemCmtStrings(DocumentId w) const {
  return ReadBool(sets_.InForce(w), "RemCmtStrings", RemCmtsOpts[1]);
}
void RegData::SetRemCmtStrings(bool on, DocumentId w) {
  WriteInt(sets_.InForce(w), "RemCmtStrings", on ? 1 : 0, RemCmtsOpts[1]);
}
bool RegData::GetRemTabCmnts(DocumentId w) const {
  return ReadBool(sets_.InForce(w), "RemTabCmnts", RemCmtsOpts[2]);
}
void RegData::SetRemTabCmnts(bool on, DocumentId w) {
  WriteInt(sets_.InForce(w), "RemTabCmnts", on ? 1 : 0, RemCmtsOpts[2]);
}

std::string RegData::GetRemComments(DocumentId w) const {
  return ReadText(sets_.InForce(w), "RemComments", RemComments);
}
void RegData::SetRemComments(std::string_view v, DocumentId w) {
  WriteText(sets_.InForce(w), "RemComments", v, RemComments);
}

void RegData::GetConvertDialogData(DocumentId w, int* v0, int* v1, bool* v2, int* v3, bool* v4,
                                   bool* v5) const {
  // s may be null, in which case ReadInt and ReadBool give the global values for 3 and 4.
  const Section* s = sets_.InForce(w);
  *v0 = ConvertDlg[0];
  *v1 = ConvertDlg[1];
  *v2 = ConvertDlg[2] == 1;
  *v3 = ReadInt(s, "ConvertDialogData3", ConvertDlg[3]);
  *v4 = ReadBool(s, "ConvertDialogData4", ConvertDlg[4] == 1);
  *v5 = ConvertDlg[5] == 1;
}
void RegData::SetConvertDialogData(DocumentId w, int v0, int v1, bool v2, int v3, bool v4,
                                   bool v5) {
  Section* s = sets_.InForce(w);
  // These three values, and value 5, go to the global slots even while a set is in force.
  ConvertDlg[0] = v0;
  ConvertDlg[1] = v1;
  ConvertDlg[2] = v2 ? 1 : 0;
  WriteInt(s, "ConvertDialogData3", v3, ConvertDlg[3]);
  WriteInt(s, "ConvertDialogData4", v4 ? 1 : 0, ConvertDlg[4]);
  ConvertDlg[5] = v5 ? 1 : 0;
}

std::string RegData::GetFontName(DocumentId w) const {
  // Unlike the other texts, an empty font name in a set counts as missing.
  const Section* s = sets_.InForce(w);
  const std::string* v = s ? s->Find("FontName") : nullptr;
  return v && !v->empty() ? *v : FontName;
}
void RegData::SetFontName(std::string_view v, DocumentId w) {
  WriteText(sets_.InForce(w), "FontName", v, FontName);
}
int RegData::GetFontSize(DocumentId w) const {
  return ReadInt(sets_.InForce(w), "FontSize", FontSize);
}
void RegData::SetFontSize(int v, DocumentId w) {
  WriteInt(sets_.InForce(w), "FontSize", v, FontSize);
}
int RegData::GetFontStyle(DocumentId w) const {
  return ReadInt(sets_.InForce(w), "FontInfo", FontStyle);
}
void RegData::SetFontStyle(int v, DocumentId w) {
  WriteInt(sets_.InForce(w), "FontInfo", v, FontStyle);
}

int RegData::GetEOBChar(DocumentId w) const {
  // The char is widened through signed char, so the stored byte 0xAC reads as -84; callers keep
  // its low 8 bits and get 0xAC back.
  return ReadInt(sets_.InForce(w), "EOBChar", static_cast<signed char>(EOBChar));
}
void RegData::SetEOBChar(char c, DocumentId w) {
  // The int passes back to the char global through WriteInt's conversion, so -84 becomes byte 0xAC
  // again.
  WriteInt(sets_.InForce(w), "EOBChar", static_cast<signed char>(c), EOBChar);
}

bool RegData::GetUpperCase(DocumentId w) const {
  // The global fallback is UpperCaseInput, the same value that GetUpperCaseInput returns.
  return ReadBool(sets_.InForce(w), "UpperCase", UpperCaseInput);
}
void RegData::SetUpperCase(bool on, DocumentId w) {
  // The 1 or 0 becomes true or false when it is written into the bool global.
  WriteInt(sets_.InForce(w), "UpperCase", on ? 1 : 0, UpperCaseInput);
}

}  // namespace corvelle::settings
