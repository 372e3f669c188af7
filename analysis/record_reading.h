#pragma once
// How the analysis engines (the time estimate, the converter's writers) are
// given a program's records: as a reading they start themselves, which hands
// the records over a chunk at a time through the record sink, or as records
// a caller already holds. Neither engine keeps a record past its chunk, so a
// large program is estimated or converted in the memory of one chunk.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <span>

#include "ncmodel/modal_walker.h"
#include "ncmodel/motion_record.h"
#include "ncmodel/motion_record_sink.h"

namespace corvelle::analysis {

// Reads the program from its start into `sink`. It may be run more than
// once: a writer reads once for the few facts it needs ahead of the block
// that uses them, then once to write.
using RecordReading = std::function<void(MotionRecordSink& sink)>;

// Hands the records over: through `reading` when there is one, else the held
// `records` a chunk at a time.
inline void HandOverRecords(const RecordReading& reading,
                            std::span<const CorvelleExportRecMemory> records,
                            MotionRecordSink& sink) {
  if (reading) {
    reading(sink);
    return;
  }
  for (std::size_t at = 0; at < records.size(); at += kRecordSinkChunk) {
    const std::size_t count = std::min(kRecordSinkChunk, records.size() - at);
    if (!sink.TakeRecords(records.data() + at, count)) return;
  }
}

// Walks the records through a modal walker with `options` and calls
// `take(move, index)` for each resolved record, `index` counting from 0.
template <class Take>
void WalkRecords(const RecordReading& reading, std::span<const CorvelleExportRecMemory> records,
                 const WalkerOptions& options, Take&& take) {
  class Consumer final : public ResolvedMoveConsumer {
   public:
    explicit Consumer(Take& t) : take_(t) {}
    bool TakeMove(const ResolvedMove& move) override {
      take_(move, index_++);
      return true;
    }

   private:
    Take& take_;
    std::size_t index_ = 0;
  };
  ModalWalker walker(options);
  Consumer consumer(take);
  ModalWalkerSink sink(walker, consumer);
  HandOverRecords(reading, records, sink);
}

}  // namespace corvelle::analysis
