// XModem against lrzsz over a line that the test spoils: sx sends to our
// receiver and rx takes our blocks, each through a relay on the far end of a
// pseudo-terminal that can spoil a block or lose an answer as a noisy line
// does. What counts is what lrzsz makes of our side: the file it writes,
// the file we keep, and whether it ends content.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <vector>

#include "dnc/port_setup.h"
#include "dnc/protocol_engine.h"
#include "platform/serial/serial_port_link.h"
#include "pseudo_terminal.h"

using namespace corvelle::dnc;
using corvelle::platform::SerialPortLink;
using corvelle::testing::PseudoTerminal;
using corvelle::testing::WaitFor;

namespace {

constexpr int kPort = 4;
constexpr int kTimeoutMs = 30000;
constexpr int kNotFinished = 1;
// lrzsz's own wait for an answer, in tenths of a second (it gives up after
// ten of them), so that a missing answer shows within seconds.
constexpr char kLrzszTimeout[] = "10";
// After our end, how long lrzsz may take to end content.
constexpr int kPeerEndMs = 5000;

enum class Toward { Us, Peer };

// A frame on the line: a whole block, or one byte (answers, EOT, CAN).
struct Frame {
  Toward toward;
  int index;  // counted per direction
  QByteArray bytes;
};

// lrzsz on the far end of `pty`, in `folder`, its bytes passing the relay.
class XmodemRelay {
 public:
  // Returns false to lose the frame; may change its bytes.
  using Policy = std::function<bool(Frame&)>;

  XmodemRelay(PseudoTerminal& pty, const QString& folder, const QString& program,
              const QStringList& args, Policy policy)
      : pty_(pty), policy_(std::move(policy)), notifier_(pty.master(), QSocketNotifier::Read) {
    QObject::connect(&notifier_, &QSocketNotifier::activated,
                     [this] { Pass(Toward::Peer, pty_.ReadAll()); });
    QObject::connect(&process_, &QProcess::readyReadStandardOutput,
                     [this] { Pass(Toward::Us, process_.readAllStandardOutput()); });
    process_.setWorkingDirectory(folder);
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start(program, args);
  }
  ~XmodemRelay() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(kTimeoutMs);
    }
  }
  bool Started() { return process_.waitForStarted(kTimeoutMs); }
  // lrzsz has ended, and said whether it was content.
  bool EndedContent(int timeoutMs) {
    const bool ended = WaitFor([&] { return process_.state() == QProcess::NotRunning; }, timeoutMs);
    return ended && process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
  }
  // The kinds of the frames that went toward `toward`, in order: "K" a 1K
  // block, "S" a 128-byte one, "E" the end.
  std::string Blocks(Toward toward) const {
    std::string kinds;
    for (const Frame& f : frames_) {
      if (f.toward != toward) continue;
      const char head = f.bytes.at(0);
      if (head == kStx) kinds += 'K';
      if (head == kSoh) kinds += 'S';
      if (head == kEot) kinds += 'E';
    }
    return kinds;
  }

 private:
  void Pass(Toward toward, const QByteArray& bytes) {
    QByteArray& pending = toward == Toward::Us ? towardUs_ : towardPeer_;
    pending += bytes;
    while (!pending.isEmpty()) {
      const char head = pending.at(0);
      // The receiver's first request says which check follows every block.
      if (head == kCrcStart) crc_ = true;
      const int data = head == kStx ? 1024 : head == kSoh ? 128 : 0;
      const int size = data == 0 ? 1 : 3 + data + (crc_ ? 2 : 1);
      if (pending.size() < size) return;
      Frame frame{toward, count_[toward == Toward::Us ? 0 : 1]++, pending.left(size)};
      pending.remove(0, size);
      if (!policy_(frame)) continue;
      frames_.push_back(frame);
      if (toward == Toward::Us)
        ASSERT_EQ(::write(pty_.master(), frame.bytes.constData(), frame.bytes.size()),
                  frame.bytes.size());
      else
        process_.write(frame.bytes);
    }
  }

  PseudoTerminal& pty_;
  Policy policy_;
  QSocketNotifier notifier_;
  QProcess process_;
  QByteArray towardUs_, towardPeer_;
  int count_[2] = {0, 0};
  bool crc_ = false;
  std::vector<Frame> frames_;
};

