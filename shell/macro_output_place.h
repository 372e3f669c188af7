#pragma once
// Where the lines of a macro run go in a program: as blocks of their own,
// never glued onto the block at the caret, and never behind the program's
// closing "%" (the end-of-tape mark would swallow the first of them).
#include <string_view>

namespace corvelle {

struct MacroOutputPlace {
  // Byte position where the first line goes: always the start of a line.
  long position = 0;
  // The caret's line is the last and has no line break: one comes first.
  bool breakFirst = false;
};

// For the program `text` with the caret at byte `caret`: the caret's own
// position when it stands at the start of a line, else the start of the next
// line; moved back to the start of a closing "%" line (the last line that
// is not blank, when it is "%" and not the program's first) when it lies
// behind it.
MacroOutputPlace PlaceMacroOutput(std::string_view text, long caret);

}  // namespace corvelle
