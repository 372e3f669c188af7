/*
 * Checks how a machine entry becomes serial and protocol settings, and how opening its port is
 * reported. Machine builds an entry on COM3 at 9600 baud with 8 data bits and 1 stop bit, varying
 * only handshake and protocol; each table case passes it to DncPortSettings or SetDncProtocol,
 * together with empty or earlier settings, and compares the fields. OpenDncPort runs against a
 * SimulatedLink driven by a SimulatedClock, where a port can be marked missing and the peer's
 * framing changed to show what bytes arrive. OpenFailureText maps each open result to a message
 * number and English text.
 */
#include "dnc/port_setup.h"

#include <gtest/gtest.h>

#include "platform/serial/simulated_link.h"

using namespace corvelle::dnc;
using corvelle::platform::HardwareFlow;
using corvelle::platform::LineFraming;
using corvelle::platform::OpenResult;
using corvelle::platform::Parity;
using corvelle::platform::SerialSettings;
using corvelle::platform::SimulatedClock;
using corvelle::platform::SimulatedLink;
using corvelle::platform::SoftwareFlow;

namespace {

// Every field except handshake and protocol is fixed, so each case differs only in those two.
MEntry Machine(int handshake, int protocol) {
  MEntry m;
  m.Port = 3;
  m.Baud = 9600;
  m.DataBits = 8;
  m.StopBits = 1;
  m.Handshake = handshake;
  m.Protocol = protocol;
  return m;
}

TEST(DncPortSettings, FlowControlAndBufferSizeTable) {
  const HardwareFlow none{};
  const HardwareFlow rtsCts{true, true};
  struct Case {
    int handshake;
    int protocol;
    HardwareFlow hardware;
    SoftwareFlow software;
    int outSize;
  } cases[] = {
      {0, 0, none, SoftwareFlow::None, kOutSizeSmall},
      {1, 0, none, SoftwareFlow::Both, kOutSizeLarge},
      {2, 0, rtsCts, SoftwareFlow::None, kOutSizeSmall},
      {3, 0, rtsCts, SoftwareFlow::Both, kOutSizeLarge},
      {0, 1, none, SoftwareFlow::None, kOutSizeLarge},
      {2, 2, rtsCts, SoftwareFlow::None, kOutSizeLarge},
      {2, 3, rtsCts, SoftwareFlow::None, kOutSizeLarge},
  };
  // Handshakes 1 and 3 give software flow both ways, and 2 and 3 give RTS/CTS. The small output
  // size appears only with protocol 0 and handshake 0 or 2. The 6144/2048 buffer thresholds hold
  // in every case.
  for (const Case& c : cases) {
    const SerialSettings s = DncPortSettings(Machine(c.handshake, c.protocol), SerialSettings{});
    EXPECT_EQ(s.hardwareFlow, c.hardware) << "handshake " << c.handshake;
    EXPECT_EQ(s.softwareFlow, c.software) << "handshake " << c.handshake;
    EXPECT_EQ(s.outSize, c.outSize) << "handshake " << c.handshake << " protocol " << c.protocol;
    EXPECT_EQ(s.bufferFull, 6144);
    EXPECT_EQ(s.bufferResume, 2048);
    EXPECT_EQ(s.comNumber, 3);
    EXPECT_EQ(s.baud, 9600);
  }
  // An unknown handshake keeps the flow options the port had.
  SerialSettings before;
  before.hardwareFlow = rtsCts;
  before.softwareFlow = SoftwareFlow::Both;
  // Handshake 7 is outside 0 to 3, so the flow fields come from `before`; with protocol 0 the
  // output size is still large.
  const SerialSettings kept = DncPortSettings(Machine(7, 0), before);
  EXPECT_EQ(kept.hardwareFlow, rtsCts);
  EXPECT_EQ(kept.softwareFlow, SoftwareFlow::Both);
  EXPECT_EQ(kept.outSize, kOutSizeLarge);
}

TEST(DncPortSettings, ASevenEvenTwoMachineGetsExactlyThatFraming) {
  MEntry m = Machine(0, 0);
  m.DataBits = 7;
  m.Parity = 2;
  m.StopBits = 2;
  const SerialSettings s = DncPortSettings(m, SerialSettings{});
  EXPECT_EQ(s.dataBits, 7);
  EXPECT_EQ(s.parity, Parity::Even);
  EXPECT_EQ(s.stopBits, 2);

  // On the line: a 7-E-2 machine reads every character intact, with the
  // eighth bit gone; a machine set to 8-N-1 sees garbage.
  SimulatedClock clock;
  SimulatedLink link(clock);
  const DncPortOpen opened = OpenDncPort(link, m);
  ASSERT_TRUE(opened.open);
  EXPECT_EQ(opened.text.number, kPortOpenReadyText.number);
  // The open applies exactly the settings DncPortSettings computes.
  EXPECT_EQ(link.Settings(), s);
  link.SetPeerFraming({9600, 7, Parity::Even, 2});
  // 0xC1 has its eighth bit set; with 7 data bits only the low seven, 0x41 or 'A', go out.
  ASSERT_TRUE(link.PutString("G1X5\xc1"));
  // This advances the simulated clock far enough for all five characters to cross at 9600 baud.
  link.Advance(20000);
  EXPECT_EQ(link.PeerTake(), "G1X5A");
  EXPECT_EQ(link.PeerErrors(), 0);
  // Sent as 7-E-2, 'C' (0x43) has three set bits, so even parity adds a 1. An 8-N-1 peer reads
  // that bit as bit 7 and gets 0xC3.
  link.SetPeerFraming({9600, 8, Parity::None, 1});
  ASSERT_TRUE(link.PutString("C"));
  link.Advance(5000);
  EXPECT_EQ(link.PeerTake(), "\xc3");

  m.Parity = 1;
  EXPECT_EQ(DncPortSettings(m, SerialSettings{}).parity, Parity::Odd);
}

TEST(DncPortSettings, OpenReportsTheOutcomeAndKeepsUnsetFlowOptions) {
  SimulatedClock clock;
  SimulatedLink link(clock);
  // Only COM3 is missing, so the COM3 machine fails and the same machine moved to COM4 opens.
  link.SetPortMissing(3);
  const DncPortOpen missing = OpenDncPort(link, Machine(3, 0));
  EXPECT_FALSE(missing.open);
  EXPECT_STREQ(missing.text.english, "Port does not exist");
  MEntry other = Machine(3, 0);
  other.Port = 4;
  const DncPortOpen opened = OpenDncPort(link, other);
  ASSERT_TRUE(opened.open);
  EXPECT_STREQ(opened.text.english, "Port open - Ready");
  // Handshake 3 includes software flow both ways.
  EXPECT_EQ(link.Settings().softwareFlow, SoftwareFlow::Both);
  // A handshake value the table does not know reopens with the same flow.
  other.Handshake = 9;
  // Handshake 9 is unknown, so reopening the already open link keeps the flow from the previous
  // open.
  ASSERT_TRUE(OpenDncPort(link, other).open);
  EXPECT_EQ(link.Settings().softwareFlow, SoftwareFlow::Both);
  EXPECT_TRUE(link.IsOpen());
}

TEST(DncProtocol, SettingsByProtocolTable) {
  struct Case {
    int protocol;
    int delay;
    bool dripFeed;
    DncProtocolType type;
    int lineDelay;
  } cases[] = {
      {0, 0, true, DncProtocolType::Ascii, 1},      {0, 0, false, DncProtocolType::Ascii, 0},
      {0, 40, true, DncProtocolType::Ascii, 40},    {1, 0, true, DncProtocolType::Xmodem, 0},
      {2, 0, false, DncProtocolType::XmodemCRC, 0}, {3, 0, false, DncProtocolType::Xmodem1K, 0},
  };
  // Protocols 0 to 3 map to ASCII, Xmodem, XmodemCRC and Xmodem1K. For ASCII, the line delay is
  // Delay when that is nonzero; otherwise it is 1 with drip feed and 0 without. Only ASCII takes
  // CDelay as its character delay.
  for (const Case& c : cases) {
    MEntry m = Machine(0, c.protocol);
    m.Delay = c.delay;
    m.DripFeed = c.dripFeed;
    m.CDelay = 7;
    const DncProtocolSettings p = SetDncProtocol(m, DncProtocolSettings{});
    EXPECT_EQ(p.ProtocolType, c.type) << c.protocol;
    EXPECT_EQ(p.AsciiLineDelay, c.lineDelay) << c.protocol << " delay " << c.delay;
    EXPECT_EQ(p.AsciiCharDelay, c.protocol == 0 ? 7 : 0);
  }
  DncProtocolSettings before;
  before.ProtocolType = DncProtocolType::XmodemCRC;
  // An unknown protocol returns the settings passed in, unchanged.
  EXPECT_EQ(SetDncProtocol(Machine(0, 9), before), before);
}

TEST(DncPortSettings, OpenFailureTexts) {
  struct Case {
    OpenResult result;
    int number;
    std::string text;
  } cases[] = {
      {OpenResult::AlreadyOpen, 1126, "Port is already in use"},
      {OpenResult::NoSuchPort, 1127, "Port does not exist"},
      {OpenResult::InUseByOther, 1128, "Port is in use by another application"},
      {OpenResult::OtherError, 1129, "Unknown error opening port"},
  };
  // The message numbers run from 1126 to 1129, in the order of the results listed.
  for (const Case& c : cases) {
    EXPECT_EQ(OpenFailureText(c.result).number, c.number);
    EXPECT_EQ(OpenFailureText(c.result).english, c.text);
  }
}

}  // namespace
