#include "analysis/conversion_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "analysis/apt_card_lines.h"
#include "analysis/conversion_cases.h"
#include "analysis/not_converted_line.h"
#include "analysis/program_run.h"
#include "analysis/run_tracer.h"
#include "ncmodel/motion_record_sink.h"
#include "ncmodel/nc_chars.h"
#include "ncmodel/parse_block_words.h"

namespace corvelle::analysis {
namespace {

std::string Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

// A number as few decimals as it needs, at most `decimals`.
std::string Number(double v, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", std::clamp(decimals, 0, 9), v);
  std::string s(text);
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}

// The lines of `text` (1-based) that hold one of the writers' words for a
// block they name, and how many lines the text has.
std::vector<int> NamedLines(std::string_view text, const ConversionTexts& texts,
                            std::vector<std::string>* found, int& lineCount) {
  std::vector<std::pair<std::size_t, int>> at;  // offset, which word
  const std::string words[3] = {Trimmed(texts.NotConverted), Trimmed(texts.PartialConversion),
                                Trimmed(texts.CycleParameters)};
  for (int w = 0; w < 3; ++w) {
    if (words[w].empty()) continue;
    // (memmem: a search for the first letter alone stops at every N word.)
    const char* const end = text.data() + text.size();
    for (const char* p = text.data(); p < end;) {
      const void* hit =
          memmem(p, static_cast<std::size_t>(end - p), words[w].data(), words[w].size());
      if (hit == nullptr) break;
      const char* found = static_cast<const char*>(hit);
      at.emplace_back(static_cast<std::size_t>(found - text.data()), w);
      p = found + words[w].size();
    }
  }
  std::sort(at.begin(), at.end());
  std::vector<int> lines;
  int line = 1;
  std::size_t from = 0;
  // Lines end at LF (CR LF) or, in a text without one, at CR.
  const char breakChar = text.find('\n') != std::string_view::npos ? '\n' : '\r';
  const auto countTo = [&](std::size_t to) {
    const char* p = text.data() + from;
    const char* const end = text.data() + to;
    while (p < end) {
      const void* hit = std::memchr(p, breakChar, static_cast<std::size_t>(end - p));
      if (hit == nullptr) break;
      ++line;
      p = static_cast<const char*>(hit) + 1;
    }
    from = to;
  };
  for (const auto& [offset, word] : at) {
    countTo(offset);
    if (!lines.empty() && lines.back() == line) continue;
    lines.push_back(line);
    if (found) found->push_back(words[word]);
  }
  countTo(text.size());
  const bool open = !text.empty() && text.back() != '\n' && text.back() != '\r';
  lineCount = line - (open ? 0 : 1);
  return lines;
}

// The words of a G-code block: letter and value, its block number left
// out.
std::vector<std::pair<int, double>> WordsOf(std::string_view block) {
  NcContext context;
  context.SetFileType(FileTypeGCode);
  auto words = std::make_unique<ParsedBlockRecord>();
  ParseBlockWords(block, 0, context, *words);
  std::vector<std::pair<int, double>> out;
  for (int i = 1; i <= words->WordCount; ++i) {
    const int letter = AsciiUpper(words->WordLetter[i]);
    if (letter == 'N' || letter == LeadingNumberWord) continue;
    out.emplace_back(letter, words->WordValue[i]);
  }
  return out;
}

// Does the text an APT CL INSERT carries hold the block, word for word (its
// numbers as the output's decimals write them)?
bool CarriesWords(std::string_view statement, std::string_view block, double tolerance) {
  const std::size_t first = statement.find_first_not_of(" \t");
  if (first == std::string_view::npos) return false;
  statement.remove_prefix(first);
  constexpr std::string_view kInsert = "INSERT";
  if (statement.size() < kInsert.size()) return false;
  for (std::size_t i = 0; i < kInsert.size(); ++i)
    if (AsciiUpper(statement[i]) != kInsert[i]) return false;
  statement.remove_prefix(kInsert.size());
  if (!statement.empty() && (statement[0] == '/' || statement[0] == ' '))
    statement.remove_prefix(1);
  // (A writer may put the block's codes in another order: G91 G1 for G1 G91.)
  auto a = WordsOf(statement), b = WordsOf(block);
  if (a.empty() || a.size() != b.size()) return false;
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].first != b[i].first || !(std::fabs(a[i].second - b[i].second) <= tolerance))
      return false;
  return true;
}

