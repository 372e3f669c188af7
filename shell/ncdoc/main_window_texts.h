#pragma once
// The main window's captions and hints from the language table: one fixed
// table of (text number, object name, property), applied by object name so
// the main window needs no code per control.
#include <span>

class QObject;

namespace corvelle::ncdoc {

enum class TextProperty { Caption, Hint, Item };

struct MainWindowText {
  int Number;
  const char* Object;  // object name of the menu, action, button, label or list
  TextProperty Property;
  int Item;  // item index for TextProperty::Item
};

// The entries of pass 1 (File, Edit, Search, Action menus, compare panel),
// pass 2 (Window, Help, options, Analysis, Calcs, Insert, Print, bar buttons,
// file-type list) and the DNC panel and menu.
std::span<const MainWindowText> MainWindowTexts(int pass);
std::span<const MainWindowText> DncWindowTexts();

// Applies one pass to the objects under `window` (its children found by
// object name; missing ones are skipped). Each entry takes the table's text
// when the table has one and stays as it is otherwise. With `dncEnabled`, the
// DNC status label then reads "---" and the DNC entries are applied.
void TranslateMainWindowTexts(QObject* window, int pass, bool dncEnabled);

// One entry, for callers with their own controls.
void ApplyMainWindowText(QObject* window, const MainWindowText& entry);

}  // namespace corvelle::ncdoc
