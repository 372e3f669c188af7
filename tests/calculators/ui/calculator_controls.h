/*
 * Gathers typed pointers to the controls that the tests of each calculator window drive and read,
 * one struct per window, each looked up under the object name that window gives it. A struct is
 * filled once by its constructor from the window object. Single controls come through NamedChild
 * and fixed-size groups through NamedChildren; after that the struct is only a bundle of pointers
 * the tests read. The default constructors leave every pointer null, so a test fixture can hold a
 * struct as a member and assign a filled one once the window exists, as the tests' Window fixtures
 * do. The structs hold raw pointers and delete nothing.
 */
#pragma once
// The calculator windows' controls as their tests reach them: by the names
// the windows give them.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <algorithm>
#include <array>

#include "calculators/ui/calculator_pictures.h"
#include "calculators/ui/general_calculator_window.h"
#include "calculators/ui/geometry_calculator_window.h"
#include "calculators/ui/programming_calculator_window.h"
#include "tests/support/named_child.h"

namespace corvelle::testing {

// The general calculator.
struct GeneralControls {
  // Leaves every pointer null and every array full of nulls, so a fixture can declare the member
  // before the window is built and replace it afterwards.
  GeneralControls() = default;
  // Fills every member from the general calculator window `w`. The pointers lead to controls of
  // that window, so a struct must not be read after the window has been deleted.
  explicit GeneralControls(const QObject* w) {
    lblC = NamedChild<QLabel>(w, "lblC");
    butClr = NamedChild<QPushButton>(w, "butClr");
    Panel2 = NamedChild<QWidget>(w, "Panel2");
    // The tests index this group by digit value, so butDigit[d] must be the button that enters
    // digit d; their Click helper does butDigit[digit.digitValue()].
    butDigit = NamedChildren<QPushButton, 10>(w, "but", 0);
    butDecimal = NamedChild<QPushButton>(w, "butDecimal");
    butPlusMinus = NamedChild<QPushButton>(w, "butPlusMinus");
    // Index 0 is unused: operators go by their codes, 1 "=" to 5 "/".
    const auto operators =
        NamedChildren<QPushButton>(w, {"butEQ", "butADD", "butSUB", "butMULT", "butDIV"});
    // Shifts the five operators up by one, so butOperator[1] is "=" and butOperator[5] is "/" and
    // an operator's code is its index. Slot 0 keeps the null from the array's initialiser. The
    // copy writes as many pointers as the looked-up group holds, so the group must not grow past
    // five.
    std::copy(operators.begin(), operators.end(), butOperator.begin() + 1);
    // Index 0 to 5 is sine, cosine, tangent, then their inverses; the test fixture's ButtonFor
    // maps key names onto exactly these indexes.
    butFunction = NamedChildren<QPushButton>(
        w, {"butSIN", "butCOS", "butTAN", "butASIN", "butACOS", "butATAN"});
    TrackBar1 = NamedChild<QSlider>(w, "TrackBar1");
    cmdCopy = NamedChild<QPushButton>(w, "cmdCopy");
    cmdClose = NamedChild<QPushButton>(w, "cmdClose");
  }

