#pragma once
// The basic calculator: a stay-on-top tool window with a yellow display, a
// keypad for the four operations, the sign key, six trigonometric functions
// in degrees, a decimals control, Copy, and a display that drags into a
// document. Every key and button goes to the GeneralCalculator engine; the
// window shows what comes back.
#include <QDialog>
#include <array>

#include "calculators/machining/general_calculator.h"
#include "calculators/ui/calculator_window_support.h"

class QLabel;
class QPushButton;
class QSlider;
class QWidget;

namespace corvelle {

class TCalcGeneral : public QDialog {
  Q_OBJECT
 public:
  explicit TCalcGeneral(CalculatorEnvironment environment, QWidget* parent = nullptr);

  const GeneralCalculator& Calculator() const { return calc_; }

  static const QColor kDisplayColour;
  static const QColor kErrorColour;

 protected:
  void showEvent(QShowEvent* event) override;
  // Close, Esc and the close box all end here: the window keeps its place
  // and is freed.
  void done(int result) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void TranslateCaptions();
  // Shows the engine's display, error colour, keypad state and focus.
  void Refresh();
  bool FormKeyPress(QKeyEvent* event);
  void cmdCopyClick();

  CalculatorLink link_;
  GeneralCalculator calc_;

  QLabel* lblC = nullptr;  // the display
  QPushButton* butClr = nullptr;
  QWidget* Panel2 = nullptr;  // the keypad
  std::array<QPushButton*, 10> butDigit{};
  QPushButton* butDecimal = nullptr;
  QPushButton* butPlusMinus = nullptr;
  // Operator buttons by code (1 "=" to 5 "/"), function buttons by code
  // (6 SIN to 11 ATAN); index 0 of the first is unused.
  std::array<QPushButton*, 6> butOperator{};
  std::array<QPushButton*, 6> butFunction{};
  QSlider* TrackBar1 = nullptr;
  QPushButton* cmdCopy = nullptr;
  QPushButton* cmdClose = nullptr;
};

}  // namespace corvelle
