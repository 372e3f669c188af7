#include "shell/ncdoc/main_window_texts.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QWidget>

#include "appcore/language_table.h"

namespace corvelle::ncdoc {
namespace {

const MainWindowText kPass1Texts[] = {
    {400, "mnuFile", TextProperty::Caption, 0},
    {401, "mnuFile", TextProperty::Hint, 0},
    {402, "mnuFNew", TextProperty::Caption, 0},
    {403, "mnuFNew", TextProperty::Hint, 0},
    {404, "mnuFOpen", TextProperty::Caption, 0},
    {405, "mnuFOpen", TextProperty::Hint, 0},
    {399, "mnuFCatMRU", TextProperty::Caption, 0},
    {406, "mnuFClose", TextProperty::Caption, 0},
    {407, "mnuFClose", TextProperty::Hint, 0},
    {408, "mnuFSave", TextProperty::Caption, 0},
    {409, "mnuFSave", TextProperty::Hint, 0},
    {410, "mnuFSaveAs", TextProperty::Caption, 0},
    {411, "mnuFSaveAs", TextProperty::Hint, 0},
    {700, "mnuFOpenRelated", TextProperty::Caption, 0},
    {701, "mnuFOpenRelated", TextProperty::Hint, 0},
    {702, "mnuFCloseRelated", TextProperty::Caption, 0},
    {703, "mnuFCloseRelated", TextProperty::Hint, 0},
    {418, "mnuFExit", TextProperty::Caption, 0},
    {419, "mnuFExit", TextProperty::Hint, 0},
    {1164, "mnuFSearchInFiles", TextProperty::Caption, 0},
    {1165, "mnuFSearchInFiles", TextProperty::Hint, 0},
    {420, "mnuEdit", TextProperty::Caption, 0},
    {421, "mnuEdit", TextProperty::Hint, 0},
    {422, "mnuEUndo", TextProperty::Caption, 0},
    {423, "mnuEUndo", TextProperty::Hint, 0},
    {424, "mnuECut", TextProperty::Caption, 0},
    {425, "mnuECut", TextProperty::Hint, 0},
    {426, "mnuECopy", TextProperty::Caption, 0},
    {427, "mnuECopy", TextProperty::Hint, 0},
    {428, "mnuEPaste", TextProperty::Caption, 0},
    {429, "mnuEPaste", TextProperty::Hint, 0},
    {430, "mnuEDelete", TextProperty::Caption, 0},
    {431, "mnuEDelete", TextProperty::Hint, 0},
    {451, "mnuGlobal", TextProperty::Caption, 0},
    {452, "mnuGlobal", TextProperty::Hint, 0},
    {453, "mnuGReseq", TextProperty::Caption, 0},
    {454, "mnuGReseq", TextProperty::Hint, 0},
    {440, "mnuSearch", TextProperty::Caption, 0},
    {441, "mnuSearch", TextProperty::Hint, 0},
    {442, "mnuSFind", TextProperty::Caption, 0},
    {443, "mnuSFind", TextProperty::Hint, 0},
    {444, "mnuSFands", TextProperty::Caption, 0},
    {445, "mnuSFands", TextProperty::Hint, 0},
    {446, "mnuSJump", TextProperty::Caption, 0},
    {447, "mnuSJump", TextProperty::Hint, 0},
    {432, "mnuESelectAll", TextProperty::Caption, 0},
    {433, "mnuESelectAll", TextProperty::Hint, 0},
    {434, "mnuESelectToMark", TextProperty::Caption, 0},
    {435, "mnuESelectToMark", TextProperty::Hint, 0},
    {436, "mnuESetMark", TextProperty::Caption, 0},
    {437, "mnuESetMark", TextProperty::Hint, 0},
    {438, "mnuEClearMark", TextProperty::Caption, 0},
    {439, "mnuEClearMark", TextProperty::Hint, 0},
    {455, "mnuGEOB", TextProperty::Caption, 0},
    {456, "mnuGEOB", TextProperty::Hint, 0},
    {457, "mnuGBlanks", TextProperty::Caption, 0},
    {458, "mnuGBlanks", TextProperty::Hint, 0},
    {459, "mnuGFormat", TextProperty::Caption, 0},
    {460, "mnuGFormat", TextProperty::Hint, 0},
    {461, "mnuGTransform", TextProperty::Caption, 0},
    {462, "mnuGTransform", TextProperty::Hint, 0},
    {993, "mnuGComments", TextProperty::Caption, 0},
    {994, "mnuGComments", TextProperty::Hint, 0},
    {572, "mnuGConvert", TextProperty::Caption, 0},
    {573, "mnuGConvert", TextProperty::Hint, 0},
    {570, "mnuEColumns", TextProperty::Caption, 0},
    {571, "mnuEColumns", TextProperty::Hint, 0},
    {560, "mnuESelectTool", TextProperty::Caption, 0},
    {561, "mnuESelectTool", TextProperty::Hint, 0},
    {716, "mnuELAbsInc", TextProperty::Caption, 0},
    {717, "mnuELAbsInc", TextProperty::Hint, 0},
    {712, "mnuEAscii", TextProperty::Caption, 0},
    {713, "mnuEAscii", TextProperty::Hint, 0},
    {714, "mnuEShowHex", TextProperty::Caption, 0},
    {715, "mnuEShowHex", TextProperty::Hint, 0},
    {586, "mnuEDateTime", TextProperty::Caption, 0},
    {587, "mnuEDateTime", TextProperty::Hint, 0},
    {588, "mnuEFilename", TextProperty::Caption, 0},
    {589, "mnuEFilename", TextProperty::Hint, 0},
    {590, "mnuEOpskip", TextProperty::Caption, 0},
    {591, "mnuEOpskip", TextProperty::Hint, 0},
    {448, "mnuSFTool", TextProperty::Caption, 0},
    {385, "mnuSFTool", TextProperty::Hint, 0},
    {449, "mnuSFSpeed", TextProperty::Caption, 0},
    {386, "mnuSFSpeed", TextProperty::Hint, 0},
    {450, "mnuSFFeed", TextProperty::Caption, 0},
    {387, "mnuSFFeed", TextProperty::Hint, 0},
    {550, "mnuSJTop", TextProperty::Caption, 0},
    {389, "mnuSJTop", TextProperty::Hint, 0},
    {552, "mnuSJBot", TextProperty::Caption, 0},
    {390, "mnuSJBot", TextProperty::Hint, 0},
    {554, "mnuSJMark", TextProperty::Caption, 0},
    {388, "mnuSJMark", TextProperty::Hint, 0},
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
    {335, "mnuEInsert", TextProperty::Caption, 0},
    {340, "mnuEInsert", TextProperty::Hint, 0},
};
const MainWindowText kPass2Texts[] = {
    {491, "mnuWindow", TextProperty::Caption, 0},
    {492, "mnuWindow", TextProperty::Hint, 0},
    {493, "mnuWCascade", TextProperty::Caption, 0},
    {494, "mnuWCascade", TextProperty::Hint, 0},
    {566, "mnuWTileH", TextProperty::Caption, 0},
    {567, "mnuWTileH", TextProperty::Hint, 0},
    {568, "mnuWTileV", TextProperty::Caption, 0},
    {569, "mnuWTileV", TextProperty::Hint, 0},
    {497, "mnuHelp", TextProperty::Caption, 0},
    {498, "mnuHelp", TextProperty::Hint, 0},
    {499, "mnuHHelp", TextProperty::Caption, 0},
    {500, "mnuHHelp", TextProperty::Hint, 0},
    {732, "mnuDNCHelp", TextProperty::Caption, 0},
    {733, "mnuDNCHelp", TextProperty::Hint, 0},
    {501, "mnuHAbout", TextProperty::Caption, 0},
    {502, "mnuHAbout", TextProperty::Hint, 0},
    {477, "mnuOEditor", TextProperty::Caption, 0},
    {478, "mnuOEditor", TextProperty::Hint, 0},
    {1350, "mnuHelpReference", TextProperty::Caption, 0},
    {1355, "mnuHelpReference", TextProperty::Hint, 0},
    {481, "mnuOTool", TextProperty::Caption, 0},
    {482, "mnuOTool", TextProperty::Hint, 0},
    {471, "mnuAnalysis", TextProperty::Caption, 0},
    {472, "mnuAnalysis", TextProperty::Hint, 0},
    {475, "mnuACompare", TextProperty::Caption, 0},
    {476, "mnuACompare", TextProperty::Hint, 0},
    {706, "mnuACompareAuto", TextProperty::Caption, 0},
    {707, "mnuACompareAuto", TextProperty::Hint, 0},
    {704, "mnuACompareManual", TextProperty::Caption, 0},
    {705, "mnuACompareManual", TextProperty::Hint, 0},
    {473, "mnuAGeneral", TextProperty::Caption, 0},
    {474, "mnuAGeneral", TextProperty::Hint, 0},
    {708, "mnuABPlot", TextProperty::Caption, 0},
    {709, "mnuABPlot", TextProperty::Hint, 0},
    {463, "mnuCalcs", TextProperty::Caption, 0},
    {464, "mnuCalcs", TextProperty::Hint, 0},
    {465, "mnuCBasic", TextProperty::Caption, 0},
    {466, "mnuCBasic", TextProperty::Hint, 0},
    {467, "mnuCTrig", TextProperty::Caption, 0},
    {468, "mnuCTrig", TextProperty::Hint, 0},
    {469, "mnuCProg", TextProperty::Caption, 0},
    {470, "mnuCProg", TextProperty::Hint, 0},
    {416, "mnuFInsert", TextProperty::Caption, 0},
    {417, "mnuFInsert", TextProperty::Hint, 0},
    {412, "mnuFPrint", TextProperty::Caption, 0},
    {413, "mnuFPrint", TextProperty::Hint, 0},
    {385, "ButtonFindTchg", TextProperty::Hint, 0},
    {386, "ButtonFindSchg", TextProperty::Hint, 0},
    {387, "ButtonFindFchg", TextProperty::Hint, 0},
    {996, "ListFiletypes", TextProperty::Item, 0},
    {997, "ListFiletypes", TextProperty::Item, 1},
    {998, "ListFiletypes", TextProperty::Item, 2},
    {999, "ListFiletypes", TextProperty::Item, 3},
};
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
    {718, "mnuDNC", TextProperty::Caption, 0},
    {719, "mnuDNC", TextProperty::Hint, 0},
    {720, "mnuDNCDown", TextProperty::Caption, 0},
    {721, "mnuDNCDown", TextProperty::Hint, 0},
    {722, "mnuDNCUp", TextProperty::Caption, 0},
    {723, "mnuDNCUp", TextProperty::Hint, 0},
    {724, "mnuDNCTerm", TextProperty::Caption, 0},
    {725, "mnuDNCTerm", TextProperty::Hint, 0},
    {726, "mnuODNCCfg", TextProperty::Caption, 0},
    {727, "mnuODNCCfg", TextProperty::Hint, 0},
    {728, "mnuODNCMlist", TextProperty::Caption, 0},
    {729, "mnuODNCMlist", TextProperty::Hint, 0},
    {730, "mnuODNCMCfg", TextProperty::Caption, 0},
    {731, "mnuODNCMCfg", TextProperty::Hint, 0},
};

QObject* FindNamed(QObject* window, const char* name) {
  if (window->objectName() == QLatin1String(name)) return window;
  return window->findChild<QObject*>(QString::fromLatin1(name));
}

void SetHint(QObject* o, const QString& whole) {
  // A hint that begins with "|" has no short part: it only shows in the
  // status bar.
  const QString text = whole.startsWith('|') ? whole.mid(1) : whole;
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

std::span<const MainWindowText> MainWindowTexts(int pass) {
  if (pass == 1) return kPass1Texts;
  if (pass == 2) return kPass2Texts;
  return {};
}

std::span<const MainWindowText> DncWindowTexts() { return kDncTexts; }

void ApplyMainWindowText(QObject* window, const MainWindowText& entry) {
  if (!HasTranslatedText(entry.Number)) return;
  QObject* o = FindNamed(window, entry.Object);
  if (!o) return;
  const QString text = TextOr(entry.Number, {});
  switch (entry.Property) {
    case TextProperty::Caption:
      SetTranslatedText(o, text, entry.Number);
      break;
    case TextProperty::Hint:
      SetHint(o, text);
      break;
    case TextProperty::Item:
      if (auto* list = qobject_cast<QComboBox*>(o); list && entry.Item < list->count())
        list->setItemText(entry.Item, text);
      break;
  }
}

void TranslateMainWindowTexts(QObject* window, int pass, bool dncEnabled) {
  for (const MainWindowText& entry : MainWindowTexts(pass)) ApplyMainWindowText(window, entry);
  if (!dncEnabled) return;
  if (auto* status = qobject_cast<QLabel*>(FindNamed(window, "lblDNCStatus")))
    status->setText(QStringLiteral("---"));
  for (const MainWindowText& entry : DncWindowTexts()) ApplyMainWindowText(window, entry);
}

}  // namespace corvelle::ncdoc
