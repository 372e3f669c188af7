#pragma once
// The record-sink form of the readers: instead of collecting every record of
// a program in one vector, a reader hands its records over in program order,
// a chunk at a time, to a consumer that walks them at once. A consumer that
// turns records into something smaller (the backplot's path) then never holds
// the whole record vector of a large program.
#include <cstddef>
#include <string_view>

#include "ncmodel/apt_cl_reader.h"
#include "ncmodel/conv_reader.h"
#include "ncmodel/gcode_reader.h"
#include "ncmodel/motion_record.h"

namespace corvelle {

class MotionRecordSink {
 public:
  virtual ~MotionRecordSink() = default;
  // The next `count` records, in program order. They are final (no later
  // pass of the reader changes them) and valid only during the call.
  // Returning false ends the reading: no further records are handed over.
  virtual bool TakeRecords(const CorvelleExportRecMemory* records, std::size_t count) = 0;
  // Asked now and then while the reader works without records to hand over
  // (writing out subprogram calls): false ends the reading there, with no
  // record handed over after it.
  virtual bool StillWanted() { return true; }
};

// Records a reader gathers before it hands them over.
inline constexpr std::size_t kRecordSinkChunk = 4096;

// The G-code reader, handing its records to `sink` (see BuildMotionRecords).
// Memory stays at one chunk of records, plus the expanded text when the
// program calls subprograms.
GCodeReadResult BuildMotionRecords(const NcContext& context, const GCodeReadRequest& request,
                                   MotionRecordSink& sink, AptReadStatus* aptStatus = nullptr);

// The APT CL reader in the same form, a chunk of records at a time.
AptReadStatus ReadAptClProgram(std::string_view text, const NcContext& ctx,
                               const AptReaderOptions& options, MotionRecordSink& sink);
// The conversational reader in the same form. It reads the whole program
// first (roundings and chamfers change records already read), then hands
// the records over in chunks.
ConversationalReadStatus ReadConversationalProgram(std::string_view text, const NcContext& context,
                                                   const ConversationalReadOptions& options,
                                                   MotionRecordSink& sink);

}  // namespace corvelle
