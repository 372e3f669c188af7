/*
 * Tests the DNC machine table kept under kDncKey in a RegistryStore, with one M<n> key per
 * machine. ReadMachineTable and WriteMachineKey are checked against stored forms: Comm text,
 * DataInfo bytes, Trig bytes, flag bit words and caret-coded filters. LoadMachineList and
 * SaveMachineList are run on a store file, and BuildDncMenus and its helpers decide the menus from
 * the loaded table. FixtureStore and the StoredTable fixture give a shared starting store, and
 * FileSizeLimit makes a save fail partway.
 */
#include "dnc/machine_table.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "dnc/dnc_menus.h"
#include "file_size_limit.h"
#include "platform/atomic_file_writer.h"
#include "platform/registry_store.h"

using namespace corvelle::dnc;
using corvelle::platform::ReadFileBytes;
using corvelle::platform::RegistryStore;

namespace {

const std::string kKey = kDncKey;
std::string MKey(int n) { return kKey + "\\M" + std::to_string(n); }
// The DataInfo bytes follow the order that EachLineSettingHasItsOwnDataInfoByte checks: protocol,
// handshake, data bits, stop bits, parity, character code, EOB and drip feed. Here that is
// protocol 2, handshake 1, 8 data bits, 1 stop bit, parity 2, character code 1, EOB 0 and drip
// feed on.
const std::vector<uint8_t> kMillDataInfo = {2, 1, 8, 1, 2, 1, 0, 1};

// M0 "Mill", M1 without a name or line settings, a stray M3 after a gap.
RegistryStore FixtureStore(const QString& path = {}) {
  RegistryStore store(path);
  store.WriteDword(kKey, "LastDFmt", 2);
  store.WriteString(MKey(0), "Name", "Mill");
  store.WriteDword(MKey(0), "Funct", 3);
  store.WriteString(MKey(0), "Comm", "2,9600");
  store.WriteBinary(MKey(0), "DataInfo", kMillDataInfo);
  store.WriteString(MKey(1), "Name", "");
  store.WriteDword(MKey(1), "Funct", 1);
  // M2 is missing, so loading stops before this Lathe entry.
  store.WriteString(MKey(3), "Name", "Lathe");
  store.WriteDword(MKey(3), "Funct", 3);
  return store;
}

// M0 and M1 load, and M3 is never reached. Mill's line settings come from kMillDataInfo, and its
// port and baud from Comm.
TEST(MachineTable, LoadsUpToTheFirstMissingKey) {
  DncMachines m;
  ReadMachineTable(FixtureStore(), m);
  ASSERT_EQ(m.MachineCount, 2);
  EXPECT_EQ(m.LastDFmt, 2);
  const MEntry& mill = m.MachineTable[0];
  EXPECT_EQ(mill.Name, "Mill");
  EXPECT_EQ(mill.Funct, 3);
  EXPECT_EQ(mill.Protocol, 2);
  EXPECT_EQ(mill.Handshake, 1);
  EXPECT_EQ(mill.DataBits, 8);
  EXPECT_EQ(mill.StopBits, 1);
  EXPECT_EQ(mill.Parity, 2);
  EXPECT_EQ(mill.CharCode, 1);
  EXPECT_EQ(mill.Eob, 0);
  EXPECT_TRUE(mill.DripFeed);
  EXPECT_EQ(mill.Port, 2);
  EXPECT_EQ(mill.Baud, 9600);

  // No name, no line settings: the placeholder name and the line settings of
  // the machine read before it.
  const MEntry& second = m.MachineTable[1];
  // M1 takes the placeholder name and inherits Mill's DataInfo values.
  EXPECT_EQ(second.Name, kInvalidNameText);
  EXPECT_EQ(second.Funct, 1);
  EXPECT_EQ(second.DataBits, 8);
  EXPECT_EQ(second.Parity, 2);
  EXPECT_EQ(second.Protocol, 2);
  EXPECT_TRUE(second.DripFeed);

  // Mill (Funct 3) appears on both menus. M1 (Funct 1) appears only on the send menu, so bit 1
  // means send and bit 2 means receive.
  const DncMenus menus = BuildDncMenus(true, m, m.MachineCount);
  EXPECT_EQ(menus.result, kDncMenusBoth);
  EXPECT_EQ(menus.send, (std::vector<DncMenuItem>{{"Mill", 0}, {kInvalidNameText, 1}}));
  EXPECT_EQ(menus.receive, (std::vector<DncMenuItem>{{"Mill", 0}}));
}

TEST(MachineTable, TranslatedPlaceholderNameIsUsed) {
  DncMachines m;
  ReadMachineTable(FixtureStore(), m, "Ungueltiger Name");
  EXPECT_EQ(m.MachineTable[1].Name, "Ungueltiger Name");
}

// The first load on a missing file creates the file with an empty kDncKey. A later load-and-save
// writes only MachineCount keys, so M3 goes away and M1 is stored with the placeholder name and
// Mill's inherited DataInfo. LastDFmt is not stored after this save.
TEST(MachineTable, LoadCreatesAMissingKeyAndTheNextSaveDropsStrayMachines) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/registry.reg";
  {
    DncMachines empty;
    ASSERT_TRUE(LoadMachineList(true, path, empty));
    EXPECT_EQ(empty.MachineCount, 0);
    EXPECT_EQ(empty.LastDFmt, 0);
    RegistryStore stored(path);
    ASSERT_TRUE(stored.Load());
    EXPECT_TRUE(stored.KeyExists(kKey));
  }
  ASSERT_TRUE(FixtureStore(path).Save());
  DncMachines m;
  ASSERT_TRUE(LoadMachineList(true, path, m));
  ASSERT_EQ(m.MachineCount, 2);
  QString error;
  ASSERT_TRUE(SaveMachineList(true, path, m, &error)) << error.toStdString();

