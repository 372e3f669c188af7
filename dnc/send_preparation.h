#pragma once
// Turns a program into the exact bytes a machine is sent: from the start line
// or the start sequence to the end sequence, INCLUDE files expanded, the
// machine's end of block, its send filters and, when it uses it, EIA code.
// The result is streamed into a private temporary file.

#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dnc/end_mark_rule.h"
#include "dnc/include_resolver.h"
#include "dnc/machine_table.h"
#include "dnc/transfer_state.h"

namespace corvelle::dnc {

// Questions the preparation may ask; the window answers them.
class SendPrompts {
 public:
  virtual ~SendPrompts() = default;
  // The start sequence is not in the text: true cancels, false sends all.
  virtual bool CancelWhenStartSequenceMissing() = 0;
};
inline constexpr char kStartSequenceMissingQuestion[] =
    "Specified Start Sequence not found in file. Cancel?\n (Select No to send entire file)";
inline constexpr char kCancelledByUser[] = "Cancelled by user";
// Shown in a box (with an empty caption) when a working buffer cannot be had.
inline constexpr int kInsufficientMemoryTextNumber = 1012;
inline constexpr char kInsufficientMemoryText[] = "Insufficient memory to filter file";
inline constexpr char kSendFilePrefix[] = "edt";

// How often at most the preparation tells its progress.
inline constexpr int kPreparationProgressSteps = 200;
// Told how far the preparation has come: `done` of `total` bytes of its
// passes over the text (a search for the start or the end sequence is one,
// the writing of the send file another). Returns false to stop it.
using SendProgress = std::function<bool(uint64_t done, uint64_t total)>;

struct SendPreparationInput {
  // The document's bytes from `startLine` on, null substitutes already NUL.
  std::string_view text;
  // 1, or the line of the mark sending starts at; the start sequence is
  // searched only from line 1.
  int32_t startLine = 1;
  const MEntry* machine = nullptr;
  IncludeResolver* includes = nullptr;  // needed when the machine processes INCLUDE
  SendPrompts* prompts = nullptr;       // null: a missing start sequence sends all
  QString tempFolder;                   // empty: the system's temporary folder
  // The document's comment starters: a start or end sequence in a comment
  // is no mark.
  std::string_view commentStarters = kProgramCommentStarters;
  // Called on the preparing thread, at most kPreparationProgressSteps times
  // and at the end; false stops the preparation: it fails with
  // kCancelledByUser and leaves no send file. Empty: nobody is told.
  SendProgress progress;
};

struct SendPreparationResult {
  bool ok = false;
  std::string error;  // the text to show when !ok (empty: show "Could not process file")
  bool insufficientMemory = false;  // show kInsufficientMemoryText in a box
  int64_t count = 0;                // bytes written to the send file
};

// Prepares the send file. Deletes transfer.DncTempFile first, creates a new
// private file (prefix "edt") and sets DncTempFile, SendStartLine,
// SkippedLineCount, SkippedLines, EolChar and, for EIA, EiaTable. On failure
// no send file is left behind and DncTempFile is empty.
SendPreparationResult PrepareSendFile(const SendPreparationInput& input, DncTransfer& transfer);

// True when the block's first byte is CR, LF or NUL (an empty block too);
// else with spacesOnly when every byte is a blank, without it when every byte
// is one of "0123456789)Nn \r\n" or NUL.
bool IsEmptyBlock(const char* block, size_t length, bool spacesOnly);

// The file named by the "*INCLUDE" at 1-based position p of `text`, and the
// 1-based first and last positions of the text it replaces: from the "("
// before it (blanks between are skipped) through the line end (CR, LF or
// CR LF) after the name. When no "(" precedes, the name is empty and both
// positions are 0.
struct IncludeName {
  std::string name;
  size_t first = 0;
  size_t last = 0;
};
IncludeName FindIncludeFileName(std::string_view text, size_t p);

}  // namespace corvelle::dnc
