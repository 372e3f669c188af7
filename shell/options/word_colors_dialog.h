#pragma once
// Highlight Words: one label per address letter A..Z and '#', each in its
// colour; dragging a colour panel onto a label gives that word the colour,
// the "Default text color" panel takes it away.
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <array>
#include <string>

class QPushButton;

namespace corvelle {

class WindowServices;

// The mime type of a dragged colour panel: the panel's object name.
inline constexpr char kColourPanelMime[] = "application/x-corvelle-colour-panel";

class TwordColors : public QDialog {
  Q_OBJECT
 public:
  // Colours are stored colour values (0x00BBGGRR or a system colour).
  TwordColors(int background, int textColor, const std::string& highlightLetters,
              const std::array<int, 27>& letterColors, const WindowServices& services,
              bool translate, QWidget* parent);

  // The working values after OK.
  const std::string& HighlightLetters() const { return highlightLetters_; }
  const std::array<int, 27>& LetterColors() const { return letterColors_; }

  // A label's colour and a panel's colour, as stored colour values.
  int LabelColor(const QLabel* label) const;
  int PanelColor(const QWidget* panel) const;

  // Drop handlers of the word labels.
  bool Label1DragOver(QLabel* label, const QString& panelName) const;
  void Label1DragDrop(QLabel* label, const QString& panelName);
  void cmdOKClick();

 private:
  void FormShow();
  void StoreLabelColor(const QLabel* label);
  void SetLabelColor(QLabel* label, int colour);
  QFrame* MakePanel(const char* name, int colour);

  const WindowServices& services_;
  bool translate_;
  int background_;
  int textColor_;
  std::string highlightLetters_;
  std::array<int, 27> letterColors_;

  std::array<QLabel*, 27> Labels{};
  std::array<QFrame*, 16> Panels{};
  QFrame* panText = nullptr;
  QLabel* lblHLinstructions = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;
};

}  // namespace corvelle
