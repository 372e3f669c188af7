#include "analysis/conversion_cases.h"

#include <new>
#include <optional>
#include <vector>

#include "analysis/aptcl_writer.h"
#include "analysis/conv_writer.h"
#include "analysis/dxf_writer.h"
#include "analysis/gcode_writer.h"
#include "analysis/word_ledger.h"
#include "ncmodel/apt_cl_reader.h"
#include "ncmodel/arc_centre_scan.h"
#include "ncmodel/conv_reader.h"
#include "ncmodel/gcode_reader.h"
#include "ncmodel/motion_record_sink.h"
#include "ncmodel/nc_chars.h"
#include "ncmodel/parse_block_words.h"
#include "ncmodel/subprogram_expansion.h"

namespace corvelle::analysis {
namespace {

struct CaseRow {
  int FileType;
  int FirstKind;
  int LastKind;
  int Case;
  ConversionWriter Writer;
};

// Pairs of input file type and output kinds that convert.
constexpr CaseRow kCases[] = {
    {FileTypeGCode, OutputGCodeRelative, OutputGCodeRadius, 1, ConversionWriter::GCode},
    {FileTypeAptCl, OutputGCodeRelative, OutputGCodeRadius, 2, ConversionWriter::GCode},
    {FileTypeConversational, OutputGCodeRelative, OutputGCodeRadius, 3, ConversionWriter::GCode},
    {FileTypeGCode, OutputAptCl, OutputAptCl, 4, ConversionWriter::AptCl},
    {FileTypeConversational, OutputAptCl, OutputAptCl, 5, ConversionWriter::AptCl},
    {FileTypeGCode, OutputConversational, OutputConversational, 7,
     ConversionWriter::Conversational},
    {FileTypeAptCl, OutputConversational, OutputConversational, 8,
     ConversionWriter::Conversational},
    {FileTypeGCode, OutputDxf, OutputDxf, 10, ConversionWriter::Dxf},
    {FileTypeAptCl, OutputDxf, OutputDxf, 11, ConversionWriter::Dxf},
    {FileTypeConversational, OutputDxf, OutputDxf, 12, ConversionWriter::Dxf},
};

// The G-code reader in conversion mode: blocks stay as written (no
// subprogram expansion), feeds are read as they stand.
constexpr ReaderOptions kConversionMode = ReaderOptionBits::ConversionMode;

int NewFileTypeOf(ConversionWriter writer) {
  switch (writer) {
    case ConversionWriter::AptCl:
      return FileTypeAptCl;
    case ConversionWriter::Conversational:
      return FileTypeConversational;
    case ConversionWriter::Dxf:
      return FileTypeText;
    default:
      return FileTypeGCode;
  }
}

// The reading of the source with the reader its file type needs: run once for
// the writer's look-ahead and once to write, each time a chunk of records at
// a time. `cutShort` is set when a conversational program's label calls and
// repeats ran past the reader's bound, so that the records stop before the
// program's end. Memory running out in the reader throws std::bad_alloc: a
// reading that lost its last records must not be written as the whole.
RecordReading ReadingOf(const ConversionRequest& request, std::string_view text, bool& cutShort) {
  switch (request.FileType) {
    case FileTypeGCode:
      return [&request, text](MotionRecordSink& sink) {
        GCodeReadRequest read;
        read.Text = text;
        read.Options = ConversionReaderOptionsFor(request.Text, request.Context, request.Settings);
        read.DecimalsAxis = request.Settings.DecimalsAssumed;
        read.DecimalsFeed = 0;
        NcContext context = request.Context;
        context.SetFileType(FileTypeGCode);
        BuildMotionRecords(context, read, sink);
      };
    case FileTypeAptCl:
      return [&request](MotionRecordSink& sink) {
        AptReaderOptions options;
        options.KeepPrint = true;
        // A statement with a word the reader passes over is named by every
        // output, and told to the account of the words where one is kept.
        options.MarkNotFollowed = true;
        options.Account = request.Ledger;
        ReadAptClProgram(request.Text, request.Context, options, sink);
      };
    case FileTypeConversational:
      return [&request, &cutShort](MotionRecordSink& sink) {
        // Label calls run where they are called, as a G-code program's calls
        // are expanded: every output writes each call's moves from where it
        // runs (a body of increments written once would start at one place,
        // and leave G91 in force after the return).
        ConversationalReadOptions options;
        options.Labels = ConversationalLabels::Expand;
        options.MaxRepeatedLines = request.MaxRepeatedLines;
        options.MarkParameterFunctions = true;
        options.MarkNotFollowed = true;
        options.Account = request.Ledger;
        switch (ReadConversationalProgram(request.Text, request.Context, options, sink)) {
          case ConversationalReadStatus::OutOfMemory:
            throw std::bad_alloc();
          case ConversationalReadStatus::ExpansionLimitReached:
            cutShort = true;
            break;
          case ConversationalReadStatus::Ok:
            break;
        }
      };
    default:
      return [](MotionRecordSink&) {};
  }
}

// Could the text hold a call (M97, M98 or M198, however written: "M098",
// "m 98", "M98.0")? Errs towards yes: a letter M followed, past blanks and
// leading zeros, by 97, 98 or 198, comments included.
bool MayCallSubprograms(std::string_view text) {
  for (std::size_t at = text.find_first_of("Mm"); at != std::string_view::npos;
       at = text.find_first_of("Mm", at + 1)) {
    std::size_t i = at + 1;
    while (i < text.size() &&
           (text[i] == ' ' || text[i] == '\t' || text[i] == '+' || text[i] == '0'))
      ++i;
    const std::string_view rest = text.substr(i, 3);
    if (rest.starts_with("97") || rest.starts_with("98") || rest.starts_with("198")) return true;
  }
  return false;
}

// A program with subprogram calls, for an output without calls of the same
// meaning (APT CL, conversational, DXF): the calls replaced by the called
// blocks, so that every call's moves are written where that call runs them.
// Empty when the program calls nothing. `lineMap` receives the document's
// line (1-based) of every expanded line.
std::string ExpandedForWriter(const ConversionRequest& request, ConversionWriter writer,
                              std::vector<std::int32_t>& lineMap) {
  if (request.FileType != FileTypeGCode || writer == ConversionWriter::GCode) return {};
  NcContext context = request.Context;
  context.SetFileType(FileTypeGCode);
  // A program that calls nothing is not copied only to find nothing to
  // expand: the copy would be as large as the program.
  if (!MayCallSubprograms(request.Text)) return {};
  std::string expanded;
  // A call the expansion could not follow is marked in the expanded text
  // (a label the file lacks, a subprogram in the control's memory): the
  // writers say it, even where no call was expanded.
  const bool any = ExpandSubprograms(request.Text, expanded, lineMap, 0, context);
  if (!any && expanded.find(kMarkerNotFound) == std::string::npos) return {};
  return expanded;
}

// The document's own line of a line of the text read: an expanded program's
// line is named by the line of the document it came from.
int DocumentLine(int readLine, const std::vector<std::int32_t>& lineMap) {
  if (lineMap.empty() || readLine < 1 || static_cast<std::size_t>(readLine) > lineMap.size())
    return readLine;
  return lineMap[static_cast<std::size_t>(readLine) - 1];
}

// The header's word on how a turning program's X was read: the same file
// converts to X20 or X40 by that reading, so the output says which it took.
constexpr std::string_view kReadAsDiameters = "Turning program: X words read as diameters.";
constexpr std::string_view kReadAsRadii = "Turning program: X words read as radii.";
// ... and its feed modes' words, where they are not the G98 and G99 most
// lathes take: a feed per revolution comes back under the source's word.
constexpr std::string_view kFeedCodesG94G95 = "Feed modes named G94 and G95.";
std::string TurningReadingText(ReaderOptions options, bool feedCodesG94G95) {
  if (!(options & ReaderOptionBits::Lathe)) return {};
  std::string text((options & ReaderOptionBits::DiameterX) ? kReadAsDiameters : kReadAsRadii);
  if (feedCodesG94G95) text += " " + std::string(kFeedCodesG94G95);
  return text;
}

// Does a turning program name its feed modes G94 and G95? A G94 that gives
// a place without a motion code is the facing cycle of the lathes that take
// G98 and G99.
bool NamesFeedCodesG94G95(std::string_view text, const NcContext& context) {
  NcContext gcode = context;
  gcode.SetFileType(FileTypeGCode);
  ParsedBlockRecord words;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = text.size();
    ParseBlockWords(text.substr(at, end - at), 0, gcode, words);
    bool place = false, g94 = false, motion = false;
    for (int i = 1; i <= words.WordCount; ++i) {
      const int letter = AsciiUpper(words.WordLetter[i]);
      const double v = words.WordValue[i];
      if (letter == 'X' || letter == 'Z' || letter == 'U' || letter == 'W') place = true;
      if (letter != 'G') continue;
      if (v == 98 || v == 99) return false;
      if (v == 95) return true;
      if (v == 94) g94 = true;
      if (v == 0 || v == 1 || v == 2 || v == 3) motion = true;
    }
    if (g94 && (!place || motion)) return true;
    at = end + 1;
  }
  return false;
}

// APT CL and conversational positions are the tool's own (an X is a
// radius): a turning program's head says how its G-code source wrote X, and
// the G-code written back writes X the same way. The note stands in the
// comment lines of the head (APT CL cards may carry it over two).
constexpr int kHeadLinesWithNote = 6;
TurningX TurningNoteOf(const SourceLines& source, bool* feedCodesG94G95 = nullptr) {
  std::string head;
  for (int n = 1; n <= kHeadLinesWithNote && n <= source.LineCount(); ++n) {
    std::string_view line = source.Line(n);
    if (line.starts_with("$$"))
      line.remove_prefix(2);
    else if (line.starts_with(";"))
      line.remove_prefix(1);
    else
      continue;
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    head += ' ';
    head += line;
  }
  if (feedCodesG94G95 != nullptr)
    *feedCodesG94G95 = head.find(kFeedCodesG94G95) != std::string::npos;
  if (head.find(kReadAsDiameters) != std::string::npos) return TurningX::Diameters;
  if (head.find(kReadAsRadii) != std::string::npos) return TurningX::Radii;
  return TurningX::None;
}

std::string TurningWritingText(TurningX x, bool feedCodesG94G95) {
  if (x == TurningX::None) return {};
  std::string text = x == TurningX::Diameters ? "Turning program: X words written as diameters."
                                              : "Turning program: X words written as radii.";
  if (feedCodesG94G95) text += " " + std::string(kFeedCodesG94G95);
  return text;
}

}  // namespace

