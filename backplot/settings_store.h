#pragma once
// Loading and storing the backplot's settings: the registry store under the
// program's settings key plus "\Backplot", and the per-file-type section of
// the active document when one is in force (it then takes precedence).
#include <string>

#include "backplot/backplot_settings.h"
#include "platform/ini_file.h"
#include "platform/registry_store.h"

namespace corvelle::backplot {

struct SettingsStores {
  platform::RegistryStore* Registry = nullptr;
  // The program's settings key (RegData::GetRegistryKey).
  std::string RegistryKey;
  // The active document's per-file-type section when the sets are on and its
  // extension is active; null otherwise.
  platform::IniFile::Section* FileTypeSection = nullptr;
  // The user's decimal separator: doubles in the section are written with it.
  char DecimalSeparator = '.';

  std::string BackplotKey() const { return RegistryKey + "\\Backplot"; }
};

// Every field from the stores: the registry (missing or mistyped values take
// their first-use value; no key at all gives every first-use value and skips
// the section), then the section, whose missing keys keep what the registry
// gave. The run-time lathe bit of StartCond is cleared.
void LoadSettings(BackplotSettings& settings, const SettingsStores& stores);

// The fields the setup dialog edits: to the section when one is in force,
// else to the registry; the printing values always to the registry.
void SaveSettings(BackplotSettings& settings, SettingsStores& stores);

// UseOpenAngles and the three view angles, for the window's start rotation.
void LoadViewAngles(BackplotSettings& settings, const SettingsStores& stores);

// What the window writes when it closes: the Color Change item (a "Defined
// Box" becomes "None"), the hide-button bits, and in a section the lathe and
// wire-EDM modes it was in.
void SaveCloseTimeValues(BackplotSettings& settings, SettingsStores& stores, int colorChangeItem,
                         int hideStartCond, bool latheMode, bool edmMode);

}  // namespace corvelle::backplot
