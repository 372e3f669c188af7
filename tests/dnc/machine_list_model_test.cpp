/*
 * Tests MachineListModel: its rows and empty-list message, its selection, Add, Delete, Up and
 * Down, the Buttons state it reports, and ApplyTo writing the edited list into a DncMachines
 * table. Table builds a numbered input table whose settings differ per machine, Model wraps it
 * with the two empty-list texts, and Saved reads the result back through ApplyTo. After moves and
 * deletions, the tests check that each name still carries its own settings.
 */
#include "dnc/machine_list_model.h"

#include <gtest/gtest.h>

using namespace corvelle::dnc;

namespace {

const std::string kEmptyText = "Machine list is empty. Click Add Entry to enter a machine name.";
const std::string kEmptyAfterDelete = "Machine list is empty";

// Machine i gets name M<i>, port 10+i and a send-ready trigger letter cycling from a, so M3 has
// port 13 and trigger "d". After reordering, a row's port and letter show which machine's settings
// it holds.
DncMachines Table(int count) {
  DncMachines m;
  for (int i = 0; i < count; ++i) {
    MEntry& e = m.MachineTable[static_cast<size_t>(i)];
    e.Name = "M" + std::to_string(i);
    e.Port = 10 + i;  // each machine's own setting
    e.Baud = 9600;
    e.SetTrigger(kTrigSendReady, std::string(1, static_cast<char>('a' + i % 26)));
  }
  m.MachineCount = count;
  return m;
}

// The tests show the first text on a table that starts empty and the second after its last machine
// has been deleted.
MachineListModel Model(const DncMachines& m) {
  return MachineListModel(m, kEmptyText, kEmptyAfterDelete);
}

// Each saved machine's name with its port, in table order.
std::vector<std::pair<std::string, int>> Saved(const MachineListModel& model) {
  // A fresh table, so the rows read back are only the ones ApplyTo writes.
  DncMachines out;
  model.ApplyTo(out);
  std::vector<std::pair<std::string, int>> rows;
  for (int i = 0; i < out.MachineCount; ++i)
    rows.emplace_back(out.MachineTable[static_cast<size_t>(i)].Name,
                      out.MachineTable[static_cast<size_t>(i)].Port);
  return rows;
}

}  // namespace

TEST(MachineListModel, EmptyListShowsTheMessageUntilAMachineIsAdded) {
  MachineListModel model = Model(Table(0));
  ASSERT_EQ(model.RowCount(), 1);
  EXPECT_EQ(model.RowText(0), kEmptyText);
  EXPECT_TRUE(model.ShowsEmptyMessage());
  // With the list empty, only the first button in the Buttons order is on.
  const MachineListModel::Buttons closed{true, false, false, false, false};
  EXPECT_EQ(model.Enabled(), closed);

  ASSERT_TRUE(model.Add());
  EXPECT_EQ(model.RowCount(), 1);  // the message row is used, none added
  EXPECT_EQ(model.RowText(0), "");
  EXPECT_EQ(model.EntryCount(), 1);
  EXPECT_FALSE(model.Enabled().ok);  // until a name is typed
  model.SetRowText(0, "Mill");
  EXPECT_TRUE(model.Enabled().ok);
  EXPECT_TRUE(model.Enabled().del);
  EXPECT_FALSE(model.Enabled().up);

  // A new machine takes these defaults: extension .ncc, port 2, 4800 baud, 8 data bits, 1 stop bit
  // and Funct 0.
  DncMachines out;
  model.ApplyTo(out);
  ASSERT_EQ(out.MachineCount, 1);
  const MEntry& m = out.MachineTable[0];
  EXPECT_EQ(m.Name, "Mill");
  EXPECT_EQ(m.Extdn, ".ncc");
  EXPECT_EQ(m.Port, 2);
  EXPECT_EQ(m.Baud, 4800);
  EXPECT_EQ(m.DataBits, 8);
  EXPECT_EQ(m.StopBits, 1);
  EXPECT_EQ(m.Funct, 0);
}

// Text typed into the message row creates no entry, so delete stays off. ApplyTo then sets
// MachineCount 0 even over a two-machine table, replacing rather than merging.
TEST(MachineListModel, TypingIntoTheMessageRowSavesAnEmptyTable) {
  MachineListModel model = Model(Table(0));
  model.SetRowText(0, "Mill");
  EXPECT_TRUE(model.Enabled().ok);
  EXPECT_FALSE(model.Enabled().del);
  DncMachines out = Table(2);
  model.ApplyTo(out);
  EXPECT_EQ(out.MachineCount, 0);
}