  // The display: tests read its text and background colour, and pressing on it starts a drag of
  // its text.
  QLabel* lblC = nullptr;
  QPushButton* butClr = nullptr;
  // The keypad panel; the tests expect it disabled while an error shows and enabled again after
  // Clear.
  QWidget* Panel2 = nullptr;
  std::array<QPushButton*, 10> butDigit{};
  QPushButton* butDecimal = nullptr;
  QPushButton* butPlusMinus = nullptr;
  // Six slots for five operators, so that the operator code indexes directly; slot 0 is never
  // filled.
  std::array<QPushButton*, 6> butOperator{};
  std::array<QPushButton*, 6> butFunction{};
  // The decimals control; arrow and Home keys sent to it change how many decimals later results
  // show.
  QSlider* TrackBar1 = nullptr;
  QPushButton* cmdCopy = nullptr;
  QPushButton* cmdClose = nullptr;
};

// The geometry calculator.
struct GeoControls {
  GeoControls() = default;
  // Fills every member from the geometry calculator window `w`. Groups of fields that share a stem
  // come back as arrays in the order the names are given, which is the order the tests index them
  // by.
  explicit GeoControls(const QObject* w) {
    // Top-level pages; the tests use Trig as 0, Points as 1, Arcs as 2 and Polygons as 3.
    pageControlMain = NamedChild<QTabWidget>(w, "pageControlMain");
    pageControlTrig = NamedChild<QTabWidget>(w, "pageControlTrig");
    pageControlArcs = NamedChild<QTabWidget>(w, "pageControlArcs");
    cmdClear = NamedChild<QPushButton>(w, "cmdClear");
    cmdCompute = NamedChild<QPushButton>(w, "cmdCompute");
    cmdClose = NamedChild<QPushButton>(w, "cmdClose");
    // The right triangle's two angle fields and three side fields; Compute fills the ones left
    // empty and then locks them all.
    txtAngle0 = NamedChild<QLineEdit>(w, "txtAngle0");
    txtAngle1 = NamedChild<QLineEdit>(w, "txtAngle1");
    txtSide0 = NamedChild<QLineEdit>(w, "txtSide0");
    txtSide1 = NamedChild<QLineEdit>(w, "txtSide1");
    txtSide2 = NamedChild<QLineEdit>(w, "txtSide2");
    lblDia = NamedChild<QLabel>(w, "lblDia");
    // The sketch that the right-triangle test grabs and checks point by point for its three lines.
    PaintBox2 = NamedChild<SketchBox>(w, "PaintBox2");
    Shape1 = NamedChild<PictureBox>(w, "Shape1");
    // The oblique triangle's three angles and three sides, indexed 0 to 2; the tests type into
    // them and read them by index.
    txtOAngle = NamedChildren<QLineEdit, 3>(w, "txtOAngle", 0);
    txtOSide = NamedChildren<QLineEdit, 3>(w, "txtOSide", 0);
    lblODia = NamedChild<QLabel>(w, "lblODia");
    lblTrigmsg = NamedChild<QLabel>(w, "lblTrigmsg");
    Shape2 = NamedChild<PictureBox>(w, "Shape2");
    // Each point's coordinates in X, Y, Z order, so txtPP1[2] is the first point's Z.
    txtPP1 = NamedChildren<QLineEdit>(w, {"txtPPX1", "txtPPY1", "txtPPZ1"});
    txtPP2 = NamedChildren<QLineEdit>(w, {"txtPPX2", "txtPPY2", "txtPPZ2"});
    lbl2PtDist = NamedChild<QLabel>(w, "lbl2PtDist");
    lblDeltaX = NamedChild<QLabel>(w, "lblDeltaX");
    lblDeltaY = NamedChild<QLabel>(w, "lblDeltaY");
    lblDeltaZ = NamedChild<QLabel>(w, "lblDeltaZ");
    lblAngXY = NamedChild<QLabel>(w, "lblAngXY");
    lblAngZX = NamedChild<QLabel>(w, "lblAngZX");
    lblAngYZ = NamedChild<QLabel>(w, "lblAngYZ");
    Image1 = NamedChild<PictureBox>(w, "Image1");
    Image2 = NamedChild<PictureBox>(w, "Image2");
    txtArcSegR = NamedChild<QLineEdit>(w, "txtArcSegR");
    txtArcSegH = NamedChild<QLineEdit>(w, "txtArcSegH");
    txtArcSegC = NamedChild<QLineEdit>(w, "txtArcSegC");
    txtArcSegA = NamedChild<QLineEdit>(w, "txtArcSegA");
    txtArcSegL = NamedChild<QLineEdit>(w, "txtArcSegL");
    // Three points as X, Y pairs: even indexes are X and odd are Y, so txt3P[4] is the third
    // point's X.
    txt3P = NamedChildren<QLineEdit>(
        w, {"txt3P1X", "txt3P1Y", "txt3P2X", "txt3P2Y", "txt3P3X", "txt3P3Y"});
    lbl3PXOut = NamedChild<QLabel>(w, "lbl3PXOut");
    lbl3PYOut = NamedChild<QLabel>(w, "lbl3PYOut");
    lbl3PROut = NamedChild<QLabel>(w, "lbl3PROut");
    // Two points in the same X, Y pair layout as txt3P; [2] is the second point's X.
    txt2RP = NamedChildren<QLineEdit>(w, {"txt2RP1X", "txt2RP1Y", "txt2RP2X", "txt2RP2Y"});
    txt2RRadius = NamedChild<QLineEdit>(w, "txt2RRadius");
    lbl2RS1X = NamedChild<QLabel>(w, "lbl2RS1X");
    lbl2RS1Y = NamedChild<QLabel>(w, "lbl2RS1Y");
    lbl2RS2X = NamedChild<QLabel>(w, "lbl2RS2X");
    lbl2RS2Y = NamedChild<QLabel>(w, "lbl2RS2Y");
    txtPolyNsides = NamedChild<QLineEdit>(w, "txtPolyNsides");
    spinPoly = NamedChild<QSpinBox>(w, "spinPoly");
    // Index 0 is the distance across the corners, 1 across the flats, 2 the side length; once one
    // is typed, the other two become read-only results.
    txtPolyDist =
        NamedChildren<QLineEdit>(w, {"txtPolyDistCorners", "txtPolyDistFlats", "txtPolySide"});
    lblPolyAOut = NamedChild<QLabel>(w, "lblPolyAOut");
    lblPolyA1Out = NamedChild<QLabel>(w, "lblPolyA1Out");
    lblPolyA2Out = NamedChild<QLabel>(w, "lblPolyA2Out");
  }

