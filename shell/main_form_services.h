#pragma once
// What the main window's parts are given to work with: four small services,
// each answering one concern, made once by the main window. A part takes
// only those it uses (its own struct in main_form_<part>.h), and a part's
// test makes only those, over a bare frame and area.
#include <QList>
#include <QString>
#include <memory>

class QAction;
class QMainWindow;
class QMdiArea;
class QMenu;
class QWidget;

namespace corvelle {

namespace settings {
class RegData;
}
class MainFormMenus;
class SettingsWiring;
class TMDIChild;
class ToolWindows;
class WindowServices;
struct DialogPlace;
struct StartupModes;

// The window the parts live in: the owner of their windows and boxes, the
// program's texts and boxes, the commands and menus by name.
class MainFrame {
 public:
  // `services` are the program's (ProgramServices()); a test gives its own.
  MainFrame(QMainWindow& window, MainFormMenus& menus, const WindowServices& services)
      : window_(window), menus_(menus), services_(services) {}

  QWidget* Window() const;
  QMainWindow* Frame() const { return &window_; }
  // Texts, message boxes and file dialogs.
  const WindowServices& Services() const { return services_; }
  // A command (menu item or bar button) by name (command_names.h); the
  // program stops, naming it, when the window has no such command.
  QAction* Command(const char* name) const;
  // A menu by name; null when there is none.
  QMenu* Menu(const char* name) const;
  // Keeps a command made elsewhere (a bar button) under its object name.
  void AddCommand(QAction* command) const;
  // Puts `panel` along the left edge, beside what the window shows.
  void PlaceBesideDocuments(QWidget* panel) const;
  // Puts `panel` under what the window shows, across its width.
  void PlaceUnderDocuments(QWidget* panel) const;
  // Closes the window, asking as its close always does (the end of the program).
  void Close() const;

 private:
  // `panel` and what the window shows, in a holder named `holderName`:
  // side by side (the panel first) or one above the other (the panel last).
  void PlaceWithDocuments(QWidget* panel, bool beside, const char* holderName) const;

  QMainWindow& window_;
  MainFormMenus& menus_;
  const WindowServices& services_;
};

// The settings record and the modes of this run, read-only; a part that
// stores what the user chose asks for the record by WritableSettings().
class RunSettings {
 public:
  RunSettings(const SettingsWiring& settings, const StartupModes& modes,
              const bool& textsTranslated)
      : settings_(settings), modes_(modes), textsTranslated_(textsTranslated) {}

  // nullptr while the program has none (start-up, tear-down).
  const settings::RegData* Settings() const;
  settings::RegData* WritableSettings() const;
  // The record, shared so that a window closing late sees it is gone.
  std::shared_ptr<settings::RegData> SettingsRecord() const;
  const StartupModes& Modes() const { return modes_; }
  bool ViewMode() const;
  bool TextMode() const;
  // A language file replaced the built-in texts.
  bool TextsTranslated() const { return textsTranslated_; }
  // "ToolbarSw" and "RFOptions", with the "as installed" answer while there
  // is no record; the settings' start folder.
  int ToolbarOptions() const;
  int RelatedOptions() const;
  QString StartDir() const;

 private:
  const SettingsWiring& settings_;
  const StartupModes& modes_;
  const bool& textsTranslated_;
};

// The tool windows (one of each kind) and the place they and the dialogs share.
class ToolPlaces {
 public:
  ToolPlaces(ToolWindows& tools, DialogPlace& place, const SettingsWiring& settings)
      : tools_(tools), place_(place), settings_(settings) {}

  ToolWindows& Tools() const { return tools_; }
  // The Show Hex window is open.
  bool HexWindowOpen() const;
  DialogPlace* SharedDialogPlace() const { return &place_; }
  // Hands the shared place to the settings, which keep it for the next run.
  void StoreDialogPosition() const;

 private:
  ToolWindows& tools_;
  DialogPlace& place_;
  const SettingsWiring& settings_;
};

// The document windows and the area they live in.
class DocumentList {
 public:
  explicit DocumentList(QMdiArea& area) : area_(area) {}

  QMdiArea* Area() const { return &area_; }
  // The active document window (the current one while the frame is not
  // active); nullptr when there is none.
  TMDIChild* Active() const;
  // Every document window, in the order of the window list.
  QList<TMDIChild*> All() const;
  // Window > Tile Vertically.
  void TileVertically() const;

 private:
  QMdiArea& area_;
};

// The services the main window makes for its parts.
struct MainFormServices {
  MainFrame frame;
  RunSettings run;
  ToolPlaces tools;
  DocumentList documents;
};

}  // namespace corvelle
