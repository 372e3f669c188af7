// The backplot's Setup dialog, opened with the window's Setup button: the
// fixture table it refuses, what "Set" takes over, stores or only applies,
// and the buttons that change the window at once.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSurfaceFormat>
#include <QTabWidget>
#include <QTableWidget>
#include <functional>

#include "backplot/ui/bplot_setup_dialog.h"
#include "backplot_feature_fixture.h"
#include "bplot_setup_controls.h"
#include "tests/shell/on_next_modal.h"

using namespace corvelle::backplot;
using namespace corvelle::backplot::testing;

namespace {

// The file type passed to OpenBackplot for a conversational document, whose Setup shows only the
// display tab.
constexpr int kConversational = 3;
constexpr QRgb kLime = qRgb(0, 255, 0);
// The lime colour as the settings store it; green alone fills the middle byte, so it reads the
// same whichever outer byte holds red.
constexpr std::int32_t kLimeRef = 0x00FF00;
// The Cyclemap a first use starts with; masked by the kCycleBoxes bits, it is what the cycle boxes
// show when the dialog opens.
constexpr std::int32_t kFirstUseCyclemap = 261756;

// Presses Setup, lets `act` work the dialog (it presses Set or Cancel
// itself), and returns once the dialog is gone.
void RunSetup(OpenBackplot& b, std::function<void(const SetupControls&)> act) {
  // Passed to the hook and checked below, so a press of Setup that opens no dialog fails instead
  // of passing silently.
  auto seen = std::make_shared<bool>(false);
  // Registered before the press, because trigger runs the dialog modally and returns only after
  // act has pressed Set or Cancel.
  corvelle::testing::OnNextModal<TBPlotSetup>(
      [act = std::move(act)](TBPlotSetup* d) { act(SetupControls(d)); }, seen);
  b.Button("butSetup")->trigger();
  // QVERIFY returns from this helper only; the failure is recorded, but the calling test still
  // goes on to its own checks.
  QVERIFY(*seen);
}

// Writes the text straight into the item, past the cell editor and its key filter, so characters
// the editor would refuse can reach Set's checks.
void SetCell(const SetupControls& d, int row, int column, const QString& text) {
  d.OffsetGrid->item(row, column)->setText(text);
}

}  // namespace

// Each slot opens its own OpenBackplot, so no test sees another's settings or what another stored.
class BPlotSetupTest : public QObject {
  Q_OBJECT
 private slots:
  void invalidFixtureTableKeepsTheDialogOpen_data();
  void invalidFixtureTableKeepsTheDialogOpen();
  void setTakesOverAndStores();
  void sessionOnlyRebuildsButStoresNothing();
  void conversationalDocumentShowsOnlyDisplay();
  void xyzAndDisplayDefaultsStayWhenCancelled();
  void commaSeparatorShowsAndKeepsFixedZ();
  void keyFiltersDropRefusedCharacters();
  void translatedCaptions();
};

// Three refused rows: a command with digits but no letter, a letter with no digits, and an offset
// with two decimal points.
void BPlotSetupTest::invalidFixtureTableKeepsTheDialogOpen_data() {
  QTest::addColumn<int>("column");
  QTest::addColumn<QString>("text");
  QTest::newRow("number without letter") << 0 << "54";
  QTest::newRow("letter without number") << 0 << "G";
  QTest::newRow("offset not a number") << 2 << "1.2.3";
}

void BPlotSetupTest::invalidFixtureTableKeepsTheDialogOpen() {
  QFETCH(int, column);
  QFETCH(QString, text);
  OpenBackplot b;
  const BackplotSettings before = b.Window->CurrentSettings();
  bool stayedOpen = false, onOffsets = false;
  RunSetup(b, [&](const SetupControls& d) {
    d.PageControl->setCurrentWidget(d.tabCycles);
    // Edited while the Cycles tab is shown, so finding the dialog on the offsets tab afterwards
    // proves the refusal switched to it.
    SetCell(d, 4, column, text);
    // Cycle and colour changes made alongside the bad cell; the checks after Cancel show a refusal
    // takes over none of them.
    d.CycleChecks[0]->setChecked(false);
    d.colFeed->setCurrentIndex(d.colFeed->findText("Lime"));
    QTest::mouseClick(d.cmdSet, Qt::LeftButton);
    // Read before Cancel closes the dialog, so visibility here can only come from Set keeping it
    // open.
    stayedOpen = d->isVisible() && d->result() != QDialog::Accepted;
    onOffsets = d.PageControl->currentWidget() == d.tabFixtureOffsets;
    QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
  });
  QVERIFY(stayedOpen);
  QVERIFY(onOffsets);
  // Exactly one error and no message: the refusal is reported once, with the invalid-offsets text.
  QCOMPARE(b.Host.Errors, std::vector<std::string>{SetupTexts::kInvalidOffsets});
  QVERIFY(b.Host.Messages.empty());
  // Nothing was taken over: not the cycles, not the colours, not the table.
  QCOMPARE(b.Window->CurrentSettings().Cyclemap, before.Cyclemap);
  QCOMPARE(b.Window->CurrentSettings().ColorFeed, before.ColorFeed);
  QVERIFY(b.Window->CurrentSettings().OffStrg == before.OffStrg);
  QVERIFY(!b.StoredAnything());
}

