// A DNC send against real peers on pseudo-terminals: a scripted machine for
// the handshakes, and lrzsz's rx (behind socat) for the XModem variants.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <fstream>
#include <thread>

#include "control_peer.h"
#include "dnc/received_file.h"
#include "dnc/transfer_controller.h"
#include "lrzsz_peer.h"
#include "platform/serial/serial_port_link.h"
#include "prepared_send_host.h"
#include "pseudo_terminal.h"

using namespace corvelle::dnc;
using corvelle::platform::SerialPortLink;
using corvelle::testing::PseudoTerminal;
using corvelle::testing::WaitFor;

namespace {

constexpr int kScriptedPort = 5;
constexpr int kPeerTimeoutMs = 20000;
constexpr int kHandshakeXonXoff = 1;
constexpr int kHandshakeNone = 0;

using corvelle::dnc::testing::AlwaysPrepared;
using corvelle::dnc::testing::kLrzszPort;
using corvelle::dnc::testing::LrzszPeer;
using corvelle::dnc::testing::TimingControl;
using corvelle::dnc::testing::WriteBurst;

std::string Program(int bytes) {
  std::string text;
  for (int n = 10; static_cast<int>(text.size()) < bytes; n += 10)
    text += "N" + std::to_string(n) + " G1 X" + std::to_string(n % 89) + " Z-1.25\r\n";
  return text.substr(0, static_cast<size_t>(bytes));
}

class SendPeerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { corvelle::testing::EnsureCoreApplication(); }

  void Arm(MEntry m, const std::string& file, int baud = 38400) {
    m.Name = "Lathe";
    m.Baud = baud;
    m.DataBits = 8;
    m.StopBits = 1;
    machines_.MachineTable[0] = m;
    machines_.MachineCount = 1;
    const std::string path = (dir_.path() + "/send.tmp").toStdString();
    std::ofstream(path, std::ios::binary) << file;
    transfer_.DncTempFile = path;
    transfer_.EolChar = '\n';
    controller_.SetHost(&host_);
    ASSERT_TRUE(OpenDncPort(link_, m).open) << link_.OpenErrorDetail().toStdString();
    controller_.SetProtocolSettings(SetDncProtocol(m, {}));
    controller_.ArmSend("Send 'part.nc' to Lathe ");
  }
  bool Ended() const { return controller_.CurrentPhase() == DncTransferController::Phase::Ended; }
  std::string Status() const { return controller_.Panel().status.toStdString(); }

  QTemporaryDir dir_;
  SerialPortLink link_;
  RealTransferClock clock_;
  DncTransfer transfer_;
  DncMachines machines_;
  AlwaysPrepared host_;
  DncTransferController controller_{link_, clock_, transfer_, machines_};
};

TEST_F(SendPeerTest, HandshakeWithTriggersAndNuls) {
  PseudoTerminal machine(kScriptedPort);
  ASSERT_TRUE(machine.ok());
  MEntry m;
  m.Port = kScriptedPort;
  m.Handshake = kHandshakeXonXoff;
  m.NullsAtStart = m.NullsAtEnd = true;
  m.SetTrigger(kTrigSendStart, "\x12");
  m.SetTrigger(kTrigSendReady, "\x11");
  m.SetTrigger(kTrigSendStop, "\x14");
  m.SetTrigger(kTrigSendDone, "OK");
  const std::string file = Program(3000);
  Arm(m, file);
  controller_.cmdStartClick();

  // The machine: answers the start command, and "ok" once the stop command came.
  QByteArray seen;
  bool readyAnswered = false;
  bool doneAnswered = false;
  const auto answer = [&](const char* bytes, int n) {
    ASSERT_EQ(::write(machine.master(), bytes, n), n);
  };
  ASSERT_TRUE(WaitFor(
      [&] {
        seen += machine.ReadAll();
        if (!readyAnswered && seen.startsWith("\x12")) {
          readyAnswered = true;
          answer("\x11", 1);
        }
        if (!doneAnswered && seen.contains("\x14")) {
          doneAnswered = true;
          answer("ok", 2);
        }
        return Ended();
      },
      kPeerTimeoutMs));
  WaitFor([&] { return (seen += machine.ReadAll(), false); }, 200);

  const QByteArray expectedHead =
      "\x12" + QByteArray(kNullCount, '\0') + QByteArray::fromStdString(file) + "\x14";
  ASSERT_TRUE(seen.startsWith(expectedHead)) << seen.size();
  const QByteArray tail = seen.mid(expectedHead.size());
  EXPECT_LE(tail.size(), kNullCount);
  EXPECT_EQ(tail, QByteArray(tail.size(), '\0'));
  EXPECT_EQ(Status(), "Machine tool indicates completion");
  EXPECT_TRUE(controller_.Panel().startEnabled);
  EXPECT_FALSE(controller_.Panel().stopEnabled);
}

