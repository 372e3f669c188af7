#pragma once
// One serial line, as the DNC transfer sees it: open with line settings, an
// output buffer of fixed size, an input buffer, modem lines, break,
// Xon/Xoff flow control kept in this program, data triggers and line-error
// events. SerialPortLink drives a real device; SimulatedLink stands in for a
// line with its far end in tests.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace corvelle::platform {

enum class Parity { None = 0, Odd = 1, Even = 2 };
enum class SoftwareFlow { None, Both };

struct HardwareFlow {
  bool useRts = false;      // RTS says whether this side can take more input
  bool requireCts = false;  // send only while the far end raises CTS
  bool operator==(const HardwareFlow&) const = default;
};

struct SerialSettings {
  int comNumber = 0;  // COMn, 1-based
  int baud = 9600;
  int dataBits = 8;
  int stopBits = 1;
  Parity parity = Parity::None;
  HardwareFlow hardwareFlow;
  SoftwareFlow softwareFlow = SoftwareFlow::None;
  int outSize = 4096;  // output buffer, bytes
  // Input buffer, bytes: a level for flow control, never a limit that drops
  // bytes. A device may hand over more at once than is free (a device server,
  // a fast USB adapter), and every byte the kernel delivered is kept.
  int inSize = 8192;
  int bufferFull = 6144;    // input level at which flow control holds the sender
  int bufferResume = 2048;  // input level at which it releases the sender
  bool operator==(const SerialSettings&) const = default;
};

// The outcomes of opening a port.
enum class OpenResult {
  Opened,
  AlreadyOpen,   // the port is open elsewhere in this program
  NoSuchPort,    // no device for this port number
  InUseByOther,  // another program holds the device
  OtherError,
};

// Who holds the output at the moment.
enum class FlowState { Off, On, CtsHold, XOutHold, XInHold, XBothHold };

// Line error bits (GetLineError, TriggerLineError).
inline constexpr int kLineOverrun = 1;
inline constexpr int kLineParity = 2;
inline constexpr int kLineFraming = 4;
inline constexpr int kLineBreak = 8;
inline constexpr int kLineBufferOverflow = 16;

inline constexpr char kXon = 0x11;
inline constexpr char kXoff = 0x13;

struct ModemLines {
  bool cts = false;
  bool dsr = false;
  bool dcd = false;
  bool ri = false;
  bool operator==(const ModemLines&) const = default;
};

// Character pacing of the output (a machine's character and line delays):
// two data bytes reach the line at least `gapUs` apart, and the end-of-line
// byte `eol` a further `eolExtraUs` apart from its neighbour before it (or,
// with `extraAfterEol`, after it). Timed where the byte is written, so a busy
// window never shortens a gap. All zero: no pacing.
struct OutputPacing {
  int64_t gapUs = 0;
  char eol = '\n';
  int64_t eolExtraUs = 0;
  bool extraAfterEol = false;
  bool On() const { return gapUs > 0 || eolExtraUs > 0; }
  // A machine's delays in milliseconds.
  static OutputPacing Delays(int charDelayMs, int lineDelayMs, char eol, bool lineDelayAfterEol) {
    return {int64_t{charDelayMs} * 1000, eol, int64_t{lineDelayMs} * 1000, lineDelayAfterEol};
  }
  bool operator==(const OutputPacing&) const = default;
};
// The least time between data byte `previous` and data byte `next`.
int64_t PacedGapUs(const OutputPacing& pacing, char previous, char next);

// Longest data trigger sequence.
inline constexpr int kMaxTriggerLength = 255;

class SerialLink : public QObject {
  Q_OBJECT
 public:
  ~SerialLink() override;

  // Opens the port with `settings` (an open link is closed first). Every
  // failure leaves the link closed; OpenErrorDetail says why in words.
  OpenResult Open(const SerialSettings& settings);
  void Close();
  bool IsOpen() const { return open_; }
  // The settings of the last Open, also of one that failed.
  const SerialSettings& Settings() const { return settings_; }
  QString OpenErrorDetail() const { return openDetail_; }

