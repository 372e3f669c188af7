/*
 * Checks the text conversions a serial terminal uses to show and log characters, and how its port
 * settings are stored. ControlDisplay chooses how a control byte appears: Hide shows a space,
 * Caret uses ^ notation, Soh gives a bracketed name or hex code, and Honor passes the byte
 * through. SetDirection and AppendShown keep their state through pointers the caller owns, namely
 * the last direction and the current column. TerminalSettings round-trip through a RegistryStore
 * as a "Comm" string and an eight-byte "DataInfo" value.
 */
#include "dnc/port_terminal.h"

#include <gtest/gtest.h>

#include "platform/registry_store.h"

using namespace corvelle::dnc;
using corvelle::platform::RegistryStore;

namespace {
constexpr ControlDisplay kHide = ControlDisplay::Hide;
constexpr ControlDisplay kCaret = ControlDisplay::Caret;
constexpr ControlDisplay kHonor = ControlDisplay::Honor;
constexpr ControlDisplay kSoh = ControlDisplay::Soh;

// Runs each byte through ReceivedCharText in turn, as when a received buffer is shown.
std::string Shown(std::string_view bytes, ControlDisplay mode) {
  std::string out;
  for (char c : bytes) out += ReceivedCharText(static_cast<uint8_t>(c), mode);
  return out;
}
}  // namespace

TEST(TerminalText, ControlCharactersInEachMode) {
  const struct {
    int code;
    const char* hide;
    const char* caret;
    const char* soh;
  } cases[] = {
      {0, " ", "", "[NUL]"},     {1, " ", "^A", "[SOH]"},   {13, " ", "^M", "[CR]"},
      {10, " ", "^J", "[LF]"},   {27, " ", "^[", "[ESC]"},  {31, " ", "^_", "[US]"},
      {32, " ", " ", "[SP]"},    {127, " ", "_", "[0x7F]"}, {0xC8, " ", "_", "[0xC8]"},
      {255, " ", "_", "[0xFF]"},
  };
  // In Caret mode, NUL gives an empty string and codes 1 to 31 give '^' plus code+64 (13 gives ^M,
  // 27 gives ^[); 127 and above give '_'. Soh mode shows those high codes as [0xNN].
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(ControlCharText(c.code, kHide), c.hide);
    EXPECT_EQ(ControlCharText(c.code, kCaret), c.caret);
    EXPECT_EQ(ControlCharText(c.code, kSoh), c.soh);
    EXPECT_EQ(ControlCharText(c.code, kHonor), std::string(1, static_cast<char>(c.code)));
  }
}

TEST(TerminalText, ReceivedAndTypedCharacters) {
  const std::string line = "AB\r\nC";
  EXPECT_EQ(Shown(line, kHide), "AB  C");
  EXPECT_EQ(Shown(line, kSoh), "AB[CR][LF]C");
  EXPECT_EQ(Shown(line, kCaret), "AB^M^JC");
  EXPECT_EQ(Shown(line, kHonor), line);
  // DEL: typed it shows as itself, received as a control character.
  EXPECT_EQ(TypedCharText(127, kCaret), "\x7f");
  EXPECT_EQ(ReceivedCharText(127, kCaret), "_");
  EXPECT_EQ(ReceivedCharText(127, kSoh), "[0x7F]");
  EXPECT_EQ(TypedCharText('x', kSoh), "x");
  // A typed space in Soh mode still shows as [SP].
  EXPECT_EQ(TypedCharText(' ', kSoh), "[SP]");
}

TEST(TerminalText, DirectionPrefixes) {
  // kDirectionNone means no prefix has been written yet: the screen prefix then has no leading
  // line break, but the log's always does.
  int32_t direction = kDirectionNone;
  DirectionChange c = SetDirection(&direction, kDirectionIn);
  EXPECT_EQ(c.screen, "In-->");  // nothing before the very first prefix
  EXPECT_EQ(c.log, "\r\nIn-->");
  // Repeating the same direction writes nothing to either output.
  c = SetDirection(&direction, kDirectionIn);
  EXPECT_EQ(c.screen, "");
  EXPECT_EQ(c.log, "");
  c = SetDirection(&direction, kDirectionOut);
  EXPECT_EQ(c.screen, "\r\nOut->");
  EXPECT_EQ(c.log, "\r\nOut->");
  // Unlike None, Unknown still puts a line break before the screen prefix.
  direction = kDirectionUnknown;  // after a reopen
  c = SetDirection(&direction, kDirectionOut);
  EXPECT_EQ(c.screen, "\r\nOut->");
  EXPECT_EQ(direction, kDirectionOut);
}

