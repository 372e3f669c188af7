#include "dnc/protocol_engine.h"

#include <algorithm>
#include <utility>

namespace corvelle::dnc {

namespace {
// A receive file writes through at once: a full disk shows at the write
// that failed, never later at a flush with the bytes gone.
constexpr QIODevice::OpenMode kReceiveMode =
    QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered;
// A receive that goes on after its quiet writes on after what it has.
constexpr QIODevice::OpenMode kResumeMode =
    QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered;
}  // namespace

namespace {

constexpr int kChunkBytes = 64 * 1024;
constexpr int kCancelCount = 5;  // CAN bytes that tell a receiver to give up
// How long a cancel waits for the receiver's answer to the block on the line.
constexpr int64_t kCancelAnswerWaitUs = 1000 * 1000;

}  // namespace

QString ErrorMsg(int code) {
  switch (code) {
    case kErrorCancelRequested:
      return "Cancel requested";
    case kErrorFatalTimeout:
      return "Fatal time out";
    case kErrorFileOpen:
      return "File not found";
    case kErrorFileRead:
      return "Error reading file";
    case kErrorFileWrite:
      return "Error writing file";
    case kErrorLineGone:
      return "The serial line was disconnected";
    case kErrorPortClosed:
      return "Port not open";
    default:
      return QString("Error %1").arg(code);
  }
}

qsizetype WriteWhatFits(QFile& file, const char* data, qsizetype length) {
  qsizetype written = std::max<qsizetype>(0, file.write(data, length));
  if (written > 0 && written < length)
    written += std::max<qsizetype>(0, file.write(data + written, length - written));
  return written;
}

uint8_t XmodemChecksum(const char* data, int length) {
  uint8_t sum = 0;
  for (int i = 0; i < length; ++i) sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(data[i]));
  return sum;
}

uint16_t XmodemCrc(const char* data, int length) {
  uint16_t crc = 0;
  for (int i = 0; i < length; ++i) {
    crc ^= static_cast<uint16_t>(static_cast<uint8_t>(data[i]) << 8);
    for (int b = 0; b < 8; ++b)
      crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021)
                           : static_cast<uint16_t>(crc << 1);
  }
  return crc;
}

QByteArray XmodemBlock(uint8_t number, const QByteArray& data, int size, bool crc) {
  QByteArray payload = data.left(size);
  payload.append(QByteArray(size - payload.size(), kPadding));
  QByteArray block;
  block.reserve(size + 5);
  block.append(size == 1024 ? kStx : kSoh);
  block.append(static_cast<char>(number));
  block.append(static_cast<char>(255 - number));
  block.append(payload);
  if (crc) {
    const uint16_t c = XmodemCrc(payload.constData(), size);
    block.append(static_cast<char>(c >> 8));
    block.append(static_cast<char>(c & 0xFF));
  } else {
    block.append(static_cast<char>(XmodemChecksum(payload.constData(), size)));
  }
  return block;
}

DncProtocol::DncProtocol(platform::SerialLink& link, TransferClock& clock, QObject* parent)
    : QObject(parent), link_(link), clock_(clock) {
  waitTimer_ = clock_.CreateTimer([this] { OnTimeout(); });
  cancelTimer_ = clock_.CreateTimer([this] { SendPendingCancel(); });
  statusTimer_ = clock_.CreateTimer([this] {
    if (phase_ == Phase::Idle) return;
    statusTimer_->Start(timeouts_.statusIntervalMs * 1000);
    emit ProtocolStatus(status_);
  });
  connect(&link_, &platform::SerialLink::TriggerAvail, this, [this] { OnReadyRead(); });
  connect(&link_, &platform::SerialLink::Disconnected, this, [this] {
    // Nothing more comes: a possible end mark waiting for the next byte is one.
    if (phase_ == Phase::AsciiReceiving) StoreParts(split_.ConfirmHeld());
    if (phase_ != Phase::Idle) Fail(kErrorLineGone);
  });
}

DncProtocol::~DncProtocol() = default;

int64_t DncProtocol::GetBytesTransferred() const {
  const bool asciiSend = !receiving_ && phase_ != Phase::Idle &&
                         settings_.ProtocolType == DncProtocolType::Ascii && link_.IsOpen();
  if (asciiSend) return std::max<int64_t>(0, transferred_ - link_.OutBuffUsed());
  // A receive counts the bytes held after an end mark as well.
  return transferred_ + split_.Held().size();
}

