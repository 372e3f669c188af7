/*
 * Connects the DNC transfer engine to the main window: it sets up the DNC menus, the panel under
 * the documents and the serial link, arms sends and receives for a chosen machine, and turns
 * received programs into documents. The controller's signals drive the panel refresh, block
 * highlighting, notices and auto-save reports, while the panel's buttons call back into the
 * controller. The controller shares `transfer_`, `machines_` and `protocol_` with this class by
 * reference, and both sides write them. `Setup` must run before any menu command, because it
 * creates the panel and the submenus that the handlers dereference.
 */
#include "shell/main_form_dnc.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <utility>

#include "appcore/checkpoint.h"
#include "appcore/editor_bytes.h"
#include "appcore/file_dialogs.h"
#include "appcore/window_services.h"
#include "dnc/dnc_menus.h"
#include "dnc/include_resolver.h"
#include "dnc/received_file.h"
#include "dnc/ui/dnc_panel.h"
#include "platform/busy_cursor.h"
#include "platform/cp1252_codec.h"
#include "platform/message_service.h"
#include "platform/serial/serial_port_link.h"
#include "shell/command_names.h"
#include "shell/main_form_dnc_preparation.h"
#include "shell/mdi_child.h"
#include "shell/ncdoc/editor_marks.h"
#include "shell/settings/reg_data.h"

