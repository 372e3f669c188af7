#include "preview/render_thread.h"

#include <pthread.h>
#include <unistd.h>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "preview/offscreen_context.h"

namespace corvelle::preview {

namespace {

struct Job {
  int width = 0;
  int height = 0;
  const GlDrawing* draw = nullptr;
  bool finished = false;
  bool drawn = false;
  std::exception_ptr failure;
};

// The thread and its context. Made once and never destroyed: the thread
// waits for work for as long as the process runs and ends with it, so
// nothing joins it at exit, and no lock or condition it waits on is torn
// down under it while static objects are destroyed.
class RenderThread {
 public:
  bool Start() {
    try {
      std::thread([this] { Loop(); }).detach();
    } catch (const std::system_error&) {
      return false;
    }
    return true;
  }

  bool Draw(int width, int height, const GlDrawing& draw) {
    // One picture at a time on the one context.
    const std::lock_guard<std::mutex> turn(turn_);
    Job job;
    job.width = width;
    job.height = height;
    job.draw = &draw;
    std::unique_lock<std::mutex> guard(lock_);
    contextAsked_ = true;
    job_ = &job;
    wake_.notify_one();
    done_.wait(guard, [&] { return job.finished; });
    if (job.failure) std::rethrow_exception(job.failure);
    return job.drawn;
  }

  // Asks for the context to be brought up before the first picture.
  void WarmUp(int width, int height) {
    const std::lock_guard<std::mutex> guard(lock_);
    if (contextAsked_) return;
    contextAsked_ = true;
    warmUp_ = true;
    warmWidth_ = width;
    warmHeight_ = height;
    wake_.notify_one();
  }

  void AwaitWarmUp() {
    std::unique_lock<std::mutex> guard(lock_);
    done_.wait(guard, [&] { return !warmUp_; });
  }

 private:
  void Loop() {
    pthread_setname_np(pthread_self(), "faskel-render");
    std::unique_lock<std::mutex> guard(lock_);
    for (;;) {
      wake_.wait(guard, [&] { return job_ != nullptr || warmUp_; });
      if (warmUp_) {
        const int width = warmWidth_, height = warmHeight_;
        guard.unlock();
        // Made current once and let go: the driver is started and the
        // first picture of this size finds its surface made.
        if (context_.Begin(width, height)) context_.End();
        guard.lock();
        warmUp_ = false;
        done_.notify_all();
        continue;
      }
      Job& job = *job_;
      job_ = nullptr;
      guard.unlock();
      try {
        if (context_.Begin(job.width, job.height)) {
          (*job.draw)(context_.Gl());
          job.drawn = true;
        }
      } catch (...) {
        job.failure = std::current_exception();
      }
      context_.End();
      guard.lock();
      job.finished = true;
      done_.notify_all();
    }
  }

  std::mutex turn_;
  std::mutex lock_;
  std::condition_variable wake_;
  std::condition_variable done_;
  Job* job_ = nullptr;
  bool contextAsked_ = false;  // by a picture or a warm-up
  bool warmUp_ = false;        // a warm-up is asked for or under way
  int warmWidth_ = 0;
  int warmHeight_ = 0;
  OffscreenContext context_;
};

std::mutex g_startLock;
RenderThread* g_thread = nullptr;
pid_t g_threadProcess = 0;

// The render thread of this process, started on first use. A child made by
// fork() after a picture has neither the thread nor the driver's own
// threads, while the driver's state it copied says they run: drawing there
// would wait for ever, so a child gets no picture.
RenderThread* TheRenderThread() {
  const std::lock_guard<std::mutex> guard(g_startLock);
  if (g_thread != nullptr) return g_threadProcess == ::getpid() ? g_thread : nullptr;
  auto* thread = new RenderThread;
  if (!thread->Start()) {
    delete thread;
    return nullptr;
  }
  g_thread = thread;
  g_threadProcess = ::getpid();
  return g_thread;
}

}  // namespace

bool DrawOnRenderThread(int width, int height, const GlDrawing& draw) {
  RenderThread* thread = TheRenderThread();
  return thread != nullptr && thread->Draw(width, height, draw);
}

RenderThreadWarmUp::RenderThreadWarmUp(int width, int height) {
  if (RenderThread* thread = TheRenderThread()) thread->WarmUp(width, height);
}

RenderThreadWarmUp::~RenderThreadWarmUp() {
  RenderThread* thread = nullptr;
  {
    const std::lock_guard<std::mutex> guard(g_startLock);
    if (g_threadProcess == ::getpid()) thread = g_thread;
  }
  if (thread != nullptr) thread->AwaitWarmUp();
}

}  // namespace corvelle::preview
