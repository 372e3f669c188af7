#pragma once
// Test fixtures for DNC transfers over a simulated line on a fake clock: the
// controller with a machine on COM3, a fake active document, and helpers to
// start a send or arm a receive and run the line until something happens.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <functional>
#include <utility>

#include "dnc/transfer_controller.h"
#include "platform/serial/simulated_link.h"
#include "pseudo_terminal.h"

using namespace corvelle::dnc;
using corvelle::platform::ModemLines;
using corvelle::platform::SimulatedClock;
using corvelle::platform::SimulatedLink;
using corvelle::platform::SoftwareFlow;

constexpr int64_t kMs = 1000;
constexpr int64_t kSecond = 1000 * kMs;
constexpr int kHandshakeNone = 0;
constexpr int kHandshakeXonXoff = 1;
constexpr int kHandshakeHardware = 2;
constexpr int kProtocolAscii = 0;
constexpr int kProtocolXmodem = 1;
constexpr char kSendCompleteText[] = "Send complete";
constexpr char kCompletionText[] = "Machine tool indicates completion";
constexpr char kWaitingText[] = "Waiting for machine tool";
constexpr char kCancelledText[] = "Send cancelled";
constexpr char kXoffText[] = "Waiting (Xoff received from machine tool)";

// The active document as Start sees it.
class FakeHost : public DncSendHost {
 public:
  bool HasActiveDocument() override { return true; }
  bool ActiveDocumentPrepared() override { return prepared; }
  bool ActiveDocumentChanged() override { return changed; }
  void SetActiveDocumentChanged() override { changed = true; }
  QString ActiveDocumentName() override { return "part.nc"; }
  bool PrepareSendFile(QString*) override {
    ++preparations;
    prepared = true;
    changed = false;
    return true;
  }
  bool KeepEarlyInput(const QString&, bool keepByDefault) override {
    if (whileAsked) std::exchange(whileAsked, {})();
    return discardEarly ? false : keepByDefault;
  }
  // The user answers No to the question about bytes from before Start.
  bool discardEarly = false;
  // Runs once while the question about bytes from before Start stands.
  std::function<void()> whileAsked;
  bool prepared = true;
  bool changed = false;
  int preparations = 0;
};

// Lines "N10 G1 X1\n", "N20 G1 X2\n", ... of about `bytes` bytes in all.
inline std::string Program(int bytes) {
  std::string text;
  for (int n = 10; static_cast<int>(text.size()) < bytes; n += 10)
    text += "N" + std::to_string(n) + " G1 X" + std::to_string(n % 97) + " Y2.5\n";
  return text;
}

inline std::vector<int> BlockLengths(const std::string& text) {
  std::vector<int> lengths;
  size_t start = 0;
  for (size_t eol; (eol = text.find('\n', start)) != std::string::npos; start = eol + 1)
    lengths.push_back(static_cast<int>(eol + 1 - start));
  return lengths;
}

class SendTransferTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { corvelle::testing::EnsureCoreApplication(); }

  MEntry& M() { return machines_.MachineTable[0]; }

  void SetUp() override {
    MEntry& m = M();
    m.Name = "Mill";
    m.Port = 3;
    m.Baud = 115200;
    m.DataBits = 8;
    m.StopBits = 1;
    m.Handshake = kHandshakeXonXoff;
    m.Protocol = kProtocolAscii;
    machines_.MachineCount = 1;
    controller_.SetHost(&host_);
    controller_.SetTimeouts(timeouts_);
    controller_.SendLoop().KeepPutSizes(true);
    connect(&controller_);
  }

  void connect(DncTransferController* c) {
    QObject::connect(c, &DncTransferController::PanelChanged,
                     [this, c] { statuses_.push_back(c->Panel().status.toStdString()); });
  }

  // Opens the port, writes the prepared file and presses Start.
  void Start(const std::string& file) {
    const std::string path = (dir_.path() + "/send.tmp").toStdString();
    std::ofstream(path, std::ios::binary) << file;
    StartWithFile(path);
  }
  void StartWithFile(const std::string& path) {
    link_.SetPeerFraming({M().Baud, M().DataBits, corvelle::platform::Parity::None, M().StopBits});
    ASSERT_TRUE(OpenDncPort(link_, M()).open);
    controller_.SetProtocolSettings(SetDncProtocol(M(), {}));
    transfer_.DncTempFile = path;
    transfer_.EolChar = '\n';
    controller_.ArmSend("Send 'part.nc' to Mill ");
    controller_.cmdStartClick();
  }

  bool RunUntil(const std::function<bool()>& done, int64_t limitUs = 30 * kSecond) {
    return fake_.AdvanceUntil(done, limitUs);
  }
  // Everything the machine has read so far.
  const QByteArray& Peer() {
    peer_ += link_.PeerTake();
    return peer_;
  }
  std::string Status() const { return controller_.Panel().status.toStdString(); }
  // The transfer runs no more (a receive that went quiet without its end
  // reads on while its program waits for Stop).
  bool Ended() const {
    const DncTransferController::Phase phase = controller_.CurrentPhase();
    return phase == DncTransferController::Phase::Ended ||
           phase == DncTransferController::Phase::Paused;
  }

  QTemporaryDir dir_;
  SimulatedClock clock_;
  SimulatedLink link_{clock_};
  FakeTransferClock fake_{clock_, &link_};
  DncTransfer transfer_;
  DncMachines machines_;
  FakeHost host_;
  DncTimeouts timeouts_ = DncTimeouts().Scaled(0.001);
  DncTransferController controller_{link_, fake_, transfer_, machines_};
  QByteArray peer_;
  std::vector<std::string> statuses_;
};

class ReceiveTransferTest : public SendTransferTest {
 protected:
  void ArmAsciiReceive(int handshake = kHandshakeNone) {
    OpenForAsciiReceive(handshake);
    controller_.cmdStartClick();
    ASSERT_TRUE(RunUntil([&] { return Peer() == "\x12"; }));
    link_.PeerSend("\x11");
    ASSERT_TRUE(RunUntil([&] { return Status() == "Waiting for data from machine tool"; }));
  }
  // The port open and the receive armed, Start not yet pressed.
  void OpenForAsciiReceive(int handshake = kHandshakeNone) {
    M().Handshake = handshake;
    M().NoRecvComments = true;
    M().SetTrigger(kTrigReceiveStart, "\x12");
    M().SetTrigger(kTrigReceiveReady, "\x11");
    link_.SetPeerFraming({M().Baud, M().DataBits, corvelle::platform::Parity::None, M().StopBits});
    ASSERT_TRUE(OpenDncPort(link_, M()).open);
    controller_.SetProtocolSettings(SetDncProtocol(M(), {}));
    // A fresh receive: what the machine read before is gone, one store slot.
    link_.PeerTake();
    peer_.clear();
    QObject::disconnect(received_);
    received_ = QObject::connect(&controller_, &DncTransferController::ReceivedProgram,
                                 [this](const QByteArray& text, const QString& autoSaveName) {
                                   documents_.push_back(text);
                                   autoSaveNames_.push_back(autoSaveName);
                                 });
    controller_.ArmReceive("Receive 'Untitled' from Mill");
  }
  std::vector<QByteArray> documents_;
  std::vector<QString> autoSaveNames_;
  QMetaObject::Connection received_;
};
