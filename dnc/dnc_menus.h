#pragma once
// The contents of the DNC menus, built from the machine table; the main
// window turns them into menu items.

#include <string>
#include <vector>

#include "dnc/machine_table.h"

namespace corvelle::dnc {

struct DncMenuItem {
  std::string caption;  // the machine's name
  int tag;              // its index in the machine table
  bool operator==(const DncMenuItem&) const = default;
};

// Result values of BuildDncMenus.
inline constexpr int kDncMenusNone = 0;
inline constexpr int kDncMenusSendOnly = 1;
inline constexpr int kDncMenusReceiveOnly = 2;
inline constexpr int kDncMenusBoth = 3;

struct DncMenus {
  int result = kDncMenusNone;
  bool rebuilt = false;  // false: DNC is off, the submenus stay as they are
  std::vector<DncMenuItem> send;
  std::vector<DncMenuItem> receive;
};

// The Send and Receive submenus from entries 0 to count - 1, in table order.
DncMenus BuildDncMenus(bool dncEnabled, const DncMachines& machines, int count);
// Whether "&Send" and "&Receive" are enabled for a BuildDncMenus result.
inline bool SendMenuEnabled(int result) {
  return result == kDncMenusSendOnly || result == kDncMenusBoth;
}
inline bool ReceiveMenuEnabled(int result) {
  return result == kDncMenusReceiveOnly || result == kDncMenusBoth;
}

// The "Machine &Configurations..." submenu: one item per machine; its size is
// the count BuildMachineConfigMenu returns (none while DNC is off).
std::vector<DncMenuItem> MachineConfigMenuItems(bool dncEnabled, const DncMachines& machines,
                                                int count);

// Document names on the panel: the status line names an untitled document
// "untitled", the operation line by its window caption; otherwise both show
// the file-name part of the path.
inline constexpr char kUntitledPrefix[] = "^~^";
std::string DocumentNameForStatus(const std::string& filePath);
std::string DocumentNameForOperation(const std::string& filePath, const std::string& caption);

// Whether the Send panel offers "Highlight blocks as they are sent": only when
// blocks go out one by one (a line delay or drip feed) and no INCLUDE file
// changes the line numbering.
bool TrackOptionVisible(const MEntry& machine);

// The name on the Receive operation line: the file-name part of the Auto
// Save name, or `untitled` (text 132) when there is none.
std::string ReceiveDocumentName(const std::string& autoSaveName, const std::string& untitled);

}  // namespace corvelle::dnc
