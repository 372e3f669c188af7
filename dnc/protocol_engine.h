#pragma once
// The file-transfer protocols a machine may use: ASCII (the file as it is,
// with an end-of-line character and optional line and character delays) and
// XModem (checksum, CRC and 1K blocks). Each transfer is a state machine
// driven by the serial link's events and the transfer clock's timers; it
// reports through status, error and finish signals.

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "dnc/port_setup.h"
#include "dnc/program_end_scanner.h"
#include "dnc/transfer_clock.h"
#include "platform/serial/serial_link.h"

namespace corvelle::dnc {

// Protocol states (GetProtocolStatus).
inline constexpr int kProtocolStatusOk = 4700;         // running normally
inline constexpr int kProtocolStatusHandshake = 4701;  // waiting for the other side
inline constexpr int kProtocolStatusTimeout = 4708;    // a wait timed out
inline constexpr int kProtocolStatusEndFile = 4714;    // the whole file went through

// Finish and error codes; 0 is a normal end.
inline constexpr int kErrorCancelRequested = -6005;
inline constexpr int kErrorFatalTimeout = -6006;
inline constexpr int kErrorFileOpen = -2;       // the file could not be opened
inline constexpr int kErrorFileRead = -100;     // reading the file failed
inline constexpr int kErrorFileWrite = -101;    // writing the received file failed
inline constexpr int kErrorLineGone = -7001;    // the serial line went away
inline constexpr int kErrorPortClosed = -7002;  // the port is not open

// A possible end mark waits at least as long as the line takes to carry
// this many characters for the byte that tells whether it is one.
inline constexpr int kHeldMarkChars = 2;

// The message of an error code, as shown after "Send stopped ".
QString ErrorMsg(int code);

// Writes what `file` takes of `data` and returns how much that was; a write
// cut short (a full disk, the size limit) is tried again for the rest, so
// that the file's error says why.
qsizetype WriteWhatFits(QFile& file, const char* data, qsizetype length);

// XModem bytes.
inline constexpr char kSoh = 0x01;
inline constexpr char kStx = 0x02;
inline constexpr char kEot = 0x04;
inline constexpr char kAck = 0x06;
inline constexpr char kNak = 0x15;
inline constexpr char kCan = 0x18;
inline constexpr char kCrcStart = 'C';
inline constexpr char kPadding = 0x1A;

// The XModem check of one block's data: an 8-bit sum, or the CRC-16 the
// receiver asks for with 'C' (polynomial 0x1021, start 0).
uint8_t XmodemChecksum(const char* data, int length);
uint16_t XmodemCrc(const char* data, int length);
// One whole block: header, number and its complement, data padded with 0x1A
// to `size` (128 or 1024), then the check.
QByteArray XmodemBlock(uint8_t number, const QByteArray& data, int size, bool crc);

class DncProtocol : public QObject {
  Q_OBJECT
 public:
  DncProtocol(platform::SerialLink& link, TransferClock& clock, QObject* parent = nullptr);
  ~DncProtocol() override;

  void SetSettings(const DncProtocolSettings& settings) { settings_ = settings; }
  const DncProtocolSettings& Settings() const { return settings_; }
  void SetTimeouts(const DncTimeouts& timeouts) { timeouts_ = timeouts; }
  void SetFileMask(const QString& path) { fileMask_ = path; }

  // Starts sending the file named by the file mask. Ends in ProtocolFinish.
  void StartTransmit();
  // Starts receiving into the file named by the file mask (created or
  // truncated). ASCII ends after the end-of-file silence with finish 0;
  // XModem at the sender's EOT (finish 0, kProtocolStatusEndFile). An ASCII
  // receive stores `kept` first (the beginning the user chose to keep: no
  // end is read in it), then `leading`, as if it had just come.
  void StartReceive(const QByteArray& leading = {}, const QByteArray& kept = {});
  // The end-of-data sequence of an ASCII receive (empty: none), set before
  // StartReceive: EndOfData fires where it ends, and data after it is a new
  // program (NextProgram). Comments are read with `commentStarters`.
  void SetEndOfData(const QByteArray& sequence, bool eia,
                    std::string_view commentStarters = kProgramCommentStarters);
  // Called from NextProgram: the receive goes on into a new file at `path`
  // (empty: none could be made); what cannot be written is kept in memory.
  void ContinueInto(const QString& path);
  // The received bytes of the running program that its file could not
  // take (StoreFailed said why), in order after what the file holds.
  QByteArray TakeSpill() { return std::exchange(spill_, {}); }
  // An ASCII receive that ended by the line's quiet (finish 0): it may go
  // on where it stopped, with the same program or the next, until another
  // transfer starts.
  bool CanResume() const { return resumable_; }
  // Reads the program that receive ended with (its file, then what memory
  // held of it) from its first byte, in pieces, until `read` returns true;
  // gives its last byte (none: it is empty).
  std::optional<char> ReadEndedProgram(const std::function<bool(const QByteArray&)>& read) const;
  // That receive goes on: `paused` and then `leading` come as if they had
  // just come, the program's next bytes; with `next`, `leading` begins the
  // next program (NextProgram, the paused one not ended whole). False when
  // it cannot (CanResume, a closed port).
  bool ResumeReceive(const QByteArray& paused, const QByteArray& leading, bool next);
  // Bytes that came after that receive's quiet and go with its program,
  // stored after it (in its file, or in memory when the file fails).
  void KeepWithEnded(const QByteArray& bytes);
  // Ends a running transfer (an XModem one tells the other side) and
  // finishes with kErrorCancelRequested. Does nothing when none runs.
  void CancelProtocol();

