#pragma once
// End of Block: removes the end-of-block character from a program, appends
// one to every line, or breaks the text into lines after each of them.
#include <string>
#include <string_view>

#include "editing/engines/text_lines.h"
#include "editing/engines/workfile.h"

namespace corvelle {

enum class EobMode {
  Remove = 0,      // every end-of-block character goes, inside comments too
  Add = 1,         // one is appended to every line (empty and comment lines too)
  BreakAfter = 2,  // a line break follows every one that neither ends a line nor the text
};

// Appends to `out` the text with the end-of-block character `eob` handled by
// `mode`. Lines end at CR; the piece after the last CR is a line as well, so
// a text that ends with a line break gets a last line of `eob` alone when
// adding. `eob` 0 means the document has none: the text is copied.
void WriteEndOfBlockText(std::string_view text, char eob, EobMode mode, std::string& out,
                         const ProgressCallback& progress = ProgressCallback());

// What the dialog's buttons do: Remove and BreakAfter as above; Add removes
// the characters already there first, so no line ever ends with two.
void RunEndOfBlockCommand(std::string_view text, char eob, EobMode button, std::string& out,
                          const ProgressCallback& progress = ProgressCallback());

// The command of one button run through the workfile: the new document text,
// or the failure to show.
WorkfileResult WriteEobWorkfile(std::string_view text, char eob, EobMode button,
                                const ProgressCallback& progress = ProgressCallback(),
                                const std::string& tempFolder = std::string());

}  // namespace corvelle