void DncProtocol::SetStatus(int status) {
  if (status == status_) return;
  status_ = status;
  emit ProtocolStatus(status_);
}

bool DncProtocol::OpenFile() {
  file_.close();
  file_.setFileName(fileMask_);
  chunk_.clear();
  fileAtEnd_ = false;
  if (!file_.open(QIODevice::ReadOnly)) return false;
  fileLength_ = file_.size();
  return true;
}

bool DncProtocol::FillChunk() {
  if (fileAtEnd_ || chunk_.size() >= 1024) return true;
  const QByteArray more = file_.read(kChunkBytes);
  if (more.isEmpty() && file_.error() != QFile::NoError) return false;
  if (more.isEmpty()) fileAtEnd_ = true;
  chunk_.append(more);
  return true;
}

void DncProtocol::StartTransmit() {
  if (phase_ != Phase::Idle) return;
  resumable_ = false;
  cancelPending_ = false;
  cancelTimer_->Stop();
  transferred_ = 0;
  fileLength_ = 0;
  tries_ = 0;
  cancels_ = 0;
  receiving_ = false;
  status_ = kProtocolStatusOk;
  if (!link_.IsOpen()) {
    phase_ = Phase::AsciiSending;  // so that Fail reports it
    Fail(kErrorPortClosed);
    return;
  }
  if (!OpenFile()) {
    phase_ = Phase::AsciiSending;
    Fail(kErrorFileOpen);
    return;
  }
  statusTimer_->Start(timeouts_.statusIntervalMs * 1000);
  if (settings_.ProtocolType == DncProtocolType::Ascii) {
    phase_ = Phase::AsciiSending;
    sentBase_ = link_.BytesSent();
    if (settings_.AsciiCharDelay > 0) {
      // The link paces the bytes where they are written: the character
      // delay between any two, the line delay after each end of line.
      link_.SetOutputPacing(platform::OutputPacing::Delays(
          settings_.AsciiCharDelay, settings_.AsciiLineDelay, settings_.AsciiEOLChar, true));
      pacing_ = true;
    }
    emit ProtocolStatus(status_);
    AsciiStep();
    return;
  }
  // 0x11 and 0x13 are data in a block and its answers: the line must not
  // take them for flow control while XModem runs.
  restoreFlow_ = link_.GetSoftwareFlow() != platform::SoftwareFlow::None;
  if (restoreFlow_) link_.SetSoftwareFlow(platform::SoftwareFlow::None);
  phase_ = Phase::XmodemStart;
  blockNumber_ = 1;
  status_ = kProtocolStatusHandshake;
  emit ProtocolStatus(status_);
  waitTimer_->Start(timeouts_.handshakeWaitMs * 1000);
  // The receiver may have asked already, before the transfer started.
  OnReadyRead();
}

void DncProtocol::StartReceive(const QByteArray& leading, const QByteArray& kept) {
  if (phase_ != Phase::Idle) return;
  resumable_ = false;
  cancelPending_ = false;
  cancelTimer_->Stop();
  transferred_ = 0;
  fileLength_ = 0;
  tries_ = 0;
  cancels_ = 0;
  rx_.clear();
  receiving_ = true;
  status_ = kProtocolStatusOk;
  if (!link_.IsOpen()) {
    phase_ = Phase::AsciiReceiving;
    Fail(kErrorPortClosed);
    return;
  }
  file_.close();
  file_.setFileName(fileMask_);
  spill_.clear();
  spilling_ = false;
  receivedBefore_ = 0;
  if (!file_.open(kReceiveMode)) {
    phase_ = Phase::AsciiReceiving;
    Fail(kErrorFileOpen);
    return;
  }
  statusTimer_->Start(timeouts_.statusIntervalMs * 1000);
  if (settings_.ProtocolType == DncProtocolType::Ascii) {
    restoreFlow_ =
        settings_.FlowCharsAreData && link_.GetSoftwareFlow() != platform::SoftwareFlow::None;
    if (restoreFlow_) link_.SetSoftwareFlow(platform::SoftwareFlow::None);
    phase_ = Phase::AsciiReceiving;
    emit ProtocolStatus(status_);
    waitTimer_->Start(timeouts_.asciiEofMs * 1000);
    split_.Prime(kept);
    if (!Store(kept.constData(), kept.size())) return;
    ReceiveAscii(leading);
    WaitForQuiet();
    if (phase_ == Phase::AsciiReceiving) OnReadyRead();
    return;
  }
  restoreFlow_ = link_.GetSoftwareFlow() != platform::SoftwareFlow::None;
  if (restoreFlow_) link_.SetSoftwareFlow(platform::SoftwareFlow::None);
  crc_ = settings_.ProtocolType != DncProtocolType::Xmodem;
  expected_ = 1;
  phase_ = Phase::XmodemRxStart;
  status_ = kProtocolStatusHandshake;
  emit ProtocolStatus(status_);
  link_.PutChar(crc_ ? kCrcStart : kNak);
  waitTimer_->Start(timeouts_.handshakeWaitMs * 1000);
  OnReadyRead();
}

