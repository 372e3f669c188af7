// The launcher: which program it starts, with which arguments, and what it
// says when it cannot.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "launcher/launch_command.h"

// The process environment, which Run copies with the display variables removed.
extern char** environ;

namespace corvelle::launcher {
namespace {

namespace fs = std::filesystem;

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A fresh folder under /tmp for each test object, removed with everything in it when the object is
// destroyed.
class TempDir {
 public:
  TempDir() {
    char name[] = "/tmp/brinlow-test-XXXXXX";
    path_ = ::mkdtemp(name);
  }
  ~TempDir() { fs::remove_all(path_); }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

TEST(RelayFile, TheLastPieceNamesTheProgram) {
  struct Case {
    const char* name;
    std::string relay;
    std::string program;
  };
  // Each case overwrites the same relay file. Only the last line counts, and blanks and CR around
  // it are trimmed. A trailing empty line or an empty file gives an empty name. Past 300
  // characters only the text after the cut is kept.
  const Case cases[] = {
      {"last of two lines", "old\nrecorder\n", "recorder"},
      {"no final break", "old\r\nrecorder", "recorder"},
      {"blanks trimmed", "  \t/opt/ed/recorder  \r\n", "/opt/ed/recorder"},
      {"long line read in two pieces", std::string(300, ' ') + "recorder\n", "recorder"},
      {"long name cut after 300", std::string(300, 'a') + "tail", "tail"},
      {"empty last line", "recorder\n\n", ""},
      {"empty file", "", ""},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir.File(kRelayFileName), c.relay);
    bool opened = false;
    EXPECT_EQ(ReadRelayProgramName(dir.File(kRelayFileName), opened), c.program);
    EXPECT_TRUE(opened);
  }
  // Preset to true so that the missing-file case proves the function sets it to false.
  bool opened = true;
  EXPECT_EQ(ReadRelayProgramName(dir.File("missing.txt"), opened), "");
  EXPECT_FALSE(opened);
}

TEST(LaunchArguments, ProgramInTheLaunchersFolderAndParametersUnchanged) {
  using Args = std::vector<std::string>;
  struct Case {
    const char* name;
    std::string program;
    Args parameters;
    Args expected;
  };
  // A relative program is joined to the folder and an absolute one is kept. Every parameter passes
  // through verbatim, spaces, backslashes and quotes included.
  const Case cases[] = {
      {"relative name", "dravon", {"/w/part 1.nc", "-r"}, {"/apps/dravon", "/w/part 1.nc", "-r"}},
      {"absolute name as it stands", "/opt/ed/dravon", {"a.nc"}, {"/opt/ed/dravon", "a.nc"}},
      {"no quoting of any kind",
       "ed",
       {"X:", "C:\\w\\a.nc", "./my file.nc", "\"q\""},
       {"/apps/ed", "X:", "C:\\w\\a.nc", "./my file.nc", "\"q\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BuildLaunchArguments("/apps", c.program, c.parameters), c.expected);
  }
}

// A copy of the launcher in a folder of its own, beside its relay file.
class LauncherProcess : public ::testing::Test {
 protected:
  // The launcher is copied into the test's folder, so the relay file and the default editor are
  // looked for beside this copy.
  void SetUp() override {
    launcher_ = dir_.File("brinlow");
    fs::copy_file(BRINLOW, launcher_);
  }

  void TearDown() override {
    // The recorder waits to show the launcher did not; end it, by its id.
    const std::string pid = ReadFile(dir_.File("recorder.pid"));
    // An empty pid file read means no recorder ran, as in the refused and failed-start tests.
    if (!pid.empty()) ::kill(std::stoi(pid), SIGTERM);
  }

  // A script that writes its arguments one per line and then waits.
  std::string Recorder(const std::string& name) {
    const std::string path = dir_.File(name);
    // The script records its pid, writes its arguments to a part file and then renames it, so
    // RecordedArguments never reads a half-written list. exec keeps the same pid, so the pid file
    // names the sleeping process that TearDown ends.
    WriteFile(path,
              "#!/bin/sh\n"
              "echo $$ > \"" +
                  dir_.File("recorder.pid") +
                  "\"\n"
                  "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                  dir_.File("args.part") +
                  "\"\n"
                  "mv \"" +
                  dir_.File("args.part") + "\" \"" + dir_.File("args.txt") +
                  "\"\n"
                  "exec sleep 30\n");
    ::chmod(path.c_str(), 0755);
    return path;
  }

  // Runs the launcher without a display; its standard error lands in `err`.
  int Run(const std::vector<std::string>& parameters, std::string* err = nullptr) {
    std::vector<std::string> args = {launcher_};
    args.insert(args.end(), parameters.begin(), parameters.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string entry(*e);
      // rfind with start 0 matches only at the beginning, so this is a prefix test. Without
      // DISPLAY or WAYLAND_DISPLAY, the tests read the launcher's messages from standard error.
      if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("WAYLAND_DISPLAY=", 0) != 0)
        env.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string errFile = dir_.File("stderr.txt");
    // The child's file descriptor 2 goes to stderr.txt, truncated on every run so that each case
    // reads only its own messages.
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, launcher_.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (err) *err = ReadFile(errFile);
    // Returns -1 when the spawn failed or the launcher did not exit normally, for example when a
    // signal ended it.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The recorder's arguments, once it has written them.
  std::vector<std::string> RecordedArguments() {
    // Polls up to 200 times at 50 ms, about 10 s. If args.txt never appears, the list read is
    // empty and the comparison fails.
    for (int k = 0; k < 200 && !fs::exists(dir_.File("args.txt")); ++k)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::vector<std::string> lines;
    std::istringstream in(ReadFile(dir_.File("args.txt")));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  TempDir dir_;
  std::string launcher_;
};

TEST_F(LauncherProcess, StartsTheRelayProgramWithItsParametersAndDoesNotWait) {
  Recorder("recorder");
  WriteFile(dir_.File(kRelayFileName), "old\nrecorder\n");
  const std::string part = dir_.File("part 1.nc");
  // The recorder sleeps 30 s: the launcher returning at all shows it did not wait.
  EXPECT_EQ(Run({part, "-r"}), kExitStarted);
  EXPECT_EQ(RecordedArguments(), (std::vector<std::string>{part, "-r"}));
  // Still running after the launcher ended: it was not waited for.
  const std::string pid = ReadFile(dir_.File("recorder.pid"));
  ASSERT_FALSE(pid.empty());
  // Signal 0 sends nothing; kill only checks that the process still exists.
  EXPECT_EQ(::kill(std::stoi(pid), 0), 0);
}

TEST_F(LauncherProcess, WithoutARelayFileTheEditorBesideItStarts) {
  // No relay file is written. The recorder takes the default program's name, so its start shows
  // the fallback was used.
  Recorder(kDefaultProgram);
  EXPECT_EQ(Run({"a.nc"}), kExitStarted);
  EXPECT_EQ(RecordedArguments(), (std::vector<std::string>{"a.nc"}));
}

TEST_F(LauncherProcess, AbsoluteRelayNameIsUsedAsItStands) {
  fs::create_directory(dir_.File("elsewhere"));
  const std::string recorder = Recorder("elsewhere/recorder");
  // A full path ending in CR LF, so the name must be trimmed and then used as it stands.
  WriteFile(dir_.File(kRelayFileName), recorder + "\r\n");
  EXPECT_EQ(Run({"b.nc"}), kExitStarted);
  EXPECT_EQ(RecordedArguments(), (std::vector<std::string>{"b.nc"}));
}

TEST_F(LauncherProcess, NoParametersIsRefused) {
  Recorder("recorder");
  WriteFile(dir_.File(kRelayFileName), "recorder\n");
  std::string err;
  EXPECT_EQ(Run({}, &err), kExitNothingStarted);
  EXPECT_NE(err.find("Command line parameters are required to run this program."),
            std::string::npos)
      << err;
  // No pid file shows the recorder never started.
  EXPECT_FALSE(fs::exists(dir_.File("recorder.pid")));
}

TEST_F(LauncherProcess, FailedStartNamesTheCommandLine) {
  struct Case {
    const char* name;
    std::string relay;
  };
  // Neither name can be started. With the empty name, the command line still begins with the
  // folder and a slash.
  const Case cases[] = {{"missing program", "no-such-editor\n"}, {"empty name", "\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir_.File(kRelayFileName), c.relay);
    std::string err;
    EXPECT_EQ(Run({"c.nc"}, &err), kExitNothingStarted);
    EXPECT_NE(err.find(kStartFailedCaption), std::string::npos) << err;
    // The program appears joined to the launcher's folder, followed by each parameter after a
    // space.
    EXPECT_NE(err.find("Cmd line:" + dir_.Path() + "/"), std::string::npos) << err;
    EXPECT_NE(err.find(" c.nc"), std::string::npos) << err;
  }
}

}  // namespace
}  // namespace corvelle::launcher
