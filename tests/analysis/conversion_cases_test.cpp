// The converter's decisions: case table, reader options, input label, greyed
// items and decimals fields.
#include "analysis/conversion_cases.h"

#include <gtest/gtest.h>

#include "conversion_test_support.h"

namespace corvelle::analysis {
namespace {

using testing::Lines;

// Each pair of input file type and output kind maps to a case number, and each case number to the
// writer that makes it; case 0 stands for no conversion and pairs with ConversionWriter::None. The
// numbers are not consecutive: G-code into APT CL is case 4, G-code into conversational is case 7
// and G-code into DXF is case 10.
TEST(ConversionCaseTable, PairsGiveTheirCaseAndWriter) {
  struct Row {
    int FileType;
    int Kind;
    int Case;
    ConversionWriter Writer;
  };
  const Row rows[] = {
      {FileTypeGCode, OutputGCodeRelative, 1, ConversionWriter::GCode},
      {FileTypeGCode, OutputGCodeAbsolute, 1, ConversionWriter::GCode},
      {FileTypeGCode, OutputGCodeRadius, 1, ConversionWriter::GCode},
      {FileTypeAptCl, OutputGCodeRadius, 2, ConversionWriter::GCode},
      {FileTypeConversational, OutputGCodeRelative, 3, ConversionWriter::GCode},
      {FileTypeGCode, OutputAptCl, 4, ConversionWriter::AptCl},
      {FileTypeConversational, OutputAptCl, 5, ConversionWriter::AptCl},
      {FileTypeGCode, OutputConversational, 7, ConversionWriter::Conversational},
      {FileTypeAptCl, OutputConversational, 8, ConversionWriter::Conversational},
      {FileTypeGCode, OutputDxf, 10, ConversionWriter::Dxf},
      {FileTypeAptCl, OutputDxf, 11, ConversionWriter::Dxf},
      {FileTypeConversational, OutputDxf, 12, ConversionWriter::Dxf},
      // Nothing converts into its own format, from a text file, or by the
      // post-processor item.
      {FileTypeAptCl, OutputAptCl, 0, ConversionWriter::None},
      {FileTypeConversational, OutputConversational, 0, ConversionWriter::None},
      {FileTypeText, OutputGCodeRelative, 0, ConversionWriter::None},
      {FileTypeText, OutputDxf, 0, ConversionWriter::None},
      {FileTypeGCode, OutputPostProcessor, 0, ConversionWriter::None},
  };
  // WriterForCase is fed the expected case, not the returned one, so a wrong case number fails
  // only the first check and the writer check still tests the table's own pairing.
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "file type " << row.FileType << " kind " << row.Kind);
    EXPECT_EQ(ConversionCaseFor(row.FileType, row.Kind), row.Case);
    EXPECT_EQ(WriterForCase(row.Case), row.Writer);
  }
}

// Each same-format conversion and the text-file conversion must report Created false. The APT text
// into DXF shows that the same APT program converts where its pair has a non-zero case.
TEST(ConversionCaseTable, SameFormatAndTextDocumentsCreateNothing) {
  const std::string apt = "GOTO/ 1, 2, 3\r\nFINI";
  const std::string conv = "BEGIN PGM 1 MM\r\nL X+1 FMAX\r\nEND PGM 1 MM";
  EXPECT_FALSE(RunConversion(testing::Request(FileTypeAptCl, OutputAptCl, apt)).Created);
  EXPECT_FALSE(
      RunConversion(testing::Request(FileTypeConversational, OutputConversational, conv)).Created);
  const ConversionResult text =
      RunConversion(testing::Request(FileTypeText, OutputGCodeRelative, "G1 X1"));
  EXPECT_FALSE(text.Created);
  EXPECT_TRUE(text.Text.empty());
  EXPECT_TRUE(RunConversion(testing::Request(FileTypeAptCl, OutputDxf, apt)).Created);
}