int ConversionCaseFor(int fileType, int outputKind) {
  for (const CaseRow& row : kCases)
    if (row.FileType == fileType && outputKind >= row.FirstKind && outputKind <= row.LastKind)
      return row.Case;
  return 0;
}

ConversionWriter WriterForCase(int conversionCase) {
  for (const CaseRow& row : kCases)
    if (row.Case == conversionCase) return row.Writer;
  return ConversionWriter::None;
}

ReaderOptions ConversionReaderOptions(int arcOverride, bool ijkNotModalIn) {
  ReaderOptions options = kConversionMode | ReaderOptionBits::MillDrillingCycles;
  if (arcOverride == ArcOverrideRelative) options |= ReaderOptionBits::ArcCentreRelative;
  if (arcOverride == ArcOverrideAbsolute) options |= ReaderOptionBits::ArcCentreAbsolute;
  if (arcOverride == ArcOverrideRelativeInverse)
    options |= ReaderOptionBits::ArcCentreRelativeInverse;
  if (ijkNotModalIn) options |= ReaderOptionBits::NonModalIJK;
  return options;
}

ReaderOptions ConversionReaderOptionsFor(std::string_view text, const NcContext& context,
                                         const ConversionSettings& settings) {
  ReaderOptions options = ConversionReaderOptions(settings.ArcOverride, settings.IJKNotModalIn);
  constexpr double kDiameterMode = 7;
  constexpr double kRadiusMode = 8;
  constexpr double kZxPlane = 18;
  NcContext gcode = context;
  gcode.SetFileType(FileTypeGCode);
  ParsedBlockRecord words;
  bool turning = false;
  bool diameter = settings.DiameterX;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = text.size();
    ParseBlockWords(text.substr(at, end - at), 0, gcode, words);
    for (int i = 1; i <= words.WordCount; ++i) {
      const int letter = AsciiUpper(words.WordLetter[i]);
      const double v = words.WordValue[i];
      if (letter == 'Y') return options;
      if (letter != 'G') continue;
      if (v == kDiameterMode || v == kZxPlane) turning = true;
      if (v == kDiameterMode) diameter = true;
      if (v == kRadiusMode) diameter = false;
    }
    at = end + 1;
  }
  if (!turning) return options;
  options &= ~ReaderOptionBits::MillDrillingCycles;
  options |= ReaderOptionBits::Lathe | ReaderOptionBits::DefaultPlaneG18 |
             ReaderOptionBits::IncrementalUVW;
  if (diameter) options |= ReaderOptionBits::DiameterX;
  return options;
}

