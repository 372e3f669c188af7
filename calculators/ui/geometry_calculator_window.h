#pragma once
// The geometry calculator: a stay-on-top tool window solving right and
// oblique triangles, two points in space, circular segments, the circle
// through three points, arc centres from two points and a radius, and
// regular polygons. The GeometryCalculator engine holds every page's texts;
// the window copies typed text in, forwards keys, page changes and buttons,
// and shows what comes back.
#include <QDialog>
#include <array>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "calculators/geometry/geometry_calculator.h"
#include "calculators/geometry/geometry_sketch.h"
#include "calculators/ui/calculator_window_support.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace corvelle {

class PictureBox;

// The message shown when a computation gives a value out of range.
inline constexpr int kOutOfRangeTextNumber = 267;
inline constexpr char kOutOfRangeText[] = "This value appears out of range and should be checked";

// A paint box drawing one closed polyline: a fixed outline or a sketch
// computed for the box's size (nothing when the function gives none).
class SketchBox : public QWidget {
  Q_OBJECT
 public:
  SketchBox(std::function<std::optional<SketchPolyline>(int width, int height)> polyline,
            int penWidth, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::function<std::optional<SketchPolyline>(int, int)> polyline_;
  int penWidth_;
};

class TCalcGeo : public QDialog {
  Q_OBJECT
 public:
  explicit TCalcGeo(CalculatorEnvironment environment, QWidget* parent = nullptr);

  // The result labels' and derived fields' background.
  static const QColor kResultColour;

  const GeometryCalculator& Calculator() const { return calc_; }

  PolygonPicture ShownPicture() const { return shownPicture_; }

 protected:
  void showEvent(QShowEvent* event) override;
  static void NameBoxes(std::initializer_list<std::pair<QLineEdit*, const char*>> boxes);
  // Close, Esc and the close box all end here: the window keeps its place
  // and is freed.
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct FieldBinding {
    QLineEdit* field;
    std::string* text;
    GeometryPage page;
  };
  struct LabelBinding {
    QLabel* label;
    std::string* text;
  };

  QWidget* BuildRightPage();
  QWidget* BuildObliquePage();
  QWidget* BuildPointsPage();
  QWidget* BuildSegmentsPage();
  QWidget* BuildThreePointsPage();
  QWidget* BuildTwoPointsRadiusPage();
  QWidget* BuildPolygonsPage();
  QLineEdit* Field(QWidget* page, const QString& name, std::string* text, GeometryPage onPage,
                   bool signedField, QPoint at = QPoint(-1, -1));
  QLabel* ResultLabel(QWidget* page, const QString& name, std::string* text,
                      QPoint at = QPoint(-1, -1));
  void TranslateCaptions();

  GeometryPage PageShown() const;
  void PageChanged();
  // The entry check of the page shown, after any change of a field.
  void CheckEntries();
  void CopyFieldsIn();
  // Says so when the last computation gave a value out of range.
  void ReportOutOfRange();
  void Show();
  void cmdComputeClick();
  void cmdClearClick();

  CalculatorLink link_;
  char sep_;
  GeometryCalculator calc_;
  std::vector<FieldBinding> fields_;
  std::vector<LabelBinding> labels_;
  PolygonPicture shownPicture_ = PolygonPicture::Hexagon;

  QTabWidget* pageControlMain = nullptr;  // Trig, Points, Arcs, Polygons
  QTabWidget* pageControlTrig = nullptr;  // Right, Oblique
  QTabWidget* pageControlArcs = nullptr;  // Segments, 3 Points, 2 Points + Radius
  QPushButton* cmdClear = nullptr;
  QPushButton* cmdCompute = nullptr;
  QPushButton* cmdClose = nullptr;

  // Right
  QLineEdit *txtAngle0 = nullptr, *txtAngle1 = nullptr;
  QLineEdit *txtSide0 = nullptr, *txtSide1 = nullptr, *txtSide2 = nullptr;
  QLabel* lblDia = nullptr;
  SketchBox* PaintBox2 = nullptr;
  PictureBox* Shape1 = nullptr;  // the inscribed circle
  // Oblique: angle and side fields by index
  std::array<QLineEdit*, 3> txtOAngle{};
  std::array<QLineEdit*, 3> txtOSide{};
  QLabel* lblODia = nullptr;
  QLabel* lblTrigmsg = nullptr;
  SketchBox* PaintBox4 = nullptr;
  PictureBox* Shape2 = nullptr;  // the inscribed circle
  // Points
  std::array<QLineEdit*, 3> txtPP1{};
  std::array<QLineEdit*, 3> txtPP2{};
  QLabel *lbl2PtDist = nullptr, *lblDeltaX = nullptr, *lblDeltaY = nullptr, *lblDeltaZ = nullptr;
  QLabel *lblAngXY = nullptr, *lblAngZX = nullptr, *lblAngYZ = nullptr;
  PictureBox* Image1 = nullptr;  // the two points
  PictureBox* Image2 = nullptr;  // the three plane angles
  // Segments
  QLineEdit *txtArcSegR = nullptr, *txtArcSegH = nullptr, *txtArcSegC = nullptr,
            *txtArcSegA = nullptr, *txtArcSegL = nullptr;
  PictureBox* Image5 = nullptr;
  // 3 Points: x1, y1, x2, y2, x3, y3
  std::array<QLineEdit*, 6> txt3P{};
  QLabel *lbl3PXOut = nullptr, *lbl3PYOut = nullptr, *lbl3PROut = nullptr;
  PictureBox* Image3 = nullptr;
  // 2 Points + Radius: x1, y1, x2, y2
  std::array<QLineEdit*, 4> txt2RP{};
  QLineEdit* txt2RRadius = nullptr;
  QLabel *lbl2RS1X = nullptr, *lbl2RS1Y = nullptr, *lbl2RS2X = nullptr, *lbl2RS2Y = nullptr;
  PictureBox* Image4 = nullptr;
  // Polygons
  QLineEdit* txtPolyNsides = nullptr;
  QSpinBox* spinPoly = nullptr;
  // D across corners, d across flats, s side
  std::array<QLineEdit*, 3> txtPolyDist{};
  QLabel *lblPolyAOut = nullptr, *lblPolyA1Out = nullptr, *lblPolyA2Out = nullptr;
  // The polygon picture: a hexagon, an octagon or a many-sided polygon.
  QWidget* imgPolygon = nullptr;
};

}  // namespace corvelle
