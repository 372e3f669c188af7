#pragma once
// How the analysis engines (the time estimate, the converter's writers) are
// given a program's records: as a reading they start themselves, which hands
// the records over a chunk at a time through the record sink, or as records
// a caller already holds. Neither engine keeps a record past its chunk, so a
// large program is estimated or converted in the memory of one chunk. (The
// walk over them is in record_walk.h, for the engines' sources only.)
#include <functional>

namespace corvelle {
class MotionRecordSink;
}

namespace corvelle::analysis {

// Reads the program from its start into `sink`. It may be run more than
// once: a writer reads once for the few facts it needs ahead of the block
// that uses them, then once to write.
using RecordReading = std::function<void(MotionRecordSink& sink)>;

}  // namespace corvelle::analysis
