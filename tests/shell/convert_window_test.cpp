// Analysis > Conversions... through the real main window: the input label,
// the output list, the notice, the new document and where the settings land,
// the check's notes and summary where the user sees them, and the outside
// post-processor run against a stub program.
#include <Qsci/qsciscintilla.h>
#include <sys/resource.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QSemaphore>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "analysis/conversion_output.h"
#include "analysis/ui/convert_dialog.h"
#include "backplot/settings_store.h"
#include "backplot/ui/backplot_window.h"
#include "backplot/ui/bplot_setup_dialog.h"
#include "convert_dialog_controls.h"
#include "editing/find_ui/frmFindRep.h"
#include "menu_action.h"
#include "on_next_modal.h"
#include "shell/command_line.h"
#include "shell/main_form.h"
#include "shell/main_form_parts.h"
#include "shell/mdi_child.h"
#include "shell/settings/reg_data.h"
#include "shell_test_files.h"
#include "tests/editing/find_ui/find_ui_controls.h"
#include "tests/support/main_form_access.h"
#include "tests/support/recording_message_service.h"

using namespace corvelle;
using analysis::TConvert;
using corvelle::testing::PartsOf;
using testing::ConvertControls;
using testing::ConvertOptionsControls;
using testing::DisclaimControls;
using testing::OnNextModal;
using testing::PostProcessorWaitCancel;
using testing::SelectQuenlorCfgControls;

namespace {

const QString kUnknownInput = "Unknown input format. Can not convert this file.";
const QString kRadiusInput = "G-Code, arc radius defined by R-word";
const QString kRelativeInverseInput =
    "G-Code, circle centers relative to circle start point ( +/- )";
const QString kPostProcessorItem = "Process file using Quenlor";
const QColor kSilver(0xC0, 0xC0, 0xC0);
constexpr int kRelativeItem = 0;
constexpr int kRadiusItem = 2;
constexpr int kConversationalItem = 3;
constexpr int kAptClItem = 5;
constexpr int kDxfItem = 4;
constexpr int kPostProcessorKind = 6;
constexpr int kArcRelative = 1;
constexpr int kArcRelativeInverse = 3;

QStringList Lines(TMDIChild* child) {
  return child->Editor()->text().split(QRegularExpression("\r\n|\n|\r"));
}

// The child run of this test that converts with its address space limited.
const char* const kLimitedChildVariable = "CORVELLE_TEST_LIMITED_CONVERSION";
const QString kOutOfMemoryText = "Insufficient memory to perform this operation";
// A program of straight moves and arcs, some megabytes: its APT CL output
// is half as large again.
constexpr int kLimitedProgramLines = 120000;
// Room above the process with the program open, in megabytes: the smallest
// leaves none for the output, the largest enough for all of it.
constexpr int kRoomMegabytes[] = {2, 4, 6, 8, 12, 16, 24, 32, 48, 96};

QByteArray LimitedProgram() {
  QByteArray text;
  for (int n = 1; n <= kLimitedProgramLines; ++n) {
    const QByteArray x = QByteArray::number((n % 200) * 0.5, 'f', 3);
    text += n % 3 == 0 ? "N" + QByteArray::number(n) + " G2 X" + x + " Y10.000 I5.000 J0.000\r\n"
                       : "N" + QByteArray::number(n) + " G1 X" + x + " Y" +
                             QByteArray::number(n % 7) + ".250 F500.\r\n";
  }
  return text + "M30\r\n";
}

// A program of one short block after another: its APT CL output is some
// four times its size, far past the room a new document takes at first.
QByteArray ShortBlockProgram() {
  QByteArray text;
  for (int n = 1; n <= kLimitedProgramLines; ++n)
    text += "X" + QByteArray::number(n % 97) + ".Y" + QByteArray::number(n % 89) + ".\r\n";
  return "G1 F500.\r\n" + text + "M30\r\n";
}

// The process's virtual size in bytes.
rlim_t VirtualSize() {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmSize:")) return line.mid(7).trimmed().split(' ')[0].toULongLong() * 1024;
  return 0;
}

}  // namespace

class ConvertWindowTest : public QObject {
  Q_OBJECT

 private:
  platform::RecordingMessageService messages_;
  std::unique_ptr<platform::ScopedMessageService> scope_;
  QTemporaryDir config_;
  QTemporaryDir files_;
  std::unique_ptr<TMainForm> form_;

