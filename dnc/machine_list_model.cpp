/*
 * Keeps the dialog's rows and machine entries side by side: rows_[i] names entries_[i] for i below
 * entryCount_. An empty list still has one row showing a message, which Add reuses, so rows_ holds
 * one row more than entryCount_ only when entryCount_ is zero. Each edit updates the button
 * states, and ApplyTo writes the entries back named by their rows.
 */
#include "dnc/machine_list_model.h"

#include <algorithm>
#include <utility>

namespace corvelle::dnc {

namespace {
// Add Entry stops at the table's size; at one row less the next addition is
// the last one.
constexpr int kLastAddRows = kMaxMachines - 1;
constexpr int kAddAgainRows = kMaxMachines - 2;
}  // namespace

MachineListModel::MachineListModel(const DncMachines& machines, std::string emptyText,
                                   std::string emptyAfterDelete)
    : emptyAfterDelete_(std::move(emptyAfterDelete)) {
  // Clamping keeps a stored count outside 0 to kMaxMachines from copying more than the array
  // holds.
  entryCount_ = std::clamp(machines.MachineCount, 0, kMaxMachines);
  for (int i = 0; i < entryCount_; ++i) {
    entries_[static_cast<size_t>(i)] = machines.MachineTable[static_cast<size_t>(i)];
    rows_.push_back(entries_[static_cast<size_t>(i)].Name);
  }
  if (entryCount_ == 0) {
    rows_.push_back(std::move(emptyText));
    buttons_.ok = buttons_.up = buttons_.down = buttons_.del = false;
  }
  if (RowCount() >= kMaxMachines) buttons_.add = false;
}

MEntry MachineListModel::NewMachine(int port) {
  MEntry m;
  m.Extdn = ".ncc";
  m.Port = port;
  m.Baud = 4800;
  m.DataBits = 8;
  m.StopBits = 1;
  return m;
}

void MachineListModel::Select(int row) { selected_ = std::clamp(row, 0, RowCount() - 1); }

bool MachineListModel::Add() {
  if (RowCount() >= kMaxMachines) return false;
  // Add disables itself when this addition brings the rows to kMaxMachines.
  if (RowCount() >= kLastAddRows) buttons_.add = false;
  // On an empty list the message row is cleared and becomes the new machine's row, rather than a
  // second row being added.
  if (entryCount_ > 0)
    rows_.emplace_back();
  else
    rows_[0].clear();
  selected_ = RowCount() - 1;
  // entryCount_ is at most RowCount, which was checked to be below kMaxMachines, so the slot is
  // inside the array.
  entries_[static_cast<size_t>(entryCount_)] = NewMachine(newMachinePort_);
  ++entryCount_;
  return true;
}

void MachineListModel::SetRowText(int row, const std::string& text) {
  if (row < 0 || row >= RowCount()) return;
  rows_[static_cast<size_t>(row)] = text;
  buttons_.up = buttons_.down = entryCount_ > 1;
  buttons_.del = entryCount_ > 0;
  buttons_.ok = true;
  // Add stays enabled here only while fewer than kMaxMachines - 1 rows exist.
  buttons_.add = RowCount() < kLastAddRows;
}

void MachineListModel::Delete() {
  if (RowCount() <= kAddAgainRows) buttons_.add = true;
  const int r = selected_;
  // The last row is turned back into the message instead of being erased, so at least one row
  // always remains.
  if (RowCount() == 1) {
    rows_[0] = emptyAfterDelete_;
    entryCount_ = 0;
  } else {
    // Rows below move up with their machines; the freed slot at the end
    // starts afresh.
    rows_.erase(rows_.begin() + r);
    // Entries after r shift down one place: with A B C and r = 1 the list becomes A C, and the
    // vacated slot is reset below.
    std::move(entries_.begin() + r + 1, entries_.begin() + entryCount_, entries_.begin() + r);
    --entryCount_;
    entries_[static_cast<size_t>(entryCount_)] = NewMachine(newMachinePort_);
    // If the deleted row was the last one, the selection moves to the new last row.
    if (r >= RowCount()) selected_ = RowCount() - 1;
  }
  if (entryCount_ == 0) {
    entries_[0] = NewMachine(newMachinePort_);
    buttons_.del = false;
  }
  buttons_.up = buttons_.down = entryCount_ > 1;
}

void MachineListModel::Up() {
  const int r = selected_;
  // Row 0 and the message row of an empty list cannot move up.
  if (r <= 0 || r >= entryCount_) return;
  std::swap(rows_[static_cast<size_t>(r)], rows_[static_cast<size_t>(r - 1)]);
  std::swap(entries_[static_cast<size_t>(r)], entries_[static_cast<size_t>(r - 1)]);
  selected_ = r - 1;
}

void MachineListModel::Down() {
  const int r = selected_;
  if (r < 0 || r + 1 >= entryCount_) return;
  std::swap(rows_[static_cast<size_t>(r)], rows_[static_cast<size_t>(r + 1)]);
  std::swap(entries_[static_cast<size_t>(r)], entries_[static_cast<size_t>(r + 1)]);
  selected_ = r + 1;
}

void MachineListModel::ApplyTo(DncMachines& machines) const {
  // Only the first entryCount_ slots of the table are written; MachineCount tells how many of them
  // are valid.
  for (int i = 0; i < entryCount_; ++i) {
    MEntry& target = machines.MachineTable[static_cast<size_t>(i)];
    target = entries_[static_cast<size_t>(i)];
    target.Name = rows_[static_cast<size_t>(i)];
  }
  machines.MachineCount = entryCount_;
}

}  // namespace corvelle::dnc
