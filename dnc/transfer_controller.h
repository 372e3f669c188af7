#pragma once
// Start, Stop and the events of a DNC send: the start handshake (CTS, the
// start command, the ready response, leading NULs), the send through the own
// Xon/Xoff loop or the protocol engine, the end handshake, the panel's texts,
// buttons and time display. GUI-free: the DNC panel shows Panel() whenever
// PanelChanged fires and forwards its buttons here.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dnc/machine_table.h"
#include "dnc/port_setup.h"
#include "dnc/program_end_scanner.h"
#include "dnc/protocol_engine.h"
#include "dnc/resume_scanner.h"
#include "dnc/send_loop.h"
#include "dnc/transfer_clock.h"
#include "dnc/transfer_state.h"
#include "platform/serial/serial_link.h"

namespace corvelle::dnc {

// The status texts of a transfer (language-table number, built-in text).
namespace dnc_text {
inline constexpr DncText kNoInformation{0, "No information"};
inline constexpr DncText kCouldNotProcess{1008, "Could not process file"};
inline constexpr DncText kSendQuote{1009, "Send '"};
inline constexpr DncText kQuoteTo{1011, "' to "};
inline constexpr DncText kWaitingForMachine{1014, "Waiting for machine tool"};
inline constexpr DncText kMachineReady{1015, "Machine tool indicates ready to receive"};
inline constexpr DncText kSendInProgress{1017, "Send in progress"};
inline constexpr DncText kSendOperationInProgress{1017, "Send operation in progress"};
inline constexpr DncText kSendComplete{1018, "Send complete"};
inline constexpr DncText kFileSentWaiting{1019,
                                          "File sent - Waiting for response from machine tool"};
inline constexpr DncText kMachineCompletion{1020, "Machine tool indicates completion"};
inline constexpr DncText kSendCancelled{1021, "Send cancelled"};
inline constexpr DncText kReceiveCancelled{1022, "Receive cancelled"};
inline constexpr DncText kUnableToRestart{1024, "Unable to restart"};
inline constexpr DncText kPreparingQuote{1026, "Preparing '"};
inline constexpr DncText kForTransmissionTo{1027, "' for transmission to "};
inline constexpr DncText kLineError{1028, "Line error"};
inline constexpr DncText kProtocolFileSentWaiting{
    1030, "File Sent - waiting for response from machine tool"};
inline constexpr DncText kSendStoppedTimeout{1031, "Send stopped due to timeout"};
inline constexpr DncText kSendStopped{1032, "Send stopped"};
inline constexpr DncText kSendStoppedPrefix{1032, "Send stopped "};
inline constexpr DncText kUnableToHandshake{1033, "Unable to handshake with machine tool"};
inline constexpr DncText kFatalTimeOut{1034, "Send stopped due to fatal time out"};
inline constexpr DncText kFileCopied{1023, "File copied to editor"};
inline constexpr DncText kStoredAtEnd{1037, "End-of-data received - File stored in editor"};
inline constexpr DncText kReceiveStoppedPrefix{1039, "Receive stopped "};
inline constexpr DncText kProbableEnd{
    1036, "Sender has stopped transmitting - Probable end of data - Press Stop to store file"};
inline constexpr DncText kReceiveInProgress{1040, "Receive in progress"};
inline constexpr DncText kInitializingXmodem{1041, "Initializing XModem protocol"};
inline constexpr DncText kWaitingForData{1044, "Waiting for data from machine tool"};
inline constexpr DncText kXoffReceived{1043, "Waiting (Xoff received from machine tool)"};
inline constexpr DncText kClickStopToCancel{1137, "Click Stop to cancel transfer"};
// Texts of this program's own (no language-table number).
// After the end of data, when its answer would hold the line.
inline constexpr DncText kAnswerWithheld{
    -1, " - the end of data was not sent back: its EIA codes hold the Xoff character (0x13)"};
inline constexpr DncText kCharactersLost{
    -1, "Receive stopped - characters were lost on the line - Press Stop to store file"};
inline constexpr DncText kPressStopToStore{-1, " - Press Stop to store file"};
inline constexpr DncText kCancelledPartKept{
    -1, "Receive cancelled - what arrived is in the editor, marked incomplete"};
// Start reads what came before it, to ask about all of it.
inline constexpr DncText kReadingEarlyInput{
    -1, "Reading what came from the machine before Start - Click Stop to cancel"};
// Auto Save onto a file that a window has open.
inline constexpr DncText kOpenInWindow{
    -1, " is open in a window: close it first, or choose another name for the received program."};
inline constexpr DncText kReceivedUnsaved{
    -1, "\nThe received program was not saved: it is in a new window."};
// Memory ran out before a document held a received program: the bytes are
// kept, as they came, in a file the user is told of.
inline constexpr DncText kKeptInFile{
    -1,
    "Not enough memory to open the received program in the editor: its %1 characters are "
    "kept as received in %2"};
// No folder could take all of such a program (full disks): what is kept and
// what is missing from it, and why.
inline constexpr DncText kKeptInPart{
    -1,
    "Not enough memory to open the received program in the editor, and no folder could take "
    "all of it: the first %1 of its %2 characters are kept as received in %3; the last %4 "
    "could not be written (%5)"};
inline constexpr DncText kNotKept{
    -1,
    "Not enough memory to open the received program in the editor, and no folder could take "
    "it: its %1 characters could not be written (%2)"};
// A receive file could not take what came (after the file and the reason).
inline constexpr DncText kHeldInMemory{
    -1, " - %1 - what comes is kept in memory and stored with the program"};
// File > Exit while a receive runs.
inline constexpr DncText kStopReceiveAndExit{-1, "A receive is running: stop it and exit?"};
// A program whose first blocks came before Start and were discarded there.
inline constexpr DncText kLacksBeginning{
    -1,
    "The received program lacks its beginning: the %1 characters of it that came before Start "
    "were discarded"};
// After the caption of a received program that may not be whole.
inline constexpr DncText kIncompleteTitle{-1, " (incomplete)"};
inline constexpr DncText kNoEndMarkTitle{-1, " (no end-of-data mark)"};
// Status bar after a program saved by Auto Save without its end-of-data mark.
inline constexpr DncText kNoEndMarkWarning{
    -1, "No end-of-data mark came from the machine: check that the received program is complete"};
}  // namespace dnc_text

// How far a received program can be trusted, for the document it becomes.
enum class ReceivedState {
  Complete,    // its end-of-data mark came (XModem: the sender's end)
  NoEndMark,   // the sender fell silent without an end-of-data mark
  Incomplete,  // cut short: Stop, lost characters, a dropped line, a failed transfer
};

// Exactly 120 NULs lead a program when the machine asks for them, and at
// most 120 follow it.
inline constexpr int kNullCount = 120;

// What the panel shows. Texts are final (translated through the lookup).
struct DncPanelState {
  QString status = dnc_text::kNoInformation.english;  // lblDNCStatus
  QString oper;                                       // lblDNCOper
  QString sentChars = "0";                            // lblDNCSentChars
  QString totChars = "0";                             // lblDNCTotChars
  QString elapsed = "0";                              // lblDNCTElapsed
  QString estFinish = "0";                            // lblDNCTEstFinish
  QString cps = "0";                                  // lblDNCcps
  int progress = 0;                                   // DNCProgress, 0 to 100
  bool startEnabled = false;                          // cmdStart
  bool startBlinking = false;                         // Timer4 runs
  bool stopEnabled = false;                           // cmdStop
  bool saveAsEnabled = false;                         // cmdDNCSaveAs
  bool trackEnabled = true;                           // optBtnTrack
  bool lightsOn = false;                              // lgtController monitoring
  QString statusBar;                                  // status bar panel 0
};

// What Start needs to know about the active document window, and the
// question a receive's Start may put.
class DncSendHost {
 public:
  virtual ~DncSendHost() = default;
  virtual bool HasActiveDocument() = 0;
  // The window's DncPrepared and DncChanged flags.
  virtual bool ActiveDocumentPrepared() = 0;
  virtual bool ActiveDocumentChanged() = 0;
  virtual void SetActiveDocumentChanged() = 0;
  // File-name part of the path, or the caption of an untitled window.
  virtual QString ActiveDocumentName() = 0;
  // Prepares the send file again (sets the window's flags); false with the
  // text to show (empty: "Could not process file").
  virtual bool PrepareSendFile(QString* error) = 0;
  // A receive's Start found bytes that came before it: whether they begin
  // the program (true) or are discarded. `question` says what they are;
  // `keepByDefault` is the answer offered first.
  virtual bool KeepEarlyInput(const QString& question, bool keepByDefault) = 0;
};

// Which items of the "&DNC" menu are enabled when it opens.
struct DncMenuEnabling {
  bool send = false;
  bool receive = false;
  bool portExplorer = false;
  bool configuration = false;
};
DncMenuEnabling DncMenuState(bool panelShown, bool documentActive, int documentLines,
                             bool sendItems, bool receiveItems);

class DncTransferController : public QObject {
  Q_OBJECT
 public:
  enum class Phase {
    Idle,
    WaitCts,
    WaitReady,
    LeadingNulls,
    OwnLoop,
    Protocol,
    WaitDone,
    EarlyInput,     // reading what came before Start until the line is quiet
    EarlyQuestion,  // asking about it; what comes meanwhile waits at the port
    WaitFirstChar,
    // The receive went quiet without its end of data: its program waits
    // for Stop while what comes is read, the rest of it or the next program.
    Paused,
    Ended
  };

