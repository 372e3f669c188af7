/*
 * Gives the main window's menus, actions, buttons, labels and file-type list their texts from the
 * language table. Three fixed tables each pair a text number with an object name, a property
 * (caption, hint or list item) and an item index. MainWindowTexts picks the pass-1 or pass-2
 * table, and DncWindowTexts gives the DNC table. TranslateMainWindowTexts sends each entry of one
 * pass through ApplyMainWindowText. That function finds the object by name under the window and
 * sets its text only when the table has a translation for the number. The DNC entries follow the
 * pass's entries only when DNC is enabled, just after the status label is set to "---".
 */
#include "shell/ncdoc/main_window_texts.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QWidget>

#include "appcore/language_table.h"
#include "shell/command_names.h"

namespace corvelle::ncdoc {
namespace {

// Pass-1 entries, applied in table order. Caption and hint rows for one object are independent, so
// an object with only a Hint row, such as btnMCompTop, keeps the caption it already has. Text
// numbers can be shared: 385 to 387 are hints here for mnuSFTool, mnuSFSpeed and mnuSFFeed, and
// again in pass 2 for the ButtonFind buttons. Number 300 captions both btnMCompClose and
// cmdCloseDNC.
const MainWindowText kPass1Texts[] = {
    {400, command::mnuFile, TextProperty::Caption, 0},
    {401, command::mnuFile, TextProperty::Hint, 0},
    {402, command::mnuFNew, TextProperty::Caption, 0},
    {403, command::mnuFNew, TextProperty::Hint, 0},
    {404, command::mnuFOpen, TextProperty::Caption, 0},
    {405, command::mnuFOpen, TextProperty::Hint, 0},
    {399, command::mnuFCatMRU, TextProperty::Caption, 0},
    {406, command::mnuFClose, TextProperty::Caption, 0},
    {407, command::mnuFClose, TextProperty::Hint, 0},
    {408, command::mnuFSave, TextProperty::Caption, 0},
    {409, command::mnuFSave, TextProperty::Hint, 0},
    {410, command::mnuFSaveAs, TextProperty::Caption, 0},
    {411, command::mnuFSaveAs, TextProperty::Hint, 0},
    {700, command::mnuFOpenRelated, TextProperty::Caption, 0},
    {701, command::mnuFOpenRelated, TextProperty::Hint, 0},
    {702, command::mnuFCloseRelated, TextProperty::Caption, 0},
    {703, command::mnuFCloseRelated, TextProperty::Hint, 0},
    {418, command::mnuFExit, TextProperty::Caption, 0},
    {419, command::mnuFExit, TextProperty::Hint, 0},
    {1164, command::mnuFSearchInFiles, TextProperty::Caption, 0},
    {1165, command::mnuFSearchInFiles, TextProperty::Hint, 0},
    {420, command::mnuEdit, TextProperty::Caption, 0},
    {421, command::mnuEdit, TextProperty::Hint, 0},
    {422, command::mnuEUndo, TextProperty::Caption, 0},
    {423, command::mnuEUndo, TextProperty::Hint, 0},
    {424, command::mnuECut, TextProperty::Caption, 0},
    {425, command::mnuECut, TextProperty::Hint, 0},
    {426, command::mnuECopy, TextProperty::Caption, 0},
    {427, command::mnuECopy, TextProperty::Hint, 0},
    {428, command::mnuEPaste, TextProperty::Caption, 0},
    {429, command::mnuEPaste, TextProperty::Hint, 0},
    {430, command::mnuEDelete, TextProperty::Caption, 0},
    {431, command::mnuEDelete, TextProperty::Hint, 0},
    {451, command::mnuGlobal, TextProperty::Caption, 0},
    {452, command::mnuGlobal, TextProperty::Hint, 0},
    {453, command::mnuGReseq, TextProperty::Caption, 0},
    {454, command::mnuGReseq, TextProperty::Hint, 0},
    {440, command::mnuSearch, TextProperty::Caption, 0},
    {441, command::mnuSearch, TextProperty::Hint, 0},
    {442, command::mnuSFind, TextProperty::Caption, 0},
    {443, command::mnuSFind, TextProperty::Hint, 0},
    {444, command::mnuSFands, TextProperty::Caption, 0},
    {445, command::mnuSFands, TextProperty::Hint, 0},
    {446, command::mnuSJump, TextProperty::Caption, 0},
    {447, command::mnuSJump, TextProperty::Hint, 0},
    {432, command::mnuESelectAll, TextProperty::Caption, 0},
    {433, command::mnuESelectAll, TextProperty::Hint, 0},
    {434, command::mnuESelectToMark, TextProperty::Caption, 0},
    {435, command::mnuESelectToMark, TextProperty::Hint, 0},
    {436, command::mnuESetMark, TextProperty::Caption, 0},
    {437, command::mnuESetMark, TextProperty::Hint, 0},
    {438, command::mnuEClearMark, TextProperty::Caption, 0},
    {439, command::mnuEClearMark, TextProperty::Hint, 0},
    {455, command::mnuGEOB, TextProperty::Caption, 0},
    {456, command::mnuGEOB, TextProperty::Hint, 0},
    {457, command::mnuGBlanks, TextProperty::Caption, 0},
    {458, command::mnuGBlanks, TextProperty::Hint, 0},
    {459, command::mnuGFormat, TextProperty::Caption, 0},
    {460, command::mnuGFormat, TextProperty::Hint, 0},
    {461, command::mnuGTransform, TextProperty::Caption, 0},
    {462, command::mnuGTransform, TextProperty::Hint, 0},
    {993, command::mnuGComments, TextProperty::Caption, 0},
    {994, command::mnuGComments, TextProperty::Hint, 0},
    {572, command::mnuGConvert, TextProperty::Caption, 0},
    {573, command::mnuGConvert, TextProperty::Hint, 0},
    {570, command::mnuEColumns, TextProperty::Caption, 0},
    {571, command::mnuEColumns, TextProperty::Hint, 0},
    {560, command::mnuESelectTool, TextProperty::Caption, 0},
    {561, command::mnuESelectTool, TextProperty::Hint, 0},
    {716, command::mnuELAbsInc, TextProperty::Caption, 0},
    {717, command::mnuELAbsInc, TextProperty::Hint, 0},
    {712, command::mnuEAscii, TextProperty::Caption, 0},
    {713, command::mnuEAscii, TextProperty::Hint, 0},
    {714, command::mnuEShowHex, TextProperty::Caption, 0},
    {715, command::mnuEShowHex, TextProperty::Hint, 0},
    {586, command::mnuEDateTime, TextProperty::Caption, 0},
    {587, command::mnuEDateTime, TextProperty::Hint, 0},
    {588, command::mnuEFilename, TextProperty::Caption, 0},
    {589, command::mnuEFilename, TextProperty::Hint, 0},
    {590, command::mnuEOpskip, TextProperty::Caption, 0},
    {591, command::mnuEOpskip, TextProperty::Hint, 0},
    {448, command::mnuSFTool, TextProperty::Caption, 0},
    {385, command::mnuSFTool, TextProperty::Hint, 0},
    {449, command::mnuSFSpeed, TextProperty::Caption, 0},
    {386, command::mnuSFSpeed, TextProperty::Hint, 0},
    {450, command::mnuSFFeed, TextProperty::Caption, 0},
    {387, command::mnuSFFeed, TextProperty::Hint, 0},
    {550, command::mnuSJTop, TextProperty::Caption, 0},
    {389, command::mnuSJTop, TextProperty::Hint, 0},
    {552, command::mnuSJBot, TextProperty::Caption, 0},
    {390, command::mnuSJBot, TextProperty::Hint, 0},
    {554, command::mnuSJMark, TextProperty::Caption, 0},
    {388, command::mnuSJMark, TextProperty::Hint, 0},
    {750, "btnMCompTop", TextProperty::Hint, 0},
    {751, "UpDownBoth", TextProperty::Hint, 0},
    {752, "btnMCompBottom", TextProperty::Hint, 0},
    {753, "UpDownLeft", TextProperty::Hint, 0},
    {754, "UpDownRight", TextProperty::Hint, 0},
    {755, "btnMCompCopyToLeft", TextProperty::Hint, 0},
    {756, "btnMCompNextC", TextProperty::Hint, 0},
    {761, "btnMCompNextC", TextProperty::Caption, 0},
    {757, "btnMCompMatchC", TextProperty::Hint, 0},
    {758, "btnMCompNextN", TextProperty::Hint, 0},
    {762, "btnMCompNextN", TextProperty::Caption, 0},
    {759, "btnMCompMatchN", TextProperty::Hint, 0},
    {760, "btnMCompClose", TextProperty::Hint, 0},
    {300, "btnMCompClose", TextProperty::Caption, 0},
    {335, command::mnuEInsert, TextProperty::Caption, 0},
    {340, command::mnuEInsert, TextProperty::Hint, 0},
};
// Pass-2 entries. The four ListFiletypes rows set combo-box items 0 to 3 by index. On a list with
// fewer items, the rows beyond its count are skipped (see ApplyMainWindowText).
const MainWindowText kPass2Texts[] = {
    {491, command::mnuWindow, TextProperty::Caption, 0},
    {492, command::mnuWindow, TextProperty::Hint, 0},
    {493, command::mnuWCascade, TextProperty::Caption, 0},
    {494, command::mnuWCascade, TextProperty::Hint, 0},
    {566, command::mnuWTileH, TextProperty::Caption, 0},
    {567, command::mnuWTileH, TextProperty::Hint, 0},
    {568, command::mnuWTileV, TextProperty::Caption, 0},
    {569, command::mnuWTileV, TextProperty::Hint, 0},
    {497, command::mnuHelp, TextProperty::Caption, 0},
    {498, command::mnuHelp, TextProperty::Hint, 0},
    {499, command::mnuHHelp, TextProperty::Caption, 0},
    {500, command::mnuHHelp, TextProperty::Hint, 0},
    {732, command::mnuDNCHelp, TextProperty::Caption, 0},
    {733, command::mnuDNCHelp, TextProperty::Hint, 0},
    {501, command::mnuHAbout, TextProperty::Caption, 0},
    {502, command::mnuHAbout, TextProperty::Hint, 0},
    {477, command::mnuOEditor, TextProperty::Caption, 0},
    {478, command::mnuOEditor, TextProperty::Hint, 0},
    {1350, command::mnuHelpReference, TextProperty::Caption, 0},
    {1355, command::mnuHelpReference, TextProperty::Hint, 0},
    {481, command::mnuOTool, TextProperty::Caption, 0},
    {482, command::mnuOTool, TextProperty::Hint, 0},
    {471, command::mnuAnalysis, TextProperty::Caption, 0},
    {472, command::mnuAnalysis, TextProperty::Hint, 0},
    {475, command::mnuACompare, TextProperty::Caption, 0},
    {476, command::mnuACompare, TextProperty::Hint, 0},
    {706, command::mnuACompareAuto, TextProperty::Caption, 0},
    {707, command::mnuACompareAuto, TextProperty::Hint, 0},
    {704, command::mnuACompareManual, TextProperty::Caption, 0},
    {705, command::mnuACompareManual, TextProperty::Hint, 0},
    {473, command::mnuAGeneral, TextProperty::Caption, 0},
    {474, command::mnuAGeneral, TextProperty::Hint, 0},
    {708, command::mnuABPlot, TextProperty::Caption, 0},
    {709, command::mnuABPlot, TextProperty::Hint, 0},
    {463, command::mnuCalcs, TextProperty::Caption, 0},
    {464, command::mnuCalcs, TextProperty::Hint, 0},
    {465, command::mnuCBasic, TextProperty::Caption, 0},
    {466, command::mnuCBasic, TextProperty::Hint, 0},
    {467, command::mnuCTrig, TextProperty::Caption, 0},
    {468, command::mnuCTrig, TextProperty::Hint, 0},
    {469, command::mnuCProg, TextProperty::Caption, 0},
    {470, command::mnuCProg, TextProperty::Hint, 0},
    {416, command::mnuFInsert, TextProperty::Caption, 0},
    {417, command::mnuFInsert, TextProperty::Hint, 0},
    {412, command::mnuFPrint, TextProperty::Caption, 0},
    {413, command::mnuFPrint, TextProperty::Hint, 0},
    {385, command::ButtonFindTchg, TextProperty::Hint, 0},
    {386, command::ButtonFindSchg, TextProperty::Hint, 0},
    {387, command::ButtonFindFchg, TextProperty::Hint, 0},
    {996, "ListFiletypes", TextProperty::Item, 0},
    {997, "ListFiletypes", TextProperty::Item, 1},
    {998, "ListFiletypes", TextProperty::Item, 2},
    {999, "ListFiletypes", TextProperty::Item, 3},
};
// Applied only by a call with dncEnabled set. The rows cover both the DNC panel's controls (named
// as string literals) and the DNC menu commands (named through command constants).
const MainWindowText kDncTexts[] = {
    {310, "cmdStart", TextProperty::Caption, 0},
    {1100, "cmdStart", TextProperty::Hint, 0},
    {1000, "lblDNCTotCharsDesc", TextProperty::Caption, 0},
    {1001, "lblDNCSentCharsDesc", TextProperty::Caption, 0},
    {1002, "lblDNCTEstFinishDesc", TextProperty::Caption, 0},
    {1003, "lblDNCTElapsedDesc", TextProperty::Caption, 0},
    {1004, "lblDNCpsdesc", TextProperty::Caption, 0},
    {300, "cmdCloseDNC", TextProperty::Caption, 0},
    {338, "cmdStop", TextProperty::Caption, 0},
    {1101, "cmdStop", TextProperty::Hint, 0},
    {1102, "optBtnTrack", TextProperty::Hint, 0},
    {1106, "cmdDNCSaveAs", TextProperty::Hint, 0},
    {1124, "cmdDNCSaveAs", TextProperty::Caption, 0},
    {1006, "lblDNCStatusDesc", TextProperty::Caption, 0},
    {718, command::mnuDNC, TextProperty::Caption, 0},
    {719, command::mnuDNC, TextProperty::Hint, 0},
    {720, command::mnuDNCDown, TextProperty::Caption, 0},
    {721, command::mnuDNCDown, TextProperty::Hint, 0},
    {722, command::mnuDNCUp, TextProperty::Caption, 0},
    {723, command::mnuDNCUp, TextProperty::Hint, 0},
    {724, command::mnuDNCTerm, TextProperty::Caption, 0},
    {725, command::mnuDNCTerm, TextProperty::Hint, 0},
    {726, command::mnuODNCCfg, TextProperty::Caption, 0},
    {727, command::mnuODNCCfg, TextProperty::Hint, 0},
    {728, command::mnuODNCMlist, TextProperty::Caption, 0},
    {729, command::mnuODNCMlist, TextProperty::Hint, 0},
    {730, command::mnuODNCMCfg, TextProperty::Caption, 0},
    {731, command::mnuODNCMCfg, TextProperty::Hint, 0},
};

// Lets the window itself be the target when its own object name matches. Otherwise findChild
// searches all descendants, not just direct children, for an object with that name. When several
// objects share a name, only the one findChild returns gets the text.
QObject* FindNamed(QObject* window, const char* name) {
  if (window->objectName() == QLatin1String(name)) return window;
  return window->findChild<QObject*>(QString::fromLatin1(name));
}

// The same text serves as status tip and, for actions and plain widgets, as tool tip. For example,
// "|Opens a file" becomes "Opens a file" in both. A menu gets only its menu action's status tip,
// which shows when the menu title is hovered.
void SetHint(QObject* o, const QString& whole) {
  // A hint that begins with "|" has no short part: it only shows in the
  // status bar.
  const QString text = whole.startsWith('|') ? whole.mid(1) : whole;
  // QMenu is itself a QWidget, so it must be tested before the QWidget branch. Otherwise a menu
  // would get a tool tip on the popup instead of a status tip on its title action. Objects of any
  // other type are left unchanged.
  if (auto* menu = qobject_cast<QMenu*>(o)) {
    menu->menuAction()->setStatusTip(text);
  } else if (auto* action = qobject_cast<QAction*>(o)) {
    action->setStatusTip(text);
    action->setToolTip(text);
  } else if (auto* widget = qobject_cast<QWidget*>(o)) {
    widget->setToolTip(text);
    widget->setStatusTip(text);
  }
}

}  // namespace

// Any pass number other than 1 or 2 gives an empty span. TranslateMainWindowTexts then applies
// nothing from the pass tables and, with DNC enabled, only the DNC entries.
std::span<const MainWindowText> MainWindowTexts(int pass) {
  if (pass == 1) return kPass1Texts;
  if (pass == 2) return kPass2Texts;
  return {};
}

std::span<const MainWindowText> DncWindowTexts() { return kDncTexts; }

void ApplyMainWindowText(QObject* window, const MainWindowText& entry) {
  // With no translated text for the number, the entry is skipped entirely. The control keeps
  // whatever text it had from its form or an earlier call.
  if (!HasTranslatedText(entry.Number)) return;
  QObject* o = FindNamed(window, entry.Object);
  // A name with no matching object is skipped silently. This lets one table serve windows that
  // lack some controls.
  if (!o) return;
  // The empty fallback is not reached in practice, because HasTranslatedText has just confirmed
  // there is text for this number.
  const QString text = TextOr(entry.Number, {});
  switch (entry.Property) {
    case TextProperty::Caption:
      SetTranslatedText(o, text, entry.Number);
      break;
    case TextProperty::Hint:
      SetHint(o, text);
      break;
    case TextProperty::Item:
      // The index must be below the list's current count: an entry with Item 3 on a list of three
      // items changes nothing. setItemText renames an existing item and never adds one. Objects
      // that are not a QComboBox are skipped.
      if (auto* list = qobject_cast<QComboBox*>(o); list && entry.Item < list->count())
        list->setItemText(entry.Item, text);
      break;
  }
}

// The pass's entries are applied before any DNC entry. Every call with dncEnabled set applies the
// DNC entries again, whichever pass is given.
void TranslateMainWindowTexts(QObject* window, int pass, bool dncEnabled) {
  for (const MainWindowText& entry : MainWindowTexts(pass)) ApplyMainWindowText(window, entry);
  // With DNC disabled, the DNC controls keep their existing texts even if they exist under the
  // window.
  if (!dncEnabled) return;
  // None of the tables has a row for lblDNCStatus (only for lblDNCStatusDesc). This literal is
  // therefore the only text set on it here, and it is set before the DNC entries are applied.
  if (auto* status = qobject_cast<QLabel*>(FindNamed(window, "lblDNCStatus")))
    status->setText(QStringLiteral("---"));
  for (const MainWindowText& entry : DncWindowTexts()) ApplyMainWindowText(window, entry);
}

}  // namespace corvelle::ncdoc
