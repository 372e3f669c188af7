// Programs come with CR LF, LF or CR line breaks (CAM output on Linux and the
// text the preview gets have LF alone). Every reader and scan that walks lines
// must read the three forms of one program alike, Line numbers included.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ncmodel/apt_cl_reader.h"
#include "ncmodel/arc_centre_scan.h"
#include "ncmodel/block_lines.h"
#include "ncmodel/conv_reader.h"
#include "ncmodel/gcode_reader.h"
#include "ncmodel/subprogram_expansion.h"

namespace corvelle {
namespace {

using Records = std::vector<CorvelleExportRecMemory>;

// Pairs the name shown in a failure trace with the break text joined between lines.
struct Form {
  const char* name;
  const char* lineBreak;
};
// CR LF comes first and is also the form that every expected result below is read from.
constexpr Form kForms[] = {{"CR LF", "\r\n"}, {"LF", "\n"}, {"CR", "\r"}};

// The break goes only between lines, so a final empty string in lines gives text that ends with a
// break.
std::string Join(const std::vector<std::string>& lines, const char* lineBreak) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) text += lineBreak;
    text += lines[i];
  }
  return text;
}

// Records compared byte for byte: every field, Line and Index included.
void ExpectSameRecords(const Records& got, const Records& want) {
  // Sizes must match before records are indexed side by side.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "record " << i << " line " << got[i].Line);
    // The named checks show which field differs before memcmp reports only that the bytes differ.
    EXPECT_EQ(got[i].Line, want[i].Line);
    EXPECT_EQ(got[i].X, want[i].X);
    EXPECT_EQ(got[i].Y, want[i].Y);
    EXPECT_EQ(got[i].I, want[i].I);
    // memcmp compares every byte of the record, so any field the checks above leave out must match
    // too.
    EXPECT_EQ(std::memcmp(&got[i], &want[i], sizeof got[i]), 0);
  }
}

Records ReadGCode(const std::string& text, ReaderOptions options) {
  GCodeReadRequest request;
  request.Text = text;
  request.Options = options;
  // A fixed caret line makes the caret flag land on the same record in every form, so it does not
  // break the byte-for-byte comparison.
  request.CaretLine = 5;
  Records records;
  BuildMotionRecords(NcContext(), request, records);
  return records;
}

// A milling program with the things that walk lines: arcs by centre and by
// radius (the centre-mode scan), subprogram calls of each kind with repeats
// (the expansion), a drilling cycle, comments and empty lines.
const std::vector<std::string> kMilling = {
    "%",
    "O1000 (LINE BREAKS)",
    "N1 T1 M6",
    "N2 G90 G17 G0 X0. Y0. Z5.",
    "",
    "N3 G1 Z-1. F200.",
    "N4 G1 X10. Y0.",
    "N5 G2 X20. Y0. I5. J0.",
    "N6 G3 X10. Y0. R5.",
    "(CALLS)",
    "N7 M98 P100 L2",
    "N8 M97 P20",
    "N9 M198 P200",
    "N10 G81 X5. Y5. Z-3. R1. F100.",
    "N11 G80",
    "N12 M30",
    "O100",
    "G91 G1 X1. Y1.",
    "G90",
    "M99",
    "N20 G1 X30. Y30.",
    "M99",
    "O200",
    "G2 X40. Y30. I5. J0.",
    "M99",
};

