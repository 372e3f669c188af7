// What the DNC panel shows while a transfer runs and once it has ended,
// over a simulated line on a fake clock: the count of characters that have
// left the port (not those still queued behind a machine's XOFF) and the bar
// during a send, a receive that does not start with a send's total, and no
// elapsed time, rate or finish time left standing for a transfer that was
// stopped or timed out.
#include "simulated_transfer_fixture.h"

namespace {

constexpr int kSlowBaud = 9600;
constexpr int kNoTotal = -1;

class TransferPanelTest : public ReceiveTransferTest {
 protected:
  void SetUp() override {
    ReceiveTransferTest::SetUp();
    // The time display follows the fake clock.
    controller_.SetNow([this] { return start_.addMSecs(clock_.NowUs() / 1000); });
  }
  bool TimesEmpty() const {
    const DncPanelState& p = controller_.Panel();
    return p.elapsed.isEmpty() && p.cps.isEmpty() && p.estFinish.isEmpty();
  }
  const QDateTime start_{QDate(2026, 3, 2), QTime(8, 0, 0)};
};

TEST_F(TransferPanelTest, DuringASendTheCountIsWhatLeftThePort) {
  const struct {
    const char* name;
    int handshake;
  } cases[] = {{"own Xon/Xoff loop", kHandshakeXonXoff}, {"protocol send", kHandshakeNone}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    M().Handshake = c.handshake;
    M().Baud = kSlowBaud;
    peer_.clear();
    const std::string file = Program(3000);
    Start(file);
    // Part of the way: the bar and the count move, and the count is what
    // the machine has had (the line's last character may be on its way).
    ASSERT_TRUE(RunUntil([&] { return Peer().size() >= 1200; }));
    fake_.Advance(timeouts_.flowStatusMs * kMs);
    const DncPanelState& p = controller_.Panel();
    bool numeric = false;
    const int shown = p.sentChars.toInt(&numeric);
    ASSERT_TRUE(numeric) << p.sentChars.toStdString();
    // Shown at the last refresh, at most one refresh ago.
    const int perRefresh = kSlowBaud / 10 * static_cast<int>(timeouts_.flowStatusMs) / 1000;
    EXPECT_LE(shown, Peer().size());
    EXPECT_GE(shown, Peer().size() - perRefresh - 2);
    EXPECT_GT(p.progress, 0);
    EXPECT_LT(p.progress, 100);
    ASSERT_TRUE(RunUntil([&] { return Ended(); }));
    EXPECT_EQ(Peer().toStdString(), file);
    link_.Close();
  }
}

TEST_F(TransferPanelTest, WhileXoffHoldsTheLineTheCountStops) {
  M().Baud = kSlowBaud;
  const std::string file = Program(3000);
  Start(file);
  ASSERT_TRUE(RunUntil([&] { return Peer().size() >= 1000; }));
  link_.PeerSend(QByteArray(1, corvelle::platform::kXoff));
  fake_.Advance(kSecond);
  // Queued bytes wait behind the XOFF: the machine has what the count says.
  EXPECT_EQ(controller_.Panel().sentChars.toInt(), Peer().size());
  EXPECT_LT(controller_.Panel().sentChars.toInt(), controller_.SendLoop().DoneBytes());
  link_.PeerSend(QByteArray(1, corvelle::platform::kXon));
  ASSERT_TRUE(RunUntil([&] { return Ended(); }));
  EXPECT_EQ(Peer().toStdString(), file);
}

TEST_F(TransferPanelTest, AReceiveDoesNotStartWithTheLastSendsTotal) {
  const std::string file = Program(1135);
  Start(file);
  ASSERT_TRUE(RunUntil([&] { return Ended(); }));
  EXPECT_EQ(controller_.Panel().totChars, QString::number(file.size()));
  ArmAsciiReceive();
  EXPECT_TRUE(controller_.Panel().totChars.isEmpty());
}

TEST_F(TransferPanelTest, AnEndedTransferLeavesNoTimesStanding) {
  const struct {
    const char* name;
    bool receive;
    int64_t total;
  } cases[] = {{"Stop during a send", false, 40000},
               {"Stop during a receive", true, kNoTotal},
               {"a receive that ends by the sender's silence", true, kNoTotal}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    M().Baud = kSlowBaud;
    peer_.clear();
    if (c.receive) {
      ArmAsciiReceive();
      // About 25 seconds of program at the line's speed.
      link_.PeerSend(QByteArray::fromStdString(Program(24000)));
    } else {
      Start(Program(static_cast<int>(c.total)));
    }
    fake_.Advance(22 * kSecond);
    // Twenty-odd seconds in: elapsed, rate (and for a send its finish) show.
    const DncPanelState& p = controller_.Panel();
    ASSERT_FALSE(p.elapsed.isEmpty());
    ASSERT_FALSE(p.cps.isEmpty());
    if (!c.receive) {
      ASSERT_FALSE(p.estFinish.isEmpty());
    }
    if (std::string(c.name).find("silence") != std::string::npos) {
      ASSERT_TRUE(RunUntil([&] { return Ended(); }, 10 * kSecond));
    } else {
      controller_.cmdStopClick();
    }
    EXPECT_TRUE(TimesEmpty()) << p.elapsed.toStdString() << " " << p.cps.toStdString() << " "
                              << p.estFinish.toStdString();
    fake_.Advance(3 * kSecond);
    EXPECT_TRUE(TimesEmpty());
    controller_.StoreIfPending();
    link_.Close();
  }
}

}  // namespace
