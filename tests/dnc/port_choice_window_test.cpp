// The port lists of the machine parameters: each COM number with the device
// it stands for on this computer, and a word when the chosen one has none.
#include <QComboBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

#include "appcore/window_services.h"
#include "dnc/machine_table.h"
#include "dnc/ui/machine_parameters_dialog.h"
#include "dnc/ui/port_choice.h"
#include "platform/serial/port_table.h"

using namespace corvelle;

namespace {

// COM5 is mapped to a file that initTestCase creates, so its device exists.
constexpr int kMappedPort = 5;
// COM6 is mapped to a path that is never created, so its device does not exist.
constexpr int kMissingPort = 6;
// No variable is set for COM1017, so it names no device; the combo must hold at least 1017 items
// for index 1016 to exist.
constexpr int kUnmappedPort = 1017;

}  // namespace

class PortChoiceWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cleanupTestCase();
  void listNamesTheDeviceOfEachNumber();
  void choosingAPortWithoutADeviceSaysSo();
  void aNewMachineStartsOnAPortWithADevice();

 private:
  // config_ receives the configuration directory and each dialog's registry file; devices_ holds
  // the file that COM5 is mapped to.
  QTemporaryDir config_;
  QTemporaryDir devices_;
  QString mapped_;
};

// The mappings are set before any test builds a dialog, because each test expects the combo texts
// and the note to reflect them.
void PortChoiceWindowTest::initTestCase() {
  qputenv("CORVELLE_CONFIG_DIR", config_.path().toLocal8Bit());
  mapped_ = devices_.path() + "/ttyUSB0";
  QFile device(mapped_);
  // Opening for writing creates the empty file, so the path given for COM5 exists on disk.
  QVERIFY(device.open(QIODevice::WriteOnly));
  qputenv(QByteArray("CORVELLE_COM") + QByteArray::number(kMappedPort), mapped_.toLocal8Bit());
  qputenv(QByteArray("CORVELLE_COM") + QByteArray::number(kMissingPort),
          QByteArray("/dev/corvelle-unplugged"));
}

// Only the COM5 and COM6 mappings are removed here; the test that maps COM1 to COM4 removes those
// itself.
void PortChoiceWindowTest::cleanupTestCase() {
  qunsetenv(QByteArray("CORVELLE_COM" + QByteArray::number(kMappedPort)).constData());
  qunsetenv(QByteArray("CORVELLE_COM" + QByteArray::number(kMissingPort)).constData());
}

void PortChoiceWindowTest::listNamesTheDeviceOfEachNumber() {
  dnc::DncMachines machines;
  machines.MachineCount = 1;
  WindowServices services;
  dnc::TDNCParmsForm form(machines, services, config_.path() + "/registry.reg");
  QComboBox* ports = form.Combo("comboPort");
  // There is one item per port number, starting with COM1 at index 0, so item i-1 is COMi.
  QCOMPARE(ports->count(), platform::kMaxPortNumber);
  QCOMPARE(ports->itemText(kMappedPort - 1), QString("COM5 (%1)").arg(mapped_));
  QCOMPARE(ports->itemText(kMissingPort - 1), QString("COM6 (/dev/corvelle-unplugged)"));
  // A number with no mapping shows only its name, with no path in parentheses.
  QCOMPARE(ports->itemText(kUnmappedPort - 1), QString("COM1017"));
}

void PortChoiceWindowTest::choosingAPortWithoutADeviceSaysSo() {
  dnc::DncMachines machines;
  machines.MachineCount = 1;
  WindowServices services;
  dnc::TDNCParmsForm form(machines, services, config_.path() + "/registry.reg");
  // The dialog is shown because isVisible is false for every child of an unshown window, which
  // would make the checks below meaningless.
  form.show();
  QComboBox* ports = form.Combo("comboPort");
  auto* note = form.findChild<QLabel*>("lblPortDevice");
  QVERIFY(note != nullptr);
  ports->setCurrentIndex(kMappedPort - 1);
  QVERIFY(!note->isVisible());
  // The note must appear when the chosen port's mapped path is missing, and it must name that
  // path.
  ports->setCurrentIndex(kMissingPort - 1);
  QVERIFY(note->isVisible());
  QVERIFY2(note->text().contains("/dev/corvelle-unplugged") && note->text().contains("not exist"),
           qPrintable(note->text()));
  // For a number with no mapping, the note names the port and the port table file instead.
  ports->setCurrentIndex(kUnmappedPort - 1);
  QVERIFY(note->isVisible());
  QVERIFY2(note->text().contains("COM1017 names no device") &&
               note->text().contains(platform::kPortTableFile),
           qPrintable(note->text()));
  // The whole note shows: every line of it, inside its group and the dialog.
  QTest::qWait(0);
  // Waits until the label is tall enough for its wrapped text at its current width, so that no
  // line of the note is clipped.
  QVERIFY(QTest::qWaitFor([&] { return note->height() >= note->heightForWidth(note->width()); }));
  // Walks from the note up to the dialog and checks that each widget lies inside its parent's
  // rectangle, so that neither the group nor the dialog cuts it off.
  for (QWidget* w = note; w != &form; w = w->parentWidget()) {
    const QRect inParent = w->geometry();
    QVERIFY2(w->parentWidget()->rect().contains(inParent),
             qPrintable(w->objectName() + " is cut off"));
  }
  // Choosing the mapped port again hides the note, so the warning does not linger after a bad
  // choice.
  ports->setCurrentIndex(kMappedPort - 1);
  QVERIFY(!note->isVisible());
}

void PortChoiceWindowTest::aNewMachineStartsOnAPortWithADevice() {
  // COM1 to COM4 stand for no device here, whatever the computer has.
  const auto map = [](int port, const QByteArray& path) {
    qputenv(QByteArray("CORVELLE_COM") + QByteArray::number(port), path);
  };
  // Mapping COM1 to COM4 to a missing path keeps the result independent of the host's own ports.
  for (int port = 1; port <= 4; ++port) map(port, "/dev/corvelle-no-device");
  // Of COM1 to COM6, only COM5 now has an existing device, and that is the port expected.
  QCOMPARE(dnc::NewMachinePort(), kMappedPort);
  // COM2 is the usual choice when it has a device.
  map(2, mapped_.toLocal8Bit());
  QCOMPARE(dnc::NewMachinePort(), 2);
  // Removes the four mappings this test set, including the changed COM2.
  for (int port = 1; port <= 4; ++port)
    qunsetenv(QByteArray("CORVELLE_COM" + QByteArray::number(port)).constData());
}

QTEST_MAIN(PortChoiceWindowTest)
#include "port_choice_window_test.moc"