  // Each member below may be null when the window gives no child that name.
  QTabWidget* pageControlMain = nullptr;
  QTabWidget* pageControlTrig = nullptr;
  QTabWidget* pageControlArcs = nullptr;
  QPushButton* cmdClear = nullptr;
  QPushButton* cmdCompute = nullptr;
  QPushButton* cmdClose = nullptr;
  QLineEdit* txtAngle0 = nullptr;
  QLineEdit* txtAngle1 = nullptr;
  QLineEdit* txtSide0 = nullptr;
  QLineEdit* txtSide1 = nullptr;
  QLineEdit* txtSide2 = nullptr;
  QLabel* lblDia = nullptr;
  // The sketch surface, a SketchBox rather than a plain widget, so tests can grab its painted
  // image.
  SketchBox* PaintBox2 = nullptr;
  // The dashed ring drawn over the right triangle; its geometry is fixed and checked against a
  // rectangle by the tests.
  PictureBox* Shape1 = nullptr;
  std::array<QLineEdit*, 3> txtOAngle{};
  std::array<QLineEdit*, 3> txtOSide{};
  QLabel* lblODia = nullptr;
  QLabel* lblTrigmsg = nullptr;
  PictureBox* Shape2 = nullptr;
  std::array<QLineEdit*, 3> txtPP1{};
  std::array<QLineEdit*, 3> txtPP2{};
  QLabel* lbl2PtDist = nullptr;
  QLabel* lblDeltaX = nullptr;
  QLabel* lblDeltaY = nullptr;
  QLabel* lblDeltaZ = nullptr;
  QLabel* lblAngXY = nullptr;
  QLabel* lblAngZX = nullptr;
  QLabel* lblAngYZ = nullptr;
  PictureBox* Image1 = nullptr;
  PictureBox* Image2 = nullptr;
  QLineEdit* txtArcSegR = nullptr;
  QLineEdit* txtArcSegH = nullptr;
  QLineEdit* txtArcSegC = nullptr;
  QLineEdit* txtArcSegA = nullptr;
  QLineEdit* txtArcSegL = nullptr;
  // Six coordinate fields of the three-point arc page, filled by the constructor's X, Y pair
  // order.
  std::array<QLineEdit*, 6> txt3P{};
  QLabel* lbl3PXOut = nullptr;
  QLabel* lbl3PYOut = nullptr;
  QLabel* lbl3PROut = nullptr;
  std::array<QLineEdit*, 4> txt2RP{};
  QLineEdit* txt2RRadius = nullptr;
  QLabel* lbl2RS1X = nullptr;
  QLabel* lbl2RS1Y = nullptr;
  QLabel* lbl2RS2X = nullptr;
  QLabel* lbl2RS2Y = nullptr;
  QLineEdit* txtPolyNsides = nullptr;
  QSpinBox* spinPoly = nullptr;
  // Polygon distances in corners, flats, side order, matching the names given to NamedChildren.
  std::array<QLineEdit*, 3> txtPolyDist{};
  QLabel* lblPolyAOut = nullptr;
  QLabel* lblPolyA1Out = nullptr;
  QLabel* lblPolyA2Out = nullptr;
};

// The programming calculator.
struct ProgControls {
  ProgControls() = default;
  // Fills every member from the programming calculator window `w`. Some names, such as cmdClose,
  // Image1 and Image2, also appear in GeoControls; each struct is filled only from the window
  // passed to it.
  explicit ProgControls(const QObject* w) {
    tab = NamedChild<QTabWidget>(w, "tab");
    rbEnglish = NamedChild<QRadioButton>(w, "rbEnglish");
    rbMetric = NamedChild<QRadioButton>(w, "rbMetric");
    cmdClose = NamedChild<QPushButton>(w, "cmdClose");
    txtConvMM = NamedChild<QLineEdit>(w, "txtConvMM");
    txtConvIN = NamedChild<QLineEdit>(w, "txtConvIN");
    txtConvDecTop = NamedChild<QLineEdit>(w, "txtConvDecTop");
    txtConvDecBot = NamedChild<QLineEdit>(w, "txtConvDecBot");
    // The three feed inputs and the labels beside them, looked up as indexed groups of fixed size
    // three.
    txtFeedVar = NamedChildren<QLineEdit, 3>(w, "txtFeedVar", 0);
    lblFeedVar = NamedChildren<QLabel, 3>(w, "lblFeedVar", 0);
    txtFeedResult = NamedChild<QLineEdit>(w, "txtFeedResult");
    lblFeedResult = NamedChild<QLabel>(w, "lblFeedResult");
    // The four feed conversion choices, in the order the names are listed here; index 0 is
    // "rbUprUpm".
    rbFeedMode = NamedChildren<QRadioButton>(w, {"rbUprUpm", "rbUpmUpr", "rbFptUpm", "rbUpmFpt"});
    TransIPR = NamedChild<PictureBox>(w, "TransIPR");
    TransFPT = NamedChild<PictureBox>(w, "TransFPT");
    // The two speed inputs, a group of fixed size two like the two tapping inputs further down.
    txtSpeedVar = NamedChildren<QLineEdit, 2>(w, "txtSpeedVar", 0);
    txtSpeedResult = NamedChild<QLineEdit>(w, "txtSpeedResult");
    lblSpeedResult = NamedChild<QLabel>(w, "lblSpeedResult");
    rbSfmRpm = NamedChild<QRadioButton>(w, "rbSfmRpm");
    txtDrillVar0 = NamedChild<QLineEdit>(w, "txtDrillVar0");
    txtDrillTpa = NamedChild<QLineEdit>(w, "txtDrillTpa");
    txtDrillVar1 = NamedChild<QLineEdit>(w, "txtDrillVar1");
    txtDrillResult0 = NamedChild<QLineEdit>(w, "txtDrillResult0");
    txtDrillResult1 = NamedChild<QLineEdit>(w, "txtDrillResult1");
    txtDrillResult2 = NamedChild<QLineEdit>(w, "txtDrillResult2");
    TransDrill = NamedChild<PictureBox>(w, "TransDrill");
    cmdToggleRPMandFeed = NamedChild<QPushButton>(w, "cmdToggleRPMandFeed");
    cmdToggleTPIandPitch = NamedChild<QPushButton>(w, "cmdToggleTPIandPitch");
    txtTapVar = NamedChildren<QLineEdit, 2>(w, "txtTapVar", 0);
    txtTapResult = NamedChild<QLineEdit>(w, "txtTapResult");
    lblTapResult = NamedChild<QLabel>(w, "lblTapResult");
    rbTapFeed = NamedChild<QRadioButton>(w, "rbTapFeed");
    rbTapPitch = NamedChild<QRadioButton>(w, "rbTapPitch");
    TransTap = NamedChild<PictureBox>(w, "TransTap");
    TransTapRPM = NamedChild<PictureBox>(w, "TransTapRPM");
    TransThread = NamedChild<PictureBox>(w, "TransThread");
    txtXCenter = NamedChild<QLineEdit>(w, "txtXCenter");
    txtYCenter = NamedChild<QLineEdit>(w, "txtYCenter");
    txtRadius = NamedChild<QLineEdit>(w, "txtRadius");
    txtAngle = NamedChild<QLineEdit>(w, "txtAngle");
    txtNumHoles = NamedChild<QLineEdit>(w, "txtNumHoles");
    txtAngleInc = NamedChild<QLineEdit>(w, "txtAngleInc");
    txtNumDecs = NamedChild<QLineEdit>(w, "txtNumDecs");
    cbAngleInc = NamedChild<QCheckBox>(w, "cbAngleInc");
    rbCLW = NamedChild<QRadioButton>(w, "rbCLW");
    rbCCW = NamedChild<QRadioButton>(w, "rbCCW");
    Image1 = NamedChild<PictureBox>(w, "Image1");
    Image2 = NamedChild<PictureBox>(w, "Image2");
    cmdCalc = NamedChild<QPushButton>(w, "cmdCalc");
    // Multi-line output box of the hole pattern page, filled by cmdCalc.
    memoOut = NamedChild<QPlainTextEdit>(w, "memoOut");
    txtLetChars = NamedChild<QLineEdit>(w, "txtLetChars");
    txtLetHeight = NamedChild<QLineEdit>(w, "txtLetHeight");
    txtLetAngle = NamedChild<QLineEdit>(w, "txtLetAngle");
    txtLetSpacing = NamedChild<QLineEdit>(w, "txtLetSpacing");
    cboxReverse = NamedChild<QCheckBox>(w, "cboxReverse");
    txtLetCutDepth = NamedChild<QLineEdit>(w, "txtLetCutDepth");
    cmdLetCompute = NamedChild<QPushButton>(w, "cmdLetCompute");
    // Multi-line output box of the lettering page, filled by cmdLetCompute.
    memoLet = NamedChild<QPlainTextEdit>(w, "memoLet");
    lblTextLOA = NamedChild<QLabel>(w, "lblTextLOA");
  }

