// The preview library as the editor uses it: loaded by path, one exported
// function, pictures checked by their pixels.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <limits>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bmp_picture.h"
#include "preview/faskel.h"

namespace corvelle::preview::testing {
namespace {

using CncToBmpFn = int (*)(const char*, const char*, int, int, const std::uint32_t*, const double*,
                           int);

using NoticeFn = const char* (*)();

void* Library() {
  static void* library = dlopen(FASKEL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  return library;
}

CncToBmpFn LoadCncToBmp() {
  return Library() ? reinterpret_cast<CncToBmpFn>(dlsym(Library(), "CNCToBMP")) : nullptr;
}

NoticeFn LoadNotice() {
  return Library() ? reinterpret_cast<NoticeFn>(dlsym(Library(), "CNCToBMPNotice")) : nullptr;
}

using StoppableFn = int (*)(const char*, const char*, int, int, const std::uint32_t*, const double*,
                            int, const int*);
StoppableFn LoadStoppable() {
  return Library() ? reinterpret_cast<StoppableFn>(dlsym(Library(), "CNCToBMPStoppable")) : nullptr;
}

constexpr double kTopView[3] = {0.0, 0.0, 0.0};
constexpr double kLatheView[3] = {90.0, 90.0, 0.0};
constexpr std::uint32_t kMagentaRapids[3] = {kRefWhite, kRefBlue, kRefMagenta};

// Three sides of a 10 x 10 square in feed, then a rapid into its middle.
const std::string kSquare = CrLf({"G0 X0 Y0", "G1 X10 F100", "G1 Y10", "G1 X0", "G0 X5 Y5"});
const std::string kTurning = CrLf({"G0 X50 Z5", "G1 X40 Z0 F0.2", "G1 Z-20"});
const std::string kTurningRapids = CrLf({"G0 X50 Z5", "G0 X40 Z0"});

// The ids of this process' threads of that name.
std::vector<std::string> ThreadsNamed(const std::string& name) {
  std::vector<std::string> ids;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string line;
    if (std::getline(comm, line) && line == name) ids.push_back(task.path().filename().string());
  }
  return ids;
}

int RunCncToBmp(const std::string& args) {
  const int status = std::system((std::string("'" CNCTOBMP "' ") + args + " 2>/dev/null").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The tool's exit code, and what it wrote on standard error in `errors`.
int RunCncToBmp(const std::string& args, std::string& errors) {
  errors.clear();
  FILE* tool = ::popen((std::string("'" CNCTOBMP "' ") + args + " 2>&1 >/dev/null").c_str(), "r");
  if (tool == nullptr) return -1;
  char buffer[512];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, tool)) > 0;)
    errors.append(buffer, n);
  const int status = ::pclose(tool);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class FaskelPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    cncToBmp_ = LoadCncToBmp();
    ASSERT_NE(cncToBmp_, nullptr) << dlerror();
    char name[] = "/tmp/faskel-picture-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    dir_ = name;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string File(const std::string& name) const { return dir_ + "/" + name; }

  std::string Program(const std::string& text, const std::string& name = "p.nc") const {
    WriteText(File(name), text);
    return File(name);
  }

  int Draw(const std::string& text, const std::string& bmp, int width, int height,
           const std::uint32_t* colours = nullptr, const double* angles = kTopView,
           int type = FASKEL_GCODE) {
    return cncToBmp_(Program(text).c_str(), bmp.c_str(), width, height, colours, angles, type);
  }

  Picture DrawPicture(const std::string& text, int width, int height,
                      const std::uint32_t* colours = nullptr, const double* angles = kTopView,
                      int type = FASKEL_GCODE) {
    const std::string bmp = File("picture.bmp");
    std::filesystem::remove(bmp);
    EXPECT_EQ(Draw(text, bmp, width, height, colours, angles, type), FASKEL_OK);
    return Picture(bmp);
  }