TEST(TerminalText, DisplayLineBreaksNearTheRightEdge) {
  constexpr int kColumns = 10;
  std::string out;
  int column = 5;
  // The break falls between c and d, and the column count restarts there, so d, e and f leave it
  // at 3.
  for (char c : std::string("abcdef")) AppendShown(out, std::string(1, c), &column, kColumns);
  // Columns 6, 7 fit; 8 is past 10 - 3.
  EXPECT_EQ(out, "abc\r\ndef");
  EXPECT_EQ(column, 3);
  out.clear();
  column = 6;
  // "x" reaches column 7, the embedded "\r\n" resets the count, and "y" leaves it at 1.
  AppendShown(out, "x\r\ny", &column, kColumns);  // a break in the text resets the column
  EXPECT_EQ(out, "x\r\ny");
  EXPECT_EQ(column, 1);
}

TEST(TerminalLog, LongReadsBreakBeforeEverySixtiethCharacter) {
  const std::string bytes(130, 'x');
  const std::string log = ReceivedLogText(bytes, kHide);
  const std::string breakText = "\r\nIn-->";
  // The first break comes after 59 characters and each later one after 60 more: 59 + 60 + 11 =
  // 130.
  const std::string expected =
      std::string(59, 'x') + breakText + std::string(60, 'x') + breakText + std::string(11, 'x');
  EXPECT_EQ(log, expected);
  // The display mode applies in the log too, and a short read gets no break.
  EXPECT_EQ(ReceivedLogText("A\r", kSoh), "A[CR]");
}

TEST(TerminalLog, TimeAndSettingsLines) {
  // The stamp starts on a new line, and each field is padded to two digits around the given
  // separator.
  EXPECT_EQ(LogTimeStamp(9, 5, 3, ':'), "\r\n09:05:03");
  EXPECT_EQ(LogTimeStamp(23, 59, 0, '.'), "\r\n23.59.00");
  TerminalSettings s;
  s.port = 2;
  s.speed = 9600;
  EXPECT_EQ(LogLineSettings(s, "None", "None"),
            "Port: 2 Speed: 9600 Data: 8 Stop: 1 Parity: None Handshaking: None\r\n");
}

TEST(TerminalSettingsStore, ReadsAndWritesCommAndDataInfo) {
  RegistryStore store;
  TerminalSettings s;
  s.port = 4;
  s.speed = 19200;
  s.dataBits = 7;
  s.stopBits = 2;
  s.parity = 2;
  s.handshake = 1;
  // Comm stores "port,speed". In DataInfo, handshake 1 lands in the second byte and data bits 7 in
  // the third.
  WriteTerminalSettings(store, s);
  EXPECT_EQ(store.ReadString(kTerminalKey, "Comm"), "4,19200");
  EXPECT_EQ(store.ReadBinary(kTerminalKey, "DataInfo"),
            (std::vector<uint8_t>{0, 1, 7, 2, 2, 0, 0, 0}));
  EXPECT_EQ(ReadTerminalSettings(store), s);

  // A missing Comm, or one without exactly two fields, gives the defaults; non-numeric fields read
  // as port 2 and speed 4800.
  const TerminalSettings defaults;
  const struct {
    const char* comm;  // nullptr: no value
    TerminalSettings expected;
  } cases[] = {
      {nullptr, defaults},
      {"5", defaults},
      {"1,2,3", defaults},
      {"x,y", {2, 4800, 8, 1, 0, 0}},
      {"3,9600", {3, 9600, 8, 1, 0, 0}},  // no DataInfo: the defaults
  };
  for (const auto& c : cases) {
    RegistryStore one;
    if (c.comm) one.WriteString(kTerminalKey, "Comm", c.comm);
    EXPECT_EQ(ReadTerminalSettings(one), c.expected) << (c.comm ? c.comm : "(none)");
  }
  RegistryStore zeros;
  zeros.WriteString(kTerminalKey, "Comm", "3,9600");
  // An all-zero DataInfo does not read back as zeros: the data bits come out as 7 and the stop
  // bits as 1.
  zeros.WriteBinary(kTerminalKey, "DataInfo", std::vector<uint8_t>(8, 0));
  const TerminalSettings z = ReadTerminalSettings(zeros);
  EXPECT_EQ(z.dataBits, 7);
  EXPECT_EQ(z.stopBits, 1);
}

TEST(TerminalSettingsStore, PortAndSpeedItems) {
  EXPECT_EQ(PortFromItem("COM4"), 4);
  EXPECT_EQ(PortFromItem(PortItem(1024)), 1024);
  // Text that PortFromItem cannot read gives port 1; an empty speed item gives 4800.
  EXPECT_EQ(PortFromItem("COMx"), 1);
  EXPECT_EQ(PortFromItem(""), 1);
  EXPECT_EQ(SpeedFromItem("115200"), 115200);
  EXPECT_EQ(SpeedFromItem(""), 4800);
}
