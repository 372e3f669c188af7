#pragma once
// The working copy behind the machine list dialog: one grid row per machine,
// each row carrying its machine's whole configuration, so that moves and
// deletions keep every setting with its name. OK hands the copy to the
// machine table; dropping the model is Cancel.

#include <array>
#include <string>
#include <vector>

#include "dnc/machine_table.h"

namespace corvelle::dnc {

class MachineListModel {
 public:
  // Which buttons of the dialog are enabled.
  struct Buttons {
    bool add = true;
    bool del = true;
    bool up = true;
    bool down = true;
    bool ok = true;
    bool operator==(const Buttons&) const = default;
  };

  // Copies the valid machines of `machines`. `emptyText` fills the single
  // row of an empty list when the dialog opens, `emptyAfterDelete` the row
  // left when the last machine is deleted.
  MachineListModel(const DncMachines& machines, std::string emptyText,
                   std::string emptyAfterDelete);

  // The port a new machine starts on when nothing better is known.
  static constexpr int kNewMachinePort = 2;
  // The starting values of a machine added to the list, on `port`.
  static MEntry NewMachine(int port = kNewMachinePort);
  // The port that machines added from now on start on (one with a device
  // behind it, where the computer has one).
  void SetNewMachinePort(int port) { newMachinePort_ = port; }

  int RowCount() const { return static_cast<int>(rows_.size()); }
  const std::string& RowText(int row) const { return rows_.at(static_cast<size_t>(row)); }
  // The list holds no machine: its one row shows a message, drawn tall.
  bool ShowsEmptyMessage() const { return entryCount_ == 0; }
  int EntryCount() const { return entryCount_; }
  const MEntry& Entry(int i) const { return entries_.at(static_cast<size_t>(i)); }
  int Selected() const { return selected_; }
  void Select(int row);
  const Buttons& Enabled() const { return buttons_; }

  // Add Entry: a new machine in a new last row (or in the message row of an
  // empty list), selected; false when the list is full.
  bool Add();
  // The user typed `text` into `row`.
  void SetRowText(int row, const std::string& text);
  // Delete Entry, Up and Down act on the selected row.
  void Delete();
  void Up();
  void Down();

  // OK: the machines in row order, each named exactly as its row reads.
  void ApplyTo(DncMachines& machines) const;

 private:
  std::array<MEntry, kMaxMachines> entries_{};
  int entryCount_ = 0;
  std::vector<std::string> rows_;
  int selected_ = 0;
  Buttons buttons_;
  std::string emptyAfterDelete_;
  int newMachinePort_ = kNewMachinePort;
};

}  // namespace corvelle::dnc