  QTabWidget* tab = nullptr;
  QRadioButton* rbEnglish = nullptr;
  QRadioButton* rbMetric = nullptr;
  QPushButton* cmdClose = nullptr;
  QLineEdit* txtConvMM = nullptr;
  QLineEdit* txtConvIN = nullptr;
  QLineEdit* txtConvDecTop = nullptr;
  QLineEdit* txtConvDecBot = nullptr;
  std::array<QLineEdit*, 3> txtFeedVar{};
  std::array<QLabel*, 3> lblFeedVar{};
  QLineEdit* txtFeedResult = nullptr;
  QLabel* lblFeedResult = nullptr;
  // Feed modes indexed 0 to 3 in the lookup order.
  std::array<QRadioButton*, 4> rbFeedMode{};
  PictureBox* TransIPR = nullptr;
  PictureBox* TransFPT = nullptr;
  std::array<QLineEdit*, 2> txtSpeedVar{};
  QLineEdit* txtSpeedResult = nullptr;
  QLabel* lblSpeedResult = nullptr;
  QRadioButton* rbSfmRpm = nullptr;
  QLineEdit* txtDrillVar0 = nullptr;
  QLineEdit* txtDrillTpa = nullptr;
  QLineEdit* txtDrillVar1 = nullptr;
  QLineEdit* txtDrillResult0 = nullptr;
  QLineEdit* txtDrillResult1 = nullptr;
  QLineEdit* txtDrillResult2 = nullptr;
  PictureBox* TransDrill = nullptr;
  QPushButton* cmdToggleRPMandFeed = nullptr;
  QPushButton* cmdToggleTPIandPitch = nullptr;
  // Two tapping inputs, indexed 0 and 1.
  std::array<QLineEdit*, 2> txtTapVar{};
  QLineEdit* txtTapResult = nullptr;
  QLabel* lblTapResult = nullptr;
  QRadioButton* rbTapFeed = nullptr;
  QRadioButton* rbTapPitch = nullptr;
  PictureBox* TransTap = nullptr;
  PictureBox* TransTapRPM = nullptr;
  PictureBox* TransThread = nullptr;
  QLineEdit* txtXCenter = nullptr;
  QLineEdit* txtYCenter = nullptr;
  QLineEdit* txtRadius = nullptr;
  QLineEdit* txtAngle = nullptr;
  QLineEdit* txtNumHoles = nullptr;
  QLineEdit* txtAngleInc = nullptr;
  QLineEdit* txtNumDecs = nullptr;
  QCheckBox* cbAngleInc = nullptr;
  QRadioButton* rbCLW = nullptr;
  QRadioButton* rbCCW = nullptr;
  PictureBox* Image1 = nullptr;
  PictureBox* Image2 = nullptr;
  QPushButton* cmdCalc = nullptr;
  QPlainTextEdit* memoOut = nullptr;
  QLineEdit* txtLetChars = nullptr;
  QLineEdit* txtLetHeight = nullptr;
  QLineEdit* txtLetAngle = nullptr;
  QLineEdit* txtLetSpacing = nullptr;
  QCheckBox* cboxReverse = nullptr;
  QLineEdit* txtLetCutDepth = nullptr;
  QPushButton* cmdLetCompute = nullptr;
  QPlainTextEdit* memoLet = nullptr;
  QLabel* lblTextLOA = nullptr;
};

}  // namespace corvelle::testing