bool PassAll(Frame&) { return true; }

QByteArray File(int bytes) {
  QByteArray file;
  for (int n = 10; file.size() < bytes; n += 10) file += "N" + QByteArray::number(n) + " G1 X1\r\n";
  return file.left(bytes);
}

class XmodemPeerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { corvelle::testing::EnsureCoreApplication(); }

  void SetUp() override {
    if (QStandardPaths::findExecutable("sx").isEmpty() ||
        QStandardPaths::findExecutable("rx").isEmpty())
      GTEST_SKIP() << "lrzsz is missing";
    ASSERT_TRUE(pty_.ok());
    MEntry m;
    m.Port = kPort;
    m.Baud = 115200;
    m.DataBits = 8;
    m.StopBits = 1;
    ASSERT_TRUE(OpenDncPort(link_, m).open);
    SetBlockRetry(DncTimeouts{}.blockRetry);
    QObject::connect(&protocol_, &DncProtocol::ProtocolFinish,
                     [this](int code) { finish_ = code; });
  }
  // Waits of a few seconds; `retries` sendings of one block after the first.
  void SetBlockRetry(int retries) {
    DncTimeouts timeouts;
    timeouts.blockWaitMs = 3000;
    timeouts.handshakeWaitMs = 3000;
    timeouts.handshakeRetry = 5;
    timeouts.blockRetry = retries;
    protocol_.SetTimeouts(timeouts);
  }

  // Receives what sx sends of `file` through a relay with `policy`;
  // returns what we kept, without the last block's padding.
  QByteArray ReceiveFromSx(const QByteArray& file, const XmodemRelay::Policy& policy,
                           bool* sxContent) {
    QFile out(folder_.filePath("prog.nc"));
    if (!out.open(QIODevice::WriteOnly)) return "(no file)";
    out.write(file);
    out.close();
    const QString kept = folder_.filePath("kept.bin");
    protocol_.SetSettings({DncProtocolType::XmodemCRC, 0, 0, '\n'});
    protocol_.SetFileMask(kept);
    XmodemRelay relay(pty_, folder_.path(), "sx", {"-X", "-t", kLrzszTimeout, "prog.nc"}, policy);
    if (!relay.Started()) return "(sx did not start)";
    protocol_.StartReceive();
    WaitFor([&] { return finish_ != kNotFinished; }, kTimeoutMs);
    *sxContent = relay.EndedContent(kPeerEndMs);
    QFile in(kept);
    if (!in.open(QIODevice::ReadOnly)) return "(nothing kept)";
    QByteArray data = in.readAll();
    while (data.endsWith(kPadding)) data.chop(1);
    return data;
  }

  // Sends `file` with 1K blocks to rx through a relay with `policy`.
  void SendToRx(const QByteArray& file, const XmodemRelay::Policy& policy, std::string* blocks,
                QByteArray* written) {
    const QString path = folder_.filePath("send.tmp");
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(file);
    out.close();
    protocol_.SetSettings({DncProtocolType::Xmodem1K, 0, 0, '\n'});
    protocol_.SetFileMask(path);
    XmodemRelay relay(pty_, folder_.path(), "rx", {"-X", "-c", "-b", "out.bin"}, policy);
    ASSERT_TRUE(relay.Started());
    protocol_.StartTransmit();
    ASSERT_TRUE(WaitFor([&] { return finish_ != kNotFinished; }, 2 * kTimeoutMs));
    EXPECT_EQ(finish_, 0);
    EXPECT_TRUE(relay.EndedContent(kPeerEndMs));
    *blocks = relay.Blocks(Toward::Peer);
    QFile in(folder_.filePath("out.bin"));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    *written = in.readAll();
  }

  QTemporaryDir folder_;
  PseudoTerminal pty_{kPort};
  SerialPortLink link_;
  RealTransferClock clock_;
  DncProtocol protocol_{link_, clock_};
  int finish_ = kNotFinished;
};

