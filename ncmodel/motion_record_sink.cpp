#include "ncmodel/motion_record_sink.h"

#include <algorithm>
#include <vector>

namespace corvelle {

namespace {

void HandOverAll(const std::vector<CorvelleExportRecMemory>& records, MotionRecordSink& sink) {
  for (std::size_t at = 0; at < records.size(); at += kRecordSinkChunk) {
    const std::size_t count = std::min(kRecordSinkChunk, records.size() - at);
    if (!sink.TakeRecords(records.data() + at, count)) return;
  }
}

}  // namespace

AptReadStatus ReadAptClProgram(std::string_view text, const NcContext& ctx,
                               const AptReaderOptions& options, MotionRecordSink& sink) {
  std::vector<CorvelleExportRecMemory> records;
  AptReadStatus status = ReadAptClProgram(text, ctx, options, records);
  HandOverAll(records, sink);
  return status;
}

ConversationalReadStatus ReadConversationalProgram(std::string_view text, const NcContext& context,
                                                   const ConversationalReadOptions& options,
                                                   MotionRecordSink& sink) {
  std::vector<CorvelleExportRecMemory> records;
  const ConversationalReadStatus status =
      ReadConversationalProgram(text, context, options, records);
  HandOverAll(records, sink);
  return status;
}

}  // namespace corvelle
