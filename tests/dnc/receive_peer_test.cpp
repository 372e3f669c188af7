// A received program is never lost, against controls on pseudo-terminals: a
// control that answers and sends its program in one write, one that started
// before Start and was held by our XOFF, an EIA control whose "3" is XOFF,
// Stop in the middle of an ASCII receive and of lrzsz's sx, and sx behind
// an XOFF of the control's.
#include <gtest/gtest.h>

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "control_peer.h"
#include "dnc/eia_table.h"
#include "dnc/received_file.h"
#include "dnc/transfer_controller.h"
#include "lrzsz_peer.h"
#include "platform/serial/serial_port_link.h"
#include "prepared_send_host.h"
#include "pseudo_terminal.h"

using namespace corvelle::dnc;
using corvelle::dnc::testing::kLrzszPort;
using corvelle::dnc::testing::LrzszPeer;
using corvelle::dnc::testing::PacedControl;
using corvelle::dnc::testing::Tape;
using corvelle::dnc::testing::WriteBurst;
using corvelle::platform::SerialPortLink;
using corvelle::testing::PseudoTerminal;
using corvelle::testing::WaitFor;

namespace {

constexpr int kControlPort = 5;
constexpr int kTimeoutMs = 30000;
constexpr int kQuietMs = 300;  // the silence that ends an ASCII receive here
constexpr int kHandshakeNone = 0;
constexpr int kHandshakeXonXoff = 1;
constexpr int kXmodem1K = 3;
constexpr char kStoredAtEnd[] = "End-of-data received - File stored in editor";
constexpr char kProbableEnd[] =
    "Sender has stopped transmitting - Probable end of data - Press Stop to store file";
constexpr char kCancelledPartKept[] =
    "Receive cancelled - what arrived is in the editor, marked incomplete";
constexpr char kStartCommand[] = "\x12";
constexpr char kReadyAnswer[] = "\x11";

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

struct Document {
  QByteArray text;
  QString autoSaveName;
  ReceivedState state;
};

class ReceiveFromControlTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { corvelle::testing::EnsureCoreApplication(); }

  void SetUp() override {
    ASSERT_TRUE(control_.ok());
    controller_.SetHost(&host_);
    DncTimeouts timeouts;
    timeouts.asciiEofMs = kQuietMs;
    controller_.SetTimeouts(timeouts);
    QObject::connect(&controller_, &DncTransferController::ReceivedProgram,
                     [this](const QByteArray& text, const QString& name, ReceivedState state) {
                       documents_.push_back({text, name, state});
                     });
  }

  // Arms a receive from machine `m` on the control's port.
  void Arm(MEntry m, int port = kControlPort) {
    m.Name = "Lathe";
    m.Port = port;
    m.Baud = 115200;
    m.DataBits = 8;
    m.StopBits = 1;
    machines_.MachineTable[0] = m;
    machines_.MachineCount = 1;
    ASSERT_TRUE(OpenDncPort(link_, m).open) << link_.OpenErrorDetail().toStdString();
    controller_.SetProtocolSettings(SetDncProtocol(m, {}));
    controller_.ArmReceive("Receive 'Untitled' from Lathe");
  }
  // The control reads what we sent until it has seen `bytes`.
  bool ControlHears(const QByteArray& bytes) {
    QByteArray heard;
    return WaitFor(
        [&] {
          heard += control_.ReadAll();
          return heard.contains(bytes);
        },
        kTimeoutMs);
  }
  // The transfer runs no more (a receive that went quiet without its end
  // reads on while its program waits for Stop).
  bool Ended() const {
    const DncTransferController::Phase phase = controller_.CurrentPhase();
    return phase == DncTransferController::Phase::Ended ||
           phase == DncTransferController::Phase::Paused;
  }
  std::string Status() const { return controller_.Panel().status.toStdString(); }
  // What the document of `data` from machine 0 reads.
  QByteArray Stored(const QByteArray& data, bool xmodem = false) const {
    return QByteArray::fromStdString(
        StoreReceivedText(data.toStdString(), machines_.MachineTable[0], xmodem));
  }

  PseudoTerminal control_{kControlPort};
  SerialPortLink link_;
  RealTransferClock clock_;
  DncTransfer transfer_;
  DncMachines machines_;
  corvelle::dnc::testing::AlwaysPrepared host_;
  DncTransferController controller_{link_, clock_, transfer_, machines_};
  std::vector<Document> documents_;
};

