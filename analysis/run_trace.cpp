#include "analysis/run_trace.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace corvelle::analysis {
namespace {

// What goes to the file at a time.
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
// The step's fields, each a bit of the mask that says which changed: the
// small whole numbers, then the fixed-point values (End[0] .. Tool).
constexpr int kIntFields = 9;
constexpr int kFixedFields = 13;
// A whole number that stands for no value (unset, or beyond what the
// quantum can count).
constexpr std::int64_t kNoQuanta = std::numeric_limits<std::int64_t>::min();
constexpr double kMostQuanta = 4e18;

std::uint64_t ZigZag(std::int64_t v) {
  return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}
std::int64_t UnZigZag(std::uint64_t v) {
  return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
}

std::array<int, kIntFields> IntsOf(const RunStep& s) {
  return {static_cast<int>(s.Kind),
          s.Plane,
          static_cast<int>(s.FeedMode),
          s.SurfaceSpeed,
          s.Spindle,
          s.Coolant,
          s.Unknown,
          s.Line,
          s.Inch};
}
void SetInts(RunStep& s, const std::array<int, kIntFields>& v) {
  s.Kind = static_cast<StepKind>(v[0]);
  s.Plane = static_cast<std::uint8_t>(v[1]);
  s.FeedMode = static_cast<FeedRateMode>(v[2]);
  s.SurfaceSpeed = v[3] != 0;
  s.Spindle = static_cast<std::int8_t>(v[4]);
  s.Coolant = static_cast<std::uint8_t>(v[5]);
  s.Unknown = static_cast<std::uint8_t>(v[6]);
  s.Line = v[7];
  s.Inch = v[8] != 0;
}

template <class Step>
auto FixedFields(Step& s) {
  return std::array<decltype(&s.Feed), kFixedFields>{
      &s.End[0], &s.End[1], &s.End[2], &s.Centre[0], &s.Centre[1], &s.Centre[2], &s.RLevel,
      &s.Bottom, &s.Return, &s.Feed,   &s.Speed,     &s.Clamp,     &s.Tool};
}

}  // namespace

RunTrace::RunTrace(int decimals) {
  const int kept = std::clamp(decimals, 0, 9) + 2;
  perQuantum_ = std::pow(10.0, kept);
  quantum_ = 1.0 / perQuantum_;
  block_.reserve(kBlockBytes);
  StartOver();
}

RunTrace::~RunTrace() {
  if (file_ != nullptr) std::fclose(file_);
}

std::size_t RunTrace::HeldBytes() const {
  std::size_t held = block_.capacity() + reading_.capacity();
  for (const auto& b : held_) held += b.capacity();
  return held;
}

std::int64_t RunTrace::Fix(double v) const {
  if (IsUnset(v) || !std::isfinite(v)) return kNoQuanta;
  const double quanta = std::round(v * perQuantum_);
  if (!(std::fabs(quanta) < kMostQuanta)) return kNoQuanta;
  return static_cast<std::int64_t>(quanta);
}

void RunTrace::StartOver() {
  last_ = RunStep();
  const auto fixed = FixedFields(last_);
  for (int f = 0; f < kFixedFields; ++f) lastFixed_[f] = Fix(*fixed[f]);
}

void RunTrace::PutVarint(std::uint64_t v) {
  while (v >= 0x80) {
    block_.push_back(static_cast<std::uint8_t>(v | 0x80));
    v >>= 7;
  }
  block_.push_back(static_cast<std::uint8_t>(v));
}

// A fixed field as its change from the step before: 0 for no value, else
// the change (from 0 after no value) zig-zagged and one up.
void RunTrace::PutFixed(double value, std::int64_t& last) {
  const std::int64_t fixed = Fix(value);
  if (fixed == kNoQuanta) {
    PutVarint(0);
  } else {
    const std::int64_t from = last == kNoQuanta ? 0 : last;
    PutVarint(ZigZag(fixed - from) + 1);
  }
  last = fixed;
}

