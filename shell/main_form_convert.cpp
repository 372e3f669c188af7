// Analysis > Conversions...: the conversion dialog over the active document.
#include <Qsci/qsciscintilla.h>

#include <QDir>
#include <QMdiSubWindow>
#include <QPointer>
#include <limits>
#include <memory>
#include <new>
#include <optional>

#include "analysis/ui/convert_dialog.h"
#include "appcore/editor_bytes.h"
#include "appcore/window_services.h"
#include "backplot/settings_store.h"
#include "platform/temporary_folder.h"
#include "shell/backplot_wiring.h"
#include "shell/main_form_analysis.h"
#include "shell/mdi_child.h"
#include "shell/settings/reg_data.h"
#include "shell/tool_windows.h"

namespace corvelle {
namespace {

// The conversion's new document, its text coming in at the end a piece at a
// time. No undo is collected meanwhile (the history would hold a second copy
// of the output), and none is left: undoing must not empty the output.
class NewDocumentOutput final : public analysis::ConvertedDocument {
 public:
  explicit NewDocumentOutput(TMDIChild* target)
      : target_(target), view_(target->Document().View()) {
    if (!view_) return;
    view_->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0UL);
    // Not drawn again while the output comes in: each step of the progress
    // would redraw the editor and its scroll bars, a fifth of the
    // conversion's time on a large program. The whole window is drawn when
    // the write ends.
    view_->setUpdatesEnabled(false);
    // The document's write takes the room for each piece before the editor
    // grows: an editor buffer that fails to grow has already counted the
    // room it did not get, and would write past its end from then on.
    write_.emplace(target->Document(), GuardedEditorWrite::Mode{});
  }
  // Room for the whole output at once: a text that outgrows its block is
  // moved to a larger one, and both are held meanwhile.
  void Reserve(std::size_t expectedBytes) {
    if (write_ && !write_->Run(expectedBytes, 0, [](QsciScintilla*) {})) throw std::bad_alloc();
  }
  ~NewDocumentOutput() override { EndWrite(); }

  void Write(std::string_view piece) override {
    if (!target_ || !write_) return;
    // The dialog's failure path discards what came in and tells the user.
    if (!write_->Replace(kEnd, kEnd, piece)) throw std::bad_alloc();
  }
  std::string_view Text() override {
    return target_ ? target_->Document().Bytes() : std::string_view();
  }
  void AddNotes(const std::vector<analysis::OutputNote>& notes) override {
    if (!target_ || !write_ || notes.empty()) return;
    // From the last to the first, so that the places before each stand
    // where they were; the editor's gap moves through the text once.
    const auto edits = analysis::NoteEdits(Text(), notes);
    for (auto it = edits.rbegin(); it != edits.rend(); ++it) {
      const long at = static_cast<long>(it->At);
      if (!write_->Replace(at, at + static_cast<long>(it->Removed), it->Text))
        throw std::bad_alloc();
    }
  }
  void Discard() override {
    EndWrite();
    if (!target_) return;
    // Emptied while no undo is collected, so that no copy of the text is
    // made for the history; then closed without a question: the user never
    // had this text.
    if (view_) view_->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0UL);
    target_->Document().ReplaceRange(0, kEnd, std::string_view(""));
    CollectUndo();
    target_->ResetUndoBuffer();
    target_->SetModified(false);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(target_->parentWidget()))
      sub->close();
    else
      target_->close();
  }
  void Finish() override {
    EndWrite();
    if (!target_) return;
    // The text came in uncollected, so the editor still stands at its save
    // point: a step leaves it, and emptying the history then leaves the
    // document modified with nothing to undo.
    target_->SetModified(true);
    target_->ResetUndoBuffer();
  }

 private:
  static constexpr long kEnd = std::numeric_limits<long>::max();

  // Gives the editor back its notifications, read-only state and drawing,
  // and its undo history from here on.
  void EndWrite() {
    if (view_) view_->setUpdatesEnabled(true);
    write_.reset();
    CollectUndo();
  }
  void CollectUndo() {
    if (view_) view_->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 1UL);
  }

  QPointer<TMDIChild> target_;
  QPointer<QsciScintilla> view_;
  std::optional<NcDocument::Write> write_;
};

