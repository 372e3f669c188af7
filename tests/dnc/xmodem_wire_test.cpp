// XModem as the other end of the line sees it: which bytes cancel a
// transfer, how often a refused block goes out again (and a spoiled one is
// asked for again), and which document line is highlighted while a block of
// a plain send is on the wire. Written against the bytes on the simulated
// line and the signals, not the engine's insides.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <fstream>
#include <vector>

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

// What a receiver answers, frame by frame, and what it keeps. Each row sends
// its frames one at a time, each once the answer to the one before is on the
// line: "A" for ACK, "N" for NAK, "-" for no answer at all.
struct ReceiveRow {
  const char* name;
  std::vector<QByteArray> frames;
  std::string answers;
  int finish;
  QByteArray kept;
};

constexpr char kAckMark = 'A';
constexpr char kNakMark = 'N';
constexpr char kSilentMark = '-';

QByteArray Data(char fill) { return QByteArray(128, fill); }

// A whole checksum block whose number and complement disagree.
QByteArray WithComplement(QByteArray block, uint8_t complement) {
  block[2] = static_cast<char>(complement);
  return block;
}

QByteArray Spoiled(QByteArray block) {
  block[block.size() - 1] = static_cast<char>(block.back() ^ 0x01);
  return block;
}

std::vector<QByteArray> Repeated(const QByteArray& frame, int times) {
  return std::vector<QByteArray>(static_cast<size_t>(times), frame);
}

std::vector<QByteArray> Joined(std::initializer_list<std::vector<QByteArray>> parts) {
  std::vector<QByteArray> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TEST_F(XmodemWireTest, ReceiverAnswersEveryFrameAsTheSenderExpects) {
  const QByteArray b1 = XmodemBlock(1, Data('a'), 128, false);
  const QByteArray b2 = XmodemBlock(2, Data('b'), 128, false);
  const QByteArray eot(1, kEot);
  const int retries = timeouts_.blockRetry;
  ASSERT_GT(retries, 1);
  const std::string spoilt(static_cast<size_t>(retries), kNakMark);
  const ReceiveRow rows[] = {
      {"the end is acknowledged", {b1, eot}, "AA", 0, Data('a')},
      {"a number that its complement does not confirm is refused",
       {WithComplement(XmodemBlock(1, Data('x'), 128, false), 0x00), b1, eot},
       "NAA",
       0,
       Data('a')},
      {"a block sent again after a lost ACK is acknowledged and kept once",
       {b1, b1, b2, eot},
       "AAAA",
       0,
       Data('a') + Data('b')},
      {"each block has its own retries",
       Joined({Repeated(Spoiled(b1), retries), {b1}, Repeated(Spoiled(b2), retries), {b2, eot}}),
       spoilt + "A" + spoilt + "AA", 0, Data('a') + Data('b')},
      {"a block out of step ends the receive",
       {b1, XmodemBlock(3, Data('c'), 128, false)},
       "A-",
       kErrorFatalTimeout,
       Data('a')},
  };
  for (const ReceiveRow& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_EQ(row.frames.size(), row.answers.size());
    const QString path = dir_.path() + "/in.tmp";
    finish_ = kNotFinished;
    protocol_.SetSettings({DncProtocolType::Xmodem, 0, 0, '\n'});
    protocol_.SetFileMask(path);
    protocol_.StartReceive();
    ASSERT_TRUE(Run([&] { return Peer().contains(kNak); }));
    peer_.clear();
    std::string answers;
    for (const QByteArray& frame : row.frames) {
      link_.PeerSend(frame);
      const qsizetype before = peer_.size();
      // An answer, a receive that gave up, or (for "-") a quiet line.
      const auto gaveUp = [&] { return finish_ != kNotFinished && finish_ != 0; };
      Run([&] { return Peer().size() > before || gaveUp(); }, 2 * kSecond);
      answers += Peer().size() > before ? (Peer().back() == kAck   ? kAckMark
                                           : Peer().back() == kNak ? kNakMark
                                                                   : '?')
                                        : kSilentMark;
      if (finish_ != kNotFinished && finish_ != 0) break;
    }
    EXPECT_EQ(answers, row.answers);
    ASSERT_TRUE(Run([&] { return finish_ != kNotFinished; }));
    EXPECT_EQ(finish_, row.finish);
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), row.kept);
    peer_.clear();
  }
}

// Which blocks a sender puts on the line: "K" a 1K block, "S" a 128-byte
// one, "E" the end. The receiver asks for CRC and answers with `answers`
// (one letter a frame, ACK for every frame past its end).
struct SendRow {
  const char* name;
  int bytes;
  std::string answers;
  std::string frames;
};

TEST_F(XmodemWireTest, OneKSenderChoosesEachBlocksSize) {
  constexpr int kCrcBlock = 3 + 1024 + 2;
  constexpr int kCrcShortBlock = 3 + 128 + 2;
  const SendRow rows[] = {
      {"a full 1K block and then exactly 128 bytes", 1024 + 128, "", "KSE"},
      {"less than 128 bytes left go in a short block", 1024 + 100, "", "KSE"},
      {"more than 128 bytes left go in a 1K block", 1024 + 129, "", "KKE"},
      {"a 1K block refused twice goes again as 128 bytes", 1500, "NN", "KKSKKE"},
      {"a 1K block refused once goes again whole", 1500, "N", "KKKE"},
  };
  for (const SendRow& row : rows) {
    SCOPED_TRACE(row.name);
    QByteArray file;
    for (int i = 0; file.size() < row.bytes; ++i) file.append(static_cast<char>('A' + i % 26));
    const std::string path = (dir_.path() + "/send.tmp").toStdString();
    std::ofstream(path, std::ios::binary) << file.toStdString();
    finish_ = kNotFinished;
    peer_.clear();
    protocol_.SetSettings({DncProtocolType::Xmodem1K, 0, 0, '\n'});
    protocol_.SetFileMask(QString::fromStdString(path));
    protocol_.StartTransmit();
    link_.PeerSend(QByteArray(1, kCrcStart));
    std::string frames;
    QByteArray sentData;
    for (size_t n = 0; finish_ == kNotFinished && frames.size() < 20; ++n) {
      ASSERT_TRUE(Run([&] {
        return !Peer().isEmpty() &&
               (Peer().at(0) == kEot || (Peer().at(0) == kStx && Peer().size() >= kCrcBlock) ||
                (Peer().at(0) == kSoh && Peer().size() >= kCrcShortBlock));
      })) << frames;
      const char head = Peer().at(0);
      const int size = head == kEot ? 1 : head == kStx ? kCrcBlock : kCrcShortBlock;
      frames += head == kEot ? 'E' : head == kStx ? 'K' : 'S';
      const char answer = n < row.answers.size() && row.answers[n] == kNakMark ? kNak : kAck;
      if (head != kEot && answer == kAck) sentData += peer_.mid(3, size - 5);
      peer_.remove(0, size);
      link_.PeerSend(QByteArray(1, answer));
      if (head == kEot) {
        ASSERT_TRUE(Run([&] { return finish_ != kNotFinished; }));
      }
    }
    EXPECT_EQ(frames, row.frames);
    EXPECT_EQ(finish_, 0);
    // The file and no more than the padding of its last block.
    EXPECT_TRUE(sentData.startsWith(file));
    EXPECT_EQ(sentData.mid(file.size()), QByteArray(sentData.size() - file.size(), kPadding));
  }
}

}  // namespace
