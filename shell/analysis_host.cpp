#include "shell/analysis_host.h"

#include <Qsci/qsciscintilla.h>

#include "platform/cp1252_codec.h"
#include "platform/registry_store.h"
#include "shell/analysis_settings_store.h"
#include "shell/appcore/language_table.h"
#include "shell/document_text.h"
#include "shell/settings/reg_data.h"

namespace corvelle {

DocumentAnalysisHost::DocumentAnalysisHost(Document document, settings::RegData& settings,
                                           int& dialogLeft, int& dialogTop)
    : doc_(std::move(document)),
      settings_(settings),
      dialogLeft_(dialogLeft),
      dialogTop_(dialogTop) {}

std::string_view DocumentAnalysisHost::Text() const { return EditorBytes(doc_.editor); }

void DocumentAnalysisHost::SelectLine(int line) {
  QsciScintilla* e = doc_.editor;
  if (!e || line < 1 || line > e->lines()) return;
  const int index = line - 1;
  // The length without the line break: the selection covers the line's text.
  int length = e->lineLength(index);
  const std::string_view text = EditorBytes(e);
  const long start = e->positionFromLineIndex(index, 0);
  while (length > 0) {
    const char c = text[static_cast<std::size_t>(start + length - 1)];
    if (c != '\r' && c != '\n') break;
    --length;
  }
  // Anchor at the end, caret at the start: the line's start is in view.
  e->setSelection(index, length, index, 0);
  e->ensureLineVisible(index);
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
  if (!HasTranslatedText(number)) return std::nullopt;
  return platform::DecodeCp1252(corvelle::TranslatedText(number));
}

std::optional<QPoint> DocumentAnalysisHost::DialogPosition() const {
  if (dialogLeft_ == kNoDialogPosition) return std::nullopt;
  return QPoint(dialogLeft_, dialogTop_);
}

void DocumentAnalysisHost::SetDialogPosition(QPoint at) {
  dialogLeft_ = at.x();
  dialogTop_ = at.y();
}

}  // namespace corvelle
