// The time pages driven through their real controls: key filters, Recalc
// enabling, the maximum-speed override and the signals the analysis window
// connects to its pass.
#include "analysis/ui/time_pages.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QtTest>

using corvelle::analysis::EstimateInput;
using corvelle::analysis::EstimateResult;
using corvelle::analysis::RecalcLathe;
using corvelle::analysis::RecalcMill;
using corvelle::analysis::TimePages;

// Each test shows the pages and drives them through real key and mouse events, so the pages' own
// key filters and enabling rules run as they would for a user.
class TimePagesTest : public QObject {
  Q_OBJECT

 private:
  // Finds a result label among the pages' children by its object name.
  static QLabel* LabelOf(TimePages& pages, const char* name) {
    return pages.findChild<QLabel*>(QString::fromLatin1(name));
  }
  // Selecting all and pressing one Backspace empties the field, so an empty keys string leaves it
  // blank; the keys then arrive one at a time, and the field's filter sees each of them.
  static void Retype(QLineEdit* e, const QString& keys) {
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, keys);
  }

 private slots:
  // Each case types a string and checks what the filter keeps: "25.00" into the maximum speed
  // keeps "2500" because that field drops the point, and "2-0e0" into the rapid rate keeps "200".
  void keyFiltersDropOtherCharacters() {
    TimePages pages;
    pages.show();
    struct Case {
      QLineEdit* field;
      const char* typed;
      const char* kept;
    } cases[] = {
        {pages.txtTCTime(), "1a+.5", "1+.5"},      {pages.txtRapidUpm(), "2-0e0", "200"},
        {pages.txtRapidUpmLathe(), "7.5x", "7.5"}, {pages.txtDAss(), "x3", "3"},
        {pages.txtMaxRPM(), "25.00", "2500"},
    };
    // The speed field takes keys only while the override is checked, so the box is ticked before
    // any typing.
    pages.optOverrideMaxRPM()->setChecked(true);
    pages.setCurrentIndex(TimePages::kMillPage);
    for (const Case& c : cases) {
      // The lathe page becomes current when its rapid field comes up and stays current, so the
      // fields listed after it are typed there.
      if (c.field == pages.txtRapidUpmLathe()) pages.setCurrentIndex(TimePages::kLathePage);
      Retype(c.field, QString::fromLatin1(c.typed));
      QCOMPARE(c.field->text(), QString::fromLatin1(c.kept));
    }
  }

  // Each page's Recalc follows its own rapid rate and tool-change time, and goes off when either
  // of them holds no number.
  void recalcFollowsItsTwoFields() {
    TimePages pages;
    pages.show();
    QVERIFY(pages.cmdRecalcTime()->isEnabled());
    Retype(pages.txtRapidUpm(), QString());
    QVERIFY(!pages.cmdRecalcTime()->isEnabled());
    QVERIFY(pages.cmdReCalcLathe()->isEnabled());  // the other page is untouched
    QTest::keyClicks(pages.txtRapidUpm(), QStringLiteral("50"));
    QVERIFY(pages.cmdRecalcTime()->isEnabled());
    // A sign and a point pass the key filter but make no number, so Recalc goes off just as it
    // does for an empty field.
    Retype(pages.txtTCTime(), QStringLiteral("+."));
    QVERIFY(!pages.cmdRecalcTime()->isEnabled());

    pages.setCurrentIndex(TimePages::kLathePage);
    Retype(pages.txtTCTimeLathe(), QString());
    QVERIFY(!pages.cmdReCalcLathe()->isEnabled());
    QTest::keyClicks(pages.txtTCTimeLathe(), QStringLiteral("2"));
    QVERIFY(pages.cmdReCalcLathe()->isEnabled());
    Retype(pages.txtRapidUpmLathe(), QStringLiteral("."));
    QVERIFY(!pages.cmdReCalcLathe()->isEnabled());
  }

  // The speed field starts disabled, and each click on the override box flips it.
  void overrideBoxEnablesTheSpeedField() {
    TimePages pages;
    pages.show();
    pages.setCurrentIndex(TimePages::kLathePage);
    QVERIFY(!pages.txtMaxRPM()->isEnabled());
    QTest::mouseClick(pages.optOverrideMaxRPM(), Qt::LeftButton);
    QVERIFY(pages.txtMaxRPM()->isEnabled());
    QTest::mouseClick(pages.optOverrideMaxRPM(), Qt::LeftButton);
    QVERIFY(!pages.txtMaxRPM()->isEnabled());
  }

  void recalcButtonsAskForTheirKind() {
    TimePages pages;
    pages.show();
    QSignalSpy spy(&pages, &TimePages::RecalcRequested);
    QTest::mouseClick(pages.cmdRecalcTime(), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.takeFirst().at(0).toInt(), int(RecalcMill));

    pages.ShowPage(true);  // the pass's own choice runs nothing
    QCOMPARE(spy.count(), 0);
    QTest::mouseClick(pages.optOverrideMaxRPM(), Qt::LeftButton);
    // Setting the text directly skips the key filter, so letters reach the field.
    pages.txtMaxRPM()->setText(QStringLiteral("abc"));  // pasted
    // With the override on and an unreadable speed, the lathe Recalc emits nothing and marks the
    // field with question marks.
    QTest::mouseClick(pages.cmdReCalcLathe(), Qt::LeftButton);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(pages.txtMaxRPM()->text(), QStringLiteral("????"));

    Retype(pages.txtMaxRPM(), QStringLiteral("2500"));
    QTest::mouseClick(pages.cmdReCalcLathe(), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.takeFirst().at(0).toInt(), int(RecalcLathe));
    QVERIFY(pages.MaxRPMOverridden());
    QCOMPARE(pages.MaxRPM(), 2500.0);
    // Settings carries the speed as the typed text, not as the parsed number.
    QCOMPARE(pages.Settings().MaxRPM, std::string("2500"));

    // After the box is cleared and the recalc runs, the override no longer counts.
    QTest::mouseClick(pages.optOverrideMaxRPM(), Qt::LeftButton);
    QTest::mouseClick(pages.cmdReCalcLathe(), Qt::LeftButton);
    QVERIFY(!pages.MaxRPMOverridden());
  }

  // Clicking a tab emits PageChangedByUser and asks for a recalc of the page just shown: lathe
  // first, then mill.
  void userPageChangeRecalculates() {
    TimePages pages;
    pages.show();
    QSignalSpy recalc(&pages, &TimePages::RecalcRequested);
    QSignalSpy changed(&pages, &TimePages::PageChangedByUser);
    QTabBar* bar = pages.findChild<QTabBar*>();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(TimePages::kLathePage).center());
    QCOMPARE(pages.currentIndex(), TimePages::kLathePage);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(recalc.count(), 1);
    QCOMPARE(recalc.takeFirst().at(0).toInt(), int(RecalcLathe));
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(TimePages::kMillPage).center());
    QCOMPARE(recalc.takeFirst().at(0).toInt(), int(RecalcMill));
  }

  // Two rapid records from X0 to X10 give a rapid distance of 10, shown as "   10.000". The rapid
  // rate of 0 gives a mill error, while the lathe page reports none.
  void resultsFillThePagesAndEmptyBadFields() {
    TimePages pages;
    pages.show();
    std::vector<corvelle::CorvelleExportRecMemory> records(2);
    for (auto& r : records) {
      r.GCodes = corvelle::GCodeBits::G0;
      r.Letters = corvelle::LetterBits::Of('X');
      r.Y = r.Z = 0;
    }
    records[0].X = 0;
    records[1].X = 10;
    Retype(pages.txtRapidUpm(), QStringLiteral("0"));
    EstimateInput in;
    in.Records = records;
    in.ToolChanges = 3;
    in.Settings = pages.Settings();
    const EstimateResult r = corvelle::analysis::EstimateTime(in);
    pages.ShowResult(r);
    QCOMPARE(LabelOf(pages, "lblRapidDistOut")->text(), QStringLiteral("   10.000"));
    QCOMPARE(LabelOf(pages, "lblTCOut")->text(), QStringLiteral("3 Tool Change(s)"));
    QCOMPARE(LabelOf(pages, "lblTimeError")->text(), QStringLiteral("Invalid rapid rate"));
    QCOMPARE(LabelOf(pages, "lblTimeErrorLathe")->text(), QStringLiteral("No errors"));
    // The estimate's bad rate empties its field, and because one of the two fields is now blank,
    // Recalc goes off.
    QVERIFY(pages.txtRapidUpm()->text().isEmpty());
    QVERIFY(!pages.cmdRecalcTime()->isEnabled());
    // A number typed in again enables Recalc.
    QTest::keyClicks(pages.txtRapidUpm(), QStringLiteral("100"));
    QVERIFY(pages.cmdRecalcTime()->isEnabled());

    // An estimate stopped by the override changes no label.
    EstimateResult stopped;
    // Only the unreadable-speed flag is set, so the speed field is marked and the distance label
    // keeps its earlier 10.000.
    stopped.MaxRPMUnreadable = true;
    pages.ShowResult(stopped);
    QCOMPARE(pages.txtMaxRPM()->text(), QStringLiteral("????"));
    QCOMPARE(LabelOf(pages, "lblRapidDistOut")->text(), QStringLiteral("   10.000"));
  }
};

QTEST_MAIN(TimePagesTest)
#include "time_pages_test.moc"