  RegistryStore stored(path);
  ASSERT_TRUE(stored.Load());
  EXPECT_TRUE(stored.KeyExists(MKey(1)));
  EXPECT_FALSE(stored.KeyExists(MKey(3)));
  EXPECT_EQ(stored.ReadString(MKey(1), "Name"), kInvalidNameText);
  EXPECT_FALSE(stored.HasValue(kKey, "LastDFmt"));
  EXPECT_EQ(stored.ReadBinary(MKey(1), "DataInfo"), kMillDataInfo);
}

// The fixture's table saved to a store file, and the file's bytes.
class StoredTable : public ::testing::Test {
 protected:
  // Saves the fixture and keeps its bytes in before, so a test can check that the file was left
  // untouched.
  void SetUp() override {
    ASSERT_TRUE(FixtureStore(path).Save());
    ASSERT_TRUE(ReadFileBytes(path, &before));
  }
  std::string Bytes() const {
    std::string bytes;
    EXPECT_TRUE(ReadFileBytes(path, &bytes));
    return bytes;
  }
  // dir is declared before path, so it exists when path is built from dir.path(). Swapping the two
  // members would build path from an unconstructed object.
  QTemporaryDir dir;
  const QString path = dir.path() + "/registry.reg";
  std::string before;
};

// With DNC off, a load yields no machines and a save reports success, yet the file's bytes stay
// the same. The menus are none, and a load of a missing file does not create it.
TEST_F(StoredTable, WithDncOffNothingIsReadOrWritten) {
  DncMachines m;
  EXPECT_TRUE(LoadMachineList(false, path, m));
  EXPECT_EQ(m.MachineCount, 0);
  m.MachineCount = 1;
  m.MachineTable[0].Name = "New";
  EXPECT_TRUE(SaveMachineList(false, path, m));
  EXPECT_EQ(Bytes(), before);
  EXPECT_EQ(BuildDncMenus(false, m, 1).result, kDncMenusNone);

  const QString fresh = dir.path() + "/fresh.reg";
  EXPECT_TRUE(LoadMachineList(false, fresh, m));
  EXPECT_FALSE(QFileInfo::exists(fresh));
}