// The channels (see MarkChannels) a block's text speaks of: its words, or
// the APT CL statements and conversational words of the same.
std::uint8_t ChannelsOfText(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(AsciiUpper(c));
  std::uint8_t channels = 0;
  const auto has = [&upper](std::string_view word) {
    return upper.find(word) != std::string::npos;
  };
  if (has("FEDRAT")) channels |= kFeedChannel;
  if (has("SPINDL") || has("MAXRPM")) channels |= kSpindleChannel;
  if (has("COOLNT")) channels |= kCoolantChannel;
  if (has("LOADTL") || has("TURRET")) channels |= kToolChannel;
  if (has("TOOL CALL")) channels |= kToolChannel | kSpindleChannel;
  for (const auto& [letter, value] : WordsOf(text)) {
    switch (letter) {
      case 'F':
        channels |= kFeedChannel;
        break;
      case 'S':
        channels |= kSpindleChannel;
        break;
      case 'T':
        channels |= kToolChannel;
        break;
      case 'G':
        if (value == 93 || value == 94 || value == 95 || value == 98 || value == 99)
          channels |= kFeedChannel;
        if (value == 50 || value == 96 || value == 97) channels |= kSpindleChannel;
        break;
      case 'M':
        if (value == 3 || value == 4 || value == 5 || value == 13 || value == 14 || value == 19)
          channels |= kSpindleChannel;
        if (value == 7 || value == 8 || value == 9 || value == 13 || value == 14)
          channels |= kCoolantChannel;
        if (value == 6) channels |= kToolChannel;
        break;
      default:
        break;
    }
  }
  return channels;
}

int LinesOf(const std::string& note) {
  int n = 1;
  for (std::size_t p = note.find("\r\n"); p != std::string::npos; p = note.find("\r\n", p + 2)) ++n;
  return n;
}

}  // namespace

ConversionCheck::ConversionCheck(ConversionCheckSetup setup)
    : setup_(std::move(setup)),
      source_(std::make_unique<RunTrace>(setup_.DecimalsOut)),
      watch_(std::make_unique<RecordRun>(*source_, RunWalkerOptions(setup_.SourceReadOptions),
                                         ToleranceForDecimals(setup_.DecimalsOut).Position)) {}

ConversionCheck::~ConversionCheck() = default;

RecordReading ConversionCheck::Watch(RecordReading reading) {
  return [this, reading = std::move(reading)](MotionRecordSink& sink) {
    // Only the first reading is the source's run: a second one would add
    // its steps again.
    if (watched_) {
      reading(sink);
      return;
    }
    watched_ = true;
    watch_->PassTo(&sink);
    reading(*watch_);
  };
}

std::string ConversionCheck::SourceBlock(int line) const {
  if (setup_.Source == nullptr || line <= 0) return {};
  if (setup_.SourceFileType == FileTypeAptCl)
    return Trimmed(AptStatementEndingAt(*setup_.Source, line));
  // A call the expansion could not follow is marked on a line of its own
  // after the call: the call is the block.
  std::string_view block = setup_.Source->Line(line);
  if (IsExpansionMarker(block) && line > 1) block = setup_.Source->Line(line - 1);
  return Trimmed(block);
}