TEST_F(SendPeerTest, NoTwoBytesReachTheMachineCloserThanTheCharacterDelay) {
  constexpr int kCharDelayMs = 30;
  constexpr int kLineDelayMs = 10;
  // The far end's bounds on when a byte came widen when its reader is late,
  // never narrow; but a pseudo-terminal hands each write to the far end
  // through a kernel worker, whose delay on a busy machine can shorten one
  // gap by as much as it lengthened the one before. Two bytes written
  // together (what a delay timed away from the port gives after the
  // machine's XON) are never more than a couple of milliseconds apart.
  constexpr int64_t kDeliveryJitterUs = 10000;
  // The machine's XOFF pauses: long enough for the sender to queue bytes.
  constexpr int kPauseMs = 70;
  const struct {
    const char* name;
    int handshake;
    bool lineDelayBeforeEol;  // the own loop's place for it; the protocol's is after
    std::vector<int> pauses;
  } cases[] = {
      {"own Xon/Xoff loop, the machine pausing twice", kHandshakeXonXoff, true, {4, 11}},
      {"ASCII protocol", kHandshakeNone, false, {}},
  };
  const std::string file = "N1 X2\nN2 Y3\nM30\n";
  PseudoTerminal machine(kScriptedPort);
  ASSERT_TRUE(machine.ok());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MEntry m;
    m.Port = kScriptedPort;
    m.Handshake = c.handshake;
    m.CDelay = kCharDelayMs;
    m.Delay = kLineDelayMs;
    Arm(m, file);
    TimingControl control(machine.master(), c.pauses, kPauseMs);
    controller_.cmdStartClick();
    ASSERT_TRUE(WaitFor([&] { return Ended(); }, kPeerTimeoutMs)) << Status();
    EXPECT_EQ(Status(), "Send complete");
    WaitFor([&] { return control.Bytes().size() >= file.size(); });
    const auto bytes = control.Bytes();
    std::string seen;
    for (const auto& b : bytes) seen += b.c;
    ASSERT_EQ(seen, file);
    for (size_t i = 1; i < bytes.size(); ++i) {
      const bool eolGap = c.lineDelayBeforeEol ? bytes[i].c == '\n' : bytes[i - 1].c == '\n';
      const int64_t set = (kCharDelayMs + (eolGap ? kLineDelayMs : 0)) * 1000;
      EXPECT_GE(TimingControl::LongestGapUs(bytes, i), set - kDeliveryJitterUs)
          << "before byte " << i;
    }
    link_.Close();
  }
}

