#pragma once
// Draws the pictures of Search for Files away from the GUI thread.
//
// The preview library serialises its calls; a picture nobody wants any more
// (another file was asked for, the request was cancelled, the worker went
// away) is stopped in the library and dropped: at most one picture is drawn
// at a time, a request made meanwhile waits (a newer one replaces it), and
// the worker's owner may go away at any moment without waiting for the draw.
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <memory>

#include "shell/file_preview.h"

namespace corvelle {

// What one request gives: the library's picture of the program.
struct PreviewOutcome {
  QString path;
  PreviewPicture picture;
};

class PreviewWorker : public QObject {
  Q_OBJECT
 public:
  explicit PreviewWorker(QString library, QObject* parent = nullptr);
  // Never waits: a draw still running is stopped and dropped.
  ~PreviewWorker() override;

  // Asks for the picture of the program `path` of `type` (a language the
  // library reads) at `size`. A request still waiting is replaced and the
  // picture being drawn is stopped and dropped.
  void Request(const QString& path, int type, QSize size);
  // Drops the request waiting and stops the picture being drawn.
  void Cancel();
  // A request is waiting or being drawn for this worker.
  bool Busy() const;

  // Draws running in the program, for whatever worker (also abandoned ones).
  static int RunningDraws();

 signals:
  // The outcome of the newest request; older ones never arrive.
  void Ready(const PreviewOutcome& outcome);

 private:
  struct Shared;
  void Deliver(quint64 id, const PreviewOutcome& outcome);
  std::shared_ptr<Shared> shared_;
};

}  // namespace corvelle