TEST(ConversionReaderOptions, ArcOverrideAndNonModalIjkAddTheirBits) {
  // Conversion mode, and a mill's G73, G74 and G76 read as the drilling
  // cycles they are.
  constexpr ReaderOptions kMode = 0x80000 | 0x10000 | 0x20000 | 0x40000;
  // The expected values are written as sums, which equal the bit ORs only because each added bit
  // is clear in kMode. Relative adds 1, Absolute 2 and RelativeInverse 4, and a true second
  // argument adds 0x200 on top, as in kMode + 4 + 0x200.
  EXPECT_EQ(ConversionReaderOptions(ArcOverrideAuto, false), kMode);
  EXPECT_EQ(ConversionReaderOptions(ArcOverrideRelative, false), kMode + 1);
  EXPECT_EQ(ConversionReaderOptions(ArcOverrideAbsolute, false), kMode + 2);
  EXPECT_EQ(ConversionReaderOptions(ArcOverrideRelativeInverse, false), kMode + 4);
  EXPECT_EQ(ConversionReaderOptions(ArcOverrideRelativeInverse, true), kMode + 4 + 0x200);
  // A typed text that is none of the items leaves the index at -1: like Auto.
  EXPECT_EQ(ConversionReaderOptions(-1, false), kMode);
}

TEST(ConversionReaderOptions, ConversionReadsTheAssumedDecimals) {
  // "X2" with 3 decimals assumed means 0.002; feeds are read as they stand.
  ConversionSettings settings;
  settings.DecimalsAssumed = 3;
  // Forcing relative centres means I1 J0 is read as an offset from the arc's start and not left to
  // detection.
  settings.ArcOverride = ArcOverrideRelative;
  const auto lines = testing::Convert(FileTypeGCode, OutputGCodeRelative,
                                      Lines({"G0 X0 Y0", "G2 X2 Y0 I1 J0 F100"}), settings);
  // The output says which rule read the program, under its header.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1],
            "( Numbers without a decimal point were read with 3 decimals assumed: X20 is "
            "0.020. )");
  EXPECT_EQ(lines[3], "G2 X0.0020 I0.0010 J0.0000 F100");
}

// A number no control takes (310 digits read as infinity) would be written
// as "inf": nothing is converted into any kind, and the message names its
// line. APT CL input reads such a number as infinity too.
TEST(ConversionRefusal, ANumberNoControlTakesIsNamedWithItsLine) {
  // This is a 1 followed by 309 zeros, about 1e309, which is past the largest double of about
  // 1.8e308, so it reads as infinity.
  const std::string huge = "1" + std::string(309, '0') + ".";
  const struct {
    int FileType;
    std::string Program;
    int Line;
  } rows[] = {
      {FileTypeGCode, Lines({"G0 X0 Y0", "G1 X10.", "G1 X" + huge, "M30"}), 3},
      {FileTypeGCode, Lines({"G0 X0 Y0", "G2 X10. Y0 I" + huge + " J0"}), 2},
      {FileTypeAptCl, Lines({"RAPID", "GOTO/1e400,0,0", "FINI"}), 2},
  };
  for (const auto& row : rows) {
    // Every output kind below kConvertingOutputKinds is tried, and pairs with case 0 are skipped,
    // so each real conversion of each row must refuse.
    for (int kind = OutputGCodeRelative; kind < kConvertingOutputKinds; ++kind) {
      if (ConversionCaseFor(row.FileType, kind) == 0) continue;
      SCOPED_TRACE(row.Program.substr(0, 40) + ", kind " + std::to_string(kind));
      const ConversionResult result =
          RunConversion(testing::Request(row.FileType, kind, row.Program));
      EXPECT_FALSE(result.Created);
      EXPECT_TRUE(result.Text.empty());
      EXPECT_EQ(result.Error, UnwritableValueText(row.Line));
      EXPECT_NE(result.Error.find("Line " + std::to_string(row.Line) + " "), std::string::npos);
    }
  }
  // Forty digits are a number like any other.
  const ConversionResult fine = RunConversion(testing::Request(
      FileTypeGCode, OutputGCodeRelative, Lines({"G0 X0", "G1 X0." + std::string(39, '1')})));
  // The value 0.111… with thirty-nine ones after the point is long but finite, so it converts with
  // no error.
  EXPECT_TRUE(fine.Created);
  EXPECT_TRUE(fine.Error.empty());
}