void BPlotSetupTest::setTakesOverAndStores() {
  OpenBackplot b;
  RunSetup(b, [](const SetupControls& d) {
    // A padded command, an empty middle column and a padded offset: " G54 ", "", " 2.5" come back
    // as the row "G54,0,2.5,0".
    SetCell(d, 0, 0, " G54 ");
    SetCell(d, 0, 1, "");
    SetCell(d, 0, 2, " 2.5");
    for (QCheckBox* box : d.CycleChecks) box->setChecked(false);
    d.cbStartUpG91->setChecked(true);
    d.cbLatheDiaProgramming->setChecked(false);
    d.colFeed->setCurrentIndex(d.colFeed->findText("Lime"));
    d.cbIncludeFilename->setChecked(true);
    d.optTBLarge->setChecked(true);
    d.listArcOverride->setCurrentIndex(ArcAbsolute);
    // A lone minus is no number, and Fixed Z becomes 0.
    d.txtFixedZ->setText("-");
    d.txtNumDecimals->setText("");
    QTest::mouseClick(d.cmdSet, Qt::LeftButton);
  });
  const BackplotSettings& s = b.Window->CurrentSettings();
  QCOMPARE(s.Cyclemap, 0);
  QCOMPARE(s.OffStrg[0], std::string("G54,0,2.5,0"));
  QCOMPARE(s.StartCond, StartCondBits::Incremental);
  QCOMPARE(s.ColorFeed, kLimeRef);
  QCOMPARE(s.EDMZ, 0.0);
  // An empty field gives the reading rule's start: whole numbers are whole.
  QCOMPARE(s.NumDec, 0);
  // The large toolbar radio is kept as 1.
  QCOMPARE(s.ToolbarSwB, 1);
  // The path is drawn in the new feed colour.
  QVERIFY(CountNear(b.Frame(), kLime) > 0);

  // Reloaded reads back what was stored, so these checks prove Set wrote the values and did not
  // only apply them.
  const BackplotSettings stored = b.Reloaded();
  QCOMPARE(stored.Cyclemap, 0);
  QCOMPARE(stored.OffStrg[0], std::string("G54,0,2.5,0"));
  QCOMPARE(stored.StartCond, StartCondBits::Incremental);
  QCOMPARE(stored.ColorFeed, kLimeRef);
  QCOMPARE(stored.ArcOverride, ArcAbsolute);
  // Set by the Include filename box ticked above.
  QVERIFY(stored.PlotFName);
}

void BPlotSetupTest::sessionOnlyRebuildsButStoresNothing() {
  // Read as absolute moves the program stays within X 0..8; as incremental
  // moves (G91 by default, the G90 of no block) it goes to X 16.
  OpenBackplot b("G1 X8. Y0. F100.\nG1 X8. Y8.\n");
  // Before Setup the moves are read as absolute, so X reaches 8.
  QCOMPARE(b.Window->PathModel().Data().ExtentsWithRapids.Max[0], 8.0);
  // A flag of the run, not of the dialog, is left alone.
  ChangeSettings(b.Window, [&](BackplotSettings& m) { m.StartCond |= StartCondBits::LathePlane; });
  RunSetup(b, [](const SetupControls& d) {
    d.cbStartUpG91->setChecked(true);
    d.cbIgnoreRapids->setChecked(true);
    // Session only: the settings are applied and the path rebuilt, but nothing is written.
    d.cbTempSetup->setChecked(true);
    QTest::mouseClick(d.cmdSet, Qt::LeftButton);
  });
  // Now read as incremental: 8 then 8 more gives X 16.
  QCOMPARE(b.Window->PathModel().Data().ExtentsWithRapids.Max[0], 16.0);
  QVERIFY(b.Window->PathModel().Data().IgnoreRapidsZoom);
  QCOMPARE(b.Window->CurrentSettings().StartCond & StartCondBits::LathePlane,
           StartCondBits::LathePlane);
  QVERIFY(!b.StoredAnything());
  // The stored start condition still lacks Incremental, as nothing was written.
  QCOMPARE(b.Reloaded().StartCond & StartCondBits::Incremental, 0);
}

