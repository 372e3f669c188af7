// The real-port link against a pseudo-terminal: the test holds the far end
// (the master side) and the link opens the terminal side as COM7.
#include "platform/serial/serial_port_link.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>

#include "platform/serial/port_table.h"
#include "pseudo_terminal.h"

using namespace corvelle::platform;
using corvelle::testing::EnsureCoreApplication;
using corvelle::testing::PseudoTerminal;
using corvelle::testing::WaitFor;

namespace {

constexpr int kPort = 7;
constexpr int kMissingPort = 8;

class SerialPortLinkTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureCoreApplication(); }

  void SetUp() override {
    ASSERT_TRUE(pty_.ok());
    slavePath_ = QString::fromLocal8Bit(pty_.path());
    master_ = pty_.master();
    qputenv("CORVELLE_COM8", (dir_.path() + "/no-such-tty").toLocal8Bit());
  }
  void TearDown() override { qunsetenv("CORVELLE_COM8"); }

  QByteArray ReadMaster() { return pty_.ReadAll(); }

  // Puts `bytes` and returns what the far end got once as many came (fewer
  // when they do not come).
  QByteArray SendAndReceive(SerialPortLink& link, const QByteArray& bytes) {
    if (!link.PutString(bytes)) return {};
    QByteArray received;
    WaitFor([&] {
      received += ReadMaster();
      return received.size() >= bytes.size();
    });
    return received;
  }

  // Two bytes from the far end, the second sent once the link had the
  // first: between the two reads the port thread has looked at its output.
  void LetThePortThreadGoRound(SerialPortLink& link) {
    for (int i = 0; i < 2; ++i) {
      ASSERT_EQ(::write(master_, "p", 1), 1);
      ASSERT_TRUE(WaitFor([&] { return link.CharReady() == 1; }));
      ASSERT_EQ(link.Read(), "p");
    }
  }

  // A program of numbered lines, `bytes` long.
  static QByteArray Program(int bytes) {
    QByteArray text;
    for (int n = 10; text.size() < bytes; n += 10)
      text += "N" + QByteArray::number(n) + " G1 X" + QByteArray::number(n % 89) + " Z-1.25\r\n";
    return text.left(bytes);
  }

  static SerialSettings Line() {
    SerialSettings s;
    s.comNumber = kPort;
    s.baud = 9600;
    s.dataBits = 8;
    s.stopBits = 2;
    return s;
  }

  QTemporaryDir dir_;
  PseudoTerminal pty_{kPort};
  int master_ = -1;
  QString slavePath_;
};

TEST_F(SerialPortLinkTest, OpensWithTheMachinesLineSettings) {
  EXPECT_EQ(DevicePathForPort(kPort), slavePath_);
  SerialPortLink link;
  ASSERT_EQ(link.Open(Line()), OpenResult::Opened) << link.OpenErrorDetail().toStdString();
  termios t{};
  ASSERT_EQ(tcgetattr(master_, &t), 0);
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B9600));
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_TRUE(t.c_cflag & CSTOPB);
  EXPECT_FALSE(t.c_cflag & PARENB);

  // Data both ways; a trigger ignoring case fires once for "o" and "k" in two reads.
  std::vector<quint16> fired;
  QObject::connect(&link, &SerialLink::TriggerData, [&](quint16 h) { fired.push_back(h); });
  const uint16_t ok = link.AddDataTrigger("OK", true);
  ASSERT_TRUE(link.PutString("N10 G0 X1\r\n"));
  QByteArray received;
  ASSERT_TRUE(WaitFor([&] {
    received += ReadMaster();
    return received.size() >= 11;
  }));
  EXPECT_EQ(received, "N10 G0 X1\r\n");
  EXPECT_TRUE(WaitFor([&] { return link.OutBuffUsed() == 0; }));
  ASSERT_EQ(::write(master_, "o", 1), 1);
  ASSERT_TRUE(WaitFor([&] { return link.CharReady() == 1; }));
  ASSERT_EQ(::write(master_, "k", 1), 1);
  ASSERT_TRUE(WaitFor([&] { return !fired.empty(); }));
  EXPECT_EQ(fired, std::vector<quint16>{ok});
  EXPECT_EQ(link.Read(), "ok");

  // A second open of the same port in this program is refused.
  SerialPortLink second;
  EXPECT_EQ(second.Open(Line()), OpenResult::AlreadyOpen);
}

