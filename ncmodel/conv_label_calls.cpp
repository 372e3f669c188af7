// Label definitions, calls, returns and section repeats of conversational
// programs. Expansion works on line indexes: a call moves the reading to the
// label's line and a return moves it back, so every record keeps the number
// of the line it was read from.
#include <algorithm>
#include <cmath>

#include "ncmodel/conv_reader_state.h"

namespace corvelle {

namespace {

// Records read inside a named section carry this subprogram number: set, so
// they show as subprogram blocks, and never the number of an opened section
// (LBL 0 opens none).
constexpr double kNamedSectionSubprogram = 0.0;

}  // namespace

double ConversationalReader::SubprogramOfCurrentLabel() const {
  return currentLabel_.Named ? kNamedSectionSubprogram : currentLabel_.Number;
}

void ConversationalReader::Label(std::size_t i) {
  const ConversationalLabel label =
      i + 1 < tokens_.size()
          ? ConversationalLabelOf(tokens_[i + 1], kinds_[i + 1] == ConversationalKeyword::Name)
          : ConversationalLabel{};
  if (labelCall_) {
    LabelCall(i, label);
    return;
  }
  // Only a line that starts with LBL opens or closes a section: the LBL of
  // FN 9: IF ... GOTO LBL 5 merely names a jump target.
  if (i != firstKeyword_) return;
  if (!label.IsEnd()) {
    // LBL n opens a section: only the converter needs to see it. A named
    // section has no numbered form there and gives no marker.
    if (keepLabels_ && !label.Named) {
      currentLabel_ = label;
      rec_.Letters |= LetterBits::Of('O');
      rec_.Subprogram = label.Number;
      emit_ = true;
    }
    return;
  }
  // LBL 0 ends a section.
  if (keepLabels_) {
    rec_.MCodes |= MCodeBits::M99;
    emit_ = true;
  } else if (!calls_.empty()) {
    ReturnFromCall();
  }
}

void ConversationalReader::LabelCall(std::size_t i, const ConversationalLabel& label) {
  // A named label cannot become the numbered call of the converted program.
  if (!label.IsCallable() || (keepLabels_ && label.Named)) {
    rec_.Errors |= ErrorBits::InvalidLabelCall;
    emit_ = true;
    return;
  }
  long long count = 1;
  bool repeat = false;
  for (std::size_t k = i; k + 1 < tokens_.size(); ++k) {
    if (kinds_[k] != ConversationalKeyword::Rep) continue;
    repeat = true;
    double value = 0.0;
    count = ParseFloatDot(tokens_[k + 1], value) && std::fabs(value) < 1e15
                ? static_cast<long long>(value)
                : 0;
  }
  if (static_cast<std::size_t>(lineIndex_) + 1 == lines_.size()) return;

  if (keepLabels_) {
    if (repeat && label == currentLabel_) {
      // A section repeat has no form in the converted program.
      rec_.Errors |= ErrorBits::UnreadableValue;
    } else {
      rec_.MCodes |= MCodeBits::M98;
      rec_.P = label.Number;
      rec_.Letters |= LetterBits::Of('P');
      // REP r runs the subprogram r more times; the record counts every run,
      // as M98 L and CALSUB do.
      if (repeat && count > 0) {
        rec_.CycleL = static_cast<double>(count + 1);
        rec_.Letters |= LetterBits::Of('L');
      }
    }
    emit_ = true;
    return;
  }

  const int labelLine = labels_.LineOf(label);
  // LBL n ... CALL LBL n REP r repeats the section in between.
  if (repeat && labelLine >= 0 && labelLine < lineIndex_) {
    SectionRepeat(count, labelLine);
    return;
  }
  if (LabelRunning(label)) {
    rec_.Errors |= ErrorBits::SubprogramCallsItself;
  } else if (calls_.size() >= kMaxCallDepth) {
    rec_.Errors |= ErrorBits::SubprogramMaxLevel;
  } else if (labelLine < 0) {
    rec_.Errors |= ErrorBits::SubprogramNotFound;
  } else {
    // REP r on a subprogram call runs it r more times.
    calls_.push_back(
        {lineIndex_ + 1, labelLine, repeat ? std::max(count, 0LL) : 0LL, currentLabel_});
    currentLabel_ = label;
    JumpTo(labelLine);
    return;
  }
  emit_ = true;
}

// A label that is running already (the section in hand, or one of its
// callers): a call of it never returns, and a control stops there.
bool ConversationalReader::LabelRunning(const ConversationalLabel& label) const {
  if (label == currentLabel_) return true;
  for (const CallFrame& frame : calls_)
    if (frame.CallerLabel == label) return true;
  return false;
}

// Each arrival at the calling line either starts the repeats, runs one
// more, or ends them: once plus `count` passes in all.
void ConversationalReader::SectionRepeat(long long count, int labelLine) {
  if (!repeats_.empty() && repeats_.back().CallLine == lineIndex_) {
    RepeatFrame& frame = repeats_.back();
    if (frame.RepeatsLeft > 0) {
      --frame.RepeatsLeft;
      JumpTo(frame.TargetLine);
    } else {
      repeats_.pop_back();
    }
    return;
  }
  if (count < 1) return;
  repeats_.push_back({lineIndex_, labelLine, count - 1, calls_.size()});
  JumpTo(labelLine);
}

void ConversationalReader::ReturnFromCall() {
  CallFrame& frame = calls_.back();
  if (frame.RepeatsLeft > 0) {
    --frame.RepeatsLeft;
    JumpTo(frame.TargetLine);
    return;
  }
  const CallFrame done = frame;
  calls_.pop_back();
  // Repeats left open inside the finished call end with it.
  while (!repeats_.empty() && repeats_.back().CallDepth > calls_.size()) repeats_.pop_back();
  currentLabel_ = done.CallerLabel;
  JumpTo(done.ReturnLine);
}

}  // namespace corvelle
