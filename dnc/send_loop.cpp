#include "dnc/send_loop.h"

#include <algorithm>
#include <cstring>

namespace corvelle::dnc {

namespace {

constexpr qsizetype kReadChunk = 64 * 1024;
// Bytes put in one turn of the event loop before other events get their turn.
constexpr int64_t kBytesPerTurn = 1 << 20;
// Character mode keeps at most this many bytes queued.
constexpr int kCharModeQueue = 1;
// Progress in character mode after every this many bytes.
constexpr int kCharProgressEvery = 10;

}  // namespace

XonXoffSendLoop::XonXoffSendLoop(platform::SerialLink& link, TransferClock& clock, QObject* parent)
    : QObject(parent), link_(link), clock_(clock) {
  qRegisterMetaType<Outcome>();
  timer_ = clock_.CreateTimer([this] { Step(); });
}

XonXoffSendLoop::~XonXoffSendLoop() = default;

void XonXoffSendLoop::Start(const SendLoopConfig& config) {
  if (Active()) return;
  config_ = config;
  std::sort(config_.skippedLines.begin(), config_.skippedLines.end());
  file_.close();
  file_.setFileName(config.file);
  data_.clear();
  pos_ = 0;
  atEnd_ = readError_ = abort_ = false;
  total_ = done_ = 0;
  putEolsLeft_ = 0;
  firstPut_ = true;
  pendingDelay_ = false;
  blocksPerPut_ = config.lineDelayMs != 0 ? 1 : kBlocksPerPut;
  block_ = 0;
  skipIndex_ = 0;
  skipped_ = 0;
  atBlockStart_ = true;
  putSizes_.clear();
  currentPut_ = 0;
  state_ = State::Yield;
  if (!file_.open(QIODevice::ReadOnly)) {
    End(Outcome::FileError,
        QString("Could not open the send file %1: %2").arg(config.file, file_.errorString()));
    return;
  }
  total_ = file_.size();
  lastUs_ = clock_.NowUs();
  sentBase_ = link_.BytesSent();
  // The line delay comes before the end-of-line byte.
  if (config.charDelayMs > 0)
    link_.SetOutputPacing(
        platform::OutputPacing::Delays(config.charDelayMs, config.lineDelayMs, config.eol, false));
  Step();
}

void XonXoffSendLoop::Abort() {
  if (!Active()) return;
  abort_ = true;
  // The loop sees it at its next step; a running wait or delay ends now.
  Schedule(State::Yield, 0);
}

void XonXoffSendLoop::Schedule(State state, int64_t us) {
  state_ = state;
  timer_->Start(std::max<int64_t>(0, us));
}

void XonXoffSendLoop::End(Outcome outcome, const QString& error) {
  if (config_.charDelayMs > 0 && link_.IsOpen()) link_.SetOutputPacing({});
  // A dropped line or Stop leaves the count of what really went.
  if (!link_.IsOpen())
    doneAtEnd_ = std::min(done_, link_.BytesSent() - sentBase_);
  else
    doneAtEnd_ = done_;
  state_ = State::Idle;
  timer_->Stop();
  file_.close();
  data_.clear();
  data_.squeeze();
  pos_ = 0;
  emit Finished(outcome, error);
}

bool XonXoffSendLoop::EnsureData(qsizetype need) {
  if (data_.size() - pos_ >= need || atEnd_) return true;
  if (pos_ > 0) {
    data_.remove(0, pos_);
    pos_ = 0;
  }
  while (data_.size() < need && !atEnd_) {
    const QByteArray more = file_.read(kReadChunk);
    if (more.isEmpty()) {
      if (file_.error() != QFile::NoError) {
        readError_ = true;
        return false;
      }
      atEnd_ = true;
    }
    data_.append(more);
  }
  return true;
}

bool XonXoffSendLoop::NextBlockLine() {
  // Steps the block number over prepared lines the comment filter dropped,
  // so the highlight stays on the document's own line.
  ++block_;
  int64_t n = block_ + skipped_;
  const auto& skipped = config_.skippedLines;
  while (skipIndex_ < skipped.size() && skipped[skipIndex_] <= n) {
    if (skipped[skipIndex_] == n) {
      ++n;
      ++skipped_;
    }
    ++skipIndex_;
  }
  emit BlockSent(static_cast<int>(config_.sendStartLine + n - 1));
  return true;
}

void XonXoffSendLoop::Step() {
  if (state_ == State::Idle) return;
  if (abort_) {
    link_.FlushOutBuffer();
    link_.Close();
    End(Outcome::Aborted, QString());
    return;
  }
  if (!link_.IsOpen()) {
    End(Outcome::LineGone, QString());
    return;
  }
  if (config_.charDelayMs > 0)
    CharStep();
  else
    BlockStep();
}

void XonXoffSendLoop::BlockStep() {
  const char eol = config_.eol;
  int64_t budget = kBytesPerTurn;
  for (;;) {
    // A line delay needs an empty queue; otherwise the queue is topped up
    // before it runs dry.
    const int used = link_.OutBuffUsed();
    const int level = pendingDelay_ ? 0 : RefillLevel();
    if (used > level) {
      const int64_t drain = link_.LineTimeUs(used - level);
      Schedule(State::WaitEmpty, std::max(timeouts_.drainPollMs * 1000, drain));
      return;
    }
    if (pendingDelay_) {
      // The line delay counts from the moment the block has left, so the
      // machine sees a quiet line of at least that long between blocks.
      pendingDelay_ = false;
      const int64_t now = clock_.NowUs();
      lastUs_ = now + int64_t{config_.lineDelayMs} * 1000;
      Schedule(State::Delay, lastUs_ - now);
      return;
    }
    const int room = link_.OutBuffFree();
    if (!EnsureData(room)) {
      End(Outcome::FileError,
          QString("Could not read the send file %1: %2").arg(config_.file, file_.errorString()));
      return;
    }
    const qsizetype avail = data_.size() - pos_;
    if (avail == 0) {
      // Complete once the last byte has left, not when it is queued.
      if (used > 0) {
        Schedule(State::WaitEmpty, std::max(timeouts_.drainPollMs * 1000, link_.LineTimeUs(used)));
        return;
      }
      End(Outcome::Completed, QString());
      return;
    }
    if (putEolsLeft_ == 0) {
      putEolsLeft_ = firstPut_ ? 1 : blocksPerPut_;
      firstPut_ = false;
    }
    // The piece: through the put's last end of line, or as much as the
    // empty buffer takes when the put is larger (the rest follows as soon as
    // the buffer is empty again, in order).
    const char* base = data_.constData() + pos_;
    const qsizetype limit = std::min<qsizetype>(room, avail);
    qsizetype n = limit;
    bool putEnds = false;
    qsizetype scan = 0;
    while (scan < limit) {
      if (atBlockStart_) {
        NextBlockLine();
        atBlockStart_ = false;
      }
      const void* hit = std::memchr(base + scan, eol, static_cast<size_t>(limit - scan));
      if (!hit) break;
      scan = static_cast<const char*>(hit) - base + 1;
      atBlockStart_ = true;
      if (--putEolsLeft_ == 0) {
        n = scan;
        putEnds = true;
        break;
      }
    }
    if (!putEnds && atEnd_ && n == avail) putEnds = true;
    link_.PutBlock(base, static_cast<int>(n));
    pos_ += n;
    done_ += n;
    currentPut_ += n;
    budget -= n;
    if (putEnds) {
      putEolsLeft_ = 0;
      if (keepPutSizes_) putSizes_.push_back(static_cast<int>(currentPut_));
      currentPut_ = 0;
      if (done_ > kProgressFloor) emit Progress(SentBytes(), total_);
      if (config_.lineDelayMs > 1) pendingDelay_ = true;
    }
    if (budget <= 0) {
      Schedule(State::Yield, 0);
      return;
    }
  }
}

int64_t XonXoffSendLoop::SentBytes() const {
  if (!Active()) return doneAtEnd_;
  if (!link_.IsOpen()) return std::clamp<int64_t>(link_.BytesSent() - sentBase_, 0, done_);
  return std::max<int64_t>(0, done_ - link_.OutBuffUsed());
}

int XonXoffSendLoop::RefillLevel() const {
  const int64_t perThousand = link_.LineTimeUs(1000);
  const int window =
      perThousand > 0 ? static_cast<int>(kRefillWindowUs * 1000 / perThousand) : kRefillFloor;
  const int level = std::max(kRefillFloor, window);
  return blocksPerPut_ > 1 ? std::max(level, link_.Settings().outSize / 2) : level;
}

void XonXoffSendLoop::CharStep() {
  // The link paces the bytes where they are written (the character delay
  // between any two, the line delay before each end of line); the loop only
  // keeps the next byte or two queued behind the one on its way.
  const char eol = config_.eol;
  for (;;) {
    if (link_.OutBuffUsed() > kCharModeQueue) {
      Schedule(State::WaitEmpty, std::max<int64_t>(timeouts_.drainPollMs * 1000,
                                                   int64_t{config_.charDelayMs} * 1000 / 2));
      return;
    }
    if (!EnsureData(1)) {
      End(Outcome::FileError,
          QString("Could not read the send file %1: %2").arg(config_.file, file_.errorString()));
      return;
    }
    if (pos_ >= data_.size()) {
      if (link_.OutBuffUsed() != 0) {
        Schedule(State::WaitEmpty, timeouts_.drainPollMs * 1000);
        return;
      }
      End(Outcome::Completed, QString());
      return;
    }
    const char c = data_.at(pos_);
    if (atBlockStart_) {
      NextBlockLine();
      atBlockStart_ = false;
    }
    link_.PutChar(c);
    ++pos_;
    ++done_;
    if (c == eol) atBlockStart_ = true;
    if (keepPutSizes_) putSizes_.push_back(1);
    if (done_ % kCharProgressEvery == 0) emit Progress(SentBytes(), total_);
  }
}

}  // namespace corvelle::dnc