// The source document as the dialog sees it. The settings are read and
// stored against the source window, so slots 3 and 4 keep to its file
// type's section even after the new window has become the active one.
class DocumentConvertHost : public analysis::ConvertHost {
 public:
  DocumentConvertHost(const AnalysisServices& services, TMDIChild* source,
                      settings::RegData& settings, const backplot::SettingsStores& backplotStores)
      : services_(services),
        source_(source),
        settings_(settings),
        context_(source->EditingContext()) {
    sourceName_ = analysis::ConversionSourceName(source->Document().Path().toStdString(),
                                                 source->windowTitle().toStdString());
    // A turning program's X reads as the lathe view reads it.
    backplot::BackplotSettings backplot;
    backplot::LoadSettings(backplot, backplotStores);
    diameterX_ = (backplot.StartCond & backplot::StartCondBits::DiameterX) != 0;
  }

  std::string_view Text() const override {
    return source_ ? source_->Document().Bytes() : std::string_view();
  }
  NcContext Context() const override { return context_; }
  std::string SourceName() const override { return sourceName_; }

  analysis::ConversionSettings ReadSettings() const override {
    analysis::ConversionSettings s;
    settings_.GetConvertDialogData(id_, &s.DecimalsAssumed, &s.DecimalsOut, &s.Comments,
                                   &s.ArcOverride, &s.IJKNotModalIn, &s.IJKNotModalOut);
    s.DiameterX = diameterX_;
    return s;
  }
  void WriteSettings(const analysis::ConversionSettings& s) override {
    settings_.SetConvertDialogData(id_, s.DecimalsAssumed, s.DecimalsOut, s.Comments, s.ArcOverride,
                                   s.IJKNotModalIn, s.IJKNotModalOut);
  }
  bool NoticeInhibited() const override { return settings_.GetWarnInhibit() != 0; }
  void InhibitNotice() override { settings_.SetWarnInhibit(1); }
  QString PostProcessorProgram() const override {
    return QString::fromStdString(settings_.GetPostProcessorProgram());
  }
  bool SaveSourceTo(const QString& path) override {
    return source_ && services_.saveDocumentFile(source_->Document(), path, false);
  }
  std::unique_ptr<analysis::ConvertedDocument> CreateDocument(int fileType,
                                                              std::size_t expectedBytes) override {
    services_.newDocument();
    TMDIChild* target = services_.documents.Active();
    if (!target || target == source_) return nullptr;
    target->SetFileType(fileType);
    if (!source_->IsUntitled()) target->SetConvertedFrom(source_->Document().Path(), fileType);
    auto output = std::make_unique<NewDocumentOutput>(target);
    try {
      output->Reserve(expectedBytes);
    } catch (const std::bad_alloc&) {
      output->Discard();
      throw;
    }
    return output;
  }
  std::optional<QString> TranslatedText(int number) const override {
    const QString text = services_.frame.Services().TranslatedText(number);
    if (text.isEmpty()) return std::nullopt;
    return text;
  }
  void ShowError(const QString& caption, const QString& text) override {
    services_.frame.Services().ShowMessage(caption, text, platform::MessageIcon::Error);
  }
  void ShowOutOfMemory() override { ShowInsufficientMemory(services_.frame.Services()); }
  QString TempFolder() const override { return platform::TemporaryFolder(); }
  void ShowCheckSummary(const QString& summary, const QString& findText) override {
    if (services_.showStatusText) services_.showStatusText(summary);
    if (services_.setFindText && !findText.isEmpty()) services_.setFindText(findText);
  }

 private:
  const AnalysisServices& services_;
  QPointer<TMDIChild> source_;
  settings::DocumentId id_ = source_.data();
  settings::RegData& settings_;
  NcContext context_;
  std::string sourceName_;
  bool diameterX_ = true;
};

}  // namespace

void MainFormAnalysis::mnuGConvertClick() {
  TMDIChild* child = services_.documents.Active();
  if (!child || child->LineCount() <= 1 || !services_.run.Settings()) return;
  // The backplot's installed settings for the source: those an open backplot
  // window holds, else the stored ones with the source's file-type section.
  settings::RegData& settings = *services_.run.WritableSettings();
  platform::RegistryStore registry(settings.StoreFile());
  registry.Load();
  backplot::SettingsStores stores{&registry, settings.GetRegistryKey(),
                                  settings.FileTypeSets().InForce(child)};
  if (backplot_ && services_.tools.Tools().IsOpen(ToolWindow::Backplot))
    stores = backplot_->Stores();
  DocumentConvertHost host(services_, child, settings, stores);
  try {
    analysis::TConvert dialog(host, services_.frame.Window());
    dialog.exec();
  } catch (const std::bad_alloc&) {
    ShowInsufficientMemory(services_.frame.Services());
  }
}

}  // namespace corvelle