// Every entry starts at port 7 and 19200 baud, so each result shows whether Comm set a value or
// left it. Per the cases, two items set port and baud, and an item that is empty or not a number
// gets 2 or 4800. One item, three items, none, or a Comm stored as a number keep both values.
TEST(MachineTable, CommValueTable) {
  struct Case {
    const char* comm;  // nullptr: stored as a number, not a text
    int port;
    int baud;
  } cases[] = {
      {"5", 7, 19200},          // one item: kept
      {"x,y", 2, 4800},         // not numbers: defaults
      {"3,9600,1", 7, 19200},   // three items: kept
      {"3 9600", 3, 9600},      // a blank ends an item
      {" 4 , 2400 ", 4, 2400},  // blanks around items
      {",9600", 2, 9600},       // an empty first item
      {"4,", 4, 4800},          // a final comma adds an empty item
      {"", 7, 19200},           // no items
      {nullptr, 2, 4800},
  };
  for (const Case& c : cases) {
    RegistryStore store;
    store.WriteString(MKey(0), "Name", "M");
    if (c.comm)
      store.WriteString(MKey(0), "Comm", c.comm);
    else
      store.WriteDword(MKey(0), "Comm", 3);
    DncMachines m;
    m.MachineTable[0].Port = 7;
    m.MachineTable[0].Baud = 19200;
    ReadMachineTable(store, m);
    EXPECT_EQ(m.MachineTable[0].Port, c.port) << (c.comm ? c.comm : "(number)");
    EXPECT_EQ(m.MachineTable[0].Baud, c.baud) << (c.comm ? c.comm : "(number)");
  }
}

// Per the expectations, a zero data-bits byte loads as 7 and a zero stop-bits byte as 1. A
// two-byte Trig4 overwrites only the first two places and keeps "CD". A Trig5 stored as a number
// and a five-byte Trig6 empty their triggers, while Trig7, absent, is kept.
TEST(MachineTable, DataInfoAndTriggerEdgeValues) {
  RegistryStore store;
  store.WriteString(MKey(0), "Name", "A");
  store.WriteBinary(MKey(0), "DataInfo", {1, 2, 0, 0, 1, 0, 2, 0});
  store.WriteBinary(MKey(0), "Trig4", {17, 19});
  store.WriteDword(MKey(0), "Trig5", 65);                          // not bytes: emptied
  store.WriteBinary(MKey(0), "Trig6", {'1', '2', '3', '4', '5'});  // too long: emptied
  store.WriteString(MKey(1), "Name", "B");
  store.WriteString(MKey(1), "DataInfo", "junk");  // a text: data bits 7, rest kept
  DncMachines m;
  m.MachineTable[0].SetTrigger(4, "ABCD");
  m.MachineTable[0].SetTrigger(5, "OK");
  m.MachineTable[0].SetTrigger(6, "GO");
  m.MachineTable[0].SetTrigger(7, "END");  // no stored value: kept
  ReadMachineTable(store, m);
  const MEntry& a = m.MachineTable[0];
  EXPECT_EQ(a.DataBits, 7);
  EXPECT_EQ(a.StopBits, 1);
  EXPECT_EQ(a.Eob, 2);
  EXPECT_FALSE(a.DripFeed);
  EXPECT_EQ(a.TriggerText(4),
            "\x11\x13"
            "CD");
  EXPECT_EQ(a.TriggerText(5), "");
  EXPECT_EQ(a.TriggerText(6), "");
  EXPECT_EQ(a.TriggerText(7), "END");
  // M1's DataInfo is text, so its data bits become 7 while protocol and handshake come from M0 (1
  // and 2).
  const MEntry& b = m.MachineTable[1];
  EXPECT_EQ(b.DataBits, 7);
  EXPECT_EQ(b.Protocol, 1);
  EXPECT_EQ(b.Handshake, 2);

  // On an entry with no trigger set, the same two bytes are the whole trigger.
  DncMachines fresh;
  RegistryStore only17;
  only17.WriteString(MKey(0), "Name", "C");
  only17.WriteBinary(MKey(0), "Trig4", {17, 19});
  ReadMachineTable(only17, fresh);
  EXPECT_EQ(fresh.MachineTable[0].TriggerText(4), "\x11\x13");
}

