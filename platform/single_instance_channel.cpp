#include "platform/single_instance_channel.h"

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <cstring>
#include <vector>

namespace corvelle::platform {
namespace {

constexpr char kMutexName[] = "AmbrithCorvelle";
constexpr qsizetype kMaxHandOver = 1 << 20;  // names of a very long command line fit
constexpr char kAnswer = '\x06';
// Room for one user's password-file record (name, home, shell, comment).
constexpr std::size_t kPasswdBufferBytes = 16384;

// The record goes to a buffer of this call's own: getpwuid() shares one for
// the whole process, and a call on another thread would overwrite the name
// while it is read.
QString UserName() {
  std::vector<char> buffer(kPasswdBufferBytes);
  passwd record{};
  passwd* pw = nullptr;
  if (getpwuid_r(getuid(), &record, buffer.data(), buffer.size(), &pw) == 0 && pw && pw->pw_name)
    return QString::fromLocal8Bit(pw->pw_name);
  return QString::number(getuid());
}

QString SocketFolder() {
  // The per-user runtime folder is private to the user; /tmp is the fallback,
  // where the socket itself is made private (UserAccessOption).
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty()) {
    QFileInfo info(runtime);
    if (info.isDir() && info.isWritable() && info.ownerId() == getuid()) return runtime;
  }
  return QDir::tempPath();
}

// The socket file of the listening instance, for the signal handler below.
char g_socketPath[4096] = {0};

// An instance ended by a signal (log-out, kill) takes its socket with it, so the
// next start need not wait for a dead instance to answer. Only unlink() and
// raise() run here: both are safe in a signal handler.
extern "C" void RemoveSocketAndDie(int sig) {
  if (g_socketPath[0] != '\0') unlink(g_socketPath);
  signal(sig, SIG_DFL);
  raise(sig);
}

void RemoveSocketOnSignals(const QString& path) {
  const QByteArray bytes = QFile::encodeName(path);
  if (bytes.size() >= static_cast<qsizetype>(sizeof g_socketPath)) return;
  std::memcpy(g_socketPath, bytes.constData(), static_cast<size_t>(bytes.size()) + 1);
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction current;
    // Leave alone a signal somebody else already handles (or ignores).
    if (sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
      signal(sig, RemoveSocketAndDie);
    }
  }
}

}  // namespace

SingleInstanceChannel::SingleInstanceChannel(QObject* parent) : QObject(parent) {}

SingleInstanceChannel::~SingleInstanceChannel() { Close(); }

QString SingleInstanceChannel::ServerName() {
  QString name = QString::fromLatin1(kMutexName) + "-" + UserName();
  const QString ownConfig = qEnvironmentVariable("CORVELLE_CONFIG_DIR");
  if (!ownConfig.isEmpty()) {
    const QByteArray digest = QCryptographicHash::hash(
        QDir::cleanPath(QDir(ownConfig).absolutePath()).toUtf8(), QCryptographicHash::Sha1);
    name += "-" + QString::fromLatin1(digest.toHex().left(10));
  }
  return SocketFolder() + "/" + name;
}

QString SingleInstanceChannel::LockFilePath() { return ServerName() + ".lock"; }

SingleInstanceChannel::HandOverResult SingleInstanceChannel::HandOver(const QByteArray& text,
                                                                      int retryMs,
                                                                      int answerTimeoutMs) {
  const QString name = ServerName();
  QDeadlineTimer deadline(retryMs);
  QLocalSocket socket;
  while (true) {
    // Without the socket there is no instance to wait for.
    if (!QFileInfo::exists(name)) return HandOverResult::NoInstance;
    socket.connectToServer(name);
    if (socket.waitForConnected(500)) break;
    socket.abort();
    if (deadline.hasExpired()) return HandOverResult::NoInstance;
    QThread::msleep(200);
  }
  QByteArray payload = text;
  payload.append('\0');
  socket.write(payload);
  if (!socket.waitForBytesWritten(answerTimeoutMs)) {
    // The instance vanished before taking the names: start on our own.
    if (socket.bytesToWrite() > 0) return HandOverResult::NoInstance;
  }
  // The running instance answers as soon as it has the names.
  socket.waitForReadyRead(answerTimeoutMs);
  socket.disconnectFromServer();
  return HandOverResult::Delivered;
}

bool SingleInstanceChannel::Listen(Receiver receiver, QString* error) {
  Close();
  receiver_ = std::move(receiver);
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  const QString name = ServerName();
  if (!server_->listen(name)) {
    // A socket left behind by an instance that crashed: nobody answers on it
    // (the caller probed under the lock), so it can go.
    QLocalServer::removeServer(name);
    if (!server_->listen(name)) {
      if (error) *error = server_->errorString();
      delete server_;
      server_ = nullptr;
      return false;
    }
  }
  connect(server_, &QLocalServer::newConnection, this, &SingleInstanceChannel::OnNewConnection);
  RemoveSocketOnSignals(server_->fullServerName());
  return true;
}

bool SingleInstanceChannel::IsListening() const { return server_ && server_->isListening(); }

void SingleInstanceChannel::Close() {
  if (server_) {
    g_socketPath[0] = '\0';
    server_->close();
    delete server_;
    server_ = nullptr;
  }
}

void SingleInstanceChannel::OnNewConnection() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
    if (socket->bytesAvailable() > 0) OnReadyRead(socket);
  }
}

void SingleInstanceChannel::OnReadyRead(QLocalSocket* socket) {
  QByteArray buffer = socket->property("handOver").toByteArray();
  buffer += socket->readAll();
  const qsizetype nul = buffer.indexOf('\0');
  if (nul < 0) {
    if (buffer.size() > kMaxHandOver) {
      socket->abort();  // not one of ours
      return;
    }
    socket->setProperty("handOver", buffer);
    return;
  }
  socket->setProperty("handOver", QVariant());
  const QByteArray text = buffer.left(nul);
  // Answer at once and deal with the names later, from the event loop: opening
  // them may show a message box, and a box run from inside this handler would
  // keep the sender waiting and let the socket be deleted under our feet.
  socket->write(QByteArray(1, kAnswer));
  socket->flush();
  socket->disconnectFromServer();
  QMetaObject::invokeMethod(
      this,
      [this, text] {
        if (receiver_) receiver_(text);
      },
      Qt::QueuedConnection);
}

}  // namespace corvelle::platform