// A conversational program whose label repeats run past the reader's bound
// would be converted only up to where the reading stopped: no output kind
// is made of it, and the message says why. Within the bound it converts.
TEST(ConversionRefusal, LabelRepeatsPastTheReadersBoundConvertNothing) {
  // Twenty body lines repeated 65000 times would give 1,300,000 lines, far past the bound of 1000.
  // Three repeats give 60 lines, which stay within it.
  constexpr std::size_t kBound = 1000;
  constexpr int kBodyLines = 20;
  // The label body sits after M30 between LBL 1 and LBL 0, so it runs only through the CALL LBL 1
  // REP n line.
  const auto program = [&](int repeats) {
    std::string text =
        Lines({"BEGIN PGM 1 MM", "TOOL CALL 1 Z S2000", "L X+0 Y+0 Z+5 R0 FMAX",
               "CALL LBL 1 REP " + std::to_string(repeats), "L Z+50 FMAX", "M30", "LBL 1"});
    for (int i = 0; i < kBodyLines; ++i) text += "\r\nL IX+1 F100";
    return text + "\r\n" + Lines({"LBL 0", "END PGM 1 MM"});
  };
  constexpr int kTooManyRepeats = 65000;
  constexpr int kFewRepeats = 3;
  for (int kind = OutputGCodeRelative; kind < kConvertingOutputKinds; ++kind) {
    if (ConversionCaseFor(FileTypeConversational, kind) == 0) continue;
    SCOPED_TRACE("kind " + std::to_string(kind));
    const std::string tooMany = program(kTooManyRepeats);
    ConversionRequest request = testing::Request(FileTypeConversational, kind, tooMany);
    request.MaxRepeatedLines = kBound;
    bool destinationOpened = false;
    // The callback only records that a destination was asked for. The refusal must come before any
    // output is opened, so the flag must stay false.
    const ConversionResult refused = RunConversion(request, [&](int) -> CheckedOutput* {
      destinationOpened = true;
      return nullptr;
    });
    EXPECT_FALSE(refused.Created);
    EXPECT_FALSE(destinationOpened);
    EXPECT_EQ(refused.Error, ExpansionTooLargeText(kBound));
    // Running the same request with no callback must also give empty text.
    EXPECT_TRUE(RunConversion(request).Text.empty());

    const std::string fewer = program(kFewRepeats);
    // Only the text of the request changes, so the same 1000-line bound applies to the 60 expanded
    // lines.
    request.Text = fewer;
    const ConversionResult converted = RunConversion(request);
    EXPECT_TRUE(converted.Created);
    EXPECT_TRUE(converted.Error.empty()) << converted.Error;
  }
}

TEST(InputFormatLabel, FollowsFileTypeArcOverrideAndDetection) {
  const ConversionDialogTexts texts;
  const NcContext context;
  // Centres far from the start but on the circle about the origin: absolute.
  const std::string absolute = Lines({"G0 X10 Y0", "G3 X0 Y10 I0 J0", "G3 X-10 Y0 I0 J0"});
  // Both arcs here give their centre as offsets from the arc's start. From 10,0 the offset I-10
  // points at the origin, and from 0,10 the offset J-10 does too.
  const std::string relative = Lines({"G0 X10 Y0", "G3 X0 Y10 I-10 J0", "G3 X-10 Y0 I0 J-10"});
  const std::string radius = Lines({"G0 X10 Y0", "G3 X0 Y10 R10"});
  EXPECT_EQ(InputFormatLabel(texts, FileTypeGCode, ArcOverrideAuto, absolute, context),
            "G-Code, absolute circle/arc centers");
  EXPECT_EQ(InputFormatLabel(texts, FileTypeGCode, ArcOverrideAuto, relative, context),
            "G-Code, circle centers relative to circle start point");
  EXPECT_EQ(InputFormatLabel(texts, FileTypeGCode, ArcOverrideAuto, radius, context),
            "G-Code, arc radius defined by R-word");
  EXPECT_EQ(InputFormatLabel(texts, FileTypeGCode, ArcOverrideRelativeInverse, absolute, context),
            "G-Code, circle centers relative to circle start point ( +/- )");
  // A forced override wins over detection: relative centres are labelled absolute when Absolute is
  // chosen, and an index of -1 gives an empty label.
  EXPECT_EQ(InputFormatLabel(texts, FileTypeGCode, ArcOverrideAbsolute, relative, context),
            "G-Code, absolute circle/arc centers");
  EXPECT_EQ(InputFormatLabel(texts, FileTypeGCode, -1, relative, context), "");
  EXPECT_EQ(InputFormatLabel(texts, FileTypeAptCl, ArcOverrideAuto, "", context), "APT CL format");
  EXPECT_EQ(InputFormatLabel(texts, FileTypeConversational, ArcOverrideAuto, "", context),
            "Conversational CNC program");
  EXPECT_EQ(InputFormatLabel(texts, FileTypeText, ArcOverrideAuto, "", context),
            "Unknown input format. Can not convert this file.");
  EXPECT_FALSE(IsConvertibleFileType(FileTypeText));
  EXPECT_TRUE(IsConvertibleFileType(FileTypeConversational));
}

