#pragma once
// The document side of the "General Analysis" window: the active document's
// text, type and path (the editor that shows it selects the located lines),
// and the settings record for the window's stored values and the
// bad-character list.
#include <QString>
#include <string>

#include "analysis/ui/analysis_window.h"
#include "shell/settings/option_sets.h"

namespace corvelle {

namespace settings {
class RegData;
}
class NcDocument;
class WindowServices;
struct DialogPlace;

class DocumentAnalysisHost : public analysis::AnalysisHost {
 public:
  struct Document {
    // The program read; it outlives the (modal) window.
    const NcDocument* document = nullptr;
    NcContext context;
    QString path;  // empty while untitled
    settings::DocumentId id = nullptr;
  };
  // `place` is the place the dialogs share.
  DocumentAnalysisHost(Document document, settings::RegData& settings,
                       const WindowServices& services, DialogPlace* place);

  // The document's own bytes; a final line break the loader took off is the
  // file's end, counted again so that the file's facts are the file's.
  std::string_view Text() const override;
  std::string_view FileEnd() const override;
  NcContext Context() const override { return doc_.context; }
  QString FilePath() const override { return doc_.path; }
  void SelectLine(int line) override;
  analysis::StoredValueReads ReadGlobalSettings() const override;
  std::optional<analysis::StoredValueReads> ReadFileTypeSettings() const override;
  void WriteSettings(const analysis::StoredAnalysisSettings& values) override;
  std::string BadChars() const override;
  void SetBadChars(const std::string& list) override;
  std::optional<QString> TranslatedText(int number) const override;
  std::optional<QPoint> DialogPosition() const override;
  void SetDialogPosition(QPoint at) override;

 private:
  Document doc_;
  settings::RegData& settings_;
  const WindowServices& services_;
  DialogPlace* place_;
};

}  // namespace corvelle
