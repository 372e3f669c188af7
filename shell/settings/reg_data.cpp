/*
 * Holds the settings record's store path, its reset question, and its monitor list. It also
 * answers the local-menu entries and keeps the twelve-slot recent-file list, newest first in F[0].
 */
#include "shell/settings/reg_data.h"

#include "platform/ini_file.h"
#include "platform/registry_store.h"
#include "shell/settings/value_lists.h"

namespace corvelle::settings {

RegData::RegData()
    : storeFile_(platform::RegistryStore::DefaultFilePath()),
      resetQuestion_(QString::fromLatin1(kResetQuestionEnglish)) {
  RegistryKey = "\\Software\\Corvelle9";
}

void RegData::SetResetQuestion(const QString& caption, const QString& text) {
  resetCaption_ = caption;
  // An empty text falls back to the built-in English question.
  resetQuestion_ = text.isEmpty() ? QString::fromLatin1(kResetQuestionEnglish) : text;
}

void RegData::SetScreens(std::vector<ScreenRect> screens) {
  screens_ = std::move(screens);
  screensGiven_ = true;
}

int RegData::RelatedOptionBits() const { return FlagBits(RFOptions); }

void RegData::ClearLocalMenuEntries() {
  for (std::string& entry : SendTo) entry.clear();
}

int RegData::LocalMenuCount() const {
  int n = 0;
  while (n < 10 && !SendTo[n].empty()) ++n;
  return n;
}

std::string RegData::LocalMenuField(int n, int field) const {
  if (n < 0 || n >= LocalMenuCount() || field < 0) return {};
  const std::vector<std::string> parts = SplitEntryText(SendTo[n]);
  // A field the entry does not have reads as empty.
  return static_cast<size_t>(field) < parts.size() ? parts[field] : std::string();
}

const std::string& RegData::GetDefaultSaveDir() const {
  return DefaultSaveDir.empty() ? StartDir : DefaultSaveDir;
}

void RegData::SetFilter(std::string_view v) {
  if (v.empty())
    Filter = kDefaultFilter;
  else
    Filter.assign(v);
}

std::string RegData::GetLeftMargin() const { return LeftMargin.empty() ? ".2" : LeftMargin; }

void RegData::SetNullSubstitute(char c) {
  NullSubstitute = (c == 0 || c == ' ') ? kDefaultNullSubstitute : c;
}

// Paths are compared exactly: on Linux "Part.nc" and "part.nc" are two files.
void RegData::AddRecentFile(std::string_view name) {
  if (F[0] == name) return;
  // If the name is absent, k stays 11, so the shift below drops F[11], the oldest. If the name is
  // found at F[4], F[0..3] move to F[1..4] and the name goes to F[0].
  int k = 11;
  for (int i = 11; i >= 0; --i) {
    if (F[i] == name) {
      k = i;
      break;
    }
  }
  // The copy runs from the top down, so each slot is moved before it is overwritten.
  for (int j = k - 1; j >= 0; --j) F[j + 1] = std::move(F[j]);
  F[0].assign(name);
}

}  // namespace corvelle::settings
