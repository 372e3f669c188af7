#include "analysis/run_trace.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace corvelle::analysis {
namespace {

// What goes to the file at a time.
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
// The step's fields, each a bit of the mask that says which changed: the
// small whole numbers, then the fixed-point values (End[0] .. Tool).
constexpr int kIntFields = 10;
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
          s.Inch,
          s.Framed};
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
  s.Framed = v[9] != 0;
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

namespace {

// The most bytes one packed step takes: its mask and every field changed.
constexpr std::size_t kMostStepBytes = 256;

std::uint8_t* PutVarint(std::uint8_t* at, std::uint64_t v) {
  while (v >= 0x80) {
    *at++ = static_cast<std::uint8_t>(v | 0x80);
    v >>= 7;
  }
  *at++ = static_cast<std::uint8_t>(v);
  return at;
}

// A fixed field as its change from the step before: 0 for no value, else
// the change (from 0 after no value) zig-zagged and one up.
std::uint8_t* PutFixed(std::uint8_t* at, std::int64_t fixed, std::int64_t& last) {
  if (fixed == kNoQuanta) {
    at = PutVarint(at, 0);
  } else {
    const std::int64_t from = last == kNoQuanta ? 0 : last;
    at = PutVarint(at, ZigZag(fixed - from) + 1);
  }
  last = fixed;
  return at;
}

// A varint of a whole packed step (a step never goes over two blocks).
std::uint64_t GetVarint(const std::uint8_t*& at) {
  std::uint64_t v = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    const std::uint8_t byte = *at++;
    v |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
    if (!(byte & 0x80)) break;
  }
  return v;
}

}  // namespace

void RunTrace::Append(const RunStep& step) {
  const auto ints = IntsOf(step);
  const auto lastInts = IntsOf(last_);
  const auto fixed = FixedFields(step);
  const auto lastRaw = FixedFields(last_);
  std::uint32_t mask = 0;
  for (int f = 0; f < kIntFields; ++f)
    if (ints[f] != lastInts[f]) mask |= 1u << f;
  // Most numbers are the step before's to the bit: only the others are
  // made whole numbers.
  std::int64_t now[kFixedFields];
  for (int f = 0; f < kFixedFields; ++f) {
    if (std::memcmp(fixed[f], lastRaw[f], sizeof(double)) == 0) {
      now[f] = lastFixed_[f];
      continue;
    }
    now[f] = Fix(*fixed[f]);
    if (now[f] != lastFixed_[f]) mask |= 1u << (kIntFields + f);
  }
  std::uint8_t packed[kMostStepBytes];
  std::uint8_t* at = PutVarint(packed, mask);
  for (int f = 0; f < kIntFields; ++f)
    if (mask & (1u << f))
      at = PutVarint(at, ZigZag(static_cast<std::int64_t>(ints[f]) - lastInts[f]));
  for (int f = 0; f < kFixedFields; ++f)
    if (mask & (1u << (kIntFields + f))) at = PutFixed(at, now[f], lastFixed_[f]);
  block_.insert(block_.end(), packed, at);
  bytes_ += static_cast<std::size_t>(at - packed);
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
      fileBlocks_.push_back(block_.size());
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
  nextFileBlock_ = 0;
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
  // The file's blocks whole, as they went in: no step goes over two.
  if (file_ != nullptr && nextFileBlock_ < fileBlocks_.size()) {
    reading_.resize(fileBlocks_[nextFileBlock_++]);
    if (std::fread(reading_.data(), 1, reading_.size(), file_) != reading_.size()) {
      // The file cannot be read back: nothing more of the run can be.
      nextFileBlock_ = fileBlocks_.size();
      nextHeld_ = held_.size();
      lastRead_ = true;
      return false;
    }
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

bool RunTrace::Next(RunStep& step) {
  while (readAt_ >= readFrom_->size())
    if (!Refill()) return false;
  const std::uint8_t* at = readFrom_->data() + readAt_;
  const std::uint64_t mask = GetVarint(at);
  if (mask & ((1u << kIntFields) - 1)) {
    auto ints = IntsOf(last_);
    for (int f = 0; f < kIntFields; ++f)
      if (mask & (1u << f)) ints[f] += static_cast<int>(UnZigZag(GetVarint(at)));
    SetInts(last_, ints);
  }
  const auto fixed = FixedFields(last_);
  for (int f = 0; f < kFixedFields; ++f) {
    if (!(mask & (1u << (kIntFields + f)))) continue;
    const std::uint64_t v = GetVarint(at);
    std::int64_t& last = lastFixed_[f];
    if (v == 0) {
      last = kNoQuanta;
      *fixed[f] = UnsetValue;
    } else {
      last = (last == kNoQuanta ? 0 : last) + UnZigZag(v - 1);
      *fixed[f] = static_cast<double>(last) * quantum_;
    }
  }
  readAt_ = static_cast<std::size_t>(at - readFrom_->data());
  step = last_;
  return true;
}

}  // namespace corvelle::analysis
