#pragma once
// A serial line with its far end simulated, for what a pseudo-terminal cannot
// show: 7 data bits, parity and framing errors, break, modem lines and the
// timing of the line's speed, all against a clock the test moves.

#include <deque>
#include <set>

#include "platform/serial/serial_link.h"

namespace corvelle::platform {

// Time for the simulated line, in microseconds; moves only when told.
class SimulatedClock {
 public:
  int64_t NowUs() const { return nowUs_; }
  void AdvanceUs(int64_t us) { nowUs_ += us; }

 private:
  int64_t nowUs_ = 0;
};

// How the far end frames its characters.
struct LineFraming {
  int baud = 9600;
  int dataBits = 8;
  Parity parity = Parity::None;
  int stopBits = 1;
};

// The bits of one character on the wire, start bit first, and what a
// receiver with `framing` reads from them. The line idles at 1 after a
// character, so a receiver expecting more bits reads ones.
std::vector<int> EncodeCharacter(uint8_t c, const LineFraming& framing);
struct DecodedCharacter {
  uint8_t value = 0;
  int errors = 0;  // kLineParity, kLineFraming
};
DecodedCharacter DecodeCharacter(const std::vector<int>& bits, const LineFraming& framing);

class SimulatedLink : public SerialLink {
  Q_OBJECT
 public:
  explicit SimulatedLink(SimulatedClock& clock, QObject* parent = nullptr);
  ~SimulatedLink() override;

  // Which ports the simulated machine has: every number exists unless marked
  // missing; a port can be held by another program.
  void SetPortMissing(int comNumber) { missing_.insert(comNumber); }
  void SetPortHeldByOther(int comNumber) { held_.insert(comNumber); }
  void SetOpenFails(bool fails) { openFails_ = fails; }

  // The far end of the line.
  void SetPeerFraming(const LineFraming& framing) { peer_ = framing; }
  const LineFraming& PeerFraming() const { return peer_; }
  // Starts sending bytes towards this link at the far end's speed.
  void PeerSend(const QByteArray& bytes);
  // What the far end has read so far (taken out), and the line errors it saw.
  QByteArray PeerTake();
  int PeerErrors() const { return peerErrors_; }
  // Arrival times at the far end of every character it read, microseconds.
  const std::vector<int64_t>& PeerArrivalTimes() const { return peerTimes_; }
  void PeerSetLines(const ModemLines& lines);
  void PeerSendBreak();
  // This side's receiver lost characters (a hardware overrun).
  void PeerOverrun() { HandleLineError(kLineOverrun); }
  // The far end goes away (cable pulled): the link closes and reports it.
  void PeerHangUp();
  bool PeerSeesRts() const { return peerRts_; }
  bool PeerSeesDtr() const { return peerDtr_; }
  int PeerBreaksSeen() const { return peerBreaks_; }

  // The framing this link puts on the wire (its open settings).
  LineFraming LocalFraming() const;

  // Moves the clock and lets the line run: characters arrive, queued output
  // is written and sent.
  void Advance(int64_t microseconds);
  // Step of Advance; short against a character time even at 115200 baud.
  static constexpr int64_t kStepUs = 50;

 protected:
  OpenResult DoOpen(const SerialSettings& settings, QString* detail) override;
  void DoClose() override;
  int DoWrite(const char* data, int length) override;
  int DeviceQueued() const override { return static_cast<int>(tx_.size()); }
  void DoFlushOutput() override;
  void DoFlushInput() override;
  void DoSetRTS(bool on) override { peerRts_ = on; }
  void DoSetDTR(bool on) override { peerDtr_ = on; }
  void DoSendBreak(int milliseconds) override;

 private:
  struct Timed {
    int64_t dueUs;
    uint8_t value;
  };
  static int64_t CharTimeUs(const LineFraming& framing);
  void RunUntil(int64_t nowUs);

  SimulatedClock& clock_;
  std::set<int> missing_;
  std::set<int> held_;
  bool openFails_ = false;
  LineFraming peer_;
  std::deque<Timed> rx_;    // from the far end, by arrival time
  std::deque<uint8_t> tx_;  // written by this link, not yet on the far end
  int64_t rxFreeUs_ = 0;    // when the far end's transmitter is free again
  int64_t txDoneUs_ = 0;    // when the character at tx_.front() has gone out
  QByteArray peerReceived_;
  std::vector<int64_t> peerTimes_;
  int peerErrors_ = 0;
  ModemLines peerLines_;
  bool peerRts_ = false;
  bool peerDtr_ = false;
  int peerBreaks_ = 0;
  int64_t txBlockedUntilUs_ = 0;
};

}  // namespace corvelle::platform
