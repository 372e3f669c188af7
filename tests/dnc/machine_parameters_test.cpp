/*
 * Tests the tables and conversions behind the machine-parameter controls. These cover how a
 * trigger code is shown in each display format and in the picker list, and which list, check box
 * or capability control edits which MEntry field. They also cover speed and delay conversion,
 * copying triggers between an MEntry and a flat edit buffer, and WriteMachineParameters storing
 * one machine in a RegistryStore.
 */
#include "dnc/machine_parameters.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/registry_store.h"

using namespace corvelle::dnc;
using corvelle::platform::RegistryStore;

namespace {
constexpr int kDc1 = 17;
constexpr int kLetterA = 65;
}  // namespace

// By the cases: the Ctrl form exists only for codes 1 to 26, the name form only for codes below 32
// (two-letter names are padded, as "LF "), and hex is two upper-case digits. Where FormatTrigChar
// gives "", the box shows the character itself, as for 65 in Ctrl form giving "A". Code 0 shows
// nothing in any format.
TEST(TriggerDisplay, FormatsOfOneCode) {
  const struct {
    int code;
    int format;
    const char* format_text;  // FormatTrigChar
    const char* box;          // what the box shows
  } cases[] = {
      {kDc1, kFormatCtrl, "Ctrl-Q", "Ctrl-Q"},
      {kDc1, kFormatSoh, "DC1", "DC1"},
      {kDc1, kFormatHex, "11", "11"},
      {kDc1, kFormatDec, "17", "17"},
      {kLetterA, kFormatCtrl, "", "A"},
      {kLetterA, kFormatSoh, "", "A"},
      {kLetterA, kFormatHex, "41", "41"},
      {kLetterA, kFormatDec, "65", "65"},
      {1, kFormatCtrl, "Ctrl-A", "Ctrl-A"},
      {26, kFormatCtrl, "Ctrl-Z", "Ctrl-Z"},
      {27, kFormatCtrl, "", "\x1b"},
      {27, kFormatSoh, "ESC", "ESC"},
      {10, kFormatSoh, "LF ", "LF "},
      {13, kFormatHex, "0D", "0D"},
      {31, kFormatSoh, "US ", "US "},
      {32, kFormatSoh, "", " "},
      {255, kFormatHex, "FF", "FF"},
      {0, kFormatHex, "", ""},
      {0, kFormatCtrl, "", ""},
  };
  // SCOPED_TRACE labels each failure with its code and format.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " format " + std::to_string(c.format));
    EXPECT_EQ(FormatTrigChar(c.code, c.format), c.format_text);
    EXPECT_EQ(TrigBoxText(c.code, c.format), c.box);
  }
}

// A picker line is hex, three-digit decimal, then the name and Ctrl form for control codes or the
// character itself. Codes 127 and 160 show nothing after the numbers, while 200 and 255 show the
// raw byte.
TEST(TriggerDisplay, PickerLines) {
  const struct {
    int code;
    std::string line;
  } cases[] = {
      {1, "01 001 SOH Ctrl-A"},  {10, "0A 010 LF  Ctrl-J"},
      {26, "1A 026 SUB Ctrl-Z"}, {27, std::string("1B 027 ESC") + '\x1b'},
      {32, "20 032  "},          {65, "41 065 A"},
      {126, "7E 126 ~"},         {127, "7F 127 "},
      {160, "A0 160 "},          {200, "C8 200 \xC8"},
      {255, "FF 255 \xFF"},
  };
  for (const auto& c : cases) EXPECT_EQ(PickerLineText(c.code), c.line) << c.code;
  EXPECT_EQ(PickerCode(0), 1);
  EXPECT_EQ(PickerCode(kPickerLines - 1), 255);
  EXPECT_EQ(PickerCode(-1), 0);  // no line selected: the position is cleared
}

