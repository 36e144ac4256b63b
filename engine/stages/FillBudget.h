#pragma once
// How far an output stream may grow by filling gaps in its source with copies of a
// picture or with silence: to half as long again as its input (what the input's header
// says, or the content seen so far where that is more) and a second. However the
// source's stamps jump, an output never lasts much longer than its input.

#include <algorithm>

class FillBudget {
 public:
  static constexpr double kGrowth = 1.5;
  static constexpr double kAllowanceS = 1.0;

  // `inputDurationS`: the input's length as its header gives it; 0 when unknown.
  void Init(double inputDurationS) { inputDurationS_ = std::max(inputDurationS, 0.0); }
  void AddContent(double seconds) { contentS_ += seconds; }
  // Seconds a stream whose output ends at `endS` may still fill.
  double LeftS(double endS) const {
    return std::max(0.0, kGrowth * std::max(inputDurationS_, contentS_) + kAllowanceS - endS);
  }

 private:
  double inputDurationS_ = 0;
  double contentS_ = 0;
};