TEST_F(SerialPortLinkTest, XoffFromTheFarEndHoldsTheOutput) {
  SerialPortLink link;
  SerialSettings s = Line();
  s.baud = 115200;
  s.softwareFlow = SoftwareFlow::Both;
  ASSERT_EQ(link.Open(s), OpenResult::Opened);
  ASSERT_EQ(::write(master_, "\x13", 1), 1);
  ASSERT_TRUE(WaitFor([&] { return link.GetFlowState() == FlowState::XOutHold; }));
  ASSERT_TRUE(link.PutString(QByteArray(200, 'x')));
  WaitFor([] { return false; }, 200);
  EXPECT_TRUE(ReadMaster().isEmpty());
  EXPECT_EQ(link.OutBuffUsed(), 200);
  ASSERT_EQ(::write(master_, "\x11", 1), 1);
  QByteArray received;
  ASSERT_TRUE(WaitFor([&] {
    received += ReadMaster();
    return received.size() >= 200;
  }));
  EXPECT_EQ(link.CharReady(), 0);
}

TEST_F(SerialPortLinkTest, OutputLeavesAtTheLinesRateAndStopsAtOnceAtXoff) {
  // A pseudo-terminal takes any amount at once; the link still gives the far
  // end no more than the line would have carried, and a little ahead.
  constexpr int kBaud = 115200;
  constexpr double kCharsPerMs = kBaud / 10.0 / 1000.0;
  constexpr int kLeadBytes = 230;  // twenty milliseconds of the line
  constexpr int kRounding = 16;
  SerialPortLink link;
  SerialSettings s = Line();
  s.baud = kBaud;
  s.stopBits = 1;
  s.softwareFlow = SoftwareFlow::Both;
  ASSERT_EQ(link.Open(s), OpenResult::Opened);
  const QByteArray data(4000, 'x');
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(link.PutString(data));
  QByteArray received;
  ASSERT_TRUE(WaitFor([&] {
    received += ReadMaster();
    return received.size() >= 1000;
  }));
  // Read after the bytes came: a late test only widens the bound.
  EXPECT_LE(received.size(), clock.elapsed() * kCharsPerMs + kLeadBytes + kRounding);

  // XOFF: the port writes no more once it has read it. What it wrote in the
  // meantime is the lead plus what the line carried until the hold was seen
  // here (again a bound that a late test only widens).
  clock.restart();
  const int64_t writtenBeforeXoff = link.BytesSent();
  ASSERT_EQ(::write(master_, "\x13", 1), 1);
  ASSERT_TRUE(WaitFor([&] { return link.GetFlowState() == FlowState::XOutHold; }));
  const int64_t writtenAtHold = link.BytesSent();
  EXPECT_LE(writtenAtHold - writtenBeforeXoff,
            clock.elapsed() * kCharsPerMs + kLeadBytes + kRounding);
  // Everything written before the hold reaches the far end, and nothing else:
  // the rest waits, also once the line has emptied (when an unheld port would
  // write again) and the port thread has gone round.
  ASSERT_TRUE(WaitFor([&] {
    received += ReadMaster();
    return received.size() >= writtenAtHold;
  }));
  EXPECT_TRUE(WaitFor([&] { return link.OutBuffUsed() == data.size() - writtenAtHold; }))
      << link.OutBuffUsed() << " waiting, " << data.size() - writtenAtHold << " held";
  LetThePortThreadGoRound(link);
  received += ReadMaster();
  EXPECT_EQ(link.BytesSent(), writtenAtHold);
  EXPECT_EQ(received, data.left(writtenAtHold));

  ASSERT_EQ(::write(master_, "\x11", 1), 1);
  ASSERT_TRUE(WaitFor([&] {
    received += ReadMaster();
    return received.size() >= data.size();
  }));
  EXPECT_EQ(received, data);
  EXPECT_TRUE(WaitFor([&] { return link.OutBuffUsed() == 0; }));
}

TEST_F(SerialPortLinkTest, StopDuringAnXoffHoldSendsNothingAfterXon) {
  // Stop empties the output while the control's XOFF holds it, the port left
  // open: after its XON the control gets what is sent next, and not the rest
  // of the program. At 9600 baud the program takes fifteen seconds to go.
  constexpr int kProgramBytes = 12000;
  constexpr int kReadBeforeXoff = 100;
  SerialPortLink link;
  SerialSettings s = Line();
  s.softwareFlow = SoftwareFlow::Both;
  s.outSize = kProgramBytes;
  ASSERT_EQ(link.Open(s), OpenResult::Opened);
  const QByteArray program = Program(kProgramBytes);
  ASSERT_TRUE(link.PutString(program));
  QByteArray received;
  ASSERT_TRUE(WaitFor([&] {
    received += ReadMaster();
    return received.size() >= kReadBeforeXoff;
  }));
  ASSERT_EQ(::write(master_, "\x13", 1), 1);
  ASSERT_TRUE(WaitFor([&] { return link.GetFlowState() == FlowState::XOutHold; }));
  link.FlushOutBuffer();
  const int64_t sentAtStop = link.BytesSent();
  ASSERT_LT(sentAtStop, program.size());
  EXPECT_EQ(link.OutBuffUsed(), 0);

  ASSERT_EQ(::write(master_, "\x11", 1), 1);
  ASSERT_TRUE(WaitFor([&] { return link.GetFlowState() == FlowState::On; }));
  const QByteArray next = "%\r\n";
  ASSERT_TRUE(link.PutString(next));
  ASSERT_TRUE(WaitFor([&] {
    received += ReadMaster();
    return received.endsWith(next);
  })) << received.size()
      << " bytes came, " << sentAtStop << " had gone at Stop";
  const QByteArray beforeStop = received.chopped(next.size());
  EXPECT_LE(beforeStop.size(), sentAtStop);
  EXPECT_EQ(beforeStop, program.left(beforeStop.size()));
}