// Each list edits its own field: a value in one field alone selects the
// expected item of that list and of no other.
TEST(ParameterControls, ListsEditTheirOwnField) {
  // Each case gives a list's name, a setter for its field, the item that value should select and a
  // getter for reading that field back.
  const struct {
    const char* name;
    std::function<void(MEntry&)> set;
    int index;
    std::function<int(const MEntry&)> get;
  } cases[] = {
      {"comboPort", [](MEntry& e) { e.Port = 5; }, 4, [](const MEntry& e) { return e.Port; }},
      {"comboDataBits", [](MEntry& e) { e.DataBits = 8; }, 1,
       [](const MEntry& e) { return e.DataBits; }},
      {"comboStopBits", [](MEntry& e) { e.StopBits = 2; }, 1,
       [](const MEntry& e) { return e.StopBits; }},
      {"comboParity", [](MEntry& e) { e.Parity = 2; }, 2, [](const MEntry& e) { return e.Parity; }},
      {"comboCCode", [](MEntry& e) { e.CharCode = 1; }, 1,
       [](const MEntry& e) { return e.CharCode; }},
      {"comboEOB", [](MEntry& e) { e.Eob = 1; }, 1, [](const MEntry& e) { return e.Eob; }},
      {"comboHandshake", [](MEntry& e) { e.Handshake = 3; }, 3,
       [](const MEntry& e) { return e.Handshake; }},
      {"comboProtocol", [](MEntry& e) { e.Protocol = 2; }, 2,
       [](const MEntry& e) { return e.Protocol; }},
  };
  // Equal sizes together with the name lookup below mean that each list control is tested by
  // exactly one case.
  ASSERT_EQ(std::size(kListControls), std::size(cases));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MEntry base;  // every field 0: port, data and stop bits outside their lists
    MEntry e = base;
    c.set(e);
    const ListControl* list = nullptr;
    for (const ListControl& l : kListControls)
      if (std::string(l.name) == c.name) list = &l;
    ASSERT_NE(list, nullptr);
    // The zero base must not select the same item, so a list that read some other zero field could
    // not pass. For example, Port 5 selects item 4.
    EXPECT_EQ(ListIndex(*list, e), c.index);
    EXPECT_NE(ListIndex(*list, base), c.index);
    // Applying the item to the base must change only that field; the whole-entry comparison
    // catches a write to any other field.
    MEntry back = base;
    ApplyListIndex(*list, c.index, back);
    EXPECT_EQ(c.get(back), c.get(e));
    EXPECT_EQ(back, e);  // no other field changed
  }
}

// An index of -1, or one just past the last item, leaves every field as it was.
TEST(ParameterControls, AListWithoutAChoiceKeepsTheValue) {
  MEntry e;
  e.Port = 0;      // no port chosen
  e.DataBits = 5;  // outside the list
  e.StopBits = 2;
  e.Parity = 1;
  e.Handshake = 3;
  e.Protocol = 2;
  e.CharCode = 1;
  e.Eob = 2;
  const MEntry before = e;
  for (const ListControl& l : kListControls) {
    ApplyListIndex(l, -1, e);
    ApplyListIndex(l, l.items, e);  // beyond the list
  }
  EXPECT_EQ(e, before);
  EXPECT_EQ(ListIndex(kListControls[0], e), -1);  // the port list opens without a choice
}

// For each expected name, exactly one flag control must match, and its member pointer must name
// the same field: setting f.field and reading c.field fails if they differ.
TEST(ParameterControls, FlagsAndCapabilitiesEditTheirOwnField) {
  const struct {
    const char* name;
    bool MEntry::*field;
  } flags[] = {
      {"cbDripFeed", &MEntry::DripFeed},
      {"cbNulls", &MEntry::NoSendNulls},
      {"cbSpaces", &MEntry::NoSendSpaces},
      {"cbComments", &MEntry::NoSendComments},
      {"cbNoSendLT32", &MEntry::NoSendLT32},
      {"cbNoSendGT127", &MEntry::NoSendGT127},
      {"cbNullsAtStart", &MEntry::NullsAtStart},
      {"cbNullsAtEnd", &MEntry::NullsAtEnd},
      {"cbProcessIncludes", &MEntry::ProcessIncludes},
      {"cbNullsUp", &MEntry::NoRecvNulls},
      {"cbSpacesUp", &MEntry::NoRecvSpaces},
      {"cbCommentsUp", &MEntry::NoRecvComments},
      {"cbRemBlankLines", &MEntry::RemBlankLines},
      {"cbNoReceiveLT32", &MEntry::NoRecvLT32},
      {"cbNoReceiveGT127", &MEntry::NoRecvGT127},
  };
  ASSERT_EQ(std::size(kFlagControls), std::size(flags));
  for (const auto& f : flags) {
    int found = 0;
    for (const FlagControl& c : kFlagControls) {
      if (std::string(c.name) != f.name) continue;
      ++found;
      MEntry e;
      e.*f.field = true;
      EXPECT_TRUE(e.*c.field) << f.name;
    }
    EXPECT_EQ(found, 1) << f.name;
  }
  // The capability boxes must come in this order, with bits 1, 2 and 4.
  const struct {
    const char* name;
    int bit;
  } functs[] = {{"cbDownload", 1}, {"cbUpload", 2}, {"cbImmediateOk", 4}};
  ASSERT_EQ(std::size(kFunctControls), std::size(functs));
  for (size_t i = 0; i < std::size(functs); ++i) {
    EXPECT_STREQ(kFunctControls[i].name, functs[i].name);
    EXPECT_EQ(kFunctControls[i].bit, functs[i].bit);
  }
}

// The box prefixes follow trigger numbers 0 to 9. The send page holds triggers 0 to 3, 8 and 9,
// and the receive page holds 4 to 7.
TEST(ParameterControls, TriggerRowsAndPages) {
  const char* expected[kTriggerCount] = {"txtTrigStartDown", "txtRespStartDown", "txtTrigStopDown",
                                         "txtRespStopDown",  "txtTrigStartUp",   "txtRespStartUp",
                                         "txtTrigStopUp",    "txtRespStopUp",    "txtDataStartDown",
                                         "txtDataEndDown"};
  for (int t = 0; t < kTriggerCount; ++t) EXPECT_STREQ(kTrigBoxPrefixes[t], expected[t]) << t;
  EXPECT_EQ(std::vector<int>(std::begin(kSendPageTriggers), std::end(kSendPageTriggers)),
            (std::vector<int>{0, 1, 2, 3, 8, 9}));
  EXPECT_EQ(std::vector<int>(std::begin(kReceivePageTriggers), std::end(kReceivePageTriggers)),
            (std::vector<int>{4, 5, 6, 7}));
}

