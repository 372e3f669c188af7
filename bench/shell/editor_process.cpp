/*
 * Starts editor processes and keeps the set of those still running, so that an exit handler can
 * kill and reap them; EndProcess and ForgetProcess take a pid out of that set. It also reads a
 * process's processor ticks and resident memory from /proc. The other helpers find the program to
 * run, make its settings folder, search the PATH, and time and format figures.
 */
#include "editor_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace corvelle::bench {

namespace fs = std::filesystem;

namespace {

// The editors started and not yet ended: however the benchmark ends (an
// error, exit() from a library), none of them is left running with its
// program.
std::set<pid_t>& Running() {
  static std::set<pid_t> running;
  return running;
}

// Registered with atexit on the first successful start; each pid still in the set is killed and
// waited for.
void EndRunning() {
  for (const pid_t pid : Running()) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  Running().clear();
}

}  // namespace

pid_t StartProcess(const std::vector<std::string>& argv,
                   const std::vector<std::string>& environment) {
  std::vector<char*> args;
  // The pointers are taken before fork, into strings the child still sees, and the list ends with
  // the null that execvp requires.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    // putenv runs only in the child, so the added variables never reach the benchmark's own
    // environment.
    for (const std::string& e : environment) putenv(const_cast<char*>(e.c_str()));
    execvp(args[0], args.data());
    // _exit, not exit, so a child whose exec failed runs no atexit handler and kills none of the
    // parent's editors.
    _exit(127);
  }
  if (pid > 0) {
    // The static is set once, so the handler is registered on the first successful fork only.
    static const bool registered = std::atexit(EndRunning) == 0;
    static_cast<void>(registered);
    Running().insert(pid);
  }
  return pid;
}

void EndProcess(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  Running().erase(pid);
}

void ForgetProcess(pid_t pid) { Running().erase(pid); }

long long CpuTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The name in parentheses may hold blanks, so the fields are read after the last ')'. When the
  // file cannot be read the text is empty and the result is -1.
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  // Skipping the ')' and the blank starts at field 3; fields 14 and 15 are utime and stime.
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoll(field);
    if (i == 15) stime = std::stoll(field);
  }
  return utime + stime;
}

double ResidentBytes(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) * 1024.0;
  return 0;
}

std::string EditorProgram(const std::string& built) {
  const char* named = std::getenv("CORVELLE_BENCH_DRAVON");
  // An empty variable counts as unset.
  return named && *named ? named : built;
}

std::string EditorConfig(const std::string& name) {
  // The process id in the folder name keeps runs side by side apart.
  const fs::path config = fs::temp_directory_path() / (name + "-" + std::to_string(getpid()));
  fs::create_directories(config);
  std::ofstream(config / "registry.reg", std::ios::binary)
      << "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Corvelle9]\r\n"
         "\"Release\"=dword:00000384\r\n";
  return config.string();
}

bool OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && access((fs::path(dir) / name).c_str(), X_OK) == 0) return true;
  return false;
}

double MsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

std::string Fixed(double v, const char* format) {
  char t[32];
  // Output longer than 31 characters is cut to fit the buffer.
  std::snprintf(t, sizeof t, format, v);
  return t;
}

}  // namespace corvelle::bench