  DncTransferController(platform::SerialLink& link, TransferClock& clock, DncTransfer& transfer,
                        DncMachines& machines, QObject* parent = nullptr);
  ~DncTransferController() override;

  void SetTimeouts(const DncTimeouts& timeouts);
  void SetHost(DncSendHost* host) { host_ = host; }
  // Language-table lookup; the default gives the built-in texts.
  void SetTextLookup(std::function<QString(const DncText&)> lookup) { lookup_ = std::move(lookup); }
  // Wall-clock time for the time display.
  void SetNow(std::function<QDateTime()> now) { now_ = std::move(now); }
  void SetCloseAfterSend(bool on) { closeAfterSend_ = on; }
  // The comment starters a received program is read with for its end of
  // data (those of the editor's G-code documents).
  void SetCommentStarters(std::string starters) { commentStarters_ = std::move(starters); }

  // The Send item armed a send: the port is open, the protocol set and the
  // file prepared (`oper` is the operation line).
  void ArmSend(const QString& oper);
  // The Receive item armed a receive (port open, protocol set).
  void ArmReceive(const QString& oper);
  // The port's protocol settings (SetDncProtocol; EolChar from the preparation).
  void SetProtocolSettings(const DncProtocolSettings& settings);
  // The operation line again (Auto Save chose another name).
  void SetOperation(const QString& oper);
  // The size of the prepared send file, shown as the total.
  void SetPreparedCount(int64_t count);

