#pragma once
// The APT CL reader: reads a cutter-location program (document type 2) into
// motion records, one for each statement that completes a record, with the
// same record conventions as the G-code reader. Print statements, tool,
// spindle, coolant and cutter-compensation statements, arcs (CIRCLE, MOVARC,
// TLON,GOFWD) and CYCLE statements with their hole records are covered.
//
// The reader walks the text once. It throws nothing: a statement with an
// item it cannot read (a missing or non-numeric value where a number must
// stand) gets an error record carrying ErrorBits::UnreadableValue, is skipped,
// and the reading goes on; the returned status then says the reading was
// incomplete and names the first such statement. Statements that change
// nothing a control runs (PARTNO, MACHIN, CUTTER, FINI, REMARK, CLPRNT,
// MULTAX, the tolerances) are read as such; any other statement the table
// does not hold, and any minor word no rule reads, is passed over (see
// AptReaderOptions::MarkNotFollowed).
#include <string>
#include <string_view>
#include <vector>

#include "ncmodel/motion_record.h"
#include "ncmodel/nc_context.h"
#include "ncmodel/reading_account.h"

namespace corvelle {

struct AptReaderOptions {
  // Print statements ("$$", PPRINT) give print records, and CALSUB, ENDSUB,
  // DEFSUB and FROM are read. The converter sets it; the backplot and the
  // G-code reader's hand-off leave it clear.
  bool KeepPrint = false;
  // The work offsets a drawing maps to its offset settings: an ORIGIN/
  // FIXTURE statement matches its G code (G54..G59) against them, as the
  // G-code reader matches a G55 word. Null: nothing is matched.
  const OffsetMatchTable* OffsetTable = nullptr;
  // A statement with a word no rule reads (a minor word of a known
  // statement, a statement the reader does not know, a tool axis off Z)
  // gives a record marked ErrorBits::NotFollowed (its own record, or one of
  // no words where it completes none), so that an output names it. The
  // converter sets it; a drawing goes on as the reading read it.
  bool MarkNotFollowed = false;
  // Told of every such word (the converter's account of the words, tests).
  ReadingAccount* Account = nullptr;
};

// FirstErrorMessage of a reading that ran out of memory.
inline constexpr const char* kAptOutOfMemoryText = "Not enough memory to read the whole program";

struct AptReadStatus {
  // True when every statement could be read. False when at least one was
  // skipped for an unreadable item, or when memory ran out (the records read
  // up to then stay in the vector).
  bool Complete = true;
  // Statements skipped for an unreadable item.
  int SkippedStatements = 0;
  // Document line (1-based) of the first skipped statement; 0 when none.
  int FirstErrorLine = 0;
  // What was wrong with it, for example "List index out of bounds (1)" or
  // "'A' is not a valid floating point value".
  std::string FirstErrorMessage;
};

// Reads `text` (lines ended by CR LF, CR or LF) and appends the records to
// `out`; records already in `out` stay in front and are not touched. The
// context is taken for symmetry with the other readers: APT statements read
// no comment set or change letter. Every call starts from a fresh state.
AptReadStatus ReadAptClProgram(std::string_view text, const NcContext& ctx,
                               const AptReaderOptions& options,
                               std::vector<CorvelleExportRecMemory>& out);

// The statement text of one line (card) as the reader takes it: a card
// whose column 73 holds a letter after a break in column 72 (a blank, a
// comma, a "$") carries a sequence field there and is read up to column 72;
// blanks and control characters at either end are dropped.
std::string_view AptCardText(std::string_view line);
// Does a card's text (AptCardText) go on in the next line? It ends in "$",
// which is no continuation mark on a "$$" comment. The statement is the
// cards' texts joined without their marks and without a separator.
bool AptCardContinues(std::string_view cardText);

}  // namespace corvelle