  bool InProgress() const { return phase_ != Phase::Idle; }
  // A cancelled XModem send still owes the receiver its CAN bytes.
  bool CancelPending() const { return cancelPending_; }
  int GetProtocolStatus() const { return status_; }
  // An ASCII send counts the bytes that have left the port, not those still
  // queued (which a machine's XOFF may hold); XModem counts acknowledged
  // blocks, a receive what it stored.
  int64_t GetBytesTransferred() const;
  // A receive: the bytes of every program it brought so far.
  int64_t ReceivedInAll() const { return receivedBefore_ + GetBytesTransferred(); }
  int64_t GetFileLength() const { return fileLength_; }

 signals:
  // A status event: at every state change and every status interval.
  void ProtocolStatus(int status);
  void ProtocolError(int errorCode);
  void ProtocolFinish(int errorCode);
  // An ASCII receive: the end-of-data sequence has come.
  void EndOfData();
  // An ASCII receive: a new program began (data after the end-of-data
  // sequence, or a tape after bytes without program data: `endedWhole`
  // false). The file of the piece before is closed; the handler calls
  // ContinueInto.
  void NextProgram(bool endedWhole);
  // A receive file could not take the bytes (or could not be opened): they
  // are kept in memory from here on, until the next program's file.
  void StoreFailed(QString error);

 private:
  enum class Phase {
    Idle,
    AsciiSending,     // filling the output buffer
    AsciiCharDelay,   // the pause before the next character
    AsciiLineDelay,   // the pause after an end of line
    AsciiDraining,    // all put, the output queue empties
    XmodemStart,      // waiting for the receiver's NAK or 'C'
    XmodemBlockSent,  // waiting for ACK or NAK of a block
    XmodemEotSent,    // waiting for the ACK of the end
    AsciiReceiving,   // taking bytes until the line stays quiet
    XmodemRxStart,    // asking the sender to start
    XmodemRxBlock,    // taking blocks
  };

  void Finish(int errorCode);
  void Fail(int errorCode);
  void SetStatus(int status);
  bool OpenFile();
  bool FillChunk();  // keeps at least one block or some ASCII data in chunk_
  void AsciiStep();
  void OnReadyRead();
  void OnTimeout();
  void XmodemSendBlock();
  void Resend();
  void XmodemNextBlock();
  void XmodemHandle(char c);
  void ReceiveBytes(const QByteArray& in);
  void ReceiveAscii(const QByteArray& in);
  void StoreParts(const std::vector<ProgramSplitter::Part>& parts);
  // A running ASCII receive about to end (quiet, Stop, a failure): a block
  // after an end mark that has not told yet whether it is the ended
  // program's subprogram or the next program is the next (NextProgram).
  void SettleReceive();
  // The next program begins (`next` a Next part): its first bytes may have
  // been stored with the program before, to be moved.
  void BeginNextProgram(const ProgramSplitter::Part& next);
  // Stores the bytes of the file at `path` from `from` on for the running
  // program and cuts them from that file; false when it cannot be read.
  bool CopyFileTail(const QString& path, int64_t from);
  void WaitForQuiet();  // the end of the receive, or of a held end mark's wait
  // How long a possible end mark waits for the byte after it.
  int64_t HeldMarkUs() const;
  // The bytes after an end mark that were held belong to the program that ended.
  void XmodemRxParse();
  void XmodemRxNak();
  bool Store(const char* data, qsizetype length);
  void SendPendingCancel();

  platform::SerialLink& link_;
  TransferClock& clock_;
  DncProtocolSettings settings_;
  DncTimeouts timeouts_;
  QString fileMask_;
  QFile file_;
  QByteArray chunk_;  // file bytes read and not yet sent
  bool fileAtEnd_ = false;
  Phase phase_ = Phase::Idle;
  int status_ = kProtocolStatusOk;
  int64_t transferred_ = 0;
  int64_t fileLength_ = 0;
  std::unique_ptr<TransferTimer> waitTimer_;
  std::unique_ptr<TransferTimer> statusTimer_;
  std::unique_ptr<TransferTimer> cancelTimer_;
  bool cancelPending_ = false;
  bool restoreFlow_ = false;
  // XModem.
  bool crc_ = false;
  int tries_ = 0;
  uint8_t blockNumber_ = 1;
  QByteArray block_;      // the block on the line, to resend on NAK
  int blockData_ = 0;     // file bytes the block carries
  int cancels_ = 0;       // CAN bytes seen in a row
  bool pacing_ = false;   // the link paces an ASCII send's characters
  int64_t sentBase_ = 0;  // the link's BytesSent when an ASCII send began
  bool receiving_ = false;
  QByteArray spill_;            // received bytes the file could not take
  int64_t receivedBefore_ = 0;  // a receive: bytes of the programs before the running one
  bool spilling_ = false;       // the running program's file failed: the rest goes to spill_
  ProgramSplitter split_;       // a possible end mark and the bytes after one wait there
  // The end of data the splitter reads, for the program after a pause.
  QByteArray endSequence_;
  bool endEia_ = false;
  std::string endStarters_{kProgramCommentStarters};
  // A receive ended by its quiet, and its splitter as it stood then.
  bool resumable_ = false;
  ProgramSplitter pausedSplit_;
  QByteArray rx_;         // received bytes of the block being read
  uint8_t expected_ = 1;  // number of the next block to take
};

}  // namespace corvelle::dnc
