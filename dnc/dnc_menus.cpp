/*
 * Builds what the DNC menus and panel show from the machine table and a document's path.
 * BuildDncMenus scans the entries twice, first for send and then for receive, so each list keeps
 * table order, and folds whether each list is empty into one result code. The name helpers choose
 * between the window caption or "untitled" and the file-name part of a path.
 */
#include "dnc/dnc_menus.h"

#include <algorithm>

namespace corvelle::dnc {

namespace {

// Both slash kinds split, and a path without one comes back whole: "C:\nc\part.nc" gives
// "part.nc".
std::string FileNamePart(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// rfind from position 0 matches only a prefix at the very start.
bool IsUntitled(const std::string& filePath) { return filePath.rfind(kUntitledPrefix, 0) == 0; }

}  // namespace

DncMenus BuildDncMenus(bool dncEnabled, const DncMachines& machines, int count) {
  DncMenus menus;
  // With DNC off, rebuilt stays false and result stays kDncMenusNone, so the caller leaves its
  // submenus alone.
  if (!dncEnabled) return menus;
  menus.rebuilt = true;
  // A negative or too large count is held within the table: -1 gives no entries.
  const int n = std::clamp(count, 0, kMaxMachines);
  for (int j = 0; j < n; ++j) {
    const MEntry& e = machines.MachineTable[j];
    if (e.Funct & kFunctSend) menus.send.push_back({e.Name, j});
  }
  for (int j = 0; j < n; ++j) {
    const MEntry& e = machines.MachineTable[j];
    if (e.Funct & kFunctReceive) menus.receive.push_back({e.Name, j});
  }
  // Both lists filled gives 1 | 2 = 3, kDncMenusBoth.
  menus.result = (menus.send.empty() ? 0 : kDncMenusSendOnly) |
                 (menus.receive.empty() ? 0 : kDncMenusReceiveOnly);
  return menus;
}

std::vector<DncMenuItem> MachineConfigMenuItems(bool dncEnabled, const DncMachines& machines,
                                                int count) {
  std::vector<DncMenuItem> items;
  if (!dncEnabled) return items;
  const int n = std::clamp(count, 0, kMaxMachines);
  for (int i = 0; i < n; ++i) items.push_back({machines.MachineTable[i].Name, i});
  return items;
}

std::string DocumentNameForStatus(const std::string& filePath) {
  return IsUntitled(filePath) ? "untitled" : FileNamePart(filePath);
}

std::string DocumentNameForOperation(const std::string& filePath, const std::string& caption) {
  return IsUntitled(filePath) ? caption : FileNamePart(filePath);
}

bool TrackOptionVisible(const MEntry& machine) {
  // With Delay 0 and DripFeed off, this is false whatever ProcessIncludes holds.
  return (machine.Delay != 0 || machine.DripFeed) && !machine.ProcessIncludes;
}

std::string ReceiveDocumentName(const std::string& autoSaveName, const std::string& untitled) {
  return autoSaveName.empty() ? untitled : FileNamePart(autoSaveName);
}

}  // namespace corvelle::dnc
