/*
 * Decides which program the launcher starts and with what arguments. RunLauncher reads the program
 * name from the relay file in the given folder, builds the argument list from that name and the
 * caller's parameters, and spawns the program without waiting for it. Failures are not shown here:
 * they come back as a LaunchOutcome holding an exit code, a caption and a message, and the caller
 * decides how to present them.
 */
#include "launcher/launch_command.h"

#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

extern char** environ;

namespace corvelle::launcher {

namespace {

// Deleter for unique_ptr, so the relay file is closed on every return path.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Drops every byte up to and including the blank at both ends, which covers the line feed and any
// carriage return; a piece made only of such bytes gives an empty string.
std::string Trimmed(const std::string& piece) {
  std::size_t begin = 0, end = piece.size();
  while (begin < end && static_cast<unsigned char>(piece[begin]) <= ' ') ++begin;
  while (end > begin && static_cast<unsigned char>(piece[end - 1]) <= ' ') --end;
  return piece.substr(begin, end - begin);
}

}  // namespace

std::string ReadRelayProgramName(const std::string& relayPath, bool& opened) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(relayPath.c_str(), "rb"));
  opened = file != nullptr;
  if (!opened) return {};
  std::string last;
  std::string piece;
  int c = 0;
  bool any = false;
  while ((c = std::fgetc(file.get())) != EOF) {
    piece.push_back(static_cast<char>(c));
    any = true;
    // A piece ends after a line feed or once it reaches kRelayPieceLength bytes, so a 650-byte
    // line yields pieces of 300, 300 and 50 bytes, and only the final 50 are kept.
    if (c == '\n' || piece.size() == kRelayPieceLength) {
      last = piece;
      piece.clear();
    }
  }
  // A trailing piece without a line feed still counts; a file ending in a blank line such as
  // "prog\n\n" leaves the piece "\n", which trims to an empty name.
  if (!piece.empty()) last = piece;
  return any ? Trimmed(last) : std::string();
}

std::vector<std::string> BuildLaunchArguments(const std::string& folder,
                                              const std::string& programName,
                                              const std::vector<std::string>& parameters) {
  std::vector<std::string> arguments;
  if (!programName.empty() && programName.front() == '/')
    arguments.push_back(programName);
  else
    arguments.push_back(folder + "/" + programName);
  arguments.insert(arguments.end(), parameters.begin(), parameters.end());
  return arguments;
}

std::string CommandLineText(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& a : arguments) {
    if (!line.empty()) line += ' ';
    line += a;
  }
  return line;
}

int StartDetached(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return EINVAL;
  std::vector<char*> argv;
  // The pointers refer into the strings of arguments, which stay alive for the whole spawn call.
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn reports a program that cannot be run as its result.
  return ::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
}

std::string OwnFolder() {
  char path[PATH_MAX + 1] = {};
  const ssize_t n = ::readlink("/proc/self/exe", path, PATH_MAX);
  if (n <= 0) return ".";
  std::string own(path, static_cast<std::size_t>(n));
  const std::size_t slash = own.rfind('/');
  // "/opt/c/launcher" gives "/opt/c"; a program directly in the root gives "/".
  return slash == std::string::npos || slash == 0 ? "/" : own.substr(0, slash);
}

LaunchOutcome RunLauncher(const std::string& folder, const std::vector<std::string>& parameters) {
  LaunchOutcome outcome;
  bool opened = false;
  std::string name = ReadRelayProgramName(folder + "/" + kRelayFileName, opened);
  // Only a file that cannot be opened falls back to the default; an opened but empty relay file
  // leaves the name empty.
  if (!opened) name = kDefaultProgram;
  const std::vector<std::string> arguments = BuildLaunchArguments(folder, name, parameters);

  if (parameters.empty()) {
    outcome.exitCode = kExitNothingStarted;
    outcome.caption = kNoParametersCaption;
    outcome.message = kNoParametersText;
    return outcome;
  }
  // A relay file with an empty last line names no program: that is a failed
  // start, not the launcher's folder started as a program.
  const int error = name.empty() ? ENOENT : StartDetached(arguments);
  if (error == 0) return outcome;
  std::string text = std::strerror(error);
  if (text.size() > kErrorTextLength) text.resize(kErrorTextLength);
  outcome.exitCode = kExitNothingStarted;
  outcome.error = true;
  outcome.caption = kStartFailedCaption;
  outcome.message = text + "\nCmd line:" + CommandLineText(arguments);
  if (outcome.message.size() > kMessageLength) outcome.message.resize(kMessageLength);
  return outcome;
}

}  // namespace corvelle::launcher