  // Buttons and handlers of the panel.
  void cmdStartClick();
  void cmdStopClick();
  void optBtnTrackClick(bool down);
  // The active window is no longer the one being highlighted.
  void TrackingLost();
  void ShowDncTimes(int64_t total, int64_t done);
  // Close on the panel while received data waits: it is stored first.
  void StoreIfPending();
  // Close on the panel while a transfer runs: Stop, and the port closes
  // with the panel (a receive's Stop after a pause keeps it open otherwise).
  void StopForClose();

  const DncPanelState& Panel() const { return panel_; }
  Phase CurrentPhase() const { return phase_; }
  DncProtocol& Protocol() { return *protocol_; }
  const platform::SerialLink& Link() const { return link_; }
  XonXoffSendLoop& SendLoop() { return *loop_; }

 signals:
  void PanelChanged();
  // Select the line (1-based) of the block being sent in the tracked window.
  void HighlightBlock(int line);
  // -x: the send succeeded, close the main window.
  void CloseMainWindow();
  // A received program as document text (CR LF lines): open it as a new
  // untitled document, or save it under `autoSaveName` when that is set;
  // `state` says whether its caption warns that it may not be whole.
  void ReceivedProgram(QByteArray text, QString autoSaveName, corvelle::dnc::ReceivedState state);
  // A receive with an Auto Save name was stored: show "Received file saved
  // as" and close the panel.
  void AutoSaveClose();
  // The receive goes on with a further program after one that ended with
  // its end-of-data mark and was saved under `name` (the Auto Save name,
  // now used up): say so without closing the panel.
  void AutoSavedAndReceiving(QString name);
  void MessageBox(QString text);
  // A box about a received program, shown from the event loop.
  void Notice(QString text, bool warning);