TEST(ConversionDialogItems, GreyedItemsFollowTheDocumentsFileType) {
  // G-code greys no item, APT CL and conversational each grey only their own format, and a text
  // file greys every item except the post-processor. The decimals-out field is enabled for every
  // item except DXF.
  for (int item = 0; item <= OutputPostProcessor; ++item) {
    SCOPED_TRACE(item);
    EXPECT_FALSE(IsOutputItemGreyed(FileTypeGCode, item));
    EXPECT_EQ(IsOutputItemGreyed(FileTypeAptCl, item), item == OutputAptCl);
    EXPECT_EQ(IsOutputItemGreyed(FileTypeConversational, item), item == OutputConversational);
    EXPECT_EQ(IsOutputItemGreyed(FileTypeText, item), item != OutputPostProcessor);
    EXPECT_EQ(IsDecimalsOutEnabled(item), item != OutputDxf);
  }
}

TEST(ConversionDialogItems, PostProcessorItemOnlyWhenInstalled) {
  const ConversionDialogTexts texts;
  // The item list has six entries, or seven once the post-processor is installed, and each entry's
  // text is found at the index of its output constant.
  const auto without = OutputItemTexts(texts, false);
  ASSERT_EQ(without.size(), 6u);
  EXPECT_EQ(without[OutputConversational], "Conversational CNC program");
  EXPECT_EQ(without[OutputDxf], "DXF file");
  EXPECT_EQ(without[OutputAptCl], "APT CL format");
  const auto with = OutputItemTexts(texts, true);
  ASSERT_EQ(with.size(), 7u);
  EXPECT_EQ(with[OutputPostProcessor], "Process file using Quenlor");
}

TEST(ConversionDialogItems, DecimalsFieldsReadOneDigitElseFour) {
  // A field holding one digit reads as that digit, and an empty or non-digit field reads as
  // kDefaultDecimals. The key filter lets through digits and backspace but not a minus sign or a
  // point.
  EXPECT_EQ(DecimalsFieldValue("0"), 0);
  EXPECT_EQ(DecimalsFieldValue("7"), 7);
  EXPECT_EQ(DecimalsFieldValue(""), kDefaultDecimals);
  EXPECT_EQ(DecimalsFieldValue("x"), kDefaultDecimals);
  EXPECT_TRUE(IsDecimalsFieldKey('5'));
  EXPECT_TRUE(IsDecimalsFieldKey('\b'));
  EXPECT_FALSE(IsDecimalsFieldKey('-'));
  EXPECT_FALSE(IsDecimalsFieldKey('.'));
}

TEST(ConversionSourceName, UntitledDocumentsUseTheCaptionWithoutTheModifiedMark) {
  // A file path is returned unchanged. For the name "^~^3" the window caption is used instead,
  // with the trailing " *" modified mark removed whether it is present or not.
  EXPECT_EQ(ConversionSourceName("/tmp/a.nc", "a.nc *"), "/tmp/a.nc");
  EXPECT_EQ(ConversionSourceName("^~^3", "Untitled3 *"), "Untitled3");
  EXPECT_EQ(ConversionSourceName("^~^3", "Untitled3"), "Untitled3");
}

}  // namespace
}  // namespace corvelle::analysis
