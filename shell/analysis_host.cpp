#include "shell/analysis_host.h"

#include <Qsci/qsciscintilla.h>

#include "appcore/editor_bytes.h"
#include "appcore/window_services.h"
#include "editing/find_ui/find_ui_support.h"
#include "platform/registry_store.h"
#include "shell/analysis_settings_store.h"
#include "shell/ncdoc/nc_document.h"
#include "shell/settings/reg_data.h"

namespace corvelle {

DocumentAnalysisHost::DocumentAnalysisHost(Document document, settings::RegData& settings,
                                           const WindowServices& services, DialogPlace* place)
    : doc_(std::move(document)), settings_(settings), services_(services), place_(place) {}

// The document's own bytes, not a copy: the window is modal and nothing else
// writes into this document while it is open (a received program opens in a
// new one).
std::string_view DocumentAnalysisHost::Text() const {
  return doc_.document ? doc_.document->Bytes() : std::string_view();
}

std::string_view DocumentAnalysisHost::FileEnd() const {
  return doc_.document ? doc_.document->FileEnd() : std::string_view();
}

void DocumentAnalysisHost::SelectLine(int line) {
  // The selection is the editor's: the document shows it there.
  QsciScintilla* e = doc_.document ? doc_.document->View() : nullptr;
  if (!e || line < 1 || line > e->lines()) return;
  // The whole line, caret at its start, scrolled into view behind the window.
  SelectLineStart(e, line - 1);
}

analysis::StoredValueReads DocumentAnalysisHost::ReadGlobalSettings() const {
  platform::RegistryStore store(settings_.StoreFile());
  store.Load();
  return ReadAnalysisValues(store, settings_.GetRegistryKey());
}

std::optional<analysis::StoredValueReads> DocumentAnalysisHost::ReadFileTypeSettings() const {
  return ReadAnalysisSection(settings_.FileTypeSets(), doc_.id);
}

void DocumentAnalysisHost::WriteSettings(const analysis::StoredAnalysisSettings& values) {
  platform::RegistryStore store(settings_.StoreFile());
  // A damaged store file is kept aside by Load; nothing is written over it.
  const bool readable = store.Load();
  const bool toSection = settings_.FileTypeSets().InForce(doc_.id) != nullptr;
  WriteAnalysisValues(values, settings_.FileTypeSets(), doc_.id, store, settings_.GetRegistryKey());
  if (!toSection && readable) store.Save();
}

std::string DocumentAnalysisHost::BadChars() const { return settings_.GetBadChars(); }

void DocumentAnalysisHost::SetBadChars(const std::string& list) { settings_.SetBadChars(list); }

std::optional<QString> DocumentAnalysisHost::TranslatedText(int number) const {
  QString text = services_.TranslatedText(number);
  if (text.isEmpty()) return std::nullopt;
  return text;
}

std::optional<QPoint> DocumentAnalysisHost::DialogPosition() const {
  if (!place_ || place_->left == kNoDialogPlace) return std::nullopt;
  return QPoint(place_->left, place_->top);
}

void DocumentAnalysisHost::SetDialogPosition(QPoint at) {
  if (!place_) return;
  place_->left = at.x();
  place_->top = at.y();
}

}  // namespace corvelle
