#pragma once
// The settings record of the run and its wiring to the documents: loaded from
// the registry store at start-up, each document described to it (so the
// per-file-type accessors answer for that document), written back at close.
#include <QString>
#include <memory>

#include "shell/settings/reg_data.h"

class QMdiArea;

namespace corvelle {

class TMDIChild;
class WindowServices;

class SettingsWiring {
 public:
  // Without a record until Load; or over a record made elsewhere.
  SettingsWiring() = default;
  explicit SettingsWiring(std::shared_ptr<settings::RegData> record) : record_(std::move(record)) {}

  // The record; nullptr before Load and after Release. Shared so that
  // handlers still running while the window is torn down see it is gone.
  const std::shared_ptr<settings::RegData>& Record() const { return record_; }
  settings::RegData* get() const { return record_.get(); }

  // Reads the record from the registry store; the reset question carries
  // the message boxes' caption.
  void Load(const WindowServices& services);
  // Writes the record, then the per-file-type file; each write guarded on
  // its own so that one failure does not stop the other. The first failure's
  // reason goes to *error (left alone when all is written).
  void Save(QString* error);
  void Release() { record_.reset(); }

  // Reads the per-file-type file; from then on every document the area
  // activates is described to the record.
  void OpenPerFileTypeSettings(const QString& path, QMdiArea* area, const WindowServices& services);
  // After a settings reset during this start the per-file-type file is erased.
  void ErasePerFileTypeSettingsAfterReset();
  // Tells the record the document's extension; it forgets the document when
  // the window goes.
  void DescribeDocument(TMDIChild* child) const;

  // The values the start-up reads, with the "as installed" answer while
  // there is no record.
  bool SingleInstance() const { return record_ && record_->GetSingleInstance(); }
  bool DncEnabled() const { return record_ && record_->GetDncEnabled(); }
  int ToolbarOptions() const { return record_ ? record_->GetToolbarOptions() : 1; }
  int RelatedOptions() const { return record_ ? record_->RelatedOptionBits() : 10; }
  bool LocalMenu() const { return record_ && record_->GetLocalMenu(); }
  QString StartDir() const;
  void SetStartDir(const QString& folder);

 private:
  std::shared_ptr<settings::RegData> record_;
};

}  // namespace corvelle
