#include "platform/single_instance_channel.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QTemporaryDir>
#include <QtTest>
#include <chrono>
#include <future>

using corvelle::platform::SingleInstanceChannel;

namespace {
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
  QCOMPARE(received, QList<QByteArray>{"/a/b.nc,/c d/e.nc,"});

  // An empty text still reaches the instance (it raises its window).
  auto empty = std::async(std::launch::async,
                          [] { return SingleInstanceChannel::HandOver("", 1000, 5000); });
  QTRY_VERIFY(Ready(empty));
  QCOMPARE(received.size(), 2);
  QCOMPARE(received[1], QByteArray());
}

void SingleInstanceChannelTest::noInstanceWhenNobodyListens() {
  QElapsedTimer timer;
  timer.start();
  QCOMPARE(SingleInstanceChannel::HandOver("x,", 3000, 1000),
           SingleInstanceChannel::HandOverResult::NoInstance);
  QVERIFY(timer.elapsed() < 1000);  // no socket: nothing to wait for
}

void SingleInstanceChannelTest::staleSocketIsReplaced() {
  // A socket file nobody answers on, as a crashed instance leaves it.
  QFile stale(SingleInstanceChannel::ServerName());
  QVERIFY(stale.open(QIODevice::WriteOnly));
  stale.close();

  QElapsedTimer timer;
  timer.start();
  QCOMPARE(SingleInstanceChannel::HandOver("x,", 1000, 1000),
           SingleInstanceChannel::HandOverResult::NoInstance);
  QVERIFY(timer.elapsed() >= 900);  // retried while the socket stood there

  SingleInstanceChannel channel;
  QString error;
  QVERIFY2(channel.Listen([](const QByteArray&) {}, &error), qPrintable(error));
  QVERIFY(channel.IsListening());
}

QTEST_MAIN(SingleInstanceChannelTest)
#include "single_instance_channel_test.moc"
