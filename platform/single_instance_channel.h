#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;
class QLocalSocket;

namespace corvelle::platform {

// The link between a running editor in single-instance mode and a later start
// that hands its file names over. The running instance listens on a local
// socket named after "AmbrithCorvelle" and the user (private to the user); a
// later start connects, writes the hand-over text followed by a NUL byte, and
// waits until the running instance has taken it (one acknowledge byte); the
// names are opened afterwards.
//
// When CORVELLE_CONFIG_DIR is set, the name also carries a short digest of that
// folder: an editor run on its own configuration is an instance of its own.
//
// Probe and listen run under a lock file (see InstanceLock), so two starts at
// the same moment cannot both become the single instance.
class SingleInstanceChannel : public QObject {
  Q_OBJECT
 public:
  explicit SingleInstanceChannel(QObject* parent = nullptr);
  ~SingleInstanceChannel() override;

  // Full path of the socket and of the lock file guarding probe and listen.
  static QString ServerName();
  static QString LockFilePath();

  enum class HandOverResult { NoInstance, Delivered };
  // Connects to the running instance and hands `text` over. While the socket
  // exists but nobody answers (an instance starting or closing), connecting
  // is retried for up to retryMs; after that there is no instance.
  static HandOverResult HandOver(const QByteArray& text, int retryMs = 3000,
                                 int answerTimeoutMs = 10000);

  // Server side: `receiver` is called on the GUI thread with each hand-over
  // text (without its NUL). A stale socket left by a crashed instance is
  // removed. Returns false (with *error) when listening fails.
  using Receiver = std::function<void(const QByteArray&)>;
  bool Listen(Receiver receiver, QString* error = nullptr);
  bool IsListening() const;
  void Close();

 private:
  void OnNewConnection();
  void OnReadyRead(QLocalSocket* socket);

  QLocalServer* server_ = nullptr;
  Receiver receiver_;
};

}  // namespace corvelle::platform