  TMDIChild* StartWithProgram(const QByteArray& text, const QString& name = "part.nc") {
    SetProgramArguments({});
    form_ = std::make_unique<TMainForm>();
    form_->FormCreate();
    form_->show();
    if (!QTest::qWaitForWindowExposed(form_.get())) return nullptr;
    const QString path = files_.path() + "/" + name;
    testing::WriteFile(path, text);
    form_->OpenFileInChild(path, false);
    return form_->ActiveChild();
  }
  settings::RegData& Settings() { return *form_->DocumentSettings(); }
  // Stores the backplot's machine characteristics as its Setup dialog does.
  void InstallBackplotStartCond(std::int32_t startCond) {
    platform::RegistryStore registry(Settings().StoreFile());
    registry.Load();
    backplot::SettingsStores stores{&registry, Settings().GetRegistryKey()};
    backplot::BackplotSettings installed;
    installed.StartCond = startCond;
    backplot::SaveSettings(installed, stores);
    QVERIFY(registry.Save());
  }

  // Opens the dialog through the Analysis menu and acts on it.
  void RunDialog(std::function<void(const ConvertControls&)> act) {
    for (QMenu* menu : form_->findChildren<QMenu*>()) emit menu->aboutToShow();
    QAction* command = form_->Action("mnuGConvert");
    QVERIFY(command && command->isEnabled());
    auto seen = std::make_shared<bool>(false);
    OnNextModal<TConvert>([act](TConvert* dialog) { act(ConvertControls(dialog)); }, seen);
    command->trigger();
    QVERIFY(*seen);
  }