TEST_F(ReceiveFromControlTest, AnAnswerAndItsProgramInOneWriteArriveWhole) {
  const struct {
    const char* name;
    int bytes;
  } cases[] = {{"a short program", 613}, {"a program far larger than the input buffer", 100002}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    documents_.clear();
    MEntry m;
    m.Handshake = kHandshakeXonXoff;
    m.SetTrigger(kTrigReceiveStart, kStartCommand);
    m.SetTrigger(kTrigReceiveReady, kReadyAnswer);
    m.SetTrigger(kTrigReceiveStop, "%");
    Arm(m);
    controller_.cmdStartClick();
    ASSERT_TRUE(ControlHears(kStartCommand));
    const QByteArray tape = Tape(c.bytes);
    WriteBurst(control_.master(), kReadyAnswer + tape);
    ASSERT_TRUE(WaitFor([&] { return Ended(); }, kTimeoutMs)) << Status();
    EXPECT_EQ(Status(), kStoredAtEnd);
    ASSERT_EQ(documents_.size(), 1u);
    EXPECT_EQ(documents_[0].text.size(), tape.size());
    EXPECT_TRUE(documents_[0].text == tape);
    EXPECT_EQ(documents_[0].state, ReceivedState::Complete);
    link_.Close();
  }
}

TEST_F(ReceiveFromControlTest, AControlThatStartedBeforeStartLosesNothing) {
  MEntry m;
  m.Handshake = kHandshakeXonXoff;
  m.SetTrigger(kTrigReceiveStop, "%");
  Arm(m);
  const QByteArray tape = Tape(100002);
  // The control starts punching while the panel still waits for Start; our
  // XOFF holds it once the input buffer is full.
  PacedControl control(control_.master(), tape, 512);
  ASSERT_TRUE(WaitFor([&] { return control.WasHeld(); }, kTimeoutMs));
  ASSERT_GT(control.Written(), 0);
  controller_.cmdStartClick();
  // Start reads what the control held back until the line goes quiet: the
  // whole program, offered to be kept.
  ASSERT_TRUE(WaitFor([&] { return !host_.earlyQuestions.empty(); }, 3 * kTimeoutMs)) << Status();
  ASSERT_EQ(host_.earlyQuestions.size(), 1);
  EXPECT_TRUE(host_.earlyQuestions[0].startsWith(QString::number(tape.size()) +
                                                 " characters came from Lathe before Start: a "
                                                 "whole program, \"N10 "))
      << host_.earlyQuestions[0].toStdString();
  EXPECT_TRUE(host_.earlyDefaults[0]);
  ASSERT_TRUE(WaitFor([&] { return Ended(); }, 3 * kTimeoutMs)) << Status();
  EXPECT_EQ(Status(), kStoredAtEnd);
  ASSERT_EQ(documents_.size(), 1u);
  EXPECT_EQ(documents_[0].text.size(), tape.size());
  EXPECT_TRUE(documents_[0].text == tape);
}

TEST_F(ReceiveFromControlTest, EiaWithXonXoffKeepsEveryThreeOfTheFirstRead) {
  // EIA's "3" is 0x13, XOFF in ASCII: it must stay data from the very first
  // read, the one that brings the ready answer.
  QByteArray text;
  for (int n = 1; n <= 40; ++n) text += "N" + QByteArray::number(n * 3) + " X35.3 Y-13.33\n";
  text = "O1234\n" + text;
  EiaTable send{};
  BuildEiaTable(kEiaSend, send);
  QByteArray wire;
  for (const char c : text) wire.append(static_cast<char>(send[static_cast<uint8_t>(c)]));
  ASSERT_TRUE(wire.contains(corvelle::platform::kXoff));
  MEntry m;
  m.Handshake = kHandshakeXonXoff;
  m.CharCode = 1;
  m.SetTrigger(kTrigReceiveStart, kStartCommand);
  m.SetTrigger(kTrigReceiveReady, kReadyAnswer);
  Arm(m);
  controller_.cmdStartClick();
  ASSERT_TRUE(ControlHears(kStartCommand));
  WriteBurst(control_.master(), kReadyAnswer + wire);
  ASSERT_TRUE(WaitFor([&] { return Ended(); }, kTimeoutMs)) << Status();
  EXPECT_EQ(Status(), kProbableEnd);
  controller_.cmdStopClick();
  ASSERT_EQ(documents_.size(), 1u);
  QByteArray expected = text;
  expected.replace("\n", "\r\n");
  EXPECT_EQ(documents_[0].text.toStdString(), expected.toStdString());
}

