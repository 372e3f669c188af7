#include "ncmodel/apt_cl_reader.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "ncmodel/apt_reader.h"
#include "ncmodel/block_lines.h"
#include "ncmodel/decimal_text.h"
#include "ncmodel/nc_chars.h"

namespace corvelle {
namespace apt {

enum class MajorWord : int {
  None,
  LoadTl,
  SelCtl,
  Delay,
  CutCom,
  OpStop,
  Stop,
  AuxFun,
  PreFun,
  CalSub,
  EndSub,
  DefSub,
  GoHome,
  Insert,
  OpSkip,
  Spindl,
  Units,
  Origin,
  Mode,
  Coolnt,
  FedRat,
  Rapid,
  From,
  Tlon,
  IndirV,
  Cycle,
  GoTo,
  GoDelta,
  MovArc,
  Circle,
  End,
  MaxRpm,
  SeqNo,
  // A statement that changes nothing a control runs: the part's name, the
  // post the CAM system chose, the cutter's shape for a drawing, the end of
  // the CL data, a remark, a print of the CL data, whether GOTOs give the
  // tool axis, the CAM system's tolerances.
  NoEffect,
};

namespace {

// Card images carry a sequence field from column 73 on; a letter there marks
// one, and the card is read up to column 72.
constexpr std::size_t kCardColumns = 72;

// Longest major word of the statement table.
constexpr std::size_t kMaxMajorWord = 6;

struct MajorWordEntry {
  std::string_view word;
  MajorWord kind;
};

// The most frequent statements of CAM output first; the words are distinct,
// so the order changes nothing else.
constexpr MajorWordEntry kMajorWords[] = {
    {"GOTO", MajorWord::GoTo},       {"CIRCLE", MajorWord::Circle},
    {"FEDRAT", MajorWord::FedRat},   {"RAPID", MajorWord::Rapid},
    {"MOVARC", MajorWord::MovArc},   {"TLON", MajorWord::Tlon},
    {"INDIRV", MajorWord::IndirV},   {"CYCLE", MajorWord::Cycle},
    {"LOADTL", MajorWord::LoadTl},   {"SELCTL", MajorWord::SelCtl},
    {"DELAY", MajorWord::Delay},     {"CUTCOM", MajorWord::CutCom},
    {"OPSTOP", MajorWord::OpStop},   {"STOP", MajorWord::Stop},
    {"AUXFUN", MajorWord::AuxFun},   {"PREFUN", MajorWord::PreFun},
    {"CALSUB", MajorWord::CalSub},   {"ENDSUB", MajorWord::EndSub},
    {"DEFSUB", MajorWord::DefSub},   {"GOHOME", MajorWord::GoHome},
    {"INSERT", MajorWord::Insert},   {"OPSKIP", MajorWord::OpSkip},
    {"SPINDL", MajorWord::Spindl},   {"UNITS", MajorWord::Units},
    {"ORIGIN", MajorWord::Origin},   {"MODE", MajorWord::Mode},
    {"COOLNT", MajorWord::Coolnt},   {"FROM", MajorWord::From},
    {"END", MajorWord::End},         {"GODLTA", MajorWord::GoDelta},
    {"MAXRPM", MajorWord::MaxRpm},   {"SEQNO", MajorWord::SeqNo},
    {"PARTNO", MajorWord::NoEffect}, {"MACHIN", MajorWord::NoEffect},
    {"CUTTER", MajorWord::NoEffect}, {"FINI", MajorWord::NoEffect},
    {"REMARK", MajorWord::NoEffect}, {"CLPRNT", MajorWord::NoEffect},
    {"MULTAX", MajorWord::NoEffect}, {"INTOL", MajorWord::NoEffect},
    {"OUTTOL", MajorWord::NoEffect}, {"TOLER", MajorWord::NoEffect},
};

// Statements whose words, passed over, may move the tool or its frame: the
// motion statements, the origin, units and modes a position is read in, a
// subprogram's call, and a statement the table does not hold.
bool MayMove(MajorWord kind) {
  switch (kind) {
    case MajorWord::None:
    case MajorWord::GoTo:
    case MajorWord::GoDelta:
    case MajorWord::From:
    case MajorWord::GoHome:
    case MajorWord::Tlon:
    case MajorWord::MovArc:
    case MajorWord::Circle:
    case MajorWord::Rapid:
    case MajorWord::Origin:
    case MajorWord::Units:
    case MajorWord::Mode:
    case MajorWord::CalSub:
      return true;
    default:
      return false;
  }
}

// Major words are matched without regard to letter case.
MajorWord LookUpMajorWord(std::string_view item) {
  if (item.empty() || item.size() > kMaxMajorWord) return MajorWord::None;
  char upper[kMaxMajorWord];
  for (std::size_t i = 0; i < item.size(); ++i)
    upper[i] = static_cast<char>(AsciiUpper(static_cast<unsigned char>(item[i])));
  const std::string_view word(upper, item.size());
  for (const MajorWordEntry& e : kMajorWords)
    if (e.word == word) return e.kind;
  return MajorWord::None;
}

inline bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string_view TrimBlanks(std::string_view s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && IsBlankOrControl(s[b])) ++b;
  while (e > b && IsBlankOrControl(s[e - 1])) --e;
  return s.substr(b, e - b);
}

bool StartsWithUpper(std::string_view s, std::string_view upperWord) {
  if (s.size() < upperWord.size()) return false;
  for (std::size_t i = 0; i < upperWord.size(); ++i)
    if (AsciiUpper(static_cast<unsigned char>(s[i])) != upperWord[i]) return false;
  return true;
}

// A "$$" statement is a comment. Its text may end in '$' like any other
// text: that is no continuation mark, and the next line is a statement of its
// own.
bool IsCommentStatement(std::string_view statement) {
  return statement.size() >= 2 && statement[0] == '$' && statement[1] == '$';
}

// A record that states no G, M or address word.
void ClearWords(CorvelleExportRecMemory& rec) {
  rec.GCodes = 0;
  rec.GCodes2 = 0;
  rec.MCodes = 0;
  rec.Letters = 0;
  rec.BlockFlags = BlockFlagBits::NoOffsetMatch;
}

// Item texts quoted in a message are kept short: a damaged file can hold
// lines of megabytes.
constexpr std::size_t kMaxQuotedItem = 80;

}  // namespace

Reader::Reader(const AptReaderOptions& options, std::vector<CorvelleExportRecMemory>& out)
    : options_(options), out_(out) {
  rec_.Index = 0;  // APT records are not numbered
  rec_.Line = 0;
  rec_.BlockFlags = BlockFlagBits::NoOffsetMatch;
  rec_.SequenceNumber = UnsetValue;
  rec_.Feed = rec_.Speed = rec_.Tool = UnsetValue;
  rec_.U = rec_.V = rec_.W = rec_.R = UnsetValue;
  rec_.Subprogram = rec_.P = rec_.CycleZ = rec_.CycleL = rec_.Q = UnsetValue;
  rec_.WorkOffset = UnsetValue;
  rec_.OffsetNumber = UnsetValue;
}

void Reader::ReadText(std::string_view text) {
  // Every CR, LF or CR LF ends a line; the text after the last line end (an
  // empty line when the text ends with one) is the last line.
  ForEachBlock(text, true, [this](std::string_view line, std::size_t) {
    ReadLine(line);
    return sink_ == nullptr || HandOver(false);
  });
}

void Reader::ReadLine(std::string_view line) {
  ++rec_.Line;
  rec_.ContentFlags = 0;
  // While an arc waits for its end point, its bits stay in the record: the
  // GOTO that ends it appends them.
  if (!arcPending_) {
    ClearWords(rec_);
    rec_.Errors = 0;
  }
  line = AptCardText(line);

  const bool continued = continuePending_;
  std::string_view statement = line;
  if (continued) {
    joined_.append(line);
    continuePending_ = false;
    statement = joined_;
  }
  if (statement.empty()) return;
  if (AptCardContinues(statement)) {
    // Continued on the next line, appended without a separator.
    if (continued)
      joined_.pop_back();
    else
      joined_.assign(statement.substr(0, statement.size() - 1));
    continuePending_ = true;
    return;
  }
  ReadStatement(statement);
  CompleteLine();
}

bool Reader::ReadPrintStatement(std::string_view statement) {
  std::size_t keyword = 0;
  if (IsCommentStatement(statement))
    keyword = 2;
  else if (StartsWithUpper(statement, "PPRINT"))
    keyword = 6;
  else
    return false;
  if (options_.KeepPrint && !TrimBlanks(statement.substr(keyword)).empty()) {
    // The record holds no text: a consumer reads the document line.
    rec_.ContentFlags = ContentFlagBits::PrintRecord;
    rec_.OffsetNumber = 1.0;
    Complete();
  }
  return true;
}

void Reader::ReadStatement(std::string_view statement) {
  if (ReadPrintStatement(statement)) return;
  items_.Split(statement);
  statementFailed_ = false;
  if (items_.Count() == 0) return;  // nothing but brackets and blanks
  const MajorWord kind = LookUpMajorWord(items_[0]);
  used_ = 1;  // the major word, unless its rule passes the statement over
  passedOver_ = tiltedAxis_ = tiltedAxisGiven_ = false;
  Dispatch(kind);
  if (statementFailed_) {
    ++status_.SkippedStatements;
    AppendErrorRecord();
  }
  // (Most statements use every item: one look says so.)
  const int n = items_.Count();
  const std::uint64_t all = n < kTrackedItems ? (std::uint64_t{1} << n) - 1 : ~std::uint64_t{0};
  const bool everyItem = (used_ & all) == all && !passedOver_ && !tiltedAxis_;
  if (!everyItem && (options_.MarkNotFollowed || options_.Account != nullptr))
    AccountStatement(statement, MayMove(kind),
                     kind == MajorWord::Circle || kind == MajorWord::MovArc);
}

void Reader::Dispatch(MajorWord kind) {
  const bool keepPrint = options_.KeepPrint;
  // Statements read only with the print statements, passed over without.
  const bool printOnly = kind == MajorWord::CalSub || kind == MajorWord::EndSub ||
                         kind == MajorWord::DefSub || kind == MajorWord::From;
  if (printOnly && !keepPrint) PassOver();
  switch (kind) {
    case MajorWord::None:
      PassOver();
      break;
    case MajorWord::NoEffect:
      UseAll();
      break;
    case MajorWord::LoadTl:
      LoadTool();
      break;
    case MajorWord::SelCtl:
      ValueStatement(LettersOf("T"), &CorvelleExportRecMemory::Tool);
      break;
    case MajorWord::Delay:
      Delay();
      break;
    case MajorWord::CutCom:
      CutterCompensation();
      break;
    case MajorWord::OpStop:
      MFunction(MCodeBits::M1);
      break;
    case MajorWord::Stop:
      MFunction(MCodeBits::M0);
      break;
    case MajorWord::AuxFun:
      AuxiliaryFunction(ContentFlagBits::AuxFunction);
      break;
    case MajorWord::PreFun:
      AuxiliaryFunction(ContentFlagBits::PrepFunction);
      break;
    case MajorWord::CalSub:
      if (keepPrint) CallSubprogram();
      break;
    case MajorWord::EndSub:
      if (keepPrint) MFunction(MCodeBits::M99);
      break;
    case MajorWord::DefSub:
      if (keepPrint) ValueStatement(LettersOf("O"), &CorvelleExportRecMemory::Subprogram);
      break;
    case MajorWord::GoHome:
      GoHome();
      break;
    case MajorWord::Insert:
      // The block goes to an output as the statement holds it.
      UseAll();
      rec_.ContentFlags = ContentFlagBits::PrintRecord;
      rec_.OffsetNumber = 2.0;
      Complete();
      break;
    case MajorWord::OpSkip:
      OptionalSkip();
      break;
    case MajorWord::Spindl:
      Spindle();
      break;
    case MajorWord::Units:
      Units();
      break;
    case MajorWord::Origin:
      Origin();
      break;
    case MajorWord::Mode:
      Mode();
      break;
    case MajorWord::Coolnt:
      Coolant();
      break;
    case MajorWord::FedRat:
      FeedRate();
      break;
    case MajorWord::Rapid:
      rapidNext_ = true;
      break;
    case MajorWord::From:
      if (keepPrint) From();
      break;
    case MajorWord::Tlon:
      if (items_.Count() >= 7)
        ToolOnArc();
      else
        PassOver();
      break;
    case MajorWord::IndirV:
      InDirection();
      break;
    case MajorWord::Cycle:
      Cycle();
      break;
    case MajorWord::GoTo:
      GoTo();
      break;
    case MajorWord::GoDelta:
      GoDelta();
      break;
    case MajorWord::MovArc:
      MoveArc();
      break;
    case MajorWord::Circle:
      Circle();
      break;
    case MajorWord::End:
      MFunction(MCodeBits::M30);
      break;
    case MajorWord::MaxRpm:
      TopSpeed();
      break;
    case MajorWord::SeqNo:
      SequenceNumber();
      break;
  }
}

void Reader::CompleteLine() {
  if (!recordReady_) return;
  if (optionalSkip_) rec_.Letters |= LetterBits::BlockDelete;
  if (feedChanged_) {
    rec_.Letters |= LetterBits::Of('F');
    feedChanged_ = false;
  }
  if (feedModeBits_ != 0) {
    rec_.Letters |= LetterBits::Of('G');
    rec_.GCodes |= feedModeBits_;
    feedModeBits_ = 0;
  }
  if (rec_.GCodes & GCodeBits::G17) recordPlane_ = 17;
  if (rec_.GCodes & GCodeBits::G18) recordPlane_ = 18;
  if (rec_.GCodes & GCodeBits::G19) recordPlane_ = 19;
  const bool labelled = !IsUnset(label_);
  if (labelled) {
    rec_.SequenceNumber = label_;
    rec_.Letters |= LetterBits::Of('N');
  }
  out_.push_back(rec_);
  recordReady_ = false;
  // The label is its record's own, and so is a top speed: the records
  // after it turn the spindle at the speed before it.
  if (labelled) {
    rec_.SequenceNumber = UnsetValue;
    label_ = UnsetValue;
  }
  if (rec_.BlockFlags & BlockFlagBits::SpeedLimit) rec_.Speed = speedBeforeLimit_;
}

bool Reader::DirectMissing(int i) {
  char message[48];
  std::snprintf(message, sizeof message, "List index out of bounds (%d)", i);
  FailStatement(message);
  return false;
}

bool Reader::Direct(int i, double& value) {
  if (!DirectPresent(i)) return false;
  const std::string_view item = items_[i];
  if (ReadDecimalText(item, value)) return true;
  std::string message = "'";
  message.append(item.substr(0, kMaxQuotedItem));
  message.append("' is not a valid floating point value");
  FailStatement(std::move(message));
  return false;
}

bool Reader::ItemIs(int i, std::string_view word) {
  if (i >= items_.Count() || items_[i] != word) return false;
  Use(i);
  return true;
}

bool Reader::ItemIsUpper(int i, std::string_view upperWord) {
  if (i >= items_.Count()) return false;
  const std::string_view item = items_[i];
  if (item.size() != upperWord.size() || !StartsWithUpper(item, upperWord)) return false;
  Use(i);
  return true;
}

void Reader::Report(std::string_view statement, int item, std::string_view word) {
  if (options_.Account != nullptr) options_.Account->NotFollowed(rec_.Line, statement, item, word);
}

void Reader::AccountStatement(std::string_view statement, bool moves, bool arcStatement) {
  bool any = false;
  if (passedOver_) {
    Report(statement, 0, items_[0]);
    any = true;
  } else {
    for (int i = 1; i < items_.Count(); ++i) {
      // An empty item (two commas in a row) is no word.
      if (Used(i) || items_[i].empty()) continue;
      Report(statement, i, items_[i]);
      any = true;
    }
  }
  if (tiltedAxis_) {
    if (tiltedAxisGiven_) {
      for (int i = 4; i <= 6; ++i) Report(statement, i, items_[i]);
    } else {
      Report(statement, 0, items_[0]);
    }
    any = true;
    moves = true;
  }
  if (!any || !options_.MarkNotFollowed) return;
  const std::uint32_t mark =
      ErrorBits::NotFollowed | (moves ? ErrorBits::NotFollowedMoves : std::uint32_t{0});
  // A statement that completes its record is named with it; one that
  // completes none (or failed, whose error record names it already) gets a
  // record of no words of its own.
  // (A record marked for a value it could not read is named for that.)
  if (recordReady_) {
    if (!(rec_.Errors & ErrorBits::UnreadableValue)) rec_.Errors |= mark;
  } else if (!statementFailed_) {
    CorvelleExportRecMemory named = rec_;
    ClearWords(named);
    named.ContentFlags = 0;
    named.Errors = mark;
    out_.push_back(named);
  }
  // An arc whose statement holds such a word is named where the GOTO that
  // ends it stands, too: the pending arc keeps its Errors until then.
  if (arcStatement && arcPending_) rec_.Errors |= mark;
}

void Reader::FailStatement(std::string message) {
  statementFailed_ = true;
  status_.Complete = false;
  if (status_.FirstErrorLine == 0) {
    status_.FirstErrorLine = rec_.Line;
    status_.FirstErrorMessage = std::move(message);
  }
}

void Reader::AppendErrorRecord() {
  // The skipped statement leaves a record of its own on its line, so the
  // consumers can show where the program could not be read. It carries the
  // current values but no word: it neither moves nor changes anything, and
  // the record under construction (a pending arc's bits included) is left
  // as it was.
  CorvelleExportRecMemory error = rec_;
  ClearWords(error);
  error.ContentFlags = 0;
  error.Errors = ErrorBits::UnreadableValue;
  out_.push_back(error);
}

void Reader::NoteOutOfMemory() noexcept {
  status_.Complete = false;
  if (status_.FirstErrorLine != 0) return;
  status_.FirstErrorLine = rec_.Line;
  try {
    status_.FirstErrorMessage = kAptOutOfMemoryText;
  } catch (const std::bad_alloc&) {
    // The line number alone still says where the reading stopped.
  }
}

}  // namespace apt