  // Output. A put queues all its bytes or none: false when the port is closed
  // or the output buffer lacks room.
  bool PutChar(char c);
  bool PutString(const QByteArray& bytes);
  bool PutBlock(const char* data, int length);
  // Bytes waiting to go out: this link's queue plus the device's own queue.
  int OutBuffUsed() const;
  int OutBuffFree() const;
  void FlushOutBuffer();
  // Paces every data byte from now on (OutputPacing{} ends it; so does Close).
  void SetOutputPacing(const OutputPacing& pacing);
  // Data bytes that left this side for the line since the port opened, also
  // once it has closed (a dropped line: what went before the drop).
  int64_t BytesSent() const;

  // Input.
  int CharReady() const { return static_cast<int>(input_.size()); }
  // The bytes waiting, left in place.
  const QByteArray& WaitingInput() const { return input_; }
  QByteArray Read(int maxLength = -1);
  void FlushInBuffer();
  // Drops the input up to the end of the last match of trigger `handle`: the
  // bytes before the sequence and the sequence itself. Bytes that came after
  // it stay, also those that came in the same read. No match, no change.
  void DiscardInputThroughMatch(uint16_t handle);
  // Lets trigger `handle`, just added, see the bytes waiting in the input
  // buffer as if it had been there when they came: TriggerData fires now when
  // they hold its sequence (once). Returns whether it fired.
  bool MatchWaitingInput(uint16_t handle);

  // Modem lines and break.
  void SetRTS(bool on);
  void SetDTR(bool on);
  bool RTS() const { return rts_; }
  bool CTS() const { return lines_.cts; }
  bool DSR() const { return lines_.dsr; }
  ModemLines Lines() const { return lines_; }
  void SendBreak(int milliseconds);

  // Xon/Xoff is handled here, not by the device: a received XOFF holds the
  // output until XON, and the input buffer's levels send XOFF and XON.
  void SetSoftwareFlow(SoftwareFlow flow);
  SoftwareFlow GetSoftwareFlow() const { return settings_.softwareFlow; }
  FlowState GetFlowState() const;

  // Data triggers: TriggerData(handle) fires each time `sequence` (1 to 255
  // bytes) has arrived, also when its bytes come in separate reads. Handles
  // count from 1 afresh at every open; 0 means the trigger was refused.
  // With `afterData` the sequence counts only once data has come since the
  // trigger was added: a byte that is not blank (NUL, space, tab, CR, LF) and
  // not one of the sequence's own. The leading "%" of a tape opens the
  // program; only a later one ends it.
  uint16_t AddDataTrigger(const QByteArray& sequence, bool ignoreCase, bool afterData = false);
  bool RemoveTrigger(uint16_t handle);

  // The line errors seen since the last call, as kLine* bits; clears them.
  int GetLineError();

  // How long the line takes to carry `bytes` characters with the current
  // framing, microseconds.
  int64_t LineTimeUs(int64_t bytes) const;

  // Moves queued output to the device as far as pacing and flow allow. The
  // real link calls it from its timer; tests of the simulated link call it
  // through the clock.
  void PumpOutput();

 signals:
  void TriggerData(quint16 handle);
  void TriggerLineError(int error, bool lineBreak);
  void TriggerAvail(int count);
  void ModemLinesChanged(corvelle::platform::ModemLines lines);
  // The device went away (a vanished peer, an unplugged adapter); the link is
  // closed when this fires.
  void Disconnected();

 protected:
  // `clockUs` gives the time in microseconds that paces the output.
  explicit SerialLink(std::function<int64_t()> clockUs, QObject* parent = nullptr);