TEST(LineBreaks, GCodeReaderReadsEachFormAlike) {
  // The options value is passed unchanged to every read of each form, so only the break text
  // differs.
  const Records want = ReadGCode(Join(kMilling, "\r\n"), 0x70000);
  // Calls expanded: 16 main lines, O100 twice (4 lines each), N20..M99 and O200.
  ASSERT_EQ(want.size(), 16u + 2 * 4 + 2 + 3);
  // Without expansion: one record per line, Line 1..n.
  const Records plainWant = ReadGCode(Join(kMilling, "\r\n"), ReaderOptionBits::ConversionMode);
  // kMilling has 25 lines, and each one gives exactly one record, numbered in order.
  ASSERT_EQ(plainWant.size(), kMilling.size());
  for (std::size_t i = 0; i < plainWant.size(); ++i)
    EXPECT_EQ(plainWant[i].Line, static_cast<int>(i + 1));
  EXPECT_EQ(plainWant[6].X, 10);
  // The letter set holds only the letters that appear in the block; Y is set although its value is
  // 0.
  EXPECT_EQ(plainWant[6].Letters,
            LetterBits::Of('N') | LetterBits::Of('G') | LetterBits::Of('X') | LetterBits::Of('Y'));
  for (const Form& f : kForms) {
    SCOPED_TRACE(f.name);
    ExpectSameRecords(ReadGCode(Join(kMilling, f.lineBreak), 0x70000), want);
    ExpectSameRecords(ReadGCode(Join(kMilling, f.lineBreak), ReaderOptionBits::ConversionMode),
                      plainWant);
  }
}

// 1000 lines joined with LF and no final break give 1000 records, so the last line is read without
// a break after it.
TEST(LineBreaks, ALongLfProgramGivesOneRecordPerLine) {
  std::vector<std::string> lines;
  for (int i = 0; i < 1000; ++i) lines.push_back("G1 X" + std::to_string(i) + ". Y1.");
  const Records r = ReadGCode(Join(lines, "\n"), 0);
  ASSERT_EQ(r.size(), lines.size());
  EXPECT_EQ(r.back().X, 999);
  EXPECT_EQ(r.back().Line, 1000);
  EXPECT_EQ(r.back().Letters & LetterBits::Of('G'), LetterBits::Of('G'));
}

TEST(LineBreaks, LatheCornersReadEachFormAlike) {
  const std::vector<std::string> lathe = {"G18 G0 X20. Z2.", "G1 Z0. F0.2", "G1 X40. C2.",
                                          "G1 Z-20. R3.",    "G1 X60.",     "M30"};
  const ReaderOptions options = ReaderOptionBits::Lathe | ReaderOptionBits::DefaultPlaneG18 |
                                ReaderOptionBits::ArcCentreRelative;
  // C2. asks for a chamfer and R3. for a rounding, and each one adds a record beyond one per line.
  const Records want = ReadGCode(Join(lathe, "\r\n"), options);
  // The chamfer and the rounding each add a record.
  ASSERT_GT(want.size(), lathe.size());
  for (const Form& f : kForms) {
    SCOPED_TRACE(f.name);
    ExpectSameRecords(ReadGCode(Join(lathe, f.lineBreak), options), want);
  }
}

TEST(LineBreaks, ArcCentreScansReadEachFormAlike) {
  const std::vector<std::string> absolute = {
      "G0 X10 Y0", "G2 X20 Y0 I15 J0", "G0 X0 Y0", "G2 X10 Y0 R0", "G0 X0 Y0", "G2 X20 Y0 R5", ""};
  for (const Form& f : kForms) {
    SCOPED_TRACE(f.name);
    const std::string text = Join(absolute, f.lineBreak);
    EXPECT_EQ(DetectArcCenterMode(text, false, NcContext()), ArcCentresAbsolute);
    std::vector<int> zero, tooShort;
    // The zero and tooShort lists hold 1-based line numbers, which must be the same whichever
    // break separates the lines.
    const int bits = ClassifyArcCenters(text, false, NcContext(), &zero, &tooShort);
    EXPECT_EQ(bits,
              ArcCentreClass::CentreWords | ArcCentreClass::Absolute | ArcCentreClass::RadiusWords);
    EXPECT_EQ(zero, std::vector<int>{4});
    EXPECT_EQ(tooShort, std::vector<int>{6});
  }
}

