#include "rs274_process.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace corvelle::bench {

namespace {

constexpr int kExecFailed = 127;
constexpr int kTools = 99;

// A folder of this run's own, with the tool table in it. rs274 keeps its
// tool data in a file in the home folder, shared by every rs274 the user
// runs: one running at the same time with another table (a test, say) makes
// a tool change fail. Its home is this folder instead.
class Rs274Home {
 public:
  Rs274Home() {
    std::string name =
        (std::filesystem::temp_directory_path() / "corvelle-bench-rs274-XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) return;
    folder_ = name;
    std::ofstream table(ToolTable());
    for (int t = 1; t <= kTools; ++t) table << "T" << t << " P" << t << " D0 Z0 ;\n";
  }
  ~Rs274Home() {
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  Rs274Home(const Rs274Home&) = delete;
  Rs274Home& operator=(const Rs274Home&) = delete;

  bool Made() const { return !folder_.empty(); }
  const std::string& Folder() const { return folder_; }
  std::string ToolTable() const { return folder_ + "/tools.tbl"; }

 private:
  std::string folder_;
};

}  // namespace

ProcessTimes RunRs274Process(const std::string& file) {
  static const Rs274Home home;
  if (!home.Made()) {
    ProcessTimes none;
    none.Error = "no folder for rs274";
    return none;
  }
  // The output file as an argument: rs274 then writes its canon calls
  // through a buffer, not a line at a time as it does to standard output.
  ProcessTimes times = RunProcess({"rs274", "-g", "-t", home.ToolTable(), file, "/dev/null"},
                                  {"HOME=" + home.Folder()});
  if (!times.Ran)
    times.Error = times.Error.ends_with(" exited with " + std::to_string(kExecFailed))
                      ? "rs274 is not installed"
                      : "rs274 stopped on the program (" + times.Error + ")";
  return times;
}

}  // namespace corvelle::bench
