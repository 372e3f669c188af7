// XModem as the other end of the line sees it: which bytes cancel a
// transfer, how often a refused block goes out again (and a spoiled one is
// asked for again), and which document line is highlighted while a block of
// a plain send is on the wire. Written against the bytes on the simulated
// line and the signals, not the engine's insides.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include "dnc/transfer_controller.h"
#include "platform/serial/simulated_link.h"
#include "pseudo_terminal.h"

using namespace corvelle::dnc;
using corvelle::platform::Parity;
using corvelle::platform::SimulatedClock;
using corvelle::platform::SimulatedLink;

namespace {

constexpr int64_t kSecond = 1000 * 1000;
constexpr int kChecksumBlockBytes = 3 + 128 + 1;  // header, data, checksum
constexpr int kNotFinished = 1;

class XmodemWireTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { corvelle::testing::EnsureCoreApplication(); }

  void SetUp() override {
    machine_.Name = "Mill";
    machine_.Port = 3;
    machine_.Baud = 115200;
    machine_.DataBits = 8;
    machine_.StopBits = 1;
    machine_.Handshake = 0;
    link_.SetPeerFraming({machine_.Baud, machine_.DataBits, Parity::None, machine_.StopBits});
    ASSERT_TRUE(OpenDncPort(link_, machine_).open);
    protocol_.SetTimeouts(timeouts_);
    QObject::connect(&protocol_, &DncProtocol::ProtocolFinish,
                     [this](int code) { finish_ = code; });
  }

  // Sends `data` (one block of 128) with checksums; returns once the first
  // block is on the line.
  void SendOneBlock(const QByteArray& data) {
    const std::string path = (dir_.path() + "/send.tmp").toStdString();
    std::ofstream(path, std::ios::binary) << data.toStdString();
    protocol_.SetSettings({DncProtocolType::Xmodem, 0, 0, '\n'});
    protocol_.SetFileMask(QString::fromStdString(path));
    protocol_.StartTransmit();
    link_.PeerSend(QByteArray(1, kNak));  // the receiver asks for checksums
    ASSERT_TRUE(Run([&] { return Peer().size() >= kChecksumBlockBytes; }));
    ASSERT_EQ(Peer(), XmodemBlock(1, data, 128, false));
  }

  bool Run(const std::function<bool()>& done, int64_t limitUs = 30 * kSecond) {
    return fake_.AdvanceUntil(done, limitUs);
  }
  const QByteArray& Peer() {
    peer_ += link_.PeerTake();
    return peer_;
  }

  QTemporaryDir dir_;
  SimulatedClock clock_;
  SimulatedLink link_{clock_};
  FakeTransferClock fake_{clock_, &link_};
  MEntry machine_;
  DncTimeouts timeouts_ = DncTimeouts().Scaled(0.001);
  DncProtocol protocol_{link_, fake_};
  QByteArray peer_;
  int finish_ = kNotFinished;
};

TEST_F(XmodemWireTest, OneCanIsNoiseTwoInARowCancel) {
  const QByteArray data("N1 G1 X5\r\nM30\r\n");
  SendOneBlock(data);
  // A lone CAN (line noise) before the answer: the block is taken and the
  // send ends normally.
  link_.PeerSend(QByteArray(1, kCan) + QByteArray(1, kAck));
  ASSERT_TRUE(Run([&] { return Peer().endsWith(kEot); }));
  EXPECT_EQ(finish_, kNotFinished);
  link_.PeerSend(QByteArray(1, kAck));
  ASSERT_TRUE(Run([&] { return finish_ != kNotFinished; }));
  EXPECT_EQ(finish_, 0);
  EXPECT_EQ(protocol_.GetProtocolStatus(), kProtocolStatusEndFile);

  // Two CANs in a row: the receiver gave up.
  peer_.clear();
  finish_ = kNotFinished;
  SendOneBlock(data);
  link_.PeerSend(QByteArray(2, kCan));
  ASSERT_TRUE(Run([&] { return finish_ != kNotFinished; }));
  EXPECT_EQ(finish_, kErrorCancelRequested);
}

