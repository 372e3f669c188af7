#pragma once
// The walk of an engine over a program's records: handed over a chunk at a
// time and resolved by the modal walker, which says what each block means.
#include <algorithm>
#include <cstddef>
#include <span>
#include <type_traits>

#include "analysis/record_reading.h"
#include "ncmodel/modal_walker.h"
#include "ncmodel/motion_record.h"
#include "ncmodel/motion_record_sink.h"

namespace corvelle::analysis {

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
// `take(move, index)` for each resolved record, `index` counting from 0. A
// `take` that returns a bool ends the walk (and the reading) with false.
template <class Take>
void WalkRecords(const RecordReading& reading, std::span<const CorvelleExportRecMemory> records,
                 const WalkerOptions& options, Take&& take) {
  class Consumer final : public ResolvedMoveConsumer {
   public:
    explicit Consumer(Take& t) : take_(t) {}
    bool TakeMove(const ResolvedMove& move) override {
      if constexpr (std::is_same_v<decltype(take_(move, index_)), bool>) {
        return take_(move, index_++);
      } else {
        take_(move, index_++);
        return true;
      }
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
