/*
 * Implements the device-independent half of a serial link: the output queue and how it is metered
 * to the device, the input buffer with its Xon/Xoff and RTS levels, data triggers, and a
 * process-wide registry of open port numbers. Derived links supply the Do* hooks and feed arrivals
 * back through HandleIncoming, HandleLineError, HandleModemLines and HandleDisconnect. Output
 * moves only in PumpOutput, which PutBlock, a received XON, a CTS rise and the device's own
 * scheduling call. Queued bytes go all at once to a self-pacing device, one at a time under
 * character pacing, or otherwise in slices limited by a time-based budget and a small FIFO.
 */
#include "platform/serial/serial_link.h"

#include <algorithm>
#include <mutex>
#include <set>

namespace corvelle::platform {

namespace {

// Port numbers open in this process: a second open of one of them is "already
// in use", whichever link object holds it.
std::mutex& OpenPortsMutex() {
  // Function-local statics are built on first call, so the registry exists before any link uses
  // it, whatever the order of static initialisation.
  static std::mutex m;
  return m;
}
std::set<int>& OpenPorts() {
  static std::set<int> ports;
  return ports;
}

bool IsBlank(char c) { return c == '\0' || c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

int64_t PacedGapUs(const OutputPacing& pacing, char previous, char next) {
  // With extraAfterEol the extra delay follows the eol byte (previous is eol); otherwise it comes
  // before it (next is eol). Example: gapUs 2000, eolExtraUs 50000, eol '\n', not after: the gap
  // before '\n' is 52000 and the gap after it is 2000.
  const bool eolSide = pacing.extraAfterEol ? previous == pacing.eol : next == pacing.eol;
  return pacing.gapUs + (eolSide ? pacing.eolExtraUs : 0);
}

SerialLink::SerialLink(std::function<int64_t()> clockUs, QObject* parent)
    : QObject(parent), clockUs_(std::move(clockUs)) {
  // Registers ModemLines so that ModemLinesChanged can be delivered over queued connections.
  qRegisterMetaType<ModemLines>();
}

SerialLink::~SerialLink() {
  // Derived links close their device in their own destructor; this only
  // releases the port number should one have been left registered.
  if (open_) {
    std::lock_guard lock(OpenPortsMutex());
    OpenPorts().erase(settings_.comNumber);
  }
}

OpenResult SerialLink::Open(const SerialSettings& settings) {
  // Closing first releases this link's own port number, so reopening the same COM number does not
  // hit the AlreadyOpen check.
  if (open_) Close();
  openDetail_.clear();
  {
    std::lock_guard lock(OpenPortsMutex());
    // Checked before DoOpen, so a second link never touches a device that another link in this
    // process holds.
    if (OpenPorts().count(settings.comNumber)) {
      openDetail_ = QString("COM%1 is already open in this program").arg(settings.comNumber);
      return OpenResult::AlreadyOpen;
    }
  }
  // Like a port component, the link keeps the settings it was given even when
  // the open fails; the next set-up starts from them.
  settings_ = settings;
  QString detail;
  const OpenResult result = DoOpen(settings, &detail);
  if (result != OpenResult::Opened) {
    openDetail_ = detail;
    return result;
  }
  {
    std::lock_guard lock(OpenPortsMutex());
    OpenPorts().insert(settings.comNumber);
  }
  // State is reset only on success. A failed open leaves open_ false, and BytesSent keeps
  // reporting sentAtClose_ from the previous session.
  open_ = true;
  outQueue_.clear();
  input_.clear();
  inputBase_ = 0;
  recent_.clear();
  triggers_.clear();
  nextHandle_ = 1;
  lineErrors_ = 0;
  xoutHold_ = xinHold_ = rtsHold_ = false;
  lastPumpUs_ = clockUs_();
  // The budget starts full, so up to kDeviceFifo bytes may go the moment the port opens.
  budget_ = kDeviceFifo;
  pacing_ = OutputPacing{};
  pacedBefore_ = false;
  handedToDevice_ = sentAtClose_ = 0;
  rts_ = dtr_ = true;
  // Both control lines go up on every open, matching rts_ and dtr_ as set just above.
  DoSetDTR(true);
  DoSetRTS(true);
  // Runs last, so whatever the device held reaches input_ after every reset above. No triggers
  // exist yet to see it.
  DoTakeWaitingInput();
  return OpenResult::Opened;
}

void SerialLink::Close() {
  if (!open_) return;
  // Taken before open_ goes false and before DoClose, while DeviceBytesSent can still ask the
  // device.
  sentAtClose_ = DeviceBytesSent();
  open_ = false;
  DoClose();
  {
    std::lock_guard lock(OpenPortsMutex());
    OpenPorts().erase(settings_.comNumber);
  }
  outQueue_.clear();
  input_.clear();
  recent_.clear();
  triggers_.clear();
  xoutHold_ = xinHold_ = rtsHold_ = false;
  lines_ = ModemLines{};
  pacing_ = OutputPacing{};
}

bool SerialLink::PutChar(char c) { return PutBlock(&c, 1); }

bool SerialLink::PutString(const QByteArray& bytes) {
  return PutBlock(bytes.constData(), static_cast<int>(bytes.size()));
}

bool SerialLink::PutBlock(const char* data, int length) {
  // A block that does not fit is refused whole, so a put is all or nothing. OutBuffFree counts the
  // device's queue as well as this link's.
  if (!open_ || length < 0 || length > OutBuffFree()) return false;
  outQueue_.append(data, length);
  PumpOutput();
  // Whatever the pump could not hand over yet makes the device schedule further pumps.
  if (!outQueue_.isEmpty()) OutputQueued();
  return true;
}

int SerialLink::OutBuffUsed() const {
  if (!open_) return 0;
  return static_cast<int>(outQueue_.size()) + DeviceQueued();
}

int SerialLink::OutBuffFree() const {
  if (!open_) return 0;
  return std::max(0, settings_.outSize - OutBuffUsed());
}

void SerialLink::FlushOutBuffer() {
  outQueue_.clear();
  if (open_) DoFlushOutput();
}

void SerialLink::SetOutputPacing(const OutputPacing& pacing) {
  pacing_ = pacing;
  pacedBefore_ = false;
  if (open_) DoSetOutputPacing(pacing);
}

int64_t SerialLink::BytesSent() const {
  // A closed link reports the count frozen at Close. An open one shows a negative device count as
  // zero.
  return open_ ? std::max<int64_t>(0, DeviceBytesSent()) : sentAtClose_;
}

QByteArray SerialLink::Read(int maxLength) {
  // A negative maxLength takes everything. One larger than the buffer is cut to its size.
  const int n = maxLength < 0 ? static_cast<int>(input_.size())
                              : std::min(maxLength, static_cast<int>(input_.size()));
  QByteArray out = input_.left(n);
  DropInput(n);
  // Reading may bring the level down to bufferResume, which sends XON or raises RTS again.
  if (open_) CheckInputLevels();
  return out;
}

void SerialLink::DropInput(qsizetype n) {
  input_.remove(0, n);
  // inputBase_ counts every dropped byte, so trigger matchEnd positions, counted from the open,
  // stay valid as the buffer shrinks.
  inputBase_ += n;
}

void SerialLink::FlushInBuffer() {
  DropInput(input_.size());
  recent_.clear();
  if (open_) {
    DoFlushInput();
    CheckInputLevels();
  }
}

SerialLink::DataTrigger* SerialLink::FindTrigger(uint16_t handle) {
  const auto it = std::find_if(triggers_.begin(), triggers_.end(),
                               [handle](const DataTrigger& t) { return t.handle == handle; });
  return it == triggers_.end() ? nullptr : &*it;
}

void SerialLink::DiscardInputThroughMatch(uint16_t handle) {
  const DataTrigger* t = FindTrigger(handle);
  if (!t || t->matchEnd < 0) return;
  // matchEnd minus inputBase_ is the number of waiting bytes up to the match's end. It is clamped,
  // so a match already read away drops nothing. Example: inputBase_ 100, matchEnd 130, 50 bytes
  // waiting: 30 are dropped and 20 stay.
  DropInput(std::clamp<qsizetype>(t->matchEnd - inputBase_, 0, input_.size()));
  if (open_) CheckInputLevels();
}

bool SerialLink::MatchWaitingInput(uint16_t handle) {
  DataTrigger* t = FindTrigger(handle);
  if (!t || !open_) return false;
  // Replays the waiting input through a local tail instead of recent_, so the live history is
  // untouched. The tail keeps at least kMaxTriggerLength bytes, enough for any sequence, and the
  // loop stops at the first match.
  QByteArray tail;
  for (qsizetype i = 0; i < input_.size(); ++i) {
    const char c = input_.at(i);
    tail.append(c);
    if (tail.size() > 2 * kMaxTriggerLength) tail.remove(0, kMaxTriggerLength);
    if (Feed(*t, tail, c)) {
      t->matchEnd = inputBase_ + i + 1;
      emit TriggerData(handle);
      return true;
    }
  }
  return false;
}

void SerialLink::SetRTS(bool on) {
  rts_ = on;
  // While input flow holds RTS low, the wanted state is only stored. CheckInputLevels applies it
  // when the hold ends.
  if (open_ && !rtsHold_) DoSetRTS(on);
}

void SerialLink::SetDTR(bool on) {
  dtr_ = on;
  if (open_) DoSetDTR(on);
}

void SerialLink::SendBreak(int milliseconds) {
  if (open_) DoSendBreak(milliseconds);
}

void SerialLink::SetSoftwareFlow(SoftwareFlow flow) {
  settings_.softwareFlow = flow;
  // The device hears only whether flow is Both. Turning flow to None also ends both holds at once,
  // sends XON if this side had sent XOFF, and pumps output that a received XOFF had held.
  if (open_) DoSetSoftwareFlow(flow == SoftwareFlow::Both);
  if (flow == SoftwareFlow::None) {
    xoutHold_ = false;
    if (xinHold_ && open_) SendFlowChar(kXon);
    xinHold_ = false;
    PumpOutput();
  }
}

FlowState SerialLink::GetFlowState() const {
  if (!open_) return FlowState::Off;
  const bool software = settings_.softwareFlow != SoftwareFlow::None;
  // XOFF holds are reported ahead of CTS. A CTS hold counts only with requireCts set and the last
  // reported CTS low.
  const bool hardware = settings_.hardwareFlow.requireCts || settings_.hardwareFlow.useRts;
  if (!software && !hardware) return FlowState::Off;
  if (xoutHold_ && xinHold_) return FlowState::XBothHold;
  if (xoutHold_) return FlowState::XOutHold;
  if (xinHold_) return FlowState::XInHold;
  if (settings_.hardwareFlow.requireCts && !lines_.cts) return FlowState::CtsHold;
  return FlowState::On;
}

uint16_t SerialLink::AddDataTrigger(const QByteArray& sequence, bool ignoreCase, bool afterData) {
  // nextHandle_ wraps to 0 after handle 65535, and from then on every add is refused until the
  // next open.
  if (!open_ || sequence.isEmpty() || sequence.size() > kMaxTriggerLength || nextHandle_ == 0)
    return 0;
  const uint16_t handle = nextHandle_++;
  // dataSeen starts true unless afterData is set, so a plain trigger can fire on its first match.
  triggers_.push_back({handle, sequence, ignoreCase, !afterData});
  return handle;
}

bool SerialLink::RemoveTrigger(uint16_t handle) {
  const DataTrigger* t = FindTrigger(handle);
  if (!t) return false;
  // Turns the found pointer back into an index into the vector for erase.
  triggers_.erase(triggers_.begin() + (t - triggers_.data()));
  return true;
}

int SerialLink::GetLineError() {
  const int errors = lineErrors_;
  // Reading clears the bits, so each error reaches only one call.
  lineErrors_ = 0;
  return errors;
}

double SerialLink::CharsPerSecond() const {
  // Counts one start bit plus the data, parity and stop bits of each character. Example: 9600 baud
  // at 8N1 is 10 bits, so 960 characters per second.
  const int bits =
      1 + settings_.dataBits + (settings_.parity == Parity::None ? 0 : 1) + settings_.stopBits;
  return settings_.baud > 0 ? static_cast<double>(settings_.baud) / bits : 0.0;
}

int64_t SerialLink::LineTimeUs(int64_t bytes) const {
  const double cps = CharsPerSecond();
  // Rounded to the nearest microsecond, and zero with no baud. Example: 96 bytes at 960 cps gives
  // 100000.
  return cps > 0 ? static_cast<int64_t>(static_cast<double>(bytes) * 1e6 / cps + 0.5) : 0;
}

void SerialLink::PumpOutput() {
  if (!open_) return;
  const int64_t now = clockUs_();
  // The budget below refills with the line time since the last pump, even when nothing is queued.
  // It is capped at the FIFO size, so a long idle never releases more than kDeviceFifo bytes at
  // once. Example: 5 ms at 960 cps adds 4.8 bytes.
  const double elapsed = static_cast<double>(std::max<int64_t>(0, now - lastPumpUs_));
  lastPumpUs_ = now;
  // Writes are paced at the line's own rate: a device that queues much more
  // than it has sent keeps sending after the far end's XOFF.
  budget_ = std::min<double>(kDeviceFifo, budget_ + elapsed * CharsPerSecond() / 1e6);
  if (outQueue_.isEmpty() || xoutHold_) return;
  if (settings_.hardwareFlow.requireCts && LinkGatesCts() && !lines_.cts) return;
  if (DevicePacesOutput()) {
    // A self-pacing device takes the whole queue and does its own timing, so neither the budget
    // nor the pacing here applies to it.
    const int written = DoWrite(outQueue_.constData(), static_cast<int>(outQueue_.size()));
    if (written > 0) {
      outQueue_.remove(0, written);
      handedToDevice_ += written;
    }
    return;
  }
  if (pacing_.On()) {
    // One byte at a time, onto an idle line, once its gap has passed.
    const char next = outQueue_.at(0);
    // A paced byte waits for the device to be empty as well as for its gap. Each gap is therefore
    // measured from when the byte is handed over.
    if (DeviceQueued() > 0 ||
        (pacedBefore_ && now < lastPacedUs_ + PacedGapUs(pacing_, lastPacedChar_, next)))
      return;
    if (DoWrite(&next, 1) != 1) return;
    outQueue_.remove(0, 1);
    ++handedToDevice_;
    // Paced bytes are charged against the budget too, with the budget floored at zero.
    budget_ = std::max(0.0, budget_ - 1);
    lastPacedUs_ = now;
    lastPacedChar_ = next;
    pacedBefore_ = true;
    return;
  }
  // The slice is the smallest of the whole bytes of budget, the FIFO room left and the queue.
  // Example: budget 7.6, device holding 12, 100 queued: n is min(7, 4, 100) = 4.
  const int room = kDeviceFifo - DeviceQueued();
  const int n = std::min({static_cast<int>(budget_), room, static_cast<int>(outQueue_.size())});
  if (n <= 0) return;
  const int written = DoWrite(outQueue_.constData(), n);
  if (written <= 0) return;
  outQueue_.remove(0, written);
  handedToDevice_ += written;
  // The budget keeps its fraction (7.6 - 4 leaves 3.6), so a slow line still gets its exact rate
  // over many pumps.
  budget_ -= written;
}

void SerialLink::SendFlowChar(char c) {
  // Flow characters go ahead of the queue and are never held.
  DoWriteFlowChar(c);
}

void SerialLink::CheckInputLevels() {
  const int level = static_cast<int>(input_.size());
  const bool software = settings_.softwareFlow == SoftwareFlow::Both;
  // Between bufferResume and bufferFull nothing changes. This hysteresis keeps the holds from
  // toggling on every byte. A hold ends at bufferResume whether or not software flow is still on.
  if (level >= settings_.bufferFull) {
    if (software && !xinHold_) {
      SendFlowChar(kXoff);
      xinHold_ = true;
    }
    if (settings_.hardwareFlow.useRts && !rtsHold_) {
      rtsHold_ = true;
      DoSetRTS(false);
    }
  } else if (level <= settings_.bufferResume) {
    if (xinHold_) {
      SendFlowChar(kXon);
      xinHold_ = false;
    }
    if (rtsHold_) {
      rtsHold_ = false;
      // RTS returns to what the caller last asked for, not simply high.
      DoSetRTS(rts_);
    }
  }
}

bool SerialLink::Matches(const DataTrigger& t, const QByteArray& tail) {
  const auto n = t.sequence.size();
  if (tail.size() < n) return false;
  // Compares the sequence with the last n bytes of tail. With ignoreCase only ASCII a to z are
  // folded.
  const char* end = tail.constData() + tail.size() - n;
  for (qsizetype i = 0; i < n; ++i) {
    const char a = t.ignoreCase ? FoldAscii(end[i]) : end[i];
    const char b = t.ignoreCase ? FoldAscii(t.sequence[i]) : t.sequence[i];
    if (a != b) return false;
  }
  return true;
}

bool SerialLink::Feed(DataTrigger& t, const QByteArray& tail, char c) {
  // The match is tested before this byte can set dataSeen, so the byte that first counts as data
  // cannot complete a match itself. Example: an afterData trigger on "%" ignores the first "%",
  // "G" then sets dataSeen, and a later "%" fires.
  const bool fires = t.dataSeen && Matches(t, tail);
  if (!t.dataSeen && !IsBlank(c) && !t.sequence.contains(c)) t.dataSeen = true;
  return fires;
}

void SerialLink::HandleIncoming(const QByteArray& bytes) {
  if (!open_) return;
  std::vector<uint16_t> fired;
  const bool software = settings_.softwareFlow == SoftwareFlow::Both;
  // Notes an XOFF hold from before this read, so output is pumped once at the end if an XON in the
  // read released it.
  const bool wasHeld = xoutHold_;
  int appended = 0;
  int overflow = 0;
  for (const char c : bytes) {
    recent_.append(c);
    // recent_ keeps at least kMaxTriggerLength bytes: past 510 it drops 255, leaving 256.
    if (recent_.size() > 2 * kMaxTriggerLength) recent_.remove(0, kMaxTriggerLength);
    // With software flow on, XON and XOFF are consumed here and never reach input_. The last one
    // in the read decides the hold.
    if (software && (c == kXoff || c == kXon)) {
      xoutHold_ = c == kXoff;
    } else if (input_.size() >= kInputHardLimit) {
      ++overflow;
    } else {
      input_.append(c);
      ++appended;
    }
    // Triggers see every byte, flow characters included: a machine whose
    // ready answer is DC1 also releases the output with it. A match notes
    // where it ends in the input, so that what follows it in the same read
    // can be told from what came before.
    const int64_t end = inputBase_ + input_.size();
    // end is the input position just past this byte. For a dropped or flow byte it is where the
    // next stored byte will go.
    for (DataTrigger& t : triggers_) {
      if (!Feed(t, recent_, c)) continue;
      t.matchEnd = end;
      fired.push_back(t.handle);
    }
  }
  // Levels are checked once per read, so a large read may pass bufferFull before XOFF goes out.
  CheckInputLevels();
  if (wasHeld && !xoutHold_) {
    PumpOutput();
    if (!outQueue_.isEmpty()) OutputQueued();
  }
  if (overflow) HandleLineError(kLineBufferOverflow);
  // TriggerAvail reports the whole buffer's size, not only what this read added.
  if (appended) emit TriggerAvail(static_cast<int>(input_.size()));
  for (const uint16_t handle : fired) {
    // A handler may have removed a later trigger or closed the port.
    if (!open_) break;
    const bool present = std::any_of(triggers_.begin(), triggers_.end(),
                                     [handle](const DataTrigger& t) { return t.handle == handle; });
    if (present) emit TriggerData(handle);
  }
}

void SerialLink::HandleLineError(int bits) {
  // Errors on a closed link, or with no bits, are ignored. Bits accumulate until GetLineError
  // clears them.
  if (!open_ || bits == 0) return;
  lineErrors_ |= bits;
  emit TriggerLineError(bits, (bits & kLineBreak) != 0);
}

void SerialLink::HandleModemLines(const ModemLines& lines) {
  // Only changes are signalled. A CTS rise can release output that the CTS check in PumpOutput
  // held.
  if (lines == lines_) return;
  const bool ctsRose = lines.cts && !lines_.cts;
  lines_ = lines;
  emit ModemLinesChanged(lines);
  if (ctsRose && open_) {
    PumpOutput();
    if (!outQueue_.isEmpty()) OutputQueued();
  }
}

void SerialLink::HandleDisconnect() {
  if (!open_) return;
  // Close runs before the signal, so handlers see a closed link and a BytesSent that is already
  // frozen.
  Close();
  emit Disconnected();
}

}  // namespace corvelle::platform
