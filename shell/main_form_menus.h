#pragma once
// The main window's menu bar: every menu and command item with its object
// name, caption and hint, found again by name. Which handler an item runs is
// the business of the part of the main window that owns the command: that
// part connects the item. Items whose window is not part of the program yet
// are present but disabled, so the layout users know stays put.
#include <QHash>
#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace corvelle {

struct StartupModes;

class MainFormMenus : public QObject {
  Q_OBJECT
 public:
  // Builds the menus on `bar`; the items belong to `window`, whose keys reach them.
  MainFormMenus(QMenuBar* bar, QWidget* window);

  // A command (menu item, or a bar button of its own) by name; null when there is none.
  QAction* Command(const QString& name) const { return commands_.value(name); }
  QMenu* Menu(const QString& name) const { return menus_.value(name); }
  // Keeps a command made elsewhere (a bar button) under its object name.
  void Add(QAction* command);
  // Enables a command unless it is not there.
  void SetEnabled(const char* name, bool on) const;

  // What view mode (-v, -vc, -vcb) takes away, buttons included.
  void TrimViewMode(const StartupModes& modes) const;
  // What the restricted file mode (-m) takes away.
  void TrimRestrictedMode() const;

 private:
  QMenu* AddMenu(const char* name, const QString& caption, const QString& hint);
  QAction* AddItem(QMenu* menu, const char* name, const QString& caption, const QString& hint,
                   bool builtYet = false);
  void SetVisible(std::initializer_list<const char*> names, bool on) const;

  QMenuBar* bar_;
  QWidget* window_;
  QHash<QString, QAction*> commands_;
  QHash<QString, QMenu*> menus_;
};

}  // namespace corvelle
