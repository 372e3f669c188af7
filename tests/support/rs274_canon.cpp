#include "tests/support/rs274_canon.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace corvelle::testing {

namespace {

namespace fs = std::filesystem;

std::string FindRs274() {
  if (::access("/usr/bin/rs274", X_OK) == 0) return "/usr/bin/rs274";
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    const std::string candidate = dir + "/rs274";
    if (!dir.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

// The numbers between the parentheses of a canon call.
std::vector<double> Arguments(const std::string& line, std::size_t open) {
  std::vector<double> values;
  std::stringstream in(line.substr(open + 1, line.rfind(')') - open - 1));
  std::string item;
  while (std::getline(in, item, ',')) values.push_back(std::strtod(item.c_str(), nullptr));
  return values;
}

class CanonReader {
 public:
  explicit CanonReader(Rs274Run& run) : run_(run) {}

  void Line(const std::string& line) {
    // A canon line: its number, the block's N word ("N....." without one),
    // the call.
    const std::size_t open = line.find('(');
    std::istringstream fields(line.substr(0, open == std::string::npos ? 0 : open));
    std::string number, sequence, name;
    fields >> number >> sequence >> name;
    const bool canon = open != std::string::npos && !number.empty() &&
                       number.find_first_not_of("0123456789") == std::string::npos &&
                       sequence.size() > 1 && sequence[0] == 'N' && !name.empty();
    if (!canon) {
      // Anything else the interpreter printed is its error and the block.
      if (!line.empty() && line != "executing" && run_.Error.empty()) run_.Error = line;
      return;
    }
    const std::vector<double> a = Arguments(line, open);
    // Lengths are printed in the units in force when they are printed:
    // every one is kept in millimetres.
    if (name == "USE_LENGTH_UNITS") {
      millimetresPerUnit_ = line.find("CANON_UNITS_INCHES") != std::string::npos ? 25.4 : 1.0;
    } else if (name == "SET_G5X_OFFSET" && a.size() >= 4) {
      for (int i = 0; i < 3; ++i) g5x_[i] = a[1 + i] * millimetresPerUnit_;
    } else if (name == "SET_G92_OFFSET" && a.size() >= 3) {
      for (int i = 0; i < 3; ++i) g92_[i] = a[i] * millimetresPerUnit_;
    } else if (name == "SELECT_PLANE") {
      plane_ = line.find("PLANE_XZ") != std::string::npos   ? 18
               : line.find("PLANE_YZ") != std::string::npos ? 19
                                                            : 17;
    } else if ((name == "STRAIGHT_TRAVERSE" || name == "STRAIGHT_FEED") && a.size() >= 3) {
      CanonMove m;
      m.Type = name == "STRAIGHT_FEED" ? CanonMove::Kind::Feed : CanonMove::Kind::Traverse;
      Place(m, a[0], a[1], a[2]);
      run_.Moves.push_back(m);
    } else if (name == "ARC_FEED" && a.size() >= 6) {
      CanonMove m;
      m.Type = CanonMove::Kind::Arc;
      m.Plane = plane_;
      m.Turn = static_cast<int>(a[4]);
      // ARC_FEED(first end, second end, first centre, second centre, turn,
      // axis end): XY for G17, ZX for G18, YZ for G19.
      double p[3] = {0.0, 0.0, 0.0}, c[3] = {0.0, 0.0, 0.0};
      const int first = plane_ == 17 ? 0 : plane_ == 18 ? 2 : 1;
      const int second = plane_ == 17 ? 1 : plane_ == 18 ? 0 : 2;
      const int third = 3 - first - second;
      p[first] = a[0];
      p[second] = a[1];
      p[third] = a[5];
      c[first] = a[2];
      c[second] = a[3];
      c[third] = a[5];
      Place(m, p[0], p[1], p[2]);
      for (int i = 0; i < 3; ++i) m.Centre[i] = c[i] * millimetresPerUnit_ + g5x_[i] + g92_[i];
      run_.Moves.push_back(m);
    } else if (name == "DWELL" && !a.empty()) {
      CanonMove m;
      m.Type = CanonMove::Kind::Dwell;
      m.Seconds = a[0];
      if (!run_.Moves.empty())
        for (int i = 0; i < 3; ++i) {
          m.End[i] = run_.Moves.back().End[i];
          m.ProgramEnd[i] = run_.Moves.back().ProgramEnd[i];
        }
      run_.Moves.push_back(m);
    }
  }

 private:
  void Place(CanonMove& m, double x, double y, double z) const {
    const double p[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
      m.ProgramEnd[i] = p[i];
      m.End[i] = p[i] * millimetresPerUnit_ + g5x_[i] + g92_[i];
    }
  }

  Rs274Run& run_;
  double g5x_[3] = {0.0, 0.0, 0.0};
  double g92_[3] = {0.0, 0.0, 0.0};
  int plane_ = 17;
  double millimetresPerUnit_ = 1.0;
};

}  // namespace

bool Rs274Installed() { return !FindRs274().empty(); }

Rs274Run RunRs274(std::string_view program) {
  return RunRs274WithOffsets(program, Rs274WorkOffsets{});
}

Rs274Run RunRs274WithOffsets(std::string_view program, const Rs274WorkOffsets& offsets) {
  Rs274Run run;
  const std::string exe = FindRs274();
  if (exe.empty()) return run;

  char folder[] = "/tmp/corvelle-rs274-XXXXXX";
  if (::mkdtemp(folder) == nullptr) return run;
  const fs::path dir(folder);
  const fs::path input = dir / "program.ngc", output = dir / "canon.txt", tools = dir / "tools.tbl",
                 variables = dir / "program.var";
  {
    std::ofstream(input, std::ios::binary) << program << "\n";
    std::ofstream table(tools);
    for (int t = 1; t <= 99; ++t) table << "T" << t << " P" << t << " D0 Z0 ;\n";
    // The parameter file keeps lengths in inches: G54's X is number 5221,
    // each further offset 20 numbers on.
    std::ofstream parameters(variables);
    parameters.precision(12);
    for (int k = 0; k < 6; ++k)
      for (int a = 0; a < 3; ++a)
        parameters << 5221 + 20 * k + a << "\t" << offsets.Value[k][a] / 25.4 << "\n";
  }
  // rs274 keeps its tool table in a file under $HOME: each run gets a home of
  // its own, so that runs side by side (and the user's own) never share it.
  std::vector<std::string> environment;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e)
    if (std::strncmp(*e, "HOME=", 5) != 0) environment.emplace_back(*e);
  environment.push_back("HOME=" + dir.string());
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Its messages go to the canon file too, where the reader finds them.
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out >= 0) {
      ::dup2(out, 1);
      ::dup2(out, 2);
    }
    const int in = ::open("/dev/null", O_RDONLY);
    if (in >= 0) ::dup2(in, 0);
    ::execle(exe.c_str(), "rs274", "-g", "-t", tools.c_str(), "-v", variables.c_str(),
             input.c_str(), static_cast<char*>(nullptr), envp.data());
    ::_exit(127);
  }
  if (pid > 0) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.Ran = WIFEXITED(status) && WEXITSTATUS(status) != 127;
    std::ifstream canon(output);
    CanonReader reader(run);
    std::string line;
    while (std::getline(canon, line)) {
      run.Canon += line + "\n";
      reader.Line(line);
    }
  }
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  return run;
}

}  // namespace corvelle::testing