void RunTrace::Append(const RunStep& step) {
  const auto ints = IntsOf(step);
  const auto lastInts = IntsOf(last_);
  const auto fixed = FixedFields(step);
  std::uint32_t mask = 0;
  for (int f = 0; f < kIntFields; ++f)
    if (ints[f] != lastInts[f]) mask |= 1u << f;
  for (int f = 0; f < kFixedFields; ++f)
    if (Fix(*fixed[f]) != lastFixed_[f]) mask |= 1u << (kIntFields + f);
  const std::size_t before = block_.size();
  PutVarint(mask);
  for (int f = 0; f < kIntFields; ++f)
    if (mask & (1u << f)) PutVarint(ZigZag(static_cast<std::int64_t>(ints[f]) - lastInts[f]));
  for (int f = 0; f < kFixedFields; ++f)
    if (mask & (1u << (kIntFields + f))) PutFixed(*fixed[f], lastFixed_[f]);
  bytes_ += block_.size() - before;
  last_ = step;
  ++count_;
  if (block_.size() >= kBlockBytes) Spill();
}

void RunTrace::Spill() {
  if (!fileTried_) {
    fileTried_ = true;
    file_ = std::tmpfile();
  }
  if (file_ != nullptr && !fileFull_) {
    if (std::fwrite(block_.data(), 1, block_.size(), file_) == block_.size() &&
        std::fflush(file_) == 0) {
      fileBytes_ += block_.size();
      block_.clear();
      return;
    }
    // A full disk: what the file holds whole stays there, this block and
    // those after it stay in memory.
    fileFull_ = true;
  }
  held_.push_back(std::move(block_));
  block_ = std::vector<std::uint8_t>();
  block_.reserve(kBlockBytes);
}

void RunTrace::Rewind() {
  if (file_ != nullptr) std::rewind(file_);
  fileLeft_ = file_ != nullptr ? fileBytes_ : 0;
  reading_.clear();
  readFrom_ = &reading_;
  readAt_ = 0;
  nextHeld_ = 0;
  lastRead_ = false;
  StartOver();
}

// Moves the reading on to the next bytes: the file's, a held block's, or
// the last block's.
bool RunTrace::Refill() {
  readAt_ = 0;
  if (fileLeft_ > 0) {
    reading_.resize(std::min(fileLeft_, kBlockBytes));
    if (std::fread(reading_.data(), 1, reading_.size(), file_) != reading_.size()) {
      // The file cannot be read back: nothing more of the run can be.
      fileLeft_ = 0;
      nextHeld_ = held_.size();
      lastRead_ = true;
      return false;
    }
    fileLeft_ -= reading_.size();
    readFrom_ = &reading_;
    return true;
  }
  reading_ = std::vector<std::uint8_t>();
  if (nextHeld_ < held_.size()) {
    readFrom_ = &held_[nextHeld_++];
    return true;
  }
  if (lastRead_) return false;
  lastRead_ = true;
  readFrom_ = &block_;
  return !block_.empty();
}

bool RunTrace::GetVarint(std::uint64_t& v) {
  v = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    while (readAt_ >= readFrom_->size())
      if (!Refill()) return false;
    const std::uint8_t byte = (*readFrom_)[readAt_++];
    v |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
    if (!(byte & 0x80)) return true;
  }
  return false;
}

bool RunTrace::Next(RunStep& step) {
  std::uint64_t mask = 0;
  if (!GetVarint(mask)) return false;
  auto ints = IntsOf(last_);
  for (int f = 0; f < kIntFields; ++f) {
    if (!(mask & (1u << f))) continue;
    std::uint64_t v = 0;
    if (!GetVarint(v)) return false;
    ints[f] += static_cast<int>(UnZigZag(v));
  }
  step = last_;
  SetInts(step, ints);
  const auto fixed = FixedFields(step);
  for (int f = 0; f < kFixedFields; ++f) {
    if (!(mask & (1u << (kIntFields + f)))) continue;
    std::uint64_t v = 0;
    if (!GetVarint(v)) return false;
    std::int64_t& last = lastFixed_[f];
    if (v == 0) {
      last = kNoQuanta;
      *fixed[f] = UnsetValue;
    } else {
      last = (last == kNoQuanta ? 0 : last) + UnZigZag(v - 1);
      *fixed[f] = static_cast<double>(last) * quantum_;
    }
  }
  last_ = step;
  return true;
}

}  // namespace corvelle::analysis
