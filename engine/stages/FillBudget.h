#pragma once
// How long an output stream may last: half as long again as its input (what the input's
// header says, or the content seen so far where that is more) and a second. Gaps in the
// source are filled with copies of a picture or with silence only within it, and nothing
// is encoded beyond it: however the source's stamps jump or its lead lies, an output
// never lasts much longer than its input.

#include <algorithm>

class FillBudget {
 public:
  static constexpr double kGrowth = 1.5;
  static constexpr double kAllowanceS = 1.0;

  // `inputDurationS`: the input's length as its header gives it; 0 when unknown.
  void Init(double inputDurationS) { inputDurationS_ = std::max(inputDurationS, 0.0); }
  void AddContent(double seconds) { contentS_ += seconds; }
  // Where the stream must end, seconds from its start.
  double LimitS() const { return kGrowth * std::max(inputDurationS_, contentS_) + kAllowanceS; }
  // Seconds a stream whose output ends at `endS` may still fill.
  double LeftS(double endS) const { return std::max(0.0, LimitS() - endS); }
  // The same before the stream's start: as much as leaves room for the input's length.
  double LeadLeftS(double endS) const { return LeftS(endS + inputDurationS_); }

 private:
  double inputDurationS_ = 0;
  double contentS_ = 0;
};
