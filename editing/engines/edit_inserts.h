#pragma once
// The small inserts of the Edit menu (date and time, the file name, block
// delete characters) and the entries of the marks drop-down.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editing/engines/find_editor.h"

namespace corvelle {

// The date and time insert: the user's short date, one blank, the user's
// time without seconds (both formatted by the caller).
std::string DateTimeInsertText(std::string_view date, std::string_view time);

// `text` kept apart from the words it is put between: a blank in front when
// `before` (the character in front of the insert, 0 at the start of a line)
// is neither blank nor line break, and one behind when `after` (the
// character behind it, 0 at the end of the text) is neither. A date typed
// into "G0 X1" behind the 1 would otherwise make the word X115.
std::string ApartFromNeighbours(std::string_view text, char before, char after);

// The file name insert: the document's whole path, upper-cased when typing is
// upper-cased for the document; nothing for an untitled document (whose path
// begins with "^~^").
std::optional<std::string> FileNameInsertText(std::string_view filePath, bool upperCase);

// The lines Block Delete works on: the selected lines, without the last one
// when the selection ends in column 1 of it; without a selection, the
// caret's line.
LineSpan BlockDeleteLines(const FindEditor& editor);

// Puts '/' in front of every line of BlockDeleteLines that does not begin
// with one (empty lines too); the caret returns to its line and column and
// the selection is gone. The lines are written as one change, however many
// there are. Returns the number of slashes inserted, or -1 when the
// document did not take the change (it is then as it was).
int InsertBlockDelete(FindEditor& editor);

// The marks drop-down. Its kind follows the button that opened it.
enum class MarkMenuKind { None, Jump, SelectTo, Set, Clear };

// The kind of the bar button or menu item of that component name.
MarkMenuKind MarkMenuKindOf(std::string_view componentName);

inline constexpr int kAllMarksTag = 10;

struct MarkMenuEntry {
  std::string caption;  // "Mark &3", or "&All"
  int tag = 0;          // the mark number; kAllMarksTag for all marks
};

// The entries of the drop-down: one per existing mark (all ten for the Set
// kind), and for the Clear kind one more for all marks. `markCaption` is the
// (translated) "Mark &", `allCaption` the (translated) "&All".
std::vector<MarkMenuEntry> MarkMenuEntries(MarkMenuKind kind, const std::array<bool, 10>& marks,
                                           std::string_view markCaption = "Mark &",
                                           std::string_view allCaption = "&All");

}  // namespace corvelle
