// A received program as the document it becomes, and the machine quick send
// picks for a document.
#include "dnc/received_file.h"

#include <gtest/gtest.h>

using namespace corvelle::dnc;

namespace {

// These name StoreReceivedText's last argument, whether XModem delivered the data. Only the XModem
// case expects trailing padding to be removed.
constexpr bool kXmodem = true;
constexpr bool kAscii = false;

// Holds one received program: the raw bytes, the machine whose receive filters apply, the
// protocol, and the exact document text expected.
struct StoreCase {
  const char* name;
  std::string data;
  MEntry machine;
  bool xmodem;
  std::string document;
};

// Starts from a default-constructed MEntry and lets a captureless lambda set only the fields one
// case exercises.
MEntry With(void (*set)(MEntry&)) {
  MEntry m;
  set(m);
  return m;
}

TEST(StoreReceivedTextTest, LinesFiltersAndTranslation) {
  // The final "%" has no line end; in the first case the stored document gives it "\r\n".
  const std::string program = "N10 G0 X1\r\n(NOTE)\r\nN20 (X) Y2\r\n%";
  const StoreCase cases[] = {
      {"comments dropped, last line kept without its end", program,
       With([](MEntry& m) { m.NoRecvComments = true; }), kAscii, "N10 G0 X1\r\nN20  Y2\r\n%\r\n"},
      {"comments kept, blank lines removed", "N10 (A B)\r\n   \r\nN20\r\n", With([](MEntry& m) {
         m.RemBlankLines = true;
         m.NoRecvSpaces = true;
       }),
       kAscii, "N10(A B)\r\nN20\r\n"},
      {"a sequence number alone is dropped", "N30\r\nN40 X1\r\n",
       With([](MEntry& m) { m.NoRecvComments = true; }), kAscii, "N40 X1\r\n"},
      {"CR LF at the end adds no line", "N1\r\n", MEntry{}, kAscii, "N1\r\n"},
      {"LF CR at the end gives an empty line", "N1\n\r", MEntry{}, kAscii, "N1\r\n\r\n"},
      {"which RemBlankLines removes", "N1\n\r", With([](MEntry& m) { m.RemBlankLines = true; }),
       kAscii, "N1\r\n"},
      {"above 127 dropped",
       "A\x80\xff"
       "B\r\n",
       With([](MEntry& m) { m.NoRecvGT127 = true; }), kAscii, "AB\r\n"},
      {"below 32 dropped but CR LF and high bytes kept", std::string("A\x01\x1f\x80\0B\r\n", 8),
       With([](MEntry& m) { m.NoRecvLT32 = true; }), kAscii,
       "A\x80"
       "B\r\n"},
      {"FilterUP drops only its characters", "%\r\nN1 X5%\r\n",
       With([](MEntry& m) { m.FilterUP = "%"; }), kAscii, "\r\nN1 X5\r\n"},
      {"XModem padding is not part of the program", "N1\r\n\x1a\x1a\x1a", MEntry{}, kXmodem,
       "N1\r\n"},
      {"EIA codes to lines", "\x45\x01\x20\x80\x54\x13\x20\x80",
       With([](MEntry& m) { m.CharCode = 1; }), kAscii, "N10\r\nM30\r\n"},
      {"EIA NULs go before translation", std::string("\x45\0\x01\x20\x80", 5), With([](MEntry& m) {
         m.CharCode = 1;
         m.NoRecvNulls = true;
       }),
       kAscii, "N10\r\n"},
  };
  // SCOPED_TRACE tags any failure with the case's name, since every case shares one EXPECT_EQ.
  for (const StoreCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StoreReceivedText(c.data, c.machine, c.xmodem), c.document);
  }
}

// Machines 0 and 1 both match "prog.NC" though their extensions differ in case and leading dot.
// Both allow immediate send, and the later one, index 1, is picked. Machine 2 matches too but only
// sends, so it is passed over.
TEST(QuickSendMachineTest, ExtensionPicksTheLastAllowedMachine) {
  DncMachines machines;
  machines.MachineCount = 3;
  machines.MachineTable[0].Extdn = "nc";
  machines.MachineTable[0].Funct = kFunctImmediateSend;
  machines.MachineTable[1].Extdn = ".NC";
  machines.MachineTable[1].Funct = kFunctImmediateSend;
  machines.MachineTable[2].Extdn = "nc";
  machines.MachineTable[2].Funct = kFunctSend;  // no immediate send
  EXPECT_EQ(QuickSendMachine(false, 10, "/home/u/prog.NC", machines), 1);
  // Setting the first argument to true, or lowering the second from 10 to 1, leaves no machine
  // picked.
  EXPECT_EQ(QuickSendMachine(true, 10, "/home/u/prog.NC", machines), -1);
  EXPECT_EQ(QuickSendMachine(false, 1, "/home/u/prog.NC", machines), -1);
  // A name without an extension, one ending in a bare dot, and one with a different extension each
  // give -1.
  EXPECT_EQ(QuickSendMachine(false, 10, "^~^", machines), -1);
  EXPECT_EQ(QuickSendMachine(false, 10, "/home/u/prog.", machines), -1);
  EXPECT_EQ(QuickSendMachine(false, 10, "/home/u/prog.tap", machines), -1);
  // With one machine that only sends, even a matching extension picks nothing.
  machines.MachineCount = 1;
  machines.MachineTable[0].Funct = kFunctSend;
  EXPECT_EQ(QuickSendMachine(false, 10, "/home/u/prog.nc", machines), -1);
}

}  // namespace
