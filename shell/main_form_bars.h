#pragma once
// The main window's bars: the main and the Action tool bar, whose buttons are
// twins of menu items, the file-type list, the status bar with its three
// panels and the progress bar, and the bar layout kept under "\BarsEx1"
// between runs. It reaches the window through the services it is given.
#include <QList>
#include <QObject>
#include <QString>

#include "shell/bar_layout.h"
#include "shell/main_form_services.h"
#include "shell/tool_bars.h"

class QAction;
class QComboBox;
class QLabel;
class QProgressBar;
class QRect;
class QToolBar;

namespace corvelle {

// What the bars use: the window they dock in (the status bar's too) with the
// menu items the buttons twin, and the run's settings ("ToolbarSw": 1 small
// images, 2 large ones, 4 no bars, 8 customizing, 0x20 the Action bar shown)
// and view mode.
struct BarsServices {
  const MainFrame& frame;
  const RunSettings& run;
};

class MainFormBars : public QObject {
  Q_OBJECT
 public:
  // Builds both tool bars and the status bar on the host's window.
  MainFormBars(BarsServices services, QObject* parent);

  // Bar 1 (the main bar) or 2 (the Action bar); nullptr for any other number.
  QToolBar* Bar(int n) const { return bars_.Bar(n); }
  // The bar's buttons in item order (hidden ones included).
  QList<QAction*> BarItems(int n) const;
  QComboBox* FileTypeList() const { return fileTypes_; }
  QLabel* StatusPanel(int n) const { return n >= 0 && n < 3 ? panels_[n] : nullptr; }
  QProgressBar* Progress() const { return progress_; }

  // Shows, sizes and docks the bars as the "ToolbarSw" bits ask.
  void ApplyBarOptions(int options);
  // Writes bar n's place and hidden items; the first failure's reason goes to *error.
  void SaveBarLayout(int n, QString* error = nullptr);
  // Applies bar n's saved layout, once per run.
  void LoadBarLayout(int n);
  BarPlacement MeasureBar(int n) const;
  // Floats a bar with its client area at `client` (desktop coordinates).
  void FloatBar(QToolBar* bar, const QRect& client);
  // Panel 0 takes what the other two panels leave of the status bar.
  void FitStatusPanels();

 private:
  void CreateBars();
  void CreateStatusBar();
  QAction* AddButton(QToolBar* bar, const char* menuItem, const char* buttonName, bool followsItem);
  void ArrangeDockedBars();

  BarsServices services_;
  ToolBars bars_;
  QComboBox* fileTypes_ = nullptr;
  QLabel* panels_[3] = {};
  QProgressBar* progress_ = nullptr;
};

}  // namespace corvelle