std::string_view AptCardText(std::string_view line) {
  // A sequence field stands apart from the statement: where the text runs
  // on from column 72 into 73 without a break (a block without blanks that
  // a writer carried past the card), it is one word, read whole, never cut.
  const auto breaks = [](char c) { return c == ' ' || c == '\t' || c == ',' || c == '$'; };
  if (line.size() > apt::kCardColumns + 1 && IsAsciiAlpha(line[apt::kCardColumns]) &&
      breaks(line[apt::kCardColumns - 1]))
    line = line.substr(0, apt::kCardColumns);
  return apt::TrimBlanks(line);
}

bool AptCardContinues(std::string_view cardText) {
  return !cardText.empty() && cardText.back() == '$' && !apt::IsCommentStatement(cardText);
}

AptReadStatus ReadAptClProgram(std::string_view text, const NcContext& /*ctx*/,
                               const AptReaderOptions& options,
                               std::vector<CorvelleExportRecMemory>& out) {
  apt::Reader reader(options, out);
  try {
    // Room for a record per line up front; a text of many short lines must
    // not pay for repeated growth. When that much memory cannot be had the
    // vector grows as needed instead.
    const std::size_t lines = CountBlocks(text, true);
    try {
      out.reserve(out.size() + lines);
    } catch (const std::bad_alloc&) {
    }
    reader.ReadText(text);
  } catch (const std::bad_alloc&) {
    reader.NoteOutOfMemory();
  }
  return reader.TakeStatus();
}

}  // namespace corvelle
