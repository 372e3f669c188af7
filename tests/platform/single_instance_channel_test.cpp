#include "platform/single_instance_channel.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QTemporaryDir>
#include <QtTest>
#include <chrono>
#include <future>

using corvelle::platform::SingleInstanceChannel;

namespace {
// Generous: a hand-over that should return at once gets this long to do so.
constexpr int kReturnWaitMs = 30000;
constexpr int kMuchLongerThanAnyWaitMs = 2 * kReturnWaitMs;

template <typename T>
bool Ready(std::future<T>& f) {
  return f.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready;
}
}  // namespace

class SingleInstanceChannelTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void namesArePrivateToTheUserAndConfiguration();
  void handsTheTextOverAndWaitsForTheAnswer();
  void noInstanceWhenNobodyListens();
  void staleSocketIsReplaced();

 private:
  QTemporaryDir config_;
};

void SingleInstanceChannelTest::initTestCase() {
  QVERIFY(config_.isValid());
  qputenv("CORVELLE_CONFIG_DIR", config_.path().toLocal8Bit());
}

void SingleInstanceChannelTest::namesArePrivateToTheUserAndConfiguration() {
  const QString name = SingleInstanceChannel::ServerName();
  QVERIFY(QFileInfo(name).fileName().startsWith("AmbrithCorvelle-"));
  QTemporaryDir other;
  qputenv("CORVELLE_CONFIG_DIR", other.path().toLocal8Bit());
  QVERIFY(SingleInstanceChannel::ServerName() != name);
  qputenv("CORVELLE_CONFIG_DIR", config_.path().toLocal8Bit());
  QCOMPARE(SingleInstanceChannel::ServerName(), name);
  QCOMPARE(SingleInstanceChannel::LockFilePath(), name + ".lock");
}

void SingleInstanceChannelTest::handsTheTextOverAndWaitsForTheAnswer() {
  SingleInstanceChannel channel;
  QList<QByteArray> received;
  QVERIFY(channel.Listen([&](const QByteArray& text) { received << text; }));
  QVERIFY(channel.IsListening());
  QCOMPARE(QFileInfo(SingleInstanceChannel::ServerName()).permissions() &
               (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
           QFile::Permissions());

  auto sender = std::async(std::launch::async, [] {
    return SingleInstanceChannel::HandOver("/a/b.nc,/c d/e.nc,", 1000, 5000);
  });
  QTRY_VERIFY(Ready(sender));
  QCOMPARE(sender.get(), SingleInstanceChannel::HandOverResult::Delivered);
  QTRY_COMPARE(received, QList<QByteArray>{"/a/b.nc,/c d/e.nc,"});

  // An empty text still reaches the instance (it raises its window).
  auto empty = std::async(std::launch::async,
                          [] { return SingleInstanceChannel::HandOver("", 1000, 5000); });
  QTRY_VERIFY(Ready(empty));
  QTRY_COMPARE(received.size(), 2);
  QCOMPARE(received[1], QByteArray());
}

void SingleInstanceChannelTest::noInstanceWhenNobodyListens() {
  // No socket: nothing to wait for, so a retry time far longer than the wait
  // below cannot be spent.
  auto sender = std::async(std::launch::async, [] {
    return SingleInstanceChannel::HandOver("x,", kMuchLongerThanAnyWaitMs, 1000);
  });
  QTRY_VERIFY_WITH_TIMEOUT(Ready(sender), kReturnWaitMs);
  QCOMPARE(sender.get(), SingleInstanceChannel::HandOverResult::NoInstance);
}

void SingleInstanceChannelTest::staleSocketIsReplaced() {
  // A socket file nobody answers on, as a crashed instance leaves it.
  QFile stale(SingleInstanceChannel::ServerName());
  QVERIFY(stale.open(QIODevice::WriteOnly));
  stale.close();

  // A start that may retry for long is still retrying when one with a short
  // retry time gives up: both retried while the socket stood there.
  auto patient = std::async(std::launch::async, [] {
    return SingleInstanceChannel::HandOver("x,", kMuchLongerThanAnyWaitMs, 1000);
  });
  QCOMPARE(SingleInstanceChannel::HandOver("y,", 1000, 1000),
           SingleInstanceChannel::HandOverResult::NoInstance);
  QVERIFY(!Ready(patient));

  SingleInstanceChannel channel;
  QString error;
  QList<QByteArray> received;
  QVERIFY2(channel.Listen([&](const QByteArray& text) { received << text; }, &error),
           qPrintable(error));
  QVERIFY(channel.IsListening());
  // The instance that took the socket over gets the names of the start that waited.
  QTRY_VERIFY_WITH_TIMEOUT(Ready(patient), kReturnWaitMs);
  QCOMPARE(patient.get(), SingleInstanceChannel::HandOverResult::Delivered);
  // Delivered means written; the names reach this side with the event loop.
  QTRY_COMPARE_WITH_TIMEOUT(received, QList<QByteArray>{"x,"}, kReturnWaitMs);
}

QTEST_MAIN(SingleInstanceChannelTest)
#include "single_instance_channel_test.moc"