std::string DifferenceText(const CheckTexts& w, const RunDifference& d, int decimals,
                           std::string_view unfollowedBlock) {
  const std::string& instead = w[kInPlaceOf];
  const auto value = [&](double v, const char* letter, int places) {
    return IsUnset(v) ? w[kNoValue] : std::string(letter) + Number(v, places);
  };
  const auto kind = [&](StepKind k) {
    switch (k) {
      case StepKind::Rapid:
        return w[kRapidKind];
      case StepKind::Feed:
        return w[kFeedKind];
      case StepKind::ArcClockwise:
        return w[kClockwiseArcKind];
      case StepKind::ArcCounterClockwise:
        return w[kCounterClockwiseArcKind];
      case StepKind::Hole:
        return w[kHoleKind];
      case StepKind::ReferenceReturn:
        return w[kReferenceKind];
      default:
        return w[kMoveKind];
    }
  };
  // The axes where the two points differ (all three where none does).
  const auto points = [&](const double* out, const double* src) {
    const double tolerance = ToleranceForDecimals(decimals).Position;
    std::string a, b;
    for (int axis = 0; axis < 3; ++axis) {
      const bool same = IsUnset(out[axis]) == IsUnset(src[axis]) &&
                        (IsUnset(out[axis]) || std::fabs(out[axis] - src[axis]) <= tolerance);
      if (same) continue;
      const char letter[2] = {static_cast<char>('X' + axis), 0};
      a += (a.empty() ? "" : " ") + value(out[axis], letter, decimals);
      b += (b.empty() ? "" : " ") + value(src[axis], letter, decimals);
    }
    return a + instead + b;
  };
  const auto feedMode = [&](FeedRateMode m, bool full) {
    switch (m) {
      case FeedRateMode::PerRevolution:
        return w[full ? kFeedPerRevolution : kPerRevolution];
      case FeedRateMode::InverseTime:
        return w[full ? kInverseTimeFeed : kInverseTime];
      default:
        return w[full ? kFeedPerMinute : kPerMinute];
    }
  };
  const auto spindle = [&](int s) {
    return w[s > 0 ? kClockwise : s < 0 ? kCounterClockwise : kStopped];
  };
  const auto coolant = [&](int c) {
    return w[c == (kMistCoolant | kFloodCoolant) ? kMistAndFlood
             : c == kMistCoolant                 ? kMist
             : c == kFloodCoolant                ? kFlood
                                                 : kCoolantOff];
  };
  const RunStep& o = d.Output;
  const RunStep& s = d.Source;
  const auto level = [&](CheckText word, double out, double src) {
    return w[word] + value(out, "Z", decimals) + instead + value(src, "Z", decimals);
  };
  switch (d.What) {
    case RunAspect::Kind:
      return kind(o.Kind) + instead + kind(s.Kind);
    case RunAspect::Missing:
      return w[kLeftOut];
    case RunAspect::Extra:
      return w[kNotInSource];
    case RunAspect::End:
      return w[kEndsAt] + points(o.End, s.End);
    case RunAspect::Centre:
      return w[kTurnsAbout] + points(o.Centre, s.Centre);
    case RunAspect::Plane:
      return w[kInPlane] + "G" + std::to_string(o.Plane) + instead + "G" + std::to_string(s.Plane);
    case RunAspect::HolePlace:
      return w[kDrilledAt] + points(o.End, s.End);
    case RunAspect::RLevel:
      return level(kRLevel, o.RLevel, s.RLevel);
    case RunAspect::Bottom:
      return level(kBottom, o.Bottom, s.Bottom);
    case RunAspect::Return:
      return level(kReturnsTo, o.Return, s.Return);
    case RunAspect::FeedMode:
      return feedMode(o.FeedMode, true) + instead + feedMode(s.FeedMode, false);
    case RunAspect::Feed:
      return w[kFeedWord] + value(o.Feed, "F", decimals) + instead + value(s.Feed, "F", decimals);
    case RunAspect::Spindle:
      return w[kSpindleWord] + spindle(o.Spindle) + instead + spindle(s.Spindle);
    case RunAspect::Speed:
      return w[kSpindleSpeed] + value(o.Speed, "S", 3) + instead + value(s.Speed, "S", 3);
    case RunAspect::SurfaceSpeed:
      return w[o.SurfaceSpeed ? kSurfaceSpeed : kRevolutions] + instead +
             w[s.SurfaceSpeed ? kSurfaceSpeed : kRevolutions];
    case RunAspect::Clamp:
      return w[kTopSpindleSpeed] + value(o.Clamp, "S", 3) + instead + value(s.Clamp, "S", 3);
    case RunAspect::Coolant:
      return w[kCoolantWord] + coolant(o.Coolant) + instead + coolant(s.Coolant);
    case RunAspect::Tool:
      return w[kToolWord] + value(o.Tool, "T", 0) + instead + value(s.Tool, "T", 0);
    case RunAspect::Unfollowed:
      return w[kAfterUnfollowed] + std::string(unfollowedBlock);
  }
  return {};
}