bool DncProtocol::Store(const char* data, qsizetype length) {
  // A receive never drops what came: what its file does not take waits in
  // memory for the store.
  qsizetype written = 0;
  if (!spilling_) {
    written = file_.isOpen() ? WriteWhatFits(file_, data, length) : 0;
    if (written < length) {
      spilling_ = true;
      emit StoreFailed(file_.fileName() + ": " + file_.errorString());
    }
  }
  if (written < length) spill_.append(data + written, length - written);
  transferred_ += length;
  return true;
}

void DncProtocol::ReceiveBytes(const QByteArray& in) {
  if (phase_ == Phase::AsciiReceiving) {
    if (in.isEmpty()) return;
    ReceiveAscii(in);
    WaitForQuiet();
    return;
  }
  rx_.append(in);
  XmodemRxParse();
}

void DncProtocol::ReceiveAscii(const QByteArray& in) { StoreParts(split_.Take(in)); }

void DncProtocol::WaitForQuiet() {
  if (phase_ != Phase::AsciiReceiving) return;
  waitTimer_->Start(split_.HoldsMark() ? HeldMarkUs() : timeouts_.asciiEofMs * 1000);
}

int64_t DncProtocol::HeldMarkUs() const {
  // On a slow line the byte that tells (the "0" of M300) comes a character
  // or so later: at 110 baud one character takes 100 ms.
  return std::max(timeouts_.heldMarkMs * 1000, link_.LineTimeUs(kHeldMarkChars));
}

void DncProtocol::StoreParts(const std::vector<ProgramSplitter::Part>& parts) {
  using Kind = ProgramSplitter::Part::Kind;
  for (const ProgramSplitter::Part& part : parts) {
    if (phase_ != Phase::AsciiReceiving) return;
    if (part.kind == Kind::Data) {
      if (!Store(part.bytes.constData(), part.bytes.size())) return;
    } else if (part.kind == Kind::EndMark) {
      if (file_.isOpen()) file_.flush();
      emit EndOfData();
    } else {
      BeginNextProgram(part);
      if (phase_ != Phase::AsciiReceiving) return;
    }
  }
}

void DncProtocol::BeginNextProgram(const ProgramSplitter::Part& next) {
  // The last `moved` bytes stored were found to begin the next program:
  // those in memory leave it before it is handed over, those in its file
  // are copied to the next one's and cut from it after.
  const int64_t moved = std::min(next.moved, transferred_);
  const qsizetype fromSpill = std::min<qsizetype>(spill_.size(), moved);
  const QByteArray movedSpill = spill_.right(fromSpill);
  spill_.chop(fromSpill);
  const int64_t fromFile = moved - fromSpill;
  const QString path = file_.fileName();
  const int64_t cutAt = file_.isOpen() ? file_.size() - fromFile : 0;
  transferred_ -= moved;
  file_.close();
  emit NextProgram(next.endedWhole);
  // A file of our own that cannot be read back leaves the bytes with the
  // program before: nothing is lost, and they are counted there.
  if (fromFile > 0 && !CopyFileTail(path, cutAt)) receivedBefore_ += fromFile;
  Store(movedSpill.constData(), movedSpill.size());
}

bool DncProtocol::CopyFileTail(const QString& path, int64_t from) {
  QFile before(path);
  if (!before.open(QIODevice::ReadOnly) || !before.seek(from)) return false;
  QByteArray chunk;
  while (!(chunk = before.read(kChunkBytes)).isEmpty()) Store(chunk.constData(), chunk.size());
  before.close();
  return QFile::resize(path, from);
}

