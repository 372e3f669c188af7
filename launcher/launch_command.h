#pragma once
// What the launcher does, without any window: find the program to start in
// the relay file beside the launcher, start it with the launcher's own
// parameters, and say what went wrong. Plain C++ so it can be tested alone.
#include <string>
#include <vector>

namespace corvelle::launcher {

inline constexpr const char* kRelayFileName = "Corvellerelay.txt";
// Started when there is no relay file: the editor beside the launcher.
inline constexpr const char* kDefaultProgram = "dravon";
// The relay file is read in pieces of at most this many characters.
inline constexpr std::size_t kRelayPieceLength = 300;
// The system's error text is cut here, and the whole message.
inline constexpr std::size_t kErrorTextLength = 200;
inline constexpr std::size_t kMessageLength = 299;

inline constexpr const char* kNoParametersCaption = "Corvelle Caller";
inline constexpr const char* kNoParametersText =
    "Command line parameters are required to run this program.\n"
    "Parameter 1 (Input file name) not found or invalid\n"
    "Program terminated";
inline constexpr const char* kStartFailedCaption = "Windows error message:";

inline constexpr int kExitStarted = 0;
inline constexpr int kExitNothingStarted = 1;

// The program name in the relay file: the last piece read (pieces end after
// a line feed or at kRelayPieceLength characters), trimmed of characters up
// to the blank at both ends. `opened` tells whether the file could be read.
std::string ReadRelayProgramName(const std::string& relayPath, bool& opened);

// The argument list of the program to start: its path (a relative name is
// taken in `folder`; an absolute one as it stands), then each parameter
// unchanged, one argument each.
std::vector<std::string> BuildLaunchArguments(const std::string& folder,
                                              const std::string& programName,
                                              const std::vector<std::string>& parameters);

// The arguments as one line for a message, separated by blanks.
std::string CommandLineText(const std::vector<std::string>& arguments);

// Starts the program without a shell and without waiting for it. Returns 0,
// or the error number of a failed start.
int StartDetached(const std::vector<std::string>& arguments);

// The folder of the running launcher's own program file.
std::string OwnFolder();

struct LaunchOutcome {
  int exitCode = kExitStarted;
  bool error = false;   // the message is an error
  std::string caption;  // empty: nothing to show
  std::string message;
};

// The whole run: relay file in `folder`, parameters, start, message.
LaunchOutcome RunLauncher(const std::string& folder, const std::vector<std::string>& parameters);

}  // namespace corvelle::launcher
