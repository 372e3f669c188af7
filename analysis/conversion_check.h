#pragma once
// A conversion checks its own output. The writer's reading of the source
// passes through the check, which keeps the source's run (see run_trace.h);
// once the output is written, the check reads it back with this program's
// own reader of the output's format and compares the two runs move by move
// (see run_compare.h). Every source block whose moves the output runs
// differently gets a line at that place in the output, in the output's own
// comment form ("Not converted: runs differently: ..."), and so does the
// block where the two come together again; the conversion then says how
// many blocks its output names and how many of them run differently.
//
// What the check cannot see: a reading both sides share (the readers are
// compared with an outside interpreter by the tests), and what a block
// carried to the control as it stands does there. A code the source's
// reading does not follow makes the move after it named, not passed.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/check_texts.h"
#include "analysis/conversion_output.h"
#include "analysis/conversion_text.h"
#include "analysis/record_reading.h"
#include "analysis/run_compare.h"
#include "ncmodel/nc_context.h"

namespace corvelle::analysis {

class RecordRun;

// What the check found and said.
struct ConversionCheckResult {
  // The output was read back and compared (not for a DXF drawing, which no
  // reader here reads).
  bool Ran = false;
  // Blocks the output names: its writer's lines ("Not converted", "Partial
  // conversion", cycle placeholders) and the check's first blocks of a
  // difference. Of them, those the check found running differently.
  int NamedBlocks = 0;
  int RunsDifferently = 0;
  // The output line (1-based, notes counted) of the first block that runs
  // differently, else of the first named block; 0 for none.
  int FirstLine = 0;
  // "12 blocks not converted, 3 of them would run differently: the first
  // at line 214".
  std::string Summary;
  // What a search for the first such line looks for.
  std::string FindText;
  std::vector<RunDifference> Differences;
};

struct ConversionCheckSetup {
  int SourceFileType = 0;
  int OutputFileType = 0;
  // The G-code reader's options of the source's reading (0 for APT CL and
  // conversational sources), and of the output's: where the output is
  // G-code, the reading of its centre form.
  ReaderOptions SourceReadOptions = 0;
  int OutputKind = 0;
  // The reading of a G-code output copied from its source: its numbers
  // without a decimal point read as the source's.
  bool OutputCopiesSource = false;
  int DecimalsAssumed = 0;
  bool DiameterX = true;
  int DecimalsOut = 4;
  // The text read (its lines are quoted in the notes).
  const SourceLines* Source = nullptr;
  // A G-code program whose calls the writer copies as they stand: its run
  // is read anew, every call followed where it runs, and so is the output's.
  // (A subprogram's blocks read where they are written stand nowhere a
  // control runs them.) Empty: the check watches the writer's reading.
  RecordReading SourceRun;
  const ConversionTexts* Texts = nullptr;
  const CheckTexts* Words = nullptr;
  // The output's context: its comment starters read the notes as comments.
  NcContext OutputContext;
  // Told the share of the check done (0..1); false stops it.
  std::function<bool(double)> Progress;
};

class ConversionCheck {
 public:
  explicit ConversionCheck(ConversionCheckSetup setup);
  ~ConversionCheck();

  // The writer's reading of the source, which the check watches go by.
  RecordReading Watch(RecordReading reading);
  // The check reads the source's run itself (ConversionCheckSetup::SourceRun).
  bool ReadsSourceItself() const { return static_cast<bool>(setup_.SourceRun); }
  // Reads the written output back, compares, and puts the notes in.
  // Memory running out throws std::bad_alloc; a stop from the progress
  // leaves the output as written and Ran false.
  ConversionCheckResult Finish(CheckedOutput& output);

 private:
  // The notes, sorted by place, of `output` (of `lines` lines).
  std::vector<OutputNote> NotesOf(const std::vector<RunDifference>& differences, int lines,
                                  const SourceLines& output) const;
  std::string SourceBlock(int line) const;

  ConversionCheckSetup setup_;
  std::unique_ptr<RunTrace> source_;
  // Walks the source's records into `source_` as the writer reads them.
  std::unique_ptr<RecordRun> watch_;
  bool watched_ = false;
};

// What differs, as a note says it ("feed per revolution in place of per
// minute"), numbers with at most `decimals` decimals; `unfollowedBlock`:
// the block of d.UnfollowedLine.
std::string DifferenceText(const CheckTexts& words, const RunDifference& d, int decimals,
                           std::string_view unfollowedBlock = {});

// The summary of a check: `named` blocks, `different` of them running
// differently, the first at `firstLine`.
std::string CheckSummary(const CheckTexts& words, int named, int different, int firstLine);

}  // namespace corvelle::analysis