// The APT CL statements of an output move that a G-code block can take the
// place of: the GOTO that ends on `line` and a RAPID right before it (each
// statement with the cards it goes on over, ending in "$"), from no
// earlier than line `from`; the first of their lines, or 0 where the move
// has other statements (a CIRCLE).
int MotionStatementsFrom(const SourceLines& lines, int from, int line) {
  const auto statementStart = [&lines, from](int end) {
    int start = end;
    while (start - 1 >= from && !lines.Line(start - 1).empty() &&
           lines.Line(start - 1).back() == '$')
      --start;
    return start;
  };
  const auto startsWith = [&lines](int n, std::string_view word) {
    std::string_view text = lines.Line(n);
    const std::size_t first = text.find_first_not_of(" \t");
    return first != std::string_view::npos && text.substr(first).starts_with(word);
  };
  int first = statementStart(line);
  if (!startsWith(first, "GOTO")) return 0;
  if (first - 1 >= from) {
    const int before = statementStart(first - 1);
    if (startsWith(before, "RAPID")) first = before;
    if (startsWith(before, "CIRCLE")) return 0;
  }
  return first;
}

// A G-code block an APT CL output carries to the control as it stands in
// place of the wrong statements of its move: a straight move that names its
// place whole, in no frame the block alone does not say. The block with its
// motion code where it leaves it to the modal one.
std::string CarriedMove(const RunDifference& d, std::string_view block) {
  const bool path = d.What == RunAspect::End || d.What == RunAspect::Kind;
  const bool straight = d.Source.Kind == StepKind::Rapid || d.Source.Kind == StepKind::Feed;
  if (!path || !straight || d.Source.Unknown != 0 || d.Source.Framed || block.empty() ||
      block.front() == '/')
    return {};
  bool motionCode = false;
  for (const auto& [letter, value] : WordsOf(block))
    motionCode = motionCode || (letter == 'G' && (value == 0 || value == 1));
  std::string insert = "INSERT ";
  if (!motionCode) insert += d.Source.Kind == StepKind::Rapid ? "G0 " : "G1 ";
  return insert + std::string(block);
}

