#include "dnc/transfer_controller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include "dnc/dnc_times.h"
#include "dnc/early_input.h"
#include "dnc/end_of_data.h"
#include "dnc/received_file.h"
#include "dnc/received_file_recovery.h"
#include "platform/temporary_folder.h"

namespace corvelle::dnc {

using platform::FlowState;
using platform::SoftwareFlow;
namespace t = dnc_text;

namespace {
// Beyond the line time of what is queued, how long Stop waits for an XModem
// cancel (which follows the receiver's answer to the block on the line, or
// a second of quiet) to leave before the port closes anyway.
constexpr int64_t kCancelDrainMarginUs = 2500 * 1000;
// After the queue has emptied, how long the port stays open for the last
// characters to reach the far end.
constexpr int64_t kCloseSettleUs = 100 * 1000;
// The bar of a send that went whole.
constexpr int kProgressFull = 100;
}  // namespace

DncMenuEnabling DncMenuState(bool panelShown, bool documentActive, int documentLines,
                             bool sendItems, bool receiveItems) {
  DncMenuEnabling e;
  e.send = !panelShown && documentActive && documentLines > 1 && sendItems;
  e.receive = !panelShown && receiveItems;
  e.portExplorer = !panelShown;
  e.configuration = !panelShown;
  return e;
}

DncTransferController::DncTransferController(platform::SerialLink& link, TransferClock& clock,
                                             DncTransfer& transfer, DncMachines& machines,
                                             QObject* parent)
    : QObject(parent),
      link_(link),
      clock_(clock),
      transfer_(transfer),
      machines_(machines),
      lookup_([](const DncText& text) { return QString::fromLatin1(text.english); }),
      now_([] { return QDateTime::currentDateTime(); }) {
  protocol_ = std::make_unique<DncProtocol>(link_, clock_);
  loop_ = std::make_unique<XonXoffSendLoop>(link_, clock_);
  timer2_ = clock_.CreateTimer([this] {
    timer2_->Start(timeouts_.flowStatusMs * 1000);
    SetStatusText(link_.GetFlowState() == FlowState::XOutHold
                      ? QString::fromStdString(transfer_.XoffStatusText)
                      : QString::fromStdString(transfer_.SendStatusText));
  });
  timer3_ = clock_.CreateTimer([this] {
    timer3_->Start(timeouts_.timesIntervalMs * 1000);
    ShowDncTimes(transfer_.DncTotalChars, transfer_.DncDoneChars);
  });
  pollTimer_ = clock_.CreateTimer([this] { PutLeadingNulls(); });
  closeTimer_ = clock_.CreateTimer([this] { emit CloseMainWindow(); });
  drainTimer_ = clock_.CreateTimer([this] { CloseWhenSent(); });
  earlyTimer_ = clock_.CreateTimer([this] { AskAboutEarlyInput(); });
  storeTimer_ = clock_.CreateTimer([this] { StoreEndedPrograms(); });
  noticeTimer_ = clock_.CreateTimer([this] {
    for (const auto& [text, warning] : std::exchange(notes_, {})) emit Notice(text, warning);
  });
  progressTimer_ = clock_.CreateTimer([this] {
    progressTimer_->Start(timeouts_.flowStatusMs * 1000);
    RefreshSendProgress();
  });
  connect(&link_, &platform::SerialLink::TriggerData, this, &DncTransferController::OnTriggerData);
  connect(&link_, &platform::SerialLink::TriggerLineError, this, [this] { OnLineError(); });
  connect(&link_, &platform::SerialLink::ModemLinesChanged, this, [this] {
    if (phase_ == Phase::WaitCts && link_.CTS()) AfterCts();
  });
  connect(&link_, &platform::SerialLink::TriggerAvail, this, [this] {
    if (phase_ == Phase::WaitFirstChar && !transfer_.StopRequested)
      StartReceiving();
    else if (phase_ == Phase::EarlyInput)
      ReadEarlyInput();
    else if (phase_ == Phase::Paused)
      ReadPaused();
    else
      ConsumeSendInput();
  });
  connect(&link_, &platform::SerialLink::Disconnected, this,
          &DncTransferController::OnDisconnected);
  connect(protocol_.get(), &DncProtocol::ProtocolError, this,
          &DncTransferController::OnProtocolError);
  connect(protocol_.get(), &DncProtocol::ProtocolStatus, this,
          &DncTransferController::OnProtocolStatus);
  connect(protocol_.get(), &DncProtocol::ProtocolFinish, this,
          &DncTransferController::OnProtocolFinish);
  connect(protocol_.get(), &DncProtocol::EndOfData, this, &DncTransferController::OnEndOfData);
  connect(protocol_.get(), &DncProtocol::NextProgram, this, &DncTransferController::OnNextProgram);
  connect(protocol_.get(), &DncProtocol::StoreFailed, this, &DncTransferController::OnStoreFailed);
  connect(loop_.get(), &XonXoffSendLoop::Progress, this, [this](qint64 sent, qint64 total) {
    transfer_.DncDoneChars = static_cast<int32_t>(sent);
    ShowSendProgress(total);
  });
  connect(loop_.get(), &XonXoffSendLoop::BlockSent, this, [this](int line) {
    if (transfer_.TrackBlocks) emit HighlightBlock(line);
  });
  connect(loop_.get(), &XonXoffSendLoop::Finished, this, &DncTransferController::OnLoopFinished);
}

DncTransferController::~DncTransferController() = default;

void DncTransferController::SetTimeouts(const DncTimeouts& timeouts) {
  timeouts_ = timeouts;
  protocol_->SetTimeouts(timeouts);
  loop_->SetTimeouts(timeouts);
}

const MEntry& DncTransferController::Machine() const {
  return machines_.MachineTable[static_cast<size_t>(machines_.CurrentMachine)];
}

QString DncTransferController::Text(const DncText& text) const { return lookup_(text); }

void DncTransferController::Changed() { emit PanelChanged(); }

void DncTransferController::SetStatus(const DncText& text) { SetStatusText(Text(text)); }

void DncTransferController::SetStatusText(const QString& text) {
  panel_.status = text;
  Changed();
}

void DncTransferController::SetProtocolSettings(const DncProtocolSettings& settings) {
  protocolSettings_ = settings;
}

void DncTransferController::SetOperation(const QString& oper) {
  panel_.oper = oper;
  Changed();
}

void DncTransferController::SetPreparedCount(int64_t count) {
  panel_.totChars = QString::number(count);
  Changed();
}

void DncTransferController::ArmSend(const QString& oper) {
  transfer_.DncMode = kDncModeSend;
  phase_ = Phase::Idle;
  panel_.oper = oper;
  panel_.status = Text({1007, "Ready"});
  panel_.startEnabled = true;
  panel_.startBlinking = true;
  panel_.stopEnabled = false;
  panel_.progress = 0;
  panel_.sentChars.clear();
  Changed();
}

void DncTransferController::ArmReceive(const QString& oper) {
  transfer_.DncMode = kDncModeReceive;
  phase_ = Phase::Idle;
  panel_.oper = oper;
  panel_.status = Text({1007, "Ready"});
  panel_.startEnabled = true;
  panel_.startBlinking = false;
  panel_.stopEnabled = false;
  panel_.saveAsEnabled = true;
  // A receive has no total, and counts nothing before it runs: the last
  // send's figures must not stand there.
  panel_.totChars.clear();
  panel_.sentChars.clear();
  transfer_.DncDoneChars = 0;
  panel_.progress = 0;
  KeepFlowCharsAsData();
  Changed();
}

void DncTransferController::KeepFlowCharsAsData() {
  // From the moment the port is armed: a byte that came before Start, or in
  // the same read as the ready answer, is seen by the line before the
  // receive itself starts.
  if (protocolSettings_.FlowCharsAreData && link_.IsOpen())
    link_.SetSoftwareFlow(SoftwareFlow::None);
}

void DncTransferController::cmdStartClick() {
  if (drainTimer_->IsActive()) FinishClose();
  if (transfer_.DncMode == kDncModeSend && (!host_ || !host_->HasActiveDocument())) return;
  if (transfer_.DncMode != kDncModeSend && transfer_.DncMode != kDncModeReceive) return;
  // A program the last receive left waiting becomes a document before a new
  // transfer could take its place.
  StoreIfPending();
  if (transfer_.TransferStarted && transfer_.DncMode == kDncModeReceive) {
    // Only a port that Stop closed opens again: opening an open one again
    // would throw away what the control sent meanwhile (asked about below)
    // and forget that our XOFF holds it.
    if (!link_.IsOpen()) {
      const DncPortOpen opened = OpenDncPort(link_, Machine());
      if (!opened.open) {
        SetStatus(t::kUnableToRestart);
        return;
      }
    }
    protocolSettings_ = SetDncProtocol(Machine(), protocolSettings_);
  } else if (transfer_.TransferStarted) {
    const DncPortOpen opened = OpenDncPort(link_, Machine());
    if (!opened.open) {
      SetStatus(opened.text);
      SetStatus(t::kUnableToRestart);
      return;
    }
    protocolSettings_ = SetDncProtocol(Machine(), protocolSettings_);
    const QString machineName = QString::fromStdString(Machine().Name);
    const QString name = host_->ActiveDocumentName();
    if (!host_->ActiveDocumentPrepared()) {
      host_->SetActiveDocumentChanged();
      panel_.oper = Text(t::kSendQuote) + name + Text(t::kQuoteTo) + machineName + " ";
      Changed();
    }
    if (host_->ActiveDocumentChanged()) {
      SetStatusText(Text(t::kPreparingQuote) + name + Text(t::kForTransmissionTo) + machineName);
      QString error;
      if (!host_->PrepareSendFile(&error)) {
        panel_.status = error.isEmpty() ? Text(t::kCouldNotProcess) : error;
        panel_.startEnabled = false;
        Changed();
        return;
      }
    }
  }
  protocolSettings_.AsciiEOLChar = transfer_.EolChar;
  panel_.lightsOn = true;
  panel_.status.clear();
  panel_.sentChars = "0";
  transfer_.StopRequested = false;
  stopping_ = false;
  resumed_ = false;
  panel_.stopEnabled = true;
  panel_.saveAsEnabled = false;
  transfer_.TransferStarted = true;
  panel_.startBlinking = false;
  transfer_.ReceivePending = false;
  panel_.statusBar = Text(t::kClickStopToCancel);
  panel_.startEnabled = false;
  Changed();
  if (transfer_.DncMode == kDncModeReceive)
    StartDncReceive();
  else
    WaitForMachineAndSend();
}

QString DncTransferController::MakeReceiveFile() {
  if (!transfer_.DncTempFile.empty()) QFile::remove(QString::fromStdString(transfer_.DncTempFile));
  transfer_.DncTempFile.clear();
  // A private file of our own: a fixed name in the shared temporary folder
  // could be planted, and two editors would write into each other's.
  QTemporaryFile file(platform::TemporaryFolder() + "/edtXXXXXX");
  file.setAutoRemove(false);
  if (!file.open()) return file.fileTemplate() + ": " + file.errorString();
  transfer_.DncTempFile = file.fileName().toStdString();
  file.close();
  return QString();
}

bool DncTransferController::NewReceiveFile() {
  const QString error = MakeReceiveFile();
  if (error.isEmpty()) return true;
  panel_.status = Text(t::kReceiveStoppedPrefix) + error;
  EnterEnded();
  return false;
}

bool DncTransferController::StartDncReceive() {
  transfer_.EndOfDataSeen = false;
  discardedBeginning_ = 0;
  autoSaveFolder_ = transfer_.AutoSaveName.empty()
                        ? QString()
                        : QFileInfo(QString::fromStdString(transfer_.AutoSaveName)).absolutePath();
  storeNote_.clear();
  savedNote_.clear();
  withheldNote_.clear();
  receiveLost_ = false;
  leading_.clear();
  if (!NewReceiveFile()) return false;
  ShowDncTimes(-1, 0);
  timer3_->Start(timeouts_.timesIntervalMs * 1000);
  panel_.progress = 0;
  Changed();
  const MEntry& m = Machine();
  if (m.Protocol == 0) {
    KeepFlowCharsAsData();
    // With a ready answer, what came before it is dropped with it.
    if (m.TriggerText(kTrigReceiveReady).empty() && link_.CharReady() > 0) {
      BeginEarlyInput();
      return true;
    }
  }
  RequestReceive();
  return true;
}

void DncTransferController::RequestReceive() {
  if (transfer_.StopRequested) return;
  const MEntry& m = Machine();
  if (m.Protocol == 0) {
    const std::string start = m.TriggerText(kTrigReceiveStart);
    if (!start.empty()) link_.PutString(QByteArray::fromStdString(start));
    const std::string ready = m.TriggerText(kTrigReceiveReady);
    if (!ready.empty()) {
      awaitHandle_ = link_.AddDataTrigger(QByteArray::fromStdString(ready), false);
      transfer_.AwaitingResponse = true;
      phase_ = Phase::WaitReady;
      SetStatus(t::kWaitingForMachine);
      return;
    }
  }
  AfterReceiveReady();
}

void DncTransferController::BeginEarlyInput() {
  // The control may hold more behind our XOFF than the port took: what
  // continues the bytes the user is asked about is read first, until the
  // line goes quiet or a program ends in them and another begins.
  phase_ = Phase::EarlyInput;
  early_.clear();
  earlyAfter_.clear();
  earlyEnded_ = false;
  panel_.status = Text(t::kReadingEarlyInput);
  earlyBeganUs_ = clock_.NowUs();
  earlySplit_.Reset(QByteArray::fromStdString(Machine().TriggerText(kTrigReceiveStop)),
                    Machine().CharCode == 1, commentStarters_);
  ReadEarlyInput();
}

QByteArray DncTransferController::EarlyAsked() const {
  return earlyEnded_ ? early_ : early_ + earlySplit_.Held();
}

void DncTransferController::TakeEarlyParts(const std::vector<ProgramSplitter::Part>& parts) {
  for (const ProgramSplitter::Part& part : parts) {
    if (earlyEnded_) {
      if (part.kind == ProgramSplitter::Part::Kind::Data) earlyAfter_ += part.bytes;
      continue;
    }
    if (part.kind == ProgramSplitter::Part::Kind::Next) {
      // What began the new program goes with it.
      const auto moved = static_cast<qsizetype>(std::min<int64_t>(part.moved, early_.size()));
      earlyAfter_ = early_.right(moved) + earlyAfter_;
      early_.chop(moved);
      earlyEnded_ = true;
    }
    if (part.kind == ProgramSplitter::Part::Kind::Data) early_ += part.bytes;
  }
}

void DncTransferController::ReadEarlyInput() {
  if (phase_ != Phase::EarlyInput) return;
  const QByteArray in = link_.Read();
  if (earlyEnded_) {
    earlyAfter_ += in;
  } else {
    TakeEarlyParts(earlySplit_.Take(in));
    // From a new program on, the bytes are the receive's, held ones too.
    if (earlyEnded_) earlyAfter_ += earlySplit_.Held();
  }
  panel_.sentChars = QString::number(EarlyAsked().size());
  Changed();
  // The question waits for the line's quiet, but no longer than the limit,
  // or comes at once when a new program follows a whole one; never inside
  // the port's own event.
  const int64_t left =
      std::max<int64_t>(0, earlyBeganUs_ + timeouts_.earlyLimitMs * 1000 - clock_.NowUs());
  earlyTimer_->Start(earlyEnded_ ? 0 : std::min(timeouts_.earlyQuietMs * 1000, left));
}

void DncTransferController::AskAboutEarlyInput() {
  if (phase_ != Phase::EarlyInput || transfer_.StopRequested) return;
  try {
    AskAboutEarlyBytes();
  } catch (const std::bad_alloc&) {
    // Too little memory even to show them: what came is kept for the user,
    // and the panel can start again.
    const QByteArray bytes = EarlyAsked() + std::exchange(earlyAfter_, {}) + link_.Read();
    early_.clear();
    earlySplit_.Reset({}, false);
    ShowDncTimes(0, -1);
    EnterEnded();
    KeepForRecovery(QString(), bytes, QString::fromStdString(transfer_.AutoSaveName));
  }
}

void DncTransferController::AskAboutEarlyBytes() {
  phase_ = Phase::EarlyQuestion;
  // Blocks after an end in them that have not told what they are begin the
  // program to come, not the tail asked about.
  if (!earlyEnded_) {
    TakeEarlyParts(earlySplit_.Settle());
    if (earlyEnded_) earlyAfter_ += earlySplit_.Held();
  }
  // The bytes stay where they are while the question stands: a Stop or a
  // line gone meanwhile keeps them all for the user.
  QByteArray asked = EarlyAsked();
  EarlyInput early = DescribeEarlyInput(asked, Machine(), commentStarters_);
  // The beginning of a program asked about between the CR and the LF of a
  // line end: the LF would come after the answer, and the rest of a program
  // whose beginning was discarded would open with a blank line made of it.
  // The question stops at the line before (when that holds program data
  // too); the last line goes to the receive whole.
  const qsizetype lines = LinesBeforeTrailingCr(asked);
  QByteArray heldBack;
  if (lines > 0 && !earlyEnded_ && !early.holdsEnd && earlySplit_.Held().isEmpty() &&
      Machine().CharCode != 1) {
    const EarlyInput before = DescribeEarlyInput(asked.left(lines), Machine(), commentStarters_);
    if (before.programData && !before.holdsEnd) {
      heldBack = asked.mid(lines);
      asked.truncate(lines);
      early = before;
    }
  }
  // A leader of blanks or NULs holds nothing that could mix into a program.
  const bool ask = !early.first.isEmpty();
  const bool keepByDefault = !early.holdsEnd || early.whole;
  const bool keep =
      !ask ||
      (host_ ? host_->KeepEarlyInput(
                   EarlyInputQuestion(early, QString::fromStdString(Machine().Name)), keepByDefault)
             : keepByDefault);
  if (transfer_.StopRequested || phase_ != Phase::EarlyQuestion) return;
  // The answer is about exactly the bytes shown: what came after them, also
  // while the question stood, is the receive's. Kept as the beginning of
  // the program, they end nothing (a whole program is read as one).
  const bool asBeginning = keep && ask && !early.whole;
  // Discarded, the beginning of a program the control goes on sending
  // leaves the rest of it without its first blocks: never passed off as
  // whole, and said.
  discardedBeginning_ =
      !keep && ask && !earlyEnded_ && !early.holdsEnd && early.programData ? asked.size() : 0;
  leadingKept_ = asBeginning ? asked : QByteArray();
  leading_ = (keep && !asBeginning ? asked : QByteArray()) + heldBack + earlyAfter_;
  early_.clear();
  earlyAfter_.clear();
  earlyEnded_ = false;
  earlySplit_.Reset({}, false);
  panel_.sentChars = "0";
  RequestReceive();
}

void DncTransferController::AfterReceiveReady() {
  if (transfer_.StopRequested) return;
  SetStatus(t::kWaitingForData);
  protocol_->SetFileMask(QString::fromStdString(transfer_.DncTempFile));
  if (Machine().Protocol == 0) {
    // Counted only after data: a tape's leading "%" opens the program. The
    // receive itself finds it in what it stores, so that data after it can
    // begin a program of its own.
    protocol_->SetEndOfData(QByteArray::fromStdString(Machine().TriggerText(kTrigReceiveStop)),
                            Machine().CharCode == 1, commentStarters_);
    transfer_.EndOfDataSeen = false;
    // Bytes kept from before Start are received at once: waiting for more
    // would hold them where a Stop finds nothing to store.
    if (link_.CharReady() == 0 && leading_.isEmpty() && leadingKept_.isEmpty()) {
      phase_ = Phase::WaitFirstChar;  // the next received byte goes on
      return;
    }
  }
  StartReceiving();
}

void DncTransferController::StartReceiving() {
  phase_ = Phase::Protocol;
  protocol_->SetSettings(protocolSettings_);
  if (Machine().Protocol != 0) protocol_->SetEndOfData({}, false);
  protocol_->StartReceive(std::exchange(leading_, QByteArray()),
                          std::exchange(leadingKept_, QByteArray()));
}

void DncTransferController::OnEndOfData() {
  if (transfer_.DncMode != kDncModeReceive) return;
  // Back as the line carries it (an EIA machine's end typed as text goes
  // in its EIA codes), but never a flow character that would hold the
  // control: then the user is told it was not sent.
  const MEntry& m = Machine();
  const QByteArray stop = QByteArray::fromStdString(m.TriggerText(kTrigReceiveStop));
  const bool xonXoff = m.Handshake == 1 || m.Handshake == 3;
  const QByteArray answer = EndOfDataAnswer(stop, m.CharCode == 1, xonXoff);
  if (!answer.isEmpty()) link_.PutString(answer);
  if (!stop.isEmpty() && answer.isEmpty()) withheldNote_ = Text(t::kAnswerWithheld);
  transfer_.EndOfDataSeen = true;
  SetStatusText(Text({1025, "End-of-data received from machine tool - Closing Files"}) +
                withheldNote_);
}

void DncTransferController::OnNextProgram(bool endedWhole) {
  // The program before is whole (unless the line lost characters): it
  // becomes a document as the end of a receive makes one, Auto Save and
  // all, and what follows goes into a file of its own. What came before a
  // tape without program data is no program: never saved under its name.
  // The document opens from the event loop, not inside the port's event:
  // opening it may ask.
  const int64_t lacking = std::exchange(discardedBeginning_, 0);
  const bool whole = endedWhole && !receiveLost_ && lacking == 0;
  const ReceivedState state = receiveLost_ || lacking > 0 ? ReceivedState::Incomplete
                              : !endedWhole               ? ReceivedState::NoEndMark
                                                          : ReceivedState::Complete;
  ended_.push_back({QString::fromStdString(transfer_.DncTempFile), state,
                    whole ? QString::fromStdString(transfer_.AutoSaveName) : QString(),
                    protocol_->TakeSpill(), lacking});
  if (whole) transfer_.AutoSaveName.clear();
  transfer_.DncTempFile.clear();
  transfer_.EndOfDataSeen = false;
  storeTimer_->Start(0);
  // Without a file for it the next program is received all the same, into
  // memory (StoreFailed says why).
  storeNote_.clear();
  const QString error = MakeReceiveFile();
  protocol_->ContinueInto(QString::fromStdString(transfer_.DncTempFile));
  if (!error.isEmpty()) OnStoreFailed(error);
  panel_.status = ReceivingText();
  Changed();
}

QString DncTransferController::ReceivingText() const {
  // A program saved while the receive runs on is told where the receive's
  // state is: a box would stand over Stop.
  const QString saved = savedNote_.isEmpty() ? QString() : savedNote_ + " - ";
  return saved + Text(t::kReceiveInProgress) + storeNote_ + withheldNote_;
}

void DncTransferController::TellAboutStored(const QString& text, bool warning) {
  notes_.emplace_back(text, warning);
  if (phase_ != Phase::Protocol || transfer_.DncMode != kDncModeReceive) {
    TellAfterReceive();
    return;
  }
  QString line = text;
  savedNote_ = line.replace('\n', ' ');
  if (!transfer_.EndOfDataSeen) panel_.status = ReceivingText();
  Changed();
}

void DncTransferController::TellAfterReceive() {
  // Once the receive is over, Stop is no longer needed: what was said on
  // the panel while it ran comes in a box as well, from the event loop.
  if (!notes_.empty()) noticeTimer_->Start(0);
}

void DncTransferController::OnStoreFailed(const QString& error) {
  if (error.isEmpty()) return;  // said already, when the file could not be made
  storeNote_ = Text(t::kHeldInMemory).arg(error);
  panel_.status = ReceivingText();
  Changed();
}

void DncTransferController::StoreEndedPrograms() {
  storeTimer_->Stop();
  while (!ended_.empty()) {
    const EndedProgram p = ended_.front();
    ended_.erase(ended_.begin());
    if (HandOver(p.path, p.spill, p.autoSaveName, p.state, p.lacking) && !p.autoSaveName.isEmpty())
      emit AutoSavedAndReceiving(p.autoSaveName);
  }
}

QByteArray DncTransferController::ReceivedText(const QString& path, const QByteArray& spill) const {
  QFile file(path);
  QByteArray data;
  if (!path.isEmpty() && file.open(QIODevice::ReadOnly)) data = file.readAll();
  file.close();
  data += spill;
  const bool xmodem = Machine().Protocol != 0;
  const std::string text = StoreReceivedText(data.toStdString(), Machine(), xmodem);
  return QByteArray::fromStdString(text);
}

bool DncTransferController::HandOver(const QString& path, const QByteArray& spill,
                                     const QString& autoSaveName, ReceivedState state,
                                     int64_t lacking) {
  // The receive file goes only once a document holds its program.
  programHeld_ = true;
  try {
    const QByteArray text = ReceivedText(path, spill);
    emit ReceivedProgram(text, autoSaveName, state);
  } catch (const std::bad_alloc&) {
    programHeld_ = false;
  }
  if (programHeld_) {
    if (!path.isEmpty()) QFile::remove(path);
  } else {
    KeepForRecovery(path, spill, autoSaveName);
  }
  if (lacking > 0) TellAboutStored(Text(t::kLacksBeginning).arg(lacking), true);
  return programHeld_;
}

void DncTransferController::KeepForRecovery(const QString& path, const QByteArray& spill,
                                            const QString& autoSaveName) {
  // Under a name of its own that no later receive or Close removes. A
  // temporary folder that is full leaves the folder the user chose for
  // received programs, then the home folder, to take it.
  const QString chosen =
      !autoSaveName.isEmpty() ? autoSaveName : QString::fromStdString(transfer_.AutoSaveName);
  const QString chosenFolder =
      chosen.isEmpty() ? autoSaveFolder_ : QFileInfo(chosen).absolutePath();
  QStringList folders;
  for (const QString& folder : {platform::TemporaryFolder(), chosenFolder, QDir::homePath()}) {
    if (!folder.isEmpty() && !folders.contains(QDir::cleanPath(folder)))
      folders << QDir::cleanPath(folder);
  }
  const RecoveredProgram kept = KeepReceivedProgram(
      path, spill, folders, "received-" + now_().toString("yyyyMMdd-hhmmss-zzz") + ".nc");
  if (!path.isEmpty() && path == QString::fromStdString(transfer_.DncTempFile))
    transfer_.DncTempFile.clear();
  // One pass over the text: a name holding "%1" stays as it is.
  const QString total = QString::number(kept.total);
  const QString text = kept.Whole() ? Text(t::kKeptInFile).arg(total, kept.path)
                       : kept.path.isEmpty()
                           ? Text(t::kNotKept).arg(total, kept.error)
                           : Text(t::kKeptInPart)
                                 .arg(QString::number(kept.kept), total, kept.path,
                                      QString::number(kept.total - kept.kept), kept.error);
  // While the receive runs on it is told on the panel, not in a box over Stop.
  if (phase_ != Phase::Protocol) panel_.status = text;
  TellAboutStored(text, true);
  Changed();
}

bool DncTransferController::StoreReceivedFile(ReceivedState state, bool autoSave) {
  // Programs that ended before this one become documents first.
  StoreEndedPrograms();
  savedUnderName_ = false;
  storedLacks_.clear();
  const QByteArray spill = std::exchange(earlyHeld_, {}) + protocol_->TakeSpill();
  if (transfer_.DncTempFile.empty() && spill.isEmpty()) {
    emit MessageBox(Text({1042, "No current received file"}));
    return false;
  }
  // Without its first blocks a program is not whole, whatever its end:
  // never saved under the name chosen for it.
  const int64_t lacking = std::exchange(discardedBeginning_, 0);
  if (lacking > 0) {
    state = ReceivedState::Incomplete;
    autoSave = false;
    storedLacks_ = " - " + Text(t::kLacksBeginning).arg(lacking);
  }
  const QString name = autoSave ? QString::fromStdString(transfer_.AutoSaveName) : QString();
  const bool held =
      HandOver(QString::fromStdString(transfer_.DncTempFile), spill, name, state, lacking);
  savedUnderName_ = held && !name.isEmpty();
  // Kept for recovery, the program is where the panel now says: what its
  // receive file could not take is no longer in memory waiting for it.
  if (!held) storeNote_.clear();
  return held;
}

void DncTransferController::StoreIfPending() {
  KeepPausedBytes();
  if (!transfer_.ReceivePending) return;
  transfer_.ReceivePending = false;
  StoreReceivedFile(pendingState_, false);
}

void DncTransferController::StopForClose() {
  closing_ = true;
  cmdStopClick();
  closing_ = false;
}

void DncTransferController::KeepPending(ReceivedState state, int64_t count) {
  pendingState_ = state;
  panel_.sentChars = QString::number(count);
  transfer_.ReceivePending = true;
}

void DncTransferController::EnterPause() {
  phase_ = Phase::Paused;
  KeepFlowCharsAsData();
  pausedTail_.clear();
  undecided_.clear();
  resume_.Reset(Machine().CharCode == 1, commentStarters_);
  resume_.Pause(protocol_->ReadEndedProgram(
      [this](const QByteArray& bytes) { return resume_.ReadProgram(bytes); }));
  if (link_.CharReady() > 0) ReadPaused();
}

void DncTransferController::ReadPaused() {
  if (phase_ != Phase::Paused) return;
  const QByteArray in = link_.Read();
  for (qsizetype i = 0; i < in.size(); ++i) {
    const ResumeScanner::Byte b = resume_.Feed(in.at(i));
    if (b == ResumeScanner::Byte::Paused) {
      pausedTail_ += in.at(i);
    } else if (b == ResumeScanner::Byte::Undecided) {
      undecided_ += in.at(i);
    } else {
      ResumeAfterPause(b == ResumeScanner::Byte::Next, undecided_ + in.mid(i));
      return;
    }
  }
  // The count moves with what came, placed or not.
  panel_.sentChars =
      QString::number(protocol_->ReceivedInAll() + pausedTail_.size() + undecided_.size());
  Changed();
}

void DncTransferController::ResumeAfterPause(bool next, const QByteArray& leading) {
  const QByteArray paused = std::exchange(pausedTail_, {});
  undecided_.clear();
  transfer_.ReceivePending = false;
  resumed_ = true;
  phase_ = Phase::Protocol;
  panel_.lightsOn = true;
  panel_.startEnabled = false;
  panel_.stopEnabled = true;
  panel_.saveAsEnabled = false;
  panel_.statusBar = Text(t::kClickStopToCancel);
  panel_.status = ReceivingText();
  timer3_->Start(timeouts_.timesIntervalMs * 1000);
  Changed();
  if (protocol_->ResumeReceive(paused, leading, next)) return;
  // It cannot go on (never while the port is open): what came waits with
  // the program for Stop.
  phase_ = Phase::Ended;
  protocol_->KeepWithEnded(paused + leading);
  transfer_.ReceivePending = true;
  panel_.startEnabled = true;
  panel_.statusBar.clear();
  panel_.status = Text(t::kProbableEnd);
  Changed();
}

void DncTransferController::KeepPausedBytes() {
  if (phase_ != Phase::Paused) return;
  phase_ = Phase::Ended;
  protocol_->KeepWithEnded(std::exchange(pausedTail_, {}) + std::exchange(undecided_, {}));
}

void DncTransferController::ConsumeSendInput() {
  // What the machine says during a send (echoes, status lines) is read so
  // that it never fills the input; the handshake answers are matched by
  // triggers as they arrive. A running XModem send reads its own answers.
  if (transfer_.DncMode != kDncModeSend) return;
  if (protocol_->InProgress() && Machine().Protocol != 0) return;
  link_.Read();
}

void DncTransferController::CloseWhenSent() {
  if (!link_.IsOpen()) return;
  const int64_t now = clock_.NowUs();
  if ((link_.OutBuffUsed() > 0 || protocol_->CancelPending()) && now < drainDeadlineUs_) {
    drainTimer_->Start(timeouts_.drainPollMs * 1000);
    return;
  }
  if (!drainSettling_ && now < drainDeadlineUs_) {
    // The last characters may still be in the device's FIFO or, on a
    // pseudo-terminal, unread by the far end: closing now would drop them.
    drainSettling_ = true;
    drainTimer_->Start(kCloseSettleUs);
    return;
  }
  FinishClose();
}

void DncTransferController::FinishClose() {
  drainTimer_->Stop();
  link_.FlushOutBuffer();
  link_.Close();
}

bool DncTransferController::WaitForMachineAndSend() {
  ShowDncTimes(-1, 0);
  timer3_->Start(timeouts_.timesIntervalMs * 1000);
  panel_.progress = 0;
  Changed();
  if (link_.Settings().hardwareFlow.useRts) {
    link_.SetRTS(true);
    SetStatus(t::kWaitingForMachine);
    if (!link_.CTS()) {
      phase_ = Phase::WaitCts;  // the modem-line event goes on
      return true;
    }
  }
  AfterCts();
  return true;
}

void DncTransferController::AfterCts() {
  if (transfer_.StopRequested) return;
  restoreFlow_ = link_.GetSoftwareFlow() == SoftwareFlow::Both;
  link_.SetSoftwareFlow(SoftwareFlow::None);
  const MEntry& m = Machine();
  const std::string start = m.TriggerText(kTrigSendStart);
  if (!start.empty()) link_.PutString(QByteArray::fromStdString(start));
  const std::string ready = m.TriggerText(kTrigSendReady);
  if (!ready.empty()) {
    awaitHandle_ = link_.AddDataTrigger(QByteArray::fromStdString(ready), false);
    transfer_.AwaitingResponse = true;
    phase_ = Phase::WaitReady;
    SetStatus(t::kWaitingForMachine);
    return;
  }
  AfterReady();
}

void DncTransferController::AfterReady() {
  if (restoreFlow_) link_.SetSoftwareFlow(SoftwareFlow::Both);
  restoreFlow_ = false;
  if (transfer_.StopRequested) return;
  nullsLeft_ = Machine().NullsAtStart ? kNullCount : 0;
  phase_ = Phase::LeadingNulls;
  PutLeadingNulls();
}

void DncTransferController::PutLeadingNulls() {
  if (phase_ != Phase::LeadingNulls || transfer_.StopRequested) return;
  if (nullsLeft_ > 0) {
    const int n = std::min(nullsLeft_, link_.OutBuffFree());
    if (n > 0 && link_.PutString(QByteArray(n, '\0'))) nullsLeft_ -= n;
    if (nullsLeft_ > 0) {
      pollTimer_->Start(timeouts_.drainPollMs * 1000);
      return;
    }
  }
  SetStatus(t::kMachineReady);
  StartSending();
}

void DncTransferController::StartSending() {
  progressTimer_->Start(timeouts_.flowStatusMs * 1000);
  if (link_.GetSoftwareFlow() != SoftwareFlow::None) {
    SendFileXonXoff();
  } else {
    transfer_.SendLoopActive = false;
    phase_ = Phase::Protocol;
    protocol_->SetSettings(protocolSettings_);
    protocol_->SetFileMask(QString::fromStdString(transfer_.DncTempFile));
    protocol_->StartTransmit();
  }
}

void DncTransferController::SendFileXonXoff() {
  const MEntry& m = Machine();
  transfer_.SendLoopActive = true;
  transfer_.SendLoopAbort = false;
  transfer_.XoffStatusText = Text(t::kXoffReceived).toStdString();
  transfer_.SendStatusText = Text(t::kSendInProgress).toStdString();
  timer2_->Start(timeouts_.flowStatusMs * 1000);
  panel_.status = Text(t::kSendInProgress);
  panel_.progress = 0;
  if (!transfer_.TrackBlocks) panel_.trackEnabled = false;
  phase_ = Phase::OwnLoop;
  Changed();
  SendLoopConfig config;
  config.file = QString::fromStdString(transfer_.DncTempFile);
  config.eol = transfer_.EolChar;
  config.lineDelayMs = m.Delay != 0 ? m.Delay : (m.DripFeed ? 1 : 0);
  config.charDelayMs = m.CDelay;
  config.sendStartLine = transfer_.SendStartLine;
  config.skippedLines.assign(transfer_.SkippedLines.begin(),
                             transfer_.SkippedLines.begin() + transfer_.SkippedLineCount);
  loop_->Start(config);
  if (phase_ == Phase::OwnLoop) {
    transfer_.DncTotalChars = static_cast<int32_t>(loop_->TotalBytes());
    panel_.totChars = QString::number(loop_->TotalBytes());
    Changed();
  }
}

void DncTransferController::RefreshSendProgress() {
  if (transfer_.DncMode != kDncModeSend) return;
  if (loop_->Active()) {
    transfer_.DncDoneChars = static_cast<int32_t>(loop_->SentBytes());
    ShowSendProgress(loop_->TotalBytes());
  } else if (protocol_->InProgress()) {
    transfer_.DncDoneChars = static_cast<int32_t>(protocol_->GetBytesTransferred());
    ShowSendProgress(protocol_->GetFileLength());
  }
}

void DncTransferController::ShowSendProgress(int64_t total) {
  if (total > 0)
    panel_.progress = static_cast<int>(static_cast<double>(transfer_.DncDoneChars) / total * 100.0);
  panel_.sentChars = QString::number(transfer_.DncDoneChars);
  Changed();
}

void DncTransferController::OnLoopFinished(XonXoffSendLoop::Outcome outcome, const QString& error) {
  transfer_.SendLoopActive = false;
  transfer_.SendLoopAbort = false;
  timer2_->Stop();
  progressTimer_->Stop();
  if (outcome == XonXoffSendLoop::Outcome::Aborted) {
    // Stop has set the panel; what left the port until it closed is the
    // count a restart can go by.
    transfer_.DncDoneChars = static_cast<int32_t>(loop_->SentBytes());
    panel_.sentChars = QString::number(transfer_.DncDoneChars);
    Changed();
    return;
  }
  // What left the port, also of a send the line cut short.
  transfer_.DncDoneChars = static_cast<int32_t>(loop_->SentBytes());
  panel_.sentChars = QString::number(transfer_.DncDoneChars);
  if (outcome != XonXoffSendLoop::Outcome::Completed) {
    // Nothing of the file went out (or the line went away): say so and end.
    ShowDncTimes(0, -1);
    panel_.status = outcome == XonXoffSendLoop::Outcome::FileError
                        ? error
                        : Text(t::kSendStoppedPrefix) + ErrorMsg(kErrorLineGone);
    panel_.progress = 0;
    panel_.estFinish.clear();
    EnterEnded();
    return;
  }
  // The whole file went: the bar is full and the count and rate say so.
  ShowFinalRate(transfer_.DncDoneChars);
  panel_.status = Text(t::kSendComplete);
  panel_.progress = kProgressFull;
  panel_.estFinish.clear();
  timer3_->Stop();
  Changed();
  EndHandshake(true);
}

void DncTransferController::EndHandshake(bool ownLoop) {
  doneFromOwnLoop_ = ownLoop;
  restoreFlow_ = link_.GetSoftwareFlow() == SoftwareFlow::Both;
  link_.SetSoftwareFlow(SoftwareFlow::None);
  const MEntry& m = Machine();
  const std::string stop = m.TriggerText(kTrigSendStop);
  if (!stop.empty()) link_.PutString(QByteArray::fromStdString(stop));
  const std::string done = m.TriggerText(kTrigSendDone);
  if (!done.empty()) {
    // The own loop's done response is matched ignoring case, the protocol's
    // as written.
    awaitHandle_ = link_.AddDataTrigger(QByteArray::fromStdString(done), ownLoop);
    transfer_.AwaitingResponse = true;
    phase_ = Phase::WaitDone;
    SetStatus(ownLoop ? t::kFileSentWaiting : t::kProtocolFileSentWaiting);
    return;
  }
  if (!ownLoop) restoreFlow_ = false;  // stays off until the port opens again
  FinishSend();
}

void DncTransferController::AfterDone() {
  if (restoreFlow_) link_.SetSoftwareFlow(SoftwareFlow::Both);
  restoreFlow_ = false;
  if (transfer_.StopRequested) return;
  SetStatus(t::kMachineCompletion);
  FinishSend();
}

void DncTransferController::FinishSend() {
  if (Machine().NullsAtEnd) {
    // As many as there is room for; a NUL without room is skipped.
    const int n = std::min(kNullCount, link_.OutBuffFree());
    if (n > 0) link_.PutString(QByteArray(n, '\0'));
  }
  if (restoreFlow_) link_.SetSoftwareFlow(SoftwareFlow::Both);
  restoreFlow_ = false;
  panel_.lightsOn = false;
  if (closeAfterSend_) closeTimer_->Start(timeouts_.closeAfterSendMs * 1000);
  EnterEnded();
}

void DncTransferController::EnterEnded() {
  phase_ = Phase::Ended;
  panel_.statusBar.clear();
  panel_.startEnabled = true;
  panel_.stopEnabled = false;
  panel_.saveAsEnabled = true;
  Changed();
}

void DncTransferController::cmdStopClick() {
  // What of a send reaches the control: what has left the port. What waits
  // in its queue is dropped (the own loop flushes it as it ends, and then
  // counts again).
  const bool sending = transfer_.DncMode == kDncModeSend;
  // Stop while a receive that went quiet waits for it (as the panel asks),
  // or once what came after that has resumed it: what came becomes a
  // document, and the port stays open: what the control sends from now on
  // waits for the next Start's question.
  const bool keepPortOpen =
      !closing_ && (phase_ == Phase::Paused || (resumed_ && transfer_.DncMode == kDncModeReceive));
  KeepPausedBytes();
  int64_t sentBeforeStop = -1;
  if (transfer_.SendLoopActive)
    sentBeforeStop = loop_->SentBytes();
  else if (protocol_->InProgress())
    sentBeforeStop = protocol_->GetBytesTransferred();
  transfer_.StopRequested = true;
  panel_.stopEnabled = false;
  closeTimer_->Stop();
  pollTimer_->Stop();
  progressTimer_->Stop();
  earlyTimer_->Stop();
  StoreEndedPrograms();
  // A receive cut short keeps what arrived: the user decides what it is worth.
  const bool receiving =
      transfer_.DncMode == kDncModeReceive && phase_ == Phase::Protocol && protocol_->InProgress();
  const int64_t received = receiving ? protocol_->GetBytesTransferred() : 0;
  const int64_t receivedInAll = receiving ? protocol_->ReceivedInAll() : 0;
  const int64_t early = KeepEarlyBytes();
  if (transfer_.SendLoopActive) {
    transfer_.SendLoopAbort = true;
    panel_.sentChars.clear();
    if (link_.GetFlowState() == FlowState::XOutHold) link_.FlushOutBuffer();
    loop_->Abort();
  } else {
    transfer_.SendLoopAbort = true;
    transfer_.AwaitingResponse = false;
    stopping_ = true;
    const bool cancelQueued = protocol_->InProgress() && Machine().Protocol != 0;
    protocol_->CancelProtocol();
    stopping_ = false;
    ReleaseTrigger();
    if (cancelQueued && link_.IsOpen()) {
      // The machine learns of the cancel only from the CAN bytes: the port
      // closes once they have left, not with them still queued.
      drainDeadlineUs_ = clock_.NowUs() + 2 * link_.LineTimeUs(link_.OutBuffUsed()) +
                         kCancelDrainMarginUs + kCloseSettleUs;
      drainSettling_ = false;
      CloseWhenSent();
    } else if (!keepPortOpen) {
      FinishClose();
    }
  }
  timer2_->Stop();
  // The transfer no longer runs: its rate and finish time are gone with it.
  ShowDncTimes(0, -1);
  phase_ = Phase::Ended;
  panel_.statusBar.clear();
  panel_.saveAsEnabled = true;
  panel_.startEnabled = true;
  panel_.status =
      Text(transfer_.DncMode == kDncModeReceive ? t::kReceiveCancelled : t::kSendCancelled);
  panel_.progress = 0;
  if (sending && sentBeforeStop >= 0) panel_.sentChars = QString::number(sentBeforeStop);
  // A program whose end-of-data mark came is whole: Stop while the files
  // close stores it as the end of the receive would have, Auto Save and all.
  const bool whole = received > 0 && transfer_.EndOfDataSeen && !receiveLost_;
  bool held = false;
  if (whole) {
    transfer_.EndOfDataSeen = false;
    panel_.sentChars = QString::number(receivedInAll);
    held = StoreReceivedFile(ReceivedState::Complete, true);
    if (held) panel_.status = Text(t::kStoredAtEnd) + storedLacks_;
  } else if (received > 0 || early > 0) {
    panel_.sentChars = QString::number(receivedInAll + early);
    if (StoreReceivedFile(ReceivedState::Incomplete, false))
      panel_.status = Text(t::kCancelledPartKept) + storeNote_ + storedLacks_;
  } else if (transfer_.ReceivePending) {
    transfer_.ReceivePending = false;
    panel_.totChars.clear();
    if (StoreReceivedFile(pendingState_, false))
      panel_.status = Text(t::kFileCopied) + storedLacks_;
  }
  Changed();
  TellAfterReceive();
  if (whole && held && savedUnderName_) emit AutoSaveClose();
}

void DncTransferController::ReleaseTrigger() {
  // Handles count afresh at every open: an old end-of-data handle must not
  // catch a later response trigger.
  transfer_.EndOfDataTrigger = 0;
  awaitHandle_ = 0;
}

void DncTransferController::optBtnTrackClick(bool down) { transfer_.TrackBlocks = down; }

void DncTransferController::TrackingLost() {
  transfer_.TrackBlocks = false;
  Changed();
}

void DncTransferController::ShowDncTimes(int64_t total, int64_t done) {
  if (total < 0) {
    startTime_ = now_();
    transfer_.DncTotalChars = transfer_.DncDoneChars = 0;
    panel_.elapsed.clear();
    panel_.cps.clear();
    panel_.estFinish.clear();
  } else if (done < 0) {
    panel_.elapsed.clear();
    panel_.cps.clear();
    panel_.estFinish.clear();
    timer3_->Stop();
  } else {
    const DncTimesLabels labels =
        ComputeDncTimes(startTime_, now_(), total, done, transfer_.DncMode == kDncModeReceive);
    if (labels.elapsed) panel_.elapsed = *labels.elapsed;
    if (labels.cps) panel_.cps = *labels.cps;
    if (labels.estFinish) panel_.estFinish = *labels.estFinish;
  }
  Changed();
}

void DncTransferController::ShowFinalRate(int64_t done) {
  // The running display shows a rate only after ten seconds: a finished
  // send shows its average, however short it was.
  const int64_t ms = std::max<int64_t>(1, startTime_.msecsTo(now_()));
  panel_.cps = QString::number(done * 1000 / ms);
}

void DncTransferController::OnTriggerData(quint16 handle) {
  const bool receiveReady =
      handle == awaitHandle_ && phase_ == Phase::WaitReady && transfer_.DncMode == kDncModeReceive;
  // The ready response and anything before it are not program data; what
  // followed it, even in the same read, is.
  if (receiveReady) link_.DiscardInputThroughMatch(handle);
  link_.RemoveTrigger(handle);
  if (handle != awaitHandle_) return;
  awaitHandle_ = 0;
  transfer_.AwaitingResponse = false;
  if (receiveReady) {
    AfterReceiveReady();
  } else if (phase_ == Phase::WaitReady) {
    AfterReady();
  } else if (phase_ == Phase::WaitDone) {
    AfterDone();
  }
}

void DncTransferController::OnLineError() {
  const int errors = link_.GetLineError();
  if (errors == 0) return;
  // Characters lost to an overrun leave an ASCII receive incomplete (XModem
  // asks for a spoiled block again).
  constexpr int kLost = platform::kLineOverrun | platform::kLineBufferOverflow;
  if (transfer_.DncMode == kDncModeReceive && (errors & kLost) && Machine().Protocol == 0 &&
      (phase_ == Phase::Protocol || phase_ == Phase::WaitFirstChar || phase_ == Phase::EarlyInput ||
       phase_ == Phase::EarlyQuestion || phase_ == Phase::Paused)) {
    receiveLost_ = true;
    // Lost while it paused: the program that paused may lack them.
    if (phase_ == Phase::Paused) pendingState_ = ReceivedState::Incomplete;
  }
  SetStatus(t::kLineError);
}

void DncTransferController::OnProtocolError(int code) {
  SetStatusText(QString("Error%1").arg(code));
}

void DncTransferController::OnProtocolStatus(int status) {
  if (status == kProtocolStatusOk && transfer_.DncMode == kDncModeReceive) {
    const int64_t count = protocol_->GetBytesTransferred();
    if (!transfer_.EndOfDataSeen) panel_.status = ReceivingText();
    // All that this receive brought, every program of it.
    transfer_.DncDoneChars = static_cast<int32_t>(protocol_->ReceivedInAll());
    transfer_.DncTotalChars = 0;
    panel_.sentChars = QString::number(transfer_.DncDoneChars);
    if (Machine().Protocol != 0 && count == 0) panel_.status = Text(t::kInitializingXmodem);
    Changed();
  } else if (status == kProtocolStatusOk && transfer_.DncMode == kDncModeSend) {
    panel_.status = Text(t::kSendOperationInProgress);
    transfer_.DncDoneChars = static_cast<int32_t>(protocol_->GetBytesTransferred());
    transfer_.DncTotalChars = static_cast<int32_t>(protocol_->GetFileLength());
    panel_.sentChars = QString::number(transfer_.DncDoneChars);
    panel_.totChars = QString::number(transfer_.DncTotalChars);
    if (transfer_.DncTotalChars > 0)
      panel_.progress = static_cast<int>(static_cast<double>(transfer_.DncDoneChars) /
                                         transfer_.DncTotalChars * 100.0);
    Changed();
  } else if (status == kProtocolStatusHandshake) {
    SetStatus(t::kWaitingForMachine);
  }
}

void DncTransferController::OnProtocolFinish(int code) {
  if (stopping_) return;  // Stop sets the panel itself
  panel_.lightsOn = false;
  timer3_->Stop();
  progressTimer_->Stop();
  panel_.estFinish.clear();
  panel_.sentChars.clear();
  if (transfer_.DncMode == kDncModeReceive) {
    ReceiveFinished(code);
    return;
  }
  // What left the port, however the send ended.
  transfer_.DncDoneChars = static_cast<int32_t>(protocol_->GetBytesTransferred());
  panel_.sentChars = QString::number(transfer_.DncDoneChars);
  const int status = protocol_->GetProtocolStatus();
  // Only a completed send keeps how long it took and its rate.
  if (code != 0 || status != kProtocolStatusEndFile) ShowDncTimes(0, -1);
  if (code == kErrorFatalTimeout) {
    if (Machine().Protocol == 0)
      SetStatus(t::kFatalTimeOut);
    else
      SetStatus(status == kProtocolStatusHandshake ? t::kUnableToHandshake : t::kFatalTimeOut);
  } else if (code == kErrorCancelRequested) {
    panel_.progress = 0;
    SetStatus(t::kSendCancelled);
  } else if (code != 0) {
    SetStatusText(Text(t::kSendStoppedPrefix) + ErrorMsg(code));
  } else if (status == kProtocolStatusEndFile) {
    ShowFinalRate(transfer_.DncDoneChars);
    panel_.status = Text(t::kSendComplete);
    panel_.progress = kProgressFull;
    Changed();
    EndHandshake(false);
    return;
  } else {
    SetStatus(status == kProtocolStatusTimeout ? t::kSendStoppedTimeout : t::kSendStopped);
  }
  EnterEnded();
}

void DncTransferController::ReceiveFinished(int code) {
  // The receive runs no more: what its programs became no longer stands in
  // for its status.
  phase_ = Phase::Ended;
  StoreEndedPrograms();
  const int status = protocol_->GetProtocolStatus();
  const int64_t count = protocol_->GetBytesTransferred();
  // A line that goes down after the end of data leaves a whole program.
  const bool lineGone = code == kErrorLineGone;
  const bool endedWithData = transfer_.EndOfDataSeen && (code == 0 || lineGone);
  // A machine without an end-of-data sequence ends every program by going
  // quiet: with Auto Save that is how its programs are saved.
  const bool noEndSequence = Machine().TriggerText(kTrigReceiveStop).empty();
  bool stored = false;
  if (receiveLost_ && (code == 0 || lineGone)) {
    // Never stored as complete: the user decides with Stop.
    panel_.status = Text(t::kCharactersLost);
    KeepPending(ReceivedState::Incomplete, count);
  } else if (code != 0 && !endedWithData) {
    if (code == kErrorFatalTimeout) {
      panel_.status = Text({1038, "Receive stopped due to fatal timeout"});
    } else if (code == kErrorCancelRequested) {
      panel_.status = Text({1022, "Received cancelled"});
      panel_.progress = 0;
    } else {
      panel_.status = Text(t::kReceiveStoppedPrefix) + ErrorMsg(code);
    }
    // What arrived before the failure is the user's to keep or drop.
    if (count > 0) {
      panel_.status += Text(t::kPressStopToStore);
      KeepPending(ReceivedState::Incomplete, count);
    }
  } else if (status == kProtocolStatusEndFile) {
    // Each text that says the program is in the editor stands only once it
    // is: memory may run out on the way (and a box say so meanwhile).
    transfer_.ReceivePending = false;
    stored = StoreReceivedFile(ReceivedState::Complete, true);
    if (stored) panel_.status = Text({1029, "Receive complete"}) + storedLacks_;
    panel_.progress = 0;
  } else if (status == kProtocolStatusTimeout && !endedWithData) {
    panel_.status = Text({1035, "Receive stopped due to timeout"});
    if (count > 0) {
      panel_.status += Text(t::kPressStopToStore);
      KeepPending(ReceivedState::Incomplete, count);
    }
  } else if (!endedWithData && noEndSequence && !transfer_.AutoSaveName.empty()) {
    // Saved as chosen, but never passed off as whole: the status and the
    // document's caption say that no end-of-data mark came.
    transfer_.ReceivePending = false;
    panel_.sentChars = QString::number(count);
    stored = StoreReceivedFile(ReceivedState::NoEndMark, true);
    if (stored) panel_.status = Text(t::kNoEndMarkWarning) + storedLacks_;
  } else if (!endedWithData) {
    // Without its end of data a receive may have been cut anywhere: the
    // user decides with Stop.
    panel_.status = Text(t::kProbableEnd);
    KeepPending(ReceivedState::NoEndMark, count);
  } else {
    transfer_.ReceivePending = false;
    panel_.totChars.clear();
    panel_.sentChars = QString::number(count);
    stored = StoreReceivedFile(ReceivedState::Complete, true);
    if (stored) panel_.status = Text(t::kStoredAtEnd) + storedLacks_;
    transfer_.EndOfDataSeen = false;
  }
  // The count is of every program the receive brought.
  if (!panel_.sentChars.isEmpty()) panel_.sentChars = QString::number(protocol_->ReceivedInAll());
  // What the receive files could not take was kept in memory: the user
  // still learns why.
  if (!storeNote_.isEmpty() && !panel_.status.contains(storeNote_)) panel_.status += storeNote_;
  if (!withheldNote_.isEmpty() && !panel_.status.contains(withheldNote_))
    panel_.status += withheldNote_;
  // However it ended, the receive no longer runs: no elapsed time or rate
  // goes on standing for it.
  ShowDncTimes(0, -1);
  ReleaseTrigger();
  phase_ = Phase::Ended;
  panel_.statusBar.clear();
  panel_.startEnabled = true;
  panel_.stopEnabled = transfer_.ReceivePending;
  if (!transfer_.ReceivePending) panel_.saveAsEnabled = true;
  // Quiet without its end: the program waits for Stop, and the port is read on.
  if (transfer_.ReceivePending && protocol_->CanResume() && link_.IsOpen()) EnterPause();
  Changed();
  TellAfterReceive();
  // With an Auto Save name the window saves the program and closes the panel.
  if (stored && savedUnderName_) emit AutoSaveClose();
}

void DncTransferController::OnDisconnected() {
  if (phase_ == Phase::Paused) {
    // The program that paused waits for Stop still; nothing more comes.
    KeepPausedBytes();
    panel_.status =
        Text(t::kReceiveStoppedPrefix) + ErrorMsg(kErrorLineGone) + Text(t::kPressStopToStore);
    Changed();
    return;
  }
  if (phase_ == Phase::Idle || phase_ == Phase::Ended) return;
  if (phase_ == Phase::OwnLoop || phase_ == Phase::Protocol) return;  // they report it
  ReleaseTrigger();
  transfer_.AwaitingResponse = false;
  pollTimer_->Stop();
  timer2_->Stop();
  progressTimer_->Stop();
  ShowDncTimes(0, -1);
  panel_.status = Text(transfer_.DncMode == kDncModeReceive ? t::kReceiveStoppedPrefix
                                                            : t::kSendStoppedPrefix) +
                  ErrorMsg(kErrorLineGone);
  panel_.lightsOn = false;
  const int64_t early = KeepEarlyBytes();
  if (early > 0) {
    panel_.status += Text(t::kPressStopToStore);
    KeepPending(ReceivedState::Incomplete, early);
  }
  EnterEnded();
  panel_.stopEnabled = transfer_.ReceivePending;
  Changed();
}

int64_t DncTransferController::KeepEarlyBytes() {
  if (phase_ == Phase::EarlyInput) {
    earlyTimer_->Stop();
    ReadEarlyInput();
    earlyTimer_->Stop();
  } else if (phase_ == Phase::EarlyQuestion) {
    // What came while the question stood waits at the port.
    earlyAfter_ += link_.Read();
  } else {
    return 0;
  }
  const QByteArray bytes = EarlyAsked() + earlyAfter_;
  early_.clear();
  earlyAfter_.clear();
  earlySplit_.Reset({}, false);
  // A leader of blanks is no program to keep.
  if (DescribeEarlyInput(bytes, Machine(), commentStarters_).first.isEmpty()) return 0;
  // What the file cannot take (a full disk) waits in memory for the store.
  QFile file(QString::fromStdString(transfer_.DncTempFile));
  qsizetype written = 0;
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
    written = WriteWhatFits(file, bytes.constData(), bytes.size());
  if (written < bytes.size()) {
    earlyHeld_ = bytes.mid(written);
    storeNote_ = Text(t::kHeldInMemory).arg(file.fileName() + ": " + file.errorString());
  }
  return bytes.size();
}

}  // namespace corvelle::dnc