void BPlotSetupTest::conversationalDocumentShowsOnlyDisplay() {
  OpenBackplot b(kSquareProgram, kConversational);
  bool onlyDisplay = false;
  RunSetup(b, [&](const SetupControls& d) {
    QTabWidget* tabs = d.PageControl;
    // Checked while the dialog is open, since the tabs' visibility is read from the live widget.
    onlyDisplay = tabs->currentWidget() == d.tabColors &&
                  tabs->isTabVisible(tabs->indexOf(d.tabColors)) &&
                  !tabs->isTabVisible(tabs->indexOf(d.tabBasic)) &&
                  !tabs->isTabVisible(tabs->indexOf(d.tabFixtureOffsets)) &&
                  !tabs->isTabVisible(tabs->indexOf(d.tabCycles));
    d.cbPlotDateTime->setChecked(true);
    QTest::mouseClick(d.cmdSet, Qt::LeftButton);
  });
  QVERIFY(onlyDisplay);
  QVERIFY(b.Reloaded().PlotDate);
  // The hidden tabs' boxes went back as they came.
  std::int32_t boxes = 0;
  // Only the bits the cycle boxes cover are compared; other Cyclemap bits are not the dialog's to
  // keep.
  for (const CycleBox& c : kCycleBoxes) boxes |= c.Bit;
  QCOMPARE(b.Reloaded().Cyclemap, kFirstUseCyclemap & boxes);
}

void BPlotSetupTest::xyzAndDisplayDefaultsStayWhenCancelled() {
  OpenBackplot b;
  ChangeView(b.Window, [&](PlotViewState& m) {
    m.RotX = 10;
    m.RotY = 20;
    m.RotZ = 30;
  });
  RunSetup(b, [](const SetupControls& d) {
    // Set XYZ takes the current rotations 10, 20 and 30 over at once; the Cancel that follows does
    // not undo it.
    QTest::mouseClick(d.cmdSetXYZ, Qt::LeftButton);
    QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
  });
  QCOMPARE(b.Window->CurrentSettings().ViewR0, 10.0);
  QCOMPARE(b.Window->CurrentSettings().ViewR1, 20.0);
  QCOMPARE(b.Window->CurrentSettings().ViewR2, 30.0);

  ChangeSettings(b.Window, [&](BackplotSettings& m) { m.UseOpenAngles = true; });
  const std::int32_t feed = b.Window->CurrentSettings().ColorFeed;
  bool coloursReset = false;
  RunSetup(b, [&](const SetupControls& d) {
    d.colFeed->setCurrentIndex(d.colFeed->findText("Lime"));
    // Default Display resets the view to -45, 0, -135 and clears open angles straight away, and
    // refills the colour boxes in the dialog.
    QTest::mouseClick(d.cmdDefaultDisplay, Qt::LeftButton);
    coloursReset = TBPlotSetup::BoxColour(d.colFeed) == kDefaultColorFeed &&
                   TBPlotSetup::BoxColour(d.colBG) == kDefaultColorBG &&
                   !d.cbOpenAngles->isChecked();
    QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
  });
  QVERIFY(coloursReset);
  QCOMPARE(b.Window->CurrentSettings().ViewR0, -45.0);
  QCOMPARE(b.Window->CurrentSettings().ViewR1, 0.0);
  QCOMPARE(b.Window->CurrentSettings().ViewR2, -135.0);
  QVERIFY(!b.Window->CurrentSettings().UseOpenAngles);
  // The colours themselves come over only with Set.
  QCOMPARE(b.Window->CurrentSettings().ColorFeed, feed);
}