void DncProtocol::SetEndOfData(const QByteArray& sequence, bool eia,
                               std::string_view commentStarters) {
  endSequence_ = sequence;
  endEia_ = eia;
  endStarters_.assign(commentStarters);
  split_.Reset(sequence, eia, commentStarters);
}

std::optional<char> DncProtocol::ReadEndedProgram(
    const std::function<bool(const QByteArray&)>& read) const {
  std::optional<char> last;
  bool done = false;
  QFile file(file_.fileName());
  if (!file_.fileName().isEmpty() && file.open(QIODevice::ReadOnly)) {
    QByteArray chunk;
    while (!done && !(chunk = file.read(kChunkBytes)).isEmpty()) {
      done = read(chunk);
      last = chunk.back();
    }
    if (file.size() > 0 && file.seek(file.size() - 1)) {
      const QByteArray end = file.read(1);
      if (!end.isEmpty()) last = end.front();
    }
  }
  if (!spill_.isEmpty()) {
    if (!done) read(spill_);
    last = spill_.back();
  }
  return last;
}

bool DncProtocol::ResumeReceive(const QByteArray& paused, const QByteArray& leading, bool next) {
  if (!resumable_ || phase_ != Phase::Idle || !link_.IsOpen()) return false;
  resumable_ = false;
  split_ = pausedSplit_;
  cancelPending_ = false;
  cancelTimer_->Stop();
  status_ = kProtocolStatusOk;
  if (!spilling_ && !file_.open(kResumeMode)) {
    spilling_ = true;
    emit StoreFailed(file_.fileName() + ": " + file_.errorString());
  }
  statusTimer_->Start(timeouts_.statusIntervalMs * 1000);
  restoreFlow_ =
      settings_.FlowCharsAreData && link_.GetSoftwareFlow() != platform::SoftwareFlow::None;
  if (restoreFlow_) link_.SetSoftwareFlow(platform::SoftwareFlow::None);
  phase_ = Phase::AsciiReceiving;
  emit ProtocolStatus(status_);
  ReceiveAscii(paused);
  if (next && phase_ == Phase::AsciiReceiving) {
    // The paused program ends where it paused, with all it held.
    StoreParts(split_.Quiet());
    if (phase_ != Phase::AsciiReceiving) return true;
    split_.Reset(endSequence_, endEia_, endStarters_);
    BeginNextProgram({ProgramSplitter::Part::Kind::Next, {}, false, 0});
  }
  if (phase_ != Phase::AsciiReceiving) return true;
  ReceiveAscii(leading);
  WaitForQuiet();
  if (phase_ == Phase::AsciiReceiving) OnReadyRead();
  return true;
}

void DncProtocol::KeepWithEnded(const QByteArray& bytes) {
  if (bytes.isEmpty() || phase_ != Phase::Idle || !receiving_) return;
  if (!spilling_ && !file_.open(kResumeMode)) {
    spilling_ = true;
    emit StoreFailed(file_.fileName() + ": " + file_.errorString());
  }
  Store(bytes.constData(), bytes.size());
  file_.close();
}

void DncProtocol::ContinueInto(const QString& path) {
  file_.close();
  file_.setFileName(path);
  receivedBefore_ += transferred_;
  transferred_ = 0;
  spilling_ = false;
  if (path.isEmpty() || !file_.open(kReceiveMode)) {
    spilling_ = true;
    emit StoreFailed(path.isEmpty() ? QString() : path + ": " + file_.errorString());
  }
}

void DncProtocol::XmodemRxNak() {
  rx_.clear();
  if (++tries_ > timeouts_.blockRetry) {
    Fail(kErrorFatalTimeout);
    return;
  }
  link_.PutChar(kNak);
  waitTimer_->Start(timeouts_.blockWaitMs * 1000);
}

