// APT statements that do not move the tool: tool selection, dwell, cutter
// compensation, auxiliary and preparatory functions, subprograms, optional
// skip, spindle, units, origin, mode, coolant and feed rate.
#include "ncmodel/apt_reader.h"
#include "ncmodel/decimal_text.h"

namespace corvelle::apt {

// Without a readable tool number as item 1, nothing is recorded. Otherwise each OSETNO item sets
// the H offset, and a missing value after it gives 0. For example, LOADTL/5,OSETNO,12 gives M6, T5
// and H12.
void Reader::LoadTool() {
  double tool = 0.0;
  if (!Direct(1, tool)) return;
  AddLetters(LettersOf("MT"));
  rec_.MCodes |= MCodeBits::M6;
  rec_.Tool = tool;
  for (int i = 1; i < items_.Count(); ++i) {
    if (items_[i] != "OSETNO") continue;
    Use(i);
    double offset = 0.0;
    if (NextValue(i, offset) != 1) offset = 0.0;
    rec_.OffsetNumber = offset;
    AddLetters(LettersOf("H"));
    rec_.ContentFlags |= ContentFlagBits::HValue;
  }
  Complete();
}

// Reads the first value through a member pointer, so one routine serves every one-number
// statement. An unreadable value still completes a record, marked. The returned flag lets the
// caller add its G bit only when a value was read.
bool Reader::ValueStatement(std::uint32_t letters, double CorvelleExportRecMemory::*field) {
  double v = 0.0;
  const bool read = NextValue(0, v) == 1;
  if (read) {
    AddLetters(letters);
    rec_.*field = v;
  } else {
    Mark();
  }
  Complete();
  return read;
}

void Reader::MFunction(std::uint32_t mcode) {
  AddLetters(LettersOf("M"));
  rec_.MCodes |= mcode;
  Complete();
}

void Reader::Delay() {
  // Seconds in the statement, and in the record (ncmodel/dwell_time.h).
  if (ValueStatement(LettersOf("GP"), &CorvelleExportRecMemory::P)) rec_.GCodes |= GCodeBits::G4;
}

// Each LEFT, RIGHT or OFF item completes a record of its own. The D number is taken from the value
// after the word, then from the record's tool number, and otherwise the record is marked with no
// number. For example, CUTCOM/RIGHT,4 gives G42 D4.
void Reader::CutterCompensation() {
  for (int i = 1; i < items_.Count(); ++i) {
    const bool left = items_[i] == "LEFT";
    if (left || items_[i] == "RIGHT") {
      Use(i);
      double offset = 0.0;
      if (NextValue(i, offset) == 1)
        rec_.OffsetNumber = offset;
      else if (!IsUnset(rec_.Tool))
        rec_.OffsetNumber = rec_.Tool;
      else
        Mark();
      AddLetters(LettersOf("GD"));
      rec_.GCodes |= left ? GCodeBits::G41 : GCodeBits::G42;
      rec_.ContentFlags |= ContentFlagBits::DValue;
      Complete();
    } else if (items_[i] == "OFF") {
      Use(i);
      AddLetters(LettersOf("G"));
      rec_.GCodes |= GCodeBits::G40;
      Complete();
    }
  }
}

// ContentFlags is assigned here, not OR-ed, so any content flag already set on the record is
// replaced. An unreadable number marks the statement and completes no record.
void Reader::AuxiliaryFunction(std::uint32_t contentFlag) {
  double number = 0.0;
  if (NextValue(0, number) != 1) {
    Mark();
    return;
  }
  rec_.ContentFlags = contentFlag;
  rec_.OffsetNumber = number;
  Complete();
}

// The first value is the subprogram number, carried as M98 P. A second value becomes the L repeat
// count. For example, CALSUB/10,3 gives M98 P10 L3. A missing number gives a marked record.
void Reader::CallSubprogram() {
  double number = 0.0;
  if (NextValue(0, number) == 1) {
    AddLetters(LettersOf("MP"));
    rec_.MCodes |= MCodeBits::M98;
    rec_.P = number;
    double repeat = 0.0;
    if (NextValue(1, repeat) == 1) {
      AddLetters(LettersOf("L"));
      rec_.CycleL = repeat;
    }
  } else {
    Mark();
  }
  Complete();
}

// Only the skip state changes, and no record is completed. Words other than ON and OFF leave the
// state as it was.
void Reader::OptionalSkip() {
  if (ItemIs(1, "OFF"))
    optionalSkip_ = false;
  else if (ItemIs(1, "ON"))
    optionalSkip_ = true;
}

// M3 is set before the items are read. Every item, even an unrecognised one, reaches Complete, and
// only recognised items are marked used.
void Reader::Spindle() {
  AddLetters(LettersOf("M"));
  rec_.MCodes |= MCodeBits::M3;
  for (int i = 1; i < items_.Count(); ++i) {
    double speed = 0.0;
    // CLW and ON name the start SPINDL makes without them.
    const bool followed = ReadDecimalText(items_[i], speed) || items_[i] == "SMM" ||
                          items_[i] == "SFM" || items_[i] == "RPM" || items_[i] == "OFF" ||
                          items_[i] == "CCLW" || items_[i] == "CLW" || items_[i] == "ON";
    if (followed) Use(i);
    if (ReadDecimalText(items_[i], speed)) {
      rec_.Speed = speed;
    } else if (items_[i] == "SMM" || items_[i] == "SFM") {
      // The speed is a surface speed (metres or feet a minute): G96.
      AddLetters(LettersOf("G"));
      rec_.GCodes |= GCodeBits::G96;
    } else if (items_[i] == "RPM") {
      AddLetters(LettersOf("G"));
      rec_.GCodes |= GCodeBits::G97;
    } else if (items_[i] == "OFF") {
      // OFF and CCLW each flip the M3 set above, so one of them clears it.
      rec_.MCodes |= MCodeBits::M5;
      rec_.MCodes ^= MCodeBits::M3;
    } else if (items_[i] == "CCLW") {
      rec_.MCodes |= MCodeBits::M4;
      rec_.MCodes ^= MCodeBits::M3;
    }
    // The S letter follows the record's speed, so it is added wherever a speed is held, including
    // one read from an earlier item.
    if (!IsUnset(rec_.Speed)) AddLetters(LettersOf("S"));
    Complete();
  }
}

void Reader::TopSpeed() {
  double speed = 0.0;
  if (NextValue(0, speed) != 1) {
    Mark();
    return;
  }
  // The speed before the limit is kept first, because the limit value overwrites rec_.Speed.
  speedBeforeLimit_ = rec_.Speed;
  rec_.Speed = speed;
  AddLetters(LettersOf("S"));
  rec_.BlockFlags |= BlockFlagBits::SpeedLimit;
  Complete();
}

// Only the label state changes here, and no record is completed.
void Reader::SequenceNumber() {
  double n = 0.0;
  if (NextValue(0, n) == 1)
    label_ = n;
  else if (ItemIs(1, "OFF"))
    label_ = UnsetValue;
  else
    Mark();
}

void Reader::GWordStatement(std::span<const GWord> words) {
  for (int i = 1; i < items_.Count(); ++i) {
    for (const GWord& w : words) {
      // The break after a match gives each item at most one record. An item matching no table word
      // stays unused.
      if (items_[i] != w.word) continue;
      Use(i);
      AddLetters(LettersOf("G"));
      rec_.GCodes |= w.gcodes;
      rec_.GCodes2 |= w.gcodes2;
      Complete();
      break;
    }
  }
}

void Reader::Units() {
  static constexpr GWord kUnits[] = {
      {"INCHES", 0, GCode2Bits::G20},
      {"MM", 0, GCode2Bits::G21},
      {"MILLIMETERS", 0, GCode2Bits::G21},
  };
  GWordStatement(kUnits);
}

void Reader::Origin() {
  // Item 1 must be present before any item is compared.
  if (!DirectPresent(1)) return;
  // FIXTURE is read as FIXTUR: the converter writes the whole word.
  if (items_[1] == "FIXTUR" || items_[1] == "FIXTURE") {
    double n = 0.0;
    std::string_view word;
    const int kind = items_.NextValue(1, n, word);
    if (kind == 0) {
      Mark();
      PassOver();
    } else if (kind == 1) {
      // Fixture 0..6 counts from G53; 53..59 names the G code itself.
      if ((n >= 53 && n <= 59) || (n >= 0 && n <= 6)) {
        Use(2);
        AddLetters(LettersOf("G"));
        rec_.GCodes |= GCodeBits::G54to59;
        if (n == 0 || n == 53)
          rec_.GCodes |= GCodeBits::G53;
        else if (n >= 1 && n <= 6)
          rec_.WorkOffset = n + 53;
        else if (n >= 54 && n <= 59)
          rec_.WorkOffset = n;
        machineFrame_ = n == 0 || n == 53;
        // The offset table of a drawing: the fixture moves the points as a
        // G-code G55 does.
        if (!machineFrame_ && options_.OffsetTable != nullptr)
          rec_.BlockFlags =
              MatchWorkOffset(*options_.OffsetTable, 'G', rec_.WorkOffset, rec_.BlockFlags);
        Complete();
      }
    } else if (word == "OFF") {
      Use(2);
      AddLetters(LettersOf("G"));
      rec_.GCodes |= GCodeBits::G54to59 | GCodeBits::G53;
      machineFrame_ = true;
      Complete();
    }
  } else if (items_[1] == "DATUM") {
    // A bare ORIGIN/DATUM gives G92 alone.
    if (items_.Count() == 2) {
      AddLetters(LettersOf("G"));
      rec_.GCodes |= GCodeBits::G92;
      Complete();
      return;
    }
    // Each readable number completes its own G92 record. Items 2, 3 and 4 carry X, Y and Z, so
    // ORIGIN/DATUM,1,2,3 gives three records. Numbers after item 4 give G92 with no axis, and
    // unreadable items are marked and skipped.
    for (int i = 2; i < items_.Count(); ++i) {
      double v = 0.0;
      if (!ReadDecimalText(items_[i], v)) {
        Mark();
        continue;
      }
      Use(i);
      AddLetters(LettersOf("G"));
      rec_.GCodes |= GCodeBits::G92;
      if (i == 2) {
        AddLetters(LettersOf("X"));
        rec_.X = v;
      } else if (i == 3) {
        AddLetters(LettersOf("Y"));
        rec_.Y = v;
      } else if (i == 4) {
        AddLetters(LettersOf("Z"));
        rec_.Z = v;
      }
      Complete();
    }
  } else {
    PassOver();
  }
}

void Reader::Mode() {
  // INCR and ABSOL only set their bits: coordinates are taken as written.
  static constexpr GWord kModes[] = {
      {"INCH", 0, GCode2Bits::G20},  {"MM", 0, GCode2Bits::G21},    {"YZPLAN", GCodeBits::G19, 0},
      {"ZXPLAN", GCodeBits::G18, 0}, {"XYPLAN", GCodeBits::G17, 0}, {"INCR", GCodeBits::G91, 0},
      {"ABSOL", GCodeBits::G90, 0},
  };
  GWordStatement(kModes);
}

void Reader::Coolant() {
  // Each OFF, ON, FLOOD or MIST item completes its own M record through MFunction.
  for (int i = 1; i < items_.Count(); ++i) {
    if (items_[i] == "OFF")
      MFunction(MCodeBits::M9);
    else if (items_[i] == "ON" || items_[i] == "FLOOD")
      MFunction(MCodeBits::M8);
    else if (items_[i] == "MIST")
      MFunction(MCodeBits::M7);
    else
      continue;
    Use(i);
  }
}

namespace {
bool IsFeedUnit(std::string_view item) {
  return item == "IPM" || item == "IPR" || item == "MMPM" || item == "MMPR";
}
}  // namespace

void Reader::FeedUnit(std::string_view word) {
  const bool perRevolution = word == "IPR" || word == "MMPR";
  // The feed-mode bits are rewritten only when the mode changes between per-minute and
  // per-revolution.
  if (perRevolution == perRevolution_) return;
  perRevolution_ = perRevolution;
  feedModeBits_ = perRevolution ? GCodeBits::G95 : GCodeBits::G94;
}

void Reader::FeedRate() {
  int at = 1;
  // The unit word counts as coming first only when at least three items stand. For example,
  // FEDRAT/IPM,20 reads the feed from item 2, while FEDRAT/20 reads it from item 1.
  if (items_.Count() >= 3 && IsFeedUnit(items_[1])) at = 2;
  double feed = 0.0;
  // A missing or unreadable feed changes nothing; the reading goes on.
  if (at >= items_.Count() || !ReadDecimalText(items_[at], feed)) return;
  Use(at);
  // The unit word before the feed, or after it (FEDRAT/ 0.1, MMPR).
  if (at == 2) {
    FeedUnit(items_[1]);
    Use(1);
  } else if (items_.Count() >= 3 && IsFeedUnit(items_[2])) {
    FeedUnit(items_[2]);
    Use(2);
  }
  // No record is completed here. feedChanged_ makes the next completed record carry the feed, and
  // modalFeed_ keeps it after the record is reset.
  rec_.Feed = feed;
  modalFeed_ = feed;
  feedChanged_ = true;
}

}  // namespace corvelle::apt