std::vector<OutputNote> ConversionCheck::NotesOf(const std::vector<RunDifference>& differences,
                                                 int lines, const SourceLines& output) const {
  const CheckTexts& w = *setup_.Words;
  std::vector<OutputNote> notes;
  const bool apt = setup_.OutputFileType == FileTypeAptCl;
  const auto card = [apt](std::string line) {
    if (!apt) return line;
    line = WithinCardColumns(line + std::string(kCrLf));
    line.resize(line.size() - kCrLf.size());
    return line;
  };
  const auto add = [&](int before, const std::string& what) {
    notes.push_back({before, card(NotConvertedLine(setup_.OutputFileType, *setup_.Texts, what))});
  };
  // An APT CL move is the last of its statements (RAPID, CIRCLE, CYCLE
  // before the GOTO): a note goes before all of them, never between.
  for (const RunDifference& d : differences) {
    const std::string block = SourceBlock(d.SourceLine);
    add(apt ? d.OutputFrom : d.OutputLine,
        w[kRunsDifferently] +
            DifferenceText(w, d, setup_.DecimalsOut, SourceBlock(d.UnfollowedLine)) + ": " + block);
    // Where APT CL can carry the G-code block as it stands, the control
    // gets the block in place of the statements that run differently.
    const std::string carried =
        apt && setup_.SourceFileType == FileTypeGCode ? CarriedMove(d, block) : std::string();
    const int first =
        carried.empty() ? 0 : MotionStatementsFrom(output, d.OutputFrom, d.OutputLine);
    if (first > 0) notes.push_back({first, card(carried), d.OutputLine - first + 1});
    if (d.RejoinOutputLine > 0)
      add(apt ? d.RejoinOutputFrom : d.RejoinOutputLine,
          w[kSourceAgainFrom] + SourceBlock(d.RejoinSourceLine));
  }
  // What stands at the output's end goes before its last line (M30, END
  // PGM, FINI), where the moves it names would have come.
  for (OutputNote& note : notes)
    if (note.Before <= 0) note.Before = std::max(1, lines);
  std::stable_sort(notes.begin(), notes.end(),
                   [&](const OutputNote& a, const OutputNote& b) { return a.Before < b.Before; });
  return notes;
}