TEST_F(XmodemPeerTest, SxEndsContentOnceItsEndIsAcknowledged) {
  const QByteArray file = File(1000);
  bool content = false;
  EXPECT_EQ(ReceiveFromSx(file, PassAll, &content), file);
  EXPECT_EQ(finish_, 0);
  EXPECT_TRUE(content) << "sx got no answer to its end";
}

TEST_F(XmodemPeerTest, ABlockNumberSpoiledOnTheLineIsAskedForAgain) {
  // Block 2 arrives once numbered as block 1: only its complement gives it away.
  const QByteArray file = File(1000);
  bool spoiled = false;
  const auto policy = [&](Frame& f) {
    if (!spoiled && f.toward == Toward::Us && f.bytes.at(0) == kSoh && f.bytes.at(1) == 2) {
      f.bytes[1] = 1;
      spoiled = true;
    }
    return true;
  };
  bool content = false;
  EXPECT_EQ(ReceiveFromSx(file, policy, &content), file);
  EXPECT_TRUE(spoiled);
  EXPECT_EQ(finish_, 0);
  EXPECT_TRUE(content);
}

TEST_F(XmodemPeerTest, ABlockSentAgainAfterALostAnswerIsKeptOnce) {
  const QByteArray file = File(1000);
  bool lost = false;
  const auto policy = [&](Frame& f) {
    if (!lost && f.toward == Toward::Peer && f.bytes.at(0) == kAck) {
      lost = true;  // the answer to block 1 never reaches sx
      return false;
    }
    return true;
  };
  bool content = false;
  EXPECT_EQ(ReceiveFromSx(file, policy, &content), file);
  EXPECT_TRUE(lost);
  EXPECT_EQ(finish_, 0);
  EXPECT_TRUE(content);
}

TEST_F(XmodemPeerTest, EachBlockHasItsOwnRetries) {
  constexpr int kRetries = 2;
  SetBlockRetry(kRetries);
  const QByteArray file = File(600);  // five blocks
  // The first two sendings of each of the first three blocks are spoiled:
  // more spoiled blocks than the retries, but never more for one block.
  std::map<int, int> spoiledOf;
  const auto policy = [&](Frame& f) {
    if (f.toward != Toward::Us || f.bytes.at(0) != kSoh) return true;
    const int number = static_cast<uint8_t>(f.bytes.at(1));
    if (number <= 3 && spoiledOf[number] < kRetries) {
      ++spoiledOf[number];
      f.bytes[10] = static_cast<char>(f.bytes.at(10) ^ 0x20);
    }
    return true;
  };
  bool content = false;
  EXPECT_EQ(ReceiveFromSx(file, policy, &content), file);
  EXPECT_EQ(finish_, 0);
  EXPECT_TRUE(content);
}

TEST_F(XmodemPeerTest, RxGetsA1KBlockThatFailedTwiceAs128Bytes) {
  const QByteArray file = File(1500);
  int spoiled = 0;
  const auto policy = [&](Frame& f) {
    if (f.toward == Toward::Peer && f.bytes.at(0) == kStx && spoiled < 2) {
      ++spoiled;
      f.bytes[10] = static_cast<char>(f.bytes.at(10) ^ 0x20);
    }
    return true;
  };
  std::string blocks;
  QByteArray written;
  SendToRx(file, policy, &blocks, &written);
  EXPECT_EQ(blocks.substr(0, 3), "KKS") << blocks;
  while (written.endsWith(kPadding)) written.chop(1);
  EXPECT_EQ(written, file);
}

TEST_F(XmodemPeerTest, RxGetsExactly128BytesLeftAsOneShortBlock) {
  const QByteArray file = File(1024 + 128);
  std::string blocks;
  QByteArray written;
  SendToRx(file, PassAll, &blocks, &written);
  EXPECT_EQ(blocks, "KSE");
  // No padding: the short block is exactly full.
  EXPECT_EQ(written, file);
}

}  // namespace
