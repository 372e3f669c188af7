#pragma once
// The first path of a window being opened, built on a thread of its own
// while the window and its GL view start: on a large program the build is
// most of the wait, and the window's start (the GL driver's first load above
// all) then costs none of it.
//
// The build reads the document's text where the host keeps it: until the
// job is taken or dropped nothing may ask the host for a document again.
// The texts the build may ask for are read from the host beforehand, so the
// build's thread never calls the host.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "backplot/backplot_settings.h"
#include "backplot/path_model.h"
#include "backplot/ui/backplot_host.h"

namespace corvelle::backplot {

// Programs from this size up are built ahead; a smaller one builds in a few
// milliseconds, and is built when the window has started, as any rebuild.
inline constexpr std::size_t kBuildAheadFromBytes = std::size_t{1} << 20;

class PathBuildJob {
 public:
  // Starts building `document` as `request` asks (its document, progress,
  // stop and texts are the job's own); `texts` answers the request's Texts.
  PathBuildJob(const BackplotDocument& document, const ToolpathRequest& request,
               const BackplotSettings& settings, std::map<int, std::string> texts);
  // Stops a build not taken and waits for its thread.
  ~PathBuildJob();
  PathBuildJob(const PathBuildJob&) = delete;
  PathBuildJob& operator=(const PathBuildJob&) = delete;

  const BackplotDocument& Document() const { return document_; }
  // The build was started for this request and these settings (its
  // documents aside).
  bool BuildsFor(const ToolpathRequest& request, const BackplotSettings& settings) const;
  // How long the build has run while it runs; 0 once it has ended.
  int MillisecondsStillRunning() const;
  // Waits for the build: `percent` hears how far it has come, and once
  // `stopRequested` says so (Stop or Esc on the progress window, the window
  // closed) the build ends with the path made so far. What the build threw
  // is thrown here.
  BackplotPath Take(const std::function<bool()>& stopRequested,
                    const std::function<void(int)>& percent);

 private:
  void Run();

  BackplotDocument document_;
  NcContext context_;
  ToolpathRequest request_;
  BackplotSettings settings_;
  std::map<int, std::string> texts_;
  BackplotPath path_;
  std::chrono::steady_clock::time_point started_;
  std::atomic<int> percent_{0};
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::condition_variable finished_;
  bool done_ = false;
  std::exception_ptr failure_;
  std::thread thread_;
};

// The texts a build may ask for, read from the host on the window's thread.
std::map<int, std::string> TextsForBuild(BackplotHost& host);

}  // namespace corvelle::backplot
