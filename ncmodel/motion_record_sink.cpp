#include "ncmodel/motion_record_sink.h"

#include <algorithm>
#include <vector>

#include "ncmodel/apt_reader.h"

namespace corvelle {

namespace {

void HandOverAll(const std::vector<CorvelleExportRecMemory>& records, MotionRecordSink& sink) {
  for (std::size_t at = 0; at < records.size(); at += kRecordSinkChunk) {
    const std::size_t count = std::min(kRecordSinkChunk, records.size() - at);
    if (!sink.TakeRecords(records.data() + at, count)) return;
  }
}

}  // namespace

namespace apt {

bool Reader::HandOver(bool atEnd) {
  if (!atEnd && out_.size() < kRecordSinkChunk) return true;
  if (sinkOpen_ && !out_.empty()) sinkOpen_ = sink_->TakeRecords(out_.data(), out_.size());
  out_.clear();
  return sinkOpen_;
}

}  // namespace apt

// Memory running out here (in the reader or in the sink) is not caught: the
// caller learns of it, unlike a caller of the vector form, which keeps the
// records read so far.
AptReadStatus ReadAptClProgram(std::string_view text, const NcContext& /*ctx*/,
                               const AptReaderOptions& options, MotionRecordSink& sink) {
  std::vector<CorvelleExportRecMemory> chunk;
  chunk.reserve(kRecordSinkChunk + 8);
  apt::Reader reader(options, chunk);
  reader.SetSink(&sink);
  reader.ReadText(text);
  reader.HandOver(true);
  return reader.TakeStatus();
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