TEST_F(SendPeerTest, ADroppedLineLeavesTheCountOfWhatWent) {
  // The machine reads as a 9600-baud line carries and hangs up while the
  // count shown lags what it read (as it may between refreshes): once the
  // line is gone the count is what went before the drop.
  constexpr int kLagBeforeHangUp = 100;
  constexpr int kWrittenAfterLastRead = 64;
  const struct {
    const char* name;
    int handshake;
  } cases[] = {{"own Xon/Xoff loop", kHandshakeXonXoff}, {"ASCII protocol", kHandshakeNone}};
  const std::string file = Program(40000);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PseudoTerminal machine(kScriptedPort);
    ASSERT_TRUE(machine.ok());
    MEntry m;
    m.Port = kScriptedPort;
    m.Handshake = c.handshake;
    Arm(m, file, 9600);
    controller_.cmdStartClick();
    qsizetype read = 0;
    const auto shown = [&] { return controller_.Panel().sentChars.toLongLong(); };
    ASSERT_TRUE(WaitFor(
        [&] {
          read += machine.ReadAll().size();
          return read > 1500 && read - shown() >= kLagBeforeHangUp;
        },
        kPeerTimeoutMs))
        << read << " read, " << shown() << " shown";
    read += machine.ReadAll().size();
    machine.CloseMaster();
    ASSERT_TRUE(WaitFor([&] { return Ended(); }, kPeerTimeoutMs)) << Status();
    EXPECT_NE(Status().find("Send stopped"), std::string::npos) << Status();
    EXPECT_GE(shown(), read);
    EXPECT_LE(shown(), read + kWrittenAfterLastRead);
    link_.Close();
  }
}

struct RxCase {
  int protocol;  // 1 checksum, 2 CRC, 3 1K
  QStringList rxArgs;
  int bytes;
};

class XmodemToRxTest : public SendPeerTest, public ::testing::WithParamInterface<RxCase> {};

TEST_P(XmodemToRxTest, FileArrivesWhole) {
  if (QStandardPaths::findExecutable("rx").isEmpty() ||
      QStandardPaths::findExecutable("socat").isEmpty())
    GTEST_SKIP() << "rx or socat is missing";
  const RxCase& c = GetParam();
  DncTimeouts timeouts;
  timeouts.handshakeWaitMs = 4000;
  timeouts.handshakeRetry = 4;
  timeouts.blockWaitMs = 4000;
  controller_.SetTimeouts(timeouts);
  QTemporaryDir folder;
  LrzszPeer rx(folder.path(), c.rxArgs);
  ASSERT_TRUE(rx.ok());
  MEntry m;
  m.Port = kLrzszPort;
  m.Handshake = kHandshakeNone;
  m.Protocol = c.protocol;
  const std::string file = Program(c.bytes);
  int finish = 1;
  QObject::connect(&controller_.Protocol(), &DncProtocol::ProtocolFinish,
                   [&](int code) { finish = code; });
  Arm(m, file);
  controller_.cmdStartClick();
  ASSERT_TRUE(WaitFor([&] { return Ended(); }, 3 * kPeerTimeoutMs)) << Status();
  EXPECT_EQ(finish, 0);
  EXPECT_EQ(controller_.Protocol().GetProtocolStatus(), kProtocolStatusEndFile);
  EXPECT_EQ(Status(), "Send complete");
  link_.Close();
  EXPECT_EQ(rx.Received().toStdString(), file);
}

// rx --errors N spoils a byte every N bytes it reads. A 1K block then always
// fails and the sender must fall back to 128-byte blocks; a shorter file
// keeps that case quick (rx waits a second for a quiet line after each error).
INSTANTIATE_TEST_SUITE_P(Variants, XmodemToRxTest,
                         ::testing::Values(RxCase{1, {"-X", "-b"}, 1000},
                                           RxCase{2, {"-X", "-c", "-b"}, 1000},
                                           RxCase{3, {"-X", "-c", "-b"}, 3000},
                                           RxCase{1, {"-X", "-b", "--errors", "500"}, 1000},
                                           RxCase{2, {"-X", "-c", "-b", "--errors", "500"}, 1000},
                                           RxCase{3, {"-X", "-c", "-b", "--errors", "500"}, 1500}));

// Receiving from lrzsz's sx: checksum, CRC and 1K blocks.
struct SxCase {
  DncProtocolType type;
  const char* sxArgs;
  int bytes;
};

class XmodemFromSxTest : public ::testing::TestWithParam<SxCase> {
 protected:
  static void SetUpTestSuite() { corvelle::testing::EnsureCoreApplication(); }
};