TEST_F(ReceiveFromControlTest, StopInTheMiddleOfAnAsciiReceiveKeepsWhatArrived) {
  MEntry m;
  m.Handshake = kHandshakeNone;
  Arm(m);
  const QByteArray tape = Tape(2 * 1024 * 1024);
  controller_.cmdStartClick();
  PacedControl control(control_.master(), tape, 256);
  ASSERT_TRUE(
      WaitFor([&] { return controller_.Protocol().GetBytesTransferred() >= 20000; }, kTimeoutMs));
  controller_.cmdStopClick();
  EXPECT_EQ(Status(), kCancelledPartKept);
  EXPECT_TRUE(controller_.Panel().startEnabled);
  ASSERT_EQ(documents_.size(), 1u);
  const Document& doc = documents_[0];
  EXPECT_EQ(doc.state, ReceivedState::Incomplete);
  EXPECT_TRUE(doc.autoSaveName.isEmpty());
  EXPECT_GE(doc.text.size(), 20000);
  // What arrived, up to where Stop cut it (a cut block gets its line end).
  const qsizetype whole = doc.text.lastIndexOf("\r\n", doc.text.size() - 3) + 2;
  EXPECT_TRUE(Stored(tape).startsWith(doc.text.left(whole)));
}

TEST_F(ReceiveFromControlTest, StopInTheMiddleOfAnXmodemReceiveKeepsTheBlocks) {
  if (QStandardPaths::findExecutable("sx").isEmpty() ||
      QStandardPaths::findExecutable("socat").isEmpty())
    GTEST_SKIP() << "sx or socat is missing";
  QTemporaryDir folder;
  const QByteArray file = Tape(4 * 1024 * 1024);
  ASSERT_TRUE(WriteFile(folder.filePath("prog.nc"), file));
  LrzszPeer sx(folder.path(), "sx -X -k prog.nc", true);
  ASSERT_TRUE(sx.ok());
  MEntry m;
  m.Handshake = kHandshakeNone;
  m.Protocol = kXmodem1K;
  Arm(m, kLrzszPort);
  controller_.cmdStartClick();
  ASSERT_TRUE(WaitFor([&] { return controller_.Protocol().GetBytesTransferred() >= 64 * 1024; },
                      kTimeoutMs))
      << Status();
  controller_.cmdStopClick();
  EXPECT_EQ(Status(), kCancelledPartKept);
  ASSERT_EQ(documents_.size(), 1u);
  const Document& doc = documents_[0];
  EXPECT_EQ(doc.state, ReceivedState::Incomplete);
  EXPECT_GE(doc.text.size(), 64 * 1024);
  const qsizetype whole = doc.text.lastIndexOf("\r\n", doc.text.size() - 3) + 2;
  EXPECT_TRUE(Stored(file).startsWith(doc.text.left(whole)));
}

// A control on Xon/Xoff that said XOFF before an XModem receive started:
// the receive switches flow control off for the blocks, and that releases
// the hold, so the control hears our "C" instead of waiting for it forever.
TEST_F(ReceiveFromControlTest, AnXmodemReceiveAfterTheControlsXoffDoesNotHang) {
  if (QStandardPaths::findExecutable("sx").isEmpty() ||
      QStandardPaths::findExecutable("socat").isEmpty())
    GTEST_SKIP() << "sx or socat is missing";
  QTemporaryDir folder;
  const QByteArray file = Tape(3000);
  ASSERT_TRUE(WriteFile(folder.filePath("prog.nc"), file));
  ASSERT_TRUE(
      WriteFile(folder.filePath("xoff_then_sx.sh"), "printf '\\023'; exec sx -X -k prog.nc\n"));
  LrzszPeer sx(folder.path(), "sh xoff_then_sx.sh", true);
  ASSERT_TRUE(sx.ok());
  MEntry m;
  m.Handshake = kHandshakeXonXoff;
  m.Protocol = kXmodem1K;
  Arm(m, kLrzszPort);
  ASSERT_TRUE(WaitFor([&] {
    return link_.GetFlowState() == corvelle::platform::FlowState::XOutHold;
  })) << "the control's XOFF did not arrive";
  controller_.cmdStartClick();
  ASSERT_TRUE(WaitFor([&] { return Ended(); }, kTimeoutMs)) << Status();
  ASSERT_EQ(documents_.size(), 1u) << Status();
  EXPECT_EQ(documents_[0].state, ReceivedState::Complete) << Status();
  EXPECT_EQ(documents_[0].text, Stored(file, true));
}

}  // namespace
