#pragma once
// Options > Editor Options: the dialog edits the settings of the active
// document's file type (or the global ones) and brings what it stores into
// the open windows, bars and menus at once. The window is reached through
// OptionsHost alone.
#include <QObject>
#include <QString>

class QAction;
class QWidget;

namespace corvelle {

namespace settings {
class RegData;
}
struct StartupModes;
class TMDIChild;
class WindowServices;
struct DialogPlace;

class OptionsHost {
 public:
  virtual ~OptionsHost() = default;
  // The owner of the dialog.
  virtual QWidget* Window() = 0;
  virtual const WindowServices& Services() const = 0;
  // nullptr while the program has none.
  virtual settings::RegData* Settings() const = 0;
  virtual const StartupModes& Modes() const = 0;
  // A language file replaced the built-in texts.
  virtual bool TextsTranslated() const = 0;
  virtual QAction* Command(const char* name) const = 0;
  virtual DialogPlace* SharedDialogPlace() = 0;
  virtual TMDIChild* ActiveDocument() const = 0;
  // The user's CNC reference file (the dialog can restore it).
  virtual QString ReferenceFile() const = 0;
  // What the dialog's OK brings into the program.
  virtual void ApplyEditorSettingsToAll() = 0;
  virtual void ApplyBarOptions(int toolbarOptions) = 0;
  virtual void RebuildSendTo() = 0;
};

class MainFormOptions : public QObject {
  Q_OBJECT
 public:
  // Connects Options > Editor Options.
  MainFormOptions(OptionsHost& host, QObject* parent);

  void mnuOEditorClick();

 private:
  OptionsHost& host_;
};

}  // namespace corvelle