TEST_F(SerialPortLinkTest, StopOnAPseudoTerminalCountsWhatTheFarEndGets) {
  // A far end that reads nothing for a while: past what its own side holds
  // (some 4 KB) the written bytes wait inside the pseudo-terminal. They have
  // left the port and are counted as sent, so Stop must not throw them away:
  // the far end gets exactly the count (a restart point is taken from it).
  constexpr int kBaud = 115200;
  constexpr int kProgramBytes = 60000;
  constexpr int kSentBeforeStop = 9000;  // well past the far end's own 4 KB
  SerialPortLink link;
  SerialSettings s = Line();
  s.baud = kBaud;
  s.stopBits = 1;
  s.outSize = kProgramBytes;
  ASSERT_EQ(link.Open(s), OpenResult::Opened);
  const QByteArray program = Program(kProgramBytes);
  ASSERT_TRUE(link.PutString(program));
  ASSERT_TRUE(WaitFor([&] { return link.BytesSent() >= kSentBeforeStop; }));
  link.FlushOutBuffer();
  const int64_t sentAtStop = link.BytesSent();
  ASSERT_LT(sentAtStop, program.size());
  QByteArray received;
  WaitFor([&] {
    received += ReadMaster();
    return received.size() >= sentAtStop;
  });
  LetThePortThreadGoRound(link);
  received += ReadMaster();
  EXPECT_EQ(received.size(), sentAtStop);
  EXPECT_EQ(received, program.left(received.size()));
  EXPECT_EQ(link.BytesSent(), sentAtStop);
}

TEST_F(SerialPortLinkTest, FlowControlSwitchedOffDuringAnXoffHoldLetsTheOutputGo) {
  // What an XModem send does at its start: its blocks and answers carry XON
  // and XOFF as data. A hold the control's XOFF had set must not keep the
  // first block back, and a later 0x13 from the control is data.
  SerialPortLink link;
  SerialSettings s = Line();
  s.softwareFlow = SoftwareFlow::Both;
  ASSERT_EQ(link.Open(s), OpenResult::Opened);
  ASSERT_EQ(::write(master_, "\x13", 1), 1);
  ASSERT_TRUE(WaitFor([&] { return link.GetFlowState() == FlowState::XOutHold; }));
  link.SetSoftwareFlow(SoftwareFlow::None);
  EXPECT_EQ(link.GetFlowState(), FlowState::Off);
  const QByteArray block = QByteArray("\x01\x01\xfe") + QByteArray(64, '\x13') + "\x11\x5a";
  const QByteArray received = SendAndReceive(link, block);
  EXPECT_EQ(received, block);

  ASSERT_EQ(::write(master_, "\x13", 1), 1);
  ASSERT_TRUE(WaitFor([&] { return link.CharReady() == 1; }));
  EXPECT_EQ(link.Read(), "\x13");
  EXPECT_EQ(SendAndReceive(link, block), block);
}

TEST_F(SerialPortLinkTest, AReadThatBringsNothingLeavesThePortOpen) {
  // A terminal reads 0 bytes without the line going down: here at its
  // end-of-file character in line mode; on a live line, when its input is
  // flushed between the port's wait and its read. Only a hang-up is a
  // disconnect.
  constexpr char kEndOfFile = 0x04;
  SerialPortLink link;
  ASSERT_EQ(link.Open(Line()), OpenResult::Opened);
  int disconnects = 0;
  QObject::connect(&link, &SerialLink::Disconnected, [&] { ++disconnects; });
  termios raw{};
  ASSERT_EQ(tcgetattr(master_, &raw), 0);
  termios lineMode = raw;
  lineMode.c_lflag |= ICANON;
  lineMode.c_cc[VEOF] = kEndOfFile;
  ASSERT_EQ(tcsetattr(master_, TCSANOW, &lineMode), 0);
  const QByteArray input = QByteArray(1, kEndOfFile) + "ok\n";
  ASSERT_EQ(::write(master_, input.constData(), input.size()), input.size());
  // The line after the empty read is read too.
  ASSERT_TRUE(WaitFor([&] { return link.CharReady() == 3 || !link.IsOpen(); }));
  EXPECT_EQ(link.Read(), "ok\n");
  ASSERT_EQ(tcsetattr(master_, TCSANOW, &raw), 0);
  EXPECT_TRUE(link.IsOpen());
  EXPECT_EQ(disconnects, 0);
  EXPECT_EQ(SendAndReceive(link, "N10 G0 X1\r\n"), "N10 G0 X1\r\n");
}