TEST_P(XmodemFromSxTest, FileArrivesWhole) {
  if (QStandardPaths::findExecutable("sx").isEmpty() ||
      QStandardPaths::findExecutable("socat").isEmpty())
    GTEST_SKIP() << "sx or socat is missing";
  const SxCase& c = GetParam();
  QTemporaryDir folder;
  const std::string file = Program(c.bytes);
  std::ofstream((folder.path() + "/prog.nc").toStdString(), std::ios::binary) << file;
  LrzszPeer sx(folder.path(), QString("sx ") + c.sxArgs + " prog.nc", true);
  ASSERT_TRUE(sx.ok());
  SerialPortLink link;
  MEntry m;
  m.Port = kLrzszPort;
  m.Baud = 38400;
  m.DataBits = 8;
  m.StopBits = 1;
  ASSERT_TRUE(OpenDncPort(link, m).open);
  RealTransferClock clock;
  DncProtocol protocol(link, clock);
  DncTimeouts timeouts;
  timeouts.handshakeWaitMs = 3000;
  timeouts.handshakeRetry = 5;
  timeouts.blockWaitMs = 5000;
  protocol.SetTimeouts(timeouts);
  protocol.SetSettings({c.type, 0, 0, '\n'});
  const QString received = folder.path() + "/received.bin";
  protocol.SetFileMask(received);
  int finish = 1;
  QObject::connect(&protocol, &DncProtocol::ProtocolFinish, [&](int code) { finish = code; });
  protocol.StartReceive();
  ASSERT_TRUE(WaitFor([&] { return finish != 1; }, 3 * kPeerTimeoutMs));
  EXPECT_EQ(finish, 0);
  EXPECT_EQ(protocol.GetProtocolStatus(), kProtocolStatusEndFile);
  QFile out(received);
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  const QByteArray data = out.readAll();
  EXPECT_EQ(data.size() % 128, 0);
  // The document gets the program's lines, not the padding of the last block.
  EXPECT_EQ(StoreReceivedText(data.toStdString(), MEntry{}, true),
            StoreReceivedText(file, MEntry{}, false));
  QByteArray raw = data;
  while (raw.endsWith(kPadding)) raw.chop(1);
  EXPECT_EQ(raw.toStdString(), file);
}

INSTANTIATE_TEST_SUITE_P(Variants, XmodemFromSxTest,
                         ::testing::Values(SxCase{DncProtocolType::Xmodem, "-X", 1000},
                                           SxCase{DncProtocolType::XmodemCRC, "-X", 1000},
                                           SxCase{DncProtocolType::Xmodem1K, "-X -k", 3000}));

// Stop in the middle of an XModem send: the receiver reads the cancel and
// gives up at once, instead of waiting in the middle of a block.
TEST_F(SendPeerTest, StopDuringXmodemCancelsTheReceiver) {
  if (QStandardPaths::findExecutable("rx").isEmpty() ||
      QStandardPaths::findExecutable("socat").isEmpty())
    GTEST_SKIP() << "rx or socat is missing";
  QTemporaryDir folder;
  LrzszPeer rx(folder.path(), "rx --delay-startup 1 -X -c out.bin", true, true);
  ASSERT_TRUE(rx.ok());
  MEntry m;
  m.Port = kLrzszPort;
  m.Handshake = kHandshakeNone;
  m.Protocol = 3;  // 1K blocks
  Arm(m, Program(4 * 1024 * 1024));
  controller_.cmdStartClick();
  ASSERT_TRUE(WaitFor([&] { return controller_.Protocol().GetBytesTransferred() >= 20 * 1024; },
                      kPeerTimeoutMs))
      << Status();
  controller_.cmdStopClick();
  EXPECT_EQ(Status(), "Send cancelled");
  ASSERT_TRUE(WaitFor([&] { return !link_.IsOpen(); }, kPeerTimeoutMs));
  // rx ends because of the cancel: well before its own ten-second waits.
  EXPECT_TRUE(rx.Ended(5000));
  // Two CAN bytes where a block would start make rx give up; socat may end
  // with it before it has passed on the rest.
  const QByteArray sent = rx.SentToPeer();
  EXPECT_TRUE(sent.endsWith(QByteArray(2, kCan))) << sent.right(16).toHex(' ').toStdString();
}

