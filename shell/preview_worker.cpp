#include "shell/preview_worker.h"

#include <QMetaObject>
#include <QThreadPool>
#include <atomic>
#include <mutex>
#include <optional>

namespace corvelle {
namespace {

std::atomic<int> runningDraws{0};

// The threads the pictures are drawn on. Not Qt's global pool: the raster
// painter splits its work (a smooth scaling, an image conversion) onto that
// pool and waits for the pieces, so a draw holding its only thread (one
// processor) would hold the window's painting until the picture ends.
QThreadPool& DrawingThreads() {
  static QThreadPool pool;
  return pool;
}

}  // namespace

// One request for a picture.
struct PreviewJob {
  quint64 id = 0;
  QString path;
  int type = kPreviewGCode;
  QSize size;
};

// Owned together by the worker and the thread drawing for it, so that either
// may end first.
struct PreviewWorker::Shared {
  QString library;
  std::mutex lock;
  // Null once the worker is gone: nothing is delivered any more.
  PreviewWorker* receiver = nullptr;
  quint64 newest = 0;                 // id of the newest request
  std::optional<PreviewJob> waiting;  // the request to draw next
  bool drawing = false;               // a thread works for this worker
  // Read by the library while it draws: set once the picture drawn is no
  // longer wanted, cleared when the next one is taken (under `lock`).
  alignas(std::atomic_ref<int>::required_alignment) int stop = 0;
  void StopDrawing() {
    if (drawing) std::atomic_ref<int>(stop).store(1);
  }
};

namespace {

PreviewOutcome Draw(const QString& library, const PreviewJob& job, const int* stop) {
  return PreviewOutcome{job.path, RenderPreview(library, job.path, job.type, job.size, stop)};
}

}  // namespace

PreviewWorker::PreviewWorker(QString library, QObject* parent)
    : QObject(parent), shared_(std::make_shared<Shared>()) {
  shared_->library = std::move(library);
  shared_->receiver = this;
}

PreviewWorker::~PreviewWorker() {
  const std::lock_guard<std::mutex> guard(shared_->lock);
  shared_->receiver = nullptr;
  shared_->waiting.reset();
  // The program may be ending: the drawing threads' pool waits for the draw.
  shared_->StopDrawing();
}

void PreviewWorker::Request(const QString& path, int type, QSize size) {
  std::shared_ptr<Shared> shared = shared_;
  {
    const std::lock_guard<std::mutex> guard(shared->lock);
    shared->waiting = PreviewJob{++shared->newest, path, type, size};
    if (shared->drawing) {
      // The running thread takes it next, once the picture it draws stops.
      shared->StopDrawing();
      return;
    }
    shared->drawing = true;
  }
  ++runningDraws;
  DrawingThreads().start([shared] {
    for (;;) {
      PreviewJob job;
      {
        const std::lock_guard<std::mutex> guard(shared->lock);
        if (!shared->waiting) {
          shared->drawing = false;
          break;
        }
        job = std::move(*shared->waiting);
        shared->waiting.reset();
        std::atomic_ref<int>(shared->stop).store(0);
      }
      const PreviewOutcome outcome = Draw(shared->library, job, &shared->stop);
      const std::lock_guard<std::mutex> guard(shared->lock);
      // Posted while the lock keeps the receiver alive; a receiver deleted
      // later drops the posted call with its other events.
      if (shared->receiver && job.id == shared->newest) {
        PreviewWorker* receiver = shared->receiver;
        QMetaObject::invokeMethod(
            receiver, [receiver, id = job.id, outcome] { receiver->Deliver(id, outcome); },
            Qt::QueuedConnection);
      }
    }
    --runningDraws;
  });
}

void PreviewWorker::Deliver(quint64 id, const PreviewOutcome& outcome) {
  {
    const std::lock_guard<std::mutex> guard(shared_->lock);
    if (id != shared_->newest) return;  // asked for another file meanwhile
  }
  emit Ready(outcome);
}

void PreviewWorker::Cancel() {
  const std::lock_guard<std::mutex> guard(shared_->lock);
  ++shared_->newest;
  shared_->waiting.reset();
  shared_->StopDrawing();
}

bool PreviewWorker::Busy() const {
  const std::lock_guard<std::mutex> guard(shared_->lock);
  return shared_->drawing;
}

int PreviewWorker::RunningDraws() { return runningDraws.load(); }

}  // namespace corvelle