void DncProtocol::XmodemRxParse() {
  while (!rx_.isEmpty() && phase_ != Phase::Idle) {
    const char head = rx_.at(0);
    if (head == kCan) {
      if (rx_.size() < 2) return;
      if (rx_.at(1) == kCan) {
        Fail(kErrorCancelRequested);
        return;
      }
      rx_.remove(0, 1);
      continue;
    }
    if (head == kEot) {
      link_.PutChar(kAck);
      if (file_.isOpen()) file_.flush();
      status_ = kProtocolStatusEndFile;
      Finish(0);
      return;
    }
    if (head != kSoh && head != kStx) {
      rx_.remove(0, 1);  // noise between blocks
      continue;
    }
    const int size = head == kStx ? 1024 : 128;
    const int whole = 3 + size + (crc_ ? 2 : 1);
    if (rx_.size() < whole) {
      if (phase_ == Phase::XmodemRxStart) {
        phase_ = Phase::XmodemRxBlock;
        SetStatus(kProtocolStatusOk);
      }
      waitTimer_->Start(timeouts_.blockWaitMs * 1000);
      return;
    }
    phase_ = Phase::XmodemRxBlock;
    SetStatus(kProtocolStatusOk);
    const auto number = static_cast<uint8_t>(rx_.at(1));
    const auto complement = static_cast<uint8_t>(rx_.at(2));
    const char* payload = rx_.constData() + 3;
    bool good = static_cast<uint8_t>(number + complement) == 0xFF;
    if (crc_) {
      const uint16_t got = static_cast<uint16_t>((static_cast<uint8_t>(rx_.at(3 + size)) << 8) |
                                                 static_cast<uint8_t>(rx_.at(4 + size)));
      good = good && got == XmodemCrc(payload, size);
    } else {
      good = good && static_cast<uint8_t>(rx_.at(3 + size)) == XmodemChecksum(payload, size);
    }
    if (!good) {
      XmodemRxNak();
      return;
    }
    if (number == expected_) {
      if (!Store(payload, size)) return;
      ++expected_;
    } else if (number != static_cast<uint8_t>(expected_ - 1)) {
      Fail(kErrorFatalTimeout);  // out of step: the transfer cannot go on
      return;
    }
    tries_ = 0;
    rx_.remove(0, whole);
    link_.PutChar(kAck);
    waitTimer_->Start(timeouts_.blockWaitMs * 1000);
  }
}

void DncProtocol::CancelProtocol() {
  if (phase_ == Phase::Idle) return;
  const bool xmodem = settings_.ProtocolType != DncProtocolType::Ascii;
  if (receiving_ && file_.isOpen()) file_.flush();
  if (link_.IsOpen()) {
    if (!xmodem || receiving_) link_.FlushOutBuffer();
    if (xmodem && (phase_ == Phase::XmodemBlockSent || phase_ == Phase::XmodemEotSent)) {
      // A receiver reads CAN as a cancel only where a block would start, and
      // may drop what follows a block in the same read: the block on the
      // line goes out whole, and the cancel follows the receiver's answer
      // to it (or a quiet second after it has left).
      cancelPending_ = true;
      cancelTimer_->Start(link_.LineTimeUs(link_.OutBuffUsed()) + kCancelAnswerWaitUs);
    } else if (xmodem) {
      link_.PutString(QByteArray(kCancelCount, kCan));
    }
  }
  Finish(kErrorCancelRequested);
}

void DncProtocol::SendPendingCancel() {
  if (!cancelPending_) return;
  cancelPending_ = false;
  cancelTimer_->Stop();
  if (link_.IsOpen()) link_.PutString(QByteArray(kCancelCount, kCan));
}

void DncProtocol::Fail(int errorCode) {
  if (phase_ == Phase::Idle) return;
  emit ProtocolError(errorCode);
  Finish(errorCode);
}

void DncProtocol::SettleReceive() {
  if (phase_ == Phase::AsciiReceiving) StoreParts(split_.Settle());
}

void DncProtocol::Finish(int errorCode) {
  if (phase_ == Phase::Idle) return;
  // However an ASCII receive ends, what waited after its end mark (or to be
  // known as one) stays with it; a block after the end that had not told
  // what it is yet is a program of its own.
  SettleReceive();
  phase_ = Phase::Idle;
  waitTimer_->Stop();
  statusTimer_->Stop();
  const QByteArray held = split_.Held();
  split_.Reset({}, false);
  if (receiving_ && !held.isEmpty()) Store(held.constData(), held.size());
  file_.close();
  chunk_.clear();
  // A dropped line: the count is what had left before it dropped.
  if (!receiving_ && settings_.ProtocolType == DncProtocolType::Ascii && !link_.IsOpen())
    transferred_ = std::clamp<int64_t>(link_.BytesSent() - sentBase_, 0, transferred_);
  if (pacing_ && link_.IsOpen()) link_.SetOutputPacing({});
  pacing_ = false;
  if (restoreFlow_ && link_.IsOpen()) link_.SetSoftwareFlow(platform::SoftwareFlow::Both);
  restoreFlow_ = false;
  emit ProtocolFinish(errorCode);
}