TEST_F(SerialPortLinkTest, AVanishedPeerIsADisconnect) {
  SerialPortLink link;
  ASSERT_EQ(link.Open(Line()), OpenResult::Opened);
  int disconnects = 0;
  QObject::connect(&link, &SerialLink::Disconnected, [&] { ++disconnects; });
  pty_.CloseMaster();
  ASSERT_TRUE(WaitFor([&] { return disconnects == 1; }));
  EXPECT_FALSE(link.IsOpen());
}

TEST_F(SerialPortLinkTest, MissingAndLockedDevices) {
  SerialPortLink link;
  SerialSettings s = Line();
  s.comNumber = kMissingPort;
  EXPECT_EQ(link.Open(s), OpenResult::NoSuchPort);

  // Another process holds the device's lock.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int fd = ::open(slavePath_.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    if (fd >= 0 && flock(fd, LOCK_EX) == 0) (void)!::write(ready[1], "1", 1);
    pause();
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  EXPECT_EQ(link.Open(Line()), OpenResult::InUseByOther);
  EXPECT_FALSE(link.IsOpen());
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  EXPECT_EQ(link.Open(Line()), OpenResult::Opened);
}

TEST(PortTable, EnvironmentThenUserTable) {
  QTemporaryDir config;
  qputenv("CORVELLE_CONFIG_DIR", config.path().toLocal8Bit());
  QFile table(config.path() + "/" + kPortTableFile);
  ASSERT_TRUE(table.open(QIODevice::WriteOnly));
  table.write("[Ports]\nCOM3=/dev/ttyUSB7\nCOM4=/dev/ttyACM0\n");
  table.close();
  qputenv("CORVELLE_COM4", "/dev/pts/99");
  EXPECT_EQ(DevicePathForPort(3), "/dev/ttyUSB7");
  EXPECT_EQ(DevicePathForPort(4), "/dev/pts/99");
  EXPECT_EQ(DevicePathForPort(0), "");
  EXPECT_EQ(DevicePathForPort(kMaxPortNumber + 1), "");
  qunsetenv("CORVELLE_COM4");
  qunsetenv("CORVELLE_CONFIG_DIR");
}

// The tests' switch: with it, only the numbers a test mapped have a device,
// whatever serial ports the machine has, and opening another finds none.
TEST(PortTable, WithoutSystemDevicesOnlyMappedNumbersHaveOne) {
  EnsureCoreApplication();
  QTemporaryDir config;
  qputenv("CORVELLE_CONFIG_DIR", config.path().toLocal8Bit());
  QFile mapped(config.path() + "/ttyMapped");
  ASSERT_TRUE(mapped.open(QIODevice::WriteOnly));
  qputenv("CORVELLE_COM3", mapped.fileName().toLocal8Bit());
  qputenv(kNoSystemPortsVariable, "1");
  EXPECT_TRUE(SystemSerialDevices().empty());
  for (int port : {1, 2, 4, kMaxPortNumber}) EXPECT_EQ(DevicePathForPort(port), "") << port;
  EXPECT_EQ(AvailablePorts(), std::vector<int>{3});
  const std::vector<QString> paths = PortDevicePaths();
  EXPECT_EQ(
      std::count_if(paths.begin(), paths.end(), [](const QString& p) { return !p.isEmpty(); }), 1);
  SerialPortLink link;
  SerialSettings line;
  line.comNumber = 1;
  EXPECT_EQ(link.Open(line), OpenResult::NoSuchPort);
  qunsetenv(kNoSystemPortsVariable);
  qunsetenv("CORVELLE_COM3");
  qunsetenv("CORVELLE_CONFIG_DIR");
}

TEST(PortTable, NaturalNameOrder) {
  std::vector<QString> names = {"ttyS10", "ttyUSB0", "ttyS2", "ttyACM1", "ttyS1"};
  std::sort(names.begin(), names.end(), NaturalLess);
  EXPECT_EQ(names, (std::vector<QString>{"ttyACM1", "ttyS1", "ttyS2", "ttyS10", "ttyUSB0"}));
}

}  // namespace
