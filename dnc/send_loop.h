#pragma once
// The program's own send loop for machines with Xon/Xoff flow control: the
// prepared file is streamed in chunks and put block by block (or character
// by character with a character delay). A put goes in before the output
// queue runs dry, so the line never idles between puts (the link itself
// stops within a few characters at a machine's Xoff, whatever is queued).
// Waits and delays are timer states; nothing spins and no event loop is
// nested.

#include <QFile>
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "dnc/transfer_clock.h"
#include "platform/serial/serial_link.h"

namespace corvelle::dnc {

struct SendLoopConfig {
  QString file;                       // the prepared send file
  char eol = '\n';                    // blocks end at this byte
  int lineDelayMs = 0;                // the machine's delay, 1 for drip feed without one
  int charDelayMs = 0;                // not 0: one character at a time
  int32_t sendStartLine = 1;          // document line of the first block
  std::vector<int32_t> skippedLines;  // prepared lines that were dropped, ascending
};

// Blocks per put when no line delay holds them back.
inline constexpr int kBlocksPerPut = 5;
// With one block a put (drip feed, a line delay, blocks followed on screen)
// the next put goes in once the queue holds no more than the line carries in
// this time (and never waits for less than kRefillFloor bytes). With five
// blocks a put it goes in once half the output buffer is free: a window
// kept busy a while then finds the line still fed.
inline constexpr int64_t kRefillWindowUs = 8000;
inline constexpr int kRefillFloor = 16;
// Progress is reported after a put once this many bytes went.
inline constexpr int kProgressFloor = 400;

class XonXoffSendLoop : public QObject {
  Q_OBJECT
 public:
  enum class Outcome { Completed, Aborted, FileError, LineGone };

  XonXoffSendLoop(platform::SerialLink& link, TransferClock& clock, QObject* parent = nullptr);
  ~XonXoffSendLoop() override;

  void SetTimeouts(const DncTimeouts& timeouts) { timeouts_ = timeouts; }
  // Starts the send. A file that cannot be opened ends at once with
  // Outcome::FileError and nothing sent.
  void Start(const SendLoopConfig& config);
  // Asks the loop to end; it flushes the output, closes the port and ends
  // with Outcome::Aborted at its next step.
  void Abort();
  bool Active() const { return state_ != State::Idle; }

  int64_t TotalBytes() const { return total_; }
  // Bytes put into the port, and those of them that have left it (while
  // the machine holds the line with XOFF, the difference waits; after a
  // dropped line or Stop, what had gone when the port closed).
  int64_t DoneBytes() const { return done_; }
  int64_t SentBytes() const;
  // The sizes of the puts so far, when asked to keep them (a test's view).
  const std::vector<int>& PutSizes() const { return putSizes_; }
  void KeepPutSizes(bool keep) { keepPutSizes_ = keep; }

 signals:
  // Bytes that have left the port, of `total`.
  void Progress(qint64 sent, qint64 total);
  // The 1-based document line of the block going out now.
  void BlockSent(int line);
  void Finished(corvelle::dnc::XonXoffSendLoop::Outcome outcome, QString error);

 private:
  enum class State { Idle, WaitEmpty, Delay, Yield };
  void Step();
  void Schedule(State state, int64_t us);
  bool EnsureData(qsizetype need);
  bool NextBlockLine();
  void End(Outcome outcome, const QString& error);
  void BlockStep();
  void CharStep();
  int RefillLevel() const;

  platform::SerialLink& link_;
  TransferClock& clock_;
  DncTimeouts timeouts_;
  SendLoopConfig config_;
  QFile file_;
  QByteArray data_;  // read and not yet put, from pos_
  qsizetype pos_ = 0;
  bool atEnd_ = false;
  bool readError_ = false;
  State state_ = State::Idle;
  bool abort_ = false;
  std::unique_ptr<TransferTimer> timer_;
  int64_t total_ = 0;
  int64_t done_ = 0;
  int64_t lastUs_ = 0;   // when the last delay ended
  int putEolsLeft_ = 0;  // end-of-line bytes the current put still carries
  bool firstPut_ = true;
  int64_t sentBase_ = 0;   // the link's BytesSent when the send began
  int64_t doneAtEnd_ = 0;  // what had left the port when the send ended
  int blocksPerPut_ = kBlocksPerPut;
  int64_t block_ = 0;  // 1-based block number of the block going out
  size_t skipIndex_ = 0;
  int64_t skipped_ = 0;
  bool atBlockStart_ = true;
  bool pendingDelay_ = false;  // a line delay follows once the output is empty
  int64_t currentPut_ = 0;
  std::vector<int> putSizes_;
  bool keepPutSizes_ = false;
};

}  // namespace corvelle::dnc

Q_DECLARE_METATYPE(corvelle::dnc::XonXoffSendLoop::Outcome)
