#pragma once
// The converter's decisions, free of any window: which reader reads a
// document of a file type with which options, which ConversionCase and writer
// an output kind gives, the input-format label, which output items are greyed,
// how the decimals fields read, and the whole conversion in one step.
#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/check_texts.h"
#include "analysis/conversion_check.h"
#include "analysis/conversion_output.h"
#include "analysis/conversion_text.h"
#include "ncmodel/conv_reader.h"
#include "ncmodel/decimals_assumed.h"
#include "ncmodel/motion_record.h"
#include "ncmodel/nc_context.h"

namespace corvelle::analysis {

// Items of the output list (output kinds).
enum OutputKind : int {
  OutputGCodeRelative = 0,
  OutputGCodeAbsolute = 1,
  OutputGCodeRadius = 2,
  OutputConversational = 3,
  OutputDxf = 4,
  OutputAptCl = 5,
  OutputPostProcessor = 6,
};
inline constexpr int kConvertingOutputKinds = 6;  // kinds 0..5 convert

// ArcOverride: how I, J, K of G-code input are read.
enum ArcOverrideChoice : int {
  ArcOverrideAuto = 0,
  ArcOverrideRelative = 1,
  ArcOverrideAbsolute = 2,
  ArcOverrideRelativeInverse = 3,
};

enum class ConversionWriter { None, GCode, AptCl, Conversational, Dxf };

// The ConversionCase of a document file type and an output kind; 0 when the
// pair converts nothing (same format, a text file, the post-processor item).
int ConversionCaseFor(int fileType, int outputKind);
ConversionWriter WriterForCase(int conversionCase);

// The G-code reader's options for the converter.
ReaderOptions ConversionReaderOptions(int arcOverride, bool ijkNotModalIn);

// The dialog's English texts; the window replaces them by language texts.
struct ConversionDialogTexts {
  std::array<std::string, 4> InputFormatNames = {
      "G-Code", "Conversational CNC program", "APT CL format",
      "Unknown input format. Can not convert this file."};
  std::array<std::string, kConvertingOutputKinds> OutputFormatNames = {
      "G-Code, circle centers relative to circle start point",
      "G-Code, absolute circle/arc centers",
      "G-Code, arc radius defined by R-word",
      "Conversational CNC program",
      "DXF file",
      "APT CL format"};
  std::string PostProcessorItem = "Process file using Quenlor";
  // The notice shown before a conversion until the user turns it off.
  std::array<std::string, 3> NoticeParts = {
      "This CONVERT function aids in converting a CNC program to a new format.",
      " It is NOT designed to achieve a complete conversion in all cases and most programs will "
      "require further editing.",
      " Every output file produced by this function should be carefully reviewed before "
      "attempting to use it on a machine tool."};
  std::string NoticeNoShow = "Don't show this again";
};

inline constexpr std::string_view kInverseSignsSuffix = " ( +/- )";

// The items of the output list: kinds 0..5, then the post-processor item
// when its program is installed.
std::vector<std::string> OutputItemTexts(const ConversionDialogTexts& texts,
                                         bool postProcessorAvailable);

// Can a document of this file type be converted at all?
bool IsConvertibleFileType(int fileType);

// The "Input type" label. For G-code with ArcOverride Auto the program's
// centres are detected from `text` (only then is it read).
std::string InputFormatLabel(const ConversionDialogTexts& texts, int fileType, int arcOverride,
                             std::string_view text, const NcContext& context);

// Is the output item drawn greyed (converting to it creates nothing)? The
// post-processor item never is.
bool IsOutputItemGreyed(int fileType, int item);
// The decimals-out field and its label are enabled for every item but DXF.
bool IsDecimalsOutEnabled(int item);
// The decimals fields: one digit; empty or anything else counts as the
// field's default (4 for the output, the reading rule's 0 for the input).
inline constexpr int kDefaultDecimals = 4;
int DecimalsFieldValue(std::string_view fieldText, int fallback = kDefaultDecimals);
// Keys the decimals fields accept: digits and Backspace.
bool IsDecimalsFieldKey(char key);

// The six values the dialog keeps ("ConvertDlg" slots 0..5).
struct ConversionSettings {
  int DecimalsAssumed = kDefaultDecimalsAssumed;
  int DecimalsOut = kDefaultDecimals;
  bool Comments = false;
  int ArcOverride = ArcOverrideAuto;
  bool IJKNotModalIn = false;
  bool IJKNotModalOut = false;
  // A turning program's X is a diameter (the lathe view's installed
  // setting); G7 and G8 in the program say so themselves.
  bool DiameterX = true;
};

struct ConversionRequest {
  int FileType = FileTypeGCode;
  int OutputKind = OutputGCodeRelative;
  // The source document's whole text and context.
  std::string_view Text;
  NcContext Context;
  ConversionSettings Settings;
  std::string SourceName;
  ConversionTexts Texts;
  // Lines that a conversational program's label calls and repeats may add
  // to its reading; a program that asks for more is not converted.
  std::size_t MaxRepeatedLines = kDefaultMaxRepeatedLines;
  // The account of every word of the source through the reader and the
  // writer (see analysis/word_ledger.h): the tests give one; null for none.
  WordLedger* Ledger = nullptr;
  // The words the check writes and says (see analysis/conversion_check.h).
  CheckTexts Words;
  // Told the share of the check done (0..1) while the output is read back
  // and compared; false stops the conversion there (the output stays as
  // written, unchecked).
  std::function<bool(double)> CheckProgress;
  // Every conversion checks its output. Off only where a measurement sets
  // the check's cost beside the conversion's.
  bool Check = true;
};

// The reader options the converter reads a G-code program with: those
// above, and for a turning program (no Y word, and G7 or G18) the lathe
// view's reading: the ZX plane, U and W as moves, X as a diameter where the
// program or the setting says so.
ReaderOptions ConversionReaderOptionsFor(std::string_view text, const NcContext& context,
                                         const ConversionSettings& settings);

struct ConversionResult {
  // False when the pair converts nothing: no new window is made.
  bool Created = false;
  int ConversionCase = 0;
  // File type the new document gets (G-code 0, text 1 for DXF, APT CL 2,
  // conversational 3).
  int NewFileType = FileTypeGCode;
  // The whole output, from the RunConversion that collects it; empty when
  // the output went to a destination.
  std::string Text;
  // Why nothing was converted, naming the line, when the program holds a
  // value no control takes, or when its label calls and repeats run past the
  // reader's bound; empty otherwise.
  std::string Error;
  // What the check of the output found, and the notes it put in.
  ConversionCheckResult Check;
};

// The message of a program refused for a value no control takes on `line`.
std::string UnwritableValueText(int line);
// The message of a conversational program refused because its label calls
// and repeats run past `maxRepeatedLines` lines beyond its own.
std::string ExpansionTooLargeText(std::size_t maxRepeatedLines);

// Opens the destination of the output once the program is known to convert
// (the pair converts and no value stops it), told the new document's file
// type; the writer then streams into the output it returns, and the check
// reads it back and puts its notes in. Null when no destination could be
// had: nothing is written and nothing is created.
using ConversionDestination = std::function<CheckedOutput*(int newFileType)>;

// Reads the source with the reader its file type needs, writes the output
// kind into the destination as it is made, and checks it (every kind but
// DXF, which no reader here reads back).
ConversionResult RunConversion(const ConversionRequest& request,
                               const ConversionDestination& destination);

// The same, the output collected into the result's Text (tests, small
// programs).
ConversionResult RunConversion(const ConversionRequest& request);

// The check on its own, as a conversion runs it after its writer: `output`
// (a text of the request's output kind, for the request's source) read
// back and compared with the source's run, and the check's notes put into
// it. For DXF, which no reader here reads, nothing.
ConversionCheckResult CheckConversionOutput(const ConversionRequest& request, std::string& output);

}  // namespace corvelle::analysis