// Mode 0 turns control characters into caret pairs and mode 1 turns them back, as with "^M" for
// carriage return. The first table must hold both ways.
TEST(MachineTable, CaretFormTable) {
  struct Case {
    std::string raw;
    std::string caret;
  } both[] = {
      {"\r\n%", "^M^J%"},
      {std::string(1, '\0'), std::string("^@")},
      {"\x1a\x1b~\x7f", "^Z\x1b~\x7f"},
      {"\x80\xff", "^\xc0^?"},
  };
  for (const Case& c : both) {
    EXPECT_EQ(ControlCharsToCaret(c.raw, 0), c.caret);
    EXPECT_EQ(ControlCharsToCaret(c.caret, 1), c.raw);
  }
  struct Read {
    std::string caret;
    std::string raw;
  } reads[] = {
      {"^m^j%", "\r\n%"},
      {"^^", std::string(1, '\x1e')},
      {"%^", "%\xc0"},
      {"^a^A", "\x01\x01"},
  };
  // On reading, a lower-case letter decodes like its capital, so "^a" and "^A" give the same byte.
  // A caret at the end gives byte 0xC0, as the case shows.
  for (const Read& r : reads) EXPECT_EQ(ControlCharsToCaret(r.caret, 1), r.raw) << r.caret;
  // Any mode other than 0 or 1 gives an empty result here.
  EXPECT_EQ(ControlCharsToCaret("^M", 2), "");
}

// Saves a machine with every field set away from its default. The stored forms are checked value
// by value, and then the whole reloaded entry is compared.
TEST(MachineTable, EveryFieldSurvivesSaveAndLoadInItsStoredForm) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/registry.reg";
  DncMachines m;
  MEntry& e = m.MachineTable[0];
  e.Funct = 5;
  e.Name = "Haas \"VF2\"";
  e.Extdn = ".nc";
  e.Port = 12;
  e.Baud = 38400;
  e.DataBits = 7;
  e.StopBits = 2;
  e.Parity = 1;
  e.Handshake = 3;
  e.Protocol = 3;
  e.Eob = 1;
  e.CharCode = 1;
  e.DripFeed = true;
  e.Delay = 250;
  e.CDelay = 3;
  e.FilterDN = std::string("%\r\x00\xc0", 4);
  e.FilterUP =
      "\x01"
      "ab";
  for (int i = 0; i < kTriggerCount; ++i)
    e.SetTrigger(i, std::string(1, static_cast<char>('A' + i)));
  e.SetTrigger(9, "\x12\x14%");
  m.MachineTable[1].Name = "Second";
  m.MachineCount = 2;

  // Each flag alone has its own bit in the stored form.
  struct Flag {
    // A member pointer, so one loop can set and read each flag.
    bool MEntry::*field;
    const char* value;
    uint32_t bit;
  } flags[] = {
      {&MEntry::NoSendNulls, "FiltersYN", 1},     {&MEntry::NoSendSpaces, "FiltersYN", 2},
      {&MEntry::NoSendComments, "FiltersYN", 4},  {&MEntry::NoSendLT32, "FiltersYN", 16},
      {&MEntry::NoSendGT127, "FiltersYN", 32},    {&MEntry::NoRecvNulls, "FiltersYNUp", 1},
      {&MEntry::NoRecvSpaces, "FiltersYNUp", 2},  {&MEntry::NoRecvComments, "FiltersYNUp", 4},
      {&MEntry::RemBlankLines, "FiltersYNUp", 8}, {&MEntry::NoRecvLT32, "FiltersYNUp", 64},
      {&MEntry::NoRecvGT127, "FiltersYNUp", 128}, {&MEntry::NullsAtStart, "LeaderInfo", 1},
      {&MEntry::NullsAtEnd, "LeaderInfo", 2},     {&MEntry::ProcessIncludes, "MiscDNC", 1},
  };
  // Each pass saves with one flag on in M1. It then checks that only that flag's value name holds
  // its bit, that the other three value names are 0, and that a reload sets the flag again.
  for (const Flag& f : flags) {
    MEntry& second = m.MachineTable[1];
    // Clears every flag first, so the flag from the previous pass does not show up in this one.
    for (const Flag& g : flags) second.*(g.field) = false;
    second.*(f.field) = true;
    ASSERT_TRUE(SaveMachineList(true, path, m));
    RegistryStore stored(path);
    ASSERT_TRUE(stored.Load());
    for (const char* name : {"FiltersYN", "FiltersYNUp", "LeaderInfo", "MiscDNC"}) {
      const uint32_t expected = std::string(name) == f.value ? f.bit : 0;
      EXPECT_EQ(stored.ReadDword(MKey(1), name), expected) << f.value << " bit " << f.bit;
    }
    DncMachines loaded;
    ReadMachineTable(stored, loaded);
    EXPECT_TRUE(loaded.MachineTable[1].*(f.field)) << f.value << " bit " << f.bit;
  }

  RegistryStore stored(path);
  ASSERT_TRUE(stored.Load());
  EXPECT_EQ(stored.ReadString(MKey(0), "Comm"), "12,38400");
  // DataInfo holds the line settings in field order, with drip feed as a final 1.
  EXPECT_EQ(stored.ReadBinary(MKey(0), "DataInfo"), (std::vector<uint8_t>{3, 3, 7, 2, 1, 1, 1, 1}));
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(stored.ReadBinary(MKey(0), "Trig" + std::to_string(i)),
              (std::vector<uint8_t>{static_cast<uint8_t>('A' + i), 0, 0, 0}));
  }
  EXPECT_EQ(stored.ReadBinary(MKey(0), "Trig9"), (std::vector<uint8_t>{0x12, 0x14, '%', 0}));
  // FilterUP is stored in caret form. FilterDN, with its NUL and high byte, must still reload
  // exactly, as the comparison below checks.
  EXPECT_EQ(stored.ReadString(MKey(0), "FilterUP"), "^Aab");
  DncMachines loaded;
  ReadMachineTable(stored, loaded);
  EXPECT_EQ(loaded.MachineCount, 2);
  EXPECT_EQ(loaded.MachineTable[0], e);
}

