#pragma once
// The two resets of the Editor Options dialog: the request to reset the
// settings at the next start, and putting the distributed reference file in
// place of the user's.
#include <QString>
#include <string>

namespace corvelle::options {

// The reference file as the program ships it, beside the program.
inline constexpr char kDistReferenceFileName[] = "Corvelle Dist Reference File.rtf";

// Creates the empty marker key (the settings key with "REM", plus "EX" when
// DNC is on) in the registry store at `storeFile`, which the next start
// finds and asks about. False, with *error, when it could not be written.
bool RequestSettingsReset(const QString& storeFile, const std::string& settingsKey, bool dncEnabled,
                          QString* error);

// Copies `source` over `target` through a temporary file beside the target:
// the user's file is replaced only by a complete copy and stays as it was
// when anything fails (false, with *error).
bool ReplaceWithCopy(const QString& source, const QString& target, QString* error);

}  // namespace corvelle::options