TEST(LineBreaks, SubprogramExpansionReadsEachFormAlike) {
  std::string want;
  std::vector<std::int32_t> wantMap;
  ASSERT_TRUE(ExpandSubprograms(Join(kMilling, "\r\n"), want, wantMap, 0, NcContext()));
  for (const Form& f : kForms) {
    SCOPED_TRACE(f.name);
    std::string out;
    std::vector<std::int32_t> map;
    EXPECT_TRUE(ExpandSubprograms(Join(kMilling, f.lineBreak), out, map, 0, NcContext()));
    EXPECT_EQ(out, want);  // the expanded text always ends its lines in CR LF
    EXPECT_EQ(map, wantMap);
    // The M98 inside parentheses is left out, but the one on the second line must still be found
    // in every form.
    EXPECT_TRUE(
        ContainsWordOutsideComments(Join({"(M98)", "M98 P1"}, f.lineBreak), "M98", NcContext()));
  }
}

TEST(LineBreaks, AptAndConversationalReadersReadEachFormAlike) {
  const std::vector<std::string> apt = {"PARTNO LINE BREAKS", "RAPID",      "GOTO/1,2,3",
                                        "FEDRAT/200",         "GOTO/4,5,6", "",
                                        "GOTO/7,8,$",         "9",          "FINI"};
  const std::vector<std::string> conv = {"0 BEGIN PGM 1 MM",
                                         "1 TOOL CALL 1 Z S2000",
                                         "2 L X+0 Y+0 R0 FMAX",
                                         "3 L X+10 Y+0 R0 F200",
                                         "",
                                         "4 CC X+15 Y+0",
                                         "5 C X+20 Y+0 DR-",
                                         "6 END PGM 1 MM"};
  Records aptWant, convWant;
  ReadAptClProgram(Join(apt, "\r\n"), NcContext(), AptReaderOptions{}, aptWant);
  ReadConversationalProgram(Join(conv, "\r\n"), NcContext(), {}, convWant);
  ASSERT_EQ(aptWant.size(), 3u);
  EXPECT_EQ(aptWant.back().Z, 9);
  EXPECT_EQ(aptWant.back().Line, 8);
  ASSERT_FALSE(convWant.empty());
  EXPECT_EQ(convWant.back().Line, 7);  // the arc
  EXPECT_EQ(convWant.back().X, 20);
  for (const Form& f : kForms) {
    SCOPED_TRACE(f.name);
    Records aptGot, convGot;
    ReadAptClProgram(Join(apt, f.lineBreak), NcContext(), AptReaderOptions{}, aptGot);
    ReadConversationalProgram(Join(conv, f.lineBreak), NcContext(), {}, convGot);
    ExpectSameRecords(aptGot, aptWant);
    ExpectSameRecords(convGot, convWant);
  }
}

// A CR LF pair is one break, while CR CR and LF followed by CR LF are two breaks with an empty
// block between them.
TEST(LineBreaks, BlockWalkCountsEveryBreakOnce) {
  const struct {
    const char* text;
    std::vector<std::string> blocks;  // with the text after the last break
  } cases[] = {
      {"A\r\nB\nC\rD", {"A", "B", "C", "D"}},
      {"A\n\nB", {"A", "", "B"}},
      {"A\r\rB", {"A", "", "B"}},
      {"A\n\r\nB", {"A", "", "B"}},
      {"A\r\n", {"A", ""}},
      {"", {""}},
      // Longer than one 16-byte step of the search.
      {"0123456789ABCDEFGHIJ\nKLMNOPQRSTUVWXYZ0123456789",
       {"0123456789ABCDEFGHIJ", "KLMNOPQRSTUVWXYZ0123456789"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> got;
    ForEachBlock(c.text, true, [&](std::string_view block, std::size_t line) {
      got.emplace_back(block);
      // The line passed to the callback is 1-based and equals the number of blocks seen so far.
      EXPECT_EQ(line, got.size());
      return true;
    });
    EXPECT_EQ(got, c.blocks);
    EXPECT_EQ(CountBlocks(c.text, true), c.blocks.size());
    // Passing false leaves out the text after the last break, so every case has one block fewer,
    // and the empty text has none.
    EXPECT_EQ(CountBlocks(c.text, false), c.blocks.size() - 1);
  }
}

}  // namespace
}  // namespace corvelle
