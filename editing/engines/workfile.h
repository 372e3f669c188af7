#pragma once
// The workfile: how a whole-document text command hands its result back to
// the document window.
//
// The window takes the document text, a text engine writes the changed text,
// and the result travels through a private temporary file in the user's
// temporary folder before it replaces the document in one step. The file is
// created with a random name (never guessable), is unlinked at once so that
// nothing is left behind even after a crash, and lives only for one command.
//
// Failures are results, never a half-done change: when the workfile cannot be
// created, written or read back in full, the caller shows
// kCannotOpenWorkfileMessage once and leaves the text and its undo history as
// they were.
//
// How a document window runs a whole-document command:
//   1. take the editor's whole text as bytes (and, for a command limited to
//      the selection, SelectedBlocksRegion or SelectedLineRange);
//   2. show the progress bar at 0, call RunWorkfileCommand with a lambda that
//      calls the engine with its options and a ProgressCallback that drives
//      the bar (fraction x 100, letting pending events run), hide the bar;
//   3. Failed(): show the message once, change nothing. Unchanged: change
//      nothing. Replaced(): put `text` into the editor in one step, byte for
//      byte, mark the document modified, restore the top line.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace corvelle {

// Language text 904 and its built-in English text.
inline constexpr int kCannotOpenWorkfileTextNumber = 904;
inline constexpr const char* kCannotOpenWorkfileMessage = "Can not open workfile.";

enum class WorkfileStatus {
  Replaced,     // `text` is the new whole document text
  Unchanged,    // the engine declined (e.g. a document of fewer than 2 characters)
  CannotOpen,   // the workfile could not be created in the temporary folder
  CannotWrite,  // it could not be written or read back in full (disk full, ...)
};

struct WorkfileResult {
  WorkfileStatus status = WorkfileStatus::Unchanged;
  std::string text;  // the new document text when status is Replaced

  bool Replaced() const { return status == WorkfileStatus::Replaced; }
  // CannotOpen and CannotWrite: show kCannotOpenWorkfileMessage, change nothing.
  bool Failed() const {
    return status == WorkfileStatus::CannotOpen || status == WorkfileStatus::CannotWrite;
  }
};

// A text engine: reads `text`, appends its result to `out` (empty on entry)
// and returns false when it leaves the document alone.
using TextEngine = std::function<bool(std::string_view text, std::string& out)>;

// A part of the document text handed to the engine: [begin, end) in bytes.
struct TextRegion {
  std::size_t begin = 0;
  std::size_t end = std::string_view::npos;  // npos: to the end of the text
};

// Lines first..last, 1-based and inclusive.
struct LineRange {
  int first = 1;
  int last = kAllLines;
  static constexpr int kAllLines = 2147483640;
};

// Runs `engine` over `documentText` (or over `region` of it) through a
// workfile created in `tempFolder` (empty: the user's temporary folder,
// $TMPDIR or /tmp). With a region, the engine's result replaces exactly that
// region and the rest of the text stays as it was. The result text is byte
// for byte what the engine wrote.
WorkfileResult RunWorkfileCommand(std::string_view documentText, const TextEngine& engine,
                                  const std::string& tempFolder = std::string(),
                                  TextRegion region = TextRegion());

// A program whose loader took the final line break off ends in the editor
// without one, and saving puts it back. The engines end every line they write
// with a break, so for such a document the caller takes the break they gave
// the last line off `result` again (a command adds no line the program did
// not have): this removes one final CR LF, LF or CR.
void KeepFinalLineOpen(std::string& result);

// The lines a command works on when it is limited to the selection
// (line1, col1)-(line2, col2), 1-based as the editor gives them: the smaller
// to the larger line; a selection that ends in column 1 of its last line does
// not include that line.
LineRange SelectedLineRange(int line1, int col1, int line2, int col2);

// The selected blocks as one region of `text` (lines cut at CR): from column 1
// of the first selected line to the end of the last one, or, when the
// selection ends in column 1, up to and including the line break in front of
// that line, which is then not part of the region.
TextRegion SelectedBlocksRegion(std::string_view text, int line1, int col1, int line2, int col2);

}  // namespace corvelle