// Saving zero machines removes kDncKey and all its M keys. A sibling key in the same file is kept,
// and no machine-config menu items are built.
TEST(MachineTable, SavingNoMachinesRemovesTheWholeKey) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/registry.reg";
  RegistryStore store = FixtureStore(path);
  store.WriteString("\\Software\\Corvelle9", "Other", "kept");
  ASSERT_TRUE(store.Save());
  DncMachines m;
  m.MachineCount = 0;
  ASSERT_TRUE(SaveMachineList(true, path, m));
  RegistryStore stored(path);
  ASSERT_TRUE(stored.Load());
  EXPECT_FALSE(stored.KeyExists(kKey));
  EXPECT_EQ(stored.ReadString("\\Software\\Corvelle9", "Other"), "kept");
  EXPECT_TRUE(MachineConfigMenuItems(true, m, m.MachineCount).empty());
}

// Each field gets a different value, so a byte stored in another field's place would show.
TEST(MachineTable, EachLineSettingHasItsOwnDataInfoByte) {
  // Values no real machine has, so that every byte tells which field it holds.
  MEntry e;
  e.Protocol = 10;
  e.Handshake = 11;
  e.DataBits = 12;
  e.StopBits = 13;
  e.Parity = 14;
  e.CharCode = 15;
  e.Eob = 16;
  e.DripFeed = true;
  RegistryStore store;
  WriteMachineKey(store, MKey(0), e);
  EXPECT_EQ(store.ReadBinary(MKey(0), "DataInfo"),
            (std::vector<uint8_t>{10, 11, 12, 13, 14, 15, 16, 1}));
  DncMachines m;
  ReadMachineTable(store, m);
  const MEntry& r = m.MachineTable[0];
  EXPECT_EQ(std::vector<int>(
                {r.Protocol, r.Handshake, r.DataBits, r.StopBits, r.Parity, r.CharCode, r.Eob}),
            std::vector<int>({10, 11, 12, 13, 14, 15, 16}));
}

