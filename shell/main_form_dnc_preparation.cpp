#include "shell/main_form_dnc_preparation.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <cstdio>
#include <new>
#include <thread>
#include <utility>

#include "platform/busy_cursor.h"
#include "platform/work_progress.h"

namespace corvelle {

namespace {

// The events run at least this often while the preparation runs.
constexpr int kLookMs = 50;

// The question the preparation asks from its thread, asked on the window's:
// the box is a window's, and the preparation waits for the answer.
class PromptsOnWindowThread : public dnc::SendPrompts {
 public:
  PromptsOnWindowThread(dnc::SendPrompts* inner, QObject* context)
      : inner_(inner), context_(context) {}
  bool CancelWhenStartSequenceMissing() override {
    bool cancel = true;
    QMetaObject::invokeMethod(
        context_, [this, &cancel] { cancel = inner_->CancelWhenStartSequenceMissing(); },
        Qt::BlockingQueuedConnection);
    return cancel;
  }

 private:
  dnc::SendPrompts* inner_;
  QObject* context_;
};

// What the preparation sets in the transfer, taken from its own copy: the
// window's events may change the rest meanwhile (Stop, the lights).
void TakePrepared(const dnc::DncTransfer& from, dnc::DncTransfer& to) {
  to.DncTempFile = from.DncTempFile;
  to.SendStartLine = from.SendStartLine;
  to.SkippedLineCount = from.SkippedLineCount;
  to.SkippedLines = from.SkippedLines;
  to.EolChar = from.EolChar;
  to.EiaTable = from.EiaTable;
}

}  // namespace

dnc::SendPreparationResult PrepareSendAside(QWidget* owner, const QString& progressText,
                                            std::string text, char nullStandIn,
                                            dnc::SendPreparationInput input,
                                            dnc::DncTransfer& transfer) {
  // The wait cursor is on the screen, and the menu that asked gone from it,
  // before the work takes the processor.
  const platform::BusyCursor busy;
  QGuiApplication::sync();
  QObject context;
  PromptsOnWindowThread prompts(input.prompts, &context);
  if (input.prompts != nullptr) input.prompts = &prompts;
  dnc::DncTransfer work = transfer;
  dnc::SendPreparationResult result;
  std::atomic<bool> done{false};
  // The preparation tells how far it has come and hears a Stop between two
  // pieces of its work: a Stop ends it there, its send file deleted.
  std::atomic<int> percent{0};
  std::atomic<bool> stopAsked{false};
  input.progress = [&percent, &stopAsked](uint64_t part, uint64_t all) {
    if (all > 0) percent = static_cast<int>(part * 100 / all);
    return !stopAsked;
  };
  QEventLoop wait;
  // A large program shows its progress at once: its preparation outlasts
  // the usual wait before a progress.
  const int showAfterMs = platform::WorkProgress::ShowAfterMsFor(text.size());
  std::thread worker([&] {
    try {
      if (nullStandIn != 0)
        for (char& c : text)
          if (c == nullStandIn) c = '\0';
      input.text = text;
      result = dnc::PrepareSendFile(input, work);
    } catch (const std::bad_alloc&) {
      result = {};
      result.insufficientMemory = true;
    }
    done = true;
    QMetaObject::invokeMethod(
        &context, [&wait] { wait.quit(); }, Qt::QueuedConnection);
  });
  bool stopped = false;
  {
    platform::WorkProgress progress(owner, progressText, showAfterMs);
    // The progress runs the events once it shows (it is modal then);
    // before, no input reaches the windows: what asked waits for its end.
    QTimer look;
    int shown = 0;
    QObject::connect(&look, &QTimer::timeout, [&] {
      if (const int now = percent; now != shown) progress.SetPercent(shown = now);
      if (progress.StopRequested()) stopped = stopAsked = true;
    });
    look.start(kLookMs);
    if (!done) wait.exec(QEventLoop::ExcludeUserInputEvents);
  }
  worker.join();
  // Pending wake-ups go with the context.
  QCoreApplication::removePostedEvents(&context);
  if (stopped && result.ok) {
    std::remove(work.DncTempFile.c_str());
    work.DncTempFile.clear();
    result = {};
    result.error = dnc::kCancelledByUser;
  }
  TakePrepared(work, transfer);
  return result;
}

}  // namespace corvelle
