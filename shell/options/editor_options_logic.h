#pragma once
// What the Editor Options dialog computes, without any window: the file-type
// grid and its filter text, the change-word fields, the extensions of a
// filter for the option sets, and the values the dialog reads at show and
// stores at OK (in that order, so that the per-file-type switch of this OK
// already decides where the window's values go).
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/options/send_to_entries.h"
#include "shell/settings/reg_data.h"

namespace corvelle::options {

// Rows of the file-type grid the dialog shows and stores.
inline constexpr int kFilterGridRows = 10;
// Patterns a grid row can hold.
inline constexpr int kMaxRowPatterns = 10;
// Send To entries the settings hold.
inline constexpr int kMaxSendToEntries = 10;
// Colour slots of the highlight letters: A..Z, then '#'.
inline constexpr int kLetterSlots = 27;

struct FilterRow {
  std::string description;
  std::string extensions;  // "nc;tap": no dots, no "*."
  bool operator==(const FilterRow&) const = default;
};

// "NC Programs(*.nc;*.tap)|*.nc;*.tap|Text(*.txt)|*.txt" as rows
// {NC Programs, nc;tap}, {Text, txt}. Every pair is returned; the grid shows
// the first kFilterGridRows. A '(' without its ')' stays in the description.
std::vector<FilterRow> FilterToRows(std::string_view filter);
// The filter text of the first kFilterGridRows rows; a row with an empty
// description or extension text is left out. Both are trimmed.
std::string RowsToFilter(const std::vector<FilterRow>& rows);

// A change word as its field shows it: the letter (none for 0), then the
// number when it is 0 or more ("T", "T5", "M0", "").
std::string ChangeWordText(char letter, int number);
// What a change-word field stores. `kind` empty/blank: no letter ('?') and
// any number. `found` false: no word in the text, nothing is to be stored.
struct ChangeWord {
  bool found = false;
  char letter = '?';
  int number = -1;
};
ChangeWord ParseChangeWordText(std::string_view text, std::string_view commentStarters);

// The extensions that "Add All" takes from a file-dialog filter, in order
// (duplicates included; the list drops those it already holds). Patterns in
// the description fields are never taken; a pattern without an extension of
// at least one letter ("*.*") adds nothing.
std::vector<std::string> FilterExtensions(std::string_view filter);

// One item of the Set Extensions list when it is applied.
struct ExtensionItem {
  std::string name;
  bool checked = false;
  bool removed = false;  // disabled in the list: its section is erased
};
// Writes the list into the option sets: checked items become the active list
// with "Inactive" 0, unchecked ones get "Inactive" 1, removed ones lose their
// section with every key.
void ApplyExtensionItems(settings::OptionSets& sets, const std::vector<ExtensionItem>& items);
// The list as the sets hold it: every section in file order, checked unless
// "Inactive" reads true.
std::vector<ExtensionItem> ReadExtensionItems(const settings::OptionSets& sets);

// Every value of the dialog that is read at show and stored at OK.
struct EditorOptionsValues {
  std::string startDir, defaultSaveDir;
  std::vector<FilterRow> filterRows;  // kFilterGridRows rows
  bool useEBO = false;
  int textColor = 0, backgroundColor = 0, toolChangeColor = 0, commentColor = 0;
  std::string highlightLetters;
  std::array<int, kLetterSlots> letterColors{};
  bool singleInstance = false;
  bool removeNulls = false;
  char nullSubstitute = settings::kDefaultNullSubstitute;
  std::string fontName;
  double fontSize = 10;
  bool bold = false, italic = false;
  bool upperCase = true;
  bool autoBackup = false;
  bool toolbarSmall = true, toolbarLarge = false, toolbarNone = false;
  bool allowToolbarUpdate = false, showAuxToolbar = false;
  bool localMenu = false;
  std::vector<SendToEntry> sendTo;
  std::string relatedExtensions, relatedFolder;
  std::array<bool, 6> relatedOptions{};
  bool warnNullRead = false, warnNullWrite = false, warnNotSaved = false, warnStats = false;
  std::string commentStarters;
  bool tabComments = false;
  // Tool, feed and speed change fields (kinds 0, 1, 2).
  std::array<std::string, 3> changeWords;
};

// The values in force for `window` (nullptr: no document window).
EditorOptionsValues ReadEditorOptions(const settings::RegData& settings,
                                      settings::DocumentId window);
// Stores the values in the order the dialog's OK does. Returns the new
// tool-bar options.
int StoreEditorOptions(settings::RegData& settings, const EditorOptionsValues& values,
                       settings::DocumentId window);
// The tool-bar options the radio buttons and boxes give.
int ToolbarOptionsOf(const EditorOptionsValues& values);

}  // namespace corvelle::options