  virtual OpenResult DoOpen(const SerialSettings& settings, QString* detail) = 0;
  virtual void DoClose() = 0;
  // Hands bytes to the device; returns how many it took.
  virtual int DoWrite(const char* data, int length) = 0;
  // Bytes the device holds that have not gone out yet.
  virtual int DeviceQueued() const = 0;
  virtual void DoFlushOutput() = 0;
  virtual void DoFlushInput() = 0;
  virtual void DoSetRTS(bool on) = 0;
  virtual void DoSetDTR(bool on) = 0;
  virtual void DoSendBreak(int milliseconds) = 0;
  // Whether the device needs this link to watch CTS (the real port leaves it
  // to the kernel).
  virtual bool LinkGatesCts() const { return true; }
  // Called when the output queue gains bytes, so the device can schedule pumps.
  virtual void OutputQueued() {}
  // A device that paces its own writes at the line's rate takes all queued
  // output at once; otherwise the link hands over what the line carries
  // while the device's small FIFO lasts.
  virtual bool DevicePacesOutput() const { return false; }
  // An XON or XOFF of this side: ahead of all queued output, never held.
  virtual void DoWriteFlowChar(char c) { DoWrite(&c, 1); }
  // Software flow went on or off (a device that reads on its own may hold
  // its output at the far end's XOFF before this link sees it).
  virtual void DoSetSoftwareFlow(bool /*on*/) {}
  // A device that paces its own writes takes the pacing over.
  virtual void DoSetOutputPacing(const OutputPacing& /*pacing*/) {}
  // Hands what the device held at its open to the link (HandleIncoming),
  // at the end of Open: CharReady counts it at once.
  virtual void DoTakeWaitingInput() {}
  // Data bytes the device has put on the line since it opened; by default
  // what it was handed less what it still holds.
  virtual int64_t DeviceBytesSent() const { return handedToDevice_ - DeviceQueued(); }

  // For the devices: bytes, errors and line changes as they arrive.
  void HandleIncoming(const QByteArray& bytes);
  void HandleLineError(int bits);
  void HandleModemLines(const ModemLines& lines);
  void HandleDisconnect();
  bool OutputPending() const { return !outQueue_.isEmpty(); }
  // Bytes the line carries per second with the current framing.
  double CharsPerSecond() const;
  // Characters the device may hold at once before pacing holds further writes.
  static constexpr int kDeviceFifo = 16;
  // Input kept beyond the buffer's size before anything is refused: only a
  // peer flooding a line nobody reads comes near it.
  static constexpr int kInputHardLimit = 64 * 1024 * 1024;

 private:
  struct DataTrigger {
    uint16_t handle;
    QByteArray sequence;
    bool ignoreCase;
    bool dataSeen;  // counts from the start unless added `afterData`
    // Input position (counted from the open) just after the last match.
    int64_t matchEnd = -1;
  };
  void SendFlowChar(char c);
  void CheckInputLevels();
  // Whether `tail` (the bytes seen so far) ends in the trigger's sequence.
  static bool Matches(const DataTrigger& t, const QByteArray& tail);
  // Counts byte `c`, seen after `tail`, towards the trigger; true when it fires.
  static bool Feed(DataTrigger& t, const QByteArray& tail, char c);
  void DropInput(qsizetype n);
  DataTrigger* FindTrigger(uint16_t handle);

  std::function<int64_t()> clockUs_;
  SerialSettings settings_;
  bool open_ = false;
  QString openDetail_;
  QByteArray outQueue_;
  QByteArray input_;
  int64_t inputBase_ = 0;  // position of input_[0], counted from the open
  QByteArray recent_;      // the last bytes received, for triggers split across reads
  std::vector<DataTrigger> triggers_;
  uint16_t nextHandle_ = 1;
  int lineErrors_ = 0;
  ModemLines lines_;
  bool rts_ = false;
  bool dtr_ = false;
  bool xoutHold_ = false;  // the far end sent XOFF
  bool xinHold_ = false;   // this side sent XOFF
  bool rtsHold_ = false;   // this side dropped RTS for a full input buffer
  int64_t lastPumpUs_ = 0;
  double budget_ = 0;
  OutputPacing pacing_;
  int64_t lastPacedUs_ = 0;  // when the last data byte was handed over paced
  char lastPacedChar_ = 0;
  bool pacedBefore_ = false;
  int64_t handedToDevice_ = 0;  // data bytes handed to the device since the open
  int64_t sentAtClose_ = 0;     // BytesSent when the port closed
};

}  // namespace corvelle::platform

Q_DECLARE_METATYPE(corvelle::platform::ModemLines)
