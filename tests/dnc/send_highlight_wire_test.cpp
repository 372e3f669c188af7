// The highlighted document line while a program is sent byte by byte: at
// every highlight, what has been put on the line is exactly the blocks before
// the highlighted one, so the line shown is the block going out now.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include "dnc/transfer_controller.h"
#include "platform/serial/simulated_link.h"
#include "prepared_send_host.h"
#include "pseudo_terminal.h"

using namespace corvelle::dnc;
using corvelle::platform::Parity;
using corvelle::platform::SimulatedClock;
using corvelle::platform::SimulatedLink;

namespace {

constexpr int64_t kSecond = 1000 * 1000;
constexpr int kCharDelayMs = 2;  // one byte at a time on the line
constexpr int kHandshakeXonXoff = 1;

struct Highlight {
  int Line;
  int BytesPut;  // bytes of the program handed to the line at that moment
};

TEST(SendHighlightWire, EachBlockIsHighlightedAsItsFirstByteGoesOut) {
  corvelle::testing::EnsureCoreApplication();
  const std::vector<std::string> blocks = {"N10 G0 X1\n", "N20 G1 X2 F100\n", "N30 X3\n", "M30\n"};
  constexpr int kStartLine = 7;  // the send began at the document's line 7
  QTemporaryDir dir;
  const std::string path = (dir.path() + "/send.tmp").toStdString();
  {
    std::ofstream out(path, std::ios::binary);
    for (const std::string& b : blocks) out << b;
  }
  SimulatedClock clock;
  SimulatedLink link{clock};
  FakeTransferClock fake{clock, &link};
  DncTransfer transfer;
  DncMachines machines;
  MEntry& m = machines.MachineTable[0];
  m.Name = "Mill";
  m.Port = 3;
  m.Baud = 9600;
  m.DataBits = 8;
  m.StopBits = 1;
  m.Handshake = kHandshakeXonXoff;  // the own send loop tracks blocks
  m.CDelay = kCharDelayMs;
  machines.MachineCount = 1;
  corvelle::dnc::testing::AlwaysPrepared host;
  DncTransferController controller{link, fake, transfer, machines};
  controller.SetHost(&host);
  controller.SetTimeouts(DncTimeouts().Scaled(0.001));

  QByteArray peer;
  std::vector<Highlight> highlights;
  QObject::connect(&controller, &DncTransferController::HighlightBlock, [&](int line) {
    peer += link.PeerTake();
    highlights.push_back({line, static_cast<int>(peer.size()) + link.OutBuffUsed()});
  });
  link.SetPeerFraming({m.Baud, m.DataBits, Parity::None, m.StopBits});
  ASSERT_TRUE(OpenDncPort(link, m).open);
  controller.SetProtocolSettings(SetDncProtocol(m, {}));
  transfer.DncTempFile = path;
  transfer.EolChar = '\n';
  transfer.SendStartLine = kStartLine;
  controller.optBtnTrackClick(true);
  controller.ArmSend("Send 'part.nc' to Mill ");
  controller.cmdStartClick();
  ASSERT_TRUE(fake.AdvanceUntil(
      [&] { return controller.CurrentPhase() == DncTransferController::Phase::Ended; },
      60 * kSecond));

  ASSERT_EQ(highlights.size(), blocks.size());
  int before = 0;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    SCOPED_TRACE(blocks[i]);
    EXPECT_EQ(highlights[i].Line, kStartLine + static_cast<int>(i));
    EXPECT_EQ(highlights[i].BytesPut, before);
    before += static_cast<int>(blocks[i].size());
  }
}

}  // namespace
