/*
 * Simulates a serial line and its far end against a SimulatedClock. Bytes from the far end are
 * queued in rx_ with arrival times one peer character time apart; bytes written here wait in tx_
 * and leave one local character time apart, starting at txDoneUs_. Advance moves the clock in
 * steps of at most kStepUs and lets RunUntil deliver what is due at each step. Every character
 * passes through EncodeCharacter and DecodeCharacter with the sender's and the receiver's framing,
 * so mismatched data bits or parity show up as changed values and error flags.
 */
#include "platform/serial/simulated_link.h"

#include <algorithm>

namespace corvelle::platform {

namespace {

int ParityBit(uint8_t value, int dataBits, Parity parity) {
  int ones = 0;
  for (int i = 0; i < dataBits; ++i) ones += (value >> i) & 1;
  // Even parity is ones % 2, which makes the total number of ones even; odd parity is 1 when the
  // data has an even count. 0x41 in 7 bits has two ones: even gives 0, odd gives 1.
  return parity == Parity::Odd ? (ones % 2 == 0 ? 1 : 0) : ones % 2;
}

}  // namespace

std::vector<int> EncodeCharacter(uint8_t c, const LineFraming& framing) {
  // Start bit 0 first, then the data bits lowest first; 8N1 gives 10 bits.
  std::vector<int> bits{0};
  for (int i = 0; i < framing.dataBits; ++i) bits.push_back((c >> i) & 1);
  if (framing.parity != Parity::None)
    bits.push_back(ParityBit(c, framing.dataBits, framing.parity));
  for (int i = 0; i < framing.stopBits; ++i) bits.push_back(1);
  return bits;
}

DecodedCharacter DecodeCharacter(const std::vector<int>& bits, const LineFraming& framing) {
  // Positions past the end read as the idle 1. Sending 'A' (0x41) as 7N1 to an 8N1 receiver: its
  // stop bit is read as data bit 7, giving 0xC1, and the stop position is past the end, so no
  // framing error.
  const auto bit = [&bits](size_t i) { return i < bits.size() ? bits[i] : 1; };
  DecodedCharacter out;
  size_t pos = 1;  // after the start bit
  for (int i = 0; i < framing.dataBits; ++i, ++pos)
    out.value |= static_cast<uint8_t>(bit(pos) << i);
  if (framing.parity != Parity::None) {
    if (bit(pos) != ParityBit(out.value, framing.dataBits, framing.parity))
      out.errors |= kLineParity;
    ++pos;
  }
  // A receiver checks the first stop bit only.
  if (bit(pos) != 1) out.errors |= kLineFraming;
  return out;
}

SimulatedLink::SimulatedLink(SimulatedClock& clock, QObject* parent)
    : SerialLink([&clock] { return clock.NowUs(); }, parent), clock_(clock) {}

SimulatedLink::~SimulatedLink() { Close(); }

int64_t SimulatedLink::CharTimeUs(const LineFraming& framing) {
  const int bits =
      1 + framing.dataBits + (framing.parity == Parity::None ? 0 : 1) + framing.stopBits;
  // Integer division with a floor of 1 µs: 9600 baud 8N1 gives 10 000 000 / 9600 = 1041 µs, and
  // 115200 gives 86 µs; a baud of 0 or less counts as one second.
  return framing.baud > 0 ? std::max<int64_t>(1, 1000000LL * bits / framing.baud) : 1000000;
}

LineFraming SimulatedLink::LocalFraming() const {
  const SerialSettings& s = Settings();
  return {s.baud, s.dataBits, s.parity, s.stopBits};
}

OpenResult SimulatedLink::DoOpen(const SerialSettings& settings, QString* detail) {
  if (missing_.count(settings.comNumber) || settings.comNumber < 1) {
    *detail = QString("COM%1 does not exist").arg(settings.comNumber);
    return OpenResult::NoSuchPort;
  }
  if (held_.count(settings.comNumber)) {
    *detail = QString("COM%1 is held by another program").arg(settings.comNumber);
    return OpenResult::InUseByOther;
  }
  if (openFails_ || settings.dataBits < 5 || settings.dataBits > 8 || settings.stopBits < 1 ||
      settings.stopBits > 2 || settings.baud <= 0) {
    *detail = "The line settings were refused";
    return OpenResult::OtherError;
  }
  rx_.clear();
  tx_.clear();
  // All three times restart at now, so timing left from an earlier opening cannot delay this one.
  rxFreeUs_ = txDoneUs_ = txBlockedUntilUs_ = clock_.NowUs();
  return OpenResult::Opened;
}

void SimulatedLink::DoClose() {
  rx_.clear();
  tx_.clear();
  peerRts_ = peerDtr_ = false;
}

void SimulatedLink::DoFlushOutput() { tx_.clear(); }
// Characters in rx_ are still on the wire, not yet received, so they stay.
void SimulatedLink::DoFlushInput() {}

int SimulatedLink::DoWrite(const char* data, int length) {
  // Only an empty queue starts a new completion time, after the end of any break; otherwise the
  // queue goes on from the existing txDoneUs_.
  if (tx_.empty())
    txDoneUs_ = std::max(clock_.NowUs(), txBlockedUntilUs_) + CharTimeUs(LocalFraming());
  for (int i = 0; i < length; ++i) tx_.push_back(static_cast<uint8_t>(data[i]));
  return length;
}

void SimulatedLink::DoSendBreak(int milliseconds) {
  ++peerBreaks_;
  // Output waits until the break ends, and a queued character finishes one character time after
  // it.
  txBlockedUntilUs_ = clock_.NowUs() + int64_t{milliseconds} * 1000;
  if (!tx_.empty()) txDoneUs_ = std::max(txDoneUs_, txBlockedUntilUs_ + CharTimeUs(LocalFraming()));
}

void SimulatedLink::PeerSend(const QByteArray& bytes) {
  const int64_t charTime = CharTimeUs(peer_);
  // An idle transmitter starts now; otherwise the bytes queue behind the ones still due. At 9600
  // 8N1, three bytes sent at 0 arrive at 1041, 2082 and 3123 µs.
  rxFreeUs_ = std::max(rxFreeUs_, clock_.NowUs());
  for (const char c : bytes) {
    rxFreeUs_ += charTime;
    rx_.push_back({rxFreeUs_, static_cast<uint8_t>(c)});
  }
}

QByteArray SimulatedLink::PeerTake() {
  QByteArray out = peerReceived_;
  peerReceived_.clear();
  return out;
}

void SimulatedLink::PeerSetLines(const ModemLines& lines) {
  peerLines_ = lines;
  if (IsOpen()) HandleModemLines(lines);
}

void SimulatedLink::PeerSendBreak() {
  // A break holds the line at 0, so the stop bit is missing as well.
  if (IsOpen()) HandleLineError(kLineBreak | kLineFraming);
}

void SimulatedLink::PeerHangUp() { HandleDisconnect(); }

void SimulatedLink::Advance(int64_t microseconds) {
  const int64_t end = clock_.NowUs() + microseconds;
  while (clock_.NowUs() < end) {
    // The last step is shortened so the clock stops exactly at end.
    clock_.AdvanceUs(std::min(kStepUs, end - clock_.NowUs()));
    RunUntil(clock_.NowUs());
  }
}

void SimulatedLink::RunUntil(int64_t nowUs) {
  if (!IsOpen()) return;
  // Lines set while the link was closed are reported here.
  if (Lines() != peerLines_) HandleModemLines(peerLines_);
  const LineFraming local = LocalFraming();
  // Far end to this link.
  QByteArray arrived;
  int errors = 0;
  while (!rx_.empty() && rx_.front().dueUs <= nowUs) {
    DecodedCharacter d = DecodeCharacter(EncodeCharacter(rx_.front().value, peer_), local);
    // Characters sent at another speed arrive garbled.
    if (peer_.baud != local.baud) d.errors |= kLineFraming;
    errors |= d.errors;
    arrived.append(static_cast<char>(d.value));
    rx_.pop_front();
  }
  if (errors) HandleLineError(errors);
  if (!arrived.isEmpty()) HandleIncoming(arrived);
  // Checked again so that nothing is sent if reporting left the link closed.
  if (!IsOpen()) return;
  // This link to the far end.
  const int64_t charTime = CharTimeUs(local);
  while (!tx_.empty() && txDoneUs_ <= nowUs) {
    DecodedCharacter d = DecodeCharacter(EncodeCharacter(tx_.front(), local), peer_);
    if (peer_.baud != local.baud) d.errors |= kLineFraming;
    peerErrors_ |= d.errors;
    peerReceived_.append(static_cast<char>(d.value));
    // The next character is done one character time after this one.
    peerTimes_.push_back(txDoneUs_);
    tx_.pop_front();
    txDoneUs_ += charTime;
  }
  PumpOutput();
}

}  // namespace corvelle::platform
