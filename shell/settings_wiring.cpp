#include "shell/settings_wiring.h"

#include <Qsci/qsciscintilla.h>

#include <QMdiArea>
#include <QMdiSubWindow>

#include "appcore/exception_handler.h"
#include "appcore/window_services.h"
#include "platform/cp1252_codec.h"
#include "shell/mdi_child.h"

namespace corvelle {
namespace {

// Tells the settings a document's extension, and forgets the document when it
// goes. The settings may be gone first while the main window is torn down.
void Describe(const std::weak_ptr<settings::RegData>& weak, TMDIChild* child) {
  const std::shared_ptr<settings::RegData> regData = weak.lock();
  if (!regData) return;
  const std::string extension =
      child->IsUntitled() ? std::string() : platform::EncodeCp1252(child->Document().Extension());
  const settings::DocumentId id = child;
  if (!child->property("settingsKnown").toBool()) {
    child->setProperty("settingsKnown", true);
    QObject::connect(child, &QObject::destroyed, [weak, id] {
      if (const auto alive = weak.lock()) alive->ForgetDocument(id);
    });
    // Loading a file into a window and saving it under a new name end by
    // clearing the modified flag: the name may have changed with it.
    QObject::connect(child->Editor(), &QsciScintilla::modificationChanged, child,
                     [weak, child] { Describe(weak, child); });
  }
  regData->SetDocumentExtension(id, extension);
}

}  // namespace

void SettingsWiring::Load(const WindowServices& services) {
  record_ = std::make_shared<settings::RegData>();
  record_->SetResetQuestion(
      services.MessageCaption(),
      services.Text(1380, QString::fromLatin1(settings::kResetQuestionEnglish)));
  record_->LoadFromRegistry();
  if (record_->WasDamaged()) {
    // Said once, at the start that found the damage; the file is rewritten
    // with the first-start settings afterwards.
    QString text = "The settings file " + record_->StoreFile() +
                   " was damaged and could not be read. The program starts with its "
                   "first-start settings.";
    text += record_->DamagedCopy().isEmpty()
                ? QString("\nThe damaged file could not be kept.")
                : "\nThe damaged file was kept as " + record_->DamagedCopy() + ".";
    services.ShowMessage(services.MessageCaption(), text, platform::MessageIcon::Warning);
  }
}

void SettingsWiring::Save(QString* error) {
  if (!record_) return;
  RunGuarded([this, error] {
    QString failure;
    if (!record_->SaveToRegistry(&failure) && !failure.isEmpty() && error && error->isEmpty())
      *error = failure;
  });
  RunGuarded([this, error] {
    QString failure;
    if (!record_->FileTypeSets().Save(&failure) && error && error->isEmpty()) *error = failure;
  });
}

void SettingsWiring::OpenPerFileTypeSettings(const QString& path, QMdiArea* area,
                                             const WindowServices& services) {
  if (!record_) return;
  QString error;
  if (!record_->FileTypeSets().Load(path, &error)) {
    services.ShowMessage(services.MessageCaption(),
                         "Cannot read the per-file-type settings file " + path + ":\n" + error +
                             "\nThe option sets of the file types are not in force, and the "
                             "file is left unchanged.",
                         platform::MessageIcon::Warning);
  }
  // The accessors answer for the document they are given: a document is
  // described when it becomes active and again when its modified flag changes.
  const std::weak_ptr<settings::RegData> weak = record_;
  QObject::connect(area, &QMdiArea::subWindowActivated, area, [weak](QMdiSubWindow* sub) {
    if (auto* child = sub ? qobject_cast<TMDIChild*>(sub->widget()) : nullptr)
      Describe(weak, child);
  });
}

void SettingsWiring::ErasePerFileTypeSettingsAfterReset() {
  if (!record_ || !record_->WasReset()) return;
  record_->FileTypeSets().EraseAllAndSave();
  record_->SetWasReset(false);
}

void SettingsWiring::DescribeDocument(TMDIChild* child) const {
  if (record_) Describe(record_, child);
}

QString SettingsWiring::StartDir() const {
  return record_ ? platform::DecodeCp1252(record_->GetStartDir()) : QString();
}

void SettingsWiring::SetStartDir(const QString& folder) {
  if (record_) record_->SetStartDir(platform::EncodeCp1252(folder));
}

}  // namespace corvelle