namespace corvelle {
namespace {

// Runs queued events once, so status text set just before a slow step is painted before that step
// begins.
void LetPendingMessagesRun() { QCoreApplication::processEvents(); }

// Each time the received count grows, the single-shot timer restarts, so RX stays lit until 300 ms
// after the last arrival.
constexpr int kRxLightMs = 300;

}  // namespace

MainFormDnc::MainFormDnc(DncServices services, QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      link_(std::make_unique<platform::SerialPortLink>()) {
  // The controller keeps references to `*link_`, `clock_`, `transfer_` and `machines_`. These are
  // declared before `controller_`, so they are built first, and the destructor resets the
  // controller before they go.
  controller_ =
      std::make_unique<dnc::DncTransferController>(*link_, clock_, transfer_, machines_, this);
  controller_->SetHost(this);
  // The controller gets its display texts through this object's numbered lookup with an English
  // fallback.
  controller_->SetTextLookup([this](const dnc::DncText& t) { return Text(t); });
  connect(controller_.get(), &dnc::DncTransferController::PanelChanged, this,
          &MainFormDnc::ShowPanelState);
  // When the timer expires, the panel is redrawn through `ShowPanelState`, which turns RX off
  // because the timer is no longer active.
  rxLight_.setSingleShot(true);
  rxLight_.setInterval(kRxLightMs);
  connect(&rxLight_, &QTimer::timeout, this, &MainFormDnc::ShowPanelState);
  connect(controller_.get(), &dnc::DncTransferController::HighlightBlock, this,
          &MainFormDnc::HighlightBlock);
  // `CloseMainWindow` closes the frame window itself, which ends the program.
  connect(controller_.get(), &dnc::DncTransferController::CloseMainWindow, services_.frame.Window(),
          &QWidget::close);
  connect(controller_.get(), &dnc::DncTransferController::ReceivedProgram, this,
          &MainFormDnc::StoreReceivedProgram);
  connect(controller_.get(), &dnc::DncTransferController::AutoSaveClose, this,
          &MainFormDnc::AutoSaveClose);
  connect(controller_.get(), &dnc::DncTransferController::AutoSavedAndReceiving, this,
          &MainFormDnc::AutoSavedAndReceiving);
  // The `warning` flag only chooses between the Warning and Information icons; the caption is
  // always the frame's message caption.
  connect(controller_.get(), &dnc::DncTransferController::Notice, this,
          [this](const QString& text, bool warning) {
            services_.frame.Services().ShowMessage(
                services_.frame.Services().MessageCaption(), text,
                warning ? platform::MessageIcon::Warning : platform::MessageIcon::Information);
          });
  connect(controller_.get(), &dnc::DncTransferController::MessageBox, this,
          [this](const QString& text) {
            services_.frame.Services().ShowMessage(services_.frame.Services().MessageCaption(),
                                                   text, platform::MessageIcon::Information);
          });
}

MainFormDnc::~MainFormDnc() {
  // The controller goes first so that nothing drives the link while it closes.
  controller_.reset();
  if (link_) link_->Close();
}

QString MainFormDnc::Text(const dnc::DncText& text) const {
  // Looks the text up by its number and falls back to the English text read as Latin-1.
  return services_.frame.Services().Text(text.number, QString::fromLatin1(text.english));
}

QString MainFormDnc::Text(int number, const char* english) const {
  return Text(dnc::DncText{number, english});
}

// --- start-up and shut-down ------------------------------------------------------------
void MainFormDnc::Setup() {
  QMenu* dncMenu = services_.frame.Menu(command::mnuDNC);
  // The DNC menu and its help command are made visible here.
  dncMenu->menuAction()->setVisible(true);
  services_.frame.Command(command::mnuDNCHelp)->setVisible(true);
  InstallPanel();

  // Fills `machines_` from the store file; entries with a bad name are reported with the
  // translated invalid-name text.
  dnc::LoadMachineList(true, StoreFile(), machines_,
                       Text(dnc::kInvalidNameTextNumber, dnc::kInvalidNameText).toStdString());
  QWidget* window = services_.frame.Window();
  // The submenus are parented to the window, which owns them; the `QPointer` members become null
  // if the window deletes them.
  sendMenu_ = new QMenu(window);
  sendMenu_->setObjectName(command::mnuDNCDownItems);
  receiveMenu_ = new QMenu(window);
  receiveMenu_->setObjectName(command::mnuDNCUpItems);
  configMenu_ = new QMenu(window);
  configMenu_->setObjectName(command::mnuODNCMCfgItems);
  services_.frame.Command(command::mnuDNCDown)->setMenu(sendMenu_);
  services_.frame.Command(command::mnuDNCUp)->setMenu(receiveMenu_);
  services_.frame.Command(command::mnuODNCMCfg)->setMenu(configMenu_);
  // The configuration menu is built from the loaded machine count before the Send and Receive
  // menus are rebuilt.
  BuildMachineConfigMenu(machines_.MachineCount);
  RebuildSendReceiveMenus();
  services_.frame.Command(command::mnuODNCMlist)->setEnabled(true);
  EnableCommand(command::mnuDNCTerm, true);
  // `Qt::UniqueConnection` keeps a single connection for each of these two handlers even if
  // `Setup` runs again.
  connect(services_.frame.Command(command::mnuODNCMlist), &QAction::triggered, this,
          &MainFormDnc::mnuODNCMlistClick, Qt::UniqueConnection);
  connect(services_.frame.Command(command::mnuDNCTerm), &QAction::triggered, this,
          &MainFormDnc::mnuDNCTermClick, Qt::UniqueConnection);
  // The enabling is recomputed each time the DNC menu is about to open, so it follows the current
  // document and panel.
  connect(dncMenu, &QMenu::aboutToShow, this, &MainFormDnc::mnuDNCClick);
  // Any change of the active window may end block tracking; see `TrackActiveWindow`.
  connect(services_.documents.Area(), &QMdiArea::subWindowActivated, this,
          &MainFormDnc::TrackActiveWindow);
}

void MainFormDnc::EnableCommand(const char* name, bool on) {
  // A command name with no action is ignored.
  if (QAction* action = services_.frame.Command(name)) action->setEnabled(on);
}

void MainFormDnc::InstallPanel() {
  panel_ = new dnc::DncPanel();
  services_.frame.PlaceUnderDocuments(panel_);
  // The panel stays hidden until a send or receive layout is shown.
  panel_->hide();
  connect(panel_, &dnc::DncPanel::StartClicked, this, [this] {
    // Remembers the window that was active when Start was pressed; `HighlightBlock` follows only
    // that window.
    tracked_ = services_.documents.Active();
    controller_->cmdStartClick();
  });
  connect(panel_, &dnc::DncPanel::StopClicked, this, [this] { controller_->cmdStopClick(); });
  connect(panel_, &dnc::DncPanel::CloseClicked, this, &MainFormDnc::cmdCloseDNCClick);
  connect(panel_, &dnc::DncPanel::SaveAsClicked, this, &MainFormDnc::cmdDNCSaveAsClick);
  connect(panel_, &dnc::DncPanel::TrackClicked, this,
          [this](bool down) { controller_->optBtnTrackClick(down); });
}

void MainFormDnc::Shutdown() {
  // Returns without doing anything when `Setup` never installed the panel.
  if (!panel_) return;
  // A running transfer is stopped before its port is closed.
  if (panel_->TransferRunning()) controller_->cmdStopClick();
  link_->Close();
  // The documents have already closed: the send or receive file goes too.
  dnc::DiscardTransferFiles(transfer_);
}

void MainFormDnc::KeepPendingReceive(bool stopRunning) {
  if (!panel_) return;
  // Stopped, what arrived is among the documents the user is asked about.
  if (stopRunning && ReceiveRunning()) controller_->cmdStopClick();
  // Hands any data a receive left waiting to the controller to store, whether a receive was
  // stopped here or not.
  controller_->StoreIfPending();
}

bool MainFormDnc::ReceiveRunning() const {
  // True only with a panel, receive mode and a transfer the panel reports as running.
  return panel_ && transfer_.DncMode == dnc::kDncModeReceive && panel_->TransferRunning();
}

bool MainFormDnc::AskToStopReceive() {
  // No is the default button, so pressing Enter keeps the receive running; the result is true only
  // for Yes.
  return services_.frame.Services().ShowMessage(
             services_.frame.Services().MessageCaption(), Text(dnc::dnc_text::kStopReceiveAndExit),
             platform::MessageIcon::Question, platform::kYes | platform::kNo,
             platform::kNo) == platform::kYes;
}

// --- menus ---------------------------------------------------------------------------
int MainFormDnc::BuildDncMenus(int count) {
  SetCheckpoint(10059);
  // The engine decides whether the menus need rebuilding; when they don't, the existing actions
  // stay and only its result is returned.
  const dnc::DncMenus menus = dnc::BuildDncMenus(true, machines_, count);
  if (!menus.rebuilt) return menus.result;
  // For each item, `fill` adds an action whose caption is decoded from CP1252, stores the tag as
  // its data and captures the tag by value for the handler. `clear()` removes the previous actions
  // first, so a rebuild does not add handlers on top of old ones.
  const auto fill = [this](QMenu* menu, const std::vector<dnc::DncMenuItem>& items,
                           void (MainFormDnc::*handler)(int)) {
    menu->clear();
    for (const dnc::DncMenuItem& item : items) {
      QAction* action = menu->addAction(platform::DecodeCp1252(item.caption));
      action->setData(item.tag);
      const int tag = item.tag;
      connect(action, &QAction::triggered, this, [this, handler, tag] { (this->*handler)(tag); });
    }
  };
  fill(sendMenu_, menus.send, &MainFormDnc::DncSendItemClick);
  fill(receiveMenu_, menus.receive, &MainFormDnc::DncReceiveItemClick);
  return menus.result;
}

void MainFormDnc::BuildMachineConfigMenu(int count) {
  // The menu is cleared first, so a rebuild does not leave old entries behind.
  configMenu_->clear();
  const auto items = dnc::MachineConfigMenuItems(true, machines_, count);
  for (const dnc::DncMenuItem& item : items) {
    QAction* action = configMenu_->addAction(platform::DecodeCp1252(item.caption));
    action->setData(item.tag);
    const int tag = item.tag;
    connect(action, &QAction::triggered, this, [this, tag] { MachineConfigItemClick(tag); });
  }
  // With no machine items, the Machine Configurations command is disabled.
  services_.frame.Command(command::mnuODNCMCfg)->setEnabled(!items.empty());
}

void MainFormDnc::mnuDNCClick() {
  SetCheckpoint(10081);
  TMDIChild* child = services_.documents.Active();
  // The engine derives Send, Receive, Port Explorer and Configuration enabling from whether the
  // panel is shown, whether there is an active document and its line count, and whether each
  // submenu has entries.
  const dnc::DncMenuEnabling state =
      dnc::DncMenuState(PanelShown(), child != nullptr, child ? child->LineCount() : 0,
                        !sendMenu_->isEmpty(), !receiveMenu_->isEmpty());
  services_.frame.Command(command::mnuDNCDown)->setEnabled(state.send);
  services_.frame.Command(command::mnuDNCUp)->setEnabled(state.receive);
  EnableCommand(command::mnuDNCTerm, state.portExplorer);
  // The configuration menu may be absent; it is skipped when it is.
  if (QMenu* config = services_.frame.Menu(command::mnuODNCCfg))
    config->menuAction()->setEnabled(state.configuration);
}

// `panel_` is a `QPointer`, so this is also false after the panel has been deleted.
bool MainFormDnc::PanelShown() const { return panel_ && !panel_->isHidden(); }

// --- arming a transfer ---------------------------------------------------------------
bool MainFormDnc::OpenPort() {
  SetCheckpoint(10058);
  controller_->ShowDncTimes(-1, 0);
  // Lets the panel repaint before `OpenDncPort` runs.
  LetPendingMessagesRun();
  // Opens the link with the current machine's entry. The result's text is shown on the panel
  // whether or not the open succeeded.
  const dnc::DncPortOpen opened =
      dnc::OpenDncPort(*link_, machines_.MachineTable[machines_.CurrentMachine]);
  panel_->SetStatusText(Text(opened.text));
  return opened.open;
}

void MainFormDnc::ApplyProtocol() {
  SetCheckpoint(10063);
  // The new protocol settings come from the current machine's entry together with the previous
  // `protocol_`.
  protocol_ = dnc::SetDncProtocol(machines_.MachineTable[machines_.CurrentMachine], protocol_);
}

void MainFormDnc::DncSendItemClick(int machine) {
  SetCheckpoint(10060);
  // The wait cursor from the command on, the menu gone from the screen
  // first: the panel's showing lays a large program's editor out anew, and
  // its send file takes a while.
  const platform::BusyCursor busy;
  QGuiApplication::sync();
  // The entry is taken from the argument, since `CurrentMachine` is only set further down.
  const dnc::MEntry& m = machines_.MachineTable[machine];
  panel_->ShowSendLayout(Text(1001, "Characters Sent:"), dnc::TrackOptionVisible(m));
  TMDIChild* child = services_.documents.Active();
  // With no active document, the panel shows the send layout but nothing is armed.
  if (!child) return;
  panel_->SetLights(true, false, false, false);
  panel_->SetStatusText(QString());
  // The flags left by a previous transfer are cleared before this one is armed.
  transfer_.StopRequested = false;
  transfer_.ReceivePending = false;
  transfer_.TrackBlocks = false;
  // Must be set before `OpenPort`, `ApplyProtocol` and `PrepareSendFile`, which all read the
  // current machine.
  machines_.CurrentMachine = machine;
  // On failure, the status text from `OpenPort` stays and no send is armed.
  if (!OpenPort()) return;
  ApplyProtocol();
  const std::string path = child->Document().Path().toStdString();
  const QString name = QString::fromStdString(m.Name);
  panel_->SetStatusText(Text(1026, "Preparing '") +
                        QString::fromStdString(dnc::DocumentNameForStatus(path)) +
                        Text(1027, "' for transmission to ") + name);
  LetPendingMessagesRun();
  // The operation text reads, for example, "Send 'PART1' to Mill " with a trailing space.
  const QString oper = Text(1009, "Send '") +
                       QString::fromStdString(dnc::DocumentNameForOperation(
                           path, child->windowTitle().toStdString())) +
                       Text(1011, "' to ") + name + " ";
  panel_->SetOperation(oper);
  LetPendingMessagesRun();
  QString error;
  // If preparation gives no error text, the generic "Could not process file" is shown instead.
  if (!PrepareSendFile(&error)) {
    panel_->SetStatusText(error.isEmpty() ? Text(1008, "Could not process file") : error);
    return;
  }
  controller_->SetProtocolSettings(protocol_);
  // The run's close-after-send mode decides whether a successful send closes the program.
  controller_->SetCloseAfterSend(services_.run.Modes().CloseAfterSend);
  controller_->ArmSend(oper);
  // Focus goes to Start, so pressing Enter begins the armed send.
  panel_->FocusStart();
}

void MainFormDnc::DncReceiveItemClick(int machine) {
  SetCheckpoint(10061);
  panel_->ShowReceiveLayout(Text(1005, "Characters Received:"));
  panel_->SetLights(true, false, false, false);
  panel_->SetStatusText(QString());
  transfer_.StopRequested = false;
  transfer_.ReceivePending = false;
  machines_.CurrentMachine = machine;
  if (!OpenPort()) {
    // With the port closed there is nothing to receive, so Save As is disabled.
    panel_->SetSaveAsEnabled(false);
    return;
  }
  ApplyProtocol();
  LetPendingMessagesRun();
  controller_->SetProtocolSettings(protocol_);
  // A received program becomes a G-code document: its end of data is read
  // with the comments that documents have.
  if (services_.run.Settings())
    controller_->SetCommentStarters(services_.run.Settings()->GetCommentStarters(nullptr));
  // The operation text includes the current auto-save name, so a name chosen earlier through Save
  // As appears at arming.
  controller_->ArmReceive(ReceiveOperation());
}

QString MainFormDnc::ReceiveOperation() const {
  // The name comes from `AutoSaveName`, with the translated "Untitled" passed in as the fallback.
  const QString name = QString::fromStdString(
      dnc::ReceiveDocumentName(transfer_.AutoSaveName, Text(132, "Untitled").toStdString()));
  return Text(1010, "Receive '") + name + Text(1105, "' from ") +
         QString::fromStdString(machines_.MachineTable[machines_.CurrentMachine].Name);
}

void MainFormDnc::cmdDNCSaveAsClick() {
  SetCheckpoint(10087);
  FileDialogRequest request;
  request.title = QStringLiteral("Specify file name for uploaded file");
  // The dialog opens on the current auto-save file name, without its folder.
  request.fileName = QFileInfo(QString::fromStdString(transfer_.AutoSaveName)).fileName();
  // The filter and folder are filled only when writable settings exist.
  if (settings::RegData* settings = services_.run.WritableSettings()) {
    request.filter = QString::fromStdString(settings->GetFilter());
    request.folder = QString::fromStdString(settings->GetDefaultSaveDir());
  }
  request.filterIndex = services_.openFilterIndex();
  request.defaultFolderButton = true;
  request.defaultFolder = request.folder;
  const auto& services = services_.frame.Services();
  // Only an accepted dialog with at least one file changes the name.
  if (services.FileDialogs().RunSave(services_.frame.Window(), request) &&
      !request.files.isEmpty()) {
    QString name = request.files.first();
    // A final dot asks for no extension at all.
    if (QFileInfo(name).suffix().isEmpty() && !name.endsWith('.'))
      name += services_.filterExtension(request.filter, request.filterIndex);
    const QFileInfo info(name);
    bool take = true;
    // A file open in a window is refused, since that window's Save would overwrite the received
    // program.
    if (WindowOnFile(name)) {
      services.ShowMessage(services.MessageCaption(), OpenInWindowText(name),
                           platform::MessageIcon::Error);
      take = false;
    } else if (info.exists() && !info.isWritable()) {
      services.ShowMessage(
          services.MessageCaption(),
          info.fileName() + Text(1104, " is read-only and can not be overwritten."),
          platform::MessageIcon::Error);
      take = false;
    } else if (info.exists()) {
      // Overwriting needs an explicit Yes, because No is the default button.
      take =
          services.ShowMessage(services.MessageCaption(),
                               info.fileName() + Text(99, " exists. Do you want to overwrite it?"),
                               platform::MessageIcon::Question, platform::kYes | platform::kNo,
                               platform::kNo) == platform::kYes;
    }
    if (take) {
      if (name.endsWith('.')) name.chop(1);
      transfer_.AutoSaveName = name.toStdString();
    }
  }
  // The operation text is refreshed even when the dialog was cancelled, so the panel shows the
  // name now in force.
  controller_->SetOperation(ReceiveOperation());
  LetPendingMessagesRun();
}

void MainFormDnc::cmdCloseDNCClick() {
  SetCheckpoint(10062);
  if (panel_->TransferRunning()) {
    // A running transfer is left for the controller to stop and close.
    controller_->StopForClose();
  } else {
    // Data a receive left waiting becomes a document before the port closes.
    controller_->StoreIfPending();
    link_->Close();
  }
  panel_->StopBlinking();
  // The transfer files are discarded on both paths, before the panel hides.
  dnc::DiscardTransferFiles(transfer_);
  panel_->hide();
  LetPendingMessagesRun();
}

void MainFormDnc::QuickSend() {
  TMDIChild* child = services_.documents.Active();
  if (!child) return;
  // The engine picks a machine from the panel state, the line count and the document path; a
  // negative result means none fits and nothing is sent.
  const int machine = dnc::QuickSendMachine(PanelShown(), child->LineCount(),
                                            child->Document().Path().toStdString(), machines_);
  if (machine < 0) return;
  DncSendItemClick(machine);
}

void MainFormDnc::ShowPanelState() {
  // Called on every `PanelChanged` signal and when the RX timer expires.
  const dnc::DncPanelState& state = controller_->Panel();
  panel_->ShowState(state);
  // For example, if 100 characters were shown and 140 have now arrived, the timer restarts; if the
  // count is unchanged, it runs out.
  if (transfer_.DncMode == dnc::kDncModeReceive && transfer_.DncDoneChars > receivedShown_)
    rxLight_.start();
  // Updated in every mode, so a later receive compares against the last count shown.
  receivedShown_ = transfer_.DncDoneChars;
  if (state.lightsOn)
    panel_->SetLights(true, link_->OutBuffUsed() > 0, rxLight_.isActive(),
                      link_->IsOpen() && link_->DSR());
  // The status bar is written only when its text changes.
  if (state.statusBar != shownStatusBar_) {
    shownStatusBar_ = state.statusBar;
    services_.setStatusText(state.statusBar);
  }
}

// --- the active document as the send's source ---------------------------------------
bool MainFormDnc::HasActiveDocument() { return services_.documents.Active() != nullptr; }

bool MainFormDnc::ActiveDocumentPrepared() {
  TMDIChild* child = services_.documents.Active();
  // True only when an active window exists and is the one whose send file was prepared.
  return child && child->DncPrepared();
}

bool MainFormDnc::ActiveDocumentChanged() {
  TMDIChild* child = services_.documents.Active();
  return child && child->DncChanged();
}

void MainFormDnc::SetActiveDocumentChanged() {
  if (TMDIChild* child = services_.documents.Active()) child->SetDncChanged(true);
}

QString MainFormDnc::ActiveDocumentName() {
  TMDIChild* child = services_.documents.Active();
  if (!child) return QString();
  // An untitled window is named by its title, any other by its file name without the folder.
  return child->IsUntitled() ? child->windowTitle()
                             : QFileInfo(child->Document().Path()).fileName();
}

bool MainFormDnc::CancelWhenStartSequenceMissing() {
  // Asked while the send file is made: with the usual cursor over its wait
  // cursor.
  QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
  const bool cancel =
      services_.frame.Services().ShowMessage(
          services_.frame.Services().MessageCaption(),
          QString::fromLatin1(dnc::kStartSequenceMissingQuestion), platform::MessageIcon::Question,
          platform::kYes | platform::kNo, platform::kYes) == platform::kYes;
  QGuiApplication::restoreOverrideCursor();
  return cancel;
}

bool MainFormDnc::KeepEarlyInput(const QString& question, bool keepByDefault) {
  // The default button follows `keepByDefault`; the result is true only for Yes.
  return services_.frame.Services().ShowMessage(
             services_.frame.Services().MessageCaption(), question, platform::MessageIcon::Question,
             platform::kYes | platform::kNo,
             keepByDefault ? platform::kYes : platform::kNo) == platform::kYes;
}

bool MainFormDnc::PrepareSendFile(QString* error) {
  SetCheckpoint(10064);
  TMDIChild* child = services_.documents.Active();
  if (!child) return false;
  // Only one document is marked as prepared: the flag is cleared on every window and then set on
  // the active one.
  for (TMDIChild* other : services_.documents.All()) other->SetDncPrepared(false);
  child->SetDncPrepared(true);
  // Cleared here, so the controller can tell later edits apart through `ActiveDocumentChanged`.
  child->SetDncChanged(false);
  int startLine = 1;
  if (child->MarkWasSet()) {
    // Asked with the usual cursor over the command's wait cursor.
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    const platform::MessageButton answer = services_.frame.Services().ShowMessage(
        services_.frame.Services().MessageCaption(),
        Text(1013, "Start sending at mark? (Select No to send entire file)"),
        platform::MessageIcon::Question, platform::kYes | platform::kNo, platform::kYes);
    QGuiApplication::restoreOverrideCursor();
    if (answer == platform::kYes) {
      const int line = ncdoc::MarkLine(child->Editor(), 0);
      if (line > 0) startLine = line;
    }
  }
  // The text from the start line, with the NUL stand-in turned back into NUL.
  const std::string_view all = child->Document().Bytes();
  const long start = child->Document().LineStart(startLine - 1);
  std::string text(
      all.substr(std::min<size_t>(static_cast<size_t>(std::max(0L, start)), all.size())));
  // This is the null substitute character from the settings, or 0 when there are no settings.
  const char stand = services_.run.Settings() ? services_.run.Settings()->GetNullSubstitute() : 0;
  const QString folder =
      child->IsUntitled() ? QString() : QFileInfo(child->Document().Path()).absolutePath();
  // Include files are resolved against the document's folder, or against an empty folder for an
  // untitled document.
  dnc::FileIncludeResolver includes(folder);
  dnc::SendPreparationInput input;
  input.startLine = startLine;
  input.machine = &machines_.MachineTable[machines_.CurrentMachine];
  input.includes = &includes;
  // Lets the preparation ask `CancelWhenStartSequenceMissing` through this object.
  input.prompts = this;
  // The comment starters come from the settings for this document, or from the program default
  // when there are no settings.
  const std::string starters = services_.run.Settings()
                                   ? services_.run.Settings()->GetCommentStarters(child)
                                   : std::string(dnc::kProgramCommentStarters);
  input.commentStarters = starters;
  // Made aside: a large program's send file takes a good part of a second.
  const dnc::SendPreparationResult result = PrepareSendAside(
      services_.frame.Window(),
      Text(1026, "Preparing '") +
          QString::fromStdString(
              dnc::DocumentNameForStatus(child->Document().Path().toStdString())) +
          Text(1027, "' for transmission to ") + QString::fromStdString(input.machine->Name),
      std::move(text), stand, input, transfer_);
  if (!result.ok) {
    if (result.insufficientMemory) {
      // The out-of-memory warning is shown with an empty caption, and the result's error text is
      // still passed on.
      services_.frame.Services().ShowMessage(
          QString(), Text(dnc::kInsufficientMemoryTextNumber, dnc::kInsufficientMemoryText),
          platform::MessageIcon::Warning);
    }
    // The error text is returned only when the caller supplied a place for it.
    if (error) *error = QString::fromStdString(result.error);
    return false;
  }
  // The end-of-line character found by the preparation is copied into the protocol before the
  // controller receives it.
  protocol_.AsciiEOLChar = transfer_.EolChar;
  controller_->SetProtocolSettings(protocol_);
  // The prepared character count becomes the panel's total.
  controller_->SetPreparedCount(result.count);
  panel_->SetTotalChars(QString::number(result.count));
  return true;
}

// --- while a send runs ---------------------------------------------------------------
void MainFormDnc::HighlightBlock(int line) {
  // Highlights only while the tracked window still exists and is the active one.
  if (!tracked_ || tracked_ != services_.documents.Active()) return;
  // The controller's line numbers start at 1, while the editor's start at 0.
  SelectLineStart(tracked_->Editor(), line - 1);
}

void MainFormDnc::TrackActiveWindow(QMdiSubWindow* sub) {
  // Only the argument is read: the frame reports activations while the main
  // window is being torn down.
  if (!tracked_ || (sub && sub->widget() == tracked_)) return;
  tracked_ = nullptr;
  // The controller and the panel's Track button are both told that tracking has ended.
  controller_->TrackingLost();
  if (panel_) panel_->ReleaseTrack();
}

// --- a received program --------------------------------------------------------------
void MainFormDnc::StoreReceivedProgram(const QByteArray& text, const QString& autoSaveName,
                                       dnc::ReceivedState state) {
  // Kept so that `AutoSaveClose` can warn about a missing end mark.
  receivedState_ = state;
  const QString note =
      state == dnc::ReceivedState::Incomplete  ? Text(dnc::dnc_text::kIncompleteTitle)
      : state == dnc::ReceivedState::NoEndMark ? Text(dnc::dnc_text::kNoEndMarkTitle)
                                               : QString();
  // Opened since the name was chosen: the program opens unsaved instead.
  const bool refused = !autoSaveName.isEmpty() && WindowOnFile(autoSaveName);
  const ReceivedOpening opened =
      services_.openReceivedDocument(text, refused ? QString() : autoSaveName, note);
  // True for both Unsaved and NotHeld, so later "saved as" reports are skipped.
  autoSaveFailed_ = opened != ReceivedOpening::Saved;
  // The controller keeps the bytes for the user.
  if (opened == ReceivedOpening::NotHeld) controller_->ProgramNotHeld();
  // Only a refused name that still produced a document goes on to be reported; every other outcome
  // returns here.
  if (!refused || opened == ReceivedOpening::NotHeld) return;
  autoSaveFailed_ = true;
  // Told from the event loop, not from inside the port's event (a box
  // standing here would let the next program be stored before this one's
  // saving is reported), and on the panel while the receive runs on.
  controller_->TellAboutStored(
      OpenInWindowText(autoSaveName) + Text(dnc::dnc_text::kReceivedUnsaved), true);
}

TMDIChild* MainFormDnc::WindowOnFile(const QString& path) const {
  // `canonicalFilePath` is empty for a file that doesn't exist, so a name not yet on disk matches
  // no window.
  const QString file = QFileInfo(path).canonicalFilePath();
  if (file.isEmpty()) return nullptr;
  for (TMDIChild* child : services_.documents.All()) {
    // Untitled windows have no file and are skipped.
    if (!child->IsUntitled() && QFileInfo(child->Document().Path()).canonicalFilePath() == file)
      return child;
  }
  return nullptr;
}

QString MainFormDnc::OpenInWindowText(const QString& path) const {
  return QFileInfo(path).fileName() + Text(dnc::dnc_text::kOpenInWindow);
}

void MainFormDnc::AutoSavedAndReceiving(const QString& path) {
  // The name is used up: the next program of this receive is untitled.
  controller_->SetOperation(ReceiveOperation());
  // A failed save has already been reported, so nothing more is said.
  if (autoSaveFailed_) return;
  // Told on the panel while the receive runs on, never in a box over Stop.
  controller_->TellAboutStored(Text(1103, "Received file saved as ") + QFileInfo(path).fileName(),
                               false);
}

void MainFormDnc::AutoSaveClose() {
  // The file name is taken before the auto-save name is cleared, so the next receive starts
  // without one.
  const QString name = QFileInfo(QString::fromStdString(transfer_.AutoSaveName)).fileName();
  transfer_.AutoSaveName.clear();
  // Stores any pending data, closes the port and hides the panel as the Close button does.
  cmdCloseDNCClick();
  // A program saved without its end-of-data mark says so where the panel was.
  const bool noEndMark = receivedState_ == dnc::ReceivedState::NoEndMark;
  const QString warning = noEndMark ? Text(dnc::dnc_text::kNoEndMarkWarning) : QString();
  // The status bar shows the missing-end-mark warning, or is cleared when there is none.
  services_.setStatusText(warning);
  // When the save failed, no success box is shown.
  if (autoSaveFailed_) return;
  QString message = Text(1103, "Received file saved as ") + name;
  // For a program with no end mark, the box reads, for example, "Received file saved as PART1.NC",
  // a blank line, then the warning.
  if (noEndMark) message += "\n\n" + warning;
  services_.frame.Services().ShowMessage(
      services_.frame.Services().MessageCaption(), message,
      noEndMark ? platform::MessageIcon::Warning : platform::MessageIcon::Information);
}

}  // namespace corvelle
