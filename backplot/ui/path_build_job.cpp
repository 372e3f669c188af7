#include "backplot/ui/path_build_job.h"

#include <algorithm>
#include <utility>

namespace corvelle::backplot {

namespace {

// How often the window's thread looks at the build while it waits: the
// progress window is painted and hears Stop at this pace.
constexpr auto kLookEvery = std::chrono::milliseconds(20);

}  // namespace

std::map<int, std::string> TextsForBuild(BackplotHost& host) {
  std::map<int, std::string> texts;
  for (int number : BuildTextNumbers()) {
    std::string t;
    if (host.TranslatedText(number, &t)) texts[number] = std::move(t);
  }
  return texts;
}

PathBuildJob::PathBuildJob(const BackplotDocument& document, const ToolpathRequest& request,
                           const BackplotSettings& settings, std::map<int, std::string> texts)
    : document_(document),
      request_(request),
      settings_(settings),
      texts_(std::move(texts)),
      started_(std::chrono::steady_clock::now()) {
  // The context is copied: the host may keep one for every document it
  // hands out.
  if (document_.Document.Context != nullptr) {
    context_ = *document_.Document.Context;
    document_.Document.Context = &context_;
  }
  request_.Document = &document_.Document;
  request_.OverplotOn = false;
  request_.OverplotDocument = nullptr;
  request_.Texts = [this](int number) {
    const auto it = texts_.find(number);
    return it == texts_.end() ? std::string() : it->second;
  };
  request_.Progress = [this](int percent) { percent_.store(percent, std::memory_order_relaxed); };
  request_.StopRequested = [this] { return stop_.load(std::memory_order_relaxed); };
  thread_ = std::thread([this] { Run(); });
}

PathBuildJob::~PathBuildJob() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

void PathBuildJob::Run() {
  // The build says itself when the path found no room; anything else it
  // throws is thrown again to the window's thread by Take.
  try {
    path_.BuildToolpath(request_, settings_);
  } catch (...) {
    failure_ = std::current_exception();
  }
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
  }
  finished_.notify_all();
}

bool PathBuildJob::BuildsFor(const ToolpathRequest& request,
                             const BackplotSettings& settings) const {
  return !request.OverplotOn && request.LatheMode == request_.LatheMode &&
         request.EDMMode == request_.EDMMode && request.HideOpskips == request_.HideOpskips &&
         request.WorkBytes == request_.WorkBytes && settings == settings_;
}

int PathBuildJob::MillisecondsStillRunning() const {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (done_) return 0;
  }
  return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - started_)
                              .count());
}

BackplotPath PathBuildJob::Take(const std::function<bool()>& stopRequested,
                                const std::function<void(int)>& percent) {
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      if (finished_.wait_for(lock, kLookEvery, [this] { return done_; })) break;
    }
    if (percent) percent(percent_.load(std::memory_order_relaxed));
    if (stopRequested()) stop_ = true;
  }
  thread_.join();
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  return std::move(path_);
}

}  // namespace corvelle::backplot