// Starting from 98 machines, two Adds reach kMaxMachines, with the new row selected. A third Add
// returns false and leaves both counts unchanged.
TEST(MachineListModel, AddStopsAtOneHundredMachines) {
  MachineListModel model = Model(Table(98));
  ASSERT_TRUE(model.Add());  // 99 rows
  EXPECT_TRUE(model.Enabled().add);
  ASSERT_TRUE(model.Add());  // the hundredth
  EXPECT_FALSE(model.Enabled().add);
  EXPECT_EQ(model.RowCount(), kMaxMachines);
  EXPECT_EQ(model.Selected(), kMaxMachines - 1);
  EXPECT_FALSE(model.Add());
  EXPECT_EQ(model.RowCount(), kMaxMachines);
  EXPECT_EQ(model.EntryCount(), kMaxMachines);

  // The add button's state after each deletion is what the model reports. It comes back only once
  // 97 rows remain.
  model.Delete();  // from 100 rows
  EXPECT_FALSE(model.Enabled().add);
  model.Delete();  // from 99 rows
  EXPECT_FALSE(model.Enabled().add);
  model.Delete();  // from 98 rows
  EXPECT_TRUE(model.Enabled().add);
  EXPECT_EQ(model.RowCount(), 97);
}

// Loaded with 99 rows, add is on, but an edit turns it off. The renamed row 3 keeps port 13, which
// was M3's.
TEST(MachineListModel, EditingWithNinetyNineRowsDisablesAdd) {
  MachineListModel model = Model(Table(99));
  EXPECT_TRUE(model.Enabled().add);
  model.SetRowText(3, "Renamed");
  EXPECT_FALSE(model.Enabled().add);
  EXPECT_EQ(Saved(model)[3], std::make_pair(std::string("Renamed"), 13));
}

// Ports 11, 13 and 12 in the result show that each setting moved with its name.
TEST(MachineListModel, MovesAndDeletionsKeepEverySettingWithItsMachine) {
  const DncMachines table = Table(4);
  MachineListModel model = Model(table);
  model.Select(0);
  model.Down();  // M1 M0 M2 M3
  EXPECT_EQ(model.Selected(), 1);
  model.Select(3);
  model.Up();  // M1 M0 M3 M2
  EXPECT_EQ(model.Selected(), 2);
  model.Select(1);
  model.Delete();  // M1 M3 M2, the selection stays on row 1
  EXPECT_EQ(model.Selected(), 1);
  // Leading and trailing blanks are saved exactly as typed.
  model.SetRowText(0, "  Lathe 2 ");
  const std::vector<std::pair<std::string, int>> expected = {
      {"  Lathe 2 ", 11}, {"M3", 13}, {"M2", 12}};
  EXPECT_EQ(Saved(model), expected);
  // Everything else travels too, not only the port.
  DncMachines out;
  // The send-ready letters d and c belong to M3 and M2, the same way the ports do.
  model.ApplyTo(out);
  EXPECT_EQ(out.MachineTable[1].TriggerText(kTrigSendReady), "d");
  EXPECT_EQ(out.MachineTable[2].TriggerText(kTrigSendReady), "c");

  model.Select(2);
  model.Delete();  // the last row: the selection moves up
  EXPECT_EQ(model.Selected(), 1);
  EXPECT_EQ(Saved(model).size(), 2u);
}

// Up on the first row and Down on the last leave the order unchanged, and the selection stays on
// row 2.
TEST(MachineListModel, MovesAtTheEndsChangeNothing) {
  MachineListModel model = Model(Table(3));
  model.Select(0);
  model.Up();
  model.Select(2);
  model.Down();
  EXPECT_EQ(model.Selected(), 2);
  const std::vector<std::pair<std::string, int>> expected = {{"M0", 10}, {"M1", 11}, {"M2", 12}};
  EXPECT_EQ(Saved(model), expected);
}

// Deleting the only machine shows the second empty text with delete off and ok on. The leftover
// entry is reset to NewMachine's defaults, and ApplyTo then saves an empty table.
TEST(MachineListModel, DeletingTheOnlyMachineLeavesAnEmptyListThatCanBeSaved) {
  MachineListModel model = Model(Table(1));
  model.Select(0);
  model.Delete();
  ASSERT_EQ(model.RowCount(), 1);
  EXPECT_EQ(model.RowText(0), kEmptyAfterDelete);
  EXPECT_TRUE(model.ShowsEmptyMessage());
  EXPECT_FALSE(model.Enabled().del);
  EXPECT_TRUE(model.Enabled().ok);
  EXPECT_EQ(model.Entry(0), MachineListModel::NewMachine());
  DncMachines out = Table(1);
  model.ApplyTo(out);
  EXPECT_EQ(out.MachineCount, 0);
}