 public:
  // Called by the handler of ReceivedProgram when no document could be
  // made to hold the program: its receive file is then kept for the user.
  void ProgramNotHeld() { programHeld_ = false; }
  // What became of a received program (saved under the Auto Save name, or
  // why not): while the receive runs on it stands on the status line, a box
  // would stand over Stop; it comes in a box (Notice) once the receive ended.
  void TellAboutStored(const QString& text, bool warning);

 private:
  // Hands the program in `path` to a document; when none holds it (memory
  // ran out) the file is kept under a name the user is told. True: held.
  // `lacking`: the bytes of its beginning that were discarded at Start.
  bool HandOver(const QString& path, const QByteArray& spill, const QString& autoSaveName,
                ReceivedState state, int64_t lacking = 0);
  // Keeps the file at `path` (and after it `spill`, bytes only memory held)
  // in the temporary folder, else beside the Auto Save name, else in the
  // user's home, and tells the user where and how much of it.
  void KeepForRecovery(const QString& path, const QByteArray& spill, const QString& autoSaveName);
  // A new private receive file; the reason when none can be made.
  QString MakeReceiveFile();
  const MEntry& Machine() const;
  QString Text(const DncText& t) const;
  void SetStatus(const DncText& t);
  void SetStatusText(const QString& text);
  void Changed();
  bool WaitForMachineAndSend();
  bool StartDncReceive();
  // The receive file of the next program; false (and the receive ended)
  // when none can be made.
  bool NewReceiveFile();
  // Bytes that came before Start are read until the line goes quiet or a
  // program ends in them, then kept or discarded as the user answers.
  void BeginEarlyInput();
  void ReadEarlyInput();
  // The splitter's parts of what came before Start: the bytes asked about,
  // and from a new program on the receive's.
  void TakeEarlyParts(const std::vector<ProgramSplitter::Part>& parts);
  void AskAboutEarlyInput();
  void AskAboutEarlyBytes();
  // Stop or a dropped line while Start still reads what came before it, or
  // asks about it: what was read is written to the receive file (not yet
  // answered for, it is kept as an incomplete program). Returns its size, 0
  // when nothing is kept.
  int64_t KeepEarlyBytes();
  // The start command, the ready answer, then the receive itself.
  void RequestReceive();
  // The protocol's end of a program: the end-of-data mark, data after it.
  void OnEndOfData();
  void OnNextProgram(bool endedWhole);
  void OnStoreFailed(const QString& error);
  // The status of a running receive, with what was saved and what failed.
  QString ReceivingText() const;
  void TellAfterReceive();
  void ShowFinalRate(int64_t done);
  // The bytes from before Start the question is about.
  QByteArray EarlyAsked() const;
  void AfterReceiveReady();
  void StartReceiving();
  // `autoSave`: the program is saved under the Auto Save name (a receive
  // that ended by itself); data kept after Stop or a failure opens unsaved.
  // True when a document holds the program (savedUnderName_: and was given
  // the Auto Save name).
  bool StoreReceivedFile(ReceivedState state, bool autoSave);
  // The document text of the receive file at `path`, which is removed.
  QByteArray ReceivedText(const QString& path, const QByteArray& spill) const;
  // Programs that ended with their end mark while the receive went on.
  void StoreEndedPrograms();
  // A receive that ended without being stored waits for Stop (or Close, or
  // the next Start) to become a document.
  void KeepPending(ReceivedState state, int64_t count);
  // Xon/Xoff characters are codes of an EIA tape: the line keeps them as data.
  void KeepFlowCharsAsData();
  // A receive ended by its quiet keeps reading while its program waits for
  // Stop (dnc/resume_scanner.h).
  void EnterPause();
  void ReadPaused();
  // What came after the pause is the rest of the program (`next` false) or
  // begins the next one; `leading` are its bytes so far.
  void ResumeAfterPause(bool next, const QByteArray& leading);
  // The bytes read after the pause that decided nothing go with the paused
  // program, which waits no more.
  void KeepPausedBytes();
  // The count and bar of a running send from what has left the port.
  void RefreshSendProgress();
  // Closes the port once queued output (an XModem cancel) has left.
  void CloseWhenSent();
  void FinishClose();
  void ConsumeSendInput();
  void ReceiveFinished(int code);
  void AfterCts();
  void AfterReady();
  void PutLeadingNulls();
  void StartSending();
  void SendFileXonXoff();
  void OnLoopFinished(XonXoffSendLoop::Outcome outcome, const QString& error);
  void EndHandshake(bool ownLoop);
  void AfterDone();
  void FinishSend();
  void EnterEnded();
  void ShowSendProgress(int64_t total);
  void OnTriggerData(quint16 handle);
  void OnLineError();
  void OnProtocolError(int code);
  void OnProtocolStatus(int status);
  void OnProtocolFinish(int code);
  void OnDisconnected();
  void ReleaseTrigger();