std::vector<std::string> OutputItemTexts(const ConversionDialogTexts& texts,
                                         bool postProcessorAvailable) {
  std::vector<std::string> items(texts.OutputFormatNames.begin(), texts.OutputFormatNames.end());
  if (postProcessorAvailable) items.push_back(texts.PostProcessorItem);
  return items;
}

bool IsConvertibleFileType(int fileType) {
  return fileType == FileTypeGCode || fileType == FileTypeAptCl ||
         fileType == FileTypeConversational;
}

std::string InputFormatLabel(const ConversionDialogTexts& texts, int fileType, int arcOverride,
                             std::string_view text, const NcContext& context) {
  const auto& out = texts.OutputFormatNames;
  switch (fileType) {
    case FileTypeGCode:
      switch (arcOverride) {
        case ArcOverrideRelative:
          return out[OutputGCodeRelative];
        case ArcOverrideAbsolute:
          return out[OutputGCodeAbsolute];
        case ArcOverrideRelativeInverse:
          return out[OutputGCodeRelative] + std::string(kInverseSignsSuffix);
        case ArcOverrideAuto: {
          NcContext gcode = context;
          gcode.SetFileType(FileTypeGCode);
          switch (DetectArcCenterMode(text, false, gcode, true)) {
            case ArcCentresRelative:
              return out[OutputGCodeRelative];
            case ArcCentresAbsolute:
              return out[OutputGCodeAbsolute];
            case ArcCentresNone:
              return out[OutputGCodeRadius];
            default:
              return texts.InputFormatNames[0];
          }
        }
        default:
          return {};
      }
    case FileTypeAptCl:
      return texts.InputFormatNames[2];
    case FileTypeConversational:
      return texts.InputFormatNames[1];
    default:
      return texts.InputFormatNames[3];
  }
}