void DncProtocol::AsciiStep() {
  // One pass: put what the buffer and the delays allow, then wait for the
  // buffer or the next delay.
  const int lineDelay = settings_.AsciiLineDelay;
  const int charDelay = settings_.AsciiCharDelay;
  const char eol = settings_.AsciiEOLChar;
  while (phase_ == Phase::AsciiSending) {
    if (!link_.IsOpen()) {
      Fail(kErrorPortClosed);
      return;
    }
    if (!FillChunk()) {
      Fail(kErrorFileRead);
      return;
    }
    if (chunk_.isEmpty()) {
      phase_ = Phase::AsciiDraining;
      OnTimeout();
      return;
    }
    if (charDelay > 0) {
      // One character at a time, the next queued behind the one going out.
      if (link_.OutBuffUsed() > 1) {
        phase_ = Phase::AsciiCharDelay;
        waitTimer_->Start(
            std::max<int64_t>(timeouts_.drainPollMs * 1000, int64_t{charDelay} * 1000 / 2));
        return;
      }
      link_.PutChar(chunk_.at(0));
      chunk_.remove(0, 1);
      ++transferred_;
      continue;
    }
    const int room = link_.OutBuffFree();
    int n = std::min<int>(room, static_cast<int>(chunk_.size()));
    if (lineDelay > 0) {
      const int eolAt = static_cast<int>(chunk_.indexOf(eol));
      if (eolAt >= 0 && eolAt < n) n = eolAt + 1;
    }
    if (n <= 0) {
      // The buffer is full: back once a quarter of it has gone out.
      phase_ = Phase::AsciiCharDelay;
      waitTimer_->Start(
          std::max(timeouts_.drainPollMs * 1000, link_.LineTimeUs(link_.Settings().outSize / 4)));
      return;
    }
    link_.PutBlock(chunk_.constData(), n);
    const bool endOfLine = chunk_.at(n - 1) == eol;
    chunk_.remove(0, n);
    transferred_ += n;
    if (lineDelay > 0 && endOfLine) {
      phase_ = Phase::AsciiLineDelay;
      waitTimer_->Start(int64_t{lineDelay} * 1000);
      return;
    }
  }
}

void DncProtocol::OnTimeout() {
  switch (phase_) {
    case Phase::AsciiCharDelay:
    case Phase::AsciiLineDelay:
      phase_ = Phase::AsciiSending;
      AsciiStep();
      return;
    case Phase::AsciiDraining:
      if (!link_.IsOpen()) {
        Fail(kErrorPortClosed);
      } else if (link_.OutBuffUsed() == 0) {
        status_ = kProtocolStatusEndFile;
        Finish(0);
      } else {
        waitTimer_->Start(
            std::max(timeouts_.drainPollMs * 1000, link_.LineTimeUs(link_.OutBuffUsed())));
      }
      return;
    case Phase::XmodemStart:
      if (++tries_ >= timeouts_.handshakeRetry) {
        Fail(kErrorFatalTimeout);
        return;
      }
      waitTimer_->Start(timeouts_.handshakeWaitMs * 1000);
      return;
    case Phase::AsciiReceiving:
      if (split_.HoldsMark()) {
        // Quiet after a possible end mark: it is one.
        StoreParts(split_.ConfirmHeld());
        if (phase_ == Phase::AsciiReceiving) waitTimer_->Start(timeouts_.asciiEofMs * 1000);
        return;
      }
      // The line stayed quiet: that is the end of an ASCII receive, unless
      // what comes after shows that it paused (ResumeReceive).
      StoreParts(split_.Quiet());
      if (phase_ != Phase::AsciiReceiving) return;
      if (file_.isOpen()) file_.flush();
      pausedSplit_ = split_;
      resumable_ = true;
      Finish(0);
      return;
    case Phase::XmodemRxStart:
      if (++tries_ >= timeouts_.handshakeRetry) {
        Fail(kErrorFatalTimeout);
        return;
      }
      link_.PutChar(crc_ ? kCrcStart : kNak);
      waitTimer_->Start(timeouts_.handshakeWaitMs * 1000);
      return;
    case Phase::XmodemRxBlock:
      SetStatus(kProtocolStatusTimeout);
      XmodemRxNak();
      return;
    case Phase::XmodemBlockSent:
    case Phase::XmodemEotSent:
      SetStatus(kProtocolStatusTimeout);
      if (++tries_ > timeouts_.blockRetry) {
        Fail(kErrorFatalTimeout);
        return;
      }
      Resend();
      return;
    default:
      return;
  }
}