  platform::SerialLink& link_;
  TransferClock& clock_;
  DncTransfer& transfer_;
  DncMachines& machines_;
  DncTimeouts timeouts_;
  DncSendHost* host_ = nullptr;
  std::function<QString(const DncText&)> lookup_;
  std::function<QDateTime()> now_;
  bool closeAfterSend_ = false;
  std::string commentStarters_{kProgramCommentStarters};
  DncProtocolSettings protocolSettings_;
  std::unique_ptr<DncProtocol> protocol_;
  std::unique_ptr<XonXoffSendLoop> loop_;
  std::unique_ptr<TransferTimer> timer2_;     // flow state of the own loop
  std::unique_ptr<TransferTimer> timer3_;     // time display
  std::unique_ptr<TransferTimer> pollTimer_;  // leading NULs waiting for room
  std::unique_ptr<TransferTimer> closeTimer_;
  std::unique_ptr<TransferTimer> drainTimer_;     // Stop: the cancel bytes leave first
  std::unique_ptr<TransferTimer> progressTimer_;  // the count and bar while a send runs
  int64_t drainDeadlineUs_ = 0;
  bool drainSettling_ = false;
  DncPanelState panel_;
  Phase phase_ = Phase::Idle;
  uint16_t awaitHandle_ = 0;  // the response trigger a wait runs for
  bool restoreFlow_ = false;  // software flow was on before a handshake
  bool doneFromOwnLoop_ = false;
  bool stopping_ = false;
  bool receiveLost_ = false;  // the line lost characters of the running receive
  bool programHeld_ = true;   // the last program handed over is in a document
  QString storeNote_;         // why received bytes are held in memory
  QString autoSaveFolder_;    // of the Auto Save name the receive began with
  // No at Start discarded the beginning of the program now coming: its
  // size, until that program is stored.
  int64_t discardedBeginning_ = 0;
  bool savedUnderName_ = false;  // the last program stored was given the Auto Save name
  QString storedLacks_;          // what the last program stored lacks; empty: nothing
  QString savedNote_;            // what became of the last program stored while the receive ran on
  std::vector<std::pair<QString, bool>> notes_;  // all of it, for the boxes (warning or not)
  std::unique_ptr<TransferTimer> noticeTimer_;
  ReceivedState pendingState_ = ReceivedState::NoEndMark;  // of the data ReceivePending keeps
  int nullsLeft_ = 0;
  QDateTime startTime_;
  // What came before Start: the bytes asked about, and those after a program
  // end in them (a new program), and the end bytes after it not yet placed.
  ProgramSplitter earlySplit_;
  // After a pause: the paused program's bytes (its LF), those read and not
  // yet placed, and what tells the two apart.
  ResumeScanner resume_;
  QByteArray pausedTail_, undecided_;
  QString withheldNote_;  // the end of data could not be answered
  bool resumed_ = false;  // the receive went on after a pause: Stop keeps the port open
  bool closing_ = false;  // Stop comes from Close: the port closes
  QByteArray early_, earlyAfter_;
  bool earlyEnded_ = false;                    // a program ended in them and data followed
  std::unique_ptr<TransferTimer> earlyTimer_;  // the line's quiet before the question
  int64_t earlyBeganUs_ = 0;                   // when Start began to read them
  QByteArray earlyHeld_;    // of those kept at a Stop, what the receive file did not take
  QByteArray leading_;      // what the receive stores first, as if it had just come
  QByteArray leadingKept_;  // before it: early bytes kept as the program's beginning
  struct EndedProgram {
    QString path;
    ReceivedState state;
    QString autoSaveName;
    QByteArray spill;  // what its file could not take
    int64_t lacking;   // bytes of its beginning discarded at Start
  };
  std::vector<EndedProgram> ended_;  // not yet documents, in the order they came
  std::unique_ptr<TransferTimer> storeTimer_;
};

}  // namespace corvelle::dnc

Q_DECLARE_METATYPE(corvelle::dnc::ReceivedState)