void BPlotSetupTest::commaSeparatorShowsAndKeepsFixedZ() {
  // Saved first and restored before any comparison, since a failing QCOMPARE returns early and
  // would leave German for the later tests.
  const QLocale previous;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  OpenBackplot b;
  // The host context uses a comma too, so the dialog shows and reads numbers with it.
  b.Host.Context.SetDecimalSeparator(',');
  QString shown;
  RunSetup(b, [&](const SetupControls& d) {
    shown = d.txtFixedZ->text();
    // Row 1's offset typed with a comma; it must be stored so that reading with ',' yields 1.5,
    // not a split into 1 and 5.
    SetCell(d, 1, 1, "1,5");
    QTest::mouseClick(d.cmdSet, Qt::LeftButton);
  });
  QLocale::setDefault(previous);
  // Fixed Z of 1 shown with five decimals and a comma.
  QCOMPARE(shown, QString("1,00000"));
  QCOMPARE(b.Window->CurrentSettings().EDMZ, 1.0);
  QVERIFY(b.Host.Errors.empty());
  // The offset with its comma comes back as one field.
  BackplotPath path;
  path.ParseFixtureOffsets(b.Reloaded().OffStrg, ',');
  QCOMPARE(path.Data().FixtureOffset[1][0], 1.5);
}

void BPlotSetupTest::keyFiltersDropRefusedCharacters() {
  OpenBackplot b;
  QString fixedZ, decimals, command, offset;
  RunSetup(b, [&](const SetupControls& d) {
    d.txtFixedZ->clear();
    // Under the default separator, letters and the comma are dropped: a-1x,5.2 leaves -15.2.
    QTest::keyClicks(d.txtFixedZ, "a-1x,5.2");
    fixedZ = d.txtFixedZ->text();
    d.txtNumDecimals->clear();
    // Decimals take digits only: x.7 leaves 7.
    QTest::keyClicks(d.txtNumDecimals, "x.7");
    decimals = d.txtNumDecimals->text();
    d.PageControl->setCurrentWidget(d.tabFixtureOffsets);
    // editItem gives no handle to the editor, so it is found by geometry among the viewport's line
    // edits; an empty string comes back if none covers the cell.
    auto typeInto = [d](int row, int column, const char* keys) {
      d.OffsetGrid->setCurrentCell(row, column);
      d.OffsetGrid->editItem(d.OffsetGrid->item(row, column));
      // The editor over this cell.
      QLineEdit* editor = nullptr;
      const QRect cell = d.OffsetGrid->visualItemRect(d.OffsetGrid->item(row, column));
      for (QLineEdit* e : d.OffsetGrid->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible() && e->geometry().contains(cell.center())) editor = e;
      if (editor == nullptr) return QString();
      editor->selectAll();
      QTest::keyClicks(editor, keys);
      const QString typed = editor->text();
      QTest::keyClick(editor, Qt::Key_Return);
      return typed;
    };
    // A command keeps its letter, digits and one point: G5-4.1, leaves G54.1.
    command = typeInto(2, 0, "G5-4.1,");
    // An offset keeps its sign and point: a+1.5x leaves +1.5.
    offset = typeInto(2, 1, "a+1.5x");
    QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
  });
  QCOMPARE(fixedZ, QString("-15.2"));
  QCOMPARE(decimals, QString("7"));
  QCOMPARE(command, QString("G54.1"));
  QCOMPARE(offset, QString("+1.5"));
}

void BPlotSetupTest::translatedCaptions() {
  OpenBackplot b;
  // Three host texts for the title, the offsets tab and Set; Cancel is given none.
  b.Host.Texts = {{810, "Einstellungen"}, {814, "Nullpunkte"}, {312, "Setzen"}};
  QString title, tab, set, cancel;
  RunSetup(b, [&](const SetupControls& d) {
    title = d->windowTitle();
    tab = d.PageControl->tabText(d.PageControl->indexOf(d.tabFixtureOffsets));
    set = d.cmdSet->text();
    cancel = d.cmdCancel->text();
    QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
  });
  QCOMPARE(title, QString("Einstellungen"));
  QCOMPARE(tab, QString("Nullpunkte"));
  QCOMPARE(set, QString("Setzen"));
  QCOMPARE(cancel, QString("Cancel"));  // no text of its own: the English one stays
}

int main(int argc, char** argv) {
  // Set before the QApplication is built, as Qt asks for the default surface format, so the view's
  // frames render with BackplotView's format.
  QSurfaceFormat::setDefaultFormat(BackplotView::DefaultFormat());
  QApplication app(argc, argv);
  BPlotSetupTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "bplot_setup_test.moc"
