// The conversion's output on its way to a destination: handed on in pieces as
// it is made, byte for byte what the whole text would be, and written to a
// file that replaces its target only once it is whole.
#include "analysis/conversion_output.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "conversion_test_support.h"
#include "gen_program_lib.h"

namespace corvelle::analysis {
namespace {

namespace fs = std::filesystem;

// A generated program of this many lines gives every output kind several
// pieces of kSmallChunk bytes.
constexpr std::size_t kProgramLines = 3000;
constexpr std::size_t kSmallChunk = 16 * 1024;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Names of the files in `folder`.
std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  return names;
}

class ScratchFolder {
 public:
  ScratchFolder()
      : path_(fs::temp_directory_path() /
              ("corvelle-conversion-output-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~ScratchFolder() { fs::remove_all(path_); }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

TEST(ChunkedTextSink, PiecesEndAtLineFeedsAndKeepEveryByte) {
  // A CR LF pair straddles the chunk size, a long line without a break
  // passes it, and a lone CR ends the text.
  const std::vector<std::string> writes = {"G1 X1\r", "\nG1 X2\r\n", std::string(40, 'A'), "\r",
                                           "\nEND\r"};
  std::vector<std::string> pieces;
  ChunkedTextSink sink([&](std::string_view piece) { pieces.emplace_back(piece); }, 6);
  std::string whole;
  for (const std::string& w : writes) {
    sink.Write(w);
    whole += w;
  }
  sink.Flush();
  std::string joined;
  for (const std::string& piece : pieces) {
    ASSERT_FALSE(piece.empty());
    joined += piece;
  }
  EXPECT_EQ(joined, whole);
  ASSERT_GE(pieces.size(), 3u);
  // No piece but the last ends inside a CR LF pair.
  for (std::size_t i = 0; i + 1 < pieces.size(); ++i)
    EXPECT_NE(pieces[i].back(), '\r') << "piece " << i << " splits a CR LF pair";
  // The first write reaches the chunk size on a CR: the CR waits for its LF.
  EXPECT_EQ(pieces.front(), "G1 X1");
  EXPECT_EQ(pieces[1], "\r\nG1 X2\r\n");
}

// Every output kind streamed into pieces gives the bytes the whole text
// holds, in more than one piece, and no piece is much larger than a chunk.
TEST(ConversionDestination, EveryKindArrivesInPiecesByteForByte) {
  const std::string program = bench::GenerateProgram(kProgramLines);
  for (const int kind : {OutputGCodeRelative, OutputGCodeAbsolute, OutputGCodeRadius,
                         OutputConversational, OutputDxf, OutputAptCl}) {
    SCOPED_TRACE(kind);
    const ConversionRequest request = testing::Request(FileTypeGCode, kind, program);
    const ConversionResult whole = RunConversion(request);
    ASSERT_TRUE(whole.Created);
    ASSERT_GT(whole.Text.size(), 3 * kSmallChunk);

    std::string streamed;
    std::size_t pieces = 0;
    std::size_t largest = 0;
    ChunkedCheckedOutput sink(
        [&](std::string_view piece) {
          ++pieces;
          largest = std::max(largest, piece.size());
          streamed.append(piece);
        },
        [&] { return std::string_view(streamed); },
        [&](const std::vector<OutputNote>& notes) { streamed = WithNotes(streamed, notes); },
        kSmallChunk);
    int opened = 0;
    const ConversionResult result = RunConversion(request, [&](int newFileType) -> CheckedOutput* {
      ++opened;
      EXPECT_EQ(newFileType, whole.NewFileType);
      return &sink;
    });
    sink.Flush();
    EXPECT_TRUE(result.Created);
    EXPECT_TRUE(result.Text.empty());
    EXPECT_EQ(opened, 1);
    EXPECT_GT(pieces, 2u);
    EXPECT_LT(largest, 2 * kSmallChunk);
    EXPECT_TRUE(streamed == whole.Text) << "the streamed output differs from the whole text";
  }
}

// Nothing to convert, a value no control takes, or no destination to be had:
// no destination is opened (no empty document), or nothing is created.
TEST(ConversionDestination, OpenedOnlyWhenTheProgramConverts) {
  const std::string huge = "G1 X1" + std::string(309, '0') + ". F100.";
  struct Case {
    int FileType;
    int Kind;
    std::string Program;
  };
  const Case cases[] = {
      {FileTypeAptCl, OutputAptCl, "GOTO/1,2,3"},
      {FileTypeText, OutputGCodeRelative, "G1 X1"},
      {FileTypeGCode, OutputDxf, testing::Lines({"G0 X0 Y0", huge, "M30"})},
  };
  for (const Case& c : cases) {
    int opened = 0;
    const ConversionResult result =
        RunConversion(testing::Request(c.FileType, c.Kind, c.Program), [&](int) -> CheckedOutput* {
          ++opened;
          return nullptr;
        });
    EXPECT_EQ(opened, 0) << c.Program;
    EXPECT_FALSE(result.Created);
  }
  int opened = 0;
  const ConversionResult refused = RunConversion(
      testing::Request(FileTypeGCode, OutputDxf, testing::Lines({"G1 X1 Y1 F100.", "M30"})),
      [&](int) -> CheckedOutput* {
        ++opened;
        return nullptr;
      });
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(refused.Created);
}

// A program that calls a subprogram twice draws the called move at both
// places; one that calls nothing is drawn as it stands.
TEST(ConversionDestination, CalledMovesAreDrawnWhereEachCallRunsThem) {
  const std::string body = testing::Lines({"O0100", "G91 G1 X10. F100.", "M99"});
  const auto lineEntities = [](const std::string& dxf) {
    std::size_t n = 0;
    for (std::size_t at = dxf.find("\r\nLINE\r\n"); at != std::string::npos;
         at = dxf.find("\r\nLINE\r\n", at + 1))
      ++n;
    return n;
  };
  constexpr std::size_t kCalls = 2;
  const std::string called =
      RunConversion(testing::Request(FileTypeGCode, OutputDxf,
                                     testing::Lines({"G90 G0 X0 Y0", "M98 P100", "G90 G0 X50",
                                                     "M98 P100", "M30", body})))
          .Text;
  EXPECT_EQ(lineEntities(called), kCalls);
  const std::string straight =
      RunConversion(testing::Request(FileTypeGCode, OutputDxf,
                                     testing::Lines({"G90 G0 X0 Y0", "G91 G1 X10. F100.", "M30"})))
          .Text;
  EXPECT_EQ(lineEntities(straight), 1u);
}

TEST(SafeFileTextSink, ReplacesTheTargetOnlyWhenCommitted) {
  const ScratchFolder folder;
  const fs::path target = folder.Path() / "part.dxf";
  { std::ofstream(target, std::ios::binary) << "old"; }
  {
    SafeFileTextSink file(target.string());
    ASSERT_TRUE(file.Ok());
    file.Write("0\r\nSECTION\r\n");
    // While it is written the target is as it was.
    EXPECT_EQ(ReadFile(target), "old");
  }  // dropped without Commit: the target stays, no temporary file is left
  EXPECT_EQ(ReadFile(target), "old");
  EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{"part.dxf"});

  SafeFileTextSink file(target.string());
  file.Write("0\r\n");
  file.Write("EOF\r\n");
  EXPECT_EQ(file.Size(), 8u);
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(ReadFile(target), "0\r\nEOF\r\n");
  EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{"part.dxf"});
}

TEST(SafeFileTextSink, AFolderThatCannotBeWrittenIsAFailure) {
  const ScratchFolder folder;
  SafeFileTextSink file((folder.Path() / "missing" / "part.nc").string());
  EXPECT_FALSE(file.Ok());
  file.Write("G1 X1\r\n");
  EXPECT_FALSE(file.Commit());
  EXPECT_FALSE(fs::exists(folder.Path() / "missing"));
}

}  // namespace
}  // namespace corvelle::analysis