bool IsOutputItemGreyed(int fileType, int item) {
  if (item < 0 || item >= kConvertingOutputKinds) return false;
  switch (fileType) {
    case FileTypeGCode:
      return false;
    case FileTypeAptCl:
      return item == OutputAptCl;
    case FileTypeConversational:
      return item == OutputConversational;
    default:
      return true;
  }
}

bool IsDecimalsOutEnabled(int item) { return item != OutputDxf; }

int DecimalsFieldValue(std::string_view fieldText, int fallback) {
  if (fieldText.size() != 1 || fieldText[0] < '0' || fieldText[0] > '9') return fallback;
  return fieldText[0] - '0';
}

bool IsDecimalsFieldKey(char key) {
  constexpr char kBackspace = 8;
  return (key >= '0' && key <= '9') || key == kBackspace;
}

std::string UnwritableValueText(int line) {
  return "Line " + std::to_string(line) + " holds a number no control can take (more than " +
         std::to_string(kMaxNumberDigits) +
         " digits, or beyond the range of a number). The program was not converted.";
}

std::string ExpansionTooLargeText(std::size_t maxRepeatedLines) {
  return "The program's label calls and repeats run to more than " +
         std::to_string(maxRepeatedLines) +
         " lines beyond its own, and its reading stopped there. The program was not converted.";
}