ConversionCheckResult ConversionCheck::Finish(CheckedOutput& output) {
  ConversionCheckResult result;
  if (setup_.SourceRun) {
    // The source's run with every call followed: the check alone takes it.
    watched_ = true;
    setup_.SourceRun(*watch_);
  }
  watch_->Finish();
  const std::string_view text = output.WrittenText();
  std::vector<std::string> namedWords;
  int lineCount = 0;
  const std::vector<int> named = NamedLines(text, *setup_.Texts, &namedWords, lineCount);

  // The output's lines, made when a block carried as it stands is asked
  // about.
  std::unique_ptr<TextSourceLines> outputLines;
  const double wordTolerance = 1.02 * ToleranceForDecimals(setup_.DecimalsOut).Position;
  const auto carries = [&](int carriedLine, bool inOutput, int blockLine) {
    if (!outputLines) outputLines = std::make_unique<TextSourceLines>(text);
    if (inOutput)
      return CarriesWords(AptStatementEndingAt(*outputLines, carriedLine), SourceBlock(blockLine),
                          wordTolerance);
    return setup_.Source != nullptr &&
           CarriesWords(AptStatementEndingAt(*setup_.Source, carriedLine),
                        outputLines->Line(blockLine), wordTolerance);
  };
  // What a mark speaks of: a block the output names (the words after "Not
  // converted: "), or one either side carries as it stands. A code no
  // reading follows may change anything, and so may the other lines a
  // writer names a block with (a cycle to be completed by hand).
  const std::string notConverted = Trimmed(setup_.Texts->NotConverted);
  const auto channels = [&](StepKind kind, int line, bool inOutput) -> std::uint8_t {
    if (kind == StepKind::Unfollowed) return kEveryChannel;
    if (!outputLines) outputLines = std::make_unique<TextSourceLines>(text);
    if (kind == StepKind::Carried) {
      const SourceLines* lines = inOutput ? outputLines.get() : setup_.Source;
      return lines ? ChannelsOfText(AptStatementEndingAt(*lines, line)) : kEveryChannel;
    }
    const std::string_view named = outputLines->Line(line);
    const std::size_t at = notConverted.empty() ? std::string_view::npos : named.find(notConverted);
    if (at == std::string_view::npos) return kEveryChannel;
    return ChannelsOfText(named.substr(at + notConverted.size()));
  };
  // The output read back with this program's reader of its format, each
  // step compared as it comes (the output's run is never kept whole).
  RunComparer comparer(*source_, ToleranceForDecimals(setup_.DecimalsOut), carries, channels,
                       [&](double share) { return !setup_.Progress || setup_.Progress(share); });
  ReaderOptions outputOptions = 0;
  NcContext context = setup_.OutputContext;
  context.SetFileType(setup_.OutputFileType);
  if (setup_.OutputFileType == FileTypeGCode) {
    const bool absolute = setup_.OutputKind == OutputGCodeAbsolute;
    if (setup_.OutputCopiesSource) {
      outputOptions =
          (setup_.SourceReadOptions & ~ReaderOptionBits::ArcCentreModeMask) |
          (absolute ? ReaderOptionBits::ArcCentreAbsolute : ReaderOptionBits::ArcCentreRelative);
      if (setup_.SourceRun) outputOptions &= ~ReaderOptionBits::ConversionMode;
    } else {
      ConversionSettings settings;
      settings.ArcOverride = absolute ? ArcOverrideAbsolute : ArcOverrideRelative;
      settings.DiameterX = setup_.DiameterX;
      outputOptions = ConversionReaderOptionsFor(text, context, settings);
    }
  }
  ProgramReading reading{text, context, outputOptions,
                         setup_.OutputCopiesSource ? setup_.DecimalsAssumed : 0};
  RecordRun back(comparer, RunWalkerOptions(outputOptions),
                 ToleranceForDecimals(setup_.DecimalsOut).Position, named);
  back.StopWhen([&comparer] { return comparer.Stopped(); });
  if (!ReadProgram(reading, back)) return result;
  back.Finish();
  result.Differences = comparer.Finish();
  if (comparer.Stopped()) return result;
  if (setup_.Progress && !setup_.Progress(1.0)) return result;

  std::vector<OutputNote> notes;
  if (!result.Differences.empty()) {
    if (!outputLines) outputLines = std::make_unique<TextSourceLines>(text);
    notes = NotesOf(result.Differences, lineCount, *outputLines);
  }
  // Where the first block that runs differently ends up, the notes in: its
  // note's place, moved on by the notes before it.
  const auto finalLine = [&](int before, std::size_t upTo) {
    int moved = 0;
    for (std::size_t k = 0; k < upTo; ++k) moved += LinesOf(notes[k].Text) - notes[k].Replaces;
    return before + moved;
  };
  const CheckTexts& w = *setup_.Words;
  const std::string differentStart = w[kRunsDifferently];
  for (std::size_t k = 0; k < notes.size(); ++k) {
    if (notes[k].Text.find(differentStart) == std::string::npos) continue;
    result.FirstLine = finalLine(notes[k].Before, k);
    result.FindText = Trimmed(setup_.Texts->NotConverted + differentStart);
    while (!result.FindText.empty() && result.FindText.back() == ':') result.FindText.pop_back();
    break;
  }
  if (result.FirstLine == 0 && !named.empty()) {
    std::size_t before = 0;
    while (before < notes.size() && notes[before].Before > 0 && notes[before].Before <= named[0])
      ++before;
    result.FirstLine = finalLine(named[0], before);
    result.FindText = namedWords[0];
  }
  output.AddNotes(notes);
  result.Ran = true;
  result.RunsDifferently = static_cast<int>(result.Differences.size());
  result.NamedBlocks = static_cast<int>(named.size()) + result.RunsDifferently;
  result.Summary = CheckSummary(w, result.NamedBlocks, result.RunsDifferently, result.FirstLine);
  return result;
}

std::string CheckSummary(const CheckTexts& words, int named, int different, int firstLine) {
  const auto with = [](std::string text, int n) {
    const std::size_t at = text.find("%1");
    if (at != std::string::npos) text.replace(at, 2, std::to_string(n));
    return text;
  };
  if (named == 0) return words[kRunsAsItsSource];
  std::string text =
      named == 1 ? words[kOneBlockNotConverted] : with(words[kBlocksNotConverted], named);
  if (different > 0) text += with(words[kOfThemRunDifferently], different);
  if (firstLine > 0) text += with(words[kFirstAtLine], firstLine);
  return text;
}

}  // namespace corvelle::analysis
