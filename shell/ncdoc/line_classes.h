#pragma once
// The class string of one line: which colour class each character is drawn
// in. Shared by the editor's colouring and by printing, so both show a line
// alike.
#include <string>
#include <string_view>

#include "ncmodel/nc_context.h"

namespace corvelle::ncdoc {

// Class codes. Letters 'A'..'Z' and '#' are address words of that letter.
inline constexpr char kClassPlain = ' ';
inline constexpr char kClassComment = '(';
inline constexpr char kClassTab = static_cast<char>(64);
inline constexpr char kClassAptMinor = static_cast<char>(252);
inline constexpr char kClassAptMajor = static_cast<char>(253);
inline constexpr char kClassSelected = static_cast<char>(254);
inline constexpr char kClassEnd = '*';

// What the colouring of one document needs to know, filled once per document
// from its settings (never looked up per line).
struct LineClassOptions {
  // FileType, comment starters, tool letter and number of the document.
  NcContext Context;
  // Drawn without NC colouring (text files, colouring switched off, -t).
  bool IsTextFile = false;
  // Characters coloured as address letters (upper case; '#' allowed).
  std::string HighlightLetters;
  // The tool-change background differs from the editor background.
  bool ToolChangeBackground = false;
  // Conversational lines: a lower-case "i" before an axis letter is coloured
  // like "I" (printing does; the editor shows only "I" so).
  bool LowerCaseIncrement = false;
};

// A selection in 1-based lines and columns, the end column exclusive; a
// BeginLine of 0 means none.
struct LineSelection {
  int BeginLine = 0, BeginColumn = 0, EndLine = 0, EndColumn = 0;
};

struct LineClasses {
  // One code per character of the line, then kClassEnd.
  std::string Classes;
  // The line is drawn in the text colour on the tool-change background.
  bool ToolLine = false;
};

// The classes of `line` (without its line break). `lineNumber` and
// `selection` only matter when a selection is to be shown inverted.
LineClasses ClassifyLine(std::string_view line, const LineClassOptions& options, int lineNumber = 0,
                         const LineSelection& selection = {});

// The same into existing storage, for callers that classify many lines.
void ClassifyLine(std::string_view line, const LineClassOptions& options, LineClasses& out,
                  int lineNumber = 0, const LineSelection& selection = {});

// Colouring a long line again after a key: only from the edit on, not the
// whole line (a CAM program without line breaks is one line of megabytes).

// Whether the whole line is drawn on the tool-change background (the ToolLine
// of ClassifyLine), without classifying the line.
bool IsToolChangeLine(std::string_view line, const LineClassOptions& options);

// The first index at or before `changed` from which the classes of the rest
// of the line follow from the text from there on, or npos when the whole
// line has to be classified again (APT and conversational words carry state
// along the line).
std::size_t ClassResumePoint(std::string_view line, std::size_t changed,
                             const LineClassOptions& options);

// The classes of line[from..] followed by kClassEnd, for a `from` given by
// ClassResumePoint; `commentBefore`: a comment that runs to the end of the
// line began before `from`.
// out.ToolLine is left false (IsToolChangeLine tells).
void ClassifyLineFrom(std::string_view line, std::size_t from, bool commentBefore,
                      const LineClassOptions& options, LineClasses& out);

}  // namespace corvelle::ncdoc