namespace {

// The check of a conversion's output. A G-code copy of a program with calls
// runs each call where it is made: its source's run is read so, by the
// check itself (the writer's reading keeps the blocks where they are
// written), and so is the output's.
ConversionCheckSetup CheckSetupFor(const ConversionRequest& request, int conversionCase,
                                   ReaderOptions readOptions, const TextSourceLines& source,
                                   std::string_view text, bool anySubprogram) {
  const ConversionWriter writer = WriterForCase(conversionCase);
  ConversionCheckSetup setup;
  setup.SourceFileType = request.FileType;
  setup.OutputFileType = NewFileTypeOf(writer);
  setup.SourceReadOptions = readOptions;
  setup.OutputKind = request.OutputKind;
  setup.OutputCopiesSource = conversionCase == 1;
  setup.DecimalsAssumed = request.Settings.DecimalsAssumed;
  setup.DiameterX = request.Settings.DiameterX;
  setup.DecimalsOut = request.Settings.DecimalsOut;
  setup.Source = &source;
  setup.Texts = &request.Texts;
  setup.Words = &request.Words;
  setup.OutputContext = request.Context;
  setup.OutputContext.SetFileType(NewFileTypeOf(writer));
  setup.Progress = request.CheckProgress;
  if (setup.OutputCopiesSource && anySubprogram) {
    setup.SourceRun = [&request, text, readOptions](MotionRecordSink& sink) {
      GCodeReadRequest read;
      read.Text = text;
      read.Options = readOptions & ~ReaderOptionBits::ConversionMode;
      read.DecimalsAxis = request.Settings.DecimalsAssumed;
      read.DecimalsFeed = 0;
      NcContext context = request.Context;
      context.SetFileType(FileTypeGCode);
      BuildMotionRecords(context, read, sink);
    };
  }
  return setup;
}

}  // namespace

ConversionCheckResult CheckConversionOutput(const ConversionRequest& request, std::string& output) {
  const int conversionCase = ConversionCaseFor(request.FileType, request.OutputKind);
  const ConversionWriter writer = WriterForCase(conversionCase);
  if (writer == ConversionWriter::None || writer == ConversionWriter::Dxf) return {};
  std::vector<std::int32_t> lineMap;
  const std::string expanded = ExpandedForWriter(request, writer, lineMap);
  const std::string_view text = expanded.empty() ? std::string_view(request.Text) : expanded;
  const TextSourceLines source(text);
  bool cutShort = false;
  const RecordReading reading = ReadingOf(request, text, cutShort);
  const ReaderOptions options =
      request.FileType == FileTypeGCode
          ? ConversionReaderOptionsFor(request.Text, request.Context, request.Settings)
          : 0;
  const bool anySubprogram = conversionCase == 1 && LookAheadOf(reading, {}).AnySubprogram();
  ConversionCheckSetup setup =
      CheckSetupFor(request, conversionCase, options, source, text, anySubprogram);
  if (!setup.SourceRun) setup.SourceRun = reading;
  ConversionCheck check(std::move(setup));
  StringCheckedOutput written;
  written.Text() = std::move(output);
  ConversionCheckResult result = check.Finish(written);
  output = std::move(written.Text());
  return result;
}