// A control that hands its program over in one burst, far larger than the
// input buffer, and a control that goes away right after its "%".
class ReceivePeerTest : public SendPeerTest {
 protected:
  void ArmReceive(const PseudoTerminal& machine) {
    MEntry m;
    m.Name = "Lathe";
    m.Port = kScriptedPort;
    m.Baud = 115200;
    m.DataBits = 8;
    m.StopBits = 1;
    m.Handshake = kHandshakeXonXoff;
    m.SetTrigger(kTrigReceiveStop, "%");
    machines_.MachineTable[0] = m;
    machines_.MachineCount = 1;
    (void)machine;
    if (!link_.IsOpen()) {
      ASSERT_TRUE(OpenDncPort(link_, m).open);
    }
    controller_.SetProtocolSettings(SetDncProtocol(m, {}));
    DncTimeouts timeouts;
    timeouts.asciiEofMs = kQuietMs;
    controller_.SetTimeouts(timeouts);
    controller_.ArmReceive("Receive 'Untitled' from Lathe");
    controller_.cmdStartClick();
    ASSERT_TRUE(WaitFor([&] { return Status() == "Waiting for data from machine tool"; }));
  }
  static constexpr int kQuietMs = 300;
};

TEST_F(ReceivePeerTest, AProgramInOneBurstArrivesWholeEveryTime) {
  constexpr int kRuns = 10;
  std::string body;
  for (int n = 10; body.size() < 650 * 1000; n += 10)
    body += "N" + std::to_string(n) + " G33 Z-" + std::to_string(n % 97) + ".985 F1.5\r\n";
  const QByteArray tape = "%\r\n" + QByteArray::fromStdString(body) + "%\r\n";
  PseudoTerminal machine(kScriptedPort);
  ASSERT_TRUE(machine.ok());
  std::vector<QByteArray> documents;
  QObject::connect(&controller_, &DncTransferController::ReceivedProgram,
                   [&](const QByteArray& text, const QString&) { documents.push_back(text); });
  int whole = 0;
  for (int run = 0; run < kRuns; ++run) {
    documents.clear();
    ArmReceive(machine);
    std::thread writer(WriteBurst, machine.master(), tape);
    const bool ended = WaitFor([&] { return Ended(); }, 3 * kPeerTimeoutMs);
    writer.join();
    machine.ReadAll();  // our Xon/Xoff and the "%" echo
    if (ended && documents.size() == 1 && documents[0] == tape)
      ++whole;
    else
      ADD_FAILURE() << "run " << run << ": " << Status() << ", " << documents.size()
                    << " documents, " << (documents.empty() ? 0 : documents[0].size()) << " of "
                    << tape.size() << " bytes";
  }
  EXPECT_EQ(whole, kRuns);
}

TEST_F(ReceivePeerTest, AControlThatHangsUpAfterItsEndOfDataLeavesTheProgram) {
  PseudoTerminal machine(kScriptedPort);
  ASSERT_TRUE(machine.ok());
  std::vector<QByteArray> documents;
  QObject::connect(&controller_, &DncTransferController::ReceivedProgram,
                   [&](const QByteArray& text, const QString&) { documents.push_back(text); });
  ArmReceive(machine);
  const QByteArray tape = "%\r\nO1234\r\nN10 G0 X35.3\r\nM30\r\n%";
  WriteBurst(machine.master(), tape);
  ASSERT_TRUE(WaitFor(
      [&] { return Status() == "End-of-data received from machine tool - Closing Files"; }));
  machine.CloseMaster();
  ASSERT_TRUE(WaitFor([&] { return Ended(); }, kPeerTimeoutMs));
  EXPECT_EQ(Status(), "End-of-data received - File stored in editor");
  ASSERT_EQ(documents.size(), 1u);
  EXPECT_EQ(documents[0], tape + "\r\n");
}

}  // namespace