// Forty named machines need more than the 64 extra bytes that the limit allows, so the write fails
// partway. The error text is set, and the file keeps its old bytes.
TEST_F(StoredTable, AFailedSaveLeavesTheStoredTableAsItWas) {
  DncMachines m;
  m.MachineCount = 40;
  for (int i = 0; i < m.MachineCount; ++i) m.MachineTable[i].Name = "Machine " + std::to_string(i);
  QString error;
  {
    // The limit is scoped so that it is lifted before Bytes() reads the file.
    FileSizeLimit limit(before.size() + 64);
    EXPECT_FALSE(SaveMachineList(true, path, m, &error));
  }
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(Bytes(), before);

  // A store that cannot be read is not overwritten either.
  const QString folder = dir.path() + "/folder.reg";
  // A folder at the store path cannot be loaded, so the save fails with an error and the folder
  // stays.
  ASSERT_TRUE(QDir().mkdir(folder));
  error.clear();
  EXPECT_FALSE(SaveMachineList(true, folder, m, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(QFileInfo(folder).isDir());
}

MEntry Named(int funct, const std::string& name) {
  MEntry e;
  e.Funct = funct;
  e.Name = name;
  return e;
}

// Tracing the counts: one machine, with only the immediate bit, gives no menus. Adding In gives
// receive only, and adding Out gives both.
TEST(DncMenus, SidesFollowTheCapabilityBits) {
  DncMachines m;
  m.MachineTable[0] = Named(kFunctImmediateSend, "None");
  m.MachineTable[1] = Named(kFunctReceive, "In");
  m.MachineTable[2] = Named(kFunctSend, "Out");
  m.MachineTable[3] = Named(kFunctSend | kFunctReceive, "Both");
  struct Case {
    int count;
    int result;
  } cases[] = {{0, kDncMenusNone},
               {1, kDncMenusNone},
               {2, kDncMenusReceiveOnly},
               {3, kDncMenusBoth},
               {4, kDncMenusBoth}};
  for (const Case& c : cases) {
    EXPECT_EQ(BuildDncMenus(true, m, c.count).result, c.result) << c.count;
  }
  // With In's bits cleared, the three machines give a send menu only.
  m.MachineTable[1].Funct = 0;
  EXPECT_EQ(BuildDncMenus(true, m, 3).result, kDncMenusSendOnly);
  EXPECT_TRUE(SendMenuEnabled(kDncMenusSendOnly));
  EXPECT_FALSE(ReceiveMenuEnabled(kDncMenusSendOnly));
  EXPECT_FALSE(SendMenuEnabled(kDncMenusReceiveOnly));
  EXPECT_TRUE(ReceiveMenuEnabled(kDncMenusBoth));

  // Menu items carry the table index, 3 for Both, for use by whatever acts on them.
  const DncMenus both = BuildDncMenus(true, m, 4);
  EXPECT_EQ(both.send.back(), (DncMenuItem{"Both", 3}));
  EXPECT_EQ(both.receive.back(), (DncMenuItem{"Both", 3}));

  // With DNC off, nothing is rebuilt and no config items are made. With it on, there is one item
  // per counted machine.
  const DncMenus off = BuildDncMenus(false, m, 4);
  EXPECT_EQ(off.result, kDncMenusNone);
  EXPECT_FALSE(off.rebuilt);
  EXPECT_TRUE(MachineConfigMenuItems(false, m, 4).empty());
  EXPECT_EQ(MachineConfigMenuItems(true, m, 4).size(), 4u);
}

// By the cases, the track option shows with a delay or with drip feed, but not when includes are
// processed as well.
TEST(DncMenus, TrackOptionTable) {
  struct Case {
    int delay;
    bool dripFeed, includes, visible;
  } cases[] = {{0, false, false, false},
               {5, false, false, true},
               {0, true, false, true},
               {5, true, true, false}};
  for (const Case& c : cases) {
    MEntry m;
    m.Delay = c.delay;
    m.DripFeed = c.dripFeed;
    m.ProcessIncludes = c.includes;
    EXPECT_EQ(TrackOptionVisible(m), c.visible) << c.delay << c.dripFeed << c.includes;
  }
}

// An empty receive path gives the fallback name, and a path gives its file name. For a name in the
// "^~^3" form, the status shows "untitled" and the operation uses the title given. For a real
// path, the " *" in the title is dropped.
TEST(DncMenus, DocumentNamesOnThePanel) {
  EXPECT_EQ(ReceiveDocumentName("", "Untitled"), "Untitled");
  EXPECT_EQ(ReceiveDocumentName("/home/u/in/o2000.nc", "Untitled"), "o2000.nc");
  EXPECT_EQ(DocumentNameForStatus("^~^3"), "untitled");
  EXPECT_EQ(DocumentNameForOperation("^~^3", "Untitled3"), "Untitled3");
  EXPECT_EQ(DocumentNameForStatus("/home/u/parts/o1000.nc"), "o1000.nc");
  EXPECT_EQ(DocumentNameForOperation("/home/u/parts/o1000.nc", "o1000.nc *"), "o1000.nc");
}

}  // namespace