ConversionResult RunConversion(const ConversionRequest& request,
                               const ConversionDestination& destination) {
  ConversionResult result;
  result.ConversionCase = ConversionCaseFor(request.FileType, request.OutputKind);
  const ConversionWriter writer = WriterForCase(result.ConversionCase);
  if (writer == ConversionWriter::None) return result;

  // Every reader ends a block at CR, LF or CR LF alike: the document is read
  // as it stands, without a copy, and no record is kept past its chunk.
  std::vector<std::int32_t> lineMap;
  const std::string expanded = ExpandedForWriter(request, writer, lineMap);
  const std::string_view text = expanded.empty() ? std::string_view(request.Text) : expanded;
  const TextSourceLines source(text);
  WriterInput input;
  bool cutShort = false;
  input.Reading = ReadingOf(request, text, cutShort);
  input.CallsExpanded = !expanded.empty() || request.FileType == FileTypeConversational;
  input.RecordsFollowCalls = request.FileType == FileTypeConversational;
  if (request.FileType == FileTypeGCode)
    input.ReadOptions = ConversionReaderOptionsFor(request.Text, request.Context, request.Settings);
  const WriterLookAhead ahead = LookAheadOf(input.Reading, {});
  // A reading that stopped before the program's end would be written as if
  // it were the whole program: nothing is converted.
  if (cutShort) {
    result.Error = ExpansionTooLargeText(request.MaxRepeatedLines);
    return result;
  }
  // A number no control takes (it reads as infinity, or has more digits
  // than any control reads) would be written as "inf" or lost: nothing is
  // converted, and the line is named.
  if (ahead.UnwritableLine() != 0) {
    result.Error = UnwritableValueText(DocumentLine(ahead.UnwritableLine(), lineMap));
    return result;
  }
  input.LookAhead = &ahead;
  input.Source = &source;
  input.SourceText = text;
  input.SourceName = request.SourceName;
  input.Texts = &request.Texts;
  input.OutputKind = request.OutputKind;
  input.DecimalsOut = request.Settings.DecimalsOut;
  input.DecimalsAssumed = request.Settings.DecimalsAssumed;
  input.Comments = request.Settings.Comments;
  input.ConversionCase = result.ConversionCase;
  input.IJKNotModalOut = request.Settings.IJKNotModalOut;
  input.OutputContext = request.Context;
  // Numbers without a decimal point: the output says which rule read them,
  // so "I20" turned into 0.0020 never passes without a word.
  if (request.FileType == FileTypeGCode && ahead.AnyWithoutDecimalPoint())
    input.Notice = DecimalsAssumedRuleText(request.Settings.DecimalsAssumed);
  if (request.FileType == FileTypeGCode) {
    const bool lathe = (input.ReadOptions & ReaderOptionBits::Lathe) != 0;
    const std::string turning = TurningReadingText(
        input.ReadOptions, lathe && NamesFeedCodesG94G95(request.Text, request.Context));
    if (!turning.empty()) input.Notice += (input.Notice.empty() ? "" : " ") + turning;
  } else if (writer == ConversionWriter::GCode) {
    input.Turning = TurningNoteOf(source, &input.TurningFeedCodesG94G95);
    input.Notice = TurningWritingText(input.Turning, input.TurningFeedCodesG94G95);
  }
  input.OutputContext.SetFileType(NewFileTypeOf(writer));
  input.Ledger = request.Ledger;

  CheckedOutput* const sink = destination(NewFileTypeOf(writer));
  if (sink == nullptr) return result;
  // The check watches the writer's own reading of the source go by: the
  // source is read no third time.
  std::optional<ConversionCheck> check;
  if (request.Check && writer != ConversionWriter::Dxf) {
    check.emplace(CheckSetupFor(request, result.ConversionCase, input.ReadOptions, source, text,
                                ahead.AnySubprogram()));
    if (!check->ReadsSourceItself()) input.Reading = check->Watch(std::move(input.Reading));
  }
  switch (writer) {
    case ConversionWriter::GCode:
      WriteGCode(input, *sink);
      break;
    case ConversionWriter::AptCl:
      WriteAptCl(input, *sink);
      break;
    case ConversionWriter::Conversational:
      WriteConversational(input, *sink);
      break;
    case ConversionWriter::Dxf:
      WriteDxf(input, *sink);
      break;
    case ConversionWriter::None:
      break;
  }
  result.Created = true;
  result.NewFileType = NewFileTypeOf(writer);
  if (check) result.Check = check->Finish(*sink);
  return result;
}

ConversionResult RunConversion(const ConversionRequest& request) {
  StringCheckedOutput sink;
  ConversionResult result = RunConversion(request, [&](int) -> CheckedOutput* {
    sink.Text().reserve(request.Text.size() + request.Text.size() / 4);
    return &sink;
  });
  result.Text = std::move(sink.Text());
  return result;
}

}  // namespace corvelle::analysis
