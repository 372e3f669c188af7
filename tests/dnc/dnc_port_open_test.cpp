// A machine's port opened on a pseudo-terminal mapped to COM7: the terminal
// carries the machine's line settings, and failures give the panel's texts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include <QTemporaryDir>

#include "dnc/port_setup.h"
#include "platform/serial/serial_port_link.h"
#include "pseudo_terminal.h"

using namespace corvelle::dnc;
using corvelle::platform::SerialPortLink;
using corvelle::testing::EnsureCoreApplication;
using corvelle::testing::PseudoTerminal;

namespace {

class DncPortOpenTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureCoreApplication(); }
  void SetUp() override {
    ASSERT_TRUE(pty_.ok());
    qputenv("CORVELLE_COM8", (dir_.path() + "/missing").toLocal8Bit());
  }
  void TearDown() override { qunsetenv("CORVELLE_COM8"); }
  static MEntry Mill(int port) {
    MEntry m;
    m.Name = "Mill";
    m.Port = port;
    m.Baud = 9600;
    m.DataBits = 8;
    m.StopBits = 2;
    m.Handshake = 1;
    return m;
  }

  QTemporaryDir dir_;
  PseudoTerminal pty_{7};
};

TEST_F(DncPortOpenTest, TheTerminalCarriesTheMachinesLineSettings) {
  SerialPortLink link;
  const DncPortOpen opened = OpenDncPort(link, Mill(7));
  ASSERT_TRUE(opened.open) << link.OpenErrorDetail().toStdString();
  EXPECT_STREQ(opened.text.english, "Port open - Ready");
  termios t{};
  ASSERT_EQ(tcgetattr(pty_.master(), &t), 0);
  EXPECT_EQ(cfgetispeed(&t), static_cast<speed_t>(B9600));
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_TRUE(t.c_cflag & CSTOPB);
  // Xon/Xoff stays with the link, not the terminal driver.
  EXPECT_FALSE(t.c_iflag & IXON);
}

TEST_F(DncPortOpenTest, FailuresGiveThePanelsTexts) {
  SerialPortLink link;
  const DncPortOpen missing = OpenDncPort(link, Mill(8));
  EXPECT_FALSE(missing.open);
  EXPECT_STREQ(missing.text.english, "Port does not exist");

  // The same process holds the lock through another descriptor, as another
  // program would.
  const int holder = ::open(pty_.path().constData(), O_RDWR | O_NOCTTY);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(flock(holder, LOCK_EX), 0);
  const DncPortOpen locked = OpenDncPort(link, Mill(7));
  EXPECT_FALSE(locked.open);
  EXPECT_STREQ(locked.text.english, "Port is in use by another application");
  ::close(holder);
  EXPECT_TRUE(OpenDncPort(link, Mill(7)).open);
}

}  // namespace