void DncProtocol::OnReadyRead() {
  if (cancelPending_) {
    // The receiver answered the last block: it now waits for a block start.
    if (!link_.Read().isEmpty()) SendPendingCancel();
    return;
  }
  if (phase_ == Phase::AsciiReceiving || phase_ == Phase::XmodemRxStart ||
      phase_ == Phase::XmodemRxBlock) {
    ReceiveBytes(link_.Read());
    return;
  }
  if (phase_ != Phase::XmodemStart && phase_ != Phase::XmodemBlockSent &&
      phase_ != Phase::XmodemEotSent)
    return;
  const QByteArray in = link_.Read();
  for (const char c : in) {
    if (phase_ == Phase::Idle) return;
    XmodemHandle(c);
  }
}

void DncProtocol::XmodemHandle(char c) {
  if (c == kCan) {
    // Two in a row: the receiver gave up.
    if (++cancels_ >= 2) Fail(kErrorCancelRequested);
    return;
  }
  cancels_ = 0;
  if (phase_ == Phase::XmodemStart) {
    if (c != kNak && c != kCrcStart) return;  // line noise before the start
    crc_ = c == kCrcStart;
    SetStatus(kProtocolStatusOk);
    XmodemNextBlock();
    return;
  }
  if (c == kAck) {
    tries_ = 0;
    SetStatus(kProtocolStatusOk);
    if (phase_ == Phase::XmodemEotSent) {
      status_ = kProtocolStatusEndFile;
      Finish(0);
      return;
    }
    transferred_ += blockData_;
    chunk_.remove(0, blockData_);
    ++blockNumber_;
    XmodemNextBlock();
  } else if (c == kNak) {
    if (++tries_ > timeouts_.blockRetry) {
      Fail(kErrorFatalTimeout);
      return;
    }
    Resend();
  }
  // Anything else (a late 'C', noise) waits for a real answer.
}

void DncProtocol::XmodemNextBlock() {
  if (!FillChunk()) {
    Fail(kErrorFileRead);
    return;
  }
  if (chunk_.isEmpty()) {
    block_ = QByteArray(1, kEot);
    blockData_ = 0;
    phase_ = Phase::XmodemEotSent;
  } else {
    const bool big = settings_.ProtocolType == DncProtocolType::Xmodem1K && chunk_.size() > 128;
    const int size = big ? 1024 : 128;
    blockData_ = std::min<int>(size, static_cast<int>(chunk_.size()));
    block_ = XmodemBlock(blockNumber_, chunk_.left(blockData_), size, crc_);
    phase_ = Phase::XmodemBlockSent;
  }
  XmodemSendBlock();
}

void DncProtocol::Resend() {
  // A 1K block that fails twice goes again as a 128-byte block: on a noisy
  // line a long block may never get through whole. The next block is a 1K
  // one again.
  if (phase_ == Phase::XmodemBlockSent && block_.at(0) == kStx && tries_ >= 2) {
    blockData_ = std::min<int>(128, static_cast<int>(chunk_.size()));
    block_ = XmodemBlock(blockNumber_, chunk_.left(blockData_), 128, crc_);
  }
  XmodemSendBlock();
}

void DncProtocol::XmodemSendBlock() {
  if (!link_.IsOpen()) {
    Fail(kErrorPortClosed);
    return;
  }
  // A whole block or nothing: the buffer holds at least one.
  if (!link_.PutString(block_)) {
    // Only a stale copy of the block can be in the way.
    link_.FlushOutBuffer();
    link_.PutString(block_);
  }
  // The wait counts from the moment the block has left: a 1K block takes
  // seconds on a slow line.
  waitTimer_->Start(timeouts_.blockWaitMs * 1000 + link_.LineTimeUs(link_.OutBuffUsed()));
}

}  // namespace corvelle::dnc
