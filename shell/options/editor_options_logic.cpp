/*
 * Converts between the settings store and the values and text forms the Editor Options dialog
 * edits. Filter text of the form "description(patterns)|patterns|…" becomes grid rows in
 * FilterToRows, and RowsToFilter turns the rows back into filter text. ReadEditorOptions fills one
 * EditorOptionsValues from RegData, unpacking bit fields such as font style, tool bars and
 * warnings into booleans. StoreEditorOptions packs them again and writes them back. Change words
 * leave as letter-plus-number text and return through the NC block parser, using the comment
 * starters stored just before. Extension items are read from and applied to the option sets' ini
 * sections.
 */
#include "shell/options/editor_options_logic.h"

#include <algorithm>
#include <cmath>

#include "ncmodel/parse_block_words.h"
#include "platform/ini_file.h"

namespace corvelle::options {
namespace {

// Every byte up to 32 counts as blank, so spaces, tabs and newlines are all trimmed. The result
// views the same characters as the input, so it must not outlive them.
std::string_view Trim(std::string_view s) {
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// The description written with its patterns in parentheses loses them.
std::string WithoutParenGroups(std::string_view filter) {
  // Each '(' is removed up to the first ')' after it, anywhere in the text, patterns included:
  // "Text(*.txt)|*.txt" gives "Text|*.txt". The scan stops at a '(' that has no ')' after it, and
  // everything from there on is kept as it is.
  std::string out;
  size_t pos = 0;
  while (pos < filter.size()) {
    const size_t open = filter.find('(', pos);
    if (open == std::string_view::npos) break;
    const size_t close = filter.find(')', open);
    if (close == std::string_view::npos) break;
    out.append(filter.substr(pos, open - pos));
    pos = close + 1;
  }
  out.append(filter.substr(std::min(pos, filter.size())));
  return out;
}

void EraseAll(std::string& s, std::string_view what) {
  // The search restarts from the front after each erase, so every occurrence goes: "*.nc;*.tap"
  // becomes "nc;tap".
  for (size_t at; (at = s.find(what)) != std::string::npos;) s.erase(at, what.size());
}

// The part from the last '.', or "" when there is none or a folder follows it.
std::string_view ExtensionOf(std::string_view pattern) {
  // rfind takes the last dot, so "*.old.nc" gives ".nc". The result keeps its dot.
  const size_t dot = pattern.rfind('.');
  if (dot == std::string_view::npos) return {};
  const std::string_view ext = pattern.substr(dot);
  if (ext.find_first_of("\\:/") != std::string_view::npos) return {};
  // A wildcard names no extension ("*.*" is every file).
  if (ext.find_first_of("*?") != std::string_view::npos) return {};
  return ext;
}

}  // namespace

// Parentheses are stripped first, so a description written with its patterns comes back bare. The
// fields then alternate description and patterns. An empty text gives no rows, and a last
// description with no '|' after it gives a row with empty extensions.
std::vector<FilterRow> FilterToRows(std::string_view filterText) {
  const std::string filter = WithoutParenGroups(filterText);
  std::vector<FilterRow> rows;
  size_t pos = 0;
  while (pos < filter.size()) {
    FilterRow row;
    const size_t bar = filter.find('|', pos);
    // When bar is npos, bar - pos is huge and substr takes the rest of the text.
    row.description = Trim(std::string_view(filter).substr(pos, bar - pos));
    if (bar == std::string::npos) {
      rows.push_back(std::move(row));
      break;
    }
    // Skip the '|' and the first pattern's "*.".
    const size_t start = std::min(bar + 3, filter.size());
    const size_t next = filter.find('|', start);
    std::string ext(Trim(std::string_view(filter).substr(start, next - start)));
    // The later patterns still carry "*.": "nc;*.tap" becomes "nc;tap".
    EraseAll(ext, "*.");
    row.extensions = std::move(ext);
    rows.push_back(std::move(row));
    if (next == std::string::npos) break;
    pos = next + 1;
  }
  return rows;
}

// Each kept row becomes "description(patterns)|patterns|", and the final '|' is dropped at the
// end. Example: {NC Programs, nc;tap} gives "NC Programs(*.nc;*.tap)|*.nc;*.tap".
std::string RowsToFilter(const std::vector<FilterRow>& rows) {
  std::string filter;
  const size_t count = std::min(rows.size(), static_cast<size_t>(kFilterGridRows));
  for (size_t r = 0; r < count; ++r) {
    const std::string_view description = Trim(rows[r].description);
    const std::string_view extensions = Trim(rows[r].extensions);
    // This guarantees that extensions holds at least one character, which the size() - 1 below
    // relies on.
    if (description.empty() || extensions.empty()) continue;
    // A ';' at the very end stays on the last pattern instead of making an
    // empty one.
    std::vector<std::string_view> parts;
    size_t start = 0;
    // Collects up to kMaxRowPatterns - 1 parts split at ';'. Whatever is left over becomes the
    // last part.
    while (parts.size() + 1 < static_cast<size_t>(kMaxRowPatterns)) {
      const size_t semi = extensions.substr(0, extensions.size() - 1).find(';', start);
      if (semi == std::string_view::npos) break;
      parts.push_back(extensions.substr(start, semi - start));
      start = semi + 1;
    }
    std::string_view last = extensions.substr(start);
    // A row holds at most ten patterns: what follows the tenth is dropped.
    if (parts.size() + 1 == static_cast<size_t>(kMaxRowPatterns)) {
      const size_t semi = last.substr(0, last.size() - 1).find(';');
      if (semi != std::string_view::npos) last = last.substr(0, semi);
    }
    parts.push_back(last);
    std::string patterns;
    for (size_t i = 0; i < parts.size(); ++i) {
      if (i > 0) patterns += ';';
      patterns += "*.";
      patterns += parts[i];
    }
    filter.append(description).append("(").append(patterns).append(")|");
    filter.append(patterns).append("|");
  }
  if (!filter.empty()) filter.pop_back();
  return filter;
}

// A letter of 0 or '?' is left out, and so is a negative number: ('T', 5) gives "T5", and ('?',
// -1) gives "".
std::string ChangeWordText(char letter, int number) {
  std::string text;
  if (letter != 0 && letter != '?') text += letter;
  if (number >= 0) text += std::to_string(number);
  return text;
}

// Blank text, meaning empty or starting with a space, returns found with letter '?' and number -1,
// so storing it clears the field. Any other text is split by ParseBlockWords with the given
// comment starters, and the word in slot 1 is used.
ChangeWord ParseChangeWordText(std::string_view text, std::string_view commentStarters) {
  ChangeWord word;
  if (text.empty() || text.front() == ' ') {
    word.found = true;
    return word;
  }
  const NcContext context(commentStarters);
  ParsedBlockRecord block;
  ParseBlockWords(text, 0, context, block);
  // A number alone, or a comment, names no address letter: nothing to store.
  if (block.WordCount < 1 || block.WordLetter[1] == LeadingNumberWord ||
      context.IsCommentStart(static_cast<unsigned char>(block.WordLetter[1])))
    return word;
  word.found = true;
  word.letter = static_cast<char>(block.WordLetter[1]);
  // A one-character text is a letter alone, with number -1. Otherwise the word's value is
  // truncated toward zero: "T5.7" gives 5.
  word.number = text.size() > 1 ? static_cast<int>(std::trunc(block.WordValue[1])) : -1;
  return word;
}

// Each '|' toggles between description fields and pattern fields, so only every second field is
// scanned, and ';' or '|' ends a pattern. The '|' that leaves a pattern field takes nothing; that
// pattern is taken at the '|' opening the next pattern field, or at the end. Example:
// "Text|*.txt|All|*.*" gives {"txt"}.
std::vector<std::string> FilterExtensions(std::string_view filter) {
  std::vector<std::string> found;
  std::string pattern;
  // Takes the collected pattern; one without a usable extension is kept and
  // grows on, as the scan has always done.
  const auto take = [&] {
    const std::string_view ext = ExtensionOf(pattern);
    // An empty extension or a lone "." is refused and the pattern is kept: "*.*;*.nc" grows to
    // "*.**.nc", whose last dot gives "nc".
    if (ext.size() <= 1) return;
    found.emplace_back(ext.substr(1));
    pattern.clear();
  };
  bool inPatterns = false;
  for (char c : filter) {
    if (c == '|') inPatterns = !inPatterns;
    if (!inPatterns) continue;
    if (c != ';' && c != '|') {
      pattern += c;
      continue;
    }
    take();
  }
  // The last pattern of the filter is taken whole.
  take();
  return found;
}

// Items are handled in order. A removed item is erased even if it is checked, and it never joins
// the active list. The active list, in item order, replaces the file types only after every ini
// write.
void ApplyExtensionItems(settings::OptionSets& sets, const std::vector<ExtensionItem>& items) {
  platform::IniFile& ini = sets.Ini();
  std::vector<std::string> active;
  for (const ExtensionItem& item : items) {
    if (item.removed) {
      ini.EraseSection(item.name);
    } else {
      ini.WriteBool(item.name, "Inactive", !item.checked);
      if (item.checked) active.push_back(item.name);
    }
  }
  sets.SetFileTypes(std::move(active));
}

std::vector<ExtensionItem> ReadExtensionItems(const settings::OptionSets& sets) {
  std::vector<ExtensionItem> items;
  for (const std::string& name : sets.Ini().SectionNames()) {
    // A section without an "Inactive" key reads false and so comes back checked. No item is read
    // as removed.
    items.push_back({name, !sets.Ini().ReadBool(name, "Inactive", false), false});
  }
  return items;
}

// Bit fields are unpacked into separate booleans here, and StoreEditorOptions packs them again, so
// the two must stay mirrors of each other.
EditorOptionsValues ReadEditorOptions(const settings::RegData& s, settings::DocumentId w) {
  EditorOptionsValues v;
  v.startDir = s.GetStartDir();
  v.defaultSaveDir = s.GetDefaultSaveDir();
  v.filterRows = FilterToRows(s.GetFilter());
  // Pads with empty rows, or drops the rows past the tenth, so the grid always gets exactly
  // kFilterGridRows.
  v.filterRows.resize(kFilterGridRows);
  v.useEBO = s.GetUseEBO();
  v.textColor = s.GetTextColor(w);
  v.backgroundColor = s.GetBackgroundColor(w);
  v.toolChangeColor = s.GetToolChangeBackground(w);
  v.commentColor = s.GetCommentColor(w);
  v.highlightLetters = s.GetHighlightLetters(w);
  for (int n = 0; n < kLetterSlots; ++n) v.letterColors[n] = s.GetLetterColor(n, w);
  v.singleInstance = s.GetSingleInstance();
  v.removeNulls = s.GetRemoveNulls();
  v.nullSubstitute = s.GetNullSubstitute();
  v.fontName = s.GetFontName(w);
  v.fontSize = s.GetFontSize(w);
  // Style bit 1 is bold and bit 2 is italic: 3 sets both, 0 sets neither.
  const int style = s.GetFontStyle(w);
  v.bold = style == 1 || style == 3;
  v.italic = style == 2 || style == 3;
  v.upperCase = s.GetUpperCase(w);
  v.autoBackup = s.GetAutoBackup();
  const int bars = s.GetToolbarOptions();
  v.toolbarSmall = bars & 0x1;
  v.toolbarLarge = bars & 0x2;
  v.toolbarNone = bars & 0x4;
  v.allowToolbarUpdate = bars & 0x8;
  v.showAuxToolbar = bars & 0x20;
  v.localMenu = s.GetLocalMenu();
  for (int n = 0; n < s.LocalMenuCount(); ++n) {
    SendToEntry e{s.LocalMenuField(n, 0), s.LocalMenuField(n, 1), s.LocalMenuField(n, 2),
                  s.LocalMenuField(n, 3)};
    // An entry without a menu text is not listed (and so is dropped at OK).
    if (!e.menuText.empty()) v.sendTo.push_back(std::move(e));
  }
  v.relatedExtensions = s.GetRelatedExtensions();
  v.relatedFolder = s.GetRelatedFolder();
  for (int n = 0; n < 6; ++n) v.relatedOptions[n] = s.GetRelatedOption(n);
  const int warn = s.GetWarnInfo();
  v.warnNullRead = warn & 1;
  v.warnNullWrite = warn & 2;
  v.warnNotSaved = warn & 4;
  v.warnStats = warn & 8;
  // A trailing tab in the stored starters is the tab-comments flag, not a starter: "(\t" shows "("
  // with the box checked. StoreEditorOptions appends the tab again.
  std::string starters = s.GetCommentStarters(w);
  v.tabComments = !starters.empty() && starters.back() == '\t';
  if (v.tabComments) starters.pop_back();
  v.commentStarters = starters;
  for (int kind = 0; kind < 3; ++kind)
    v.changeWords[kind] = ChangeWordText(s.GetChangeLetter(kind, w), s.GetChangeNumber(kind, w));
  return v;
}

// The radio buttons are checked in the order none, small, large. With neither none nor small set,
// the result is large (0x2) whatever toolbarLarge holds. Example: small off, none off and update
// on give 0x2 | 0x8 = 0xA.
int ToolbarOptionsOf(const EditorOptionsValues& v) {
  int bars = v.toolbarNone ? 0x4 : v.toolbarSmall ? 0x1 : 0x2;
  if (v.allowToolbarUpdate) bars |= 0x8;
  if (v.showAuxToolbar) bars |= 0x20;
  return bars;
}

// Every value ReadEditorOptions reads is written back. The grid rows pass through RowsToFilter, so
// blank rows and patterns past the tenth are lost.
int StoreEditorOptions(settings::RegData& s, const EditorOptionsValues& v, settings::DocumentId w) {
  s.SetStartDir(v.startDir);
  s.SetDefaultSaveDir(v.defaultSaveDir);
  s.SetFilter(RowsToFilter(v.filterRows));
  // Before every value of the window: this OK's switch decides where they go.
  s.SetUseEBO(v.useEBO);
  s.SetTextColor(v.textColor, w);
  s.SetBackgroundColor(v.backgroundColor, w);
  s.SetToolChangeBackground(v.toolChangeColor, w);
  s.SetCommentColor(v.commentColor, w);
  s.SetHighlightLetters(v.highlightLetters, w);
  for (int n = 0; n < kLetterSlots; ++n) s.SetLetterColor(v.letterColors[n], n, w);
  s.SetSingleInstance(v.singleInstance);
  s.SetRemoveNulls(v.removeNulls);
  s.SetNullSubstitute(v.nullSubstitute);
  s.SetFontName(v.fontName, w);
  // lround rounds halves away from zero, so a size of 10.5 is stored as 11.
  s.SetFontSize(static_cast<int>(std::lround(v.fontSize)), w);
  s.SetFontStyle((v.bold ? 1 : 0) + (v.italic ? 2 : 0), w);
  s.SetUpperCase(v.upperCase, w);
  s.SetAutoBackup(v.autoBackup);
  const int bars = ToolbarOptionsOf(v);
  s.SetToolbarOptions(bars);
  s.SetLocalMenu(v.localMenu);
  // The old entries are cleared first so that none past the new count survive. Only the first
  // kMaxSendToEntries are written.
  s.ClearLocalMenuEntries();
  const size_t entries = std::min(v.sendTo.size(), static_cast<size_t>(kMaxSendToEntries));
  for (size_t n = 0; n < entries; ++n)
    s.SetLocalMenuEntry(static_cast<int>(n), JoinSendToEntry(v.sendTo[n]));
  s.SetRelatedExtensions(v.relatedExtensions);
  s.SetRelatedFolder(v.relatedFolder);
  for (int n = 0; n < 6; ++n) s.SetRelatedOption(n, v.relatedOptions[n]);
  // Bits above the four boxes have no box here: they stay as they are.
  s.SetWarnInfo((s.GetWarnInfo() & ~0xF) | (v.warnNullRead ? 1 : 0) | (v.warnNullWrite ? 2 : 0) |
                (v.warnNotSaved ? 4 : 0) | (v.warnStats ? 8 : 0));
  // Puts back the tab that ReadEditorOptions stripped, when tab comments are on.
  s.SetCommentStarters(v.commentStarters + (v.tabComments ? "\t" : ""), w);
  // The change words are read with the comment starters just stored.
  const std::string starters = s.GetCommentStarters(w);
  for (int kind = 0; kind < 3; ++kind) {
    const ChangeWord word = ParseChangeWordText(v.changeWords[kind], starters);
    // A field with no word leaves the stored letter and number as they were. A blank field stores
    // '?' and -1.
    if (!word.found) continue;
    s.SetChangeLetter(kind, word.letter, w);
    s.SetChangeNumber(kind, word.number, w);
  }
  return bars;
}

}  // namespace corvelle::options