  CncToBmpFn cncToBmp_ = nullptr;
  std::string dir_;
};

TEST_F(FaskelPicture, SizeOutOfRangeTouchesNothing) {
  struct Case {
    int width, height, result;
  };
  const Case cases[] = {
      {49, 30, FASKEL_BAD_SIZE},   {2001, 30, FASKEL_BAD_SIZE}, {50, 29, FASKEL_BAD_SIZE},
      {50, 2001, FASKEL_BAD_SIZE}, {50, 30, FASKEL_OK},         {2000, 2000, FASKEL_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const std::string bmp = File("size.bmp");
    std::filesystem::remove(bmp);
    EXPECT_EQ(Draw(kSquare, bmp, c.width, c.height), c.result);
    EXPECT_EQ(std::filesystem::exists(bmp), c.result == FASKEL_OK);
  }
  // The size is checked before the program is looked at.
  EXPECT_EQ(cncToBmp_(File("missing.nc").c_str(), File("x.bmp").c_str(), 49, 30, nullptr, kTopView,
                      FASKEL_GCODE),
            FASKEL_BAD_SIZE);
}

TEST_F(FaskelPicture, MissingProgramOrFolderIsReportedWithoutAFile) {
  EXPECT_EQ(cncToBmp_(File("missing.nc").c_str(), File("a.bmp").c_str(), 50, 30, nullptr, kTopView,
                      FASKEL_GCODE),
            FASKEL_NO_NC_FILE);
  EXPECT_FALSE(std::filesystem::exists(File("a.bmp")));
  EXPECT_EQ(Draw(kSquare, File("no-such-folder/a.bmp"), 50, 30), FASKEL_NO_BMP_FILE);
  EXPECT_FALSE(std::filesystem::exists(File("no-such-folder")));
}

// Angles that are not numbers would turn every point into nan: an empty
// picture reported as drawn. They are refused before anything is touched.
TEST_F(FaskelPicture, NonFiniteAnglesAreRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double cases[][3] = {{nan, 0.0, 0.0}, {0.0, inf, 0.0}, {0.0, 0.0, -inf}};
  for (const auto& angles : cases) {
    SCOPED_TRACE(std::to_string(angles[0]) + " " + std::to_string(angles[1]) + " " +
                 std::to_string(angles[2]));
    const std::string bmp = File("angle.bmp");
    EXPECT_EQ(Draw(kSquare, bmp, 160, 120, nullptr, angles), FASKEL_BAD_ANGLE);
    EXPECT_FALSE(std::filesystem::exists(bmp));
  }
}

// Only a regular file is read: a named pipe without a writer must not hold
// the call (and every later call behind the library's lock) for ever.
TEST_F(FaskelPicture, NamedPipeIsRefusedWithoutWaiting) {
  const std::string fifo = File("pipe.nc");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto call = std::async(std::launch::async, [&] {
    return cncToBmp_(fifo.c_str(), File("pipe.bmp").c_str(), 160, 120, nullptr, kTopView,
                     FASKEL_GCODE);
  });
  if (call.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    // Blocked in the open: a writer lets it go, so the test can end.
    const int writer = ::open(fifo.c_str(), O_WRONLY);
    if (writer >= 0) ::close(writer);
    ADD_FAILURE() << "the call waits on the pipe";
  }
  EXPECT_EQ(call.get(), FASKEL_NO_NC_FILE);
  EXPECT_FALSE(std::filesystem::exists(File("pipe.bmp")));
  // The command-line tool refuses it as well, and a later picture is drawn.
  auto tool = std::async(std::launch::async,
                         [&] { return RunCncToBmp(fifo + " " + File("t.bmp") + " 200 150"); });
  if (tool.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    const int writer = ::open(fifo.c_str(), O_WRONLY);
    if (writer >= 0) ::close(writer);
    ADD_FAILURE() << "cnctobmp waits on the pipe";
  }
  EXPECT_EQ(tool.get(), 1);
  EXPECT_EQ(Draw(kSquare, File("after.bmp"), 160, 120), FASKEL_OK);
}

TEST_F(FaskelPicture, FileLayoutOfThe24BitPicture) {
  const std::uint8_t kHead50x30[] = {0x42, 0x4D, 0x06, 0x12, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                     0x36, 0x00, 0x00, 0x00, 0x28, 0x00, 0x00, 0x00, 0x32, 0x00,
                                     0x00, 0x00, 0x1E, 0x00, 0x00, 0x00, 0x01, 0x00, 0x18, 0x00};
  const Picture small = DrawPicture(kSquare, 50, 30);
  const auto& bytes = small.Bytes();
  ASSERT_EQ(bytes.size(), 4614u);  // 54 + 30 rows of 150 bytes padded to 152
  EXPECT_TRUE(std::equal(std::begin(kHead50x30), std::end(kHead50x30), bytes.begin()));
  for (int k = 30; k < 54; ++k) EXPECT_EQ(bytes[k], 0) << "byte " << k;
  // Row padding is zero.
  for (int row = 0; row < 30; ++row) {
    EXPECT_EQ(bytes[54 + row * 152 + 150], 0);
    EXPECT_EQ(bytes[54 + row * 152 + 151], 0);
  }
  EXPECT_EQ(DrawPicture(kSquare, 52, 30).Bytes().size(), 4734u);  // rows of 156, no padding
}

TEST_F(FaskelPicture, DefaultColoursAndAFittedCentredPath) {
  constexpr int kWidth = 200, kHeight = 150;
  const Picture p = DrawPicture(kSquare, kWidth, kHeight);
  ASSERT_TRUE(p.Valid());
  EXPECT_EQ(p.At(0, 0), kWhite);
  EXPECT_EQ(p.At(kWidth - 1, 0), kWhite);
  EXPECT_EQ(p.At(0, kHeight - 1), kWhite);
  EXPECT_EQ(p.At(kWidth - 1, kHeight - 1), kWhite);
  // Three sides of the square in the path colour, 1 / 1.1 of the height,
  // centred in the picture.
  const Box blue = p.BoxOf(kBlue);
  const int side = static_cast<int>(kHeight / 1.1);
  EXPECT_NEAR(blue.Height(), side, 3);
  EXPECT_NEAR(blue.Width(), side, 3);
  EXPECT_NEAR(blue.left + blue.Width() / 2, kWidth / 2, 2);
  EXPECT_NEAR(blue.top + blue.Height() / 2, kHeight / 2, 2);
  // The right side is solid from bottom to top.
  EXPECT_GE(p.CountIn(kBlue, blue.right - 1, 0, blue.right + 1, kHeight), side - 3);
  // The left side is the first move: not drawn.
  EXPECT_LT(p.CountIn(kBlue, blue.left, blue.top + 5, blue.left + 2, blue.bottom - 5), 5);
}

TEST_F(FaskelPicture, RapidMovesInTheirOwnColourAndStippled) {
  const Picture p = DrawPicture(kSquare, 200, 150, kMagentaRapids);
  const Box blue = p.BoxOf(kBlue);
  const Box magenta = p.BoxOf(kMagenta);
  // From the top-left corner to the middle of the square.
  EXPECT_NEAR(magenta.left, blue.left, 3);
  EXPECT_NEAR(magenta.top, blue.top, 3);
  EXPECT_NEAR(magenta.right, blue.left + blue.Width() / 2, 3);
  EXPECT_NEAR(magenta.bottom, blue.top + blue.Height() / 2, 3);
  // Stippled: about half of the diagonal's pixels.
  const int diagonal = magenta.Width();
  EXPECT_GT(p.Count(kMagenta), diagonal / 4);
  EXPECT_LT(p.Count(kMagenta), diagonal * 3 / 4);
}

TEST_F(FaskelPicture, TurningProgramIsDrawnInTheLatheView) {
  const Picture asked = DrawPicture(kTurning, 200, 150, kMagentaRapids, kTopView);
  const double kSkewed[3] = {30.0, 30.0, 0.0};
  const Picture skewed = DrawPicture(kTurning, 200, 150, kMagentaRapids, kSkewed);
  const Picture lathe = DrawPicture(kTurning, 200, 150, kMagentaRapids, kLatheView);
  EXPECT_EQ(asked.Bytes(), lathe.Bytes());
  EXPECT_EQ(skewed.Bytes(), lathe.Bytes());
  // X runs up the picture and Z across it: the Z feed of 20 at X40 is one
  // long row of the path colour (in any other view it would be a dot).
  int longestRow = 0;
  for (int y = 0; y < lathe.Height(); ++y)
    longestRow = std::max(longestRow, lathe.CountIn(kBlue, 0, y, lathe.Width(), y + 1));
  EXPECT_GT(longestRow, lathe.Width() / 2);
}

TEST_F(FaskelPicture, ProgramOfRapidsOnlyIsFitted) {
  constexpr int kWidth = 200, kHeight = 150;
  const Picture p = DrawPicture(kTurningRapids, kWidth, kHeight, kMagentaRapids, kTopView);
  const Box rapids = p.BoxOf(kMagenta);
  EXPECT_GT(p.Count(kMagenta), 10);
  EXPECT_TRUE(rapids.Width() >= 0.8 * kWidth || rapids.Height() >= 0.8 * kHeight)
      << rapids.Width() << " x " << rapids.Height();
}

TEST_F(FaskelPicture, EveryCallStartsAfresh) {
  const Picture before = DrawPicture(kSquare, 120, 90, kMagentaRapids);
  DrawPicture(kTurning, 120, 90, kMagentaRapids);
  const Picture after = DrawPicture(kSquare, 120, 90, kMagentaRapids);
  EXPECT_EQ(before.Bytes(), after.Bytes());
  EXPECT_GT(after.Count(kBlue), 100);
}

// One context serves every picture: a picture of another size or view in
// between leaves nothing behind, and each is what a new process draws.
TEST_F(FaskelPicture, PicturesOfOtherSizesInBetweenChangeNothing) {
  const Picture first = DrawPicture(kSquare, 120, 90, kMagentaRapids);
  const Picture turning = DrawPicture(kTurning, 200, 150, nullptr, kLatheView);
  DrawPicture(kSquare, 50, 30, nullptr);
  const double kSkewed[3] = {30.0, 20.0, 10.0};
  DrawPicture(kSquare, 640, 480, kMagentaRapids, kSkewed);
  EXPECT_EQ(DrawPicture(kSquare, 120, 90, kMagentaRapids).Bytes(), first.Bytes());
  ASSERT_EQ(RunCncToBmp(Program(kTurning, "turn.nc") + " " + File("fresh.bmp") + " 200 150"), 0);
  EXPECT_EQ(ReadBytes(File("fresh.bmp")), turning.Bytes());
}

// The pictures are drawn on one thread kept for the life of the library,
// not on a thread (with a display and a context) made for each of them. The
// driver's own threads, started from it, carry its name too and stay as well.
TEST_F(FaskelPicture, LaterPicturesUseTheSameRenderThreads) {
  DrawPicture(kSquare, 120, 90);
  const std::vector<std::string> first = ThreadsNamed("faskel-render");
  ASSERT_FALSE(first.empty());
  for (int k = 0; k < 3; ++k) DrawPicture(k % 2 ? kTurning : kSquare, 100 + 10 * k, 90);
  EXPECT_EQ(ThreadsNamed("faskel-render"), first);
}

// A conversational program whose repeats reach the reader's bound on
// expanded lines: the picture shows part of it (the picture's text is
// checked in picture_notice_test), and the tool says so as the library
// tells it, while the picture counts as written.
TEST_F(FaskelPicture, CutPictureIsReportedByTheTool) {
  const std::string program = CORVELLE_TEST_DATA "/ncmodel/bounded/conv_repeat.txt";
  std::string errors;
  EXPECT_EQ(RunCncToBmp(program + " " + File("cut.bmp") + " 200 150 3", errors), 0);
  EXPECT_EQ(errors, "cnctobmp: " + program +
                        ": Limit of expanded subprogram calls and repeats reached at line 5: the "
                        "program is shown up to there\n");
  EXPECT_TRUE(Picture(File("cut.bmp")).Valid());

  EXPECT_EQ(
      RunCncToBmp(Program(kSquare, "whole.nc") + " " + File("whole.bmp") + " 200 150", errors), 0);
  EXPECT_EQ(errors, "");
  // The library's own answer for a whole program.
  const NoticeFn notice = LoadNotice();
  ASSERT_NE(notice, nullptr);
  DrawPicture(kSquare, 120, 90);
  EXPECT_STREQ(notice(), "");
}

// The driver's threads stay with the process that drew: a child forked
// after a picture is refused at once instead of waiting for them for ever,
// and the parent draws on.
TEST_F(FaskelPicture, ChildForkedAfterAPictureIsRefusedWithoutWaiting) {
  const std::string program = Program(kSquare, "fork.nc");
  const std::string bmp = File("fork.bmp");
  ASSERT_EQ(cncToBmp_(program.c_str(), bmp.c_str(), 120, 90, nullptr, kTopView, FASKEL_GCODE),
            FASKEL_OK);
  constexpr int kChildTimeoutSeconds = 20;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(kChildTimeoutSeconds);  // a child that waits for ever ends here
    const int result = cncToBmp_(program.c_str(), File("child.bmp").c_str(), 120, 90, nullptr,
                                 kTopView, FASKEL_GCODE);
    ::_exit(result == FASKEL_NO_BMP_FILE ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  EXPECT_FALSE(std::filesystem::exists(File("child.bmp")));
  EXPECT_EQ(cncToBmp_(program.c_str(), File("after.bmp").c_str(), 120, 90, nullptr, kTopView,
                      FASKEL_GCODE),
            FASKEL_OK);
  EXPECT_EQ(ReadBytes(File("after.bmp")), ReadBytes(bmp));
}

TEST_F(FaskelPicture, LineBreaksDoNotChangeThePicture) {
  std::string lf = kSquare;
  for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
  const Picture crlf = DrawPicture(kSquare, 120, 90);
  const Picture plain = DrawPicture(lf, 120, 90);
  EXPECT_EQ(crlf.Bytes(), plain.Bytes());
}

TEST_F(FaskelPicture, EachTypeUsesItsReader) {
  struct Case {
    const char* name;
    int type;
    std::string text;
    bool drawn;
  };
  const Case cases[] = {
      {"APT CL", FASKEL_APT_CL,
       CrLf({"RAPID", "GOTO/0,0,0", "FEDRAT/MMPM,300", "GOTO/10,0,0", "GOTO/10,10,0"}), true},
      {"unknown type", 7, kSquare, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Picture p = DrawPicture(c.text, 120, 90, nullptr, kTopView, c.type);
    ASSERT_TRUE(p.Valid());
    if (c.drawn)
      EXPECT_GT(p.Count(kBlue), 50);
    else
      EXPECT_EQ(p.Count(kBlue), 0);
  }
}

TEST_F(FaskelPicture, WithoutANameThePictureGoesToTheTemporaryFolder) {
  const std::string tmp = File("tmp");
  std::filesystem::create_directory(tmp);
  const char* old = std::getenv("TMPDIR");
  const std::string saved = old ? old : "";
  ::setenv("TMPDIR", tmp.c_str(), 1);
  std::filesystem::create_directory(File("progs"));
  WriteText(File("progs/part1.nc"), kSquare);
  const int result =
      cncToBmp_(File("progs/part1.nc").c_str(), nullptr, 60, 40, nullptr, kTopView, FASKEL_GCODE);
  if (old)
    ::setenv("TMPDIR", saved.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
  EXPECT_EQ(result, FASKEL_OK);
  EXPECT_TRUE(Picture(tmp + "/part1.bmp").Valid());
}

TEST(FaskelLibrary, ExportsOnlyItsThreeFunctions) {
  FILE* nm = ::popen("nm -D --defined-only '" FASKEL_LIBRARY "'", "r");
  ASSERT_NE(nm, nullptr);
  std::set<std::string> symbols;
  char line[512];
  while (std::fgets(line, sizeof line, nm)) {
    std::string s(line);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    symbols.insert(s.substr(s.rfind(' ') + 1));
  }
  EXPECT_EQ(::pclose(nm), 0);
  EXPECT_EQ(symbols, (std::set<std::string>{"CNCToBMP", "CNCToBMPNotice", "CNCToBMPStoppable"}));
}

// A picture nobody wants any more ends when its caller says so, from
// another thread, and writes nothing; a call waiting for its turn ends as
// well; a call told to stop before it starts draws nothing.
TEST_F(FaskelPicture, StoppablePictureEndsWhenItsCallerSaysSo) {
  const StoppableFn draw = LoadStoppable();
  ASSERT_NE(draw, nullptr);
  // 9999 x 9999 full circles: drawn whole, this runs until the work budget
  // ends it, many seconds later.
  const std::string circles =
      Program(CrLf({"O1", "N10 M98 P2 L9999", "N20 M30", "O2", "N30 G2 X10 Y0 I-10 J0 M98 P3 L9999",
                    "N40 M99", "O3", "N50 G2 X10 Y0 I-10 J0", "N60 M99"}),
              "circles.nc");
  const std::string square = Program(kSquare, "square.nc");
  alignas(std::atomic_ref<int>::required_alignment) int stopFirst = 0;
  alignas(std::atomic_ref<int>::required_alignment) int stopSecond = 0;
  auto first = std::async(std::launch::async, [&] {
    return draw(circles.c_str(), File("first.bmp").c_str(), 200, 150, nullptr, kTopView,
                FASKEL_GCODE, &stopFirst);
  });
  // The second waits for its turn behind the circles.
  auto second = std::async(std::launch::async, [&] {
    return draw(circles.c_str(), File("second.bmp").c_str(), 200, 150, nullptr, kTopView,
                FASKEL_GCODE, &stopSecond);
  });
  EXPECT_EQ(first.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
  std::atomic_ref<int>(stopSecond).store(1);
  EXPECT_EQ(second.get(), FASKEL_STOPPED);
  std::atomic_ref<int>(stopFirst).store(1);
  EXPECT_EQ(first.get(), FASKEL_STOPPED);
  EXPECT_FALSE(std::filesystem::exists(File("first.bmp")));
  EXPECT_FALSE(std::filesystem::exists(File("second.bmp")));

  int stopped = 1;
  EXPECT_EQ(draw(square.c_str(), File("told.bmp").c_str(), 120, 90, nullptr, kTopView, FASKEL_GCODE,
                 &stopped),
            FASKEL_STOPPED);
  EXPECT_FALSE(std::filesystem::exists(File("told.bmp")));
  int never = 0;
  EXPECT_EQ(draw(square.c_str(), File("drawn.bmp").c_str(), 120, 90, nullptr, kTopView,
                 FASKEL_GCODE, &never),
            FASKEL_OK);
  ASSERT_EQ(Draw(kSquare, File("plain.bmp"), 120, 90), FASKEL_OK);
  EXPECT_EQ(ReadBytes(File("drawn.bmp")), ReadBytes(File("plain.bmp")));
}

TEST_F(FaskelPicture, CallsFromTwoThreadsGiveTheirOwnPictures) {
  const std::string square = Program(kSquare, "square.nc");
  const std::string turning = Program(kTurning, "turning.nc");
  ASSERT_EQ(cncToBmp_(square.c_str(), File("square-alone.bmp").c_str(), 120, 90, nullptr, kTopView,
                      FASKEL_GCODE),
            FASKEL_OK);
  ASSERT_EQ(cncToBmp_(turning.c_str(), File("turning-alone.bmp").c_str(), 120, 90, nullptr,
                      kTopView, FASKEL_GCODE),
            FASKEL_OK);
  constexpr int kRounds = 3;
  int failures = 0;
  std::thread other([&] {
    for (int k = 0; k < kRounds; ++k)
      if (cncToBmp_(turning.c_str(), File("turning-" + std::to_string(k) + ".bmp").c_str(), 120, 90,
                    nullptr, kTopView, FASKEL_GCODE) != FASKEL_OK)
        ++failures;
  });
  for (int k = 0; k < kRounds; ++k)
    EXPECT_EQ(cncToBmp_(square.c_str(), File("square-" + std::to_string(k) + ".bmp").c_str(), 120,
                        90, nullptr, kTopView, FASKEL_GCODE),
              FASKEL_OK);
  other.join();
  EXPECT_EQ(failures, 0);
  for (int k = 0; k < kRounds; ++k) {
    EXPECT_EQ(ReadBytes(File("square-" + std::to_string(k) + ".bmp")),
              ReadBytes(File("square-alone.bmp")));
    EXPECT_EQ(ReadBytes(File("turning-" + std::to_string(k) + ".bmp")),
              ReadBytes(File("turning-alone.bmp")));
  }
}

TEST_F(FaskelPicture, CommandLineToolWritesTheSamePicture) {
  const std::string program = Program(kTurning, "turn.nc");
  ASSERT_EQ(Draw(kTurning, File("lib.bmp"), 160, 120, nullptr, kLatheView), FASKEL_OK);
  EXPECT_EQ(RunCncToBmp(program + " " + File("tool.bmp") + " 160 120 0 90 90 0"), 0);
  EXPECT_EQ(ReadBytes(File("tool.bmp")), ReadBytes(File("lib.bmp")));
  EXPECT_EQ(RunCncToBmp(program + " " + File("short.bmp") + " 160 120"), 0);
  EXPECT_TRUE(Picture(File("short.bmp")).Valid());

  EXPECT_NE(RunCncToBmp(program + " " + File("bad.bmp") + " 20 120"), 0);
  EXPECT_FALSE(std::filesystem::exists(File("bad.bmp")));
  EXPECT_NE(RunCncToBmp(File("missing.nc") + " " + File("m.bmp") + " 160 120"), 0);
  EXPECT_NE(RunCncToBmp(program + " " + File("u.bmp") + " wide 120"), 0);
  EXPECT_NE(RunCncToBmp(program), 0);
}

TEST_F(FaskelPicture, WithoutADrawingSurfaceNoFileIsWritten) {
  // No GL driver to be found: nothing to draw on.
  const std::string program = Program(kSquare);
  const std::string bmp = File("none.bmp");
  const std::string noDriver = "__EGL_VENDOR_LIBRARY_FILENAMES=" + File("no-driver.json") +
                               " __EGL_VENDOR_LIBRARY_DIRS=" + File("no-drivers");
  const int status = std::system(
      (noDriver + " '" CNCTOBMP "' " + program + " " + bmp + " 160 120 2>/dev/null").c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 0);
  EXPECT_FALSE(std::filesystem::exists(bmp));
}

}  // namespace
}  // namespace corvelle::preview::testing

namespace corvelle::preview::testing {
namespace {

// Programs as CAM systems write them: plane and cycle codes on the blocks
// that move, and a header block that names G0 without moving.
TEST_F(FaskelPicture, MoveOnABlockThatAlsoNamesThePlaneIsDrawn) {
  constexpr int kWidth = 200, kHeight = 150;
  const Picture p = DrawPicture(CrLf({"G0 X0 Y0", "G0 G17 X10 Y10", "G1 X20 F100"}), kWidth,
                                kHeight, kMagentaRapids);
  // The feed runs level from (10, 10) to (20, 10), not up from the origin.
  const Box feed = p.BoxOf(kBlue);
  EXPECT_LE(feed.Height(), 2);
  EXPECT_GT(feed.Width(), kWidth / 4);
  EXPECT_NEAR(feed.right, kWidth / 2, 2);  // (20, 10), the only feed point, is the centre
  // The rapid comes up from the origin and ends where the feed starts.
  const Box rapid = p.BoxOf(kMagenta);
  EXPECT_GT(p.Count(kMagenta), 10);
  EXPECT_NEAR(rapid.right, feed.left, 2);
  EXPECT_NEAR(rapid.top, feed.top, 2);
  EXPECT_GT(rapid.bottom, feed.bottom + 20);
}

TEST_F(FaskelPicture, YWordsOnPlaneBlocksKeepTheMillView) {
  const Picture p = DrawPicture(CrLf({"G0 G17 X0 Y0", "G1 G17 X10 Y10 F100", "G1 X20"}), 200, 150,
                                kMagentaRapids);
  // Seen from above the level feed runs across the picture; the lathe view
  // would show the whole path edge-on, as one upright line.
  const Box path = p.BoxOf(kBlue);
  EXPECT_GT(path.Width(), 150);
  EXPECT_GT(p.Count(kBlue), 150);
}

TEST_F(FaskelPicture, HeaderBlockWithoutMotionDoesNotPullTheViewToTheOrigin) {
  constexpr int kWidth = 200, kHeight = 150;
  const Picture p =
      DrawPicture(CrLf({"G00 G17 G40 G80 G90 T1", "G0 X500 Y500", "G1 X510 F100", "G1 Y510"}),
                  kWidth, kHeight, kMagentaRapids);
  const Box feed = p.BoxOf(kBlue);
  EXPECT_TRUE(feed.Width() >= 0.8 * kWidth || feed.Height() >= 0.8 * kHeight)
      << feed.Width() << " x " << feed.Height();
}

TEST_F(FaskelPicture, ConversationalProgramIsDrawnFromAbove) {
  const Picture p =
      DrawPicture(CrLf({"0 BEGIN PGM P MM", "1 L X+0 Y+0 R0 FMAX", "2 L X+10 Y+0 R0 F300",
                        "3 L X+10 Y+10 R0", "4 END PGM P MM"}),
                  200, 150, nullptr, kTopView, FASKEL_CONVERSATIONAL);
  const Box path = p.BoxOf(kBlue);
  EXPECT_NEAR(path.Height(), static_cast<int>(150 / 1.1), 3);
  EXPECT_GT(path.Width(), 80);
}

}  // namespace
}  // namespace corvelle::preview::testing
