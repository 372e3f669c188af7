#pragma once
// The tool-change list of the analysis window: every block that changes the
// tool, its sequence number, the tool reference as written and the H and D
// offsets used while that tool is in the spindle. The same scan counts the
// tool changes for the time estimate.
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ncmodel/motion_record.h"
#include "ncmodel/nc_context.h"
#include "ncmodel/parse_block_words.h"

namespace corvelle::analysis {

struct ToolData {
  int Block = 0;        // editor line of the change
  std::string Seqno;    // "N" and the digits of the block's N word, or empty
  std::string ToolRef;  // "T1", "M6", or a conversational tool number
  std::string Offsets;  // "H1,D1,..."
};

struct ToolChangeList {
  std::vector<ToolData> Entries;
  // Lines that change the tool (a block with two tool words counts once).
  int Count = 0;
};

// One pass over a G-code text. A line changes the tool when the first
// occurrence (either case) of the context's tool letter on it is followed by
// a number (the context's tool number when it asks for one) and stands
// before any comment of the line. Lines end at CR, LF or CR LF; the last line
// counts without a line break. No tool letter: an empty list.
// `passed`, where given, is told now and then the share of the text passed.
ToolChangeList ScanToolChanges(std::string_view text, const NcContext& context,
                               const std::function<void(double share)>& passed = {});

// Conversational programs: an entry whenever a record's tool number differs
// from the last one (records before the first tool call add nothing).
ToolChangeList ConversationalToolChanges(std::span<const CorvelleExportRecMemory> records);

// The same list built a record at a time, as a reading hands them over.
class ConversationalToolChangeScan {
 public:
  void Take(const CorvelleExportRecMemory& record);
  ToolChangeList& List() { return list_; }

 private:
  ToolChangeList list_;
  double last_ = UnsetValue;
};

// The offsets one block uses: its last H and last D word, truncated towards
// zero; -1 when it has none (negative values count as none). The D of a G96
// block is its top spindle speed, no offset.
struct BlockOffsets {
  int H = -1;
  int D = -1;
};
BlockOffsets BlockOffsetValues(const ParsedBlockRecord& words);

// Adds the offsets of blocks, visited in text order, to the entry of the tool
// in the spindle when each is called: until the program's first M6 the
// tool last named (the last entry whose block is not above it), from then on
// the tool the last M6 put in (a T word alone only pre-selects the next
// one). The cursor only moves forward, so the whole program costs one pass.
class ToolOffsetCursor {
 public:
  explicit ToolOffsetCursor(std::vector<ToolData>& entries) : entries_(entries) {}
  // `toolChange`: the block holds M6.
  void AddBlock(int block, BlockOffsets offsets, bool toolChange = false);

 private:
  std::vector<ToolData>& entries_;
  std::size_t next_ = 0;     // entries before this one start at or above the last block
  std::size_t spindle_ = 0;  // the entry the last M6 put in the spindle
  bool changeSeen_ = false;  // an M6 was met (with a tool named before it)
};

// Offsets longer than this are cut after their last whole offset and end in "..".
inline constexpr std::size_t kMaxShownOffsets = 31;

// "Block<TAB>Seqno<TAB>ToolRef<TAB>Offsets" per entry, in list order.
std::string ToolListLine(const ToolData& entry);
std::vector<std::string> ToolListLines(const std::vector<ToolData>& entries);

}  // namespace corvelle::analysis