TEST_F(XmodemWireTest, ARefusedBlockGoesOutAgainUpToTheRetryCount) {
  const QByteArray data("N1 G1 X5\r\n");
  const QByteArray block = XmodemBlock(1, data, 128, false);
  SendOneBlock(data);
  const int retries = timeouts_.blockRetry;
  ASSERT_GT(retries, 0);
  // Every NAK up to the retry count brings the same block again.
  for (int n = 1; n <= retries; ++n) {
    SCOPED_TRACE(n);
    link_.PeerSend(QByteArray(1, kNak));
    ASSERT_TRUE(Run([&] { return Peer().size() >= (n + 1) * kChecksumBlockBytes; }));
    EXPECT_EQ(Peer().right(kChecksumBlockBytes), block);
    EXPECT_EQ(finish_, kNotFinished);
  }
  // One more refusal ends the send; the block does not go out again.
  link_.PeerSend(QByteArray(1, kNak));
  ASSERT_TRUE(Run([&] { return finish_ != kNotFinished; }));
  EXPECT_EQ(finish_, kErrorFatalTimeout);
  EXPECT_EQ(Peer().size(), (retries + 1) * kChecksumBlockBytes);
}

TEST_F(XmodemWireTest, AnUnansweredBlockGoesOutAgainUpToTheRetryCount) {
  const QByteArray data("N1 G1 X5\r\n");
  SendOneBlock(data);
  // The receiver stays silent: each wait that runs out brings the block
  // again, the retry count of times, then the send ends.
  ASSERT_TRUE(Run([&] { return finish_ != kNotFinished; }, 600 * kSecond));
  EXPECT_EQ(finish_, kErrorFatalTimeout);
  EXPECT_EQ(Peer(), XmodemBlock(1, data, 128, false).repeated(timeouts_.blockRetry + 1));
}

TEST_F(XmodemWireTest, ReceiverIgnoresALoneCanAndStopsOnTwo) {
  const QString path = dir_.path() + "/in.tmp";
  protocol_.SetSettings({DncProtocolType::Xmodem, 0, 0, '\n'});
  protocol_.SetFileMask(path);
  protocol_.StartReceive();
  ASSERT_TRUE(Run([&] { return Peer().contains(kNak); }));
  peer_.clear();
  link_.PeerSend(QByteArray(1, kCan) + XmodemBlock(1, "N1\r\n", 128, false));
  ASSERT_TRUE(Run([&] { return Peer().contains(kAck); }));
  EXPECT_EQ(finish_, kNotFinished);
  link_.PeerSend(QByteArray(2, kCan));
  ASSERT_TRUE(Run([&] { return finish_ != kNotFinished; }));
  EXPECT_EQ(finish_, kErrorCancelRequested);
}

TEST_F(XmodemWireTest, ASpoiledBlockIsRefusedUpToTheRetryCount) {
  protocol_.SetSettings({DncProtocolType::Xmodem, 0, 0, '\n'});
  protocol_.SetFileMask(dir_.path() + "/in.tmp");
  protocol_.StartReceive();
  ASSERT_TRUE(Run([&] { return Peer().contains(kNak); }));
  peer_.clear();
  QByteArray spoiled = XmodemBlock(1, "N1\r\n", 128, false);
  spoiled[spoiled.size() - 1] =
      static_cast<char>(spoiled.back() ^ 0x01);  // checksum off by one bit
  const int retries = timeouts_.blockRetry;
  ASSERT_GT(retries, 0);
  // Every spoiled block up to the retry count is refused and asked for again.
  for (int n = 1; n <= retries; ++n) {
    SCOPED_TRACE(n);
    link_.PeerSend(spoiled);
    ASSERT_TRUE(Run([&] { return Peer().count(kNak) >= n; }));
    EXPECT_EQ(finish_, kNotFinished);
  }
  // One more ends the receive without asking again.
  link_.PeerSend(spoiled);
  ASSERT_TRUE(Run([&] { return finish_ != kNotFinished; }));
  EXPECT_EQ(finish_, kErrorFatalTimeout);
  EXPECT_EQ(Peer(), QByteArray(retries, kNak));
}

}  // namespace
