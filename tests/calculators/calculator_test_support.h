#pragma once
// Shared by the calculator tests: a text split back into its lines, and a
// temporary folder no file can be created in.
#include <unistd.h>

#include <QString>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "calculators/calculator_text.h"
#include "tests/support/recording_message_service.h"

namespace corvelle::testing {

// The lines of a CR LF text (the empty piece after the last break dropped).
inline std::vector<std::string> SplitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back(text.substr(at));
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

inline std::string JoinCrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// A folder below a plain file: nothing can be created there, not even by root.
class UnusableFolder {
 public:
  UnusableFolder() {
    char name[] = "/tmp/calcfileXXXXXX";
    const int fd = ::mkstemp(name);
    if (fd >= 0) ::close(fd);
    file_ = name;
  }
  ~UnusableFolder() { std::remove(file_.c_str()); }
  std::string Path() const { return file_ + "/sub"; }

 private:
  std::string file_;
};

// A run whose workfile cannot be created; its notice goes to a recording
// message service, installed while this lives.
class FailingWorkfileRun {
 public:
  FailingWorkfileRun() {
    platform::SetMessageService(&messages_);
    run_.tempFolder = folder_.Path();
    run_.notice = [](int, const char* text) {
      platform::ShowMessage("Corvelle", QString::fromUtf8(text), platform::MessageIcon::Error);
    };
  }
  ~FailingWorkfileRun() { platform::SetMessageService(nullptr); }
  const CalculatorRun& Run() const { return run_; }
  const std::vector<platform::MessageRequest>& Shown() const { return messages_.Shown(); }

 private:
  platform::RecordingMessageService messages_;
  UnusableFolder folder_;
  CalculatorRun run_;
};

}  // namespace corvelle::testing
