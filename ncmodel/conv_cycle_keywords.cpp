// Cycle keywords of conversational programs: CYCL DEF in the new form (Q
// parameters on the lines that follow) and the old numbered form, the dwell
// 9.1, the datum shift 7.x, and the calls CYCL CALL, M99 and the modal M89.
#include <cmath>

#include "ncmodel/conv_reader_state.h"
#include "ncmodel/number_text.h"

namespace corvelle {

void ConversationalReader::Cycl(std::size_t i) {
  modalCycleCall_ = false;
  if (i + 1 >= tokens_.size()) return;
  const std::string_view next = tokens_[i + 1];
  if (StrToFloatDot(next)) {
    CyclOldForm(next);
  } else if (kinds_[i + 1] == ConversationalKeyword::Def) {
    CyclDefinition(i);
  } else if (kinds_[i + 1] == ConversationalKeyword::Call) {
    CycleCall();
  }
}

void ConversationalReader::CyclOldForm(std::string_view number) {
  int c = 0, m = 0;
  if (!SplitDottedNumber(number, c, m)) return;
  if (m == 0) {
    cycleNumber_ = c;
    return;
  }
  const double n = cycleNumber_;
  double value = 0.0;
  if (ParseFloatDot(tokens_.back(), value)) {
    int entry = -1;
    switch (m) {
      case 1:
        entry = 204;
        break;
      case 2:
        entry = 200;
        break;
      case 3:
        entry = 203;
        break;
      case 4:
        entry = 201;
        break;
      case 5:
        entry = n == 1.0 ? 202 : n == 2.0 ? 211 : -1;
        break;
      case 6:
        entry = n == 1.0 ? 211 : n == 2.0 ? 206 : -1;
        break;
      case 7:
        entry = n == 1.0 ? 206 : -1;
        break;
      default:
        break;
    }
    if (entry >= 0) q_.Set(entry, value);
    return;
  }
  ConversationalWord word;
  if (SplitConversationalWord(tokens_.back(), word) && word.Letter == 'F' &&
      ((m == 6 && n == 2.0) || (m == 7 && n == 1.0)))
    q_.Set(206, word.Value);
}

void ConversationalReader::CyclDefinition(std::size_t i) {
  double n = 0.0;
  if (i + 2 >= tokens_.size() || !ParseFloatDot(tokens_[i + 2], n)) return;
  if (n == 1.0 || n == 2.0) {
    definitionNumber_ = 0.0;
  } else if (n > 1.0 && n < 3.0) {
    // 1.3 is line 3 of the old cycle 1.
    definitionNumber_ = n;
    n = std::trunc(n);
  }
  cycleNumber_ = n;

  if (n == 1.0 || n == 2.0) {
    const double value = LastTokenValue(tokens_);
    const double d = definitionNumber_;
    if (d == 1.1 || d == 2.1) {
      q_.Set(204, value);
      q_.Set(200, value);
    } else if (d == 1.2 || d == 2.2) {
      q_.Set(201, value);
    } else if (d == 1.3) {
      q_.Set(202, value);
    } else if (d == 1.4 || d == 2.3) {
      q_.Set(211, value);
    } else if (d == 1.5 || d == 2.4) {
      q_.Set(206, value);
    }
    return;
  }
  if (n == 7.0 || n == 7.1 || n == 7.2 || n == 7.3) {
    if (n == 7.0) q_.Set(400, lineIndex_ + 1);
    ConversationalWord word;
    if (i + 3 < tokens_.size() && SplitConversationalWord(tokens_[i + 3], word) &&
        word.Letter >= 'X' && word.Letter <= 'Z') {
      const int axis = word.Letter - 'X';
      q_.Set(401 + axis, word.Value);
      if (word.Incremental) q_.Set(404 + axis, 1.0);
    }
    datumShiftPending_ = true;
    return;
  }
  double seconds = 0.0;
  if (n == 9.1 && i + 4 < tokens_.size() && ParseFloatDot(tokens_[i + 4], seconds)) {
    // Records hold a dwell in seconds (ncmodel/dwell_time.h), with the P
    // letter that says this block gives it.
    rec_.P = seconds;
    rec_.Letters |= LetterBits::Of('P');
    rec_.GCodes |= GCodeBits::G4;
    emit_ = true;
  }
}

void ConversationalReader::CycleCall() {
  if (AppendCycle(cycleNumber_))
    emit_ = true;
  else
    cycleNotBuilt_ = true;
  rec_.ContentFlags |= ContentFlagBits::Conversational | ContentFlagBits::ConvCycleCall;
}

// The datum shift takes effect after the last line of its CYCL DEF 7 group.
void ConversationalReader::PendingDatumShift() {
  if (!datumShiftPending_) return;
  for (ConversationalKeyword kind : kinds_)
    if (kind == ConversationalKeyword::Cycl) return;
  AppendCycle(7.0);
  datumShiftPending_ = false;
  q_.Clear(400);
}

bool ConversationalReader::AppendCycle(double cycleNumber) {
  // The new records continue from the last record of this reading (a
  // previous document in the same vector is none of their business) and
  // belong to the line that called the cycle.
  CorvelleExportRecMemory templ = out_.size() > startSize_ ? out_.back() : FreshCycleTemplate();
  templ.Line = lineIndex_ + 1;
  templ.Subprogram = SubprogramOfCurrentLabel();
  templ.Errors = 0;
  constexpr std::uint32_t kLineMarks = BlockFlagBits::CaretLine |
                                       BlockFlagBits::SelectionFirstLine |
                                       BlockFlagBits::SelectionLastLine;
  templ.BlockFlags = (templ.BlockFlags & ~kLineMarks) | (rec_.BlockFlags & kLineMarks);
  return AppendConversationalCycle(out_, templ, q_, cycleNumber, pos_, datum_);
}

}  // namespace corvelle
