#pragma once
// The G-code reader: turns the text of a G-code document into one motion
// record per block, appended to a vector the caller owns. It keeps the modal
// state of a milling or turning control (position, motion mode, plane,
// absolute/incremental, drilling cycles, arc data, subprogram nesting),
// turns arc centres into absolute coordinates, expands subprogram calls,
// inserts lathe corner moves and applies G68 rotation.
//
// It reads nothing but its arguments: the document window that owns the text
// fills the request and the context from itself.
#include <cstddef>
#include <string_view>
#include <vector>

#include "ncmodel/apt_cl_reader.h"
#include "ncmodel/motion_record.h"
#include "ncmodel/nc_context.h"
#include "ncmodel/subprogram_expansion.h"

namespace corvelle {

struct GCodeReadRequest {
  // The document's whole text, lines joined by CR LF as the editor gives it,
  // or by LF or CR alone (files, the preview): each reads alike. No line
  // break is needed after the last line: the reader reads the text as if one
  // followed, so every line, an empty last one included, gives a record.
  std::string_view Text;
  // 1-based editor lines of the caret and of the selection's first and last
  // line; -1 for none.
  int CaretLine = -1;
  int SelectionFirstLine = -1;
  int SelectionLastLine = -1;
  // Work-offset matching of the backplot, or none.
  const OffsetMatchTable* OffsetTable = nullptr;
  ReaderOptions Options = 0;
  // When not 0, X Y Z I J K R U V W (DecimalsAxis) and F (DecimalsFeed)
  // values written without a decimal point are divided by 10^n.
  int DecimalsAxis = 0;
  int DecimalsFeed = 0;
  // The expanded program stops at this many lines or bytes, whichever comes
  // first (see ExpandSubprograms).
  std::size_t MaxExpandedLines = kDefaultMaxExpandedLines;
  std::size_t MaxExpandedBytes = kDefaultMaxExpandedBytes;
  // Centre words I, J, K. By default an arc block without I (J, K) takes 0
  // for it, as controls do: CAM output leaves out zero centre words, and an
  // arc must not be drawn about a centre left from an earlier one. Every
  // reading for drawing, analysing or previewing keeps that. The converter
  // sets this when its user declares the input's centre words modal; option
  // NonModalIJK (0x200) still makes them not modal.
  bool ModalCentreWords = false;
};

enum class GCodeReadResult {
  Read,             // the document was read as G-code
  AptClRead,        // context.FileType() is APT CL: the APT CL reader read it
  AptClIncomplete,  // the APT CL reader skipped statements it could not read
                    // (their records carry ErrorBits::UnreadableValue)
  OutOfMemory,      // memory ran out: the records appended until then stay,
                    // the rest of the program was not read
};

// Appends the records of the document to `records`; records already in the
// vector are never touched, so a second program can be read behind a first.
// Records carry problems in their Errors bits; nothing is reported otherwise.
// An APT CL document (context.FileType() 2) goes to the APT CL reader, with
// print statements not kept; `aptStatus`, when given, receives its status.
// Throws nothing: running out of memory gives GCodeReadResult::OutOfMemory.
GCodeReadResult BuildMotionRecords(const NcContext& context, const GCodeReadRequest& request,
                                   std::vector<CorvelleExportRecMemory>& records,
                                   AptReadStatus* aptStatus = nullptr);

}  // namespace corvelle