// A speed outside the list has index -1, and index -1 falls back to 4800.
TEST(ParameterControls, SpeedsDelaysAndTriggerCopies) {
  EXPECT_EQ(SpeedIndex(9600), 6);
  EXPECT_EQ(SpeedFromIndex(6), 9600);
  EXPECT_EQ(SpeedIndex(4000), -1);
  EXPECT_EQ(SpeedFromIndex(-1), 4800);
  EXPECT_EQ(SpeedFromIndex(SpeedIndex(115200)), 115200);
  // Only plain digits give a delay: empty text, trailing letters or a minus sign give 0.
  for (const auto& [text, value] : std::vector<std::pair<std::string, int>>{
           {"250", 250}, {"", 0}, {"12a", 0}, {"-5", 0}, {"0", 0}})
    EXPECT_EQ(DelayFromText(text), value) << text;

  MEntry e;
  // In the edit buffer, each trigger takes four places (trigger 1 starts at 4, trigger 9 at 36).
  // Copying a trigger stops at its first zero, so place 6 is 0, not 19.
  e.Trig[1] = {kDc1, 0, 19, 0, 0};  // a character after a gap is not part of it
  e.SetTrigger(9, "%\r\n");
  const auto edit = TrigEditFromEntry(e);
  EXPECT_EQ(edit[4], kDc1);
  EXPECT_EQ(edit[6], 0);
  // Trigger 9's three characters are followed by a zero in its fourth place.
  EXPECT_EQ(std::string(edit.data() + 36, 4), std::string("%\r\n\0", 4));

  auto changed = edit;
  changed[0] = 0;
  changed[2] = 'A';  // stored, but the sequence ends at the empty first place
  changed[12] = 'X';
  MEntry back;
  // TrigEditToEntry stores all four places, but TriggerText stops at the first zero, so trigger 0
  // reads as "". Place 12 is trigger 3's first place.
  TrigEditToEntry(changed, back);
  EXPECT_EQ(back.TriggerText(0), "");
  EXPECT_EQ(back.Trig[0][2], 'A');
  EXPECT_EQ(back.TriggerText(3), "X");
  EXPECT_EQ(back.TriggerText(9), "%\r\n");
  // The slot after a trigger's four places is left at 0.
  EXPECT_EQ(back.Trig[9][kTriggerLength], 0);
}

// Only the current machine (index 1) is written, as M1, along with LastDFmt. The name already
// stored is kept and M0 is not created. The filter is stored raw, Comm as "port,baud", and the
// send-ready trigger as Trig1 padded with zeros to four bytes.
TEST(ParameterSave, WritesOneMachineKeyWithoutItsName) {
  DncMachines m;
  m.MachineCount = 2;
  m.CurrentMachine = 1;
  m.LastDFmt = kFormatHex;
  m.MachineTable[1].Name = "Renamed in memory";
  m.MachineTable[1].FilterDN = "\r\n";
  m.MachineTable[1].Port = 3;
  m.MachineTable[1].Baud = 19200;
  m.MachineTable[1].SetTrigger(kTrigSendReady, "\x11");
  const std::string key = std::string(kDncKey) + "\\M1";

  // A store without kDncKey gets nothing, not even the machine key.
  RegistryStore without;
  WriteMachineParameters(without, m);
  EXPECT_FALSE(without.KeyExists(key));  // no DncKey: memory only

  RegistryStore store;
  store.WriteString(key, "Name", "Lathe");
  store.WriteDword(kDncKey, "LastDFmt", 0);
  WriteMachineParameters(store, m);
  EXPECT_EQ(store.ReadString(key, "Name"), "Lathe");
  EXPECT_EQ(store.ReadDword(kDncKey, "LastDFmt"), uint32_t(kFormatHex));
  EXPECT_EQ(store.ReadString(key, "FilterDN"), "\r\n");  // raw, not ^M^J
  EXPECT_EQ(store.ReadString(key, "Comm"), "3,19200");
  EXPECT_EQ(store.ReadBinary(key, "Trig1"), (std::vector<uint8_t>{0x11, 0, 0, 0}));
  EXPECT_FALSE(store.KeyExists(std::string(kDncKey) + "\\M0"));

  // The load reads the raw filter back as it was.
  store.WriteString(std::string(kDncKey) + "\\M0", "Name", "Mill");
  // With an M0 name written, loading reaches M1, because the load stops at the first missing M
  // key.
  DncMachines loaded;
  ReadMachineTable(store, loaded);
  EXPECT_EQ(loaded.MachineTable[1].FilterDN, "\r\n");
}
