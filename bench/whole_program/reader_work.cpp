/*
 * Counts the records the G-code reader produces through a sink that drops each batch, so only the
 * reader's own work is measured.
 */
#include "reader_work.h"

#include "ncmodel/gcode_reader.h"
#include "ncmodel/motion_record_sink.h"
#include "ncmodel/nc_context.h"

namespace corvelle::bench {

namespace {

class CountingSink : public MotionRecordSink {
 public:
  // Adds each batch's size to the total, and returning true every time lets the reader go on to
  // the end.
  bool TakeRecords(const CorvelleExportRecMemory* /*records*/, std::size_t count) override {
    count_ += count;
    return true;
  }
  std::size_t Count() const { return count_; }

 private:
  std::size_t count_ = 0;
};

}  // namespace

std::size_t ReadThroughCountingSink(std::string_view text) {
  GCodeReadRequest request;
  request.Text = text;
  // Centre mode detected, G73/G74/G76 cycles: as the analysis reads.
  request.Options = ReaderOptionBits::MillDrillingCycles;
  CountingSink sink;
  BuildMotionRecords(NcContext(), request, sink);
  return sink.Count();
}

}  // namespace corvelle::bench