  // A stand-in for the post-processor in a folder with a blank in its name:
  // it records its process id, its arguments and its input file in `record`,
  // then waits. Its "Posts" hold a.cfg, b.cfg and a folder named x.cfg.
  // Processes this test program started that still run: a started stub stays
  // for 30 s, from the moment it is started, before it writes its record.
  static int RunningChildren() {
    int n = 0;
    const QByteArray self = QByteArray::number(QCoreApplication::applicationPid());
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      QFile stat("/proc/" + pid + "/stat");
      if (!stat.open(QIODevice::ReadOnly)) continue;
      // "pid (name) state ppid ...": the name may hold spaces, so count from its ')'.
      const QByteArray line = stat.readAll();
      const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
      if (fields.size() > 1 && fields[0] != "Z" && fields[1] == self) ++n;
    }
    return n;
  }
  // Painting hands parts of large fills to Qt's global thread pool and
  // waits for them: a pool thread that cannot be started for want of room
  // for its stack leaves the painter waiting for good. Every thread of the
  // pool is started while there is room, and kept.
  static void KeepPaintingThreads() {
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setExpiryTimeout(-1);
    const int threads = pool->maxThreadCount();
    QSemaphore started, release, ended;
    for (int i = 0; i < threads; ++i)
      pool->start([&] {
        started.release();
        release.acquire();
        ended.release();
      });
    started.acquire(threads);
    release.release(threads);
    ended.acquire(threads);
  }

  // The child's side: each room in turn, the limit raised again after each.
  void ConvertWithLittleRoom() {
    KeepPaintingThreads();
    TMDIChild* source = StartWithProgram(LimitedProgram());
    QVERIFY(source);
    Settings().SetWarnInhibit(1);
    auto* area = form_->findChild<QMdiArea*>();
    QVERIFY(area);
    int cutShort = 0, whole = 0;
    for (const int room : kRoomMegabytes) {
      const QString row = QString("%1 MB of room").arg(room);
      messages_.Clear();
      int windowsMade = 0;
      const QMetaObject::Connection made =
          connect(area, &QMdiArea::subWindowActivated, [&](QMdiSubWindow* sub) {
            if (sub && sub->widget() != source) ++windowsMade;
          });
      rlimit saved{};
      getrlimit(RLIMIT_AS, &saved);
      const rlimit limited{VirtualSize() + static_cast<rlim_t>(room) * 1024 * 1024, saved.rlim_max};
      QVERIFY(setrlimit(RLIMIT_AS, &limited) == 0);
      RunDialog([](const ConvertControls& dialog) {
        dialog.comboOutputFormat->setCurrentIndex(kAptClItem);
        dialog.cmdProcess->click();
      });
      QVERIFY(setrlimit(RLIMIT_AS, &saved) == 0);
      disconnect(made);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      const QList<TMDIChild*> documents = form_->findChildren<TMDIChild*>();
      if (documents.size() == 1) {
        // Nothing converted: the memory message said why, no other did.
        QVERIFY2(messages_.Shown().size() == 1, qPrintable(row));
        QVERIFY2(messages_.Shown()[0].text == kOutOfMemoryText, qPrintable(row));
        if (windowsMade > 0) ++cutShort;
        continue;
      }
      // Converted: the whole output, to its end, and marked modified.
      QVERIFY2(documents.size() == 2 && messages_.Shown().empty(), qPrintable(row));
      TMDIChild* output = form_->ActiveChild();
      QVERIFY2(output && output != source, qPrintable(row));
      QVERIFY2(output->IsModified(), qPrintable(row));
      QStringList lines = Lines(output);
      while (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
      QVERIFY2(lines.value(lines.size() - 1) == "FINI", qPrintable(row));
      ++whole;
      output->SetModified(false);
      qobject_cast<QMdiSubWindow*>(output->parentWidget())->close();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The rooms reach from a conversion cut short in its window to one whole.
    QVERIFY2(cutShort > 0, "no conversion ran out of memory in its new window");
    QVERIFY2(whole > 0, "no conversion had room enough");
  }

  static QString MakeStub(const QString& base, const QString& record) {
    const QString folder = base + "/post program";
    QDir().mkpath(folder + "/Posts/x.cfg");
    testing::WriteFile(folder + "/Posts/b.cfg", "b");
    testing::WriteFile(folder + "/Posts/a.cfg", "a");
    const QString program = folder + "/quenlor";
    testing::WriteFile(program, ("#!/bin/sh\nprintf '%s\\n' \"$$\" \"$#\" \"$@\" > '" + record +
                                 ".part'\ncat \"$1\" >> '" + record + ".part'\nmv '" + record +
                                 ".part' '" + record + "'\nexec sleep 30\n")
                                    .toUtf8());
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return program;
  }

 private slots:
  void initTestCase() {
    QVERIFY(config_.isValid() && files_.isValid());
    qputenv("CORVELLE_CONFIG_DIR", config_.path().toLocal8Bit());
    testing::SeedCurrentRelease(config_.path());
  }
  void init() {
    messages_.Clear();
    scope_ = std::make_unique<platform::ScopedMessageService>(&messages_);
  }
  void cleanup() {
    form_.reset();
    scope_.reset();
  }

  void inputLabelFollowsTheCentreOptions() {
    QVERIFY(StartWithProgram("G0 X0 Y0\r\nG2 X10 Y0 R5 F100\r\nM30\r\n"));
    Settings().SetConvertDialogData(nullptr, 4, 4, false, 0, false, false);
    RunDialog([](const ConvertControls& dialog) {
      QCOMPARE(dialog.lblAssumedInputFormat->text(), kRadiusInput);
      QVERIFY(dialog.cmdOptions->isEnabled());
      // The keyboard starts on the choice the user came for, the output type,
      // and Enter there processes rather than opening Options.
      QCOMPARE(dialog->focusWidget(), dialog.comboOutputFormat);
      QVERIFY(!dialog.cmdOptions->isDefault());
      QVERIFY(!dialog.cmdOptions->hasFocus());
      OnNextModal<analysis::TConvertOptions>([](analysis::TConvertOptions* dialog) {
        const ConvertOptionsControls options(dialog);
        options.listArcOverride->setCurrentIndex(kArcRelativeInverse);
        options.cmdOk->click();
      });
      dialog.cmdOptions->click();
      QVERIFY(dialog->isVisible());  // Options leaves the dialog open
      QCOMPARE(dialog.lblAssumedInputFormat->text(), kRelativeInverseInput);
      dialog.cmdCancel->click();
    });
    // Closing stores the choice.
    int v0, v1, v3;
    bool v2, v4, v5;
    Settings().GetConvertDialogData(form_->ActiveChild(), &v0, &v1, &v2, &v3, &v4, &v5);
    QCOMPARE(v3, kArcRelativeInverse);
  }

  void textDocumentCannotBeConverted() {
    TMDIChild* child = StartWithProgram("just some notes\r\nand more\r\n", "notes.txt");
    QVERIFY(child);
    child->SetFileType(1);
    // The menu greys the command for a text document; the dialog itself,
    // reached before the menu has dropped down, refuses too.
    for (QMenu* menu : form_->findChildren<QMenu*>()) emit menu->aboutToShow();
    QVERIFY(!form_->Action("mnuGConvert")->isEnabled());
    auto seen = std::make_shared<bool>(false);
    OnNextModal<TConvert>(
        [](TConvert* window) {
          const ConvertControls dialog(window);
          QCOMPARE(dialog.lblAssumedInputFormat->text(), kUnknownInput);
          QVERIFY(!dialog.cmdProcess->isEnabled());
          QCOMPARE(dialog.comboOutputFormat->count(), 0);
          dialog->reject();
        },
        seen);
    PartsOf(*form_).analysis->mnuGConvertClick();
    QVERIFY(*seen);
    QCOMPARE(form_->findChildren<TMDIChild*>().size(), 1);
  }

  // A number no control takes (310 digits read as infinity) is named with its
  // line, and no half-written program is opened.
  void aNumberNoControlTakesIsNamedAndNothingIsConverted() {
    const QByteArray huge = "1" + QByteArray(309, '0') + ".";
    QVERIFY(StartWithProgram("G0 X0 Y0\r\nG1 X" + huge + " F100.\r\nM30\r\n"));
    Settings().SetWarnInhibit(1);
    RunDialog([](const ConvertControls& dialog) {
      dialog.comboOutputFormat->setCurrentIndex(kAptClItem);
      dialog.cmdProcess->click();
    });
    QCOMPARE(form_->findChildren<TMDIChild*>().size(), 1);
    QCOMPARE(messages_.Shown().size(), size_t{1});
    QCOMPARE(messages_.Shown()[0].icon, platform::MessageIcon::Error);
    QVERIFY(messages_.Shown()[0].text.startsWith("Line 2 holds a number"));
  }

  // APT CL input: only its own format is greyed, it can still be chosen, and
  // DXF turns the decimals-out field off. No post-processor set: no item.
  void greyedItemsAndTheDxfField() {
    TMDIChild* child = StartWithProgram("PARTNO TEST\r\nGOTO/1,2,3\r\nFINI\r\n", "part.apt");
    QVERIFY(child);
    child->SetFileType(2);
    Settings().SetPostProcessorProgram("");
    RunDialog([](const ConvertControls& dialog) {
      QComboBox* list = dialog.comboOutputFormat;
      QCOMPARE(list->count(), kAptClItem + 1);
      auto* model = qobject_cast<QStandardItemModel*>(list->model());
      QVERIFY(model);
      for (int i = 0; i < list->count(); ++i) {
        const QColor colour = model->item(i)->foreground().color();
        QVERIFY2((colour == kSilver) == (i == kAptClItem), qPrintable(QString::number(i)));
        QVERIFY(model->item(i)->isEnabled());
      }
      QVERIFY(!dialog.cmdOptions->isEnabled());
      list->setCurrentIndex(kDxfItem);
      QVERIFY(!dialog.txtDOut->isEnabled() && !dialog.lblDOut->isEnabled());
      QVERIFY(dialog.txtDAss->isEnabled());
      list->setCurrentIndex(kAptClItem);
      QVERIFY(dialog.txtDOut->isEnabled() && dialog.lblDOut->isEnabled());
      // The decimals fields take one digit and nothing else.
      dialog.txtDAss->clear();
      QTest::keyClicks(dialog.txtDAss, "x,3");
      QCOMPARE(dialog.txtDAss->text(), QString("3"));
      dialog->reject();
    });
  }

  // The notice, the new document, and slots 3 and 4 stored against the
  // source's file-type section although the new window is active by then.
  void processWritesANewDocumentAndKeepsTheSourceSettings() {
    QVERIFY(StartWithProgram(""));  // the main window first, for its settings
    Settings().FileTypeSets().Ini().WriteInteger("nc", "ConvertDialogData3", 0);
    Settings().FileTypeSets().RebuildFileTypes();
    Settings().SetUseEBO(true);
    Settings().SetWarnInhibit(0);
    Settings().SetConvertDialogData(nullptr, 4, 4, false, 0, false, false);
    const QString path = files_.path() + "/arc.nc";
    testing::WriteFile(path, "G0 X0 Y0 Z0\r\nG2 X10. Y10. I10. J0 F100.\r\n");
    form_->OpenFileInChild(path, false);
    TMDIChild* source = form_->ActiveChild();
    QVERIFY(source && source->Document().Path() == path);

    auto noticeSeen = std::make_shared<bool>(false);
    RunDialog([noticeSeen](const ConvertControls& dialog) {
      OnNextModal<analysis::TConvertOptions>([](analysis::TConvertOptions* dialog) {
        const ConvertOptionsControls options(dialog);
        options.listArcOverride->setCurrentIndex(kArcRelative);
        options.cbIJKNotModalIn->setChecked(true);
        options.cmdOk->click();
      });
      dialog.cmdOptions->click();
      dialog.comboOutputFormat->setCurrentIndex(kRelativeItem);
      OnNextModal<analysis::TDisclaim>(
          [](analysis::TDisclaim* dialog) {
            const DisclaimControls notice(dialog);
            QVERIFY(notice.lblInfo->text().startsWith("This CONVERT function"));
            QCOMPARE(notice.optNoShow->text(), QString("Don't show this again"));
            notice.optNoShow->setChecked(true);
            notice.cmdClose->click();
          },
          noticeSeen);
      dialog.cmdProcess->click();
    });
    QVERIFY(*noticeSeen);
    QCOMPARE(Settings().GetWarnInhibit(), 1);

    TMDIChild* output = form_->ActiveChild();
    QVERIFY(output && output != source);
    QVERIFY(output->IsUntitled());
    QCOMPARE(output->Document().FileType(), 0);
    const QStringList lines = Lines(output);
    QCOMPARE(lines.value(0), "( Converted from: " + path + " )");
    QCOMPARE(lines.value(1), QString("G0 X0 Y0 Z0"));
    QCOMPARE(lines.value(2), QString("G2 X10.0000 Y10.0000 I10.0000 J0.0000 F100."));
    QVERIFY(!output->Editor()->isUndoAvailable());  // one step, outside the undo history
    QVERIFY(!source->IsModified());

    // Slots 3 and 4 went to the "nc" section, not to the global values.
    const auto* section = Settings().FileTypeSets().Ini().FindSection("nc");
    QVERIFY(section);
    QCOMPARE(section->ReadInteger("ConvertDialogData3", 0), kArcRelative);
    QCOMPARE(section->ReadInteger("ConvertDialogData4", 0), 1);
    QCOMPARE(Settings().Values().ConvertDlg[3], 0);
    QCOMPARE(Settings().Values().ConvertDlg[4], 0);

    // Again from the source, as R: no notice any more.
    form_->findChild<QMdiArea*>()->setActiveSubWindow(
        qobject_cast<QMdiSubWindow*>(source->parentWidget()));
    QCOMPARE(form_->ActiveChild(), source);
    auto noticeAgain = std::make_shared<bool>(false);
    RunDialog([noticeAgain](const ConvertControls& dialog) {
      dialog.comboOutputFormat->setCurrentIndex(kRadiusItem);
      OnNextModal<analysis::TDisclaim>([](analysis::TDisclaim* n) { n->reject(); }, noticeAgain);
      dialog.cmdProcess->click();
    });
    QVERIFY(!*noticeAgain);
    QCOMPARE(Lines(form_->ActiveChild()).value(2), QString("G2 X10.0000 Y10.0000 R10.0000 F100."));
  }

  // An output whose check names a block: the note stands in the new
  // document where the block does, the conversion's window stays open with
  // the summary until it is closed, the status bar says the summary too,
  // and Search > Find... holds the note's words: Find Next lands on it.
  void aBlockThatRunsDifferentlyIsNamedWhereTheUserLooks() {
    TMDIChild* source = StartWithProgram(
        "G21 G17 G90 G94\r\nG0 X0 Y0 Z5.\r\nG1 Z-1. F200.\r\nN40 G95 G1 X20. F0.1\r\n"
        "G94 G1 Y20. F300.\r\nG0 Z50.\r\nM30\r\n");
    QVERIFY(source);
    Settings().SetWarnInhibit(1);
    auto shown = std::make_shared<QString>();
    auto open = std::make_shared<bool>(false);
    RunDialog([shown, open](const ConvertControls& dialog) {
      dialog.comboOutputFormat->setCurrentIndex(kConversationalItem);
      dialog.cmdProcess->click();
      const auto* summary = testing::NamedChild<QLabel>(dialog.dialog, "lblCheckSummary");
      *open = dialog->isVisible() && summary->isVisible();
      *shown = summary->text();
      dialog.cmdCancel->click();
    });
    TMDIChild* output = form_->ActiveChild();
    QVERIFY(output && output != source);
    const QStringList lines = Lines(output);
    const int noteLine =
        static_cast<int>(lines.indexOf(QRegularExpression(
            "^;\\( Not converted: runs differently: feed per minute in place of per "
            "revolution: N40 G95 G1 X20\\. F0\\.1 \\*+\\)$"))) +
        1;
    QVERIFY2(noteLine > 0, qPrintable(lines.join('\n')));
    const QString summary =
        QString("2 blocks not converted, 1 of them would run differently: the first at line %1")
            .arg(noteLine);
    QVERIFY(*open);
    QCOMPARE(*shown, summary);
    QCOMPARE(form_->StatusPanel(0)->text(), summary);

    output->Editor()->setCursorPosition(0, 0);
    testing::ReachAction(*form_, "mnuSFind")->trigger();
    const testing::FindReplaceControls find(PartsOf(*form_).search->FindReplaceWindow());
    QCOMPARE(find.ddmruFind->currentText(), QString("Not converted: runs differently"));
    QTest::mouseClick(find.cmdFindNext, Qt::LeftButton);
    int line = -1, index = -1;
    output->Editor()->getCursorPosition(&line, &index);
    QCOMPARE(line + 1, noteLine);
  }

  // A turning program reads X as the lathe view's installed setting says:
  // diameters give the true radius 20 in APT CL, radii the 40 as written.
  void turningProgramFollowsTheLatheViewsDiameterSetting() {
    constexpr double kWrittenX = 40.0;
    const struct {
      std::int32_t startCond;
      double trueX;
    } cases[] = {{backplot::StartCondBits::DiameterX, kWrittenX / 2}, {0, kWrittenX}};
    for (const auto& c : cases) {
      QVERIFY(StartWithProgram("G18 G0 X40. Z0\r\nG1 X40. Z-20. F0.2\r\nM30\r\n"));
      Settings().SetUseEBO(false);
      Settings().SetWarnInhibit(1);
      InstallBackplotStartCond(c.startCond);
      RunDialog([](const ConvertControls& dialog) {
        dialog.comboOutputFormat->setCurrentIndex(kAptClItem);
        dialog.cmdProcess->click();
      });
      const QString expected = QString("GOTO/ %1, 0.0000, -20.0000").arg(c.trueX, 8, 'f', 4);
      QVERIFY2(Lines(form_->ActiveChild()).contains(expected),
               qPrintable(Lines(form_->ActiveChild()).join("\n")));
      form_.reset();
    }
  }

  // A change made in an open backplot window's Setup counts at once, before
  // the window writes its settings away as it closes.
  void turningProgramFollowsAnOpenBackplotWindowsSetup() {
    QVERIFY(StartWithProgram("G18 G0 X40. Z0\r\nG1 X40. Z-20. F0.2\r\nM30\r\n"));
    Settings().SetUseEBO(false);
    Settings().SetWarnInhibit(1);
    InstallBackplotStartCond(backplot::StartCondBits::DiameterX);
    form_->Action("mnuABPlot")->trigger();
    auto* window = form_->findChild<backplot::TBPlot*>();
    QVERIFY(window);
    auto setupSeen = std::make_shared<bool>(false);
    OnNextModal<backplot::TBPlotSetup>(
        [](backplot::TBPlotSetup* dialog) {
          auto* diameter = dialog->findChild<QCheckBox*>("cbLatheDiaProgramming");
          auto* set = dialog->findChild<QPushButton*>("cmdSet");
          QVERIFY(diameter && set && diameter->isChecked());
          diameter->setChecked(false);
          set->click();
        },
        setupSeen);
    window->cmdSetupClick();
    QVERIFY(*setupSeen);
    form_->activateWindow();
    RunDialog([](const ConvertControls& dialog) {
      dialog.comboOutputFormat->setCurrentIndex(kAptClItem);
      dialog.cmdProcess->click();
    });
    QVERIFY2(Lines(form_->ActiveChild()).contains("GOTO/  40.0000, 0.0000, -20.0000"),
             qPrintable(Lines(form_->ActiveChild()).join("\n")));
  }

  // The chooser lists the configurations, the stub gets its four arguments
  // and the document's text, and Cancel ends it while events keep flowing.
  void postProcessorRunsAndCancels() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString record = dir.path() + "/args.txt";
    const QString program = MakeStub(dir.path(), record);

    TMDIChild* source = StartWithProgram("G0 X1 Y2\r\nM30\r\n");
    QVERIFY(source);
    source->Editor()->append("G1 X5\r\n");
    QVERIFY(source->IsModified());
    Settings().SetPostProcessorProgram(program.toStdString());
    Settings().SetWarnInhibit(1);

    auto chooserSeen = std::make_shared<bool>(false);
    auto waitSeen = std::make_shared<bool>(false);
    RunDialog([&](const ConvertControls& dialog) {
      QCOMPARE(dialog.comboOutputFormat->count(), kPostProcessorKind + 1);
      QCOMPARE(dialog.comboOutputFormat->itemText(kPostProcessorKind), kPostProcessorItem);
      dialog.comboOutputFormat->setCurrentIndex(kPostProcessorKind);
      OnNextModal<analysis::TSelectQuenlorCfg>(
          [&](analysis::TSelectQuenlorCfg* dialog) {
            const SelectQuenlorCfgControls chooser(dialog);
            QStringList names;
            for (int i = 0; i < chooser.listBoxCfgFiles->count(); ++i)
              names << chooser.listBoxCfgFiles->item(i)->text();
            QCOMPARE(names, QStringList({"a.cfg", "b.cfg"}));
            QCOMPARE(chooser.listBoxCfgFiles->currentRow(), 0);
            OnNextModal<analysis::TPostProcessorWait>(
                [&](analysis::TPostProcessorWait* wait) {
                  // The event loop runs while the program does.
                  QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 5000);
                  QVERIFY(wait->isVisible());
                  PostProcessorWaitCancel(wait)->click();
                },
                waitSeen);
            chooser.cmdOK->click();
          },
          chooserSeen);
      dialog.cmdProcess->click();
    });
    QVERIFY(*chooserSeen && *waitSeen);
    QFile file(record);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList got = QString::fromUtf8(file.readAll()).split('\n');
    const QString pid = got.value(0);
    QCOMPARE(got.value(1), QString("4"));
    QVERIFY(got.value(2).contains("edt"));
    QCOMPARE(got.value(3), QString("/a.cfg"));
    QVERIFY(got.value(4).startsWith("/") && got.value(4).contains("qlr"));
    QCOMPARE(got.value(5), QString("/utility"));
    QVERIFY(got.value(6).startsWith("G0 X1 Y2"));
    QVERIFY(source->IsModified());
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists("/proc/" + pid + "/cmdline") ||
                                 QFile("/proc/" + pid + "/cmdline").size() == 0,
                             5000);
    QFile::remove(QString(got.value(2)));
    QFile::remove(got.value(4).mid(1));
  }
  // No temporary file can be made: a message, and nothing is started.
  // Memory runs out while a conversion writes into its new window: the
  // window goes (no part of a program is left looking whole), the memory
  // message is shown and the program goes on; with room enough the output
  // is whole and marked modified. Run in a child of this test with its
  // address space limited, room by room.
  void conversionOutOfMemoryLeavesNoHalfProgram() {
    if (qEnvironmentVariableIsSet(kLimitedChildVariable)) {
      ConvertWithLittleRoom();
      return;
    }
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the address checker reports running out instead of throwing");
#endif
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kLimitedChildVariable, "1");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"conversionOutOfMemoryLeavesNoHalfProgram"});
    QVERIFY(child.waitForFinished(300000));
    const QByteArray output = child.readAll();
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             output.constData());
  }

  // The output reaches its window in pieces of a megabyte, into room taken
  // for what its kind usually gives (grown where it gives more): the
  // document holds the engine's output byte for byte, to its last piece,
  // marked modified, with nothing to undo that would empty it.
  void outputInItsWindowIsTheEnginesByteForByte_data() {
    QTest::addColumn<QByteArray>("program");
    QTest::addColumn<int>("kind");
    QTest::newRow("APT CL") << LimitedProgram() << kAptClItem;
    QTest::newRow("APT CL past its room") << ShortBlockProgram() << kAptClItem;
    QTest::newRow("G-code") << LimitedProgram() << kRelativeItem;
    QTest::newRow("DXF") << LimitedProgram() << kDxfItem;
  }
  void outputInItsWindowIsTheEnginesByteForByte() {
    QFETCH(QByteArray, program);
    QFETCH(int, kind);
    TMDIChild* source = StartWithProgram(program);
    QVERIFY(source);
    Settings().SetWarnInhibit(1);
    RunDialog([kind](const ConvertControls& dialog) {
      dialog.comboOutputFormat->setCurrentIndex(kind);
      dialog.cmdProcess->click();
    });
    TMDIChild* output = form_->ActiveChild();
    QVERIFY(output && output != source);
    QVERIFY(messages_.Shown().empty());

    analysis::ConversionRequest request;
    request.FileType = source->Document().FileType();
    request.OutputKind = kind;
    request.Text = source->Document().Bytes();
    request.Context = source->EditingContext();
    Settings().GetConvertDialogData(source, &request.Settings.DecimalsAssumed,
                                    &request.Settings.DecimalsOut, &request.Settings.Comments,
                                    &request.Settings.ArcOverride, &request.Settings.IJKNotModalIn,
                                    &request.Settings.IJKNotModalOut);
    request.SourceName = source->Document().Path().toStdString();
    const std::string expected = analysis::RunConversion(request).Text;
    QVERIFY(expected.size() > 2 * analysis::kConversionChunkBytes);
    const std::string_view got = output->Document().Bytes();
    QCOMPARE(got.size(), expected.size());
    QVERIFY2(got == expected, "the window's text is not the engine's output");
    QVERIFY(output->IsModified());
    QVERIFY(!output->Editor()->isUndoAvailable());
    // Left undrawn while the output came in, the editor draws again: keys
    // typed into it show.
    QVERIFY(output->Editor()->updatesEnabled());
    QVERIFY(output->Editor()->viewport()->updatesEnabled());
  }

  void postProcessorStopsWithoutATemporaryFile_data() {
    QTest::addColumn<bool>("fileInTheWay");
    QTest::newRow("a file where the folder should be") << true;
    QTest::newRow("a missing folder") << false;
  }
  void postProcessorStopsWithoutATemporaryFile() {
    QFETCH(bool, fileInTheWay);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString record = dir.path() + "/args.txt";
    const QString program = MakeStub(dir.path(), record);
    QVERIFY(StartWithProgram("G0 X1 Y2\r\nM30\r\n"));
    Settings().SetPostProcessorProgram(program.toStdString());
    Settings().SetWarnInhibit(1);
    const QByteArray savedTemp = qgetenv("TMPDIR");
    // Nothing can be made inside a file, nor in a folder that is not there.
    if (fileInTheWay) testing::WriteFile(dir.path() + "/not a folder", "x");
    qputenv("TMPDIR", (dir.path() + "/not a folder").toLocal8Bit());
    auto waitSeen = std::make_shared<bool>(false);
    RunDialog([&](const ConvertControls& dialog) {
      dialog.comboOutputFormat->setCurrentIndex(kPostProcessorKind);
      OnNextModal<analysis::TSelectQuenlorCfg>([&](analysis::TSelectQuenlorCfg* chooser) {
        OnNextModal<analysis::TPostProcessorWait>(
            [](analysis::TPostProcessorWait* wait) { PostProcessorWaitCancel(wait)->click(); },
            waitSeen);
        SelectQuenlorCfgControls(chooser).cmdOK->click();
      });
      dialog.cmdProcess->click();
    });
    qputenv("TMPDIR", savedTemp);
    QVERIFY(!*waitSeen);
    QCOMPARE(messages_.Shown().size(), size_t{1});
    QCOMPARE(messages_.Shown()[0].icon, platform::MessageIcon::Error);
    QCOMPARE(RunningChildren(), 0);
    QVERIFY(!QFile::exists(record));
  }
};

QTEST_MAIN(ConvertWindowTest)
#include "convert_window_test.moc"
