/*
 * These tests drive a simulated serial link on a simulated clock. Each test opens the link, feeds
 * far-end bytes with PeerSend or Deliver, and moves time with Advance. It then checks what the far
 * end took, the flow state, the line errors and the triggers that fired. Events records the link's
 * signals so a test can count them, and BurstLink hands a whole read to the link at once. The
 * tests always advance the clock after a PeerSend before they check anything.
 */
#include <gtest/gtest.h>

#include "platform/serial/simulated_link.h"

using namespace corvelle::platform;

namespace {

// Advance and PeerArrivalTimes count in these units, so kMs is one millisecond. At 9600 baud 8N1 a
// character takes 1/960 s, about 1041 units, as the output test checks.
constexpr int64_t kMs = 1000;

// The default test line is COM4 with a 2048-byte output buffer, and every other setting keeps its
// default. Tests that open a second link while the fixture's link holds COM4 pick another number.
SerialSettings Line(int baud = 9600) {
  SerialSettings s;
  s.comNumber = 4;
  s.baud = baud;
  s.outSize = 2048;
  return s;
}

// The lambdas capture this, so an Events object must not be copied or moved while the link can
// still emit. It records only the signals emitted after it is built.
struct Events {
  std::vector<quint16> triggers;
  std::vector<std::pair<int, bool>> lineErrors;
  std::vector<ModemLines> lines;
  int disconnects = 0;
  explicit Events(SerialLink& link) {
    QObject::connect(&link, &SerialLink::TriggerData, [this](quint16 h) { triggers.push_back(h); });
    QObject::connect(&link, &SerialLink::TriggerLineError, [this](int e, bool b) {
      lineErrors.push_back({e, b});
    });
    QObject::connect(&link, &SerialLink::ModemLinesChanged,
                     [this](ModemLines l) { lines.push_back(l); });
    QObject::connect(&link, &SerialLink::Disconnected, [this] { ++disconnects; });
  }
};

class SimulatedLinkTest : public ::testing::Test {
 protected:
  SimulatedClock clock_;
  SimulatedLink link_{clock_};
};

// Port ownership is shared between SimulatedLink objects. A second link asking for COM11 gets
// AlreadyOpen until the first one closes it.
TEST_F(SimulatedLinkTest, OpenOutcomes) {
  link_.SetPortMissing(9);
  link_.SetPortHeldByOther(10);
  SerialSettings s = Line();
  s.comNumber = 9;
  EXPECT_EQ(link_.Open(s), OpenResult::NoSuchPort);
  s.comNumber = 10;
  EXPECT_EQ(link_.Open(s), OpenResult::InUseByOther);
  EXPECT_FALSE(link_.IsOpen());
  s.comNumber = 11;
  ASSERT_EQ(link_.Open(s), OpenResult::Opened);
  SimulatedLink second(clock_);
  EXPECT_EQ(second.Open(s), OpenResult::AlreadyOpen);
  link_.Close();
  EXPECT_EQ(second.Open(s), OpenResult::Opened);
  SimulatedLink third(clock_);
  third.SetOpenFails(true);
  s.comNumber = 12;
  EXPECT_EQ(third.Open(s), OpenResult::OtherError);
  EXPECT_FALSE(third.OpenErrorDetail().isEmpty());
}

TEST_F(SimulatedLinkTest, OutputGoesAtTheLineSpeedAndCountsWhatTheDeviceHolds) {
  ASSERT_EQ(link_.Open(Line(9600)), OpenResult::Opened);  // 8N1: 10 bits, 960 characters a second
  const QByteArray data(2048, 'x');
  ASSERT_TRUE(link_.PutString(data));
  // The 2048 bytes fill the output buffer exactly, so nothing is free and even one more character
  // is refused.
  EXPECT_EQ(link_.OutBuffFree(), 0);
  EXPECT_FALSE(link_.PutChar('y'));
  link_.Advance(100 * kMs);
  const QByteArray sent = link_.PeerTake();
  // 100 ms at 960 characters a second carries 96 characters, with 2 either way allowed for
  // rounding.
  EXPECT_NEAR(sent.size(), 96, 2);
  // What has not reached the far end is still in use, the device's share included.
  EXPECT_EQ(link_.OutBuffUsed(), 2048 - sent.size());
  const auto& times = link_.PeerArrivalTimes();
  ASSERT_GE(times.size(), 2u);
  EXPECT_NEAR(times[1] - times[0], 1041, 2);

  SimulatedClock slowClock;
  SimulatedLink slow(slowClock);
  SerialSettings s = Line(1200);
  s.comNumber = 5;
  s.dataBits = 7;
  s.parity = Parity::Even;
  s.stopBits = 2;  // 11 bits: 109 characters a second
  ASSERT_EQ(slow.Open(s), OpenResult::Opened);
  // The peer's framing matches the 7E2 line, so only the speed limits what arrives.
  slow.SetPeerFraming({1200, 7, Parity::Even, 2});
  ASSERT_TRUE(slow.PutString(QByteArray(200, 'x')));
  slow.Advance(1000 * kMs);
  EXPECT_NEAR(slow.PeerTake().size(), 109, 2);
  // 3000 bytes are more than the whole 2048-byte output buffer, so PutBlock refuses them.
  EXPECT_FALSE(slow.PutBlock(QByteArray(3000, 'x').constData(), 3000));
}

TEST_F(SimulatedLinkTest, FramingMismatchesShowAsLineErrors) {
  Events events(link_);
  SerialSettings s = Line();
  s.dataBits = 7;
  s.parity = Parity::Even;
  s.stopBits = 2;
  ASSERT_EQ(link_.Open(s), OpenResult::Opened);
  struct Case {
    LineFraming peer;
    const char* sent;
    int errors;
  } cases[] = {
      {{9600, 7, Parity::Even, 2}, "C", 0},
      {{9600, 8, Parity::None, 1}, "A", 0},            // eighth bit 0 passes for parity
      {{9600, 8, Parity::None, 1}, "C", kLineParity},  // three ones, eighth bit 0
      {{9600, 7, Parity::Odd, 1}, "A", kLineParity},
      {{4800, 7, Parity::Even, 2}, "A", kLineFraming},  // another speed
  };
  for (const Case& c : cases) {
    events.lineErrors.clear();
    // Reading the error word clears it, as the check below shows, so each case starts with no
    // errors left from the one before.
    link_.GetLineError();
    link_.SetPeerFraming(c.peer);
    link_.PeerSend(c.sent);
    // At 9600 baud, 5 ms is enough for the single character to arrive.
    link_.Advance(5 * kMs);
    EXPECT_EQ(link_.GetLineError() & (kLineParity | kLineFraming), c.errors) << c.peer.dataBits;
    EXPECT_EQ(events.lineErrors.empty(), c.errors == 0);
    EXPECT_EQ(link_.GetLineError(), 0);  // read once, then cleared
    // The flush drops the received character, so the next case starts with empty input.
    link_.FlushInBuffer();
  }
  // 8-E-1 into 8-N-1: the parity bit lands where the stop bit is expected.
  SimulatedClock otherClock;
  SimulatedLink plain(otherClock);
  // The fixture's link already holds COM4, so this link opens COM6.
  SerialSettings p = Line();
  p.comNumber = 6;
  ASSERT_EQ(plain.Open(p), OpenResult::Opened);
  plain.SetPeerFraming({9600, 8, Parity::Even, 1});
  plain.PeerSend("A");
  plain.Advance(5 * kMs);
  EXPECT_EQ(plain.GetLineError(), kLineFraming);
}

TEST_F(SimulatedLinkTest, XoffHoldsTheOutputUntilXon) {
  SerialSettings s = Line();
  s.softwareFlow = SoftwareFlow::Both;
  ASSERT_EQ(link_.Open(s), OpenResult::Opened);
  EXPECT_EQ(link_.GetFlowState(), FlowState::On);
  ASSERT_TRUE(link_.PutString(QByteArray(300, 'x')));
  // After 20 ms, about 19 of the 300 characters have gone out.
  link_.Advance(20 * kMs);
  link_.PeerSend(QByteArray(1, kXoff));
  link_.Advance(5 * kMs);
  EXPECT_EQ(link_.GetFlowState(), FlowState::XOutHold);
  const int atHold = link_.PeerTake().size();
  link_.Advance(500 * kMs);
  // Only what the device already held goes out after the XOFF.
  const int overrun = link_.PeerTake().size();
  EXPECT_LE(overrun, 16);
  EXPECT_EQ(link_.GetFlowState(), FlowState::XOutHold);
  link_.PeerSend(QByteArray(1, kXon));
  link_.Advance(400 * kMs);
  // Everything still queued goes out after XON, since 400 ms carries about 384 characters. So the
  // three takes together add up to all 300 bytes.
  EXPECT_EQ(atHold + overrun + link_.PeerTake().size(), 300);
  EXPECT_EQ(link_.GetFlowState(), FlowState::On);
  EXPECT_EQ(link_.CharReady(), 0);  // flow characters are not data

  // Without software flow the same bytes are data.
  link_.SetSoftwareFlow(SoftwareFlow::None);
  link_.PeerSend(QByteArray(1, kXoff));
  link_.Advance(5 * kMs);
  EXPECT_EQ(link_.Read(), QByteArray(1, kXoff));
  EXPECT_EQ(link_.GetFlowState(), FlowState::Off);
}

TEST_F(SimulatedLinkTest, AFullInputBufferHoldsTheFarEnd) {
  SerialSettings s = Line(115200);
  s.softwareFlow = SoftwareFlow::Both;
  // The first flag turns RTS handshaking on, since the link drops the RTS that the peer sees when
  // its input fills.
  s.hardwareFlow = {true, false};
  ASSERT_EQ(link_.Open(s), OpenResult::Opened);
  link_.SetPeerFraming({115200, 8, Parity::None, 1});
  EXPECT_TRUE(link_.PeerSeesRts());
  link_.PeerSend(QByteArray(s.bufferFull, 'a'));
  link_.Advance(700 * kMs);
  EXPECT_EQ(link_.PeerTake(), QByteArray(1, kXoff));
  EXPECT_FALSE(link_.PeerSeesRts());
  EXPECT_EQ(link_.GetFlowState(), FlowState::XInHold);
  // This read leaves bufferResume + 1 bytes waiting, one above the resume level. Only the next
  // one-byte read brings the buffer down to that level and sends XON.
  link_.Read(s.bufferFull - s.bufferResume - 1);
  link_.Advance(kMs);
  EXPECT_TRUE(link_.PeerTake().isEmpty());  // still above the resume level
  link_.Read(1);
  link_.Advance(kMs);
  EXPECT_EQ(link_.PeerTake(), QByteArray(1, kXon));
  EXPECT_TRUE(link_.PeerSeesRts());
}

TEST_F(SimulatedLinkTest, HardwareFlowWaitsForCts) {
  Events events(link_);
  SerialSettings s = Line();
  // With CTS handshaking on, the queued output waits until the peer raises its lines.
  s.hardwareFlow = {true, true};
  ASSERT_EQ(link_.Open(s), OpenResult::Opened);
  ASSERT_TRUE(link_.PutString("N10"));
  link_.Advance(50 * kMs);
  EXPECT_EQ(link_.GetFlowState(), FlowState::CtsHold);
  EXPECT_TRUE(link_.PeerTake().isEmpty());
  // Raising the peer's lines emits ModemLinesChanged at once, with no Advance needed. The held
  // "N10" then goes out on the next Advance.
  link_.PeerSetLines({true, true, false, false});
  ASSERT_FALSE(events.lines.empty());
  EXPECT_TRUE(link_.CTS());
  EXPECT_TRUE(link_.DSR());
  link_.Advance(50 * kMs);
  EXPECT_EQ(link_.PeerTake(), "N10");
  link_.SetRTS(false);
  EXPECT_FALSE(link_.PeerSeesRts());
}

TEST_F(SimulatedLinkTest, BreakBothWays) {
  Events events(link_);
  ASSERT_EQ(link_.Open(Line()), OpenResult::Opened);
  // The peer counts the break at once, without an Advance.
  link_.SendBreak(250);
  EXPECT_EQ(link_.PeerBreaksSeen(), 1);
  // A break from the peer emits a line error whose flag argument is true, and it sets kLineBreak
  // in the error word.
  link_.PeerSendBreak();
  ASSERT_EQ(events.lineErrors.size(), 1u);
  EXPECT_TRUE(events.lineErrors[0].second);
  EXPECT_TRUE(link_.GetLineError() & kLineBreak);
}

TEST_F(SimulatedLinkTest, AHangUpClosesTheLink) {
  Events events(link_);
  ASSERT_EQ(link_.Open(Line()), OpenResult::Opened);
  // The hang-up emits Disconnected once and closes the link, so writes fail and COM4 can be opened
  // again.
  link_.PeerHangUp();
  EXPECT_EQ(events.disconnects, 1);
  EXPECT_FALSE(link_.IsOpen());
  EXPECT_FALSE(link_.PutChar('x'));
  // The port number is free again.
  EXPECT_EQ(link_.Open(Line()), OpenResult::Opened);
}

TEST_F(SimulatedLinkTest, TriggersMatchAcrossReadsAndAreNumberedPerOpen) {
  Events events(link_);
  ASSERT_EQ(link_.Open(Line()), OpenResult::Opened);
  const uint16_t ok = link_.AddDataTrigger("OK", true);
  const uint16_t exact = link_.AddDataTrigger("Go", false);
  // Trigger handles count from 1 for each open, and an empty pattern gets 0, which is no handle.
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(exact, 2);
  EXPECT_EQ(link_.AddDataTrigger("", false), 0);
  // The case-blind "OK" trigger matches "o" and "k" that arrive in two separate reads. So the
  // match state carries over from one read to the next.
  link_.PeerSend("o");
  link_.Advance(5 * kMs);
  link_.PeerSend("k");
  link_.Advance(5 * kMs);
  EXPECT_EQ(events.triggers, std::vector<quint16>{ok});
  // Only the exact-case "Go" at the end fires the second trigger. "GO" and "go" do not.
  link_.PeerSend("GO go Go");
  link_.Advance(20 * kMs);
  EXPECT_EQ(events.triggers, (std::vector<quint16>{ok, exact}));
  EXPECT_EQ(link_.Read(), "okGO go Go");  // triggers leave the data in place

  EXPECT_TRUE(link_.RemoveTrigger(ok));
  EXPECT_FALSE(link_.RemoveTrigger(ok));
  link_.PeerSend("OK");
  link_.Advance(5 * kMs);
  EXPECT_EQ(events.triggers.size(), 2u);

  // A DC1 answer is seen by its trigger even while it also releases Xoff.
  link_.SetSoftwareFlow(SoftwareFlow::Both);
  // With software flow on, DC1 is taken as XON, yet the trigger for that byte still fires.
  const uint16_t dc1 = link_.AddDataTrigger(QByteArray(1, kXon), false);
  link_.PeerSend(QByteArray(1, kXon));
  link_.Advance(5 * kMs);
  EXPECT_EQ(events.triggers.back(), dc1);

  link_.Close();
  ASSERT_EQ(link_.Open(Line()), OpenResult::Opened);
  // Closing the link drops its triggers, and the numbering starts again from 1.
  EXPECT_EQ(link_.AddDataTrigger("OK", true), 1);
}

// A device that hands over everything it has in one read (a device server, a
// fast USB adapter).
class BurstLink : public SimulatedLink {
 public:
  using SimulatedLink::SimulatedLink;
  // Deliver passes bytes straight to HandleIncoming and skips the line timing, so a whole read
  // lands in one call.
  void Deliver(const QByteArray& bytes) { HandleIncoming(bytes); }
};

TEST(BurstLinkTest, AReadLargerThanTheInputBufferKeepsEveryByteAndHoldsTheSender) {
  SimulatedClock clock;
  BurstLink link(clock);
  Events events(link);
  SerialSettings s = Line(115200);
  s.softwareFlow = SoftwareFlow::Both;
  ASSERT_EQ(link.Open(s), OpenResult::Opened);
  QByteArray burst;
  // The burst is at least three times the input buffer's size.
  for (int n = 0; burst.size() < 3 * s.inSize; ++n)
    burst += "N" + QByteArray::number(n) + " X1\r\n";
  link.Deliver(burst.left(100));
  link.Deliver(burst.mid(100));
  // Every byte is kept even past inSize, and no overrun error is raised.
  EXPECT_EQ(link.CharReady(), burst.size());
  EXPECT_TRUE(events.lineErrors.empty());
  EXPECT_EQ(link.GetLineError(), 0);
  link.Advance(kMs);
  EXPECT_EQ(link.PeerTake(), QByteArray(1, kXoff));  // the buffer's size is a flow level
  EXPECT_EQ(link.Read(), burst);
  link.Advance(kMs);
  EXPECT_EQ(link.PeerTake(), QByteArray(1, kXon));
}

TEST(AfterDataTriggerTest, TheLeadingSequenceOpensAndLaterOnesFire) {
  const struct {
    const char* input;
    int afterDataFires;
    int plainFires;
  } cases[] = {
      {"%\r\nO1234\r\nN10 X1\r\n%", 1, 2},
      {"\r\n%\r\n", 0, 1},         // only blanks before: still the opening
      {"%%\r\n%", 0, 3},           // the sequence's own bytes are no data
      {"N10 X1\r\n%\r\n%", 2, 2},  // data first: every one counts
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    SimulatedClock clock;
    SimulatedLink link(clock);
    Events events(link);
    ASSERT_EQ(link.Open(Line()), OpenResult::Opened);
    // With the third argument true, the trigger skips a "%" that only blanks or sequence bytes
    // come before. It fires only once other data has come. In the first case the opening "%" is
    // skipped and the closing one fires once, while the plain trigger fires twice.
    const uint16_t after = link.AddDataTrigger("%", false, true);
    const uint16_t plain = link.AddDataTrigger("%", false);
    link.PeerSend(c.input);
    link.Advance(100 * kMs);
    EXPECT_EQ(std::count(events.triggers.begin(), events.triggers.end(), after), c.afterDataFires);
    EXPECT_EQ(std::count(events.triggers.begin(), events.triggers.end(), plain), c.plainFires);
  }
}

TEST(BurstLinkTest, AnAnswerReadWithWhatFollowsItKeepsWhatFollows) {
  const struct {
    const char* name;
    QByteArray before;  // in earlier reads
    QByteArray read;    // the read with the answer
    QByteArray kept;
  } cases[] = {
      {"answer and program in one read", "", "\x11%\r\nN10 X1\r\n", "%\r\nN10 X1\r\n"},
      {"noise before the answer goes too", "?", "garble\x11N10", "N10"},
      {"a two-byte answer split across reads", "RE", "ADYN10 X1", "N10 X1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case runs with and without software flow, since DC1 is also XON when flow is on.
    for (const SoftwareFlow flow : {SoftwareFlow::None, SoftwareFlow::Both}) {
      SimulatedClock clock;
      BurstLink link(clock);
      SerialSettings s = Line(115200);
      s.softwareFlow = flow;
      ASSERT_EQ(link.Open(s), OpenResult::Opened);
      // The answer trigger is DC1 when the read holds one, otherwise "READY".
      const bool dc1 = c.read.contains('\x11');
      const uint16_t answer = link.AddDataTrigger(dc1 ? QByteArray("\x11") : "READY", false);
      Events events(link);
      link.Deliver(c.before);
      link.Deliver(c.read);
      ASSERT_EQ(events.triggers, std::vector<quint16>{answer});
      // This drops the input up to and including the matched answer, and everything received
      // before it, and keeps what follows.
      link.DiscardInputThroughMatch(answer);
      EXPECT_EQ(link.Read(), c.kept);
    }
  }
}

TEST(BurstLinkTest, ATriggerAddedLateSeesWhatIsWaiting) {
  const struct {
    const char* waiting;
    bool fires;
  } cases[] = {
      {"%\r\nN10 X1\r\n%\r\n", true},  // a whole tape came before the trigger
      {"%\r\nN10 X1\r\n", false},      // its leading "%" only opens it
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.waiting);
    SimulatedClock clock;
    BurstLink link(clock);
    ASSERT_EQ(link.Open(Line()), OpenResult::Opened);
    link.Deliver(c.waiting);
    Events events(link);
    // This trigger is added after the bytes are already waiting, so it has seen none of them until
    // MatchWaitingInput checks them.
    const uint16_t end = link.AddDataTrigger("%", false, true);
    EXPECT_EQ(link.MatchWaitingInput(end), c.fires);
    EXPECT_EQ(events.triggers.size(), c.fires ? 1u : 0u);
    // The data stays for whoever reads it; later bytes still count.
    EXPECT_EQ(link.Read(), QByteArray(c.waiting));
    link.Deliver("N20 X2\r\n%");
    // In the first case the waiting tape already fired once, so the new "%" makes two. In the
    // other cases it makes one, because data now comes before it.
    EXPECT_EQ(std::count(events.triggers.begin(), events.triggers.end(), end), c.fires ? 2 : 1);
  }
}

}  // namespace
